/*
 * Picks the volume to draw by scanning all Volume objects, and holds one vignette switch shared by
 * every volume, which Current() does not consult.
 */
#include "engine/render/Volume.h"

#include "engine/core/Scene.h"

namespace engine {

namespace {
bool g_vignetteEnabled = true;
}  // namespace

void Volume::SetVignetteEnabled(bool on) { g_vignetteEnabled = on; }
bool Volume::vignetteEnabled() { return g_vignetteEnabled; }

Volume* Volume::Current() {
  Volume* best = nullptr;
  // On equal priority the volume found first stays.
  for (Volume* v : FindObjectsOfType<Volume>())
    if (v->enabled() && v->weight > 0 && (!best || v->priority > best->priority)) best = v;
  return best;
}

void Volume::Reflect(TypeBuilder<Volume>& t) {
  t.Field("priority", &Volume::priority).Field("weight", &Volume::weight).Field("vignette", &Volume::vignette_);
}

}  // namespace engine
