// The report viewer: the produced pages of one report, the page shown, the zoom
// and the scroll position within the page. A page is as tall as its lines; the
// window shows as many lines as the zoom lets it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/control.h"
#include "framework/report.h"

namespace cobranca::framework {

enum class TppZoomSetting { PageWidth, WholePage, Percentage };

class TppViewer : public TWinControl {
 public:
  explicit TppViewer(TComponent* owner = nullptr, std::string component_name = {});

  TReport* report = nullptr;
  int dead_space = 30;
  int zoom_percentage = 100;
  TppZoomSetting zoom_setting = TppZoomSetting::PageWidth;
  int window_lines = 40;    // lines the window shows at 100 %
  int window_columns = 100; // characters the window shows at 100 %
  int increment = 1;        // one step of the scroll bars, in lines or characters

  std::function<void()> OnPageChange;
  std::function<void()> OnStatusChange;

  // Produces the report onto the viewer and shows its first page.
  void Produce();
  bool produced() const { return !pages_.empty(); }
  int AbsolutePageNo() const { return page_; }  // 1-based; 0 before producing
  int PageCount() const { return static_cast<int>(pages_.size()); }
  const std::string& status() const { return status_; }
  const std::vector<TReportPage>& pages() const { return pages_; }

  void FirstPage() { GotoPage(1); }
  void PriorPage() { GotoPage(page_ - 1); }
  void NextPage() { GotoPage(page_ + 1); }
  void LastPage() { GotoPage(PageCount()); }
  // A page outside the report leaves the page as it is.
  void GotoPage(int page);

  void SetZoomPercentage(int percent);
  void SetZoomSetting(TppZoomSetting setting);

  int VisibleLines() const;
  int ScrollY() const { return scroll_y_; }
  int ScrollX() const { return scroll_x_; }
  bool AtTop() const { return scroll_y_ == 0; }
  bool AtBottom() const { return scroll_y_ >= MaxScrollY(); }
  void ScrollLines(int lines);
  void ScrollColumns(int columns);
  void ShowTop() { scroll_y_ = 0; }
  void ShowBottom() { scroll_y_ = MaxScrollY(); }
  // The lines in the window now.
  std::vector<std::string> VisibleText() const;

  // Prints through the print dialog: the user picks where the printable file goes.
  void Print();

 protected:
  bool Focusable() const override { return true; }

 private:
  int MaxScrollY() const;
  void SetStatus(std::string text);

  std::vector<TReportPage> pages_;
  int page_ = 0;
  int scroll_y_ = 0;
  int scroll_x_ = 0;
  std::string status_;
};

}  // namespace cobranca::framework
