#include "harness/TestHost.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/async/AsyncScheduler.h"
#include "engine/core/JsonText.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/tween/TweenManager.h"

namespace testing_host {

namespace {
/// Saves and preferences of a test program go to a folder of its own, never the player's: made at the
/// first host, removed when the program ends. Fixtures that want their own folder set it after this.
void UseScratchDataFolder() {
  static std::string folder;
  if (!folder.empty()) return;
  char pattern[] = "/tmp/inkblade_test_data_XXXXXX";
  if (!mkdtemp(pattern)) return;
  folder = pattern;
  engine::Platform::SetPersistentDataPath(folder + "/");
  // Only the folder goes: the preference store's own statics may be gone by now (an open file can
  // still be unlinked).
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
}
}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int CrashKills() {
  const char* k = std::getenv("GAME_CRASH_KILLS");
  return k ? std::max(1, std::atoi(k)) : 200;
}

std::string FreshDataFolder(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  engine::Platform::SetPersistentDataPath(folder.string() + "/");
  return folder.string();
}

void KeepAdultAccount(const std::string& folder) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = std::filesystem::path(folder) / "services_account.json";
  if (std::filesystem::exists(file)) return;
  // The sign-in makes the account with this birth date on the first launch, as if its real name was given.
  std::ofstream(file) << R"({"username": "device-test", "password": "kept-test-password", )"
                      << R"("nickname": "试剑人", "birthDate": "1990-01-01"})" << "\n";
}

TestHost::TestHost() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  UseScratchDataFolder();
  engine::Debug::SetConsole(std::getenv("TEST_LOG_CONSOLE") != nullptr);
  if (installModules) installModules();
  // Tasks, invokes and tweens of an earlier test must not run in this one.
  engine::AsyncScheduler::ResetForTests();
  engine::TweenManager::ResetForTests();
  engine::SceneManager::UnloadAll();
  engine::SceneManager::ClearLastError();
  engine::Engine::ResetForTests();
  engine::Input::Reset();
  capture_ = std::make_unique<engine::Debug::Capture>();
}

TestHost::~TestHost() {
  engine::AsyncScheduler::ResetForTests();
  engine::TweenManager::ResetForTests();
  engine::SceneManager::UnloadAll();
  engine::Engine::ResetForTests();
  engine::Input::Reset();
}

engine::Scene& TestHost::EmptyScene(const std::string& name) { return engine::SceneManager::CreateEmpty(name); }

engine::Scene& TestHost::SceneFromText(const std::string& text, const std::string& file) {
  return engine::SceneManager::LoadFromJson("Test", file, engine::ParseJsonText(file, text));
}

bool OpenHeadlessWindow(int width, int height) {
  engine::WindowOptions o;
  o.width = width;
  o.height = height;
  o.headless = true;
  return engine::Window::Open(o);
}

void TestHost::Step(int n, float dt) {
  for (int i = 0; i < n; ++i) {
    engine::Input::BeginFrame();
    for (auto& p : pending_) {
      switch (p.kind) {
        case 0: engine::Input::FeedMouseButton(0, true, {p.x, p.y}); break;
        case 1: engine::Input::FeedMouseMove({p.x, p.y}); break;
        case 2: engine::Input::FeedMouseButton(0, false, {p.x, p.y}); break;
        case 4: engine::Input::FeedTouch(p.finger, static_cast<engine::TouchPhase>(p.phase), {p.x, p.y}); break;
        default:
          engine::Input::FeedKey(p.key, true);
          engine::Input::FeedKey(p.key, false);
      }
    }
    pending_.clear();
    engine::Engine::Frame(dt, false);
  }
}

void TestHost::PointerDown(float x, float y) { pending_.push_back({0, x, y, {}}); }
void TestHost::PointerMove(float x, float y) { pending_.push_back({1, x, y, {}}); }
void TestHost::PointerUp(float x, float y) { pending_.push_back({2, x, y, {}}); }
void TestHost::Key(const std::string& name) { pending_.push_back({3, 0, 0, name}); }
void TestHost::Touch(int fingerId, int phase, float x, float y) { pending_.push_back({4, x, y, {}, fingerId, phase}); }

}  // namespace testing_host
