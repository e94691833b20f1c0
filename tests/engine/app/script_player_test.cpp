// Input scripts: the reader's refusals and quoting, the gestures on UI objects frame by frame (where
// they press, when they let go, how a drag moves), and the recorder's lines read back by the reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/InputRecorder.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Reads a script that is expected to be valid. A refusal is recorded as a test failure with the
// reader's message, but the caller still gets whatever events were read. The name "s.txt" is what
// later messages from the player quote as well.
std::vector<ScriptEvent> Parse(const std::string& text) {
  std::vector<ScriptEvent> out;
  std::string error;
  EXPECT_TRUE(Application::ParseScript("s.txt", text, out, error)) << error;
  return out;
}

// Feeds the reader one faulty script per case. The reader checks more than the form of a line: it
// follows the pointer and the virtual pad through the script, so a line can be refused because of
// an earlier one.
TEST(ScriptReader, RefusesBadLinesNamingFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"1 key Space\n2 key Escpe\n", "s.txt:2: unknown key \"Escpe\""},
      {"1 key\n", "s.txt:1: \"key\" expects one key name"},
      {"1 tap\n", "s.txt:1: \"tap\" expects the scene path of a UI object"},
      {"1 tap /A /B\n", "s.txt:1: \"tap\" expects the scene path of a UI object"},
      {"1 hold /A\n", "s.txt:1: \"hold\" expects"},
      {"1 hold /A 0\n", "s.txt:1: \"hold\" expects"},
      {"1 hold /A soon\n", "s.txt:1: \"hold\" expects"},
      {"1 drag /A 10 0\n", "s.txt:1: \"drag\" expects"},
      {"1 drag /A 10 x 1\n", "s.txt:1: \"drag\" expects"},
      {"1 drag /A 10 0 -1\n", "s.txt:1: \"drag\" expects"},
      {"# one pointer\n1 hold /A 2\n2.5 down 1 1\n",
       "s.txt:3: \"down\" comes while the hold of line 2 still holds the pointer"},
      {"1 drag /A 5 5 1\n1.5 tap /B\n", "s.txt:2: \"tap\" comes while the drag of line 1 still holds the pointer"},
      {"1 key \"Left Shift\n", "s.txt:1: a quote is not closed"},
      {"1 wheel\n", "s.txt:1: \"wheel\" expects the notches turned"},
      {"1 wheel 0\n", "s.txt:1: \"wheel\" expects the notches turned"},
      {"1 type\n", "s.txt:1: \"type\" expects the text typed"},
      {"1 type \"\"\n", "s.txt:1: \"type\" expects the text typed"},
      {"1 swipe /A\n",
       "s.txt:1: unknown event \"swipe\" (expected down, move, up, tap, hold, drag, wheel, key, type, focus, touch, "
       "pad, background, foreground, lowmemory, terminate or quit)"},
      {"1 touch yes\n", "s.txt:1: \"touch\" expects on or off"},
      {"1 pad down a\n", "s.txt:1: \"pad down\" comes while no virtual pad is connected"},
      {"1 pad connect\n2 pad connect\n", "s.txt:2: the virtual pad is connected already"},
      {"1 pad disconnect\n", "s.txt:1: no virtual pad is connected"},
      {"1 pad connect\n2 pad down trigger\n", "s.txt:2: \"pad down\" expects a button name"},
      {"1 pad connect\n2 pad axis leftx 1.5\n", "s.txt:2: \"pad axis\" expects an axis name"},
      {"1 pad connect\n2 pad axis righttrigger -0.5\n", "s.txt:2: \"pad axis\" expects an axis name"},
      {"1 pad wiggle\n", "s.txt:1: \"pad\" expects connect, disconnect"},
      {"1 background now\n", "s.txt:1: \"background\" takes no arguments"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptEvent> out;
    std::string error;
    EXPECT_FALSE(Application::ParseScript("s.txt", c.text, out, error)) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The cases may leave out the tail of a long message.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << "\n" << error;
  }
}

