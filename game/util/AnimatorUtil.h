#pragma once
// Animation state machine helpers over its parameters.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"

namespace quorvel::scripts::util {

class AnimatorUtil {
 public:
  /// The float parameters of the animator's controller, in its order (none without a controller).
  static std::vector<engine::AnimatorControllerParameter> GetFloatParameters(const engine::Animator* animator);
  /// Whether the controller has a parameter (of any kind) with this name hash.
  static bool CheckParameterExist(const engine::Animator* animator, int nameHash);
  /// Sets every float parameter to 0.
  static void SetAllFloatZero(engine::Animator* animator);
  /// Sets every float parameter except `skipName` to 0.
  static void SetAllFloatZero(engine::Animator* animator, const std::string& skipName);
};

}  // namespace quorvel::scripts::util
