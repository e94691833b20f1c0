/*
 * Takes a run of the game from its command line to its exit status. ParseOptions fills the
 * RunOptions, and Run sets up the log, content, scenes, script, display and recorder in that order
 * before it steps frames. In each frame, window events, script events and the registered driver
 * feed input before Engine::Frame advances the game. The hooks set from outside and the active
 * recorder sit in one process-wide AppState, so hooks have to be registered before the point in
 * Run that uses them. ParseScript checks a whole script up front, and ApplyScriptEvent relies on
 * those checks.
 */
#include "engine/app/Application.h"
#include "engine/app/Display.h"
#include "engine/app/InputRecorder.h"
#include "engine/app/ScriptPlayer.h"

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
#include "engine/platform/InputLifecycle.h"
#include "engine/platform/InputPad.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
/// Taken while the program's statics are made, before main: the start the first frame is timed from.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

// The recorder is borrowed: it is a local of Run, set here once its file is open and cleared
// before it is closed. The dump sections are a vector so that they run in the order they were
// added.
struct AppState {
  std::vector<std::pair<std::string, std::function<Json()>>> dumps;
  std::function<void()> driver;
  std::function<void()> onStarted;
  InputRecorder* recorder = nullptr;  // during a run with --record
};
// Built on first use, so hooks can be registered even from static initialisers that run before
// main.
AppState& A() {
  static AppState a;
  return a;
}

// True when the whole text is one finite number. "1.5s" fails because parsing stops before the
// end, and "inf" and "nan", which from_chars accepts, fail the isfinite test. After a false
// return, out may still have been written, so callers must not use it.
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
// Parsing into an unsigned type takes no minus sign, so "-1" is refused instead of wrapping to a
// huge seed.
bool ParseU64(const std::string& s, uint64_t& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

/// One script line's words: blanks separate them, "..." groups one with blanks or signs in it (\" and
/// \\ inside stand for " and \), and # outside quotes starts a comment. False on an open quote.
bool SplitScriptLine(const std::string& line, std::vector<std::string>& out) {
  std::string cur;
  // inWord is kept apart from cur being empty, so that a quoted empty string "" still counts as a
  // word.
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Just these two escapes exist; a backslash before another character is kept as it is. The
      // ++i steps over the escaped character so that it cannot close the quote.
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) cur += line[++i];
      else if (c == '"') quoted = false;
      else cur += c;
      continue;
    }
    // Ends the line even inside an unquoted word: A#x yields the word A, which is pushed after the
    // loop.
    if (c == '#') break;
    // The carriage return counts as a blank, so scripts with Windows line ends read the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      if (inWord) out.push_back(cur);
      cur.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    // A quote opens or continues a word and does not split it: ab"c d" is the single word abc d.
    if (c == '"') quoted = true;
    else cur += c;
  }
  if (quoted) return false;
  if (inWord) out.push_back(cur);
  return true;
}

/// Option, value and meaning of every option the runner reads; the usage prints them.
struct OptionHelp {
  const char* option;
  const char* meaning;
};
// This table feeds the usage text alone. ParseOptions has its own chain of names, so a new option
// has to be added in both places.
constexpr OptionHelp kOptions[] = {
    {"--headless", "No window and no sound device (see --sound)."},
    {"--sound", "With --headless: mix sound on the audio device anyway, paced to the device (SDL_AUDIODRIVER picks it)."},
    {"--scene NAME|INDEX", "Start in this scene, by name or by build index."},
    {"--frames N", "Run N frames, then quit."},
    {"--dt SECONDS", "Fixed frame delta. Headless runs default to 1/60."},
    {"--seed N", "Seed of the random generator."},
    {"--size WxH", "Screen size in pixels; default 1280x720."},
    {"--script FILE", "Scripted input: one event a line, SECONDS EVENT ARGS (README.md, \"Input scripts\")."},
    {"--record FILE", "Write the live pointer, key and focus input to FILE as a script, to replay with --script."},
    {"--log FILE", "Write the log to FILE."},
    {"--dump-state FILE", "At the end of the run, write the live state as JSON."},
    {"--data-dir DIR", "The persistent-data folder; default the platform's per-user data folder for the game."},
    {"--list-scenes", "Print the build order and the other loadable scenes."},
    {"--screenshot FRAME:FILE", "Write a PNG of frame FRAME (counted from 1, at most --frames) to FILE. May be given more than once."},
    {"--content DIR", "Content root; default the content installed with the game (beside the program, or the package's share/inkblade/content), else the source tree's content/."},
    {"--autoplay", "A bot plays through the real mouse input path; the same --seed plays the same run."},
    {"--print-startup", "Print the milliseconds from the program's start to its first frame shown (\"startup: first frame after N ms\")."},
};
}  // namespace

