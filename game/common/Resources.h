#pragma once
// Data assets kept in the application's resources: JSON files under the content root, named by their
// path without the extension ("Achievement/LevelGoalDB" is content/Achievement/LevelGoalDB.json).
// A type T is loadable when it has `static std::shared_ptr<T> FromJson(const nlohmann::json&)`, which
// throws on data it cannot use.
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace common {

class Resources {
 public:
  /// The asset at `pathUnderResource`, built afresh; nullptr when the file is missing or unusable,
  /// with the reason logged as an error (a repeat of the same failure is not logged again).
  template <class T>
  static std::shared_ptr<T> Load(const std::string& pathUnderResource) {
    const auto file = engine::Assets::Resolve(pathUnderResource + ".json");
    std::string text, why;
    if (!engine::Assets::ReadText(file, text, &why)) {
      Fail("资源缺失：" + pathUnderResource + "（" + file.string() + "）");
      return nullptr;
    }
    try {
      std::shared_ptr<T> asset = T::FromJson(engine::ParseJsonText(file.string(), text));
      if (!asset)
        Fail("资源无法读取：" + pathUnderResource + "：内容为空");
      else
        lastFailure_.clear();
      return asset;
    } catch (const std::exception& e) {
      Fail("资源无法读取：" + pathUnderResource + "：" + e.what());
      return nullptr;
    }
  }

 private:
  // Callers may ask every frame for an asset that is not there; one line per distinct failure.
  static void Fail(const std::string& message) {
    if (message == lastFailure_) return;
    lastFailure_ = message;
    engine::Debug::LogError(message);
  }
  static inline std::string lastFailure_;
};

}  // namespace common
