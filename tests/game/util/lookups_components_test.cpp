// Engine lookups (main camera and canvas caches, sprites by resource path, the particle systems and
// materials of a hierarchy, animator parameters) and the three small components, on headless scenes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "harness/TestHost.h"
#include "util/AnimatorRandomParameter.h"
#include "util/AnimatorUtil.h"
#include "util/CameraUtil.h"
#include "util/CanvasUtil.h"
#include "util/DisableOnStart.h"
#include "util/MaterialUtil.h"
#include "util/ResourceLoadingUtil.h"
#include "util/SelfDestroy.h"
#include "util/VFXAdjustingUtil.h"

namespace {

using engine::GameObject;
using namespace quorvel::scripts::util;

// Runs the static lookup helpers against small scenes built in code, then the components against
// objects made in code or read from scene text. The fixture supplies a host with an emptied scene,
// and the tests read results back through the engine's own objects. Order matters inside the
// tests: the cache checks depend on which object was created or destroyed before a lookup, and the
// ageing checks add up frame by frame. The last test keeps its own host, because it loads its
// scene from text instead of starting empty.
class Lookups : public ::testing::Test {
 protected:
  // The tag lookups expect null at first, so no tagged object may be present before the test
  // creates one.
  void SetUp() override { host.EmptyScene(); }
  // Gives the object both the tag and the camera; the test below shows that a camera without the
  // tag is not found.
  static engine::Camera* TaggedCamera(const std::string& name) {
    GameObject* g = GameObject::Create(name);
    g->set_tag("MainCamera");
    return g->AddComponent<engine::Camera>();
  }
  testing_host::TestHost host;
};

TEST_F(Lookups, MainCameraAndCanvasAreCachedUntilTheyAreDestroyed) {
  EXPECT_EQ(CameraUtil::GetMainCamera(), nullptr);
  GameObject::Create("Untagged")->AddComponent<engine::Camera>();
  EXPECT_EQ(CameraUtil::GetMainCamera(), nullptr) << "only the tagged object counts";
  // The lookups above answered null, and that answer must not stick: the next one has to find this
  // new camera.
  engine::Camera* first = TaggedCamera("First");
  EXPECT_EQ(CameraUtil::GetMainCamera(), first);
  TaggedCamera("Second");
  EXPECT_EQ(CameraUtil::GetMainCamera(), first) << "cached: a second tagged camera does not take over";
  // The object is destroyed at once, with no frame in between, so the very next lookup meets a
  // cached camera that is gone and has to search again.
  engine::DestroyImmediate(first->gameObject());
  // Stops the test here on null, because the next line dereferences the result.
  ASSERT_NE(CameraUtil::GetMainCamera(), nullptr);
  EXPECT_EQ(CameraUtil::GetMainCamera()->gameObject()->name, "Second") << "looked up again once gone";

  EXPECT_EQ(CanvasUtil::GetMainCanvas(), nullptr);
  auto canvas = [](const std::string& name) {
    GameObject* g = GameObject::CreateWith<engine::ui::RectTransform>(name);
    g->set_tag("MainCanvas");
    return g->AddComponent<engine::ui::Canvas>();
  };
  engine::ui::Canvas* a = canvas("HUD");
  EXPECT_EQ(CanvasUtil::GetMainCanvas(), a);
  // The same steps as for the camera: a second tagged canvas changes nothing until the first one
  // is destroyed.
  canvas("Panels");
  EXPECT_EQ(CanvasUtil::GetMainCanvas(), a);
  engine::DestroyImmediate(a->gameObject());
  ASSERT_NE(CanvasUtil::GetMainCanvas(), nullptr);
  EXPECT_EQ(CanvasUtil::GetMainCanvas()->gameObject()->name, "Panels");
}

TEST_F(Lookups, LoadSpriteFindsPicturesByResourcePathOnly) {
  const engine::SpriteRef coinless = ResourceLoadingUtil::LoadSprite("art/ui/button");
  ASSERT_NE(coinless, nullptr) << "content/art/ui/button.svg";
  // The loaded sprite's path carries the extension that the request left out, so the lookup
  // supplied it.
  EXPECT_EQ(coinless->path(), "art/ui/button.svg");
  EXPECT_EQ(ResourceLoadingUtil::LoadSprite("art/ui/no_such_picture"), nullptr);
  // A path that leads to another kind of asset answers null, just as a missing picture does, so
  // callers have one failure to handle.
  EXPECT_EQ(ResourceLoadingUtil::LoadSprite("Achievement/LevelGoalDB"), nullptr) << "a data asset is not a sprite";
  EXPECT_EQ(ResourceLoadingUtil::LoadSprite("art/ui/button.svg"), nullptr)
      << "the path is written without its extension";
}

TEST_F(Lookups, ParticleSystemsAndMaterialsOfAHierarchyIncludeInactiveParts) {
  GameObject* fx = GameObject::Create("Burst");
  auto* root = fx->AddComponent<engine::ParticleSystem>();
  GameObject* sparks = GameObject::Create("Sparks", fx->transform());
  auto* s1 = sparks->AddComponent<engine::ParticleSystem>();
  // Nested under Sparks, two levels below the root, so a search of direct children alone would
  // miss it.
  GameObject* smoke = GameObject::Create("Smoke", sparks->transform());
  auto* s2 = smoke->AddComponent<engine::ParticleSystem>();
  smoke->SetActive(false);
  // Vectors are compared, so order counts as well: the starting system first, then its
  // descendants, parents before children.
  EXPECT_EQ(VFXAdjustingUtil::getAllParticleSystems(root), (std::vector<engine::ParticleSystem*>{root, s1, s2}));
  // Starting lower down leaves out the system above: the search goes only downwards.
  EXPECT_EQ(VFXAdjustingUtil::getAllParticleSystems(s1), (std::vector<engine::ParticleSystem*>{s1, s2}));

  auto ink = std::make_shared<engine::Material>("Ink");
  auto stone = std::make_shared<engine::Material>();
  fx->AddComponent<engine::MeshRenderer>()->material = stone;
  // A line renderer, so the search has to take in renderers of more than one kind.
  sparks->AddComponent<engine::LineRenderer>()->material = ink;
  smoke->AddComponent<engine::MeshRenderer>()->material = ink;  // shared: listed once
  GameObject* off = GameObject::Create("Off", fx->transform());
  auto glass = std::make_shared<engine::Material>();
  off->AddComponent<engine::MeshRenderer>()->material = glass;
  off->SetActive(false);
  // A renderer without a material adds nothing to the result, not even a null entry.
  GameObject::Create("Bare", fx->transform())->AddComponent<engine::MeshRenderer>();  // no material
  // Materials come in the order they are first met: stone on the root, ink on Sparks, glass on
  // Off. The second ink, on Smoke, is dropped as a duplicate.
  EXPECT_EQ(MaterialUtil::getChildrenRendererMaterials(fx->transform()),
            (std::vector<engine::MaterialRef>{stone, ink, glass}));
  // The starting object's own renderer counts, even though that object is inactive.
  EXPECT_EQ(MaterialUtil::getChildrenRendererMaterials(smoke->transform()), (std::vector<engine::MaterialRef>{ink}));
}

// Floats are mixed with a trigger and a bool, so a listing has to filter by type. The float
// defaults 2, 0.5 and -1 are all nonzero and the bool starts true, so zeroing, or leaving alone,
// shows in the values.
const char* kController = R"({ "parameters": [
    { "name": "speed", "type": "float", "default": 2 },
    { "name": "attack", "type": "trigger" },
    { "name": "random", "type": "float", "default": 0.5 },
    { "name": "grounded", "type": "bool", "default": true },
    { "name": "blend", "type": "float", "default": -1 } ],
  "layers": [ { "name": "Base Layer", "states": [ { "name": "idle" } ] } ] })";

