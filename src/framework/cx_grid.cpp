/*
 * Keeps the grid's columns, built from dataset fields, and their sort state. Rows are read as
 * display text through DisplayRows. Outside grid mode the sort order becomes the dataset's index
 * fields, and the grid control moves the record on Up and Down.
 */
#include "framework/cx_grid.h"

#include <algorithm>


namespace cobranca::framework {

void TcxGridDBTableView::CreateAllItems() {
  columns.clear();
  TDataSet* ds = dataset();
  if (!ds || !ds->Active()) return;
  for (size_t i = 0; i < ds->FieldCount(); ++i) {
    TcxGridColumn c;
    c.caption = ds->Fields(i).DisplayName();
    c.field_name = ds->Fields(i).name();
    c.visible = ds->Fields(i).visible;
    columns.push_back(std::move(c));
  }
}

std::vector<const TcxGridColumn*> TcxGridDBTableView::SortedColumns() const {
  std::vector<const TcxGridColumn*> sorted;
  for (const TcxGridColumn& c : columns)
    if (c.sort_order != TcxSortOrder::None) sorted.push_back(&c);
  std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->sort_index < b->sort_index; });
  return sorted;
}

void TcxGridDBTableView::SortBy(int column, bool add) {
  if (column < 0 || column >= static_cast<int>(columns.size())) return;
  // Without add, every sort is cleared and the chosen column gets index 0. With add, it takes one
  // past the highest index in use. Example: indexes 0 and 2 give 3.
  int next = 0;
  for (TcxGridColumn& c : columns) {
    if (!add) {
      c.sort_order = TcxSortOrder::None;
      c.sort_index = -1;
    } else if (c.sort_order != TcxSortOrder::None) {
      next = std::max(next, c.sort_index + 1);
    }
  }
  TcxGridColumn& chosen = columns[static_cast<size_t>(column)];
  chosen.sort_order = TcxSortOrder::Ascending;
  chosen.sort_index = next;
  if (!grid_mode) {
    // all records are here: the grid sorts them itself
    std::string names;
    // Joins the sorted columns with semicolons in sort order. Example: city then name gives
    // "city;name".
    for (const TcxGridColumn* c : SortedColumns()) names += (names.empty() ? "" : ";") + c->field_name;
    if (TDataSet* ds = dataset(); ds && ds->Active()) ds->SetIndexFieldNames(names);
  }
  if (OnSortingChanged) OnSortingChanged();
}

std::vector<std::vector<std::string>> TcxGridDBTableView::Rows() const {
  TDataSet* ds = dataset();
  if (!ds) return {};
  std::vector<std::string> names;
  for (const TcxGridColumn& c : columns)
    if (c.visible) names.push_back(c.field_name);
  return DisplayRows(*ds, names);
}

void TcxGrid::DefaultKeyDown(Key& key, TShiftState shift) {
  TDataSet* ds = view ? view->dataset() : nullptr;
  if (!ds || !ds->Active()) return;
  if (key == vk::Up) ds->Prior();
  else if (key == vk::Down) ds->Next();
  else return;
  // Zeroed only after it moved the record. Other keys stay untouched for whatever handles them
  // next.
  key = 0;
}

}  // namespace cobranca::framework
