// The printed form of a report: PDF pages of the report's paper, drawn with
// cairo and laid out with pango. Each page: the logo and the title with the
// header labels, the column captions, the detail rows, the summary on the last
// page, and at the foot the footer labels and the page number.
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "framework/report.h"
#include "framework/report_logo.h"

namespace cobranca::framework {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kLine = 11;        // points per detail line
constexpr double kTitleLine = 18;
constexpr double kLogoHeight = 42;  // the logo's box
constexpr double kLogoWidth = 120;
constexpr double kCellPadding = 2;
const char* const kFont = "DejaVu Sans 8";
const char* const kBoldFont = "DejaVu Sans Bold 8";
const char* const kTitleFont = "DejaVu Sans Bold 14";

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using Font = std::unique_ptr<PangoFontDescription, Deleter<PangoFontDescription, pango_font_description_free>>;
void UnrefLayout(PangoLayout* l) { g_object_unref(l); }
using Layout = std::unique_ptr<PangoLayout, Deleter<PangoLayout, UnrefLayout>>;
void UnrefContext(PangoContext* c) { g_object_unref(c); }
using Context = std::unique_ptr<PangoContext, Deleter<PangoContext, UnrefContext>>;

class PageWriter {
 public:
  PageWriter(cairo_t* cr, const TReport& report, const ReportLogo& logo)
      : cr_(cr),
        report_(report),
        logo_(logo),
        width_(report.paper.width_mm * kPointsPerMm),
        height_(report.paper.height_mm * kPointsPerMm),
        margin_(report.paper.margin_mm * kPointsPerMm),
        context_(pango_cairo_create_context(cr)) {
    // a point of the font is a point of the page
    pango_cairo_context_set_resolution(context_.get(), 72);
  }

  // Each column as wide as its widest text when all fit; otherwise the widest
  // columns are cut down to one common width that makes them fit, their texts
  // ending in an ellipsis, so short columns (dates, amounts) stay whole.
  void FitColumns(const std::vector<TReportPage>& pages) {
    const size_t n = report_.columns.size();
    const double gap = 6, room = width_ - 2 * margin_ - gap * static_cast<double>(n > 0 ? n - 1 : 0);
    std::vector<double> width(n), weight(n);
    for (size_t i = 0; i < n; ++i) {
      width[i] = Measure(report_.columns[i].caption, kBoldFont);
      weight[i] = std::max(1, report_.columns[i].width);
    }
    for (const TReportPage& page : pages)
      for (const auto& cells : page.rows)
        for (size_t i = 0; i < cells.size() && i < n; ++i) width[i] = std::max(width[i], Measure(cells[i], kFont));
    for (double& w : width) w += 2 * kCellPadding + 1;

    double used = 0;
    for (double w : width) used += w;
    if (used > room) {
      std::vector<double> sorted = width;
      std::sort(sorted.begin(), sorted.end());
      // the common width: the k widest share what the others leave
      double cap = 0, narrower = 0;
      for (size_t k = n; k > 0; --k) {
        cap = (room - narrower) / static_cast<double>(k);
        if (cap <= sorted[n - k]) break;
        narrower += sorted[n - k];
      }
      used = 0;
      for (double& w : width) used += (w = std::min(w, std::max(cap, 1.0)));
    }
    // room to spare goes to the columns by their declared widths
    double total_weight = 0;
    for (double w : weight) total_weight += w;
    const double spare = std::max(0.0, room - used);
    double x = margin_;
    column_x_.clear();
    column_w_.clear();
    for (size_t i = 0; i < n; ++i) {
      column_x_.push_back(x);
      column_w_.push_back(width[i] + spare * weight[i] / total_weight);
      x += column_w_.back() + gap;
    }
  }

  double BandHeight() const {
    double text = kTitleLine + kLine * static_cast<double>(report_.header.size());
    return std::max(logo_ ? kLogoHeight : 0.0, text) + kLine / 2;
  }
  double FootHeight() const { return 2 * kLine; }
  // Detail rows that fit under the band and the captions, above the foot.
  int RowsPerPage() const {
    double room = height_ - 2 * margin_ - BandHeight() - 1.5 * kLine - FootHeight();
    return std::max(1, static_cast<int>(std::floor(room / kLine)));
  }

