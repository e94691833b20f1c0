/*
 * Filters and resets an animator's parameters without keeping state: both resets take their list
 * from the float filter, then write by name hash. The animator must not be null.
 */
#include "util/AnimatorUtil.h"

using engine::AnimatorControllerParameter;
using engine::AnimatorControllerParameterType;

namespace quorvel::scripts::util {

std::vector<AnimatorControllerParameter> AnimatorUtil::GetFloatParameters(const engine::Animator* animator) {
  std::vector<AnimatorControllerParameter> out;
  for (const AnimatorControllerParameter& p : animator->parameters())
    if (p.type == AnimatorControllerParameterType::Float) out.push_back(p);
  return out;
}

bool AnimatorUtil::CheckParameterExist(const engine::Animator* animator, int nameHash) {
  for (const AnimatorControllerParameter& p : animator->parameters())
    if (p.nameHash == nameHash) return true;
  return false;
}

void AnimatorUtil::SetAllFloatZero(engine::Animator* animator) {
  // The loop runs over a copied list, so writing to the animator cannot disturb it.
  for (const AnimatorControllerParameter& p : GetFloatParameters(animator)) animator->SetFloat(p.nameHash, 0.0f);
}

// The name must match exactly, including case; if no float parameter has it, all of them are
// zeroed.
void AnimatorUtil::SetAllFloatZero(engine::Animator* animator, const std::string& skipName) {
  for (const AnimatorControllerParameter& p : GetFloatParameters(animator))
    if (p.name != skipName) animator->SetFloat(p.nameHash, 0.0f);
}

}  // namespace quorvel::scripts::util
