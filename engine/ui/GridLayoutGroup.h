#pragma once
// Children in a grid of equal cells, filled row by row (or column by column) from a start corner. Each
// child is sized to the cell.
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  /// Flexible: as many cells per row (or column) as fit; Fixed*: `constraintCount` of them.
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  void SetLayout() override;
  Vector2 PreferredSize() const override;
  /// Columns and rows for `count` children with the current size and settings.
  void GridShape(int count, int& columns, int& rows) const;

  static void Reflect(TypeBuilder<GridLayoutGroup>& t);

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::GridLayoutGroup::Corner, UpperLeft, UpperRight, LowerLeft, LowerRight)
ENGINE_ENUM_NAMES(engine::ui::GridLayoutGroup::Axis, Horizontal, Vertical)
ENGINE_ENUM_NAMES(engine::ui::GridLayoutGroup::Constraint, Flexible, FixedColumnCount, FixedRowCount)
