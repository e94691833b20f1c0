// Hierarchy helpers on real scene objects: clearing children inside and outside a frame, lookups by
// name, components ensured to exist, and turning along the ground plane.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "harness/TestHost.h"
#include "util/SelfDestroy.h"
#include "util/TransformUtil.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using util::TransformUtil;

/// A plain component to count.
class Marker : public engine::Component {
 public:
  // Tests number the markers they add themselves from 1, so 0 tells a newly made one apart.
  int serial = 0;
};

/// Clears its object's children from inside a frame, as dress-up code does when it swaps items.
class ClearOnUpdate : public engine::Component {
 public:
  void Update() override {
    // Runs once, so that later frames do not overwrite the count taken in the first.
    if (!done) {
      TransformUtil::ClearChildren(transform());
      // Read in the same Update as the clearing, before the frame can end and remove the children.
      childrenRightAfter = transform()->childCount();
      done = true;
    }
  }
  bool done = false;
  // Starts at -1 so that an Update that did not run cannot pass for a count of 0.
  int childrenRightAfter = -1;
};

class Hierarchy : public ::testing::Test {
 protected:
  void SetUp() override { host.EmptyScene(); }
  static GameObject* WithChildren(const std::string& name, std::vector<std::string> children) {
    GameObject* g = GameObject::Create(name);
    // Children are created in the order given, and the tests rely on GetChild following that
    // order.
    for (auto& c : children) GameObject::Create(c, g->transform());
    return g;
  }
  static std::vector<std::string> Names(const std::vector<Transform*>& ts) {
    std::vector<std::string> out;
    for (Transform* t : ts) out.push_back(t->gameObject()->name);
    return out;
  }
  testing_host::TestHost host;
};

TEST_F(Hierarchy, ClearChildrenLeavesNoneOutsideAFrameAtOnceAndInsideOneAtItsEnd) {
  GameObject* rack = WithChildren("Rack", {"Cap", "Cape", "Sword"});
  GameObject* grandchild = GameObject::Create("Tassel", rack->transform()->GetChild(0));
  // A Ref turns false once its object is gone, while the raw pointer would be left dangling and
  // could not be asked.
  engine::Ref<GameObject> watch = grandchild;
  // The same transform comes back, so a call can be chained onto it.
  EXPECT_EQ(TransformUtil::ClearChildren(rack->transform()), rack->transform());
  EXPECT_EQ(rack->transform()->childCount(), 0) << "set-up code sees them gone at once";
  EXPECT_FALSE(watch) << "their children with them";
  EXPECT_TRUE(rack->IsAlive());

  GameObject* stand = WithChildren("Stand", {"A", "B", "C"});
  auto* clearer = stand->AddComponent<ClearOnUpdate>();
  // The clearing happens inside this step. The children are still counted during the Update and
  // are gone when the step returns.
  host.Step();
  EXPECT_EQ(clearer->childrenRightAfter, 3) << "during the frame they are only marked";
  EXPECT_EQ(stand->transform()->childCount(), 0) << "and gone once it ends";
  EXPECT_TRUE(stand->IsAlive());
}

TEST_F(Hierarchy, ChildrenListsAndActiveFlags) {
  GameObject* g = WithChildren("Panel", {"First", "Second", "Third"});
  EXPECT_EQ(Names(TransformUtil::GetChildren(g->transform())), (std::vector<std::string>{"First", "Second", "Third"}));
  GameObject* first = g->transform()->GetChild(0)->gameObject();
  TransformUtil::SetFirstChildActive(g->transform(), false);
  EXPECT_FALSE(first->activeSelf());
  // Toggled twice, so that both directions are covered, starting from the inactive state set
  // above.
  TransformUtil::ToggleFirstChildActive(g->transform());
  EXPECT_TRUE(first->activeSelf());
  TransformUtil::ToggleFirstChildActive(g->transform());
  EXPECT_FALSE(first->activeSelf());
  // The first child is already inactive here and the others are active; the call has to leave them
  // all in the same state.
  TransformUtil::SetChildrenActive(g->transform(), false);
  for (Transform* c : g->transform()->children()) EXPECT_FALSE(c->gameObject()->activeSelf());
  TransformUtil::SetChildrenActive(g->transform(), true);
  for (Transform* c : g->transform()->children()) EXPECT_TRUE(c->gameObject()->activeSelf());

  GameObject* empty = GameObject::Create("Empty");
  TransformUtil::SetFirstChildActive(empty->transform(), false);  // nothing to set, nothing breaks
  TransformUtil::ToggleFirstChildActive(empty->transform());
  EXPECT_TRUE(TransformUtil::GetChildren(empty->transform()).empty());
}

