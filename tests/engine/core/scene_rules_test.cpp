// What scene data may say and what it is refused for: enumerations by name or number, required references,
// references written through their fields after overrides, and types registered twice. The same refusals
// are seen through the game binary, as a designer meets them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include <sys/wait.h>

#include "engine/core/Assets.h"
#include "harness/TestHost.h"

using namespace engine;

namespace scene_rules {
// Runs from 0 to 2 without a hole, so its refusals are tried from outside both ends, with -1 and
// 77.
enum class Brush { Dry = 0, Wet = 1, Splash = 2 };
// There is no enumerator at 0, and 2 falls between Dot and Line. A check against the smallest and
// largest value alone would let 2 through, which the refusal cases below must rule out.
enum class Stroke { Dot = 1, Line = 3, Sweep = 9 };  // values with gaps
}  // namespace scene_rules

// These spellings, in this order, are what the refusal text is compared with ("Dry = 0, Wet = 1,
// Splash = 2"), so renaming or reordering them changes expected messages further down.
ENGINE_ENUM_NAMES(scene_rules::Brush, Dry, Wet, Splash)
ENGINE_ENUM_NAMES(scene_rules::Stroke, Dot, Line, Sweep)

namespace scene_rules {
namespace {

// Holds an enumeration alone and in a list. The defaults matter: cases that leave a field out
// expect to find Dry and Dot in it.
struct Painter : Component {
  Brush brush = Brush::Dry;
  Stroke stroke = Stroke::Dot;
  std::vector<Brush> palette;
  // Each string is the key in scene data and also the last part of a refusal's pointer, as in
  // /objects/0/components/0/brush.
  static void Reflect(TypeBuilder<Painter>& t) {
    t.Field("brush", &Painter::brush).Field("stroke", &Painter::stroke).Field("palette", &Painter::palette);
  }
};

// Counts Awake calls over a whole test. SetUp puts it back to zero, so zero after a refused load
// means that no Rower woke.
int rowerAwakes = 0;
struct Rower : Component {
  Ref<GameObject> oar;   // cannot row without it
  Ref<GameObject> flag;  // may be missing
  bool oarSeenAtAwake = false;
  // Notes whether the oar was already resolved at this moment. Looking at the field after loading
  // could not tell a reference set before Awake from one filled in later.
  void Awake() override {
    ++rowerAwakes;
    oarSeenAtAwake = oar.get() != nullptr;
  }
  // Required is what makes an unset oar a refusal; flag is registered without it and may stay
  // null.
  static void Reflect(TypeBuilder<Rower>& t) { t.Field("oar", &Rower::oar, Required).Field("flag", &Rower::flag); }
};

// A list of references beside a single one, so that overriding the list with another length can be
// seen to leave lookout on its own target.
struct Boat : Component {
  std::vector<Ref<GameObject>> crew;
  Ref<GameObject> lookout;
  static void Reflect(TypeBuilder<Boat>& t) { t.Field("crew", &Boat::crew).Field("lookout", &Boat::lookout); }
};

// Registered nowhere but in the attempt under a taken name, so a later lookup by its class must
// find nothing.
struct Stowaway : Component {};

// Kept in a function of its own so that a repeated call registers from the same source place. That
// is accepted and gives back the first TypeInfo, while the same class and name registered from
// another place is refused.
TypeInfo& RegisterPainter() { return TypeRegistry::Register<Painter>("Painter"); }
// Initialising this constant runs the registrations before any test body. The comma operators drop
// their results and leave the closing true as the value.
const bool registered = (RegisterPainter(), TypeRegistry::Register<Rower>("Rower"),
                         TypeRegistry::Register<Boat>("Boat"), true);

class SceneRules : public ::testing::Test {
 protected:
  // The asset root is static state shared with other tests, so it is saved before being changed.
  // It must point at the fixtures before a test loads "Second" or a path such as
  // templates/core_rower.json.
  void SetUp() override {
    saved_ = Assets::Root();
    Assets::SetRoot(std::string(GAME_TEST_DIR) + "/engine/core/fixtures");
    SceneManager::Initialise();
    rowerAwakes = 0;
  }
  // Puts the root back even when a test failed, since gtest runs TearDown after a fatal assertion
  // too.
  void TearDown() override { Assets::SetRoot(saved_); }

