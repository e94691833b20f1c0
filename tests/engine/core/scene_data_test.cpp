// Scene and template data: nested templates, references, cloning, refusals with their place, held loads.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Assets.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

// The fields cover the kinds of value the loader has to read: object and component references, a
// number, lists of numbers and of references, and a colour.
struct Linker : Component {
  Ref<GameObject> target;
  Ref<Linker> peer;
  int score = 0;
  std::vector<float> weights;
  std::vector<Ref<GameObject>> crew;
  Color tint;
  // -1 means Awake has not run; Awake then stores 1 or 0 for whether target was already resolved.
  // It is not reflected, so scene data cannot set it.
  int awakeScoreSeen = -1;
  void Awake() override { awakeScoreSeen = target ? 1 : 0; }
  static void Reflect(TypeBuilder<Linker>& t) {
    t.Field("target", &Linker::target).Field("peer", &Linker::peer).Field("score", &Linker::score)
        .Field("weights", &Linker::weights).Field("crew", &Linker::crew).Field("tint", &Linker::tint);
  }
};
const bool registered = (TypeRegistry::Register<Linker>("Linker"), true);

class SceneData : public ::testing::Test {
 protected:
  // The asset root is process-wide, so the old one is kept for TearDown to restore. Initialise
  // follows SetRoot so that scene names and build indices are those of the fixtures folder.
  void SetUp() override {
    saved_ = Assets::Root();
    Assets::SetRoot(std::string(GAME_TEST_DIR) + "/engine/core/fixtures");
    SceneManager::Initialise();
  }
  void TearDown() override { Assets::SetRoot(saved_); }
  std::filesystem::path saved_;
  testing_host::TestHost host;
};

TEST_F(SceneData, NestedTemplatesWithOverridesAndReferences) {
  SceneManager::LoadScene("Home");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Home");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
  GameObject* right = GameObject::Find("Army/Squad/Right");
  // Fatal on purpose, since the following lines dereference the pointer.
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->layer(), 6);
  EXPECT_NEAR(right->transform()->position().x, 2.0f, 1e-5f);
  auto* rl = right->GetComponent<Linker>();
  EXPECT_EQ(rl->score, 9);
  // "./Weapon" inside the template points at this instance's own weapon
  EXPECT_EQ(rl->target.get(), right->transform()->Find("Weapon")->gameObject());
  EXPECT_EQ(rl->peer->score, 4);
  EXPECT_EQ(rl->peer->target.get(), right);
  EXPECT_EQ(rl->awakeScoreSeen, 1);  // references are resolved before Awake
  // Left must show its own numbers, 3 and 1 against Right's 9 and 4, so an override aimed at one
  // cannot have leaked into the other.
  auto* left = GameObject::Find("Army/Squad/Left")->GetComponent<Linker>();
  EXPECT_EQ(left->score, 3);
  EXPECT_EQ(left->peer->score, 1);
  // Boss stands outside the template's tree, yet its reference must reach the very same Right
  // object.
  EXPECT_EQ(GameObject::Find("Boss")->GetComponent<Linker>()->target.get(), right);
}

TEST_F(SceneData, AnOverriddenListOfReferencesReplacesTheTemplatesList) {
  // The template's two references are still pending when the override reads the field again: they must
  // not land in the list that replaced theirs.
  host.SceneFromText(R"({"objects": [
    {"name": "Dock"},
    {"template": "templates/core_crew.json", "name": "Long",
     "override": {"Linker": {"crew": ["/Dock", "/Long/Helm", "/Long/Rower", "/Dock"]}}},
    {"template": "templates/core_crew.json", "name": "Short", "override": {"Linker": {"crew": ["/Short/Helm"]}}},
    {"template": "templates/core_crew.json", "name": "Plain"}]})");
  GameObject* dock = GameObject::Find("Dock");
  auto crewOf = [](const char* boat) { return GameObject::Find(boat)->GetComponent<Linker>()->crew; };
  auto part = [](const char* path) { return GameObject::Find(path); };
  // Had the template's pending pair, Rower then Helm, still been written, slot 0 would hold Rower
  // instead of Dock. The size check is fatal because the entries are indexed next.
  const std::vector<Ref<GameObject>> longCrew = crewOf("Long");
  ASSERT_EQ(longCrew.size(), 4u);
  EXPECT_EQ(longCrew[0].get(), dock);
  EXPECT_EQ(longCrew[1].get(), part("Long/Helm"));
  EXPECT_EQ(longCrew[2].get(), part("Long/Rower"));
  EXPECT_EQ(longCrew[3].get(), dock);
  // One entry is shorter than the template's two, so a late write of the second reference would
  // fall beyond the end of the list, and one of the first would put Rower where Helm belongs.
  const std::vector<Ref<GameObject>> shortCrew = crewOf("Short");
  ASSERT_EQ(shortCrew.size(), 1u);
  EXPECT_EQ(shortCrew[0].get(), part("Short/Helm"));
  // Without an override the template's own references must still arrive, in their order; dropping
  // pending references altogether would fail here.
  const std::vector<Ref<GameObject>> plainCrew = crewOf("Plain");
  ASSERT_EQ(plainCrew.size(), 2u);
  EXPECT_EQ(plainCrew[0].get(), part("Plain/Rower"));
  EXPECT_EQ(plainCrew[1].get(), part("Plain/Helm"));
}

