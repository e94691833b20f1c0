#pragma once
// A CPU particle system that draws itself. Emits over time and in bursts from a point, a circle or a cone
// (the cone opens along the object's local up), simulates in local or world space on scaled or unscaled
// time, and fades colour and size over each particle's life. Play and Stop reach the systems below it
// in the hierarchy too, unless told otherwise.
#include <random>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/render/Gradient.h"
#include "engine/render/MinMaxCurve.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class ParticleSystemShapeType { Point = 0, Circle = 1, Cone = 2 };
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };

struct ParticleBurst {
  float time = 0;       // seconds into each cycle of the system
  MinMaxCurve count{10};
  int cycles = 1;       // how many times it fires, `repeatInterval` apart
  float repeatInterval = 0.01f;
  bool operator==(const ParticleBurst&) const = default;
};

template <>
struct FieldCodec<ParticleBurst> {
  static void Read(const Json& j, ParticleBurst& v, ReadContext& c);
  static Json Write(const ParticleBurst& v, const WriteContext& w);
};

class ParticleSystem : public Renderable {
 public:
  struct Particle {
    Vector2 position, velocity;  // in the simulation space
    float rotation = 0, angularVelocity = 0;  // degrees, degrees per second
    float size = 1;
    Color color;
    float lifetime = 1, age = 0;
  };

  void OnEnable() override;
  void OnDisable() override;
  void Draw(RenderContext& ctx) override;

  /// Starts (or resumes) emitting from the start of the duration.
  void Play(bool withChildren = true);
  /// Stops emitting; living particles finish their lives unless the behaviour clears them.
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  /// Play() and Stop() with their children, for scene events and Invoke.
  void PlayAll() { Play(true); }
  void StopAll() { Stop(true); }
  /// Removes every living particle.
  void Clear(bool withChildren = true);
  /// Emits `count` particles now, playing or not.
  void Emit(int count);
  /// Advances this system by `dt` seconds (the engine does it each frame; tests may call it directly).
  void Simulate(float dt);

  /// Playing: started and not stopped; a system that does not loop stops by itself once its duration
  /// is over and its last particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  /// Playing or with living particles, here or (with children) below.
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Seconds into the current cycle.
  float time() const { return time_; }
  /// The particle systems below this one, inactive ones included, in hierarchy order (not itself).
  std::vector<ParticleSystem*> GetChildSystems() const;

  /// Advances every enabled system (Stage::Animate).
  static void UpdateAll();

  static void Reflect(TypeBuilder<ParticleSystem>& t);

  // main
  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  MinMaxCurve startLifetime{5.0f};
  MinMaxCurve startSpeed{5.0f};
  MinMaxCurve startSize{1.0f};
  MinMaxCurve startRotation{0.0f};  // degrees
  MinMaxColor startColor;
  float gravityModifier = 0.0f;     // times 9.81 units/s^2 downwards
  float drag = 0.0f;                // share of speed lost per second
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  bool useUnscaledTime = false;
  int maxParticles = 1000;
  int randomSeed = 0;               // 0: derived from the object's name
  // emission
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  // shape
  ParticleSystemShapeType shape = ParticleSystemShapeType::Cone;
  float radius = 1.0f;
  float angle = 25.0f;              // cone half-angle, degrees
  float arc = 360.0f;               // point and circle: directions within this arc from +x, degrees
  // over lifetime (empty = off)
  Gradient colorOverLifetime;
  AnimationCurve sizeOverLifetime;
  MinMaxCurve rotationOverLifetime{0.0f};  // degrees per second
  // drawing
  SpriteRef sprite;                 // null: a soft ink dot

 private:
  void SpawnOne();
  void Seed();
  std::vector<Particle> particles_;
  std::mt19937 rng_;
  bool seeded_ = false;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;       // seconds since Play, before the cycle wraps
  float lastTime_ = -1;  // the previous frame's time, for burst crossings
  float emitCarry_ = 0;
  bool listed_ = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleSystemShapeType, Point, Circle, Cone)
ENGINE_ENUM_NAMES(engine::ParticleSystemSimulationSpace, Local, World)
ENGINE_ENUM_NAMES(engine::ParticleSystemStopBehavior, StopEmitting, StopEmittingAndClear)