  /// Loads `doc` as a scene over "Second"; the refusal, or nothing when it was accepted.
  std::optional<DataError> Refusal(const std::string& doc) {
    // Gives the refused load a known scene to leave alone: "Second" holds one object, and the
    // handler below checks that both its name and that count survive.
    SceneManager::LoadScene("Second");
    try {
      // "bad.json" names no file on disk; it is the label that a refusal carries when the fault
      // lies in the text of `doc` itself.
      SceneManager::LoadFromJson("Bad", "bad.json", Json::parse(doc));
      return std::nullopt;
    } catch (const DataError& e) {
      // A refusal must be complete: neither the active scene nor its objects may change when
      // loading fails partway.
      EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second") << e.what();
      EXPECT_EQ(SceneManager::GetActiveScene().objectCount(), 1u) << e.what();
      return e;
    }
  }

  std::filesystem::path saved_;
  testing_host::TestHost host;
};

// Wraps the text of one component in a scene with a single object and returns the Painter from it.
// Each call loads a new scene, so callers take the new pointer and do not keep the old one.
Painter* PainterIn(const std::string& components) {
  SceneManager::LoadFromJson("Ok", "ok.json", Json::parse(R"({"objects": [{"name": "Easel", "components": [)" +
                                                          components + "]}]}"));
  return GameObject::Find("Easel")->GetComponent<Painter>();
}

TEST_F(SceneRules, AnEnumerationIsReadFromItsNameOrItsNumber) {
  // Both fields are checked in each case, so a case that writes one also proves the other kept its
  // default: "brush": 2 gives Splash and leaves Dot.
  struct Case {
    const char* fields;
    Brush brush;
    Stroke stroke;
  } cases[] = {
      {R"("brush": "Wet")", Brush::Wet, Stroke::Dot},
      {R"("brush": 2)", Brush::Splash, Stroke::Dot},
      {R"("brush": 0, "stroke": "Sweep")", Brush::Dry, Stroke::Sweep},
      {R"("stroke": 3)", Brush::Dry, Stroke::Line},
      {R"("stroke": 9)", Brush::Dry, Stroke::Sweep},
  };
  for (const Case& c : cases) {
    Painter* p = PainterIn(std::string(R"({"type": "Painter", )") + c.fields + "}");
    EXPECT_EQ(p->brush, c.brush) << c.fields;
    EXPECT_EQ(p->stroke, c.stroke) << c.fields;
  }
  // Names and numbers may be mixed within one list, and the order is kept.
  Painter* p = PainterIn(R"({"type": "Painter", "palette": ["Splash", 0, "Wet"]})");
  EXPECT_EQ(p->palette, (std::vector<Brush>{Brush::Splash, Brush::Dry, Brush::Wet}));
}

TEST_F(SceneRules, AnUnknownNameOrANumberOutOfRangeIsRefusedWithFileAndPlace) {
  // `reason` is matched as a part of the message, so some cases give just its beginning. List
  // elements are counted from 0 in the pointer: "Soggy", second in the palette, is at palette/1.
  struct Case {
    const char* fields;
    const char* pointer;
    const char* reason;
  } cases[] = {
      {R"("brush": 77)", "/objects/0/components/0/brush", "77 is out of range: expected one of Dry = 0, Wet = 1, Splash = 2"},
      {R"("brush": -1)", "/objects/0/components/0/brush", "-1 is out of range"},
      {R"("brush": "Damp")", "/objects/0/components/0/brush", "unknown name \"Damp\": expected one of Dry = 0"},
      {R"("brush": "wet")", "/objects/0/components/0/brush", "unknown name \"wet\""},
      {R"("stroke": 2)", "/objects/0/components/0/stroke", "2 is out of range: expected one of Dot = 1, Line = 3, Sweep = 9"},
      {R"("stroke": 0)", "/objects/0/components/0/stroke", "0 is out of range"},
      {R"("brush": true)", "/objects/0/components/0/brush", "expected a name or a number"},
      {R"("brush": 1.5)", "/objects/0/components/0/brush", "expected a name or a number"},
      {R"("palette": ["Wet", "Soggy"])", "/objects/0/components/0/palette/1", "unknown name \"Soggy\""},
  };
  for (const Case& c : cases) {
    auto e = Refusal(std::string(R"({"objects": [{"components": [{"type": "Painter", )") + c.fields + "}]}]}");
    // Must be the fatal kind of assertion, because the lines after it dereference the optional.
    ASSERT_TRUE(e) << c.fields << ": accepted";
    EXPECT_EQ(e->file, "bad.json") << c.fields;
    EXPECT_EQ(e->pointer, c.pointer) << c.fields;
    EXPECT_NE(e->reason.find(c.reason), std::string::npos) << c.fields << ": " << e->what();
  }
}

TEST_F(SceneRules, AnEnumerationIsWrittenByItsName) {
  Painter* p = PainterIn(R"({"type": "Painter", "brush": 2, "stroke": "Line", "palette": [1, "Dry"]})");
  const TypeInfo* info = TypeRegistry::Find("Painter");
  WriteContext w;
  // Brush was read from the number 2, so getting "Splash" shows that the written form follows the
  // value and not the way it was spelt in the scene.
  EXPECT_EQ(info->FindField("brush")->write(p, w), Json("Splash"));
  EXPECT_EQ(info->FindField("stroke")->write(p, w), Json("Line"));
  EXPECT_EQ(info->FindField("palette")->write(p, w), Json::parse(R"(["Wet", "Dry"])"));
  // a value set by code that has no name keeps its number, and reading it back refuses it
  p->stroke = static_cast<Stroke>(5);
  EXPECT_EQ(info->FindField("stroke")->write(p, w), Json(5));
  // a copy of the live object goes through the written names
  p->stroke = Stroke::Sweep;
  // The stroke was loaded as Line and has since been changed in code, so finding Sweep in the copy
  // shows that live values are copied, not the scene data.
  Painter* copy = Instantiate(p);
  EXPECT_EQ(copy->brush, Brush::Splash);
  EXPECT_EQ(copy->stroke, Stroke::Sweep);
  EXPECT_EQ(copy->palette, (std::vector<Brush>{Brush::Wet, Brush::Dry}));
}

// The expected place depends on how the oar came to be unset. If never written, the pointer stops
// at the component; if written as null or as an empty path, it goes on to the field. A fault in a
// template names the template's file, and the reason adds where it was being built.
TEST_F(SceneRules, AMissingRequiredReferenceIsRefusedBeforeAnyAwake) {
  struct Case {
    const char* what;
    const char* doc;
    const char* file;
    const char* pointer;
    const char* reason;
  } cases[] = {
      {"never set", R"({"objects": [{"name": "Oar"}, {"name": "Skiff", "components": [{"type": "Rower", "oar": "/Oar"}]},
                                    {"name": "Raft", "components": [{"type": "Rower", "flag": "/Oar"}]}]})",
       "bad.json", "/objects/2/components/0", "required reference \"oar\" of Rower is not set"},
      {"set to nothing", R"({"objects": [{"name": "Raft", "components": [{"type": "Rower", "oar": null}]}]})", "bad.json",
       "/objects/0/components/0/oar", "required reference \"oar\" of Rower is not set"},
      {"an empty path", R"({"objects": [{"name": "Raft", "components": [{"type": "Rower", "oar": ""}]}]})", "bad.json",
       "/objects/0/components/0/oar", "required reference \"oar\" of Rower is not set"},
      {"left unset by a template", R"({"objects": [{"name": "Dock"}, {"template": "templates/core_rower.json"}]})",
       "templates/core_rower.json", "/components/0",
       "required reference \"oar\" of Rower is not set (in the template built at bad.json:/objects/1)"},
      {"cleared by an override", R"({"objects": [{"template": "templates/core_rigged_rower.json",
                                                  "override": {"Rower": {"oar": null}}}]})",
       "bad.json", "/objects/0/override/Rower/oar",
       "required reference \"oar\" of Rower is not set (in the template built at bad.json:/objects/0)"},
      {"on an inactive object", R"({"objects": [{"name": "Raft", "active": false, "components": [{"type": "Rower"}]}]})",
       "bad.json", "/objects/0/components/0", "required reference \"oar\" of Rower is not set"},
  };
  for (const Case& c : cases) {
    auto e = Refusal(c.doc);
    ASSERT_TRUE(e) << c.what << ": accepted";
    EXPECT_EQ(e->file, c.file) << c.what;
    EXPECT_EQ(e->pointer, c.pointer) << c.what;
    EXPECT_EQ(e->reason, c.reason) << c.what;
    // In the first case Skiff has a valid Rower ahead of the faulty Raft, yet it must not wake
    // either: the references of the whole scene are checked before the first Awake. The counter is
    // not reset between cases, so one early Awake also fails the later ones.
    EXPECT_EQ(rowerAwakes, 0) << c.what << ": a component of the refused scene woke";
  }
}

