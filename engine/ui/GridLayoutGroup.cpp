/*
 * Places a group's children in a grid of equal cells and reports the size that grid wants.
 * SetLayout and PreferredSize both take their column and row counts from GridShape, so the two
 * agree. SetLayout then aligns the whole block inside the padding and turns each child's index
 * into a cell.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void GridLayoutGroup::GridShape(int n, int& columns, int& rows) const {
  columns = rows = 1;
  if (n <= 0) return;
  RectTransform* self = rectTransform();
  Vector2 size = self ? self->size() : Vector2{};
  // A row of n cells has n - 1 gaps, so one gap is added to the inner length before dividing: 320
  // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 absorbs float error, and the
  // result is at least 1.
  auto fit = [](float inner, float cell, float gap) {
    return std::max(1, static_cast<int>(std::floor((inner + gap + 0.001f) / std::max(cell + gap, 0.001f))));
  };
  int k = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    columns = k;
    // Rounds up so that a partly filled last row counts: 7 children in 3 columns make 3 rows.
    rows = (n + columns - 1) / columns;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = k;
    columns = (n + rows - 1) / rows;
  } else if (startAxis == Axis::Horizontal) {
    columns = std::min(n, fit(size.x - padding.left - padding.right, cellSize.x, spacing.x));
    rows = (n + columns - 1) / columns;
  } else {
    rows = std::min(n, fit(size.y - padding.top - padding.bottom, cellSize.y, spacing.y));
    columns = (n + rows - 1) / rows;
  }
}

void GridLayoutGroup::SetLayout() {
  RectTransform* self = rectTransform();
  if (!self) return;
  auto kids = Children();
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  int cols = 1, rows = 1;
  GridShape(n, cols, rows);
  Vector2 size = self->size();
  float blockW = cols * cellSize.x + (cols - 1) * spacing.x;
  float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
  // Alignment values run three to a row: 5 is row 1, column 2, which puts half of the spare height
  // and all of the spare width before the block.
  int arow = static_cast<int>(childAlignment) / 3, acol = static_cast<int>(childAlignment) % 3;
  float x0 = padding.left + (size.x - padding.left - padding.right - blockW) * acol * 0.5f;
  float y0 = padding.top + (size.y - padding.top - padding.bottom - blockH) * arow * 0.5f;
  bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  for (int i = 0; i < n; ++i) {
    int cx, cy;
    if (startAxis == Axis::Horizontal) {
      cx = i % cols;
      cy = i / cols;
    } else {
      cy = i % rows;
      cx = i / rows;
    }
    // Mirrored after the cell is chosen, so with a right-hand start an incomplete row leaves its
    // empty cells on the left.
    if (right) cx = cols - 1 - cx;
    if (lower) cy = rows - 1 - cy;
    PlaceChild(kids[static_cast<size_t>(i)], x0 + cx * (cellSize.x + spacing.x), y0 + cy * (cellSize.y + spacing.y),
               cellSize.x, cellSize.y);
  }
}

Vector2 GridLayoutGroup::PreferredSize() const {
  int n = static_cast<int>(Children().size());
  int cols = 1, rows = 1;
  GridShape(n, cols, rows);
  // GridShape answers 1 by 1 for no children; zeroing both leaves just the padding.
  if (n == 0) cols = rows = 0;
  float w = cols * cellSize.x + std::max(0, cols - 1) * spacing.x + padding.left + padding.right;
  float h = rows * cellSize.y + std::max(0, rows - 1) * spacing.y + padding.top + padding.bottom;
  return {w, h};
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
  t.Base<LayoutGroup>()
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("startCorner", &GridLayoutGroup::startCorner)
      .Field("startAxis", &GridLayoutGroup::startAxis)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

}  // namespace engine::ui
