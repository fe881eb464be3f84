#include "layouts/layout.h"

#include <algorithm>
#include <stdexcept>

#include "layouts/record_file.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"
#include "remessa/output_file.h"

namespace cobranca::layouts {

Guard Guard::AnyIndex() {
  Guard g;
  g.any_index = true;
  return g;
}

std::string Guard::Refusal(const Row& row) const {
  const int index = row.LayoutIndex();
  const bool accepted = any_index || std::find(indexes.begin(), indexes.end(), index) != indexes.end();
  if (!accepted) return index == 0 && !cnab240_refusal.empty() ? cnab240_refusal : general_refusal;
  return check ? check(row) : std::string();
}

Guard Cnab400Guard(std::vector<int> indexes, std::string_view para) {
  Guard g;
  g.indexes = std::move(indexes);
  g.cnab240_refusal = "Layout \"CNAB240\" não disponível para " + std::string(para) + ".";
  g.general_refusal = "Layout não disponível para " + std::string(para) + ".";
  return g;
}

Layout Cnab400PelasLinhas(std::string export_name, Guard guard, Record header, Record detalhe) {
  Layout l(std::move(export_name));
  l.Guarded(std::move(guard))
      .Add(Part::Header, std::move(header))
      .Add(Part::Detail, std::move(detalhe))
      .Add(Part::Trailer, Cnab400Trailer(Z(Col("TOTAL_LINHAS"))));
  return l;
}

Layout::Layout(std::string export_name) : name_(std::move(export_name)) {}

Layout& Layout::Guarded(Guard guard) {
  guard_ = std::move(guard);
  return *this;
}

Layout& Layout::Reads(std::string statement) {
  rows_ = std::move(statement);
  return *this;
}

Layout& Layout::Prepares(const Prepared& value, Cell content) {
  prepared_.emplace_back(value, std::move(content));
  return *this;
}

Layout& Layout::Add(Part part, Record record, Condition when) {
  std::vector<Field> plan = WritingPlan(record.fields);
  entries_.push_back({part, std::move(record), std::move(when), std::move(plan)});
  return *this;
}

Layout& Layout::Alternatively(std::vector<Alternative> alternatives) {
  alternatives_ = std::move(alternatives);
  return *this;
}

Layout& Layout::Summarised(std::string words) {
  summary_ = std::move(words);
  return *this;
}

const Layout& Layout::Chosen(const Row& first_row) const {
  for (const Alternative& a : alternatives_)
    if (a.when(first_row)) return a.layout->Chosen(first_row);
  return *this;
}

std::vector<text::RecordSpec> Layout::Describe() const {
  std::vector<text::RecordSpec> specs;
  for (const Entry& e : entries_) specs.push_back(layouts::Describe(e.record));
  return specs;
}

std::optional<std::vector<int>> Layout::Indexes() const {
  if (guard_.any_index) return std::nullopt;
  std::vector<int> indexes = guard_.indexes;
  for (const Alternative& a : alternatives_) {
    std::optional<std::vector<int>> more = a.layout->Indexes();
    if (!more) return std::nullopt;
    indexes.insert(indexes.end(), more->begin(), more->end());
  }
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  return indexes;
}

std::vector<Field> Layout::HeaderBankFields() const {
  auto header = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.part == Part::Header; });
  if (header == entries_.end()) return {};
  const std::vector<std::pair<int, int>> spans = header->record.width == 240
                                                     ? std::vector<std::pair<int, int>>{{1, 3}, {103, 132}}
                                                     : std::vector<std::pair<int, int>>{{77, 94}};
  std::vector<Field> fields;
  for (const Field& f : header->record.fields)
    for (const auto& [first, last] : spans)
      if (f.first >= first && f.first <= last) {
        fields.push_back(f);
        break;
      }
  return fields;
}