TEST_F(SceneRules, RequiredReferencesSetAnywhereAreAcceptedAndOptionalOnesMayBeMissing) {
  // Covers an oar set directly, one supplied by an override to a template that lacks it, and one
  // set inside the template. Wreck has none, which is allowed because its Rower is disabled.
  host.SceneFromText(R"({"objects": [
    {"name": "Oar"},
    {"name": "Skiff", "components": [{"type": "Rower", "oar": "/Oar"}]},
    {"template": "templates/core_rower.json", "name": "Gig", "override": {"Rower": {"oar": "/Gig/Oar"}}},
    {"template": "templates/core_rigged_rower.json", "name": "Punt"},
    {"name": "Wreck", "components": [{"type": "Rower", "enabled": false}]}]})");
  // Skiff, Gig, Punt and Wreck. A disabled component is still woken, which is why Wreck counts.
  EXPECT_EQ(rowerAwakes, 4);
  for (const char* boat : {"Skiff", "Gig", "Punt"}) {
    auto* r = GameObject::Find(boat)->GetComponent<Rower>();
    EXPECT_TRUE(r->oarSeenAtAwake) << boat;
    EXPECT_EQ(r->flag.get(), nullptr) << boat;
  }
  // The scene also has a top-level Oar, so comparing with Gig/Oar shows that the override reached
  // the child of this instance and not its namesake.
  EXPECT_EQ(GameObject::Find("Gig")->GetComponent<Rower>()->oar.get(), GameObject::Find("Gig/Oar"));
  EXPECT_EQ(GameObject::Find("Punt")->GetComponent<Rower>()->oar.get(), GameObject::Find("Punt/Oar"));
  // a disabled component does not run, so it stands in without its references
  EXPECT_EQ(GameObject::Find("Wreck")->GetComponent<Rower>()->oar.get(), nullptr);
}