TEST(ScriptReader, ReadsGesturesQuotedWordsAndKeysByTheirSdlNames) {
  // Several events may share a time, and they keep the order of their lines. A # inside quotes is
  // a plain character, while outside them it starts a comment; quotes within a quoted word are
  // escaped with a backslash.
  const auto e = Parse(
      "0.5 tap /MainCanvas/HUD/PauseButton\n"
      "1 hold \"/Canvas/S/Handle Area/Handle\" 0.25  # a comment after a quoted word\n"
      "2 drag Canvas/Stick 120 -60 1.5\n"
      "2.2 key escape\n"  // keys may come while a gesture holds the pointer
      "3.5 key \"left shift\"\n"
      "4 key \"#\" # the key, then a comment\n"
      "4 key \"\\\"\"\n"
      "4 up 3 4\n"
      "5 type \"墨 \\\"剑\"\n");
  ASSERT_EQ(e.size(), 9u);
  EXPECT_EQ(e[0].kind, "tap");
  EXPECT_EQ(e[0].path, "/MainCanvas/HUD/PauseButton");
  EXPECT_EQ(e[1].kind, "hold");
  EXPECT_EQ(e[1].path, "/Canvas/S/Handle Area/Handle");
  EXPECT_FLOAT_EQ(e[1].seconds, 0.25f);
  EXPECT_EQ(e[2].kind, "drag");
  EXPECT_EQ(e[2].path, "Canvas/Stick");
  EXPECT_FLOAT_EQ(e[2].x, 120);
  EXPECT_FLOAT_EQ(e[2].y, -60);
  EXPECT_FLOAT_EQ(e[2].seconds, 1.5f);
  // The script says "escape" in lower case; the reader stores the key's proper spelling, so later
  // comparisons need not deal with case.
  EXPECT_EQ(e[3].key, "Escape");
  EXPECT_EQ(e[4].key, "Left Shift");
  EXPECT_EQ(e[5].key, "#");
  EXPECT_EQ(e[6].key, "\"");
  EXPECT_EQ(e[7].line, 8);
  EXPECT_EQ(e[8].kind, "type");
  EXPECT_EQ(e[8].text, "墨 \"剑");
}

/// What Input held after one frame's script step.
struct Fed {
  // down and up are true just on the frame of the change, while held stays true from the press
  // until the release.
  bool down = false, held = false, up = false;
  Vector2 at;
};

// Drives a ScriptPlayer and the engine together, one frame of 1/60 s at a time. Each test builds a
// canvas, parses a short script, calls Frame repeatedly and then examines the recorded pointer
// states or the reactions of the widgets.
class ScriptPlayerTest : public ui_test::UiFixture {
 protected:
  /// One frame: the player delivers what falls due by its end, then the engine runs it.
  Fed Frame(ScriptPlayer& p, std::string* refused = nullptr) {
    const float dt = 1.0f / 60.0f;
    // The step is capped by the engine's own maximum, so the player is never told of a later time
    // than the capped frame can reach.
    frameEnd = Time::unscaledTime + std::min(dt, Time::maximumDeltaTime);
    // Starts a new input frame before the player feeds it, so presses and releases of the previous
    // frame are not seen again.
    Input::BeginFrame();
    std::string error;
    const bool ok = p.Advance(frameEnd, error);
    // A caller that passes refused expects a possible failure and inspects the text, which is
    // empty on success. Without it, a refusal fails the test at once.
    if (refused)
      *refused = ok ? "" : error;
    else
      EXPECT_TRUE(ok) << error;
    // Sampled after the player has acted and before the engine runs, so it shows exactly what the
    // script delivered for this frame.
    Fed f{Input::RawMouseButtonDown(0), Input::RawMouseButton(0), Input::RawMouseButtonUp(0), Input::mousePosition()};
    Engine::Frame(dt, false);
    return f;
  }
  // Unscaled time at which the latest frame ends; events due by then are delivered in that frame.
  // Tests compare it with script times.
  float frameEnd = 0;
};

// A button pinned to the canvas's bottom-right corner: 400 x 200 units, 40 from the right and 60 up.
// The canvas is 1920 x 1080 units on 960 x 540 pixels, so its centre, at (1680, 160) units, is the
// pixel (840, 460) (y down).
const char* kCornerButton = R"({"name": "Button", "transform": {"type": "RectTransform", "anchorMin": [1, 0],
  "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [400, 200], "anchoredPosition": [-40, 60]},
  "components": [{"type": "Image"}, {"type": "Button"}],
  "children": [{"name": "Hidden", "active": false, "transform": {"type": "RectTransform"}}]},
  {"name": "Plain", "position": [1, 2, 0]})";  // a plain transform under the canvas

