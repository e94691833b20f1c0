/*
 * Finds a sprite by trying the path with each extension in turn, .svg before .png.
 */
#include "util/ResourceLoadingUtil.h"

#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace quorvel::scripts::util {

engine::SpriteRef ResourceLoadingUtil::LoadSprite(const std::string& path) {
  for (const char* ext : {".svg", ".png"}) {
    const std::string file = path + ext;
    std::error_code ec;
    // With ec passed, a file system error counts as no file instead of throwing.
    if (!std::filesystem::is_regular_file(engine::Assets::Resolve(file), ec)) continue;
    std::string error;
    if (engine::SpriteRef s = engine::Sprite::Load(file, &error)) return s;
    engine::Debug::LogWarning("图片无法读取：" + file + "：" + error);
    // An unreadable .svg ends the search, even if a .png exists.
    return nullptr;
  }
  return nullptr;
}

}  // namespace quorvel::scripts::util
