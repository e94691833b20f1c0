/*
 * Holds the player back while a title timeline plays, then lets go. Start takes the hold by hiding
 * the interface and disabling control, and PlayerReset undoes both, so each sequence that plays
 * must end in that call. On later entries Start returns before it holds anything. JumpPlay moves
 * within the timeline and leaves the hold as it is.
 */
#include "enemies/LevelTittle.h"

#include "common/ILevelRun.h"
#include "common/IPlayer.h"
#include "common/Link.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"

namespace {
/// The swordsman's controller on the object tagged "Player"; null (logged) when there is none.
common::IPlayer* PlayerController() {
  engine::GameObject* p = engine::GameObject::FindWithTag("Player");
  common::IPlayer* c = p ? p->GetComponent<common::IPlayer>() : nullptr;
  if (!c) engine::Debug::LogError("LevelTittle: 找不到主角的 CharacterController");
  return c;
}
}  // namespace

void LevelTittle::Start() {
  director = GetComponent<engine::PlayableDirector>();
  if (!director) {
    engine::Debug::LogError("LevelTittle: 物体上没有 PlayableDirector");
    return;
  }
  const std::string key = engine::SceneManager::GetActiveScene().name();
  // A missing key reads as 0, meaning not yet seen. The flag is written before playback starts, so
  // leaving the level halfway through still counts as seen.
  if (engine::PlayerPrefs::GetInt(key, 0) != 0) return;
  engine::PlayerPrefs::SetInt(key, 1);
  director->Play();
  if (auto* run = common::Link<common::ILevelRun>::Get()) run->HideUI();
  // A missing player is logged and the timeline plays on regardless.
  if (common::IPlayer* c = PlayerController()) c->SetControlEnabled(false);
}

void LevelTittle::PlayerReset() {
  if (common::IPlayer* c = PlayerController()) c->SetControlEnabled(true);
  if (auto* run = common::Link<common::ILevelRun>::Get()) run->StopHideUI();
  if (guidePanel) guidePanel->SetActive(true);
}

void LevelTittle::JumpPlay(float timer) {
  // The director is taken in Start, so a jump before that ends here with the error.
  if (!director) {
    engine::Debug::LogError("LevelTittle: 物体上没有 PlayableDirector");
    return;
  }
  director->Stop();
  // Play after a Stop starts from initialTime, so the jump point becomes the start time.
  director->initialTime = timer;
  // Sets the current position as well as the start time, so both agree when Play runs:
  // JumpPlay(12.5) resumes at 12.5 s.
  director->set_time(timer);
  director->Play();
}

void LevelTittle::Reflect(engine::TypeBuilder<LevelTittle>& t) {
  t.Field("guidePanel", &LevelTittle::guidePanel)
      .Field("director", &LevelTittle::director)
      .Method("PlayerReset", &LevelTittle::PlayerReset)
      .Method("JumpPlay", &LevelTittle::JumpPlay);
}