TEST_F(ScriptPlayerTest, ATapPressesTheCentreOnItsFrameAndLetsGoOnTheNext) {
  CanvasScene(kCornerButton);
  auto* button = Find<Button>("Canvas/Button");
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  ScriptPlayer player("s.txt", Parse("0.5 tap /Canvas/Button\n"));

  std::vector<Fed> frames;
  std::vector<float> ends;
  for (int i = 0; i < 45; ++i) {
    frames.push_back(Frame(player));
    ends.push_back(frameEnd);
  }
  // The first frame with a press; its index k also selects the matching end time and the frames
  // around it.
  const auto press = std::find_if(frames.begin(), frames.end(), [](const Fed& f) { return f.down; });
  ASSERT_NE(press, frames.end());
  const size_t k = static_cast<size_t>(press - frames.begin());
  // The small allowance absorbs rounding, as 1/60 has no exact binary form and the frame ends are
  // sums of it.
  EXPECT_GE(ends[k] + 1e-6f, 0.5f) << "delivered at the first frame that reaches its time";
  EXPECT_LT(ends[k - 1], 0.5f);
  EXPECT_FLOAT_EQ(press->at.x, 840);
  EXPECT_FLOAT_EQ(press->at.y, 460);
  EXPECT_TRUE(frames[k + 1].up);
  EXPECT_FLOAT_EQ(frames[k + 1].at.x, 840);
  // The release was on k + 1, so two frames after the press the button is no longer held.
  EXPECT_FALSE(frames[k + 2].held);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(player.finished());
}

TEST_F(ScriptPlayerTest, AHoldKeepsThePressForItsSecondsOfRealTime) {
  CanvasScene(kCornerButton);
  // Real time, not the game's: a stopped game clock does not stretch the hold.
  Time::timeScale = 0;
  ScriptPlayer player("s.txt", Parse("0.2 hold Canvas/Button 0.25\n"));
  int downFrame = -1, upFrame = -1;
  float upEnd = 0, beforeUpEnd = 0;
  for (int i = 0; i < 60; ++i) {
    // The end of the previous frame. With it the test can show that the release came at the first
    // frame reaching 0.2 + 0.25 = 0.45 s, and not later.
    const float before = frameEnd;
    const Fed f = Frame(player);
    if (f.down) downFrame = i;
    if (f.up) {
      upFrame = i;
      upEnd = frameEnd;
      beforeUpEnd = before;
      EXPECT_FLOAT_EQ(f.at.x, 840);
      EXPECT_FLOAT_EQ(f.at.y, 460);
    }
    // Covers every frame from the press up to the one before the release, so a gap in the hold
    // would be noticed.
    if (downFrame >= 0 && upFrame < 0) {
      EXPECT_TRUE(f.held) << i;
    }
  }
  // Restored ahead of the ASSERT lines, which leave the test early on failure and would pass a
  // stopped clock on to later tests.
  Time::timeScale = 1;
  ASSERT_GE(downFrame, 0);
  ASSERT_GT(upFrame, downFrame);
  EXPECT_GE(upEnd + 1e-6f, 0.45f) << "let go at the first frame that reaches the event's time plus its seconds";
  EXPECT_LT(beforeUpEnd + 1e-6f, 0.45f);
  // 0.25 s at 60 frames a second is 15 frames.
  EXPECT_EQ(upFrame - downFrame, 15);
}

const char* kSlider = R"({"name": "S", "transform": {"type": "RectTransform", "sizeDelta": [800, 80]},
  "components": [{"type": "Image", "color": "#CCCCCC"},
                 {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 50,
                  "handleRect": "/Canvas/S/Handle Area/Handle"}],
  "children": [
    {"name": "Handle Area", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-80, 0]},
     "children": [{"name": "Handle", "transform": {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "sizeDelta": [60, 0]},
                   "components": [{"type": "Image", "color": "#000000"}]}]}]})";