TEST_F(SceneData, CloningALiveTreeRewiresInnerReferences) {
  SceneManager::LoadScene("Home");
  GameObject* right = GameObject::Find("Army/Squad/Right");
  // The given position replaces the original's. References that point inside the cloned tree must
  // lead to the copy's own parts, including the way round from the peer back to its owner.
  GameObject* copy = Instantiate(right, Vector3{7, 1, 0}, Quaternion::identity());
  ASSERT_NE(copy, right);
  auto* cl = copy->GetComponent<Linker>();
  EXPECT_EQ(cl->score, 9);
  EXPECT_EQ(cl->target.get(), copy->transform()->Find("Weapon")->gameObject());
  EXPECT_EQ(cl->peer->target.get(), copy);
  EXPECT_NEAR(copy->transform()->position().x, 7.0f, 1e-5f);
  // an outside reference stays on the original target
  GameObject* bossCopy = Instantiate(GameObject::Find("Boss"));
  EXPECT_EQ(bossCopy->GetComponent<Linker>()->target.get(), right);
}

// Each row gives a document, the exact JSON pointer expected and a fragment of the reason. An
// empty pointer means the place is not compared. In the cycle row the pointer is "/children/0", a
// place inside a template and not in the document that includes it.
TEST_F(SceneData, BadDataIsRefusedWithFileAndPlace) {
  struct Case {
    const char* what;
    const char* doc;
    const char* pointer;
    const char* reason;
  } cases[] = {
      {"unknown type", R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type",
       "unknown component type \"Nope\""},
      {"unknown field", R"({"objects": [{"components": [{"type": "Linker", "scroe": 1}]}]})",
       "/objects/0/components/0/scroe", "unknown field \"scroe\" of Linker"},
      {"wrong kind of value", R"({"objects": [{"components": [{"type": "Linker", "score": "high"}]}]})",
       "/objects/0/components/0/score", "expected a number"},
      {"bad colour", R"({"objects": [{"components": [{"type": "Linker", "tint": "#12"}]}]})",
       "/objects/0/components/0/tint", "expected a colour"},
      {"bad list entry", R"({"objects": [{"components": [{"type": "Linker", "weights": [1, "x"]}]}]})",
       "/objects/0/components/0/weights/1", "expected a number"},
      {"dangling reference", R"({"objects": [{"name": "a", "components": [{"type": "Linker", "target": "/Ghost"}]}]})",
       "/objects/0/components/0/target", "dangling reference \"/Ghost\""},
      {"missing template", R"({"objects": [{"template": "templates/none.json"}]})", "", "cannot open file"},
      {"template cycle", R"({"objects": [{"template": "templates/core_loop_a.json"}]})", "/children/0",
       "includes itself"},
      {"unknown member", R"({"objects": [{"nmae": "a"}]})", "/objects/0/nmae", "unknown member \"nmae\""},
      {"bad layer", R"({"objects": [{"layer": 40}]})", "/objects/0/layer", "layer number"},
  };
  for (auto& c : cases) {
    // Every row starts from a freshly loaded scene of one object, so the checks after the refusal
    // have a known state to compare with.
    SceneManager::LoadScene("Second");
    try {
      // The document is parsed first, so these rows must be sound JSON; what is refused is their
      // content.
      SceneManager::LoadFromJson("Bad", "bad.json", Json::parse(c.doc));
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.reason).find(c.reason), std::string::npos) << c.what << ": " << e.what();
      if (*c.pointer) {
        EXPECT_EQ(e.pointer, c.pointer) << c.what << ": " << e.what();
      }
    }
    // the running scene is untouched and nothing half-built is left behind
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second") << c.what;
    // Objects left over from the refused load would push this count above 1.
    EXPECT_EQ(SceneManager::GetActiveScene().objectCount(), 1u) << c.what;
  }
}

