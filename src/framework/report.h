// A report as the screens build it: a title, header labels, one detail line per
// record of a dataset in declared columns, summary labels after the last record
// and footer labels on every page. Produce() lays it out in pages of text lines
// for the viewer; Save() writes it as a PDF on the report's paper (or as HTML),
// for a person to print.
#pragma once

#include <functional>
#include <string>
#include <string_view>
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
  std::string field;    // when set, the value is this field's on the page's first record
};

// Paper size and margins in millimetres; A4 unless the report says otherwise.
struct TReportPaper {
  double width_mm = 210;
  double height_mm = 297;
  double margin_mm = 10;  // on every side
};

struct TReportPage {
  int number = 0;  // 1-based
  std::vector<TReportLabel> header;            // the report's, with their values for this page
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
  // When set, a record whose value of this field differs from the one before
  // starts a new page, so each page's header speaks for all of its rows.
  std::string group_field;
  std::vector<TReportLabel> summary;
  std::vector<TReportLabel> footer;
  std::string logo;  // image bytes (PNG, JPEG, GIF or BMP); empty: none
  int lines_per_page = 60;  // of the text pages
  TReportPaper paper;       // of the printed pages
  // Runs before the records are read, so labels can take their values.
  std::function<void()> BeforePrint;

  // Lays the report out in text pages; the dataset's cursor is left where it was.
  std::vector<TReportPage> Produce();
  // The records in pages of at most rows_per_page detail rows, without their
  // text lines; the summary gets a page of its own when the last one is full.
  std::vector<TReportPage> Paginate(int rows_per_page);
  // The produced pages as one HTML document.
  std::string Html(const std::vector<TReportPage>& pages) const;
  // Writes the report as PDF when the name ends in ".pdf" (any case), else as
  // HTML. The file appears whole or not at all: a failure leaves what was there.
  void Save(const std::string& path);
  void SaveHtml(const std::string& path);
  void SavePdf(const std::string& path);
};

// Writes a report's bytes whole or not at all; the error names the file.
void WriteReportFile(const std::string& path, std::string_view bytes);

}  // namespace cobranca::framework
