// A feedback player put on real time by its adjuster keeps playing through a stopped clock.
#include <gtest/gtest.h>

#include "common/MMFPlayerAdjust.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "harness/TestHost.h"

namespace {

using engine::GameObject;

TEST(MMFPlayerAdjust, AnAdjustedPlayerFinishesInBulletTimeAndAPlainOneWaits) {
  testing_host::TestHost host;
  // Two identical flashes on scaled time: 0.2 s of delay, 0.3 s of flash.
  const char* fx = R"("feedbacks": { "feedbacks": [ { "kind": "Flash", "delay": 0.2, "duration": 0.3 } ] })";
  host.SceneFromText(std::string(R"({ "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [ { "type": "Camera" } ] },
    { "name": "Adjusted", "components": [ { "type": "FeedbackPlayer", )") +
                         fx + R"( }, { "type": "MMFPlayerAdjust" } ] },
    { "name": "Plain", "components": [ { "type": "FeedbackPlayer", )" +
                         fx + R"( } ] } ] })",
                     "mmf.json");
  auto* adjusted = GameObject::Find("Adjusted")->GetComponent<engine::FeedbackPlayer>();
  auto* plain = GameObject::Find("Plain")->GetComponent<engine::FeedbackPlayer>();
  // Designer-invoked: by name, as a UI event or an animation event calls it.
  auto* adjuster = GameObject::Find("Adjusted")->GetComponent<common::MMFPlayerAdjust>();
  const auto* call = engine::TypeRegistry::InfoOf(adjuster)->FindMethod("ChangeAllFXToUnscaled");
  ASSERT_NE(call, nullptr);
  (*call)(adjuster);

  engine::Time::timeScale = 0;
  adjusted->PlayFeedbacks();
  plain->PlayFeedbacks();
  host.Step(60);  // a second of real time with the clock stopped
  EXPECT_FALSE(adjusted->isPlaying()) << "on real time it ran its course";
  EXPECT_TRUE(plain->isPlaying()) << "on scaled time it still waits for its delay";
  engine::Time::timeScale = 1;
}

TEST(MMFPlayerAdjust, WithoutAPlayerItSaysSo) {
  testing_host::TestHost host;
  host.EmptyScene();
  auto* adjuster = GameObject::Create("Lonely")->AddComponent<common::MMFPlayerAdjust>();
  adjuster->ChangeAllFXToUnscaled();
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 1u);
}

}  // namespace
