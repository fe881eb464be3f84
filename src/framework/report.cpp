/*
 * Turns a report definition and its dataset into pages, and then into text lines or an HTML
 * document. Paginate reads every record once into cell texts, group values and per-row header
 * labels, then cuts them into pages by row count and group changes. Produce sizes the pages from
 * lines_per_page minus the fixed lines and renders each page as fixed-width text. Html renders the
 * same pages, with the logo embedded as a data URL. Save chooses PDF or HTML by the file's
 * extension, and the HTML path writes through WriteReportFile.
 */
#include "framework/report.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "db/query.h"
#include "framework/output_file.h"
#include "text/encoding.h"

namespace cobranca::framework {

namespace {

// Widths count UTF-8 characters: longer text is cut and shorter text is padded. Centered padding
// puts the smaller half on the left, so "abc" at width 10 gets 3 spaces before it and 4 after.
std::string Fit(const std::string& text, int width, TAlignment alignment) {
  int len = static_cast<int>(text::Utf8Length(text));
  if (len >= width) return text::Utf8Substr(text, 0, static_cast<size_t>(width));
  std::string pad(static_cast<size_t>(width - len), ' ');
  if (alignment == TAlignment::RightJustify) return pad + text;
  if (alignment == TAlignment::Center) {
    size_t left = pad.size() / 2;
    return std::string(left, ' ') + text + std::string(pad.size() - left, ' ');
  }
  return text + pad;
}

std::string LabelLine(const std::vector<TReportLabel>& labels) {
  std::string line;
  for (const TReportLabel& l : labels) {
    if (!line.empty()) line += "   ";
    // Labels are joined by three spaces, each written as caption, space, value. An empty caption
    // gives the value alone.
    line += l.caption + (l.caption.empty() ? "" : " ") + l.value;
  }
  return line;
}

// Covers text content and double-quoted attributes, the only kind of attribute this document
// writes.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Base64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Each group of 3 bytes becomes 4 characters of 6 bits each, high bits first.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += abc[(n >> k) & 63];
  }
  // A 1-byte tail gives two characters and "==", and a 2-byte tail gives three characters and "=":
  // "M" encodes as "TQ==".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += abc[(n >> 18) & 63];
    out += abc[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? abc[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Picks the MIME type from the leading signature bytes. An empty or unrecognized logo gives
// nullptr, and Html then leaves the image out.
const char* ImageType(const std::string& bytes) {
  if (bytes.rfind("\x89PNG", 0) == 0) return "image/png";
  if (bytes.rfind("\xFF\xD8", 0) == 0) return "image/jpeg";
  if (bytes.rfind("GIF8", 0) == 0) return "image/gif";
  if (bytes.rfind("BM", 0) == 0) return "image/bmp";
  return nullptr;
}

}  // namespace

std::vector<TReportPage> TReport::Paginate(int rows_per_page) {
  // The hook runs first, so label values it sets are copied into each row's header below.
  if (BeforePrint) BeforePrint();
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> groups;  // each row's group value
  std::vector<std::vector<TReportLabel>> headers;  // the header as each row would show it
  // A field missing from the dataset gives empty text. A column's own format wins over the field's
  // display format.
  auto text_of = [&](int r, const std::string& field, const std::string& format) {
    TField* f = data->FindField(field);
    if (!f) return std::string();
    std::string pattern = format.empty() ? f->display_format : format;
    return db::ValueDisplayText(data->RecordValue(r, f->index()), pattern);
  };
  if (data && data->Active()) {
    // Records are read by number through RecordValue, from 1 to RecordCount, rather than by moving
    // through them with First and Next.
    for (int r = 1; r <= data->RecordCount(); ++r) {
      std::vector<std::string> cells;
      for (const TReportColumn& c : columns) cells.push_back(text_of(r, c.field, c.display_format));
      rows.push_back(std::move(cells));
      groups.push_back(group_field.empty() ? std::string() : text_of(r, group_field, {}));
      // Each row keeps its own copy of the header, with field-bound values from that record, so a
      // page shows the values of its first row.
      std::vector<TReportLabel> labels = header;
      for (TReportLabel& l : labels)
        if (!l.field.empty()) l.value = text_of(r, l.field, {});
      headers.push_back(std::move(labels));
    }
  }
  // Every page allows at least one row, even when the fixed lines use up the whole page.
  const int per_page = std::max(1, rows_per_page);
  const int summary_lines = summary.empty() ? 0 : 1;
  std::vector<TReportPage> pages;
  size_t next = 0;
  // Because this is a do-while, an empty dataset still gets one page, carrying the report's own
  // header labels.
  do {
    TReportPage page;
    page.number = static_cast<int>(pages.size()) + 1;
    page.header = next < rows.size() ? headers[next] : header;
    const size_t first = next;
    // A page ends at the row limit or at the first row whose group value differs from the page's
    // first row: groups A, A, B with 10 rows per page give pages [A, A] and [B].
    while (next < rows.size() && static_cast<int>(page.rows.size()) < per_page &&
           (next == first || groups[next] == groups[first]))
      page.rows.push_back(rows[next++]);
    // The summary takes one line of the row budget. With 3 rows at 3 per page and a summary, the
    // first page is not last, and a second page with no rows carries the summary.
    page.last = next >= rows.size() && static_cast<int>(page.rows.size()) + summary_lines <= per_page;
    pages.push_back(std::move(page));
  } while (!pages.back().last);
  return pages;
}

std::vector<TReportPage> TReport::Produce() {
  // fixed lines per page: title, header, blank, captions, rule, rule, footer
  const int fixed = 6 + (header.empty() ? 0 : 1) + (footer.empty() ? 0 : 1);
  std::vector<TReportPage> pages = Paginate(lines_per_page - fixed);

  std::string captions, rule;
  for (const TReportColumn& c : columns) {
    if (!captions.empty()) {
      captions += " ";
      rule += " ";
    }
    // Captions and rules use the same widths and single-space separators as the rows, so the
    // columns line up.
    captions += Fit(c.caption, c.width, c.alignment);
    rule += std::string(static_cast<size_t>(c.width), '-');
  }
  for (TReportPage& page : pages) {
    page.lines.push_back(title);
    if (!header.empty()) page.lines.push_back(LabelLine(page.header));
    page.lines.push_back("");
    page.lines.push_back(captions);
    page.lines.push_back(rule);
    for (const auto& cells : page.rows) {
      std::string line;
      for (size_t i = 0; i < cells.size(); ++i) {
        if (i) line += " ";
        // Each cell takes the width and alignment of the column at its position.
        line += Fit(cells[i], columns[i].width, columns[i].alignment);
      }
      page.lines.push_back(line);
    }
    if (page.last && !summary.empty()) page.lines.push_back(LabelLine(summary));
    page.lines.push_back(rule);
    if (!footer.empty()) page.lines.push_back(LabelLine(footer));
    // The page total is known only after pagination, which is why the lines are built in this
    // second pass.
    page.lines.push_back("Página " + std::to_string(page.number) + " de " + std::to_string(pages.size()));
  }
  return pages;
}

std::string TReport::Html(const std::vector<TReportPage>& pages) const {
  std::string h = "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>" + Escape(title) +
                  "</title>\n<style>body{font-family:sans-serif;font-size:10pt}"
                  "table{border-collapse:collapse;width:100%}th,td{padding:2px 6px;border-bottom:1px solid #ccc}"
                  "th{text-align:left}.r{text-align:right}.c{text-align:center}"
                  ".page{page-break-after:always;margin-bottom:2em}.foot{color:#555;margin-top:1em}</style>"
                  "</head><body>\n";
  // The type is found once, but the logo is encoded again for each page.
  const char* image = ImageType(logo);
  for (const TReportPage& page : pages) {
    h += "<section class=\"page\">\n";
    if (image) h += "<img alt=\"\" src=\"data:" + std::string(image) + ";base64," + Base64(logo) + "\">\n";
    h += "<h1>" + Escape(title) + "</h1>\n";
    for (const TReportLabel& l : page.header) h += "<div>" + Escape(l.caption) + " <b>" + Escape(l.value) + "</b></div>\n";
    h += "<table><thead><tr>";
    auto cls = [](TAlignment a) {
      return a == TAlignment::RightJustify ? std::string(" class=\"r\"")
                                           : (a == TAlignment::Center ? std::string(" class=\"c\"") : std::string());
    };
    for (const TReportColumn& c : columns) h += "<th" + cls(c.alignment) + ">" + Escape(c.caption) + "</th>";
    h += "</tr></thead><tbody>\n";
    for (const auto& cells : page.rows) {
      h += "<tr>";
      for (size_t i = 0; i < cells.size(); ++i) h += "<td" + cls(columns[i].alignment) + ">" + Escape(cells[i]) + "</td>";
      h += "</tr>\n";
    }
    h += "</tbody></table>\n";
    // The summary appears only on the last page, while footer labels and the page number appear on
    // every page.
    if (page.last)
      for (const TReportLabel& l : summary) h += "<div>" + Escape(l.caption) + " <b>" + Escape(l.value) + "</b></div>\n";
    h += "<div class=\"foot\">";
    for (const TReportLabel& l : footer) h += Escape(l.caption) + " " + Escape(l.value) + " &nbsp; ";
    h += "Página " + std::to_string(page.number) + " de " + std::to_string(pages.size()) + "</div>\n</section>\n";
  }
  return h + "</body></html>\n";
}

void WriteReportFile(const std::string& path, std::string_view bytes) {
  try {
    OutputFile out(path);
    out.Write(bytes);
    // Commit is reached only after the whole write has returned.
    out.Commit();
  } catch (const std::runtime_error& e) {
    // The new error keeps the underlying message and adds the file's path.
    throw std::runtime_error("Não foi possível gravar o arquivo " + path + " (" + e.what() + ")");
  }
}

void TReport::Save(const std::string& path) {
  // The last four characters, lowercased, decide the format: "Relatorio.PDF" goes to SavePdf,
  // while ".htm", a name without an extension or a path shorter than four characters goes to HTML.
  std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".pdf") SavePdf(path);
  else SaveHtml(path);
}

void TReport::SaveHtml(const std::string& path) {
  WriteReportFile(path, Html(Produce()));
}

}  // namespace cobranca::framework