TEST_F(SceneRules, ATemplateMissingARequiredReferenceBuildsNothingAtRunTime) {
  host.SceneFromText(R"({"objects": [{"name": "Dock"}]})");
  // Taken before the attempt, so that objects left behind by a half-built template would show as a
  // difference.
  const size_t before = Scene::Active().objectCount();
  try {
    Instantiate(Template::Load("templates/core_rower.json"));
    // Reached if Instantiate returns, which would mean that the incomplete template was built.
    ADD_FAILURE() << "built";
  } catch (const DataError& e) {
    // Built from code, the template has no surrounding scene, so file and pointer are those of the
    // template itself.
    EXPECT_EQ(e.file, "templates/core_rower.json");
    EXPECT_EQ(e.pointer, "/components/0");
  }
  EXPECT_EQ(Scene::Active().objectCount(), before);
  EXPECT_EQ(rowerAwakes, 0);
  // The same call with a complete template works straight after the refusal, and its oar is the
  // child of the new instance.
  GameObject* punt = Instantiate(Template::Load("templates/core_rigged_rower.json"));
  EXPECT_EQ(punt->GetComponent<Rower>()->oar.get(), punt->transform()->Find("Oar")->gameObject());
}

TEST_F(SceneRules, ListsOfReferencesOverriddenAtEachLevelResolveThroughTheirFields) {
  // The boat template's list, the fleet template's override of it (longer) and the scene's overrides of that
  // (longer still, and shorter) are all pending at once; each boat must end with the last one's references.
  host.SceneFromText(R"({"objects": [
    {"template": "templates/core_fleet.json", "name": "Armada",
     "override": {"Flagship:Boat": {"crew": ["/Armada/Tender", "/Armada/Flagship/Bow", "/Armada/Flagship/Stern",
                                             "/Armada/Tender", "/Armada/Flagship/Bow"]}}},
    {"template": "templates/core_fleet.json", "name": "Squadron",
     "override": {"Flagship:Boat": {"crew": ["/Squadron/Tender"]}}},
    {"template": "templates/core_fleet.json", "name": "Flotilla"}]})");
  // Turns the references into plain pointers, so the comparisons below are by object identity,
  // order and length together.
  auto crewOf = [](const std::string& fleet) {
    std::vector<GameObject*> out;
    for (auto& r : GameObject::Find(fleet + "/Flagship")->GetComponent<Boat>()->crew) out.push_back(r.get());
    return out;
  };
  auto at = [](const std::string& path) { return GameObject::Find(path); };
  // Tender and Bow appear twice on purpose: repeated entries are kept, in place, and are not
  // merged.
  EXPECT_EQ(crewOf("Armada"), (std::vector<GameObject*>{at("Armada/Tender"), at("Armada/Flagship/Bow"),
                                                         at("Armada/Flagship/Stern"), at("Armada/Tender"),
                                                         at("Armada/Flagship/Bow")}));
  EXPECT_EQ(crewOf("Squadron"), (std::vector<GameObject*>{at("Squadron/Tender")}));
  // Flotilla has no override in the scene, so the fleet template's list of three stands. Armada's
  // five and Squadron's one lie on either side of that length.
  EXPECT_EQ(crewOf("Flotilla"), (std::vector<GameObject*>{at("Flotilla/Flagship/Stern"), at("Flotilla/Tender"),
                                                           at("Flotilla/Flagship/Bow")}));
  // the reference the overrides did not touch still lands in its own field
  for (const char* fleet : {"Armada", "Squadron", "Flotilla"})
    EXPECT_EQ(GameObject::Find(std::string(fleet) + "/Flagship")->GetComponent<Boat>()->lookout.get(),
              at(std::string(fleet) + "/Flagship/Bow"))
        << fleet;
  // a copy of an overridden fleet points at its own crew
  GameObject* copy = Instantiate(at("Armada"));
  // Reached through the copy's own transform, because a lookup by path could find the original
  // fleet instead.
  auto* copied = copy->transform()->Find("Flagship")->gameObject()->GetComponent<Boat>();
  ASSERT_EQ(copied->crew.size(), 5u);
  // Had the copy kept the original's references, this would be Armada's own Tender.
  EXPECT_EQ(copied->crew[0].get(), copy->transform()->Find("Tender")->gameObject());
  EXPECT_EQ(copied->crew[2].get(), copy->transform()->Find("Flagship/Stern")->gameObject());
}

