/*
 * Translates combat moments into animator parameters, particle effects and breath audio for one
 * figure. Operations are called directly or requested through one-shot flags that Update serves in
 * a fixed order. Update then runs the gathering pulse, which OnAttackIn starts and StopXuli ends,
 * and starts the idle breath once the animator has really reached idle after OnIdle. Delayed steps
 * are scheduled by name through Invoke.
 */
#include "combat/PlayerAnimControl.h"

#include <algorithm>

#include "combat/CharacterController.h"
#include "common/ILevelRun.h"
#include "common/ISettings.h"
#include "common/Link.h"
#include "common/TimeManager.h"
#include "engine/audio/AudioTweens.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/TweenManager.h"

using common::ISettings;
using engine::AudioSource;
using engine::ParticleSystem;

namespace {

// Effects are optional: an unset particle system is skipped, so the caller's remaining steps still
// run.
void Play(ParticleSystem* ps) {
  if (ps) ps->Play();
}
void Stop(ParticleSystem* ps) {
  if (ps) ps->Stop();
}

}  // namespace

void PlayerAnimControl::Awake() {
  if (!isEnemyType) instance = this;
}

void PlayerAnimControl::Start() {
  OnIdle();
  Invoke("FindDressPartecalManager", 1.0f);
}

void PlayerAnimControl::OnDestroy() {
  // Clears the shared reference only while it still points here, so a figure destroyed after
  // another has taken over in Awake does not wipe out the newer one.
  if (instance.get() == this) instance.reset();
}

void PlayerAnimControl::FindDressPartecalManager() {
  // Without an offset or a child under it, the manager keeps the value it already had, and while
  // that is null the figure's own effects are used.
  if (!dressPartecalOffset || dressPartecalOffset->childCount() == 0) return;
  dressPartecalManager = dressPartecalOffset->GetChild(0)->GetComponent<DressPartecalManager>();
}

// ---- the animator ----

bool PlayerAnimControl::InIdleState() const {
  // Also false when no animator is set, so a caller that returns on false may use the animator
  // unchecked afterwards.
  return animator && animator->GetCurrentAnimatorStateInfo(0).IsName("idle");
}

namespace {
// Every animator call goes through here so a figure without its animator says so and the rest of the
// operation (sounds, effects) still happens.
engine::Animator* Anim(const engine::Ref<engine::Animator>& a, const engine::GameObject* owner) {
  if (!a) engine::Debug::LogError("PlayerAnimControl: " + (owner ? owner->name : std::string()) + " 未设置 animator");
  return a.get();
}
}  // namespace

void PlayerAnimControl::StopXuli() {
  isStartXuli = false;
  xuliTimer = 0.0f;
  xuliIntervalTimer = 0.0f;
  xuliInterval = 1.0f;
  // The tween has to be killed too: left running, it would go on writing xuliInterval over the 1 s
  // just restored.
  xuliTween.Kill();
}

void PlayerAnimControl::OnIdle() {
  if (auto* a = Anim(animator, gameObject())) a->SetTrigger("toIdle");
  StopAllAudio();
  // This is only a request. Update starts the idle breath when InIdleState reports true, which
  // never happens on a figure without an animator.
  isInIdle = true;
  StopXuli();
  Stop(fxAttackOutFinalSkill);
}

void PlayerAnimControl::OnAttackIn() {
  if (!InIdleState()) return;
  engine::Animator* a = animator.get();
  a->SetTrigger("toIn");
  a->SetBool("isIn", true);
  // Clears triggers left pending by earlier moves, so that none of them can pull the figure out of
  // the gathering.
  a->ResetTrigger("toIdle");
  a->ResetTrigger("toOut");
  a->ResetTrigger("toFinish");
  PlayAudio(sourceBreath, soundBreathIn, ISettings::SoundAll() * ISettings::SoundBreath(), false);
  xuliTimer = 0.0f;
  xuliInterval = 1.0f;
  // The interval shrinks from 1 s to 0.2 s for the player or 0.5 s for the boss, so pulses quicken
  // as the gathering lasts, up to at most five or two a second. The field is overwritten on each
  // gathering, so a value set beforehand has no effect on the pulse.
  targetDuration = isEnemyType ? 0.5f : 0.2f;
  isStartXuli = true;
  xuliTween.Kill();
  xuliTween = engine::Tween::To(
      this, [this] { return xuliInterval; }, [this](float v) { xuliInterval = v; }, targetDuration, targetTime);
}

