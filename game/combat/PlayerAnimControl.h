#pragma once
// The swordsman's figure (a child of the player object): turns the controller's moments into animator
// parameters, particle effects and the breath sounds, and shows the hearts as a stack of hats. The
// boss's figure uses it too (`isEnemyType`): its pulse runs on the engine's scaled time and its death
// disables the boss controller instead of the player's.
//
// The one-shot request flags let code that must not touch the animator directly (animation events,
// scene data, other objects' callbacks) ask for an operation; each is served once in the next Update.
#include <vector>

#include "combat/DressPartecalManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenHandle.h"

class PlayerAnimControl : public engine::Component {
 public:
  /// The player's figure (never the boss's); null when the scene has none.
  static PlayerAnimControl* Instance() { return instance.get(); }

  /// Back to idle: trigger "toIdle", fade the sounds, wait for the idle state to start the idle breath,
  /// stop the gathering pulse and the full-dash effect.
  void OnIdle();
  /// Gathering passed the short-dash threshold; only from the "idle" state: breath in and the pulse.
  void OnAttackIn();
  /// Gathering passed the middle threshold: the second spark (the dress set's when worn).
  void ShowInSpark_2();
  /// Gathering cancelled: back to idle and stop the pulse.
  void AttackInToIdle();
  void SetIsAttackShort(bool b);
  /// Start of a short dash; only from the "idle" state.
  void OnAttackOut_1();
  /// Start of a charged dash: the trail (the dress set's when worn), the pulse ends.
  void OnAttackOut();
  /// A dash nearly as long as a full charge: area burst, full-dash effect and spark.
  void OnAttackOut_3();
  /// A wall bounce: the wall-hit sound on the movement channel.
  void OnWall();
  /// End of the dash path.
  void OnAttackFinish();
  /// The dash left the swordsman out of breath: breath out, which holds back the idle breath for 2 s.
  void OnTired();
  void OnHurt();
  /// Death: animation, blood pool, the parent's collider off; the player's controller off and the
  /// level's failure 2 s later (scaled time), or the boss controller off for the boss.
  void OnDied();
  /// Shows hat i when i < min(hats, max(health, 0)).
  void SetHatState(int health);
  /// Fades all three channels to 0.01 over audioFadeTime × 0.5, then stops the breath channel.
  void StopAllAudio();
  /// Fades the breath channel to `volume` over audioFadeTime × 0.5.
  void RestartBreathAudio(float volume);
  /// Fades `source` to `volume` over audioFadeTime, sets clip and looping, and plays. Null parts are skipped.
  void PlayAudio(engine::AudioSource* source, const engine::AudioClipRef& clip, float volume, bool loop);
  /// Fades `source` to 0.01 over audioFadeTime × 0.5 without stopping it.
  void StopAudio(engine::AudioSource* source);

  /// Takes the DressPartecalManager of the first child of `dressPartecalOffset` (invoked 1 s after start).
  void FindDressPartecalManager();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<PlayerAnimControl>& t);

  bool isEnemyType = false;
  /// Hearts for a requested hat refresh.
  int healthState = 3;
  bool isSetHealth = false;
  bool isIdle = false;
  bool isAttackIn = false;
  bool isAttackOut = false;
  bool isAttackFinish = false;
  bool isTired = false;
  bool isHurt = false;
  bool isDied = false;
  engine::Ref<engine::Animator> animator;
  /// One hat per heart, bottom first.
  std::vector<engine::Ref<engine::GameObject>> hatList;
  engine::Ref<engine::Transform> arrowUI;
  engine::Ref<engine::Transform> dressPartecalOffset;
  engine::Ref<DressPartecalManager> dressPartecalManager;
  engine::Ref<engine::ParticleSystem> fxXuli;
  engine::Ref<engine::ParticleSystem> fxAttackOutArea;
  engine::Ref<engine::ParticleSystem> fxAttackOutLiner;
  engine::Ref<engine::ParticleSystem> fxAttackOutFinalSkill;
  engine::Ref<engine::ParticleSystem> inSpark_1;
  engine::Ref<engine::ParticleSystem> inSpark_2;
  engine::Ref<engine::ParticleSystem> hurtSpark;
  engine::Ref<engine::ParticleSystem> attack3Spark;
  engine::Ref<engine::ParticleSystem> diedBloodPool;
  engine::Ref<engine::AudioSource> sourceMovement;
  engine::Ref<engine::AudioSource> sourceAttack;
  engine::Ref<engine::AudioSource> sourceBreath;
  engine::AudioClipRef soundMovement;
  engine::AudioClipRef soundAttack;
  engine::AudioClipRef soundBreathIdle;
  engine::AudioClipRef soundBreathIn;
  engine::AudioClipRef soundBreathOut;
  engine::AudioClipRef soundBreathAttack;
  engine::AudioClipRef soundAttackIn;
  engine::AudioClipRef soundNoHit;
  engine::AudioClipRef soundOnWall;
  /// Seconds of a volume fade.
  float audioFadeTime = 4.0f;
  /// The gathering pulse is running.
  bool isStartXuli = false;
  /// Seconds since the last pulse.
  float xuliTimer = 0.0f;
  /// Seconds between pulses now.
  float xuliInterval = 1.0f;
  /// Waiting for the idle state to start the idle breath.
  bool isInIdle = false;
  float xuliIntervalTimer = 0.0f;
  /// The pulse interval that xuliTween shrinks toward.
  float targetDuration = 0.01f;
  /// Seconds over which the interval shrinks.
  float targetTime = 1.0f;
  engine::TweenHandle xuliTween;
  /// A breath out is sounding; the idle breath waits.
  bool isBreathOut = false;
  static inline engine::Ref<PlayerAnimControl> instance;

 private:
  void StopXuli();
  /// The breath-out hold ends (invoked 2 s after OnTired).
  void EndBreathOut();
  /// The player's death sequence has played out (invoked 2 s after OnDied).
  void DiedLevelFail();
  bool InIdleState() const;
};
