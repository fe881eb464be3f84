/*
 * Holds the produced pages of one report and the viewer's place in them: the page number, the zoom
 * and the scroll offsets. Produce fills the pages and shows page 1. Each page change resets both
 * scroll offsets, and each zoom change pulls the vertical scroll back under the new limit. Status
 * text and page changes are announced through the optional callbacks.
 */
#include "framework/report_viewer.h"

#include <algorithm>

#include "framework/user_interaction.h"
#include "text/encoding.h"

namespace cobranca::framework {

TppViewer::TppViewer(TComponent* owner, std::string component_name) : TWinControl(owner, std::move(component_name)) {
  tab_stop = false;
  color = clGray;
}

void TppViewer::SetStatus(std::string text) {
  status_ = std::move(text);
  if (OnStatusChange) OnStatusChange();
}

void TppViewer::Produce() {
  pages_.clear();
  page_ = 0;
  if (!report) return;
  SetStatus("Gerando o relatório...");
  pages_ = report->Produce();
  // When producing gives no pages, GotoPage(1) is refused, so page_ stays 0 and the status keeps
  // the generating message.
  GotoPage(1);
}

void TppViewer::GotoPage(int page) {
  if (page < 1 || page > PageCount()) return;
  page_ = page;
  scroll_y_ = 0;
  scroll_x_ = 0;
  if (OnPageChange) OnPageChange();
  SetStatus("Página " + std::to_string(page_) + " de " + std::to_string(PageCount()));
}

void TppViewer::SetZoomPercentage(int percent) {
  zoom_setting = TppZoomSetting::Percentage;
  zoom_percentage = std::max(1, percent);
  scroll_y_ = std::min(scroll_y_, MaxScrollY());
}

void TppViewer::SetZoomSetting(TppZoomSetting setting) {
  zoom_setting = setting;
  scroll_y_ = std::min(scroll_y_, MaxScrollY());
}

int TppViewer::VisibleLines() const {
  if (page_ < 1) return window_lines;
  int page_lines = static_cast<int>(pages_[static_cast<size_t>(page_ - 1)].lines.size());
  switch (zoom_setting) {
    case TppZoomSetting::WholePage: return std::max(page_lines, 1);
    case TppZoomSetting::PageWidth: return window_lines;
    // The lines shown scale inversely with the zoom: 40 window lines show 20 at 200 % and 80 at 50
    // %.
    case TppZoomSetting::Percentage: return std::max(1, window_lines * 100 / zoom_percentage);
  }
  return window_lines;
}

int TppViewer::MaxScrollY() const {
  if (page_ < 1) return 0;
  int page_lines = static_cast<int>(pages_[static_cast<size_t>(page_ - 1)].lines.size());
  return std::max(0, page_lines - VisibleLines());
}

void TppViewer::ScrollLines(int lines) { scroll_y_ = std::clamp(scroll_y_ + lines, 0, MaxScrollY()); }

void TppViewer::ScrollColumns(int columns) { scroll_x_ = std::max(0, scroll_x_ + columns); }

std::vector<std::string> TppViewer::VisibleText() const {
  std::vector<std::string> out;
  if (page_ < 1) return out;
  const auto& lines = pages_[static_cast<size_t>(page_ - 1)].lines;
  // scroll_x_ is passed as the starting offset into each line, so scrolling right cuts off the
  // left part of every line.
  for (int i = scroll_y_; i < static_cast<int>(lines.size()) && i < scroll_y_ + VisibleLines(); ++i)
    out.push_back(text::Utf8Substr(lines[static_cast<size_t>(i)], static_cast<size_t>(scroll_x_)));
  return out;
}

void TppViewer::Print() {
  if (!report) return;
  FileRequest request;
  request.save = true;
  request.title = "Imprimir";
  // An empty title falls back to a fixed name for the suggested file.
  std::string name_part = report->title.empty() ? std::string("relatorio") : report->title;
  std::replace(name_part.begin(), name_part.end(), '/', '-');  // a title is no path
  std::replace(name_part.begin(), name_part.end(), '\\', '-');
  request.file_name = name_part + ".pdf";
  request.filter = "Documento PDF (*.pdf)|*.pdf|Página HTML (*.html)|*.html";
  request.default_ext = "pdf";
  std::optional<std::string> path = UI().ChooseFile(request);
  if (!path) return;
  report->Save(*path);
}

}  // namespace cobranca::framework
