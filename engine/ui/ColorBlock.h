/*
 * Holds the state tints as a plain value and maps it to and from JSON through the FieldCodec
 * specialisation below, which hands each colour to Color's own codec. Reading changes just the
 * members named in the JSON, while writing puts out the full set, so written data does not lean on
 * the defaults.
 */
#pragma once
// The tints of a selectable's states, multiplied by `colorMultiplier` and faded over `fadeDuration`
// seconds (unscaled). JSON: an object with any of these members.
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
  // The same grey as the pressed tint; the alpha of 128/255, about 0.5, is what sets the two
  // apart.
  Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
  bool operator==(const ColorBlock&) const = default;

  static ColorBlock defaultColorBlock() { return {}; }
};

}  // namespace engine::ui

namespace engine {
template <>
struct FieldCodec<ui::ColorBlock> {
  // Absent members keep the value v already has: {"fadeDuration": 0} read into a default block
  // changes the fade and leaves the four tints alone.
  static void Read(const Json& j, ui::ColorBlock& v, ReadContext& c) {
    if (!j.is_object()) c.Fail("expected an object of state colours");
    for (auto& [k, x] : j.items()) {
      // The key is pushed before its value is read, so that a failure is reported under that
      // member; each Push needs its Pop.
      c.Push(k);
      if (k == "normalColor") FieldCodec<Color>::Read(x, v.normalColor, c);
      else if (k == "highlightedColor") FieldCodec<Color>::Read(x, v.highlightedColor, c);
      else if (k == "pressedColor") FieldCodec<Color>::Read(x, v.pressedColor, c);
      else if (k == "disabledColor") FieldCodec<Color>::Read(x, v.disabledColor, c);
      else if (k == "colorMultiplier") FieldCodec<float>::Read(x, v.colorMultiplier, c);
      else if (k == "fadeDuration") FieldCodec<float>::Read(x, v.fadeDuration, c);
      else c.Fail("unknown member \"" + k + "\" of a colour block");
      c.Pop();
    }
  }
  static Json Write(const ui::ColorBlock& v, const WriteContext& w) {
    return Json{{"normalColor", FieldCodec<Color>::Write(v.normalColor, w)},
                {"highlightedColor", FieldCodec<Color>::Write(v.highlightedColor, w)},
                {"pressedColor", FieldCodec<Color>::Write(v.pressedColor, w)},
                {"disabledColor", FieldCodec<Color>::Write(v.disabledColor, w)},
                {"colorMultiplier", JsonFloat(v.colorMultiplier)},
                {"fadeDuration", JsonFloat(v.fadeDuration)}};
  }
};
}  // namespace engine