TEST_F(SceneRules, ATypeRegisteredTwiceIsRefused) {
  // the same registration run again (modules installed anew for each host) answers the first
  EXPECT_EQ(&RegisterPainter(), TypeRegistry::Find("Painter"));
  struct Case {
    const char* what;
    // Each lambda stands at a source place other than RegisterPainter, which is what turns even
    // the same class and name into a second registration.
    std::function<void()> registerAgain;
    const char* message;
  } cases[] = {
      {"the name for another class", [] { TypeRegistry::Register<Stowaway>("Painter"); },
       "component type \"Painter\" is registered twice: at "},
      {"the class under another name", [] { TypeRegistry::Register<Painter>("Artist"); },
       "component type \"Painter\" (registered at "},
      {"the same class and name elsewhere", [] { TypeRegistry::Register<Painter>("Painter"); },
       "component type \"Painter\" is registered twice"},
  };
  for (const Case& c : cases) {
    try {
      c.registerAgain();
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const RegistrationError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
      // both places are named: this file's first registration and the refused one
      const std::string m = e.what();
      // The second search starts one character past the first hit, so it needs a separate mention
      // of the file to succeed.
      const size_t first = m.find("scene_rules_test.cpp:");
      EXPECT_NE(first, std::string::npos) << m;
      EXPECT_NE(m.find("scene_rules_test.cpp:", first + 1), std::string::npos) << m;
    }
    // A refused registration must leave the registry as it was: Painter still maps to its class,
    // and neither the new name nor the new class has been added.
    EXPECT_EQ(TypeRegistry::Find("Painter")->type, std::type_index(typeid(Painter))) << c.what;
    EXPECT_EQ(TypeRegistry::Find("Artist"), nullptr) << c.what;
    EXPECT_EQ(TypeRegistry::Find(std::type_index(typeid(Stowaway))), nullptr) << c.what;
  }
}