// Lists the runner's options, then the game's, then help, with the meanings in one column. The
// first pass finds the longest option, so the padding below cannot go negative and is at least two
// blanks.
std::string Application::Usage(const std::vector<std::pair<std::string, std::string>>& gameOptions) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const OptionHelp& o : kOptions) rows.emplace_back(o.option, o.meaning);
  rows.insert(rows.end(), gameOptions.begin(), gameOptions.end());
  rows.emplace_back("-h, --help", "Print this usage and exit.");
  size_t width = 0;
  for (auto& r : rows) width = std::max(width, r.first.size());
  std::string s = "usage: game [options]\n";
  for (auto& [opt, meaning] : rows) s += "  " + opt + std::string(width - opt.size() + 2, ' ') + meaning + "\n";
  s += "exit status: 0 after a clean run; 2 when input is refused (a bad option, bad scene data, a bad script\n"
       "line), with a message that names the place; 1 when a screenshot, the state dump or the recording cannot\n"
       "be written.\n";
  return s;
}

// Stops at the first bad argument with error set, and o then holds whatever was read before it. A
// repeated option overwrites its earlier value, except that screenshots and unrecognised game
// options accumulate. Help is merely flagged here; acting on it is left to the caller.
bool Application::ParseOptions(int argc, char** argv, RunOptions& o, std::string& error) {
  // Takes the next argument as the value whatever it looks like, and moves the loop's index past
  // it through the reference.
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
    if (a == "-h" || a == "--help") o.help = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--sound") o.sound = true;
    else if (a == "--print-startup") o.printStartup = true;
    else if (a == "--list-scenes") o.listScenes = true;
    else if (a == "--scene") {
      if (!need(i, a, v)) return false;
      o.scene = v;
    } else if (a == "--frames") {
      if (!need(i, a, v)) return false;
      // Run reads a negative count as no limit, so a typed negative is refused here. 0 is allowed
      // and means that no frame is run.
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
      // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because
      // "720x2" is not a whole number. The limit of 16384 a side also keeps the casts to int in
      // range.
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
    } else if (a == "--record") {
      if (!need(i, a, v)) return false;
      o.recordFile = v;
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
      // The first colon ends the frame number, so the file name may contain more of them:
      // "30:out:a.png" means frame 30 and file "out:a.png".
      auto c = v.find(':');
      long f = 0;
      // Frames count from 1: the picture is of the frame that frame number FRAME ends.
      if (c == std::string::npos || !ParseLong(v.substr(0, c), f) || f < 1 || c + 1 >= v.size()) {
        error = "--screenshot expects FRAME:FILE with FRAME from 1, got \"" + v + "\"";
        return false;
      }
      o.screenshots.emplace_back(f, v.substr(c + 1));
    } else if (a.rfind("--", 0) == 0 && a.size() > 2) {
      // Unknown options are handed on to the game instead of being refused. Their value must be
      // part of the same argument, since a separate word after one would end up in the branch
      // below as an unknown argument.
      o.extra.push_back(a);
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  // Checked after the loop because --frames may stand after --screenshot on the command line.
  if (o.frames > 0)
    for (auto& [f, file] : o.screenshots)
      if (f > o.frames) {
        error = "--screenshot " + std::to_string(f) + ":" + file + " asks for a frame after the last of --frames " +
                std::to_string(o.frames);
        return false;
      }
  return true;
}

// Checks every line before anything is played, so a mistake late in a script is reported before
// the run starts instead of halfway through it. Events are appended to out, and when the result is
// false, out holds those before the bad line. The error starts with the file and line number.
bool Application::ParseScript(const std::string& file, const std::string& text, std::vector<ScriptEvent>& out,
                              std::string& error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  float last = 0;
  // a hold or a drag keeps the one pointer until its time is up
  float pointerBusyUntil = -1;
  int busyLine = 0;
  bool padAttached = false;  // the virtual pad's buttons and axes are set only while it is attached
  while (std::getline(in, line)) {
    ++n;
    // Fills in error and returns false, so each check can report and leave in one statement.
    auto bad = [&](const std::string& why) {
      error = file + ":" + std::to_string(n) + ": " + why;
      return false;
    };
    std::vector<std::string> tok;
    if (!SplitScriptLine(line, tok)) return bad("a quote is not closed");
    // Blank and comment lines are skipped but were counted above, so reported numbers match the
    // file.
    if (tok.empty()) continue;
    ScriptEvent e;
    e.line = n;
    if (!ParseFloat(tok[0], e.time) || e.time < 0) return bad("expected a time in seconds, got \"" + tok[0] + "\"");
    // Equal times are fine and keep their order in the file; going back in time is refused.
    if (e.time < last) return bad("events must be in time order");
    last = e.time;
    if (tok.size() < 2) return bad("missing event after the time");
    e.kind = tok[1];
    // Also stores the length in e.seconds, so a successful check needs no second parse.
    auto seconds = [&](const std::string& t) { return ParseFloat(t, e.seconds) && e.seconds > 0; };
    if (e.kind == "down" || e.kind == "move" || e.kind == "up") {
      if (tok.size() != 4 || !ParseFloat(tok[2], e.x) || !ParseFloat(tok[3], e.y))
        return bad("\"" + e.kind + "\" expects X Y in screen pixels");
    } else if (e.kind == "tap") {
      if (tok.size() != 3 || tok[2].empty()) return bad("\"tap\" expects the scene path of a UI object");
      e.path = tok[2];
    } else if (e.kind == "hold") {
      if (tok.size() != 4 || tok[2].empty() || !seconds(tok[3]))
        return bad("\"hold\" expects the scene path of a UI object and the seconds to hold (more than 0)");
      e.path = tok[2];
    } else if (e.kind == "drag") {
      if (tok.size() != 6 || tok[2].empty() || !ParseFloat(tok[3], e.x) || !ParseFloat(tok[4], e.y) || !seconds(tok[5]))
        return bad(
            "\"drag\" expects the scene path of a UI object, DX DY in screen pixels and the seconds (more than 0)");
      e.path = tok[2];
    } else if (e.kind == "key") {
      if (tok.size() != 3) return bad("\"key\" expects one key name (quoted when it holds a blank)");
      // Stores the name KeyName gives back, not the word typed; an empty one marks an unknown key.
      e.key = Input::KeyName(tok[2]);
      if (e.key.empty())
        return bad("unknown key \"" + tok[2] + "\" (key names are SDL's: Escape, Space, A, F11, Return, Left...)");
    } else if (e.kind == "type") {
      if (tok.size() != 3 || tok[2].empty()) return bad("\"type\" expects the text typed (quoted when it holds a blank)");
      e.text = tok[2];
    } else if (e.kind == "wheel") {
      if (tok.size() != 3 || !ParseFloat(tok[2], e.y) || e.y == 0)
        return bad("\"wheel\" expects the notches turned (positive away from the player, negative toward)");
    } else if (e.kind == "focus") {
      if (tok.size() != 3 || (tok[2] != "0" && tok[2] != "1")) return bad("\"focus\" expects 0 or 1");
      e.flag = tok[2] == "1";
    } else if (e.kind == "touch") {
      if (tok.size() != 3 || (tok[2] != "on" && tok[2] != "off")) return bad("\"touch\" expects on or off");
      e.flag = tok[2] == "on";
    } else if (e.kind == "quit" || e.kind == "background" || e.kind == "foreground" || e.kind == "lowmemory" ||
               e.kind == "terminate") {
      if (tok.size() != 2) return bad("\"" + e.kind + "\" takes no arguments");
    } else if (e.kind == "pad") {
      const std::string verb = tok.size() > 2 ? tok[2] : "";
      e.verb = verb;
      if (verb == "connect" || verb == "disconnect") {
        if (tok.size() != 3) return bad("\"pad " + verb + "\" takes no arguments");
        // One comparison covers both mistakes: connecting while attached (true == true) and
        // disconnecting while detached (false == false).
        if ((verb == "connect") == padAttached)
          return bad(padAttached ? "the virtual pad is connected already" : "no virtual pad is connected");
        padAttached = verb == "connect";
      } else if (verb == "down" || verb == "up") {
        if (tok.size() != 4 || Gamepad::ButtonFromName(tok[3]) < 0)
          return bad("\"pad " + verb + "\" expects a button name (a, b, x, y, back, start, leftshoulder, dpup...)");
        e.key = tok[3];
        e.flag = verb == "down";
      } else if (verb == "axis") {
        // A wrong word count gives axis -1, which ends the check below before it reads tok[4], a
        // word that may not exist.
        const int axis = tok.size() == 5 ? Gamepad::AxisFromName(tok[3]) : -1;
        const bool trigger = axis == static_cast<int>(PadAxis::LeftTrigger) || axis == static_cast<int>(PadAxis::RightTrigger);
        if (axis < 0 || !ParseFloat(tok[4], e.x) || e.x > 1 || e.x < (trigger ? 0 : -1))
          return bad("\"pad axis\" expects an axis name (leftx, lefty, rightx, righty, lefttrigger, righttrigger) and a "
                     "value in -1..1 (a trigger 0..1)");
        e.key = tok[3];
      } else {
        return bad("\"pad\" expects connect, disconnect, down BUTTON, up BUTTON or axis AXIS VALUE");
      }
      // Runs after the verb's own checks, so a misspelt button is reported ahead of a missing pad.
      if (verb != "connect" && verb != "disconnect" && !padAttached)
        return bad("\"pad " + verb + "\" comes while no virtual pad is connected (\"pad connect\" first)");
    } else {
      return bad("unknown event \"" + e.kind +
                 "\" (expected down, move, up, tap, hold, drag, wheel, key, type, focus, touch, pad, background, "
                 "foreground, lowmemory, terminate or quit)");
    }
    // Keys, wheel, pad and the rest are not in this list and may come while a hold or drag is
    // running.
    const bool pointer = e.kind == "down" || e.kind == "move" || e.kind == "up" || e.kind == "tap" ||
                         e.kind == "hold" || e.kind == "drag";
    // The end time itself is free: after a hold at 1 lasting 0.5, a tap at 1.4 is refused and one
    // at 1.5 is accepted. The limit starts at -1 and times are at least 0, so busyLine is not read
    // before a hold or drag has set it.
    if (pointer && e.time < pointerBusyUntil)
      return bad("\"" + e.kind + "\" comes while the " + out[static_cast<size_t>(busyLine)].kind + " of line " +
                 std::to_string(out[static_cast<size_t>(busyLine)].line) + " still holds the pointer");
    if (e.kind == "hold" || e.kind == "drag") {
      pointerBusyUntil = e.time + e.seconds;
      // An index into out, not a line number: it is taken before the push below, so it is the
      // place this event is about to get.
      busyLine = static_cast<int>(out.size());
    }
    out.push_back(e);
  }
  return true;
}

// Carries out one event at once by feeding input or calling the engine. Button, axis and key names
// are used without another check, so events should come from ParseScript. The kinds tap, hold and
// drag match no branch and have no effect here.
void Application::ApplyScriptEvent(const ScriptEvent& e) {
  if (e.kind == "down") ScriptPlayer::PointerButton(true, {e.x, e.y});
  else if (e.kind == "move") ScriptPlayer::PointerMove({e.x, e.y});
  else if (e.kind == "up") ScriptPlayer::PointerButton(false, {e.x, e.y});
  else if (e.kind == "touch") ScriptPlayer::SetTouchPointer(e.flag);
  else if (e.kind == "wheel") Input::FeedMouseWheel({0, e.y});
  else if (e.kind == "type") Input::FeedText(e.text);
  else if (e.kind == "key") {
    // a scripted key is a press this frame, released on the next
    Input::FeedKey(e.key, true);
    Input::FeedKey(e.key, false);
  } else if (e.kind == "focus") {
    // Focus is recorded here because Run's own polling of the window's focus is skipped in
    // headless runs.
    if (A().recorder) A().recorder->Focus(e.flag);
    Engine::SendApplicationFocus(e.flag);
    // Pause is the opposite of focus and is sent after it: "focus 0" sends focus false, then pause
    // true.
    Engine::SendApplicationPause(!e.flag);
  } else if (e.kind == "quit") {
    Engine::RequestQuit();
  } else if (e.kind == "background" || e.kind == "foreground" || e.kind == "lowmemory" || e.kind == "terminate") {
    AppLifecycle::Post(e.kind);
  } else if (e.kind == "pad") {
    std::string error;
    // A pad that cannot be attached is logged and the script goes on.
    if (e.verb == "connect" && !Gamepad::AttachVirtual(error))
      Debug::LogError("the virtual pad could not be attached: " + error);
    else if (e.verb == "disconnect") Gamepad::DetachVirtual();
    else if (e.verb == "down" || e.verb == "up")
      Gamepad::SetVirtualButton(static_cast<PadButton>(Gamepad::ButtonFromName(e.key)), e.flag);
    else if (e.verb == "axis") Gamepad::SetVirtualAxis(static_cast<PadAxis>(Gamepad::AxisFromName(e.key)), e.x);
  }
}

// Adding a name again replaces its callback and keeps its position, so repeated set-up does not
// produce the section twice.
void Application::AddDumpSection(const std::string& name, std::function<Json()> fn) {
  for (auto& d : A().dumps)
    if (d.first == name) {
      d.second = std::move(fn);
      return;
    }
  A().dumps.emplace_back(name, std::move(fn));
}

// Collects the engine's clock and active scene, then each registered section. Without an active
// scene, the name is "", the index -1 and the count 0. Sections are written last, so one called
// "time" would replace the value set here.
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
      // A section that throws a standard exception leaves its message under its name, and the
      // other sections are still collected.
      j[name] = fn();
    } catch (const std::exception& e) {
      j[name] = {{"error", e.what()}};
    }
  }
  return j;
}

