// Grids that show a dataset, one row per record and one column per field.
// Without declared columns the grid builds them from the dataset's fields each
// time it opens. The current row is the dataset's current record.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/control.h"
#include "framework/data_source.h"

namespace cobranca::framework {

struct TColumn {
  std::string field_name;
  std::string title;  // the caption over the column
  bool visible = true;
  int width = 64;
  TAlignment alignment = TAlignment::LeftJustify;
};

class TCustomDBGrid : public TWinControl {
 public:
  explicit TCustomDBGrid(TComponent* owner = nullptr, std::string component_name = {});

  bool read_only = false;
  std::vector<TColumn> columns;
  bool declared_columns = false;  // true: keep `columns` as they are
  int selected_index = 0;         // the selected column
  std::function<void(TColumn&)> OnTitleClick;

  TDataSource* data_source() const { return link_.source(); }
  void SetDataSource(TDataSource* source) { link_.SetSource(source); }
  TDataSet* dataset() const { return link_.dataset(); }

  // The text of a column in the current record.
  std::string CellText(const TColumn& column) const;
  // Every visible cell of every record, as shown (the cursor stays where it was).
  std::vector<std::vector<std::string>> Rows() const;
  // A click on a column's title.
  void TitleClick(int column);

  bool WantsKey(Key key) const override;
  void DefaultKeyDown(Key& key, TShiftState shift) override;

 private:
  class Link : public TDataLink {
   public:
    explicit Link(TCustomDBGrid& grid) : grid_(grid) {}
    void DataChanged() override { grid_.LayoutChanged(); }

   private:
    TCustomDBGrid& grid_;
  };
  void LayoutChanged();

  Link link_{*this};
  std::vector<std::string> built_for_;  // the field names the columns were built from
};

// The plain data grid of the platform.
class TDBGrid : public TCustomDBGrid {
 public:
  using TCustomDBGrid::TCustomDBGrid;
};

}  // namespace cobranca::framework
