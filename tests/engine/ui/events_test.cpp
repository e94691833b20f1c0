// The event system: buttons and their wired calls, click counts, enter/exit, drags taken by a scroll
// view, and presses taken from the game.
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiFixture;

namespace {

/// A designer-wired target: counts calls and sums values.
class Counter : public Component {
 public:
  void Hit() { ++hits; }
  void Add(int n) { total += n; }
  void Say(std::string s) { said.push_back(std::move(s)); }
  static void Reflect(TypeBuilder<Counter>& t) {
    t.Method("Hit", &Counter::Hit).Method("Add", &Counter::Add).Method("Say", &Counter::Say);
  }
  int hits = 0, total = 0;
  std::vector<std::string> said;
};

/// Records the click counts and hover events it receives.
class ClickProbe : public Component, public IPointerClickHandler, public IPointerEnterHandler, public IPointerExitHandler {
 public:
  void OnPointerClick(PointerEventData& e) override { counts.push_back(e.clickCount); }
  void OnPointerEnter(PointerEventData&) override { log.push_back("enter " + gameObject()->name); }
  void OnPointerExit(PointerEventData&) override { log.push_back("exit " + gameObject()->name); }
  std::vector<int> counts;
  std::vector<std::string> log;
};

/// Game input below the UI: what the gameplay reads of the left button each frame.
class GamePointer : public Component {
 public:
  void Update() override {
    if (Input::GetMouseButtonDown(0)) ++downs;
    if (Input::GetMouseButtonUp(0)) ++ups;
    if (Input::GetMouseButton(0)) ++heldFrames;
    overUi = ui::EventSystem::IsPointerOverGameObject();
  }
  int downs = 0, ups = 0, heldFrames = 0;
  bool overUi = false;
};

const char* kButton = R"({"name": "Button", "transform": {"type": "RectTransform", "sizeDelta": [400, 200]},
    "components": [{"type": "Image", "color": "#333333"},
                   {"type": "Button", "onClick": [{"target": "/Canvas/Button:Counter", "method": "Hit"},
                                                  {"target": "/Canvas/Button", "method": "Add", "arg": 5},
                                                  {"target": "/Canvas/Button:Counter", "method": "Say", "arg": "按下"}]},
                   {"type": "Counter"}]})";

}  // namespace

class EventsTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    TypeRegistry::Register<Counter>("Counter");
  }
};

TEST_F(EventsTest, ClickRunsTheWiredCallsAndCodeListeners) {
  CanvasScene(kButton);
  host.Step(1);
  auto* button = Find<Button>("Canvas/Button");
  auto* counter = Find<Counter>("Canvas/Button");
  int codeCalls = 0;
  int id = button->onClick.AddListener([&] { ++codeCalls; });
  Click(Screen({0, 0}));
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(counter->total, 5);
  EXPECT_EQ(counter->said, (std::vector<std::string>{"按下"}));
  EXPECT_EQ(codeCalls, 1);

  button->onClick.RemoveListener(id);
  Click(Screen({150, 80}));  // anywhere on it
  EXPECT_EQ(counter->hits, 2);
  EXPECT_EQ(codeCalls, 1);

  Click(Screen({300, 0}));  // beside it
  EXPECT_EQ(counter->hits, 2);

  // a press that leaves the button before release is no click
  Press(Screen({0, 0}));
  Move(Screen({350, 0}));
  Release(Screen({350, 0}));
  EXPECT_EQ(counter->hits, 2);

  button->set_interactable(false);
  Click(Screen({0, 0}));
  EXPECT_EQ(counter->hits, 2);
  button->set_interactable(true);
  Click(Screen({0, 0}));
  EXPECT_EQ(counter->hits, 3);
}