// There is one driver at a time. Passing an empty function removes it, because Run tests it before
// each call.
void Application::SetFrameDriver(std::function<void()> fn) { A().driver = std::move(fn); }
void Application::SetOnStarted(std::function<void()> fn) { A().onStarted = std::move(fn); }

// Returns the process's exit status. Problems found before the display opens return directly; once
// a scene load has been tried, refuse or the end of the function has to unload and close. Options
// that fail to parse should not get this far, and the help flag is not looked at here.
int Application::Run(const RunOptions& opt) {
  if (!opt.logFile.empty() && !Debug::SetLogFile(opt.logFile)) {
    std::cerr << "cannot write the log file " << opt.logFile << "\n";
    return 2;
  }
  // A given content folder wins over the installed one; with neither, Assets keeps its own default
  // root.
  if (!opt.contentDir.empty()) {
    Assets::SetRoot(opt.contentDir);
  } else if (const std::string installed = Platform::InstalledContentFolder(); !installed.empty()) {
    // An installed or unpacked game reads the content that came with it, wherever it was started from.
    Assets::SetRoot(installed);
    Debug::Log("content installed with the game: " + installed);
  }
  if (!opt.dataDir.empty()) Platform::SetPersistentDataPath(opt.dataDir);
  // Seeded before any scene loads, so random values drawn while loading repeat with the same seed
  // too.
  if (opt.seedSet) Random::InitState(opt.seed);

  try {
    SceneManager::Initialise();
  } catch (const DataError& e) {
    std::cerr << "refused: " << e.what() << "\n";
    return 2;
  }
  // Answers and leaves before the display is opened, so the list needs no window.
  if (opt.listScenes) {
    std::cout << "build order:\n";
    auto& order = SceneManager::BuildOrder();
    for (size_t i = 0; i < order.size(); ++i) std::cout << "  " << i << " " << order[i] << "\n";
    std::cout << "other scenes:\n";
    for (auto& n : SceneManager::OtherScenes()) std::cout << "  " << n << "\n";
    return 0;
  }

  std::vector<ScriptEvent> script;
  // Read and checked before the display opens, so a bad script is refused without a window
  // appearing.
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
  ScriptPlayer::SetTouchPointer(false);
  // A run refused after a scene began to load unloads it here, while the engine's lists still exist: left to the
  // static destructors, the scene would outlive the lists its components unregister from.
  const auto refuse = [](int status) {
    SceneManager::UnloadAll();
    CloseDisplay();
    return status;
  };
  std::string scene = opt.scene;
  try {
    // A name that is a whole number counts as a build index, even if a scene is called that. "-1"
    // parses as well and is then refused by the range check. No name at all means index 0.
    long idx = 0;
    if (scene.empty()) SceneManager::LoadScene(0);
    else if (ParseLong(scene, idx)) {
      if (idx < 0 || idx >= static_cast<long>(SceneManager::BuildOrder().size()))
        throw DataError("build_order.json", "", "no scene at build index " + scene);
      SceneManager::LoadScene(static_cast<int>(idx));
    }
    else if (!SceneManager::Exists(scene)) throw DataError("scenes/" + scene + ".json", "", "no such scene");
    else SceneManager::LoadScene(scene);
  } catch (const DataError& e) {
    std::cerr << "refused: " << e.what() << "\n";
    return refuse(2);
  }

  InputRecorder recorder;
  if (!opt.recordFile.empty()) {
    std::string err;
    if (!recorder.Open(opt.recordFile, ui::Canvas::ScreenSize(), err)) {
      std::cerr << err << "\n";
      return refuse(1);
    }
    // Set after Open has succeeded, so scripted focus events are never sent to a recorder without
    // a file.
    A().recorder = &recorder;
  }
  // Runs once, after the start scene's load call and before the first frame.
  if (A().onStarted) A().onStarted();

  ScriptPlayer player(opt.scriptFile, std::move(script));
  // --dt wins; otherwise headless runs use 1/60 s. In a window without --dt the value is 0, which
  // tells the loop to measure real time.
  const float fixedDt = opt.dt ? *opt.dt : (opt.headless ? 1.0f / 60.0f : 0.0f);
  // A frame-stepped run changes scene on frames it alone decides; windowed play loads in the background.
  SceneManager::SetFrameLockedLoads(fixedDt > 0);
  long frame = 0;
  // Taken right before the loop, so the first measured frame does not include the loading time.
  auto last = std::chrono::steady_clock::now();
  int status = 0;
  // A window's focus changes are recorded from the first time it has the focus (it gains it only
  // after opening); headless runs change focus only by script, which records itself.
  bool windowFocusSeen = false;
  // A negative count runs until quit is requested. With 0 the loop is skipped, but the dump and
  // the shutdown below still happen.
  while ((opt.frames < 0 || frame < opt.frames) && !Engine::quitRequested()) {
    float dt = fixedDt;
    if (dt <= 0) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    // Everything fed this frame (window events, the script, a driver) is timed at the frame's end,
    // which is when the script reader delivers an event of that time.
    const float frameEnd = Time::unscaledTime + std::min(dt, Time::maximumDeltaTime);
    recorder.SetFrameTime(frameEnd);
    Input::BeginFrame();
    PumpDisplay();
    if (!opt.headless && recorder.isOpen()) {
      const bool focused = DisplayFocused();
      windowFocusSeen = windowFocusSeen || focused;
      if (windowFocusSeen) recorder.Focus(focused);
    }
    std::string refused;
    if (!player.Advance(frameEnd, refused)) {
      std::cerr << "refused: " << refused << "\n";
      status = 2;
      // Leaves the loop instead of returning, so the recording is closed, the dump written and the
      // scenes unloaded as after a normal run.
      break;
    }
    if (A().driver) A().driver();
    bool shot = false;
    for (auto& [f, file] : opt.screenshots)
      if (f == Time::frameCount + 1) shot = true;
    // A window draws every frame; a headless run draws just the frames a screenshot asks for.
    Engine::Frame(dt, !opt.headless || shot);
    for (auto& [f, file] : opt.screenshots)
      if (f == Time::frameCount && !SaveScreenshot(file)) {
        std::cerr << "cannot write the screenshot " << file << "\n";
        // A picture that cannot be written changes the exit status but does not end the run.
        status = 1;
      }
    PresentDisplay(opt.headless);
    // Measured after the frame is presented, so the time includes showing it.
    if (frame == 0 && opt.printStartup) {
      const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart);
      std::printf("startup: first frame after %.1f ms\n", ms.count());
      // Flushed at once so that a program reading the output through a pipe gets the line while
      // the game is still running.
      std::fflush(stdout);
    }
    ++frame;
    // A failed scene load ends a headless run with status 2, while a windowed run carries on.
    if (opt.headless && !SceneManager::lastError().empty()) {
      std::cerr << "refused: " << SceneManager::lastError() << "\n";
      status = 2;
      break;
    }
  }

  // Cleared before the recorder closes, since it points to a local that is gone once Run returns.
  A().recorder = nullptr;
  if (recorder.isOpen() && !recorder.Close()) {
    std::cerr << "cannot write the recording " << opt.recordFile << "\n";
    // Replaces a clean status only, so an earlier refusal keeps its 2.
    if (status == 0) status = 1;
  }
  // Written before the quit message and the unload, while the scene being described is still
  // there.
  if (!opt.dumpFile.empty()) {
    std::ofstream out(opt.dumpFile, std::ios::binary | std::ios::trunc);
    out << DumpState().dump(2) << "\n";
    if (!out) {
      std::cerr << "cannot write the state dump " << opt.dumpFile << "\n";
      if (status == 0) status = 1;
    }
  }
  // The quit message goes out while the scene's components still exist. The scenes are then
  // unloaded before the display closes, the same order refuse uses.
  Engine::SendApplicationQuit();
  SceneManager::UnloadAll();
  CloseDisplay();
  return status;
}

}  // namespace engine
