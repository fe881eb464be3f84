/*
 * Turns the linked grid's visible columns into a report and shows it in a non-modal preview that
 * the printer owns together with the report.
 */
#include "framework/grid_printer.h"

namespace cobranca::framework {

TGridPrinter::~TGridPrinter() = default;

void TGridPrinter::BuildReport(TReport& report) const {
  report.title = title;
  report.columns.clear();
  report.data = nullptr;
  // The DB grid wins when both are linked; with neither, the report has no data and no columns.
  // Each column gets a width of 14.
  if (grid) {
    report.data = grid->dataset();
    for (const TColumn& c : grid->columns)
      if (c.visible) report.columns.push_back({c.title, c.field_name, 14, c.alignment, {}});
  } else if (view) {
    report.data = view->dataset();
    for (const TcxGridColumn& c : view->columns)
      if (c.visible) report.columns.push_back({c.caption, c.field_name, 14, TAlignment::LeftJustify, {}});
  }
}

void TGridPrinter::Preview() {
  // The old preview goes first, before the report it points to is replaced.
  preview_.reset();
  report_ = std::make_unique<TReport>(nullptr, "GridReport");
  BuildReport(*report_);
  preview_ = MakeForm<TCF_Preview7>(nullptr);
  preview_->window_state = preview_maximized ? TWindowState::Maximized : TWindowState::Normal;
  preview_->ppViewer1.report = report_.get();
  preview_->Show();
}

}  // namespace cobranca::framework
