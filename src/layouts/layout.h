// A remittance layout: the records of one bank's file and the frame that
// writes them. The frame is the same for every layout:
//
//   1. refuse a file name that is the database or a settings file, and start
//      the file; it takes its name only when it is whole (remessa/output_file.h);
//   2. put the rows on their first row;
//   3. the guard on the layout index chosen on the screen: a refusal shows its
//      message as an error and writes nothing;
//   4. the prepared values, from the first row;
//   5. the header records, from the first row;
//   6. for each row, its detail records;
//   7. back on the first row, the trailer records;
//   8. the file takes its name, and the context its count of records.
//
// A record of a part may be written on a condition (an invoice record only for
// rows with an invoice). A member layout is its reference copied under its own
// name plus the fields, records and guard it changes, so a family file reads
// like the bank's own table of differences. A layout may also stand for
// several: it writes as the first of its alternatives whose rule holds on the
// first row (CNAB 240: each bank's member of the FEBRABAN reference), and as
// itself when none does.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/record.h"
#include "layouts/generation_source.h"
#include "text/position_table.h"

namespace cobranca::layouts {

class RecordFile;

enum class Part { Header, Detail, Trailer };

// Which rgLayout item indexes a layout writes, and what it says otherwise.
struct Guard {
  bool any_index = false;        // no guard at all
  std::vector<int> indexes;      // accepted item indexes
  std::string cnab240_refusal;   // index 0 when not accepted
  std::string general_refusal;   // any other index, no selection included
  // A refusal of the member's own for an accepted index, read on the first
  // row: a non-empty text refuses.
  std::function<std::string(const Row&)> check;

  static Guard AnyIndex();
  // The refusal for the layout index and the first row; empty when accepted.
  std::string Refusal(const Row& row) const;
};

class Layout {
 public:
  struct Entry {
    Part part;
    Record record;
    Condition when;            // empty: always
    std::vector<Field> plan;   // the record's fields as written (WritingPlan)
  };

  // A layout written in place of this one when its rule holds on the first row.
  struct Alternative {
    std::string label;  // for the reader: "756 Sicoob"
    Condition when;
    std::shared_ptr<const Layout> layout;
  };

  explicit Layout(std::string export_name);

  const std::string& name() const { return name_; }
  const Guard& guard() const { return guard_; }
  const std::vector<Entry>& entries() const { return entries_; }
  const std::vector<Alternative>& Alternatives() const { return alternatives_; }
  // The layout indexes the export writes, ascending: its guard's and its
  // alternatives' (Sicoob's CNAB 240 for index 0 is one); none when it has no guard.
  std::optional<std::vector<int>> Indexes() const;
  // A few words on what sets the layout apart, for the catalogue of exports.
  const std::string& summary() const { return summary_; }
  // The fields of the first header record that name the bank: those that
  // begin within 77-94 of a CNAB 400 header (a field reaching past them is
  // taken whole), within 1-3 and 103-132 of a CNAB 240 file header.
  std::vector<Field> HeaderBankFields() const;

  // Each record as a position table (of this layout itself, not of its
  // alternatives), for the file inspector.
  std::vector<text::RecordSpec> Describe() const;
  // Every column the layout and its alternatives read, sorted, each once.
  std::vector<std::string> Columns() const;

  // --- declaring ---
  Layout& Guarded(Guard guard);
  // The rows statement of the generation context the layout reads; the
  // remittance rows unless said otherwise.
  Layout& Reads(std::string statement);
  const std::string& RowsStatement() const { return rows_; }
  // A value worked out on the first row, after the guard and before the
  // header; its content names its own width.
  Layout& Prepares(const Prepared& value, Cell content);
  Layout& Add(Part part, Record record, Condition when = {});
  // Written as the first alternative whose rule holds on the first row.
  Layout& Alternatively(std::vector<Alternative> alternatives);
  Layout& Summarised(std::string words);

  // --- members ---
  // This layout under another export name, to be changed by the calls below;
  // it says in its own words what sets it apart.
  Layout Member(std::string export_name) const;
  // Puts `fields` into the record named: every field lying within a new
  // field's positions goes, a blank or zero fill partly covered is cut around
  // it, anything else partly covered stays (and the position check reports it).
  Layout& Replace(std::string_view record, std::vector<Field> fields);
  // Adds a record right after the one named, in the same part.
  Layout& AddAfter(std::string_view record, Record added, Condition when = {});
  Layout& Remove(std::string_view record);

  // Writes the file the source names.
  void Generate(GenerationSource& source) const;

 private:
  Entry& Find(std::string_view record);
  const Layout& Chosen(const Row& first_row) const;
  void WritePart(Part part, Row& row, RecordFile& file) const;
  bool WriteFile(GenerationSource& source, Row& row, RecordFile& file) const;

  std::string name_;
  Guard guard_;
  std::string rows_{kRemessaRows};
  std::vector<std::pair<Prepared, Cell>> prepared_;
  std::vector<Entry> entries_;
  std::vector<Alternative> alternatives_;
  std::string summary_;
};

// The guard texts of a CNAB 400 member: "Layout "CNAB240" não disponível para "
// and "Layout não disponível para " followed by `para` (e.g. "o Banco Bradesco").
Guard Cnab400Guard(std::vector<int> indexes, std::string_view para);

// A CNAB 400 layout of records of its own, numbered by the rows: `guard`,
// `header`, one `detalhe` a row and the trailer with the rows' count.
Layout Cnab400PelasLinhas(std::string export_name, Guard guard, Record header, Record detalhe);

}  // namespace cobranca::layouts
