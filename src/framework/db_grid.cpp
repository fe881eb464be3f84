/*
 * Shows a dataset through a data link. Each DataChanged may rebuild the generated columns, Rows
 * renders every visible record through DisplayRows, and arrow and page keys move the dataset
 * cursor or the selected column. Columns are rebuilt only when the field names change, so a scroll
 * keeps the current columns.
 */
#include "framework/db_grid.h"


namespace cobranca::framework {

TCustomDBGrid::TCustomDBGrid(TComponent* owner, std::string component_name) : TWinControl(owner, std::move(component_name)) {
  color = clWindow;
}

void TCustomDBGrid::LayoutChanged() {
  // Declared columns are never rebuilt.
  if (declared_columns) return;
  TDataSet* ds = dataset();
  std::vector<std::string> names;
  if (ds && ds->Active())
    for (size_t i = 0; i < ds->FieldCount(); ++i) names.push_back(ds->Fields(i).name());
  // The same field names keep the existing columns and their settings; this check runs on every
  // notification, scrolls included.
  if (names == built_for_) return;
  built_for_ = names;
  columns.clear();
  for (size_t i = 0; i < names.size(); ++i) {
    const TField& f = ds->Fields(i);
    TColumn c;
    c.field_name = f.name();
    c.title = f.DisplayName();
    c.visible = f.visible;
    // Numeric fields are right-aligned and all others left-aligned.
    c.alignment = IsNumericType(f.data_type()) ? TAlignment::RightJustify : TAlignment::LeftJustify;
    columns.push_back(std::move(c));
  }
  // Resets the selected column to the first one when it falls past the end of the new columns.
  if (selected_index >= static_cast<int>(columns.size())) selected_index = 0;
}

std::string TCustomDBGrid::CellText(const TColumn& column) const {
  TDataSet* ds = dataset();
  TField* f = ds && ds->Active() ? ds->FindField(column.field_name) : nullptr;
  return f ? f->DisplayText() : std::string();
}

std::vector<std::vector<std::string>> TCustomDBGrid::Rows() const {
  TDataSet* ds = dataset();
  if (!ds) return {};
  std::vector<std::string> names;
  for (const TColumn& c : columns)
    if (c.visible) names.push_back(c.field_name);
  return DisplayRows(*ds, names);
}

void TCustomDBGrid::TitleClick(int column) {
  // A title click outside the columns is ignored.
  if (column < 0 || column >= static_cast<int>(columns.size())) return;
  if (OnTitleClick) OnTitleClick(columns[static_cast<size_t>(column)]);
}

bool TCustomDBGrid::WantsKey(Key key) const {
  return key == vk::Up || key == vk::Down || key == vk::Left || key == vk::Right;
}

void TCustomDBGrid::DefaultKeyDown(Key& key, TShiftState shift) {
  TDataSet* ds = dataset();
  int last = static_cast<int>(columns.size()) - 1;
  switch (key) {
    case vk::Up:
      if (ds && ds->Active()) ds->Prior();
      break;
    case vk::Down:
      if (ds && ds->Active()) ds->Next();
      break;
    case vk::Left:
      if (selected_index > 0) --selected_index;
      break;
    case vk::Right:
      if (selected_index < last) ++selected_index;
      break;
    // The page keys jump to the first and last record rather than moving by a page.
    case vk::Prior:
      if (ds && ds->Active()) ds->First();
      break;
    case vk::Next:
      if (ds && ds->Active()) ds->Last();
      break;
    // Other keys return unchanged; a handled key is set to 0 below, marking it as consumed.
    default: return;
  }
  key = 0;
}

}  // namespace cobranca::framework
