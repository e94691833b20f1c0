#pragma once
// What never changes in a room (its paper, washes, props, wall shadows and walls) drawn once into square
// tiles of world space and, each frame, copied from them instead of drawn again. On a software rasteriser
// the tiled paper under the washes and strokes costs most of a frame; an opaque copy of the same pixels
// costs a fraction of it.
//
// The renderer hands over each run of static renderables that sit together in the draw order and on one
// sorting layer; each run keeps its tiles in a slot of its own, known by the run's first renderable, so a
// run that a figure splits in two leaves the runs around it as they were. A slot's tiles are remade when any of its renderables changes (the
// transform or a field its look depends on), when the view's scale has settled on another, when sprites
// are rasterised at another density, or when the device is new. A slot that changes from one frame to the
// next is drawn directly until it holds still. Tiles the view needs beyond a frame's bake budget are drawn
// directly, clipped to themselves, so no frame waits on many bakes at once; idle frames bake the ring of
// tiles just outside the view.
//
// The first run of a frame is baked over the background colour and copied without blending. A later run
// is baked on transparency; blending onto a cleared target leaves premultiplied colour, which is turned
// back into straight alpha before the tile is kept, so the copy blends onto the frame as the renderables
// would have.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class RenderContext;
class Renderable;

class BackdropCache {
 public:
  /// Side of a tile in texels.
  static constexpr int kTilePixels = 256;
  /// Tiles baked in one frame at most; the rest of what the view needs is drawn directly.
  static constexpr int kBakeBudget = 4;

  /// Draws `count` static renderables (consecutive in draw order, one sorting layer) into the frame `ctx`
  /// builds, through their run's tiles. `opaque`: the run is the first thing the frame draws, over
  /// `background`.
  void Draw(RenderContext& ctx, Renderable* const* items, size_t count, bool opaque, Color background);
  /// Ends a frame: forgets the runs it did not draw.
  void EndFrame();
  /// Drops every tile.
  void Clear();

  /// Tiles held now.
  int tileCount() const;
  /// Tiles baked and tiles drawn directly instead of copied, in the frame last ended.
  int bakedLastFrame() const { return bakedLast_; }
  int directLastFrame() const { return directLast_; }

 private:
  struct Tile {
    TexturePtr texture;  // null: nothing was drawn into it
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the part with any coverage, in texels
    uint64_t lastUse = 0;
  };
  struct Slot {
    const Renderable* first = nullptr;  // the run's first renderable: which run this is
    uint64_t drawnFrame = 0;
    uint64_t signature = 0;
    int stillFrames = 0;      // frames the signature has held
    float pixelsPerUnit = 0;  // texels per world unit of the tiles
    int offScaleFrames = 0;   // frames in a row drawn at another scale
    bool opaque = false;
    Color background;
    std::map<std::pair<int, int>, Tile> tiles;
  };
  /// Draws the run into one tile of `slot`; false when the device cannot draw into a texture.
  bool Bake(SDL_Renderer* ren, Slot& slot, int tx, int ty, Renderable* const* items, size_t count);
  void Evict(Slot& slot, int keepX0, int keepY0, int keepX1, int keepY1);

  std::vector<Slot> slots_;
  SDL_Texture* scratch_ = nullptr;  // the texture each tile is drawn into before it is read back
  unsigned scratchGeneration_ = 0;
  unsigned generation_ = 0;
  uint64_t frame_ = 0;
  int bakedNow_ = 0, directNow_ = 0, bakedLast_ = 0, directLast_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