void PlayerAnimControl::ShowInSpark_2() {
  // The dress set's spark overwrites the field itself, so the figure's own spark is not kept for
  // later calls. If the dress set has none, nothing plays.
  if (dressPartecalManager) inSpark_2 = dressPartecalManager->inSpark;
  Play(inSpark_2);
}

// Unlike OnIdle, this leaves the sounds alone and does not request the idle breath.
void PlayerAnimControl::AttackInToIdle() {
  if (auto* a = Anim(animator, gameObject())) {
    a->SetBool("isIn", false);
    a->SetTrigger("toIdle");
  }
  StopXuli();
}

void PlayerAnimControl::SetIsAttackShort(bool b) {
  if (auto* a = Anim(animator, gameObject())) a->SetBool("isAttackShort", b);
}

void PlayerAnimControl::OnAttackOut_1() {
  if (!InIdleState()) return;
  animator->SetTrigger("toAttack_short");
  animator->SetBool("isIn", false);
}

void PlayerAnimControl::OnAttackOut() {
  if (auto* a = Anim(animator, gameObject())) {
    a->SetTrigger("toOut");
    a->SetBool("isIn", false);
    // Each charged dash starts as an ordinary one. OnAttackOut_3 raises the flag again, so it has
    // to be called after this method to have an effect.
    a->SetBool("isAttackOut3", false);
    // A short-dash trigger not yet taken by the animator must not play on top of the charged dash.
    a->ResetTrigger("toAttack_short");
  }
  if (dressPartecalManager) fxAttackOutLiner = dressPartecalManager->fxAttackOutLiner;
  Play(fxAttackOutLiner);
  StopXuli();
}

void PlayerAnimControl::OnAttackOut_3() {
  Play(fxAttackOutArea);
  Play(fxAttackOutFinalSkill);
  Play(attack3Spark);
  if (auto* a = Anim(animator, gameObject())) a->SetBool("isAttackOut3", true);
}

void PlayerAnimControl::OnWall() {
  PlayAudio(sourceMovement, soundOnWall, ISettings::SoundAll() * ISettings::SoundVFX(), false);
}

void PlayerAnimControl::OnAttackFinish() {
  Stop(fxAttackOutLiner);
  if (auto* a = Anim(animator, gameObject())) {
    a->SetTrigger("toFinish");
    // A toIn still pending from the gathering could otherwise start the gathering animation again
    // after the finish.
    a->ResetTrigger("toIn");
  }
}

void PlayerAnimControl::OnTired() {
  if (auto* a = Anim(animator, gameObject())) a->SetTrigger("toTired");
  PlayAudio(sourceBreath, soundBreathOut, ISettings::SoundAll() * 0.8f * ISettings::SoundBreath(), false);
  isBreathOut = true;
  Invoke("EndBreathOut", 2.0f);
}

void PlayerAnimControl::EndBreathOut() { isBreathOut = false; }

void PlayerAnimControl::OnHurt() {
  if (auto* a = Anim(animator, gameObject())) {
    a->SetTrigger("toHurt");
    // Drops moves requested before the hit, so that none of them follows straight on the hurt
    // animation.
    for (const char* t : {"toIn", "toOut", "toFinish", "toTired", "toAttack_short"}) a->ResetTrigger(t);
  }
  Play(hurtSpark);
}

void PlayerAnimControl::OnDied() {
  if (auto* a = Anim(animator, gameObject())) a->SetTrigger("toDied");
  Play(diedBloodPool);
  // The collider and the controllers sit on the parent. A figure without one still shows its
  // death, but nothing is disabled and no level failure is scheduled.
  engine::Transform* parent = transform()->parent();
  if (!parent) {
    engine::Debug::LogError("PlayerAnimControl: 角色形象没有父物体");
    return;
  }
  if (auto* col = parent->GetComponent<engine::Collider2D>()) col->set_enabled(false);
  if (isEnemyType) {
    // The boss's dash engine is reached by its registered name: this figure only switches it off.
    for (engine::Component* c : parent->GetComponents<engine::Component>())
      if (c->TypeName() == "BossController") {
        c->set_enabled(false);
        break;
      }
    return;
  }
  if (auto* cc = parent->GetComponent<CharacterController>()) cc->set_enabled(false);
  // Scheduled on this figure rather than on the controller, which has just been switched off.
  Invoke("DiedLevelFail", 2.0f);
}

