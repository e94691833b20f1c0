/*
 * Curves are stored as keys sorted by time, evaluated with cubic segments, and read from or
 * written to JSON. The sort order is what Evaluate's binary search depends on: the constructor
 * establishes it and AddKey preserves it. Reading turns each accepted JSON form into a key list
 * and passes it through the constructor, so keys may be listed in any order. Writing produces a
 * list of four-value keys, which reading accepts again.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // The stable sort keeps keys of equal time in their given order. Such a pair makes a jump, and
  // swapping its keys would reverse it.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  // Every comparison with NaN is false, so it would slip past both end checks and the search would
  // return the end iterator, which is then dereferenced.
  if (std::isnan(t)) return keys_.front().value;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // First key after t; the segment is [it-1, it) and has a positive length.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& k0 = *(it - 1);
  const Keyframe& k1 = *it;
  // An infinite tangent on either side holds the left value until the next key (a step).
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  const float dt = k1.time - k0.time;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Cubic Hermite basis; tangents are slopes (value per second), so scale them by the segment length.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // For keys (0, 0) and (2, 10) with flat tangents, t = 0.5 gives s = 0.25 and h01 = 0.15625, so
  // the result is 1.5625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

void AnimationCurve::AddKey(Keyframe k) {
  // Finds the first key not earlier than the new one, so a key at the same time is overwritten and
  // otherwise the insertion keeps the order.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), k.time, [](const Keyframe& a, float t) { return a.time < t; });
  if (it != keys_.end() && it->time == k.time) *it = k;
  else keys_.insert(it, k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // The slope would divide by zero here. Two keys at one time form a step instead: v0 up to and
  // including t0, v1 after it.
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({Keyframe{t0, v, 0, 0}, Keyframe{t1, v, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

// ---- JSON ----

namespace {

float ReadNumber(const Json& j, ReadContext& c, bool allowInfinite) {
  if (j.is_number()) return j.get<float>();
  if (allowInfinite && j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s == "inf" || s == "Infinity" || s == "+Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-inf" || s == "-Infinity") return -std::numeric_limits<float>::infinity();
  }
  // Nothing is returned after this call, so the function relies on Fail not coming back; ReadKey
  // does the same.
  c.Fail(allowInfinite ? "expected a number, \"Infinity\" or \"-Infinity\"" : "expected a number");
}

Keyframe ReadKey(const Json& j, ReadContext& c) {
  Keyframe k;
  if (j.is_array()) {
    if (j.size() != 2 && j.size() != 4) c.Fail("a key is [time, value] or [time, value, inTangent, outTangent]");
    // The slots follow the array order, so the two-value form leaves both tangents at Keyframe's
    // defaults.
    float* slots[4] = {&k.time, &k.value, &k.inTangent, &k.outTangent};
    for (size_t i = 0; i < j.size(); ++i) {
      c.Push(std::to_string(i));
      *slots[i] = ReadNumber(j[i], c, i >= 2);
      c.Pop();
    }
    return k;
  }
  if (j.is_object()) {
    static const char* names[4] = {"time", "value", "inTangent", "outTangent"};
    float* slots[4] = {&k.time, &k.value, &k.inTangent, &k.outTangent};
    for (auto& [name, v] : j.items()) {
      int idx = -1;
      for (int i = 0; i < 4; ++i)
        if (name == names[i]) idx = i;
      c.Push(name);
      // Fail must not return here, or the next line would index slots with -1.
      if (idx < 0) c.Fail("unknown key field (time, value, inTangent, outTangent)");
      *slots[idx] = ReadNumber(v, c, idx >= 2);
      c.Pop();
    }
    if (!j.contains("time") || !j.contains("value")) c.Fail("a key needs \"time\" and \"value\"");
    return k;
  }
  c.Fail("expected a key: [time, value, inTangent, outTangent]");
}

Json WriteNumber(float v) {
  // JSON has no infinite numbers, so they are written as strings that ReadNumber accepts for
  // tangents.
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return JsonFloat(v);
}

}  // namespace

void FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& v, ReadContext& c) {
  if (j.is_number()) {
    // With a single key Evaluate returns its value at any time, so a plain number acts as a
    // constant curve.
    v = AnimationCurve({Keyframe{0, j.get<float>(), 0, 0}});
    return;
  }
  const Json* list = &j;
  if (j.is_object()) {
    for (auto& [name, _] : j.items())
      if (name != "keys") {
        c.Push(name);
        c.Fail("unknown curve field (only \"keys\")");
      }
    if (!j.contains("keys")) c.Fail("expected {\"keys\": [...]}");
    c.Push("keys");
    list = &j["keys"];
  }
  if (!list->is_array()) c.Fail("expected a curve: a number, [[time, value, inTangent, outTangent], ...] or {\"keys\": [...]}");
  std::vector<Keyframe> keys;
  keys.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    c.Push(std::to_string(i));
    keys.push_back(ReadKey((*list)[i], c));
    c.Pop();
  }
  // list differs from &j only in the object form, the one case where "keys" was pushed, so pushes
  // and pops stay balanced.
  if (list != &j) c.Pop();
  // The target is assigned only once all keys have been read, so a failure on the way leaves its
  // old curve in place.
  v = AnimationCurve(std::move(keys));
}

Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& v, const WriteContext&) {
  Json out = Json::array();
  for (const Keyframe& k : v.keys())
    out.push_back(Json::array({WriteNumber(k.time), WriteNumber(k.value), WriteNumber(k.inTangent), WriteNumber(k.outTangent)}));
  return out;
}

}  // namespace engine
