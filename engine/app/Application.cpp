#include "engine/app/Application.h"
#include "engine/app/Display.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {
struct AppState {
  std::vector<std::pair<std::string, std::function<Json()>>> dumps;
  std::function<void()> driver;
  std::function<void()> onStarted;
};
AppState& A() {
  static AppState a;
  return a;
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}
bool ParseLong(const std::string& s, long& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool ParseU64(const std::string& s, uint64_t& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

bool Application::ParseOptions(int argc, char** argv, RunOptions& o, std::string& error) {
  auto need = [&](int& i, const std::string& opt, std::string& val) {
    if (i + 1 >= argc) {
      error = "option " + opt + " needs a value";
      return false;
    }
    val = argv[++i];
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i], v;
    if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--sound") o.sound = true;
    else if (a == "--list-scenes") o.listScenes = true;
    else if (a == "--scene") {
      if (!need(i, a, v)) return false;
      o.scene = v;
    } else if (a == "--frames") {
      if (!need(i, a, v)) return false;
      if (!ParseLong(v, o.frames) || o.frames < 0) {
        error = "--frames expects a non-negative whole number, got \"" + v + "\"";
        return false;
      }
    } else if (a == "--dt") {
      if (!need(i, a, v)) return false;
      float d;
      if (!ParseFloat(v, d) || d <= 0 || d > 1) {
        error = "--dt expects seconds in (0, 1], got \"" + v + "\"";
        return false;
      }
      o.dt = d;
    } else if (a == "--seed") {
      if (!need(i, a, v)) return false;
      if (!ParseU64(v, o.seed)) {
        error = "--seed expects a whole number, got \"" + v + "\"";
        return false;
      }
      o.seedSet = true;
    } else if (a == "--size") {
      if (!need(i, a, v)) return false;
      auto x = v.find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) || w < 1 ||
          h < 1 || w > 16384 || h > 16384) {
        error = "--size expects WxH, e.g. 1280x720, got \"" + v + "\"";
        return false;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--script") {
      if (!need(i, a, v)) return false;
      o.scriptFile = v;
    } else if (a == "--log") {
      if (!need(i, a, v)) return false;
      o.logFile = v;
    } else if (a == "--dump-state") {
      if (!need(i, a, v)) return false;
      o.dumpFile = v;
    } else if (a == "--data-dir") {
      if (!need(i, a, v)) return false;
      o.dataDir = v;
    } else if (a == "--content") {
      if (!need(i, a, v)) return false;
      o.contentDir = v;
    } else if (a == "--screenshot") {
      if (!need(i, a, v)) return false;
      auto c = v.find(':');
      long f = 0;
      if (c == std::string::npos || !ParseLong(v.substr(0, c), f) || f < 0 || c + 1 >= v.size()) {
        error = "--screenshot expects FRAME:FILE, got \"" + v + "\"";
        return false;
      }
      o.screenshots.emplace_back(f, v.substr(c + 1));
    } else if (a.rfind("--", 0) == 0 && a.size() > 2) {
      o.extra.push_back(a);
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  return true;
}

bool Application::ParseScript(const std::string& file, const std::string& text, std::vector<ScriptEvent>& out,
                              std::string& error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  float last = 0;
  while (std::getline(in, line)) {
    ++n;
    if (auto h = line.find('#'); h != std::string::npos) line = line.substr(0, h);
    std::istringstream ls(line);
    std::vector<std::string> tok;
    for (std::string t; ls >> t;) tok.push_back(t);
    if (tok.empty()) continue;
    auto bad = [&](const std::string& why) {
      error = file + ":" + std::to_string(n) + ": " + why;
      return false;
    };
    ScriptEvent e;
    e.line = n;
    if (!ParseFloat(tok[0], e.time) || e.time < 0) return bad("expected a time in seconds, got \"" + tok[0] + "\"");
    if (e.time < last) return bad("events must be in time order");
    last = e.time;
    if (tok.size() < 2) return bad("missing event after the time");
    e.kind = tok[1];
    if (e.kind == "down" || e.kind == "move" || e.kind == "up") {
      if (tok.size() != 4 || !ParseFloat(tok[2], e.x) || !ParseFloat(tok[3], e.y))
        return bad("\"" + e.kind + "\" expects X Y in screen pixels");
    } else if (e.kind == "key") {
      if (tok.size() != 3) return bad("\"key\" expects one key name");
      e.key = tok[2];
    } else if (e.kind == "focus") {
      if (tok.size() != 3 || (tok[2] != "0" && tok[2] != "1")) return bad("\"focus\" expects 0 or 1");
      e.flag = tok[2] == "1";
    } else if (e.kind == "quit") {
      if (tok.size() != 2) return bad("\"quit\" takes no arguments");
    } else {
      return bad("unknown event \"" + e.kind + "\" (expected down, move, up, key, focus or quit)");
    }
    out.push_back(e);
  }
  return true;
}

void Application::ApplyScriptEvent(const ScriptEvent& e) {
  if (e.kind == "down") Input::FeedMouseButton(0, true, {e.x, e.y});
  else if (e.kind == "move") Input::FeedMouseMove({e.x, e.y});
  else if (e.kind == "up") Input::FeedMouseButton(0, false, {e.x, e.y});
  else if (e.kind == "key") {
    // a scripted key is a press this frame, released on the next
    Input::FeedKey(e.key, true);
    Input::FeedKey(e.key, false);
  } else if (e.kind == "focus") {
    Engine::SendApplicationFocus(e.flag);
    Engine::SendApplicationPause(!e.flag);
  } else if (e.kind == "quit") {
    Engine::RequestQuit();
  }
}

void Application::AddDumpSection(const std::string& name, std::function<Json()> fn) {
  for (auto& d : A().dumps)
    if (d.first == name) {
      d.second = std::move(fn);
      return;
    }
  A().dumps.emplace_back(name, std::move(fn));
}

Json Application::DumpState() {
  Json j;
  j["frame"] = Time::frameCount;
  j["time"] = JsonFloat(Time::time);
  j["unscaledTime"] = JsonFloat(Time::unscaledTime);
  j["timeScale"] = JsonFloat(Time::timeScale);
  Scene* s = Scene::ActivePtr();
  j["scene"] = {{"name", s ? s->name() : ""}, {"index", s ? s->buildIndex() : -1}};
  j["objectCount"] = s ? s->objectCount() : 0;
  for (auto& [name, fn] : A().dumps) {
    try {
      j[name] = fn();
    } catch (const std::exception& e) {
      j[name] = {{"error", e.what()}};
    }
  }
  return j;
}

void Application::SetFrameDriver(std::function<void()> fn) { A().driver = std::move(fn); }
void Application::SetOnStarted(std::function<void()> fn) { A().onStarted = std::move(fn); }

int Application::Run(const RunOptions& opt) {
  if (!opt.logFile.empty() && !Debug::SetLogFile(opt.logFile)) {
    std::cerr << "cannot write the log file " << opt.logFile << "\n";
    return 2;
  }
  if (!opt.contentDir.empty()) Assets::SetRoot(opt.contentDir);
  if (!opt.dataDir.empty()) Platform::SetPersistentDataPath(opt.dataDir);
  if (opt.seedSet) Random::InitState(opt.seed);

  try {
    SceneManager::Initialise();
  } catch (const DataError& e) {
    std::cerr << "refused: " << e.what() << "\n";
    return 2;
  }
  if (opt.listScenes) {
    std::cout << "build order:\n";
    auto& order = SceneManager::BuildOrder();
    for (size_t i = 0; i < order.size(); ++i) std::cout << "  " << i << " " << order[i] << "\n";
    std::cout << "other scenes:\n";
    for (auto& n : SceneManager::OtherScenes()) std::cout << "  " << n << "\n";
    return 0;
  }

  std::vector<ScriptEvent> script;
  if (!opt.scriptFile.empty()) {
    std::string text, err;
    if (!Assets::ReadText(opt.scriptFile, text, &err)) {
      std::cerr << "refused: " << opt.scriptFile << ": " << err << "\n";
      return 2;
    }
    if (!ParseScript(opt.scriptFile, text, script, err)) {
      std::cerr << "refused: " << err << "\n";
      return 2;
    }
  }

  InitialiseEngineModules(opt.headless);
  if (!OpenDisplay(opt)) return 2;

  Input::Reset();
  std::string scene = opt.scene;
  try {
    long idx = 0;
    if (scene.empty()) SceneManager::LoadScene(0);
    else if (ParseLong(scene, idx)) SceneManager::LoadScene(static_cast<int>(idx));
    else if (!SceneManager::Exists(scene)) throw DataError("scenes/" + scene + ".json", "", "no such scene");
    else SceneManager::LoadScene(scene);
  } catch (const DataError& e) {
    std::cerr << "refused: " << e.what() << "\n";
    CloseDisplay();
    return 2;
  }
  if (A().onStarted) A().onStarted();

  const float fixedDt = opt.dt ? *opt.dt : (opt.headless ? 1.0f / 60.0f : 0.0f);
  // A frame-stepped run changes scene on frames it alone decides; windowed play loads in the background.
  SceneManager::SetFrameLockedLoads(fixedDt > 0);
  size_t nextEvent = 0;
  long frame = 0;
  auto last = std::chrono::steady_clock::now();
  int status = 0;
  while ((opt.frames < 0 || frame < opt.frames) && !Engine::quitRequested()) {
    float dt = fixedDt;
    if (dt <= 0) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    Input::BeginFrame();
    PumpDisplay();
    float frameEnd = Time::unscaledTime + std::min(dt, Time::maximumDeltaTime);
    while (nextEvent < script.size() && script[nextEvent].time <= frameEnd + 1e-6f)
      ApplyScriptEvent(script[nextEvent++]);
    if (A().driver) A().driver();
    bool shot = false;
    for (auto& [f, file] : opt.screenshots)
      if (f == Time::frameCount + 1) shot = true;
    Engine::Frame(dt, !opt.headless || shot);
    for (auto& [f, file] : opt.screenshots)
      if (f == Time::frameCount && !SaveScreenshot(file)) {
        std::cerr << "cannot write the screenshot " << file << "\n";
        status = 1;
      }
    PresentDisplay(opt.headless);
    ++frame;
    if (opt.headless && !SceneManager::lastError().empty()) {
      std::cerr << "refused: " << SceneManager::lastError() << "\n";
      status = 2;
      break;
    }
  }

  if (!opt.dumpFile.empty()) {
    std::ofstream out(opt.dumpFile, std::ios::binary | std::ios::trunc);
    out << DumpState().dump(2) << "\n";
    if (!out) {
      std::cerr << "cannot write the state dump " << opt.dumpFile << "\n";
      if (status == 0) status = 1;
    }
  }
  Engine::SendApplicationQuit();
  SceneManager::UnloadAll();
  CloseDisplay();
  return status;
}

}  // namespace engine
