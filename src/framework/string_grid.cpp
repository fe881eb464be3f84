/*
 * Keeps a grid of strings as rows of columns that are resized together with the counts. Reads and
 * writes outside the grid are ignored, and edits are gated by the fixed rows and columns, the
 * editing flag and the select-cell callback.
 */
#include "framework/string_grid.h"

namespace cobranca::framework {

TStringGrid::TStringGrid(TComponent* owner, std::string component_name) : TWinControl(owner, std::move(component_name)) {
  color = clWindow;
  // Columns are set first so that the rows made next already have five cells.
  SetColCount(5);
  SetRowCount(5);
}

void TStringGrid::SetColCount(int n) {
  col_count_ = n < 0 ? 0 : n;
  // New columns start 64 wide, and every existing row grows or shrinks to match.
  col_widths.resize(static_cast<size_t>(col_count_), 64);
  for (auto& row : cells_) row.resize(static_cast<size_t>(col_count_));
}

void TStringGrid::SetRowCount(int n) {
  row_count_ = n < 0 ? 0 : n;
  cells_.resize(static_cast<size_t>(row_count_), std::vector<std::string>(static_cast<size_t>(col_count_)));
}

const std::string& TStringGrid::Cell(int col, int row) const {
  // Out-of-range reads return this shared empty string rather than throwing.
  static const std::string empty;
  if (row < 0 || row >= row_count_ || col < 0 || col >= col_count_) return empty;
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, std::string text) {
  if (row < 0 || row >= row_count_ || col < 0 || col >= col_count_) return;
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(text);
}

bool TStringGrid::EditCell(int col, int row, const std::string& text) {
  if (row < fixed_rows || col < fixed_cols || row >= row_count_ || col >= col_count_) return false;
  bool can_select = true;
  if (OnSelectCell) OnSelectCell(col, row, can_select);
  if (!can_select || !editing) return false;
  SetCell(col, row, text);
  if (OnSetEditText) OnSetEditText(col, row, text);
  return true;
}

}  // namespace cobranca::framework
