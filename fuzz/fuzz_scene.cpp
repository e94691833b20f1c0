// Scene and template data: any text either builds a scene or is refused with a DataError; nothing else
// may escape, crash or leak. The input is read as a scene file; an object entry without "objects" is
// read as a template and built into an empty scene.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSetup.h"
#include "engine/core/JsonText.h"
#include "engine/core/Template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const engine::Json doc = engine::ParseJsonText("scenes/Fuzz.json", text);
    if (doc.is_object() && !doc.contains("objects")) {
      auto t = engine::Template::FromText("templates/fuzz.json", text);
      engine::SceneManager::CreateEmpty("FuzzTemplate");
      engine::Instantiate(t);
    } else {
      engine::SceneManager::LoadFromJson("Fuzz", "scenes/Fuzz.json", doc);
    }
  } catch (const engine::DataError&) {
    // refused with its file and place: the outcome every bad input must have
  }
  engine::SceneManager::UnloadAll();
  return 0;
}
