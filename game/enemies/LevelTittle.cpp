#include "enemies/LevelTittle.h"

#include "combat/CharacterController.h"
#include "common/LevelLink.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"

using common::LevelLink;

namespace {
/// The swordsman's controller on the object tagged "Player"; null (logged) when there is none.
CharacterController* PlayerController() {
  engine::GameObject* p = engine::GameObject::FindWithTag("Player");
  CharacterController* c = p ? p->GetComponent<CharacterController>() : nullptr;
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
  if (engine::PlayerPrefs::GetInt(key, 0) != 0) return;
  engine::PlayerPrefs::SetInt(key, 1);
  director->Play();
  LevelLink::HideUI();
  if (CharacterController* c = PlayerController()) c->set_enabled(false);
}

void LevelTittle::PlayerReset() {
  if (CharacterController* c = PlayerController()) c->set_enabled(true);
  LevelLink::StopHideUI();
  if (guidePanel) guidePanel->SetActive(true);
}

void LevelTittle::JumpPlay(float timer) {
  if (!director) {
    engine::Debug::LogError("LevelTittle: 物体上没有 PlayableDirector");
    return;
  }
  director->Stop();
  // Play after a Stop starts from initialTime, so the jump point becomes the start time.
  director->initialTime = timer;
  director->set_time(timer);
  director->Play();
}

void LevelTittle::Reflect(engine::TypeBuilder<LevelTittle>& t) {
  t.Field("guidePanel", &LevelTittle::guidePanel)
      .Field("director", &LevelTittle::director)
      .Method("PlayerReset", &LevelTittle::PlayerReset)
      .Method("JumpPlay", &LevelTittle::JumpPlay);
}
