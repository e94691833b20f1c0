#pragma once
// What a text is laid out with: face, size, colour, box and the wrap and alignment rules.
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

class Font;

/// Where the text block sits in its box.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
/// Wrap: lines break at the box's width. Overflow: lines run on past it.
enum class HorizontalWrapMode { Wrap, Overflow };
/// Truncate: lines that do not fit the box's height whole are dropped. Overflow: they show below it.
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
  Font* font = nullptr;
  /// Size in canvas units (pixels of the reference resolution).
  int fontSize = 36;
  /// Every size (the font size and rich-text sizes) is multiplied by this: the player's text size.
  float sizeFactor = 1.0f;
  Color color = Color::white();
  /// Line height as a multiple of the face's own line height.
  float lineSpacing = 1.0f;
  /// <color=#RRGGBB(AA)>..</color> and <size=N>..</size> are read as styling, not shown.
  bool richText = true;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  /// The box: its size, and the pivot (fraction of the size) that is the origin of the vertices.
  Vector2 generationExtents{100, 100};
  Vector2 pivot{0.5f, 0.5f};
  /// Screen pixels per canvas unit: glyphs are rasterised at fontSize x scaleFactor pixels.
  float scaleFactor = 1.0f;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                  LowerLeft, LowerCenter, LowerRight)
ENGINE_ENUM_NAMES(engine::ui::HorizontalWrapMode, Wrap, Overflow)
ENGINE_ENUM_NAMES(engine::ui::VerticalWrapMode, Truncate, Overflow)
