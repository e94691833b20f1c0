#pragma once
// Base of everything the world draws (sprites, lines, particles, fragments). While enabled on an active
// object it is in the draw list; the renderer sorts by sorting layer, then order in layer, then depth
// (larger z is farther from the camera and draws first), then the order in which they were enabled.
#include <cstdint>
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

  /// Whether this kind of renderable can be drawn once into a cached picture: its look depends only on its
  /// own fields (see LookDigest) and its transform.
  virtual bool Bakeable() const { return false; }
  /// A digest of every field the picture depends on besides the transform; a cached copy of a static
  /// renderable is remade when it, or the transform, changes.
  virtual uint64_t LookDigest() const { return 0; }

  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  /// Set by the scene for what never moves or changes in play (the ground, its props, the walls): the renderer
  /// draws such a run once into cached tiles and copies those (see BackdropCache).
  bool isStatic = false;

 private:
  bool listed_ = false;
  uint64_t enableSerial_ = 0;
};

}  // namespace engine