TEST_F(Hierarchy, FindByNameLooksAtDirectChildrenOrTheWholeTreeAndSaysWhatItMissed) {
  // The finished tree has two branches: Root, A, Deep, Hidden, B on one side and Root, B on the
  // other.
  GameObject* root = WithChildren("Root", {"A", "B"});
  GameObject* deep = GameObject::Create("Deep", root->transform()->GetChild(0));
  GameObject* hidden = GameObject::Create("Hidden", deep->transform());
  GameObject::Create("B", hidden->transform());  // a second "B", deeper than the first
  // Switching Deep off makes Hidden and the inner B inactive in the hierarchy as well, so finding
  // them shows that the object form does not skip inactive objects.
  deep->SetActive(false);

  // The transform form: direct children only.
  EXPECT_EQ(TransformUtil::FindChildByNameRecursive(root->transform(), "B"), root->transform()->GetChild(1));
  // In spite of its name, the transform form does not go below the direct children. A miss gives
  // null and also logs an error with the name.
  EXPECT_EQ(TransformUtil::FindChildByNameRecursive(root->transform(), "Deep"), nullptr);
  EXPECT_TRUE(host.log().Contains("didnt find child Deep", engine::LogLevel::Error));

  // The object form: itself and every descendant, inactive ones included, depth first.
  struct Case {
    const char* name;
    GameObject* expected;
  } cases[] = {
      {"Root", root}, {"Deep", deep}, {"Hidden", hidden}, {"B", hidden->transform()->GetChild(0)->gameObject()}};
  // "B" yields the deeper object: the search goes all the way down A's branch before it looks at
  // Root's second child.
  for (const Case& c : cases) EXPECT_EQ(TransformUtil::FindChildByNameRecursive(root, c.name), c.expected) << c.name;
  EXPECT_EQ(TransformUtil::FindChildByNameRecursive(root->transform()->GetChild(1)->gameObject(), "B"),
            root->transform()->GetChild(1)->gameObject())
      << "the object itself comes first";
  EXPECT_EQ(TransformUtil::FindChildByNameRecursive(root, "Nowhere"), nullptr);
  EXPECT_TRUE(host.log().Contains("didnt find child Nowhere", engine::LogLevel::Error));
}

TEST_F(Hierarchy, DestroyChildrenAndSelfTakesTheWholeTreeAtTheFrameEnd) {
  GameObject* g = WithChildren("Effect", {"Spark", "Smoke"});
  // Both are watched through Refs because the raw pointers are no longer valid once the step has
  // run.
  engine::Ref<GameObject> spark = g->transform()->GetChild(0)->gameObject();
  engine::Ref<GameObject> self = g;
  // Shows that the destruction stays within the given tree and does not reach other objects of the
  // scene.
  GameObject* bystander = GameObject::Create("Bystander");
  TransformUtil::DestroyChildrenAndSelf(g->transform());
  host.Step();
  EXPECT_FALSE(spark);
  EXPECT_FALSE(self);
  EXPECT_TRUE(bystander->IsAlive());
}

TEST_F(Hierarchy, EnsureComponentAddsOnlyWhatIsMissing) {
  GameObject* g = GameObject::Create("Thing");
  auto* first = TransformUtil::EnsureComponent<util::SelfDestroy>(g->transform());
  // The second call finds the component made by the first and returns it; the count below confirms
  // that no duplicate was added.
  EXPECT_EQ(TransformUtil::EnsureComponent<util::SelfDestroy>(g->transform()), first);
  EXPECT_EQ(g->GetComponents<util::SelfDestroy>().size(), 1u);

  // The form that takes a type name returns the base type, hence the cast to check what was really
  // made.
  engine::Component* byName = TransformUtil::EnsureComponent(g->transform(), "SpriteRenderer");
  ASSERT_NE(dynamic_cast<engine::SpriteRenderer*>(byName), nullptr);
  EXPECT_EQ(TransformUtil::EnsureComponent(g->transform(), "SpriteRenderer"), byName);
  EXPECT_EQ(TransformUtil::EnsureComponent(g->transform(), "SelfDestroy"), first) << "finds the one added by type";
  // An unknown type name throws instead of returning null, so callers of this form need not expect
  // a null for a misspelt name.
  EXPECT_THROW(TransformUtil::EnsureComponent(g->transform(), "NoSuchType"), std::invalid_argument);
}