TEST_F(ScriptPlayerTest, ADragMovesInEvenStepsToItsEndAndLetsGoThereOnTheNextFrame) {
  CanvasScene(kSlider);
  auto* slider = Find<Slider>("Canvas/S");
  std::vector<float> values;
  // Collects each value the slider reports during the drag, so the path can be checked as well as
  // the end.
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  // The handle sits on the track's middle (value 50) at the screen's centre, (480, 270); the track runs
  // 720 units = 360 pixels, so 90 pixels to the right is a quarter of it: value 75.
  ScriptPlayer player("s.txt", Parse("0.2 drag \"/Canvas/S/Handle Area/Handle\" 90 0 0.5\n"));
  std::vector<Fed> frames;
  for (int i = 0; i < 60; ++i) frames.push_back(Frame(player));
  const auto press = std::find_if(frames.begin(), frames.end(), [](const Fed& f) { return f.down; });
  const auto release = std::find_if(frames.begin(), frames.end(), [](const Fed& f) { return f.up; });
  ASSERT_NE(press, frames.end());
  ASSERT_NE(release, frames.end());
  EXPECT_FLOAT_EQ(press->at.x, 480);
  EXPECT_FLOAT_EQ(press->at.y, 270);
  // The press is at 480 and each of the 30 moves adds 90 / 30 = 3 pixels, reaching 570. The
  // release takes frame 31 and does not move the pointer.
  EXPECT_EQ(release - press, 31) << "30 frames of moving (half a second), then the release";
  for (auto f = press + 1; f != release; ++f) {
    EXPECT_NEAR(f->at.x - (f - 1)->at.x, 3.0, 0.01) << "an even step each frame";
    EXPECT_FLOAT_EQ(f->at.y, 270);
  }
  EXPECT_FLOAT_EQ((release - 1)->at.x, 570) << "at the end before letting go";
  EXPECT_FLOAT_EQ(release->at.x, 570);
  EXPECT_NEAR(slider->value(), 75, 0.5);
  // The pointer moves steadily to the right, so the reported values may repeat but must not fall
  // back.
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_FALSE(slider->isDragging());
}

// The reader accepts these scripts because paths are looked up when the gesture falls due, not
// when the text is read. The message then gives the line, the path as written and the reason: no
// such object, inactive, or without a rect.
TEST_F(ScriptPlayerTest, AGestureOnAnObjectThatIsNotThereStopsNamingItsLine) {
  CanvasScene(kCornerButton);
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"# nothing\n0.1 tap /Canvas/Nope\n", "s.txt:2: no UI object at \"/Canvas/Nope\" (no such object)"},
      {"0.1 hold Canvas/Button/Hidden 1\n", "s.txt:1: no UI object at \"Canvas/Button/Hidden\" (it is inactive)"},
      {"0.1 drag /Canvas/Plain 5 5 1\n", "s.txt:1: no UI object at \"/Canvas/Plain\" (it has no rect)"},
      {"0.1 tap /Canvas/Button/Nope\n", "s.txt:1: no UI object at \"/Canvas/Button/Nope\" (no such object)"},
  };
  for (const Case& c : cases) {
    ScriptPlayer player("s.txt", Parse(c.script));
    std::string refused;
    // Twelve frames cover 0.2 s, enough for events at 0.1 s. The loop ends at the first refusal,
    // so the player is not advanced after it has failed.
    for (int i = 0; i < 12 && refused.empty(); ++i) Frame(player, &refused);
    EXPECT_EQ(refused, c.message);
    EXPECT_FALSE(Input::RawMouseButton(0)) << "nothing was pressed";
  }
}

TEST_F(ScriptPlayerTest, ThePressOfAGestureWaitsAFrameAfterTheLastOneLetGo) {
  CanvasScene(kCornerButton);
  auto* button = Find<Button>("Canvas/Button");
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // The second tap falls on the frame where the first lets go: two clicks, never one long press.
  ScriptPlayer player("s.txt", Parse("0.1 tap /Canvas/Button\n0.11 tap /Canvas/Button\n"));
  std::vector<Fed> frames;
  for (int i = 0; i < 20; ++i) frames.push_back(Frame(player));
  int downs = 0, ups = 0;
  for (const Fed& f : frames) {
    // A bool adds as 0 or 1, so these sums count the frames with a press and with a release.
    downs += f.down;
    ups += f.up;
    EXPECT_FALSE(f.down && f.up) << "no press and release in one frame";
  }
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(clicks, 2);
}

// A key event in a script has no separate release line; the player lets the key go by itself on
// the following frame.
TEST_F(ScriptPlayerTest, AKeyIsDownOnItsFrameAndUpOnTheNext) {
  CanvasScene(kCornerButton);
  ScriptPlayer player("s.txt", Parse("0.1 key space\n"));
  int downFrame = -1, upFrame = -1;
  for (int i = 0; i < 12; ++i) {
    Frame(player);
    // read after the frame ran: the flags of the frame's own events
    if (Input::GetKeyDown("Space")) {
      downFrame = i;
      EXPECT_TRUE(Input::GetKey("Space")) << "held through its frame";
      EXPECT_FALSE(Input::GetKeyUp("Space"));
    }
    if (Input::GetKeyUp("Space")) {
      upFrame = i;
      EXPECT_FALSE(Input::GetKey("Space"));
    }
  }
  ASSERT_GE(downFrame, 0);
  EXPECT_EQ(upFrame, downFrame + 1);
  EXPECT_TRUE(player.finished());
}

