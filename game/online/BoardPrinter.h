#pragma once
// `game --leaderboard BOARD`: a board's top ten from the services, one line each: rank (from 1), name,
// value.
#include <ostream>
#include <string>

class BoardPrinter {
 public:
  /// Prints `board`'s top ten to `out`; answers 0, or 1 (services refused or silent) / 2 (unknown board)
  /// with the reason on `err`.
  static int Print(const std::string& board, std::ostream& out, std::ostream& err);
};