  void Draw(const TReportPage& page, size_t page_count) {
    double y = margin_;
    DrawLogo();
    Text(report_.title, kTitleFont, margin_, y, width_ - 2 * margin_, PANGO_ALIGN_CENTER);
    double hy = y + kTitleLine;
    const double header_x = logo_ ? margin_ + kLogoWidth + 8 : margin_;
    for (const TReportLabel& l : page.header) {
      Label(l, header_x, hy);
      hy += kLine;
    }
    y += BandHeight();

    for (size_t i = 0; i < report_.columns.size(); ++i)
      Text(report_.columns[i].caption, kBoldFont, column_x_[i], y, column_w_[i], Align(report_.columns[i].alignment));
    y += kLine;
    Rule(y + 1);
    y += kLine / 2;

    for (const auto& cells : page.rows) {
      for (size_t i = 0; i < cells.size() && i < column_x_.size(); ++i)
        Text(cells[i], kFont, column_x_[i], y, column_w_[i], Align(report_.columns[i].alignment));
      y += kLine;
    }
    if (page.last && !report_.summary.empty()) {
      Rule(y + 1);
      double x = margin_;
      for (const TReportLabel& l : report_.summary) x = Label(l, x, y + 2) + 18;
    }

    const double foot = height_ - margin_ - kLine;
    Rule(foot - 2);
    double x = margin_;
    for (const TReportLabel& l : report_.footer) x = Label(l, x, foot) + 18;
    Text("Página " + std::to_string(page.number) + " de " + std::to_string(page_count), kFont, margin_, foot,
         width_ - 2 * margin_, PANGO_ALIGN_RIGHT);
  }

 private:
  static PangoAlignment Align(TAlignment a) {
    if (a == TAlignment::RightJustify) return PANGO_ALIGN_RIGHT;
    if (a == TAlignment::Center) return PANGO_ALIGN_CENTER;
    return PANGO_ALIGN_LEFT;
  }

  Layout MakeLayout(const std::string& text, const char* font) {
    Layout layout(pango_layout_new(context_.get()));
    Font description(pango_font_description_from_string(font));
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    return layout;
  }

  double Measure(const std::string& text, const char* font) {
    int w = 0, h = 0;
    pango_layout_get_pixel_size(MakeLayout(text, font).get(), &w, &h);
    return w;
  }

  // Draws text in a box of the given width, cut with an ellipsis when longer;
  // gives the x where the text ended.
  double Text(const std::string& text, const char* font, double x, double y, double width, PangoAlignment align) {
    Layout layout = MakeLayout(text, font);
    const double inner = std::max(1.0, width - 2 * kCellPadding);
    pango_layout_set_width(layout.get(), static_cast<int>(inner * PANGO_SCALE));
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout.get(), align);
    cairo_move_to(cr_, x + kCellPadding, y);
    pango_cairo_show_layout(cr_, layout.get());
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout.get(), &w, &h);
    return x + kCellPadding + w;
  }

  // "Caption value", the caption in bold; gives the x where it ended.
  double Label(const TReportLabel& l, double x, double y) {
    double end = x;
    if (!l.caption.empty()) end = Text(l.caption, kBoldFont, x, y, width_ - margin_ - x, PANGO_ALIGN_LEFT) + 3;
    if (!l.value.empty()) end = Text(l.value, kFont, end, y, width_ - margin_ - end, PANGO_ALIGN_LEFT);
    return end;
  }

  void Rule(double y) {
    cairo_set_line_width(cr_, 0.5);
    cairo_move_to(cr_, margin_, y);
    cairo_line_to(cr_, width_ - margin_, y);
    cairo_stroke(cr_);
  }

  void DrawLogo() {
    if (!logo_) return;
    double scale = std::min(kLogoWidth / logo_.width(), kLogoHeight / logo_.height());
    cairo_save(cr_);
    cairo_translate(cr_, margin_, margin_);
    cairo_scale(cr_, scale, scale);
    cairo_set_source_surface(cr_, logo_.surface(), 0, 0);
    // a small bitmap stays sharp squares rather than a blur
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }

  cairo_t* cr_;
  const TReport& report_;
  const ReportLogo& logo_;
  double width_, height_, margin_;
  Context context_;
  std::vector<double> column_x_, column_w_;
};

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void TReport::SavePdf(const std::string& path) {
  const ReportLogo decoded = ReportLogo::Decode(logo);
  std::string bytes;
  {
    const double w = paper.width_mm * kPointsPerMm, h = paper.height_mm * kPointsPerMm;
    Surface surface(cairo_pdf_surface_create_for_stream(Append, &bytes, w, h));
    Cairo cr(cairo_create(surface.get()));
    PageWriter writer(cr.get(), *this, decoded);
    const std::vector<TReportPage> pages = Paginate(writer.RowsPerPage());
    writer.FitColumns(pages);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    for (const TReportPage& page : pages) {
      writer.Draw(page, pages.size());
      cairo_show_page(cr.get());
    }
    cr.reset();
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error(std::string("cannot render the report: ") +
                               cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  WriteReportFile(path, bytes);
}

}  // namespace cobranca::framework
