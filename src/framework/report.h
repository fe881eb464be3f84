// A report as the screens build it: a title, header labels, one detail line per
// record of a dataset in declared columns, summary labels after the last record
// and footer labels on every page. Produce() lays it out in pages of text lines;
// the same pages are written as an HTML file a person can open and print.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/component.h"
#include "framework/control.h"
#include "framework/dataset.h"

namespace cobranca::framework {

struct TReportColumn {
  std::string caption;
  std::string field;
  int width = 12;  // characters
  TAlignment alignment = TAlignment::LeftJustify;
  std::string display_format;  // for numbers, e.g. "###,###,##0.00"
};

struct TReportLabel {
  std::string caption;  // "Empresa:"
  std::string value;
};

struct TReportPage {
  int number = 0;  // 1-based
  std::vector<std::vector<std::string>> rows;  // the detail cells of this page
  bool last = false;
  std::vector<std::string> lines;  // the page as text
};

class TReport : public TComponent {
 public:
  using TComponent::TComponent;

  std::string title;
  std::vector<TReportLabel> header;
  std::vector<TReportColumn> columns;
  TDataSet* data = nullptr;
  std::vector<TReportLabel> summary;
  std::vector<TReportLabel> footer;
  std::string logo;  // image bytes (PNG, JPEG, GIF or BMP); empty: none
  int lines_per_page = 60;
  // Runs before the records are read, so labels can take their values.
  std::function<void()> BeforePrint;

  // Lays the report out; the dataset's cursor is left where it was.
  std::vector<TReportPage> Produce();
  // The produced pages as one HTML document.
  std::string Html(const std::vector<TReportPage>& pages) const;
  void SaveHtml(const std::string& path);
};

}  // namespace cobranca::framework