/// Runs the game on a fixture content folder; its exit status and what it wrote on stderr.
std::pair<int, std::string> RunGame(const std::string& scene) {
  const std::filesystem::path content = std::filesystem::path(GAME_TEST_DIR) / "engine/core/fixtures/refused";
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "scene_rules_test_data";
  // The dummy SDL drivers let the game run without a display or sound device. The order of the
  // redirections matters: stderr is first joined to the pipe, then stdout alone is sent to
  // /dev/null. The other way round, both would be thrown away and `err` would stay empty.
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(GAME_BINARY) +
                          "' --headless --frames 5 --content '" + content.string() + "' --data-dir '" +
                          data.string() + "/' --scene " + scene + " 2>&1 >/dev/null";
  std::string err;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, "cannot run the game"};
  // fgets takes at most 511 characters at a time; a longer line arrives in pieces that are joined
  // again in `err`.
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p)) err += buf.data();
  // pclose returns a wait status, not an exit code, and WEXITSTATUS has meaning only if WIFEXITED
  // holds. Any other ending becomes -1, which matches neither the 2 nor the 0 expected below.
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(SceneRulesInTheGame, BadSceneDataStopsTheRunWithFileAndPlace) {
  struct Case {
    const char* scene;
    const char* refusal;
  } cases[] = {
      {"DrawModeOutOfRange",
       "refused: scenes/DrawModeOutOfRange.json:/objects/0/components/0/drawMode: 77 is out of range: expected one "
       "of Simple = 0, Sliced = 1, Tiled = 2"},
      {"DrawModeMisspelt", "refused: scenes/DrawModeMisspelt.json:/objects/0/components/0/drawMode: unknown name \"Tild\""},
      {"EnemyWithoutAnimator",
       "refused: scenes/EnemyWithoutAnimator.json:/objects/0/components/0: required reference \"animator\" of Enemy "
       "is not set"},
      {"TemplateWithoutAnimator",
       "refused: templates/soldier_without_animator.json:/components/0: required reference \"animator\" of Enemy is "
       "not set (in the template built at scenes/TemplateWithoutAnimator.json:/objects/1)"},
  };
  for (const Case& c : cases) {
    auto [status, err] = RunGame(c.scene);
    // Status 2 is the one expected of refused data, so a run that failed in another way does not
    // pass for a refusal.
    EXPECT_EQ(status, 2) << c.scene << ": " << err;
    EXPECT_NE(err.find(c.refusal), std::string::npos) << c.scene << ": " << err;
  }
  // The counterpart: a good scene from the same content folder must end with 0, which shows that
  // the refusals above come from the scenes and not from the folder or the command line.
  auto [status, err] = RunGame("Named");
  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(err.find("refused"), std::string::npos) << err;
}

}  // namespace
}  // namespace scene_rules
