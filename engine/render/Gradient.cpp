/*
 * Evaluates colour gradients and converts them, and minimum/maximum colour pairs, to and from
 * JSON. Evaluate depends on the keys being in time order, which the constructor sees to, so Read
 * can hand over keys in whatever order the data lists them.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

Gradient::Gradient(std::vector<GradientKey> keys) : keys_(std::move(keys)) {
  // A stable sort keeps keys of equal time in their given order, which makes a hard colour step
  // possible: the first such key ends one blend and the last begins the next.
  std::stable_sort(keys_.begin(), keys_.end(), [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const {
  if (keys_.empty()) return Color::white();
  if (t <= keys_.front().time) return keys_.front().color;
  if (t >= keys_.back().time) return keys_.back().color;
  for (size_t i = 1; i < keys_.size(); ++i)
    if (t <= keys_[i].time) {
      const auto& a = keys_[i - 1];
      const auto& b = keys_[i];
      float span = b.time - a.time;
      // With keys at 0, 0.5 and 1, t = 0.6 stops at the third key and blends (0.6 - 0.5) / 0.5 =
      // 0.2 of the way from the second.
      return Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
    }
  // A NaN t fails every comparison above and ends up here.
  return keys_.back().color;
}

void FieldCodec<Gradient>::Read(const Json& j, Gradient& v, ReadContext& c) {
  if (j.is_string()) {
    Color col;
    FieldCodec<Color>::Read(j, col, c);
    v = Gradient({{0, col}});
    return;
  }
  if (!j.is_array()) c.Fail("expected [[time, colour], ...]");
  std::vector<GradientKey> keys;
  for (size_t i = 0; i < j.size(); ++i) {
    // The index stays pushed while its key is read, with "1" added for the colour, so the context
    // holds the path to the value being read. Each Push needs its Pop.
    c.Push(std::to_string(i));
    const Json& k = j[i];
    if (!k.is_array() || k.size() != 2 || !k[0].is_number()) c.Fail("expected [time, colour]");
    GradientKey key;
    key.time = k[0].get<float>();
    c.Push("1");
    FieldCodec<Color>::Read(k[1], key.color, c);
    c.Pop();
    keys.push_back(key);
    c.Pop();
  }
  v = Gradient(std::move(keys));
}

Json FieldCodec<Gradient>::Write(const Gradient& v, const WriteContext& w) {
  Json a = Json::array();
  for (auto& k : v.keys()) a.push_back(Json::array({JsonFloat(k.time), FieldCodec<Color>::Write(k.color, w)}));
  return a;
}

void FieldCodec<MinMaxColor>::Read(const Json& j, MinMaxColor& v, ReadContext& c) {
  if (j.is_object()) {
    if (!j.contains("min") || !j.contains("max")) c.Fail("expected {\"min\": colour, \"max\": colour}");
    c.Push("min");
    FieldCodec<Color>::Read(j["min"], v.min, c);
    c.Pop();
    c.Push("max");
    FieldCodec<Color>::Read(j["max"], v.max, c);
    c.Pop();
    return;
  }
  FieldCodec<Color>::Read(j, v.min, c);
  v.max = v.min;
}

Json FieldCodec<MinMaxColor>::Write(const MinMaxColor& v, const WriteContext& w) {
  // Equal ends collapse to a bare colour, which Read expands again into the same pair.
  if (v.min == v.max) return FieldCodec<Color>::Write(v.min, w);
  return Json{{"min", FieldCodec<Color>::Write(v.min, w)}, {"max", FieldCodec<Color>::Write(v.max, w)}};
}

}  // namespace engine
