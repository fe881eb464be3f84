// The rich grid of the search dialog: a table view over a dataset with its own
// columns, sorting by column and a grid mode that keeps only a packet of
// records and leaves sorting to the server.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/control.h"
#include "framework/data_source.h"

namespace cobranca::framework {

enum class TcxSortOrder { None, Ascending, Descending };

struct TcxGridColumn {
  std::string caption;
  std::string field_name;
  bool visible = true;
  TcxSortOrder sort_order = TcxSortOrder::None;
  int sort_index = -1;  // place among the sorted columns
};

class TcxGridDBTableView : public TComponent {
 public:
  using TComponent::TComponent;

  TDataSource* data_source = nullptr;
  std::vector<TcxGridColumn> columns;

  bool editing = true, inserting = true, deleting = true;
  bool cell_select = true;  // false: the whole row is selected
  bool footer = false;
  bool alternate_rows = false;
  bool grid_mode = false;  // only a packet of records is held; sorting goes to the server
  int grid_mode_buffer_count = 0;
  bool column_filtering = true;
  bool frozen = false;  // BeginUpdate/EndUpdate

  std::function<void()> OnSortingChanged;

  TDataSet* dataset() const { return data_source ? data_source->dataset() : nullptr; }
  // One column per field of the open dataset, captioned with the field name.
  void CreateAllItems();
  // The sorted columns in their sort order.
  std::vector<const TcxGridColumn*> SortedColumns() const;
  // The user sorts by a column (ascending); with `add`, after the columns already sorted.
  void SortBy(int column, bool add = false);
  // Every visible cell of every record, as shown.
  std::vector<std::vector<std::string>> Rows() const;
};

class TcxGrid : public TWinControl {
 public:
  explicit TcxGrid(TComponent* owner = nullptr, std::string component_name = {}) : TWinControl(owner, std::move(component_name)) {
    color = clWindow;
  }
  TcxGridDBTableView* view = nullptr;
  bool WantsKey(Key key) const override { return key == vk::Up || key == vk::Down; }
  void DefaultKeyDown(Key& key, TShiftState shift) override;
};

}  // namespace cobranca::framework
