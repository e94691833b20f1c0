/*
 * Keeps the running camera effects in one static state and sums them into a single position
 * offset. Shake and Impulse append to the list, Advance ages the entries and drops finished ones,
 * and ApplyToCamera takes back the offset it left on the camera before adding the new sum. That
 * works because the camera, the offset and the transform version are remembered between frames.
 */
#include "engine/render/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
struct Effect {
  int id;
  bool impulse;
  float amplitude, frequency, duration;
  Vector3 velocity;
  bool unscaled;
  float elapsed = 0;
  uint32_t seed;
};
struct ShakeState {
  std::vector<Effect> effects;
  int nextId = 1;
  Ref<Camera> camera;
  Vector3 applied;
  // World version of the camera's transform just after the last offset went on; a different value
  // next frame means something else has moved it.
  uint64_t version = 0;
  float strength = 1.0f;
  bool enabled = true;
};
ShakeState& S() {
  static ShakeState s;
  return s;
}

// Smooth value noise in -1..1 along t, distinct per seed.
float Hash(uint32_t n) {
  n = (n << 13U) ^ n;
  n = n * (n * n * 15731U + 789221U) + 1376312589U;
  return 1.0f - static_cast<float>(n & 0x7fffffffU) / 1073741824.0f;
}
float Noise(float t, uint32_t seed) {
  float i = std::floor(t);
  float f = t - i;
  float u = f * f * (3.0f - 2.0f * f);
  auto k = static_cast<uint32_t>(static_cast<int32_t>(i));
  return Hash(k * 7919U + seed) * (1.0f - u) + Hash((k + 1U) * 7919U + seed) * u;
}

// Zero once the time is up or when the duration is not positive, which also protects the divisions
// below. A shake of amplitude 0.5 over 2 seconds has fade 0.75 after 0.5 seconds, so it stays
// within 0.375 on each axis.
Vector3 OffsetOf(const Effect& e) {
  float t = e.elapsed;
  if (t >= e.duration || e.duration <= 0) return {};
  float fade = 1.0f - t / e.duration;
  if (!e.impulse) {
    float x = Noise(t * e.frequency, e.seed);
    float y = Noise(t * e.frequency, e.seed ^ 0x9e3779b9U);
    return Vector3{x, y, 0} * (e.amplitude * fade);
  }
  // Displacement of a kicked, damped spring: out along the velocity, one and a half swings, at rest by the end.
  float tau = e.duration * 0.25f;
  // With velocity 4 along x and duration 1, t = 1/6 gives tau 0.25, swing 1 and fade squared about
  // 0.69, so the offset is about 0.69.
  float swing = std::sin(2.0f * Mathf::PI * 1.5f * t / e.duration);
  return e.velocity * (tau * swing * fade * fade);
}
}  // namespace

int CameraShake::Shake(float amplitude, float frequency, float duration, bool unscaledTime, bool strengthApplied) {
  auto& s = S();
  // Strength is folded in at the start, so a later SetStrength leaves running effects as they are.
  // A returned 0 means nothing was started; real ids count up from 1.
  if (!strengthApplied) amplitude *= s.strength;
  if (!s.enabled || amplitude == 0) return 0;
  int id = s.nextId++;
  s.effects.push_back({id, false, amplitude, std::max(frequency, 0.0f), duration, {}, unscaledTime, 0,
                       static_cast<uint32_t>(id) * 2654435761U});
  return id;
}

int CameraShake::Impulse(Vector3 velocity, float duration, bool unscaledTime, bool strengthApplied) {
  auto& s = S();
  if (!strengthApplied) velocity = velocity * s.strength;
  if (!s.enabled || (velocity.x == 0 && velocity.y == 0 && velocity.z == 0)) return 0;
  int id = s.nextId++;
  s.effects.push_back({id, true, 0, 0, duration, velocity, unscaledTime, 0, 0});
  return id;
}

void CameraShake::Stop(int id) {
  auto& e = S().effects;
  e.erase(std::remove_if(e.begin(), e.end(), [id](const Effect& x) { return x.id == id; }), e.end());
}

void CameraShake::StopAll() { S().effects.clear(); }

void CameraShake::SetStrength(float v) { S().strength = Mathf::Clamp01(v); }
float CameraShake::strength() { return S().strength; }
void CameraShake::SetEnabled(bool on) {
  S().enabled = on;
  if (!on) StopAll();
}
bool CameraShake::enabled() { return S().enabled; }

int CameraShake::activeCount() { return static_cast<int>(S().effects.size()); }

Vector3 CameraShake::currentOffset() {
  Vector3 sum;
  for (auto& e : S().effects) sum += OffsetOf(e);
  return sum;
}

void CameraShake::Advance() {
  auto& s = S();
  for (auto& e : s.effects) e.elapsed += e.unscaled ? Time::unscaledDeltaTime : Time::deltaTime;
  s.effects.erase(std::remove_if(s.effects.begin(), s.effects.end(),
                                 [](const Effect& e) { return e.elapsed >= e.duration; }),
                  s.effects.end());
}

void CameraShake::ApplyToCamera() {
  auto& s = S();
  Camera* cam = Camera::main();
  Camera* last = s.camera.get();
  // Take last frame's offset off, unless the camera was placed afresh since (the follow camera does that).
  if (last && last->transform()->worldVersion() == s.version && (s.applied.x != 0 || s.applied.y != 0 || s.applied.z != 0))
    last->transform()->set_position(last->transform()->position() - s.applied);
  // Cleared before the early return, so a frame without a main camera cannot lead to the same
  // offset being subtracted twice.
  s.applied = {};
  s.camera = cam;
  if (!cam) return;
  Vector3 off = currentOffset();
  if (off.x != 0 || off.y != 0 || off.z != 0) cam->transform()->set_position(cam->transform()->position() + off);
  s.applied = off;
  // Read after set_position, so this method's own move is not taken for someone else's.
  s.version = cam->transform()->worldVersion();
}

}  // namespace engine
