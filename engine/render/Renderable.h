#pragma once
// Base of everything the world draws (sprites, lines, particles, fragments). While enabled on an active
// object it is in the draw list; the renderer sorts by sorting layer, then order in layer, then depth
// (larger z is farther from the camera and draws first), then the order in which they were enabled.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class RenderContext;

class Renderable : public Component {
 public:
  ~Renderable() override;
  /// Derived classes that override these must call them.
  void OnEnable() override;
  void OnDisable() override;

  /// Draws into the frame being built (called by the renderer only).
  virtual void Draw(RenderContext& ctx) = 0;
  /// Depth used for sorting inside one order; the object's world z by default.
  virtual float SortDepth() const;

  /// Everything currently in the draw list, in enable order.
  static const std::vector<Renderable*>& All();
  uint64_t enableSerial() const { return enableSerial_; }

  static void Reflect(TypeBuilder<Renderable>& t);

  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

 private:
  bool listed_ = false;
  uint64_t enableSerial_ = 0;
};

}  // namespace engine
