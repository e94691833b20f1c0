// Hook order, activation, destruction and handles, driven through real frames.
#include <gtest/gtest.h>

#include "harness/TestHost.h"

using namespace engine;

namespace {

// Hooks have no access to the fixture, so they reach its event list through this pointer. While it
// is null, Note drops the event, which covers hooks that run outside SetUp and TearDown.
std::vector<std::string>* g_events = nullptr;
void Note(const std::string& s) {
  if (g_events) g_events->push_back(s);
}

// Each hook reads the label when it fires. AddComponent wakes a component before it returns, so a
// label assigned afterwards is missing from Awake and OnEnable, which are recorded under "p";
// tests that do this clear the events first.
struct Probe : Component {
  std::string label = "p";
  void Awake() override { Note(label + ".Awake"); }
  void OnEnable() override { Note(label + ".OnEnable"); }
  void Start() override { Note(label + ".Start"); }
  void Update() override { Note(label + ".Update"); }
  void LateUpdate() override { Note(label + ".LateUpdate"); }
  void OnDisable() override { Note(label + ".OnDisable"); }
  void OnDestroy() override { Note(label + ".OnDestroy"); }
  static void Reflect(TypeBuilder<Probe>& t) { t.Field("label", &Probe::label); }
};

// Base<Probe>() takes over the reflected fields of Probe, which is what lets scene data set
// "label" on this type.
struct EarlyProbe : Probe {
  static void Reflect(TypeBuilder<EarlyProbe>& t) { t.Base<Probe>(); }
};

// The label is set in the constructor because Awake already runs inside AddComponent, too early
// for the caller to assign one.
struct NewProbe : Probe {
  NewProbe() { label = "new"; }
};

/// Creates another object with a Probe during its own Update, once.
struct Spawner : Component {
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    // The two notes bracket the creation, so hooks listed between them must have run inside
    // AddComponent and not later in the frame.
    Note("spawn");
    auto* g = GameObject::Create("child");
    g->AddComponent<NewProbe>();
    Note("spawned");
  }
};

struct Thrower : Component {
  void Update() override { throw std::runtime_error("boom"); }
};

struct Registered {
  Registered() {
    TypeRegistry::Register<Probe>("Probe");
    // -100 is the execution order: lower runs earlier, so this type goes ahead of Probe, which is
    // registered without one.
    TypeRegistry::Register<EarlyProbe>("EarlyProbe", -100);
    TypeRegistry::Register<Spawner>("Spawner");
    TypeRegistry::Register<Thrower>("Thrower");
  }
};
const Registered registered;

// Members are destroyed in reverse order, so the host goes before the event list. TearDown has
// cleared the pointer by then, and hooks fired by the host's own clean-up are not recorded.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }
  std::vector<std::string> events;
  testing_host::TestHost host;
};

TEST_F(Lifecycle, ObjectCreatedDuringUpdateWakesAtOnceAndStartsNextFrame) {
  host.EmptyScene();
  GameObject::Create("spawner")->AddComponent<Spawner>();
  host.Step(1);
  EXPECT_EQ(events, (std::vector<std::string>{"spawn", "new.Awake", "new.OnEnable", "spawned"}));
  events.clear();
  // Spawner's flag keeps it silent in this second frame, so the list holds just the new object's
  // first Start, Update and LateUpdate.
  host.Step(1);
  EXPECT_EQ(events, (std::vector<std::string>{"new.Start", "new.Update", "new.LateUpdate"}));
}

TEST_F(Lifecycle, LoadingWakesEverythingAfterTheBuildInExecutionOrder) {
  host.SceneFromText(R"({"objects": [
    {"name": "a", "components": [{"type": "Probe", "label": "late"}]},
    {"name": "b", "components": [{"type": "EarlyProbe", "label": "early"}],
     "children": [{"name": "off", "active": false, "components": [{"type": "Probe", "label": "off"}]}]}
  ]})");
  // the early type wakes first although it comes second; the inactive object does not wake
  EXPECT_EQ(events, (std::vector<std::string>{"early.Awake", "early.OnEnable", "late.Awake", "late.OnEnable"}));
  events.clear();
  host.Step(1);
  // The phases run across all objects: both Starts come before the first Update, and both Updates
  // before the first LateUpdate.
  EXPECT_EQ(events, (std::vector<std::string>{"early.Start", "late.Start", "early.Update", "late.Update",
                                              "early.LateUpdate", "late.LateUpdate"}));
  events.clear();
  EXPECT_EQ(GameObject::Find("off"), nullptr);
  // Find skips inactive objects, so the object is taken by its position in creation order: a, b,
  // off. Activating it wakes it at once, without a frame step.
  Scene::Active().AllObjects()[2]->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"off.Awake", "off.OnEnable"}));
}

