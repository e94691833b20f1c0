/*
 * Ranks sorting layers by their position in one fixed list, which both lookups search from the
 * front.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>

namespace engine {

const std::vector<std::string>& SortingLayer::layers() {
  static const std::vector<std::string> names = {"Background", "DiedBody", "Default", "FX", "UI"};
  return names;
}

bool SortingLayer::Exists(const std::string& name) {
  auto& l = layers();
  return std::find(l.begin(), l.end(), name) != l.end();
}

int SortingLayer::GetLayerValueFromName(const std::string& name) {
  auto& l = layers();
  auto it = std::find(l.begin(), l.end(), name);
  // Without this fallback an unknown name would give 5, one past "UI"; with it the result is 2, so
  // "Default" must stay in the list.
  if (it == l.end()) it = std::find(l.begin(), l.end(), "Default");
  return static_cast<int>(it - l.begin());
}

}  // namespace engine