std::vector<std::string> Layout::Columns() const {
  std::vector<std::string> names;
  auto condition = [&](const Condition& c) {
    for (const Column& column : c.columns()) names.push_back(column.name());
  };
  for (const auto& p : prepared_) p.second.Columns(names);
  for (const Entry& e : entries_) {
    condition(e.when);
    for (const Field& f : e.record.fields) f.cell.Columns(names);
  }
  for (const Alternative& a : alternatives_) {
    condition(a.when);
    for (std::string& name : a.layout->Columns()) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

Layout Layout::Member(std::string export_name) const {
  Layout copy = *this;
  copy.name_ = std::move(export_name);
  copy.summary_.clear();
  return copy;
}

Layout::Entry& Layout::Find(std::string_view record) {
  for (Entry& e : entries_)
    if (e.record.name == record) return e;
  throw std::logic_error("layout " + name_ + " has no record " + std::string(record));
}

Layout& Layout::Replace(std::string_view record, std::vector<Field> fields) {
  std::vector<Field>& current = Find(record).record.fields;
  for (Field& added : fields) {
    std::vector<Field> kept;
    for (Field& f : current) {
      const bool inside = f.first >= added.first && f.last <= added.last;
      const bool apart = f.last < added.first || f.first > added.last;
      if (inside) continue;
      if (!apart && f.cell.Fill() != '\0') {
        // a fill partly covered keeps what lies on either side of the new field
        if (f.first < added.first) kept.push_back({f.first, added.first - 1, f.label, f.cell});
        if (f.last > added.last) kept.push_back({added.last + 1, f.last, f.label, f.cell});
        continue;
      }
      kept.push_back(std::move(f));
    }
    kept.push_back(std::move(added));
    current = std::move(kept);
  }
  std::stable_sort(current.begin(), current.end(), [](const Field& a, const Field& b) { return a.first < b.first; });
  Find(record).plan = WritingPlan(current);
  return *this;
}

Layout& Layout::AddAfter(std::string_view record, Record added, Condition when) {
  Entry& anchor = Find(record);
  const Part part = anchor.part;
  auto at = entries_.begin() + (&anchor - entries_.data()) + 1;
  std::vector<Field> plan = WritingPlan(added.fields);
  entries_.insert(at, {part, std::move(added), std::move(when), std::move(plan)});
  return *this;
}

Layout& Layout::Remove(std::string_view record) {
  Entry& e = Find(record);
  entries_.erase(entries_.begin() + (&e - entries_.data()));
  return *this;
}

namespace {

// The title of the current row, to name it in a message: " do título N (chave K)",
// or nothing when the rows do not carry it.
std::string DoTitulo(const Row& row) {
  db::Field* numero = row.Rows().FindField("NUMERO_TITULO");
  db::Field* chave = row.Rows().FindField("SEQUENCIAL_TITULO_RECEBER");
  if (!numero || !chave) return {};
  return " do título " + numero->AsString() + " (chave " + chave->AsString() + ")";
}

}  // namespace

void Layout::WritePart(Part part, Row& row, RecordFile& file) const {
  for (const Entry& e : entries_) {
    if (e.part != part || (e.when && !e.when(row))) continue;
    try {
      WriteFields(e.plan, row, file.Out());
    } catch (const ValueDoesNotFit& v) {
      std::string campo = std::to_string(v.first) + "-" + std::to_string(v.last);
      if (!v.column.empty()) campo += " (" + v.column + ")";
      throw std::runtime_error("Não foi possível gerar o arquivo de remessa: no registro \"" + e.record.name + "\"" +
                               (part == Part::Detail ? DoTitulo(row) : std::string()) + ", campo " + campo +
                               ", " + v.what() + ". Nenhum arquivo foi gravado.");
    }
    file.EndRecord();
    row.RecordWritten();
  }
}

void Layout::Generate(GenerationSource& source) const {
  source.RecordsWritten(0);
  remessa::RecusaArquivoProtegido(source.FileName(), source.Connection());
  RecordFile file(source.FileName());
  db::Query& rows = source.Rows(rows_);
  if (!rows.Active()) throw std::runtime_error(name_ + ": the rows of the remittance are not open");
  rows.First();
  Row row(source, rows);
  row.Load();
  if (!Chosen(row).WriteFile(source, row, file)) return;
  file.Close();
  source.RecordsWritten(file.records());
}

// The file from its guard on, with the rows on their first row; false when
// the guard refused it.
bool Layout::WriteFile(GenerationSource& source, Row& row, RecordFile& file) const {
  db::Query& rows = row.Rows();
  const std::string refusal = guard_.Refusal(row);
  if (!refusal.empty()) {
    // nothing is written: an earlier file of the name stays as it was
    source.ShowError(refusal);
    return false;
  }
  for (const auto& [value, content] : prepared_) {
    std::string text;
    content.Write(row, 0, text);
    row.SetValue(value, std::move(text));
  }
  WritePart(Part::Header, row, file);
  for (; !rows.Eof(); rows.Next()) {
    row.Load();
    WritePart(Part::Detail, row, file);
  }
  rows.First();
  row.Load();
  WritePart(Part::Trailer, row, file);
  return true;
}

}  // namespace cobranca::layouts