TEST_F(EventsTest, QuickRepeatedClicksCountUp) {
  CanvasScene(kButton);
  host.Step(1);
  auto* probe = Find<Button>("Canvas/Button")->gameObject()->AddComponent<ClickProbe>();
  Click(Screen({0, 0}));
  Click(Screen({0, 0}));  // 2 frames after the first press: well within 0.3 s
  Click(Screen({0, 0}));
  EXPECT_EQ(probe->counts, (std::vector<int>{1, 2, 3}));
  host.Step(18);  // 0.3 s and more since the last press
  Click(Screen({0, 0}));
  Click(Screen({0, 0}));
  EXPECT_EQ(probe->counts, (std::vector<int>{1, 2, 3, 1, 2}));
  // the pause of the game does not stop the count (unscaled time)
  Time::timeScale = 0;
  Click(Screen({0, 0}));
  EXPECT_EQ(probe->counts.back(), 3);
  Time::timeScale = 1;
}

TEST_F(EventsTest, ButtonTintFollowsHoverPressAndDisable) {
  CanvasScene(kButton);
  host.Step(1);
  auto* button = Find<Button>("Canvas/Button");
  Graphic* g = button->targetGraphic();
  ASSERT_NE(g, nullptr) << "the image on the button is its target by default";
  EXPECT_EQ(g->tint(), button->colors.normalColor);
  Move(Screen({0, 0}));
  host.Step(10);
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Highlighted);
  EXPECT_EQ(g->tint(), button->colors.highlightedColor);
  Press(Screen({0, 0}));
  host.Step(10);
  EXPECT_EQ(g->tint(), button->colors.pressedColor);
  Release(Screen({0, 0}));
  button->set_interactable(false);
  EXPECT_EQ(g->tint(), button->colors.disabledColor) << "disabling shows at once";
}

