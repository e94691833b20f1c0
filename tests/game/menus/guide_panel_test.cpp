// The guide's paging: the first page at the start with previous off, one page on or back per call, next off
// on the last page and previous off on the first, nothing past either end; a one-page guide leaves next as
// the scene set it. The page shown is always the one child of the page holder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "harness/TestHost.h"
#include "menus/GuidePanel.h"

using engine::GameObject;
using engine::ui::Button;

namespace {

class GuidePaging : public ::testing::Test {
 protected:
  void TearDown() override { engine::SceneManager::UnloadAll(); }

  /// A guide of `pages` pages named Page0, Page1, ...; runs its first frame.
  void Build(int pages) {
    host.EmptyScene();
    GameObject* root = GameObject::Create("Guide");
    holder = GameObject::Create("Page", root->transform());
    next = GameObject::Create("Next", root->transform())->AddComponent<Button>();
    before = GameObject::Create("Before", root->transform())->AddComponent<Button>();
    guide = root->AddComponent<GuidePanel>();
    for (int i = 0; i < pages; ++i)
      guide->panelPrefabList.push_back(engine::Template::FromText(
          "page" + std::to_string(i) + ".json", R"({"name": "Page)" + std::to_string(i) + R"("})"));
    guide->panelOffset = holder->transform();
    guide->btmNext = next;
    guide->btmBefore = before;
    host.Step(1);
  }
  /// The page shown (after the frame's end has removed the one before).
  std::string Shown() {
    host.Step(1);
    engine::Transform* t = holder->transform();
    EXPECT_EQ(t->childCount(), 1);
    return t->childCount() ? t->GetChild(0)->gameObject()->name : "";
  }

  testing_host::TestHost host;
  GameObject* holder = nullptr;
  Button* next = nullptr;
  Button* before = nullptr;
  GuidePanel* guide = nullptr;
};

TEST_F(GuidePaging, ThreePagesForwardToTheEndAndBackToTheStart) {
  Build(3);
  EXPECT_EQ(Shown(), "Page0");
  EXPECT_EQ(guide->panelIndex, 0);
  EXPECT_FALSE(before->interactable());
  EXPECT_TRUE(next->interactable());

  struct Step {
    bool forward;
    int index;
    bool nextOn, beforeOn;
  };
  const Step steps[] = {
      {true, 1, true, true},   {true, 2, false, true},  {true, 2, false, true},  // past the end: nothing
      {false, 1, true, true},  {false, 0, true, false}, {false, 0, true, false},  // past the start: nothing
      {true, 1, true, true},
  };
  for (const Step& s : steps) {
    s.forward ? guide->GuideNext() : guide->GuideBefore();
    SCOPED_TRACE((s.forward ? "next to " : "back to ") + std::to_string(s.index));
    EXPECT_EQ(guide->panelIndex, s.index);
    EXPECT_EQ(Shown(), "Page" + std::to_string(s.index));
    EXPECT_EQ(next->interactable(), s.nextOn);
    EXPECT_EQ(before->interactable(), s.beforeOn);
  }
}

TEST_F(GuidePaging, TwoTurnsInOneFrameStillLeaveOnePage) {
  Build(3);
  guide->GuideNext();
  guide->GuideNext();
  EXPECT_EQ(Shown(), "Page2");
}

TEST_F(GuidePaging, AOnePageGuideLeavesNextAsTheSceneSetIt) {
  Build(1);
  EXPECT_EQ(Shown(), "Page0");
  EXPECT_TRUE(next->interactable());
  guide->GuideNext();
  EXPECT_EQ(guide->panelIndex, 0);
  EXPECT_TRUE(next->interactable());
  EXPECT_EQ(Shown(), "Page0");
  next->set_interactable(false);
  guide->GuideNext();
  guide->GuideBefore();
  EXPECT_FALSE(next->interactable());
  EXPECT_FALSE(before->interactable());
  EXPECT_EQ(Shown(), "Page0");
}

TEST_F(GuidePaging, ClosingHidesTheWholeGuide) {
  Build(2);
  guide->GuideClose();
  EXPECT_FALSE(guide->gameObject()->activeSelf());
}

}  // namespace
