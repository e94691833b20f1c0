/*
 * Spawns particles, ages and moves them on the CPU, and queues each visible one as a textured
 * quad. Enabling a system puts it in one shared list, which UpdateAll walks to call Simulate.
 * Simulate moves the living particles, drops the expired ones, then turns elapsed time into new
 * ones through SpawnOne; Draw only reads the result. playing_ and emitting_ are separate, so a
 * system whose duration has run out counts as playing until its last particle dies. The generator
 * must be seeded before it is used, so Play, Emit and Simulate each call Seed first.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// The enabled systems, as plain pointers that own nothing. OnEnable adds and OnDisable removes, so
// a system has to be disabled before it is destroyed.
std::vector<ParticleSystem*>& Systems() {
  static std::vector<ParticleSystem*> l;
  return l;
}

// A soft, slightly ragged ink dot: the look of a particle without a sprite.
SDL_Texture* InkDot() {
  static TexturePtr tex;
  // An SDL texture belongs to the renderer that made it, so the dot is built again when the
  // renderer generation changes.
  static unsigned gen = 0;
  if (!Window::sdlRenderer()) return nullptr;
  if (!tex || gen != Window::rendererGeneration()) {
    const int N = 64;
    std::vector<uint8_t> px(N * N * 4);
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        // Pixel centres are mapped to -1..1, so x = 0 gives -0.984 and x = 63 gives 0.984.
        float dx = (x + 0.5f) / N * 2 - 1, dy = (y + 0.5f) / N * 2 - 1;
        float a = std::atan2(dy, dx);
        // The radius wobbles between about 0.825 and 0.935. Whole multiples of the angle make the
        // outline close without a step where atan2 jumps from pi to -pi, and staying below 1 keeps
        // the dot inside the texture.
        float edge = 0.88f + 0.035f * std::sin(a * 3 + 1.3f) + 0.02f * std::sin(a * 7 + 0.4f);
        float r = std::sqrt(dx * dx + dy * dy);
        float alpha = Mathf::Clamp01((edge - r) / 0.25f);
        size_t i = (static_cast<size_t>(y) * N + x) * 4;
        // The colour is plain white, so the vertex colour alone decides the tint.
        px[i] = px[i + 1] = px[i + 2] = 255;
        // Squaring softens the rim: 0.125 inside the edge, alpha is 0.5 before squaring and is
        // stored as 64.
        px[i + 3] = static_cast<uint8_t>(std::lround(alpha * alpha * 255));
      }
    tex = Texture::FromRGBA(px.data(), N, N, true);
    gen = Window::rendererGeneration();
  }
  return tex ? tex->sdl() : nullptr;
}

}  // namespace

// Keys may come in any order, and a key that is absent leaves that member of `v` as it was.
void FieldCodec<ParticleBurst>::Read(const Json& j, ParticleBurst& v, ReadContext& c) {
  if (!j.is_object()) c.Fail("expected {\"time\": s, \"count\": n | [min, max], \"cycles\": n, \"repeatInterval\": s}");
  for (auto& [k, x] : j.items()) {
    c.Push(k);
    if (k == "time") FieldCodec<float>::Read(x, v.time, c);
    else if (k == "count") FieldCodec<MinMaxCurve>::Read(x, v.count, c);
    else if (k == "cycles") FieldCodec<int>::Read(x, v.cycles, c);
    else if (k == "repeatInterval") FieldCodec<float>::Read(x, v.repeatInterval, c);
    else c.Fail("unknown burst field \"" + k + "\"");
    c.Pop();
  }
}

Json FieldCodec<ParticleBurst>::Write(const ParticleBurst& v, const WriteContext& w) {
  return Json{{"time", JsonFloat(v.time)}, {"count", FieldCodec<MinMaxCurve>::Write(v.count, w)}, {"cycles", v.cycles},
              {"repeatInterval", JsonFloat(v.repeatInterval)}};
}

// Plays only itself, since each child has its own playOnAwake. A system disabled while playing
// keeps its clock and particles, and carries on from there when enabled again.
void ParticleSystem::OnEnable() {
  Renderable::OnEnable();
  if (!listed_) {
    listed_ = true;
    Systems().push_back(this);
  }
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  Renderable::OnDisable();
  if (listed_) {
    listed_ = false;
    auto& l = Systems();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
  }
}

// Seeds once in the system's life, so a later Play continues the random sequence instead of
// repeating it, and changing randomSeed after the first use has no effect.
void ParticleSystem::Seed() {
  if (seeded_) return;
  seeded_ = true;
  uint32_t s = static_cast<uint32_t>(randomSeed);
  if (s == 0) {
    // Same scene, same pattern: the seed comes from the object's place in the hierarchy, not the run.
    std::string where;
    for (Transform* t = transform(); t; t = t->parent())
      where += t->gameObject()->name + "#" + std::to_string(t->GetSiblingIndex()) + "/";
    // Setting the lowest bit keeps the derived seed from being 0.
    s = static_cast<uint32_t>(std::hash<std::string>{}(where)) | 1U;
  }
  rng_.seed(s);
}

std::vector<ParticleSystem*> ParticleSystem::GetChildSystems() const {
  auto all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  return all;
}

void ParticleSystem::Play(bool withChildren) {
  Seed();
  // A system that is already playing keeps its clock; only its children are still told to play.
  if (!playing_) {
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    // Just below zero, because bursts fire in the half-open interval (prev, end]. Starting at
    // exactly 0 would skip a burst whose time is 0.
    lastTime_ = -1e-6f;
    emitCarry_ = 0;
  }
  if (withChildren)
    for (auto* c : GetChildSystems()) c->Play(false);
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  // Both flags drop at once, so isPlaying() is false while the remaining particles live on;
  // Simulate still moves them.
  playing_ = false;
  emitting_ = false;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
  if (withChildren)
    for (auto* c : GetChildSystems()) c->Stop(false, behavior);
}

void ParticleSystem::Clear(bool withChildren) {
  particles_.clear();
  if (withChildren)
    for (auto* c : GetChildSystems()) c->Clear(false);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (playing_ || !particles_.empty()) return true;
  if (withChildren)
    for (auto* c : GetChildSystems())
      if (c->IsAlive(false)) return true;
  return false;
}

// Leaves the clock and the flags alone. The maxParticles limit still applies, and a count of zero
// or less spawns nothing.
void ParticleSystem::Emit(int count) {
  Seed();
  for (int i = 0; i < count; ++i) SpawnOne();
}

// Adds one particle, or silently none at the limit. The random draws come in a fixed order, so
// adding, removing or moving one changes the pattern that every seed gives.
void ParticleSystem::SpawnOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  std::uniform_real_distribution<float> u01(0.0f, 1.0f);
  Vector2 pos, dir{0, 1};
  auto inArc = [&]() {
    float a = u01(rng_) * std::clamp(arc, 0.0f, 360.0f) * Mathf::Deg2Rad;
    return Vector2{std::cos(a), std::sin(a)};
  };
  switch (shape) {
    case ParticleSystemShapeType::Point:
      dir = inArc();
      break;
    case ParticleSystemShapeType::Circle: {
      dir = inArc();
      // The square root spreads points evenly over the area: a draw of 0.25 lands at half the
      // radius, and that inner half holds a quarter of the disc.
      pos = dir * (radius * std::sqrt(u01(rng_)));
      break;
    }
    case ParticleSystemShapeType::Cone: {
      // The base is a segment across local up; each point leans outward in proportion to its offset.
      float x = (u01(rng_) * 2 - 1);
      pos = {x * radius, 0};
      // With angle 25, a point halfway out (x = 0.5) leans 12.5 degrees. A base of zero radius has
      // no offsets to go by, so the lean gets its own draw and the cone still opens.
      float lean = (radius > 0 ? x : (u01(rng_) * 2 - 1)) * angle * Mathf::Deg2Rad;
      dir = {std::sin(lean), std::cos(lean)};  // positive offsets lean to +x
      break;
    }
  }
  Particle p;
  float speed = startSpeed.Evaluate(rng_);
  if (simulationSpace == ParticleSystemSimulationSpace::World) {
    Transform* t = transform();
    // In world space the transform is applied once, at birth, so moving the object later leaves
    // its particles behind. Normalizing after z is dropped keeps the speed equal to startSpeed.
    p.position = Vector2(t->TransformPoint(Vector3(pos)));
    Vector3 d = t->TransformDirection(Vector3(dir));
    p.velocity = Vector2(d.x, d.y).normalized() * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.rotation = startRotation.Evaluate(rng_);
  p.angularVelocity = rotationOverLifetime.Evaluate(rng_);
  p.size = startSize.Evaluate(rng_);
  // A single draw blends all channels together, so the colour lies on the line between the two
  // ends. Equal ends use no draw.
  p.color = startColor.min == startColor.max ? startColor.min : Color::Lerp(startColor.min, startColor.max, u01(rng_));
  // The floor keeps the age / lifetime division in Draw from dividing by zero.
  p.lifetime = std::max(1e-3f, startLifetime.Evaluate(rng_));
  particles_.push_back(p);
}

// Advances the particles whether or not the system is playing, so those made by Emit or left after
// Stop still move and die. A negative dt counts as 0.
void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  Seed();
  // Age and move what lives.
  Vector2 g{0, -9.81f * gravityModifier};
  if (simulationSpace == ParticleSystemSimulationSpace::Local && gravityModifier != 0) {
    // Local particles turn with the object, so gravity is turned into its frame to keep pulling
    // down in the world.
    Vector3 lg = transform()->InverseTransformDirection(Vector3(g));
    g = {lg.x, lg.y};
  }
  // Exponential decay makes drag independent of the frame rate: two steps of 0.5 s slow a particle
  // as much as one step of 1 s.
  float keep = drag > 0 ? std::exp(-drag * dt) : 1.0f;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += g * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());

  // Emission comes after ageing, so new particles start at age 0 where they were born, and the
  // expired ones have already made room under maxParticles.
  if (emitting_) {
    float prev = lastTime_;
    time_ += dt;
    float end = time_;
    float d = std::max(duration, 1e-3f);
    // With a delay of 1 and a duration of 5, a frame ending at 6.2 is cut to 6, so the last frame
    // emits only its share.
    if (!loop && end - startDelay >= d) {
      end = startDelay + d;
      emitting_ = false;
    }
    // Continuous emission over the part of this frame after the start delay.
    float from = std::max(prev, startDelay), span = end - from;
    if (span > 0 && rateOverTime > 0) {
      // The fraction is carried over: a rate of 10 over 0.25 s gives 2.5, so two spawn now and 0.5
      // waits for the next frame.
      emitCarry_ += rateOverTime * span;
      int n = static_cast<int>(std::floor(emitCarry_));
      emitCarry_ -= static_cast<float>(n);
      for (int i = 0; i < n; ++i) SpawnOne();
    }
    // Bursts whose moment fell in (prev, end], in every cycle this frame touched.
    for (auto& b : bursts) {
      for (int k = 0; k < std::max(1, b.cycles); ++k) {
        float at = b.time + static_cast<float>(k) * b.repeatInterval;
        // Repeats that would fall at or after the end of the duration are dropped, not moved into
        // the next cycle.
        if (at >= d) break;
        float lp = prev - startDelay, le = end - startDelay;
        if (le < 0) continue;
        // With a duration of 5, a looping frame from 4.9 to 5.1 touches cycles 0 and 1. A burst at
        // time 0 then has moments 0 and 5, and only 5 lies in the interval.
        long c0 = loop ? static_cast<long>(std::floor(std::max(lp, 0.0f) / d)) : 0;
        long c1 = loop ? static_cast<long>(std::floor(le / d)) : 0;
        for (long c = c0; c <= c1; ++c) {
          float moment = static_cast<float>(c) * d + at;
          if (moment > lp && moment <= le) {
            int n = static_cast<int>(std::lround(b.count.Evaluate(rng_)));
            for (int i = 0; i < n; ++i) SpawnOne();
          }
        }
      }
    }
    // The next frame starts exactly where this one ended, so no burst is missed or fired twice.
    lastTime_ = end;
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::UpdateAll() {
  auto list = Systems();  // a system may disable another while it runs
  for (auto* s : list) {
    // The copied pointer is only compared until it is found in the live list, so a system that has
    // left the list is never dereferenced. One enabled during the walk waits for the next call.
    if (std::find(Systems().begin(), Systems().end(), s) == Systems().end()) continue;
    s->Simulate(s->useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
  }
}

void ParticleSystem::Draw(RenderContext& ctx) {
  if (particles_.empty()) return;
  SDL_Texture* tex = nullptr;
  Rect tr{0, 0, 1, 1};
  float tw = 1, th = 1;
  if (sprite) {
    const Texture* t = sprite->texture(&tr);
    if (t) {
      tex = t->sdl();
      tw = static_cast<float>(t->width());
      th = static_cast<float>(t->height());
    }
  }
  // Also reached when the sprite has no SDL texture. The rectangle is reset because
  // sprite->texture may have filled it in.
  if (!tex) {
    tex = InkDot();
    tr = {0, 0, 1, 1};
    tw = th = 1;
  }
  if (!tex) return;
  // The rectangle is divided by the texture size to give 0..1 coordinates, listed from the top
  // left in the same order as the corners below.
  Vector2 uv[4] = {{tr.x / tw, tr.y / th}, {(tr.x + tr.width) / tw, tr.y / th},
                   {(tr.x + tr.width) / tw, (tr.y + tr.height) / th}, {tr.x / tw, (tr.y + tr.height) / th}};
  const bool local = simulationSpace == ParticleSystemSimulationSpace::Local;
  Transform* t = transform();
  // One factor serves both axes, so particles stay square under an uneven scale.
  float scale = local ? t->lossyScale().x : 1.0f;
  const bool colorLife = !colorOverLifetime.keys().empty(), sizeLife = sizeOverLifetime.length() > 0;
  for (auto& p : particles_) {
    float life = p.age / p.lifetime;
    Color c = colorLife ? p.color * colorOverLifetime.Evaluate(life) : p.color;
    if (c.a <= 0) continue;
    float size = p.size * scale * (sizeLife ? sizeOverLifetime.Evaluate(life) : 1.0f);
    if (size <= 0) continue;
    Vector2 centre = local ? Vector2(t->TransformPoint(Vector3(p.position))) : p.position;
    float a = p.rotation * Mathf::Deg2Rad;
    // Half-extents of the quad: ay is ax turned a quarter turn. Size 2 without rotation gives (1,
    // 0) and (0, 1).
    Vector2 ax{std::cos(a) * size * 0.5f, std::sin(a) * size * 0.5f}, ay{-ax.y, ax.x};
    Vector2 corners[4] = {ctx.WorldToScreen(centre - ax + ay), ctx.WorldToScreen(centre + ax + ay),
                          ctx.WorldToScreen(centre + ax - ay), ctx.WorldToScreen(centre - ax - ay)};
    ctx.AddQuad(tex, corners, uv, RenderContext::ToSDL(c));
  }
}

// Play and Stop are registered through PlayAll and StopAll because a member pointer does not carry
// default arguments.
void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Base<Renderable>()
      .Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startDelay", &ParticleSystem::startDelay)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startRotation", &ParticleSystem::startRotation)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("drag", &ParticleSystem::drag)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("randomSeed", &ParticleSystem::randomSeed)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("radius", &ParticleSystem::radius)
      .Field("angle", &ParticleSystem::angle)
      .Field("arc", &ParticleSystem::arc)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Field("rotationOverLifetime", &ParticleSystem::rotationOverLifetime)
      .Field("sprite", &ParticleSystem::sprite)
      .Method("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::PlayAll))
      .Method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::StopAll));
}

}  // namespace engine
