// The scene singleton: none, one and two instances, and a fresh instance per scene.
#include <gtest/gtest.h>

#include "common/Singleton.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

struct Manager : common::Singleton<Manager> {
  int value = 0;
};

/// A manager whose creation step does not claim the instance, so only the search can find it.
struct Lazy : common::Singleton<Lazy> {
  void Awake() override {}
};

TEST(SingletonTest, NoneOneAndTwoInstances) {
  testing_host::TestHost host;
  host.EmptyScene("a");
  EXPECT_EQ(Manager::Instance(), nullptr);
  EXPECT_EQ(Lazy::Instance(), nullptr);

  auto* m = GameObject::Create("m")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), m);
  auto* l = GameObject::Create("l")->AddComponent<Lazy>();
  EXPECT_EQ(Lazy::Instance(), l);  // found by the search and kept

  host.EmptyScene("b");
  GameObject::Create("l1")->AddComponent<Lazy>();
  GameObject::Create("l2")->AddComponent<Lazy>();
  try {
    Lazy::Instance();
    FAIL() << "two instances accepted";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "singleton class should have only one instance");
  }
}

TEST(SingletonTest, EachSceneHasItsOwnInstanceAndQuitSetsTheFlag) {
  testing_host::TestHost host;
  host.EmptyScene("a");
  GameObject::Create("m")->AddComponent<Manager>()->value = 1;
  EXPECT_EQ(Manager::Instance()->value, 1);
  host.EmptyScene("b");
  EXPECT_EQ(Manager::Instance(), nullptr);
  GameObject::Create("m")->AddComponent<Manager>()->value = 2;
  EXPECT_EQ(Manager::Instance()->value, 2);
  host.Step(1);
  EXPECT_FALSE(Manager::applicationIsQuitting());
  Engine::SendApplicationQuit();
  EXPECT_TRUE(Manager::applicationIsQuitting());
}

}  // namespace