engine::Animator* Animated(const std::string& name) {
  GameObject* g = GameObject::Create(name);
  auto* a = g->AddComponent<engine::Animator>();
  // The text is parsed again for each animator, so the animators made here do not share one
  // controller object.
  a->set_controller(engine::AnimatorController::FromJson("test.json", engine::Json::parse(kController)));
  return a;
}

TEST_F(Lookups, AnimatorFloatParametersCanBeListedCheckedAndZeroed) {
  engine::Animator* a = Animated("Figure");
  std::vector<std::string> names;
  for (const auto& p : AnimatorUtil::GetFloatParameters(a)) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"speed", "random", "blend"}));
  // The check takes a hashed name and accepts a parameter of another type too: "attack" is a
  // trigger, "blend" a float.
  EXPECT_TRUE(AnimatorUtil::CheckParameterExist(a, engine::Animator::StringToHash("attack")));
  EXPECT_TRUE(AnimatorUtil::CheckParameterExist(a, engine::Animator::StringToHash("blend")));
  EXPECT_FALSE(AnimatorUtil::CheckParameterExist(a, engine::Animator::StringToHash("jump")));

  // Names one parameter to leave out: speed goes from 2 to 0 and blend from -1 to 0, while random
  // keeps its default of 0.5.
  AnimatorUtil::SetAllFloatZero(a, "random");
  EXPECT_EQ(a->GetFloat("speed"), 0);
  EXPECT_EQ(a->GetFloat("random"), 0.5f) << "the one skipped";
  EXPECT_EQ(a->GetFloat("blend"), 0);
  EXPECT_TRUE(a->GetBool("grounded")) << "other kinds are left alone";
  // Without a name no float is spared, so random falls from 0.5 to 0 as well.
  AnimatorUtil::SetAllFloatZero(a);
  EXPECT_EQ(a->GetFloat("random"), 0);

  GameObject* bare = GameObject::Create("Bare");
  auto* none = bare->AddComponent<engine::Animator>();
  EXPECT_TRUE(AnimatorUtil::GetFloatParameters(none).empty());
  AnimatorUtil::SetAllFloatZero(none);  // no controller: nothing to set
}

