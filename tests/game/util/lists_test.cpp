// Random picks, shuffles, swaps and nearest lookups over lists, with the engine's seeded generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "harness/TestHost.h"
#include "util/DistanceUtil.h"
#include "util/ListUtil.h"

namespace {

using engine::GameObject;
using util::DistanceUtil;
using util::ListUtil;

// Draws from the list helpers after seeding the engine's generator and checks properties of the
// results (a permutation, no repeats, a fair spread) instead of exact sequences, so another
// drawing order can still pass. The plain list tests share this constant, whose distinct ascending
// values let a sorted result be compared with it directly. The scene tests run on a fixture that
// empties the scene first, because they build real objects and count them. Tests that check random
// picks seed at their start, so their draws do not depend on which tests ran before.
const std::vector<int> kSeven{10, 11, 12, 13, 14, 15, 16};

// Takes its argument by value, so the caller's list keeps its order. A sorted result equal to
// kSeven means the same values in the same numbers, which is the test for a permutation.
std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(ListUtil, RandomDifferentElementsAreDistinctAndTakeTheWholeListAsAPermutation) {
  std::set<std::vector<int>> orders;
  // There are 5040 orders of seven elements, so twenty seeds should hardly ever repeat one; asking
  // for more than 15 different orders still leaves room for a few repeats.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    engine::Random::InitState(seed);
    const std::vector<int> all = ListUtil::RandomDifferentElements(kSeven, 7);
    EXPECT_EQ(Sorted(all), kSeven) << "seed " << seed;
    orders.insert(all);
    const std::vector<int> three = ListUtil::RandomDifferentElements(kSeven, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(std::set<int>(three.begin(), three.end()).size(), 3u) << "no element twice";
    for (int v : three) EXPECT_NE(std::find(kSeven.begin(), kSeven.end(), v), kSeven.end());
  }
  EXPECT_GT(orders.size(), 15u) << "the orders differ from seed to seed";
  // Asking for no elements is a valid request and gives an empty list, not an error.
  EXPECT_TRUE(ListUtil::RandomDifferentElements(kSeven, 0).empty());
}

TEST(ListUtil, AskingForMoreDifferentElementsThanTheListHasIsAnError) {
  for (int n : {8, 100}) {
    // The exception is caught by hand because its message is checked too. 8 is the smallest count
    // that is too large for the seven elements.
    try {
      ListUtil::RandomDifferentElements(kSeven, n);
      ADD_FAILURE() << n << " accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "list should have more elements than num required");
    }
  }
  EXPECT_THROW(ListUtil::RandomDifferentElements(std::vector<int>{}, 1), std::invalid_argument);
}

TEST(ListUtil, RandomElementReachesEveryIndexAndNothingElse) {
  engine::Random::InitState(3);
  std::map<int, int> seen;
  // 700 draws over seven values average 100 each, so the lower bound of 60 leaves a wide margin,
  // and the fixed seed makes the counts repeatable.
  for (int i = 0; i < 700; ++i) ++seen[ListUtil::RandomElement(kSeven)];
  // A value that was never drawn has no entry in the map, so the loop below could not notice it;
  // the size check does.
  ASSERT_EQ(seen.size(), kSeven.size());
  for (auto& [v, n] : seen) EXPECT_GT(n, 60) << v << " drawn about a seventh of the time";
  EXPECT_THROW(ListUtil::RandomElement(std::vector<int>{}), std::out_of_range);
}

TEST(ListUtil, ShuffleReordersACopy) {
  engine::Random::InitState(11);
  std::set<std::vector<int>> orders;
  for (int i = 0; i < 10; ++i) {
    // Shuffles follow one another from a single seed, and each starts from the unchanged kSeven.
    const std::vector<int> s = ListUtil::Shuffle(kSeven);
    EXPECT_EQ(Sorted(s), kSeven);
    orders.insert(s);
  }
  EXPECT_GT(orders.size(), 5u);
  EXPECT_EQ(kSeven, (std::vector<int>{10, 11, 12, 13, 14, 15, 16})) << "the list itself is left alone";
  EXPECT_TRUE(ListUtil::Shuffle(std::vector<int>{}).empty());
}

TEST(ListUtil, SwapAndForEachIndex) {
  std::vector<std::string> v{"a", "b", "c"};
  // The result is compared by address: the swap works in place and hands back the same vector.
  std::vector<std::string>& back = ListUtil::Swap(v, 0, 2);
  EXPECT_EQ(&back, &v);
  EXPECT_EQ(v, (std::vector<std::string>{"c", "b", "a"}));
  ListUtil::Swap(v, 1, 1);
  EXPECT_EQ(v, (std::vector<std::string>{"c", "b", "a"}));
  // 3 is one past the last valid index of a list of three.
  EXPECT_THROW(ListUtil::Swap(v, 0, 3), std::out_of_range);

  std::string walked;
  // The walk runs in index order over the list as the swaps left it, so c, b, a with 0, 1, 2 join
  // into c0b1a2. It also shows that the refused swap changed nothing.
  ListUtil::ForEachIndex(v, [&](const std::string& s, int i) { walked += s + std::to_string(i); });
  EXPECT_EQ(walked, "c0b1a2");
}

class SceneLists : public ::testing::Test {
 protected:
  void SetUp() override { host.EmptyScene(); }
  testing_host::TestHost host;
};

TEST_F(SceneLists, InstantiatedPicksAreFreshClonesOfTheOriginals) {
  std::vector<GameObject*> originals;
  for (const char* n : {"Lantern", "Bamboo", "Stone"}) {
    GameObject* g = GameObject::Create(n);
    // The child makes a shallow copy visible: a clone without it would have no children and lower
    // the object count at the end.
    GameObject::Create("Light", g->transform());
    originals.push_back(g);
  }
  engine::Random::InitState(5);
  GameObject* one = ListUtil::RandomInstantiatedElement(originals);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(std::count(originals.begin(), originals.end(), one), 0) << "a copy, not an original";
  EXPECT_EQ(one->transform()->childCount(), 1) << "children are copied along";

  const std::vector<GameObject*> clones = ListUtil::RandomDifferentInstantiatedElements(originals, 3);
  ASSERT_EQ(clones.size(), 3u);
  std::set<std::string> names;
  for (GameObject* c : clones) {
    EXPECT_EQ(std::count(originals.begin(), originals.end(), c), 0);
    // Cuts the name at the first bracket, so a suffix added to a clone's name does not matter; a
    // name without a bracket stays whole.
    names.insert(c->name.substr(0, c->name.find('(')));
  }
  EXPECT_EQ(names.size(), 3u) << "each original cloned once";
  EXPECT_EQ(engine::Scene::Active().objectCount(), (3u + 1u + 3u) * 2u)
      << "3 originals + 1 + 3 clones, each with its child";
}

TEST_F(SceneLists, FindNearestTakesTheClosestAndTheFirstOfEquals) {
  GameObject* from = GameObject::Create("Player");
  from->transform()->set_position({0, 0, 0});
  std::vector<engine::Transform*> list;
  // From the origin, "near" and "also near" both lie at the square root of 5, "mid" at the root of
  // 18 and "far" at 10. The tie goes to "near" because it stands earlier in the list.
  for (auto [name, p] : std::vector<std::pair<const char*, engine::Vector3>>{
           {"far", {10, 0, 0}}, {"near", {0, -2, 1}}, {"also near", {1, 2, 0}}, {"mid", {3, 3, 0}}}) {
    GameObject* g = GameObject::Create(name);
    g->transform()->set_position(p);
    list.push_back(g->transform());
  }
  EXPECT_EQ(DistanceUtil::FindNearest(from->transform(), list)->gameObject()->name, "near");
  // From here "far" is the closest, about 1.41 away, while "mid" is about 6.3 away, so the answer
  // follows the starting point.
  from->transform()->set_position({9, 1, 0});
  EXPECT_EQ(DistanceUtil::FindNearest(from->transform(), list)->gameObject()->name, "far");
  EXPECT_EQ(DistanceUtil::FindNearest(from->transform(), std::vector<engine::Transform*>{}), nullptr);
}

}  // namespace
