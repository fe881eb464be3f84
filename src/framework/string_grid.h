// A grid of texts: fixed title row, cells the code fills, and cells the user
// may edit where the grid allows it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/control.h"

namespace cobranca::framework {

class TStringGrid : public TWinControl {
 public:
  explicit TStringGrid(TComponent* owner = nullptr, std::string component_name = {});

  int fixed_rows = 1;
  int fixed_cols = 0;
  bool editing = false;  // the options allow editing cells
  int default_row_height = 24;
  std::vector<int> col_widths;

  // Asked before a cell is selected for editing; may refuse.
  std::function<void(int col, int row, bool& can_select)> OnSelectCell;
  // The user finished typing a cell's text.
  std::function<void(int col, int row, const std::string& value)> OnSetEditText;

  int col_count() const { return col_count_; }
  int row_count() const { return row_count_; }
  void SetColCount(int n);
  void SetRowCount(int n);
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);
  int ClientWidth() const { return width > 4 ? width - 4 : 0; }

  // The user types a new text into a cell; false when the grid refuses.
  bool EditCell(int col, int row, const std::string& text);

 private:
  int col_count_ = 5;
  int row_count_ = 5;
  std::vector<std::vector<std::string>> cells_;  // [row][col]
};

}  // namespace cobranca::framework