TEST_F(ScriptPlayerTest, TypedTextArrivesOnItsFrameOnly) {
  CanvasScene(kCornerButton);
  ScriptPlayer player("s.txt", Parse("0.1 type \"剑客\"\n0.1 type ab\n"));
  std::vector<std::string> typed;
  for (int i = 0; i < 12; ++i) {
    Frame(player);
    typed.push_back(Input::inputString());
  }
  // Both lines fall due in the same frame, so their text is joined in script order. The other 11
  // of the 12 frames must be empty, which shows that typed text is neither repeated nor kept.
  EXPECT_EQ(std::count(typed.begin(), typed.end(), "剑客ab"), 1) << "both lines in one frame, in order";
  EXPECT_EQ(std::count(typed.begin(), typed.end(), ""), 11);
  EXPECT_TRUE(player.finished());
}

// Records a few inputs to a file, then reads the file with the script reader and compares the
// events. Input is fed through the ordinary Input functions, and the recorder picks it up without
// being handed it; focus changes are passed to it directly.
TEST(InputRecorderTest, ItsLinesReadBackAsTheSameInput) {
  // The process id keeps test processes running at the same time from writing to one file.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("recorder_" + std::to_string(::getpid()) + ".txt")).string();
  {
    Input::Reset();
    InputRecorder rec;
    std::string error;
    ASSERT_TRUE(rec.Open(file, {1280, 720}, error)) << error;
    // Events that follow are stamped with this time until the next call sets another.
    rec.SetFrameTime(0.5f);
    Input::FeedMouseMove({10, 20});
    Input::FeedMouseMove({11, 21});  // only the frame's last move is kept
    rec.SetFrameTime(0.51666667f);
    Input::FeedMouseButton(0, true, {12.25f, 22});
    Input::FeedKey("left shift", true);
    Input::FeedKey("#", true);
    // The release adds no line of its own: a key line already stands for a press and a release.
    // The same goes for "left shift", which is never released here and still gives one line.
    Input::FeedKey("#", false);
    rec.SetFrameTime(0.75f);
    Input::FeedMouseButton(1, true, {1, 1});  // the script has no right button
    Input::FeedMouseButton(0, false, {30, 40});
    Input::FeedText("墨 \"剑");
    rec.Focus(false);
    rec.SetFrameTime(1.0f);
    rec.Focus(true);
    // Closing ends the script with a quit event at the last frame time, 1.0, which is the ninth
    // event below.
    ASSERT_TRUE(rec.Close());
    Input::Reset();
  }
  const std::string text = testing_host::ReadFile(file);
  // Removed before the checks, so a failed one does not leave the file behind.
  std::remove(file.c_str());
  // The header starts with #, so the reader skips it as a comment. It carries the screen size
  // because the recorded positions are pixels of that screen.
  EXPECT_EQ(text.rfind("# recorded input at 1280x720 screen pixels: replay with --size 1280x720 --script ", 0), 0u)
      << text;
  const auto e = Parse(text);
  ASSERT_EQ(e.size(), 9u) << text;
  // Neither the first of the two moves nor the right button press appears here.
  const std::vector<std::string> kinds{"move", "down", "key", "key", "up", "type", "focus", "focus", "quit"};
  for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].kind, kinds[i]) << i << "\n" << text;
  EXPECT_FLOAT_EQ(e[0].time, 0.5f);
  EXPECT_FLOAT_EQ(e[0].x, 11);
  // Compared exactly, so the recorder must write enough digits for a float to survive the trip
  // through text.
  EXPECT_EQ(e[1].time, 0.51666667f) << "times come back exactly";
  EXPECT_FLOAT_EQ(e[1].x, 12.25f);
  EXPECT_EQ(e[2].key, "Left Shift");
  EXPECT_EQ(e[3].key, "#");
  EXPECT_FLOAT_EQ(e[4].y, 40);
  EXPECT_EQ(e[5].text, "墨 \"剑");
  EXPECT_FALSE(e[6].flag);
  EXPECT_TRUE(e[7].flag);
  EXPECT_FLOAT_EQ(e[8].time, 1.0f);
}

}  // namespace
