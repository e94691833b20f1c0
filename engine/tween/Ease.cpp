/*
 * Turns an Ease value, a name or a JSON value into a curve. One table indexed by the enum's number
 * pairs each name with its function, so evaluating, naming and parsing all rest on the same rows.
 * A tween fetches its function pointer once in SetEase and then calls it on every update without
 * another lookup.
 */
#include "engine/tween/Ease.h"

#include <tweeny/tweeny.h>

namespace engine {

namespace {

// tweeny's curves run from `start` to `end`; on 0..1 they are the eased progress itself. The ends
// are pinned because the exponential curves stop a thousandth short of them.
template <class Curve>
float Run(float t) {
  // Progress outside the range is clamped too: -0.2 gives 0 and 1.3 gives 1.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Curve::template run<float>(t, 0.0f, 1.0f);
}

using te = tweeny::easing;

struct Entry {
  const char* name;
  Easing::Function fn;
};

// In the order of the enum.
const Entry kTable[] = {
    {"Linear", &Run<te::linearEasing>},
    {"InSine", &Run<te::sinusoidalInEasing>},
    {"OutSine", &Run<te::sinusoidalOutEasing>},
    {"InOutSine", &Run<te::sinusoidalInOutEasing>},
    {"InQuad", &Run<te::quadraticInEasing>},
    {"OutQuad", &Run<te::quadraticOutEasing>},
    {"InOutQuad", &Run<te::quadraticInOutEasing>},
    {"InCubic", &Run<te::cubicInEasing>},
    {"OutCubic", &Run<te::cubicOutEasing>},
    {"InOutCubic", &Run<te::cubicInOutEasing>},
    {"InQuart", &Run<te::quarticInEasing>},
    {"OutQuart", &Run<te::quarticOutEasing>},
    {"InOutQuart", &Run<te::quarticInOutEasing>},
    {"InQuint", &Run<te::quinticInEasing>},
    {"OutQuint", &Run<te::quinticOutEasing>},
    {"InOutQuint", &Run<te::quinticInOutEasing>},
    {"InExpo", &Run<te::exponentialInEasing>},
    {"OutExpo", &Run<te::exponentialOutEasing>},
    {"InOutExpo", &Run<te::exponentialInOutEasing>},
    {"InCirc", &Run<te::circularInEasing>},
    {"OutCirc", &Run<te::circularOutEasing>},
    {"InOutCirc", &Run<te::circularInOutEasing>},
    {"InBack", &Run<te::backInEasing>},
    {"OutBack", &Run<te::backOutEasing>},
    {"InOutBack", &Run<te::backInOutEasing>},
    {"InElastic", &Run<te::elasticInEasing>},
    {"OutElastic", &Run<te::elasticOutEasing>},
    {"InOutElastic", &Run<te::elasticInOutEasing>},
    {"InBounce", &Run<te::bounceInEasing>},
    {"OutBounce", &Run<te::bounceOutEasing>},
    {"InOutBounce", &Run<te::bounceInOutEasing>},
};
constexpr int kCount = static_cast<int>(sizeof(kTable) / sizeof(kTable[0]));
// Catches a missing or extra row, but not two swapped ones, which would pair a name with another
// ease's number. InOutBounce must stay the last enumerator.
static_assert(kCount == static_cast<int>(Ease::InOutBounce) + 1, "one table row per Ease");

const Entry& Row(Ease e) {
  int i = static_cast<int>(e);
  // An Ease cast from an arbitrary integer may lie outside the enum. With 31 rows, -1 and 31 both
  // use the OutQuad row instead of reading past the table.
  return kTable[(i >= 0 && i < kCount) ? i : static_cast<int>(Ease::OutQuad)];
}

}  // namespace

float Easing::Evaluate(Ease e, float t) { return Row(e).fn(t); }
Easing::Function Easing::FunctionOf(Ease e) { return Row(e).fn; }
const char* Easing::Name(Ease e) { return Row(e).name; }

// The match is exact and case-sensitive, and `out` keeps its value when nothing matches.
bool Easing::FromName(const std::string& name, Ease& out) {
  for (int i = 0; i < kCount; ++i)
    if (name == kTable[i].name) {
      // The row index is the enum value: "InQuad" sits in row 4 and is enumerator 4.
      out = static_cast<Ease>(i);
      return true;
    }
  return false;
}

void FieldCodec<Ease>::Read(const Json& j, Ease& v, ReadContext& c) {
  if (j.is_string()) {
    if (!Easing::FromName(j.get<std::string>(), v)) c.Fail("unknown ease \"" + j.get<std::string>() + "\"");
    return;
  }
  if (j.is_number_integer()) {
    int64_t i = j.get<int64_t>();
    if (i < 0 || i >= kCount) c.Fail("ease number out of range");
    v = static_cast<Ease>(i);
    return;
  }
  c.Fail("expected an ease name such as \"OutQuad\"");
}

}  // namespace engine
