// The typed links: a provider owned by a scene object reads absent once the object is gone (a scene
// change, a destroy) even if it never unregistered; a provider that was replaced does not take its
// successor's link with it when it goes.
#include <gtest/gtest.h>

#include "common/Link.h"
#include "engine/core/GameObject.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

class IRun {
 public:
  virtual ~IRun() = default;
  virtual int Count() const = 0;
};

/// A scene component providing IRun; with `unregister` false it forgets to drop its link.
struct RunProvider : Component, IRun {
  int count = 0;
  bool unregister = true;
  int Count() const override { return count; }
  void Awake() override { common::Link<IRun>::Register(this, this); }
  void OnDestroy() override {
    if (unregister) common::Link<IRun>::Unregister(this);
  }
};

TEST(LinkTest, AProviderOwnedByASceneObjectGoesWithIt) {
  testing_host::TestHost host;
  common::ResetLinks();
  host.EmptyScene("a");
  EXPECT_EQ(common::Link<IRun>::Get(), nullptr);

  struct Case {
    const char* name;
    bool unregister;
    bool changeScene;
  };
  for (Case c : {Case{"unregistered, destroyed", true, false}, Case{"forgotten, destroyed", false, false},
                 Case{"forgotten, scene changed", false, true}}) {
    SCOPED_TRACE(c.name);
    auto* p = GameObject::Create("run")->AddComponent<RunProvider>();
    p->count = 7;
    p->unregister = c.unregister;
    ASSERT_EQ(common::Link<IRun>::Get(), p);
    EXPECT_EQ(common::Link<IRun>::Get()->Count(), 7);
    if (c.changeScene)
      host.EmptyScene("b");
    else
      DestroyImmediate(p->gameObject());
    EXPECT_EQ(common::Link<IRun>::Get(), nullptr);
  }
}

TEST(LinkTest, AReplacedProviderLeavesItsSuccessorLinked) {
  testing_host::TestHost host;
  common::ResetLinks();
  host.EmptyScene("a");
  auto* first = GameObject::Create("first")->AddComponent<RunProvider>();
  auto* second = GameObject::Create("second")->AddComponent<RunProvider>();
  second->count = 2;
  ASSERT_EQ(common::Link<IRun>::Get(), second);
  DestroyImmediate(first->gameObject());
  ASSERT_EQ(common::Link<IRun>::Get(), second);
  EXPECT_EQ(common::Link<IRun>::Get()->Count(), 2);
  common::ResetLinks();
  EXPECT_EQ(common::Link<IRun>::Get(), nullptr);
}

TEST(LinkTest, AProviderWithoutOwnerLastsUntilItUnregisters) {
  struct Plain : IRun {
    int Count() const override { return 3; }
  } plain;
  common::ResetLinks();
  common::Link<IRun>::Register(&plain);
  EXPECT_EQ(common::Link<IRun>::Get(), &plain);
  common::Link<IRun>::Unregister(&plain);
  EXPECT_EQ(common::Link<IRun>::Get(), nullptr);
}

}  // namespace
