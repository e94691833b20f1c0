#pragma once
// Sorting layers, drawn back to front in this fixed order: "Background", "DiedBody", "Default", "FX",
// then "UI" above everything the world draws. Dead bodies sit under the living, afterimages over them.
#include <string>
#include <vector>

namespace engine {

class SortingLayer {
 public:
  /// Drawing rank of a layer name (higher draws later); unknown names rank as "Default".
  static int GetLayerValueFromName(const std::string& name);
  /// Whether the name is one of the layers.
  static bool Exists(const std::string& name);
  /// The layer names, back to front.
  static const std::vector<std::string>& layers();
};

}  // namespace engine
