// The save record: any file text either reads as a record (bad members keep their defaults, impossible
// values are put right) or is refused; and a record that was read writes a text that reads back to the
// very same record, so a save never turns one good file into another that loads differently.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSetup.h"
#include "engine/core/JsonText.h"
#include "save/PlayerData.h"

namespace {
PlayerData Read(const std::string& text, bool& ok) {
  ok = false;
  PlayerData d;
  try {
    const auto j = engine::ParseJsonText<nlohmann::ordered_json>("savedata.json", text, 32);
    if (!j.is_object()) return d;
    PlayerData::ReadReport report;
    d = PlayerData::FromJson(j, report);
    d.Repair(report);
    ok = true;
  } catch (const engine::DataError&) {
  }
  return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  if (size > (1u << 20)) return 0;  // the loader refuses larger files before reading them
  bool ok = false;
  const PlayerData first = Read(std::string(reinterpret_cast<const char*>(data), size), ok);
  if (!ok) return 0;
  bool again = false;
  const PlayerData second = Read(first.ToText(), again);
  if (!again || !(second == first)) std::abort();  // the saved text must read back as what was saved
  return 0;
}
