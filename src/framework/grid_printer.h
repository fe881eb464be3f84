// The grid printer of the list screens: a report of a grid's visible columns
// and records, shown in the preview window (maximised, not modal).
#pragma once

#include <memory>
#include <string>

#include "framework/component.h"
#include "framework/cx_grid.h"
#include "framework/db_grid.h"
#include "framework/preview7.h"
#include "framework/report.h"

namespace cobranca::framework {

class TGridPrinter : public TComponent {
 public:
  using TComponent::TComponent;
  ~TGridPrinter() override;

  // The current report link: one of the two grids.
  TCustomDBGrid* grid = nullptr;
  TcxGridDBTableView* view = nullptr;
  std::string title;
  bool preview_maximized = true;

  // Builds the report of the linked grid as it is now.
  void BuildReport(TReport& report) const;
  // Opens the preview of the current link; the preview lives until the next
  // one or until the printer goes.
  void Preview();
  TCF_Preview7* preview() const { return preview_.get(); }

 private:
  std::unique_ptr<TReport> report_;
  std::unique_ptr<TCF_Preview7> preview_;
};

}  // namespace cobranca::framework