// ---- the three small components ----

TEST_F(Lookups, AnimatorRandomParameterGivesEachCopyItsOwnDrawInZeroToOne) {
  engine::Random::InitState(21);
  std::set<float> draws;
  for (int i = 0; i < 8; ++i) {
    engine::Animator* a = Animated("Grass " + std::to_string(i));
    // The controller is already set, so the parameter exists when the component arrives. The value
    // is read back with no frame stepped, which means the draw happens as the component is added.
    a->gameObject()->AddComponent<util::AnimatorRandomParameter>();
    const float r = a->GetFloat("random");
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 1.0f);
    draws.insert(r);
  }
  // The set drops equal values, so copies left at the default 0.5 would shrink it to a single
  // entry.
  EXPECT_EQ(draws.size(), 8u) << "copies do not move in step";
  GameObject::Create("No Animator")->AddComponent<util::AnimatorRandomParameter>();  // nothing to set
}

TEST(SmallComponents, ReadFromSceneDataAndActAtCreationOrByAge) {
  testing_host::TestHost host;
  host.SceneFromText(R"({ "objects": [
    { "name": "Hidden at start", "components": [ { "type": "DisableOnStart", "disable": true } ] },
    { "name": "Shown at start", "active": true, "components": [ { "type": "DisableOnStart", "disable": false } ] },
    { "name": "Spark", "components": [ { "type": "SelfDestroy", "timeToLive": 0.5 } ],
      "children": [ { "name": "Glow" } ] },
    { "name": "Instant", "components": [ { "type": "SelfDestroy" } ] } ] })",
                     "small.json");
  // Searches the whole scene and returns the first object with the name. It has to find inactive
  // objects too, since "Hidden at start" is already switched off when it is looked up.
  auto find = [](const std::string& n) {
    for (GameObject* g : engine::Scene::Active().AllObjects())
      if (g->name == n) return g;
    // The cast gives both returns the same type, which the lambda needs to deduce its result.
    return static_cast<GameObject*>(nullptr);
  };
  ASSERT_NE(find("Hidden at start"), nullptr);
  // No frame has been stepped yet, so the component has acted while the scene was being created.
  EXPECT_FALSE(find("Hidden at start")->activeSelf());
  EXPECT_TRUE(find("Shown at start")->activeSelf());

  // Held as Ref and not as raw pointers, because the checks below test them after the objects are
  // destroyed; a reference then reads as false where a raw pointer would dangle.
  engine::Ref<GameObject> spark = find("Spark"), glow = find("Glow"), instant = find("Instant");
  EXPECT_EQ(spark->GetComponent<util::SelfDestroy>()->timeToLive, 0.5f);
  host.Step(1, 0.1f);
  EXPECT_FALSE(instant) << "a life of 0 ends on the first frame";
  EXPECT_NEAR(spark->GetComponent<util::SelfDestroy>()->age, 0.1f, 1e-6f);
  // Three more frames bring the age to 0.4, still under the 0.5 read from the scene text.
  host.Step(3, 0.1f);
  EXPECT_TRUE(spark) << "0.4 s old";
  engine::Time::timeScale = 0.5f;  // set between frames: the next frame's delta is halved
  // The halved frame adds 0.05, so the age goes from 0.4 to 0.45; at full speed it would have
  // reached 0.5 and ended here.
  host.Step(1, 0.1f);
  ASSERT_TRUE(spark) << "scaled time: 0.5 s of real time is 0.45 s of its life";
  EXPECT_NEAR(spark->GetComponent<util::SelfDestroy>()->age, 0.45f, 1e-5f);
  host.Step(1, 0.1f);
  EXPECT_FALSE(spark) << "0.5 s reached";
  EXPECT_FALSE(glow) << "its children go with it";
  // The time scale is a static value that outlives this test, so it is put back to 1 for tests
  // that run later in the same process.
  engine::Time::timeScale = 1;
}

}  // namespace
