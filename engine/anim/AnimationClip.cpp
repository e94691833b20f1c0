/*
 * Builds animation clips from JSON, then samples their curves and fires their events. Loading
 * looks in a shared cache, parses on a miss, and resolves each curve to its property binding once,
 * so sampling needs no name lookup for properties. Sampling first maps the play time into the
 * clip, then writes each curve's value to the object found by path and type. Parsing rejects
 * curves without keys and keys out of time order, and the evaluators rely on both.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/anim/AnimDataReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
struct ClipCache {
  std::mutex m;
  std::unordered_map<std::string, AnimationClipRef> clips;
};
ClipCache& C() {
  static ClipCache c;
  return c;
}

// Cuts at the first dot: "anim/run.clip.json" gives "run". A leading dot is kept, so ".run" stays
// whole.
std::string Stem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = file.find('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// Three numbers get alpha 1. A string counts only if FromHex accepts it.
bool ColourLike(const Json& v, Color& out) {
  if (v.is_string()) return Color::FromHex(v.get<std::string>().c_str(), out);
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    for (auto& e : v)
      if (!e.is_number()) return false;
    out = Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
    return true;
  }
  return false;
}

struct RawKey {
  float time = 0;
  Json value;
  bool tangents = false;
  float in = 0, out = 0;
};

// Every key value must already be a number. For "constant" the curve still gets linear tangents,
// but EvaluateFloat ignores them and reads the keys themselves.
void BuildFloat(AnimationCurveBinding& b, const std::vector<RawKey>& keys, const std::string& interp) {
  b.stepped = interp == "constant";
  std::vector<Keyframe> kf;
  for (size_t i = 0; i < keys.size(); ++i) {
    Keyframe k;
    k.time = keys[i].time;
    k.value = keys[i].value.get<float>();
    kf.push_back(k);
  }
  auto slope = [&](size_t a, size_t c) {
    float dt = kf[c].time - kf[a].time;
    // Keys may share a time, so a zero gap gives slope 0 instead of a division by zero.
    return dt > 0 ? (kf[c].value - kf[a].value) / dt : 0.0f;
  };
  for (size_t i = 0; i < kf.size(); ++i) {
    if (interp == "smooth") {
      // An inner key takes the slope between its neighbours and the end keys are flat: for (0, 0),
      // (1, 4), (2, 6) the middle slope is (6 - 0) / 2 = 3. Linear would give that key 4 coming in
      // and 2 going out.
      float s = (i == 0 || i + 1 == kf.size()) ? 0.0f : slope(i - 1, i + 1);
      kf[i].inTangent = kf[i].outTangent = s;
    } else {  // linear: each segment is a straight line
      kf[i].inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
      kf[i].outTangent = i + 1 < kf.size() ? slope(i, i + 1) : 0.0f;
    }
    // Tangents written in the key override `interp` for that key alone.
    if (keys[i].tangents) {
      kf[i].inTangent = keys[i].in;
      kf[i].outTangent = keys[i].out;
    }
  }
  b.curve = AnimationCurve(std::move(kf));
}
}  // namespace

AnimationClipRef AnimationClip::Load(const std::string& contentPath) {
  {
    std::lock_guard lk(C().m);
    auto it = C().clips.find(contentPath);
    if (it != C().clips.end()) return it->second;
  }
  // Parsed without the lock, so other loads are not held up; two threads missing together each
  // parse the file and the later store stays cached. A failure throws before anything is stored,
  // so the next call tries again.
  auto clip = FromJson(contentPath, AnimDataReader::ParseFile(contentPath), Stem(contentPath));
  std::lock_guard lk(C().m);
  C().clips[contentPath] = clip;
  return clip;
}

void AnimationClip::ClearCache() {
  std::lock_guard lk(C().m);
  // Drops only the cache's references; clips still held elsewhere live on.
  C().clips.clear();
}

// Any mistake throws, and the reader is local, so only the successful path has to match each Enter
// with a Leave.
AnimationClipRef AnimationClip::FromJson(const std::string& file, const Json& doc, const std::string& name) {
  AnimDataReader r(file);
  if (!doc.is_object()) r.Fail("an animation clip is a JSON object");
  auto clip = std::make_shared<AnimationClip>();
  clip->name_ = r.String(doc, "name", name);
  clip->loop_ = r.Bool(doc, "loop", false);
  float lastTime = 0;

  const Json& curves = r.Array(doc, "curves");
  r.Enter("curves");
  for (size_t ci = 0; ci < curves.size(); ++ci) {
    const Json& e = curves[ci];
    r.Enter(ci);
    if (!e.is_object()) r.Fail("expected a curve object");
    std::string path = r.String(e, "path", "");
    std::string type = r.RequiredString(e, "type");
    std::string property = r.RequiredString(e, "property");
    std::string interp = r.String(e, "interp", "linear");
    if (interp != "linear" && interp != "smooth" && interp != "constant") {
      r.Enter("interp");
      r.Fail("expected \"linear\", \"smooth\" or \"constant\"");
    }
    const Json& keysJ = r.Array(e, "keys");
    if (keysJ.empty()) r.Fail("a curve needs at least one key");
    std::vector<RawKey> keys;
    r.Enter("keys");
    for (size_t ki = 0; ki < keysJ.size(); ++ki) {
      r.Enter(ki);
      const Json& k = keysJ[ki];
      if (!k.is_array() || (k.size() != 2 && k.size() != 4) || !k[0].is_number())
        r.Fail("expected [time, value] or [time, value, inTangent, outTangent]");
      RawKey rk;
      rk.time = k[0].get<float>();
      rk.value = k[1];
      if (k.size() == 4) {
        if (!k[2].is_number() || !k[3].is_number()) r.Fail("tangents must be numbers");
        rk.tangents = true;
        rk.in = k[2].get<float>();
        rk.out = k[3].get<float>();
      }
      // Equal times pass, which lets two keys at one moment form a jump.
      if (!keys.empty() && rk.time < keys.back().time) r.Fail("keys must be in time order");
      keys.push_back(std::move(rk));
      r.Leave();
    }
    r.Leave();
    lastTime = std::max(lastTime, keys.back().time);

    // Colour keys drive the four channels as separate blended curves.
    bool colours = true;
    for (auto& k : keys) {
      Color c;
      colours = colours && ColourLike(k.value, c);
    }
    // Needs every key to read as a colour and the property to have an "r" channel; otherwise the
    // keys take the ordinary path below.
    if (colours && AnimBinding::Find(type, property + ".r", true)) {
      const char* ch[] = {"r", "g", "b", "a"};
      for (int i = 0; i < 4; ++i) {
        std::vector<RawKey> part;
        for (auto& k : keys) {
          Color c;
          ColourLike(k.value, c);
          // A key of [1, 0.5, 0] puts 1, 0.5, 0 and 1 on the r, g, b and a curves. Only time and
          // value are carried over, so the tangents follow `interp`.
          float v = i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a;
          RawKey pk;
          pk.time = k.time;
          pk.value = v;
          part.push_back(std::move(pk));
        }
        AnimationCurveBinding b;
        b.path = path;
        b.type = type;
        b.property = property + "." + ch[i];
        b.binding = AnimBinding::Find(type, b.property, true);
        if (!b.binding) r.Fail("cannot animate " + type + "." + b.property);
        BuildFloat(b, part, interp);
        clip->curves_.push_back(std::move(b));
      }
      r.Leave();
      continue;
    }

    // One key that is not a number makes the whole curve ask for a switching property.
    bool numeric = std::all_of(keys.begin(), keys.end(), [](const RawKey& k) { return k.value.is_number(); });
    AnimationCurveBinding b;
    b.path = path;
    b.type = type;
    b.property = property;
    b.binding = AnimBinding::Find(type, property, numeric);
    if (!b.binding) r.Fail("cannot animate " + type + "." + property + " (no such property)");
    if (b.binding->kind == AnimValueKind::Float) {
      // Reached when the property was registered as a float, since Find returns a registered pair
      // whatever the keys are.
      if (!numeric) r.Fail("the keys of " + type + "." + property + " must be numbers");
      BuildFloat(b, keys, interp);
    } else {
      for (auto& k : keys) b.values.emplace_back(k.time, k.value);
    }
    clip->curves_.push_back(std::move(b));
    r.Leave();
  }
  r.Leave();

  const Json& events = r.Array(doc, "events");
  r.Enter("events");
  for (size_t i = 0; i < events.size(); ++i) {
    r.Enter(i);
    const Json& e = events[i];
    if (!e.is_object()) r.Fail("expected an event object");
    AnimationEvent ev;
    ev.time = r.Number(e, "time", 0.0f);
    ev.functionName = r.RequiredString(e, "function");
    if (e.contains("parameter")) ev.parameter = e["parameter"];
    lastTime = std::max(lastTime, ev.time);
    clip->events_.push_back(std::move(ev));
    r.Leave();
  }
  r.Leave();
  // Stable, so events at the same time fire in the order the clip lists them.
  std::stable_sort(clip->events_.begin(), clip->events_.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });

  // Defaults to the latest key or event: a last key at 1.5 and an event at 2 give length 2. A
  // written length wins, even when it is shorter.
  clip->length_ = r.Number(doc, "length", lastTime);
  if (clip->length_ < 0) {
    r.Enter("length");
    r.Fail("must not be negative");
  }
  return clip;
}

float AnimationClip::ClipTime(double t, bool looping) const {
  if (length_ <= 0) return 0.0f;
  if (looping) {
    double w = std::fmod(t, static_cast<double>(length_));
    // fmod keeps the sign of `t`. With length 2, looping maps 5 to 1, -0.5 to 1.5 and 2 to 0,
    // while a clip that does not loop holds 5 at 2.
    if (w < 0) w += length_;
    return static_cast<float>(w);
  }
  return static_cast<float>(std::clamp(t, 0.0, static_cast<double>(length_)));
}

float AnimationClip::EvaluateFloat(size_t i, float t) const {
  const auto& b = curves_[i];
  if (!b.stepped) return b.curve.Evaluate(t);
  const auto& keys = b.curve.keys();
  float v = keys.front().value;
  // The last key at or before `t` wins, also among keys sharing a time; before the first key its
  // value is used.
  for (auto& k : keys) {
    if (k.time > t) break;
    v = k.value;
  }
  return v;
}

// The reference points into the clip, so it is good only while the clip lives.
const Json& AnimationClip::EvaluateDiscrete(size_t i, float t) const {
  const auto& values = curves_[i].values;
  const Json* v = &values.front().second;
  for (auto& [time, value] : values) {
    if (time > t) break;
    v = &value;
  }
  return *v;
}

void AnimationClip::SampleAnimation(GameObject* root, double t) const {
  if (!root) return;
  float ct = ClipTime(t, loop_);
  for (size_t i = 0; i < curves_.size(); ++i) {
    const auto& b = curves_[i];
    Transform* tr = b.path.empty() ? root->transform() : root->transform()->Find(b.path);
    Object* target = tr ? AnimBinding::TargetOn(tr->gameObject(), b.type) : nullptr;
    // A missing child or component skips just this curve; the others still apply.
    if (!target) continue;
    if (b.discrete()) b.binding->setValue(target, EvaluateDiscrete(i, ct));
    else b.binding->SetFloat(target, EvaluateFloat(i, ct));
  }
}

// The range includes `from` and excludes `to`, so back-to-back steps fire an event on their shared
// boundary once.
void AnimationClip::FireEvents(GameObject* root, double from, double to, bool looping) const {
  if (!root || to <= from || events_.empty()) return;
  // A receiver may destroy the root, so this is checked before each send.
  Ref<GameObject> alive(root);
  auto send = [&](const AnimationEvent& e) {
    if (!alive) return;
    if (AnimBinding::SendMessage(root, e.functionName, e.parameter) == 0)
      Debug::LogError(fmt::format("'{}' AnimationEvent '{}' on animation '{}' has no receiver! Are you missing a component?",
                                  root->name, e.functionName, name_));
  };
  if (!looping || length_ <= 0) {
    for (auto& e : events_)
      if (e.time >= from && e.time < to) send(e);
    return;
  }
  const double len = length_;
  // Pass k covers the times from k * len. With length 2, a step from 3 to 5 covers passes 1 and 2:
  // an event at 0.5 lands on 2.5, which is too early, and on 4.5, which fires.
  auto k0 = static_cast<long long>(std::floor(from / len));
  auto k1 = static_cast<long long>(std::floor(to / len));
  k0 = std::max(k0, k1 - 8);  // a huge step fires the last few passes, not thousands
  for (long long k = k0; k <= k1; ++k)
    for (auto& e : events_) {
      double t = static_cast<double>(k) * len + e.time;
      if (t >= from && t < to) send(e);
    }
}

}  // namespace engine