void PlayerAnimControl::DiedLevelFail() {
  if (auto* run = common::Link<common::ILevelRun>::Get()) run->LevelFail();
}

void PlayerAnimControl::SetHatState(int health) {
  // With three hats, health 2 shows hats 0 and 1, health 5 shows all three and health -1 shows
  // none. An empty slot is skipped below but still takes up its position in the count.
  const int shown = std::min(static_cast<int>(hatList.size()), std::max(health, 0));
  for (int i = 0; i < static_cast<int>(hatList.size()); ++i)
    if (hatList[static_cast<size_t>(i)]) hatList[static_cast<size_t>(i)]->SetActive(i < shown);
}

// ---- sound ----
// A source has at most one fade: a new sound or fade on it replaces the one still running, so a
// breath started after StopAllAudio is not stopped when that earlier fade-out ends.

void PlayerAnimControl::PlayAudio(AudioSource* source, const engine::AudioClipRef& clip, float volume, bool loop) {
  if (!source) return;
  engine::TweenManager::Kill(source);
  // The volume moves gradually from where it stands, so a sound played after StopAudio swells up
  // from a low level instead of starting at full loudness.
  engine::DOFade(source, volume, audioFadeTime);
  source->set_clip(clip);
  source->loop = loop;
  source->Play();
}

void PlayerAnimControl::StopAudio(AudioSource* source) {
  if (!source) return;
  engine::TweenManager::Kill(source);
  engine::DOFade(source, 0.01f, audioFadeTime * 0.5f);
}

void PlayerAnimControl::StopAllAudio() {
  StopAudio(sourceAttack);
  StopAudio(sourceMovement);
  if (AudioSource* breath = sourceBreath.get()) {
    engine::TweenManager::Kill(breath);
    // The callback runs only when the fade ends, 2 s later with the default audioFadeTime, and the
    // source may be gone by then. It therefore holds a Ref and tests it instead of using the raw
    // pointer.
    engine::Ref<AudioSource> keep = breath;
    engine::DOFade(breath, 0.01f, audioFadeTime * 0.5f)->OnComplete([keep] {
      if (keep) keep->Stop();
    });
  }
}

void PlayerAnimControl::RestartBreathAudio(float volume) {
  if (AudioSource* breath = sourceBreath.get()) {
    // Killing the fade also discards the Stop that StopAllAudio attached to it, so a breath that
    // is still fading out carries on. Play is not called here, so a source that has already
    // stopped stays silent.
    engine::TweenManager::Kill(breath);
    engine::DOFade(breath, volume, audioFadeTime * 0.5f);
  }
}

// ---- per frame ----

void PlayerAnimControl::Update() {
  // Each flag is cleared before its operation runs, so a request raised again during the operation
  // survives to the next frame. The order matters when several are set: with isAttackOut and
  // isHurt together, OnAttackOut sets toOut and OnHurt then resets it, so the hurt wins.
  if (isSetHealth) { isSetHealth = false; SetHatState(healthState); }
  if (isIdle) { isIdle = false; OnIdle(); }
  if (isAttackIn) { isAttackIn = false; OnAttackIn(); }
  if (isAttackOut) { isAttackOut = false; OnAttackOut(); }
  if (isAttackFinish) { isAttackFinish = false; OnAttackFinish(); }
  if (isTired) { isTired = false; OnTired(); }
  if (isHurt) { isHurt = false; OnHurt(); }
  if (isDied) { isDied = false; OnDied(); }

  if (isStartXuli) {
    float dt = engine::Time::deltaTime;
    if (!isEnemyType) {
      TimeManager* tm = TimeManager::Instance();
      // The player's pulse follows the TimeManager's player clock, so it can run at a different
      // pace from the rest of the scene. Without a manager it falls back to the engine's delta.
      dt = tm ? tm->playerTimeDelta : engine::Time::deltaTime;
    }
    xuliTimer += dt;
    // The timer restarts from zero and the overshoot is dropped: with a 1 s interval and 0.3 s
    // frames, the pulse comes at 1.2 s and the next count begins at 0, not 0.2.
    if (xuliTimer > xuliInterval) {
      Play(dressPartecalManager ? dressPartecalManager->fxXuli.get() : fxXuli.get());
      xuliTimer = 0.0f;
    }
  }

  // The flag is cleared on the first idle frame, so the looping breath is started once per OnIdle
  // and not restarted on each frame spent in idle.
  if (isInIdle && InIdleState()) {
    isInIdle = false;
    if (!isBreathOut)
      PlayAudio(sourceBreath, soundBreathIdle, ISettings::SoundAll() * 0.5f * ISettings::SoundBreath(), true);
  }
}

