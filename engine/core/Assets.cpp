/*
 * Turns content paths into file paths and reads those files as text or parsed JSON. ReadJsonFile
 * chains Resolve, ReadText and ParseJsonText, and reports a failed read or a DataError as nullopt
 * plus a message. Relative paths hang off one process-wide root, which SetRoot swaps for later
 * calls.
 */
#include "engine/core/Assets.h"

#include <fstream>
#include <sstream>

#include "engine/core/JsonText.h"

namespace engine {

namespace {
// Built on first use, so a call made during another file's static initialization still finds the
// root ready.
std::filesystem::path& RootRef() {
#ifdef GAME_CONTENT_DIR
  static std::filesystem::path root = GAME_CONTENT_DIR;
#else
  static std::filesystem::path root = "content";
#endif
  return root;
}
}  // namespace

const std::filesystem::path& Assets::Root() { return RootRef(); }
void Assets::SetRoot(std::filesystem::path p) { RootRef() = std::move(p); }

std::filesystem::path Assets::Resolve(const std::string& contentPath) {
  std::filesystem::path p(contentPath);
  if (p.is_absolute()) return p;
  return Root() / p;
}

bool Assets::ReadText(const std::filesystem::path& file, std::string& out, std::string* error) {
  // This overload does not throw; a missing path answers false and then fails at the open below.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {  // a folder opens as an empty stream: not a file at all
    if (error) *error = "is a folder, not a file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open file";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    if (error) *error = "read error";
    return false;
  }
  // Assigned only on success, so a failed read leaves the caller's text as it was.
  out = ss.str();
  return true;
}

std::optional<nlohmann::json> ReadJsonFile(const std::string& contentPath, std::string* error) {
  std::string text, err;
  if (!Assets::ReadText(Assets::Resolve(contentPath), text, &err)) {
    if (error) *error = "cannot read " + contentPath + ": " + err;
    return std::nullopt;
  }
  try {
    return ParseJsonText(contentPath, text);
  } catch (const DataError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace engine