TEST_F(Hierarchy, EnsureComponentsMakesTheCountExactDroppingFromTheFront) {
  // The cases cover nothing to do, adding, dropping, dropping all, and a negative count, which is
  // treated as 0.
  struct Case {
    int have, want;
  } cases[] = {{0, 0}, {0, 3}, {2, 2}, {1, 4}, {4, 1}, {3, 0}, {2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.have) + " -> " + std::to_string(c.want));
    GameObject* g = GameObject::Create("Holder");
    std::vector<Marker*> before;
    for (int i = 0; i < c.have; ++i) {
      before.push_back(g->AddComponent<Marker>());
      // Numbering from 1 in the order of creation makes it possible to tell which ones were kept.
      before.back()->serial = i + 1;
    }
    const auto got = TransformUtil::EnsureComponents<Marker>(g->transform(), c.want);
    // The negative count is cut to 0 before the cast, since -1 as a size_t would be a huge number.
    const size_t want = c.want > 0 ? static_cast<size_t>(c.want) : 0;
    ASSERT_EQ(got.size(), want);
    // The dropped components must be missing from the object's list straight away, although their
    // removal is completed in the step below.
    EXPECT_EQ(g->GetComponents<Marker>(), got) << "the object's own list agrees at once";
    host.Step();
    EXPECT_EQ(g->GetComponents<Marker>(), got) << "and after the surplus is gone";
    EXPECT_EQ(g->components().size(), want + 1) << "its transform and exactly the wanted ones";
    // The kept ones are the last of the old list, in order, then the new ones.
    const size_t kept = std::min(before.size(), want);
    // For 4 -> 1 one is kept and its serial has to be 4 - 1 + 0 + 1 = 4, the last of the old ones.
    // For 1 -> 4 the old one stays in front with serial 1 and three fresh ones follow.
    for (size_t i = 0; i < kept; ++i) EXPECT_EQ(got[i]->serial, static_cast<int>(before.size() - kept + i + 1));
    for (size_t i = kept; i < want; ++i) EXPECT_EQ(got[i]->serial, 0) << "a fresh one";
  }
}

TEST_F(Hierarchy, ComponentsBelowAnObjectOrItsRootExcludeTheObjectsOwn) {
  GameObject* root = GameObject::Create("Root");
  root->AddComponent<util::SelfDestroy>();
  GameObject* mid = GameObject::Create("Mid", root->transform());
  auto* midOwn = mid->AddComponent<util::SelfDestroy>();
  GameObject* leaf = GameObject::Create("Leaf", mid->transform());
  auto* leafOwn = leaf->AddComponent<util::SelfDestroy>();
  GameObject* off = GameObject::Create("Off", mid->transform());
  auto* offOwn = off->AddComponent<util::SelfDestroy>();
  // Switched off to show the difference between the default search and the one that includes
  // inactive objects.
  off->SetActive(false);

  // Mid's own component is left out, and so is the one on the inactive child.
  EXPECT_EQ(TransformUtil::GetComponentsInChildrenExcludeSelf<util::SelfDestroy>(mid->transform()),
            (std::vector<util::SelfDestroy*>{leafOwn}));
  // The flag brings in the inactive child, in the order in which the children were created.
  EXPECT_EQ(TransformUtil::GetComponentsInChildrenExcludeSelf<util::SelfDestroy>(mid->transform(), true),
            (std::vector<util::SelfDestroy*>{leafOwn, offOwn}));
  // The call starts at the leaf but searches from the root, so it also finds the component on its
  // parent. The inactive one is left out here too.
  EXPECT_EQ(TransformUtil::GetComponentsInSameRoot<util::SelfDestroy>(leaf->transform()),
            (std::vector<util::SelfDestroy*>{midOwn, leafOwn}))
      << "everything under the root but the root's own";
}

TEST_F(Hierarchy, LooksAlongTheGroundPlaneIgnoringHeight) {
  GameObject* g = GameObject::Create("Guard");
  g->transform()->set_position({1, 5, 1});
  // The guard stands at (1, 5, 1), and only the x and z differences count. For the target (6, 50,
  // 1) the difference is (5, 45, 0); without the height it is (5, 0, 0), so forward is (1, 0, 0).
  // The last target differs by (-3, 0, -3), which normalises to -0.7071 on both axes.
  struct Case {
    Vector3 target, forward;
  } cases[] = {{{1, 0, 9}, {0, 0, 1}},
               {{6, 50, 1}, {1, 0, 0}},
               {{1, -3, -4}, {0, 0, -1}},
               {{-2, 5, -2}, {-0.70710678f, 0, -0.70710678f}}};
  for (const Case& c : cases) {
    TransformUtil::LookAtTargetExcludeY(g->transform(), c.target);
    const Vector3 f = g->transform()->forward();
    EXPECT_NEAR(f.x, c.forward.x, 1e-5f);
    EXPECT_NEAR(f.y, 0, 1e-5f);
    EXPECT_NEAR(f.z, c.forward.z, 1e-5f);
    EXPECT_NEAR(g->transform()->up().y, 1, 1e-5f) << "stays upright";
  }
  // The direction form drops the height in the same way: (3, 7, 0) becomes (3, 0, 0) and forward
  // is +x.
  TransformUtil::LookAtDirExcludeY(g->transform(), {3, 7, 0});
  EXPECT_NEAR(g->transform()->forward().x, 1, 1e-5f);
  const engine::Quaternion before = g->transform()->rotation();
  // Both calls come down to a zero vector once the height is dropped: the direction points
  // straight up, and the target is right above the guard. A zero vector has no heading, so the old
  // rotation has to stay.
  TransformUtil::LookAtDirExcludeY(g->transform(), {0, 1, 0});
  TransformUtil::LookAtTargetExcludeY(g->transform(), {1, 100, 1});
  EXPECT_EQ(g->transform()->rotation(), before) << "straight up has no ground direction: no turn";
}

}  // namespace
