#include "library/field_reader.h"

#include <algorithm>

namespace cobranca::library {

namespace {

// How many lines of a file's beginning and end tell its layout: a file's
// kinds of record all show there, and a long file is not read twice.
constexpr size_t kHeadLines = 64;
constexpr size_t kTailLines = 4;

bool LengthFits(const text::RecordSpec& r, size_t length) {
  return length == static_cast<size_t>(r.width) || (r.short_width > 0 && length == static_cast<size_t>(r.short_width));
}

// The characters of the record's fixed fields that the line holds, and
// whether it holds all of them.
struct Match {
  int chars = 0;
  bool all = true;
};

Match MatchConstants(const text::RecordSpec& r, std::string_view line) {
  Match m;
  for (const text::FieldSpec& f : r.fields) {
    if (f.constant.empty()) continue;
    if (f.first > static_cast<int>(line.size()) && r.short_width > 0 && f.first > r.short_width) continue;
    if (text::HoldsConstant(f, text::FieldText(f, line))) m.chars += static_cast<int>(f.constant.size());
    else m.all = false;
  }
  return m;
}

// The record of the tables that reads the line: the one whose fixed fields
// the line holds, at its length; otherwise the one it resembles most. Null
// when it holds nothing of any.
const text::RecordSpec* KindOf(const PositionTables& tables, std::string_view line, bool* exact) {
  const text::RecordSpec* best = nullptr;
  int best_chars = 0;
  bool best_exact = false;
  for (const text::RecordSpec& r : tables.records) {
    const Match m = MatchConstants(r, line);
    const bool fits = m.all && m.chars > 0 && LengthFits(r, line.size());
    if ((fits && !best_exact) || (fits == best_exact && m.chars > best_chars)) {
      best = &r;
      best_chars = m.chars;
      best_exact = fits;
    }
  }
  if (exact) *exact = best_exact;
  return best_chars > 0 ? best : nullptr;
}

}  // namespace

const PositionTables* FindPositionTables(std::string_view export_name) {
  for (const PositionTables& t : AllPositionTables())
    if (t.export_name == export_name) return &t;
  return nullptr;
}

bool InspectedRecord::Flagged() const {
  if (!problems.empty()) return true;
  for (const InspectedField& f : fields)
    if (!f.value.problem.empty()) return true;
  return false;
}

FileInspection::FileInspection(std::string_view bytes, const std::vector<PositionTables>& candidates,
                               const PositionTables* tables) {
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines_.push_back({bytes.substr(at), {}});
      break;
    }
    size_t brk = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
    lines_.push_back({bytes.substr(at, end - at), bytes.substr(end, brk)});
    at = end + brk;
  }
  if (lines_.empty()) {
    problems_.push_back("arquivo vazio");
    return;
  }
  if (tables) {
    tables_ = tables;
    fitting_.push_back(tables);
    return;
  }

  // Each candidate reads the lines of the beginning and the end; the one that
  // reads them all with the most fixed characters matched is the layout.
  std::vector<size_t> sample;
  for (size_t i = 0; i < lines_.size() && i < kHeadLines; ++i) sample.push_back(i);
  for (size_t i = std::max(lines_.size(), kHeadLines + kTailLines) - kTailLines; i < lines_.size(); ++i)
    sample.push_back(i);
  struct Score {
    const PositionTables* tables;
    size_t lines_read;
    long chars;
  };
  std::vector<Score> scores;
  for (const PositionTables& t : candidates) {
    Score s{&t, 0, 0};
    for (size_t i : sample) {
      bool exact = false;
      const text::RecordSpec* kind = KindOf(t, lines_[i].text, &exact);
      if (!kind || !exact) continue;
      ++s.lines_read;
      s.chars += MatchConstants(*kind, lines_[i].text).chars;
    }
    if (s.lines_read > 0) scores.push_back(s);
  }
  std::stable_sort(scores.begin(), scores.end(), [](const Score& a, const Score& b) {
    return a.lines_read != b.lines_read ? a.lines_read > b.lines_read : a.chars > b.chars;
  });
  if (scores.empty()) {
    problems_.push_back("nenhum layout conhecido lê este arquivo");
    return;
  }
  tables_ = scores.front().tables;
  for (const Score& s : scores)
    if (s.lines_read == sample.size()) fitting_.push_back(s.tables);
  if (fitting_.empty())
    problems_.push_back("nenhum layout conhecido lê todos os registros; lido por " + tables_->export_name +
                        ", o mais próximo");
}

InspectedRecord FileInspection::Read(size_t index) const {
  const Line& line = lines_[index];
  InspectedRecord r;
  r.number = static_cast<long>(index) + 1;
  r.line = line.text;
  if (line.brk == "\n") r.problems.push_back("quebra de linha sem CR (só LF)");
  else if (line.brk == "\r") r.problems.push_back("quebra de linha sem LF (só CR)");
  else if (line.brk.empty()) r.problems.push_back("registro sem CR LF no fim");
  if (!tables_) return r;

  r.kind = KindOf(*tables_, line.text, nullptr);
  if (!r.kind) {
    r.problems.push_back("tipo de registro desconhecido");
    return r;
  }
  if (!LengthFits(*r.kind, line.text.size()))
    r.problems.push_back("registro de " + std::to_string(line.text.size()) + " caracteres; o " + r.kind->name +
                         " tem " + std::to_string(r.kind->width));
  const bool short_form = r.kind->short_width > 0 && line.text.size() == static_cast<size_t>(r.kind->short_width);
  r.fields.reserve(r.kind->fields.size());
  for (const text::FieldSpec& f : r.kind->fields) {
    if (short_form && f.first > r.kind->short_width) break;
    InspectedField field;
    field.spec = &f;
    field.raw = text::FieldText(f, line.text);
    field.value = text::ReadField(f, field.raw);
    r.fields.push_back(std::move(field));
  }
  return r;
}

namespace {

std::string Quoted(std::string_view raw, const text::FieldValue& v) {
  std::string s = "\"" + std::string(raw) + "\"";
  if (!v.text.empty()) s += " (" + v.text + ")";
  return s;
}

}  // namespace

std::vector<std::string> FieldDifferences(std::string_view got, std::string_view was,
                                          const std::vector<PositionTables>& candidates,
                                          const PositionTables* tables) {
  std::vector<std::string> out;
  if (got == was) return out;
  const FileInspection a(got, candidates, tables);
  const FileInspection b(was, candidates, tables ? tables : a.tables());
  if (a.size() != b.size())
    out.push_back(std::to_string(a.size()) + " registros, eram " + std::to_string(b.size()));
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const InspectedRecord ra = a.Read(i), rb = b.Read(i);
    if (ra.line == rb.line) continue;
    const std::string record = "registro " + std::to_string(ra.number) + " (" + (ra.kind ? ra.kind->name : "?") + ")";
    if (!ra.kind || ra.kind != rb.kind || ra.line.size() != rb.line.size()) {
      out.push_back(record + ": \"" + std::string(ra.line) + "\", era \"" + std::string(rb.line) + "\"");
      continue;
    }
    for (size_t f = 0; f < ra.fields.size() && f < rb.fields.size(); ++f) {
      const InspectedField& fa = ra.fields[f];
      const InspectedField& fb = rb.fields[f];
      if (fa.raw == fb.raw) continue;
      out.push_back(record + ", " + text::Positions(*fa.spec) + " " + fa.spec->label + ": " + Quoted(fa.raw, fa.value) + ", era " +
                    Quoted(fb.raw, fb.value));
    }
  }
  return out;
}

}  // namespace cobranca::library
