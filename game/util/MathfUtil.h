#pragma once
// Number helpers shared by the dash routines and the menus.
namespace quorvel::scripts::util {

class MathfUtil {
 public:
  /// Nearest integer, halves to the even neighbour (2.5 -> 2, -2.5 -> -2); a value whose rounding lies
  /// beyond the int range (or is not a number) gives the most negative int.
  static int RoundToInt(float value);
  /// 0 for zero, 1 for a positive number, -1 for a negative one (0 for not-a-number).
  static int GetPositivityIndicator(float value);
};

}  // namespace quorvel::scripts::util