void PlayerAnimControl::Reflect(engine::TypeBuilder<PlayerAnimControl>& t) {
  using P = PlayerAnimControl;
  // FindDressPartecalManager, EndBreathOut and DiedLevelFail are also named as strings in the
  // Invoke calls of Start, OnTired and OnDied; renaming one means changing both places.
  t.Field("isEnemyType", &P::isEnemyType)
      .Field("healthState", &P::healthState)
      .Field("isSetHealth", &P::isSetHealth)
      .Field("isIdle", &P::isIdle)
      .Field("isAttackIn", &P::isAttackIn)
      .Field("isAttackOut", &P::isAttackOut)
      .Field("isAttackFinish", &P::isAttackFinish)
      .Field("isTired", &P::isTired)
      .Field("isHurt", &P::isHurt)
      .Field("isDied", &P::isDied)
      .Field("animator", &P::animator)
      .Field("hatList", &P::hatList)
      .Field("arrowUI", &P::arrowUI)
      .Field("dressPartecalOffset", &P::dressPartecalOffset)
      .Field("dressPartecalManager", &P::dressPartecalManager)
      .Field("fxXuli", &P::fxXuli)
      .Field("fxAttackOutArea", &P::fxAttackOutArea)
      .Field("fxAttackOutLiner", &P::fxAttackOutLiner)
      .Field("fxAttackOutFinalSkill", &P::fxAttackOutFinalSkill)
      .Field("inSpark_1", &P::inSpark_1)
      .Field("inSpark_2", &P::inSpark_2)
      .Field("hurtSpark", &P::hurtSpark)
      .Field("attack3Spark", &P::attack3Spark)
      .Field("diedBloodPool", &P::diedBloodPool)
      .Field("sourceMovement", &P::sourceMovement)
      .Field("sourceAttack", &P::sourceAttack)
      .Field("sourceBreath", &P::sourceBreath)
      .Field("soundMovement", &P::soundMovement)
      .Field("soundAttack", &P::soundAttack)
      .Field("soundBreathIdle", &P::soundBreathIdle)
      .Field("soundBreathIn", &P::soundBreathIn)
      .Field("soundBreathOut", &P::soundBreathOut)
      .Field("soundBreathAttack", &P::soundBreathAttack)
      .Field("soundAttackIn", &P::soundAttackIn)
      .Field("soundNoHit", &P::soundNoHit)
      .Field("soundOnWall", &P::soundOnWall)
      .Field("audioFadeTime", &P::audioFadeTime)
      .Field("isStartXuli", &P::isStartXuli)
      .Field("xuliTimer", &P::xuliTimer)
      .Field("xuliInterval", &P::xuliInterval)
      .Field("isInIdle", &P::isInIdle)
      .Field("xuliIntervalTimer", &P::xuliIntervalTimer)
      .Field("targetDuration", &P::targetDuration)
      .Field("targetTime", &P::targetTime)
      .Field("isBreathOut", &P::isBreathOut)
      .Method("OnIdle", &P::OnIdle)
      .Method("OnAttackIn", &P::OnAttackIn)
      .Method("ShowInSpark_2", &P::ShowInSpark_2)
      .Method("AttackInToIdle", &P::AttackInToIdle)
      .Method("SetIsAttackShort", &P::SetIsAttackShort)
      .Method("OnAttackOut_1", &P::OnAttackOut_1)
      .Method("OnAttackOut", &P::OnAttackOut)
      .Method("OnAttackOut_3", &P::OnAttackOut_3)
      .Method("OnWall", &P::OnWall)
      .Method("OnAttackFinish", &P::OnAttackFinish)
      .Method("OnTired", &P::OnTired)
      .Method("OnHurt", &P::OnHurt)
      .Method("OnDied", &P::OnDied)
      .Method("SetHatState", &P::SetHatState)
      .Method("StopAllAudio", &P::StopAllAudio)
      .Method("RestartBreathAudio", &P::RestartBreathAudio)
      .Method("FindDressPartecalManager", &P::FindDressPartecalManager)
      .Method("EndBreathOut", &P::EndBreathOut)
      .Method("DiedLevelFail", &P::DiedLevelFail);
}