TEST_F(Lifecycle, SetActiveAndEnabledFireEnableAndDisable) {
  host.EmptyScene();
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child", parent->transform());
  auto* p = child->AddComponent<Probe>();
  p->label = "c";
  // This frame uses up Start, which is why no c.Start may appear in the final list.
  host.Step(1);
  events.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  p->set_enabled(false);  // no event while the object is inactive
  // The component is disabled by now, so reactivating the parent raises no event; the single
  // c.OnEnable comes from set_enabled(true) on the next line.
  parent->SetActive(true);
  p->set_enabled(true);
  host.Step(1);
  EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoNull) {
  host.EmptyScene();
  auto* g = GameObject::Create("victim");
  auto* child = GameObject::Create("kid", g->transform());
  auto* p = child->AddComponent<Probe>();
  p->label = "k";
  Ref<GameObject> rg = g;
  Ref<Probe> rp = p;
  host.Step(1);
  events.clear();
  // Destroying the parent takes the child and its Probe along. Until the frame ends the handles
  // still hold, but lookups by name already skip the object.
  Destroy(g);
  EXPECT_TRUE(rg);  // still there until the frame ends
  EXPECT_EQ(GameObject::Find("victim"), nullptr);
  host.Step(1);
  EXPECT_FALSE(rg);
  EXPECT_FALSE(rp);
  EXPECT_EQ(rp.get(), nullptr);
  // it still ran its last frame, then went at the frame's end
  EXPECT_EQ(events, (std::vector<std::string>{"k.Update", "k.LateUpdate", "k.OnDisable", "k.OnDestroy"}));
  EXPECT_EQ(Scene::Active().objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyWithDelayCountsScaledTime) {
  host.EmptyScene();
  Ref<GameObject> g = GameObject::Create("later");
  Destroy(g.get(), 0.5f);
  host.Step(20, 0.02f);  // 0.4 s
  EXPECT_TRUE(g);
  Time::timeScale = 0.0f;
  host.Step(50, 0.02f);  // a second of real time, none of scaled time
  EXPECT_TRUE(g);
  Time::timeScale = 1.0f;
  // Scaled time now reaches 0.4 + 6 * 0.02 = 0.52 s, past the 0.5 s delay. Five steps would land
  // right on 0.5, where float rounding decides.
  host.Step(6, 0.02f);
  EXPECT_FALSE(g);
}

TEST_F(Lifecycle, DestroyImmediateAndComponentDestroy) {
  host.EmptyScene();
  auto* g = GameObject::Create("g");
  auto* a = g->AddComponent<Probe>();
  a->label = "a";
  auto* b = g->AddComponent<Probe>();
  b->label = "b";
  Ref<Probe> ra = a;
  events.clear();
  Destroy(a);
  EXPECT_EQ(g->GetComponent<Probe>(), b);  // a pending component is not found any more
  host.Step(1);
  EXPECT_FALSE(ra);
  EXPECT_EQ(g->GetComponents<Probe>().size(), 1u);
  events.clear();
  Ref<GameObject> rg = g;
  // No frame step follows: the handle is null and both closing hooks have run by the time the call
  // returns.
  DestroyImmediate(g);
  EXPECT_FALSE(rg);
  EXPECT_EQ(events, (std::vector<std::string>{"b.OnDisable", "b.OnDestroy"}));
}

TEST_F(Lifecycle, AnExceptionInAHookIsLoggedAndOthersKeepRunning) {
  host.EmptyScene();
  GameObject::Create("bad")->AddComponent<Thrower>();
  GameObject::Create("good")->AddComponent<Probe>()->label = "g";
  host.Step(2);
  // The log entry names the type, the hook, the object and the exception's text.
  EXPECT_TRUE(host.log().Contains("exception in Thrower.Update (bad): boom", LogLevel::Error));
  // Two frames must give two updates. A frame cut short by the throw, or a loop stopped after it,
  // would give fewer.
  EXPECT_EQ(std::count(events.begin(), events.end(), "g.Update"), 2);
}

TEST_F(Lifecycle, ComponentLookupsWithAndWithoutInactive) {
  host.EmptyScene();
  auto* root = GameObject::Create("root");
  auto* hidden = GameObject::Create("hidden", root->transform());
  auto* p = hidden->AddComponent<Probe>();
  hidden->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true), p);
  // The search starts at the component's own object, so it answers hidden's transform and not
  // root's.
  EXPECT_EQ(p->GetComponentInParent<Transform>(true), hidden->transform());
  EXPECT_TRUE(FindObjectsOfType<Probe>().empty());
  EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 1u);
  root->set_tag("Player");
  EXPECT_EQ(GameObject::FindWithTag("Player"), root);
  EXPECT_EQ(GameObject::Find("root"), root);
}

}  // namespace