TEST_F(SceneData, SyntaxErrorNamesTheFileAndLine) {
  try {
    SceneManager::LoadScene("Broken");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file, "scenes/Broken.json");
    EXPECT_NE(e.reason.find("line 1"), std::string::npos) << e.what();
  }
}

TEST_F(SceneData, HeldLoadStopsAtNinetyPercentUntilReleased) {
  SceneManager::LoadScene("Home");
  auto op = SceneManager::LoadSceneAsync(1);
  // This is set before the first step, because a frame that found the load ready would otherwise
  // let the scene in.
  op->allowSceneActivation = false;
  // The worker reads in real time, so each turn sleeps for a millisecond to give it a chance. The
  // limit of 200 turns makes a stuck load fail the next check instead of hanging the test.
  for (int i = 0; i < 200 && op->progress() < 0.9f; ++i) {
    host.Step(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  // Further frames must not wear the hold down: the load stays unfinished and Home stays active
  // until the flag is set.
  host.Step(5);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Home");
  op->allowSceneActivation = true;
  host.Step(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  EXPECT_EQ(GameObject::Find("Boss"), nullptr);
}

TEST_F(SceneData, BuildOrderAndOtherScenes) {
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
  EXPECT_EQ(SceneManager::BuildIndexOf("Second"), 1);
  auto others = SceneManager::OtherScenes();
  // "Broken" is not one of the two scenes in the build order, so it has to turn up in this
  // separate list.
  EXPECT_NE(std::find(others.begin(), others.end(), "Broken"), others.end());
}

}  // namespace

// Text that no reader can use is refused with the file and the place, whatever the library's complaint.
TEST_F(SceneData, TextFaultsAreRefusedNotThrownThrough) {
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"number out of double range", "{\"objects\": [\n  {\"position\": [1e309, 0]}]}", "a number out of range at line 2, column 17"},
      {"invalid UTF-8 in a string", "{\"objects\": [{\"name\": \"\xff\"}]}", "syntax error at line 1"},
      {"nesting 10,000 deep", "{\"objects\": " + deep + "}", "nested deeper than 600 levels at line 1, column 612"},
  };
  for (auto& c : cases) {
    try {
      host.SceneFromText(c.text, "scenes/Fuzzed.json");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const DataError& e) {
      // The name passed along with the text has to come back as the error's file.
      EXPECT_EQ(e.file, "scenes/Fuzzed.json") << c.what;
      EXPECT_NE(e.reason.find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST_F(SceneData, ObjectsNestedBeyondTheLimitAreRefusedWithTheirPlace) {
  // Builds from the inside out: the leaf is level 1 and each turn wraps the result in one more
  // parent, so nested(3) is an object in an object in an object.
  auto nested = [](int depth) {
    Json entry = {{"name", "leaf"}};
    for (int i = 1; i < depth; ++i) entry = {{"name", "o"}, {"children", Json::array({entry})}};
    return Json{{"objects", Json::array({entry})}};
  };
  // 256 levels is the deepest tree accepted and 257 the first refused, so the two loads pin the
  // limit from both sides.
  SceneManager::LoadFromJson("Deep", "deep.json", nested(256));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Deep");
  try {
    SceneManager::LoadFromJson("Deeper", "deeper.json", nested(257));
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file, "deeper.json");
    EXPECT_NE(e.reason.find("objects nested deeper than 256 levels"), std::string::npos) << e.what();
    std::string where = "/objects/0";
    // The top object is level 1 and the loop adds 256 children, so the path names the object at
    // level 257, the first one over the limit.
    for (int i = 1; i < 257; ++i) where += "/children/0";
    EXPECT_EQ(e.pointer, where);
  }
  // The refused load must leave the earlier scene active.
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Deep");
}