TEST_F(EventsTest, EnterAndExitFollowTheTopmostElementAndItsParents) {
  CanvasScene(R"({"name": "Panel", "transform": {"type": "RectTransform", "sizeDelta": [800, 600]},
                  "components": [{"type": "Image", "color": "#DDDDDD"}],
                  "children": [
                    {"name": "A", "transform": {"type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [-200, 0]},
                     "components": [{"type": "Image", "color": "#333333"}]},
                    {"name": "B", "transform": {"type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [200, 0]},
                     "components": [{"type": "Image", "color": "#333333"}]}]})");
  host.Step(1);
  std::vector<std::string> log;
  std::vector<ClickProbe*> probes;
  for (const char* p : {"Canvas/Panel", "Canvas/Panel/A", "Canvas/Panel/B"})
    probes.push_back(GameObject::Find(p)->AddComponent<ClickProbe>());
  auto all = [&] {
    std::vector<std::string> out;
    for (auto* pr : probes) {
      out.insert(out.end(), pr->log.begin(), pr->log.end());
      pr->log.clear();
    }
    return out;
  };
  Move(Screen({-200, 0}));  // onto A (inside the panel)
  EXPECT_EQ(all(), (std::vector<std::string>{"enter Panel", "enter A"}));
  Move(Screen({0, 0}));  // the panel between A and B
  EXPECT_EQ(all(), (std::vector<std::string>{"exit A"}));
  Move(Screen({200, 0}));
  EXPECT_EQ(all(), (std::vector<std::string>{"enter B"}));
  Move(Screen({-200, 0}));  // straight from B to A: the panel stays entered
  EXPECT_EQ(all(), (std::vector<std::string>{"enter A", "exit B"}));  // (listed by object)
  Move(Screen({900, 0}));  // off everything
  EXPECT_EQ(all(), (std::vector<std::string>{"exit Panel", "exit A"}));
}

TEST_F(EventsTest, APressTheUiTakesNeverReachesTheGame) {
  CanvasScene(kButton);
  GameObject* player = GameObject::Create("Player");
  auto* game = player->AddComponent<GamePointer>();
  host.Step(1);

  Press(Screen({0, 0}));  // on the button
  EXPECT_TRUE(game->overUi);
  EXPECT_TRUE(Input::pointerCapturedByUI(0));
  host.Step(5);
  Release(Screen({0, 0}));
  EXPECT_EQ(game->downs, 0);
  EXPECT_EQ(game->ups, 0);
  EXPECT_EQ(game->heldFrames, 0);
  EXPECT_EQ(Find<Counter>("Canvas/Button")->hits, 1) << "the button itself got the click";

  Press(Screen({400, 200}));  // on the open field
  EXPECT_FALSE(game->overUi);
  host.Step(5);
  Release(Screen({400, 200}));
  EXPECT_EQ(game->downs, 1);
  EXPECT_EQ(game->ups, 1);
  EXPECT_EQ(game->heldFrames, 6);

  // a press begun in the field and released over the button still belongs to the game
  Press(Screen({400, 200}));
  Move(Screen({0, 0}));
  Release(Screen({0, 0}));
  EXPECT_EQ(game->downs, 2);
  EXPECT_EQ(game->ups, 2);
  EXPECT_EQ(Find<Counter>("Canvas/Button")->hits, 1);

  // an image that is not a pointer target lets the press through
  Find<ui::Image>("Canvas/Button")->set_raycastTarget(false);
  Click(Screen({0, 0}));
  EXPECT_EQ(game->downs, 3);
}

TEST_F(EventsTest, BadWiringIsRefusedWhenTheSceneLoads) {
  struct Case {
    const char* call;
    const char* reason;
  } cases[] = {
      {R"({"target": "/Canvas/Button:Counter", "method": "Missing"})", "has no method \"Missing\""},
      {R"({"target": "/Canvas/Button:Counter", "method": "Hit", "arg": 1})", "taking a value"},
      {R"({"target": "/Canvas/Nowhere:Counter", "method": "Hit"})", "dangling reference"},
      {R"({"target": "/Canvas/Button:Counter"})", "expected a method name"},
      {R"({"target": "/Canvas/Button:Counter", "method": "Hit", "when": 1})", "unknown member"},
  };
  for (auto& c : cases) {
    std::string scene = R"({"name": "Button", "transform": {"type": "RectTransform"},
        "components": [{"type": "Button", "onClick": [)" + std::string(c.call) + R"(]}, {"type": "Counter"}]})";
    try {
      CanvasScene(scene);
      ADD_FAILURE() << "accepted " << c.call;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST_F(EventsTest, TouchesPressButtonsAndAreTakenFromTheGame) {
  CanvasScene(kButton);
  auto* game = GameObject::Create("Player")->AddComponent<GamePointer>();
  host.Step(1);
  auto* counter = Find<Counter>("Canvas/Button");
  auto* probe = Find<Button>("Canvas/Button")->gameObject()->AddComponent<ClickProbe>();

  // a tap on the button: the button is clicked, the game sees neither the finger's press nor its button
  TouchFrame(7, TouchPhase::Began, Screen({0, 0}));
  EXPECT_TRUE(Input::IsTouchCapturedByUI(7));
  EXPECT_TRUE(ui::EventSystem::IsPointerOverGameObject(7));
  TouchFrame(7, TouchPhase::Ended, Screen({0, 0}));
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(game->downs, 0);
  EXPECT_EQ(game->ups, 0);
  // a touch has no hover: entering came with the press and leaving with the release
  EXPECT_EQ(probe->log, (std::vector<std::string>{"enter Button", "exit Button"}));

  // a second tap soon after counts 2
  TouchFrame(7, TouchPhase::Began, Screen({10, 0}));
  TouchFrame(7, TouchPhase::Ended, Screen({10, 0}));
  EXPECT_EQ(probe->counts, (std::vector<int>{1, 2}));

  // a tap on the field is the game's
  TouchFrame(8, TouchPhase::Began, Screen({600, 200}));
  EXPECT_FALSE(Input::IsTouchCapturedByUI(8));
  TouchFrame(8, TouchPhase::Ended, Screen({600, 200}));
  EXPECT_EQ(game->downs, 1);
  EXPECT_EQ(game->ups, 1);
}
