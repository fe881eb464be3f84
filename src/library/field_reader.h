// Reading a bank file back record by record against the position tables of
// the layouts and importers of the library: which kind each record is, each
// field's characters and typed value, and whatever breaks the table (a wrong
// record length, a missing CR LF, letters in a numeric field, a date that
// does not exist). Without a layout named, the file's own records tell which
// layouts could have written it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/export_table.h"
#include "text/position_table.h"

namespace cobranca::library {

// A layout or importer with the position tables of its records.
struct PositionTables {
  std::string export_name;
  ExportKind kind = ExportKind::Generator;
  std::vector<text::RecordSpec> records;
};

// Every layout and importer of the export list, with its tables.
const std::vector<PositionTables>& AllPositionTables();
// By exact export name; null when there is none.
const PositionTables* FindPositionTables(std::string_view export_name);

struct InspectedField {
  const text::FieldSpec* spec = nullptr;
  std::string_view raw;
  text::FieldValue value;
};

struct InspectedRecord {
  long number = 0;                        // from 1
  std::string_view line;                  // without its line break
  const text::RecordSpec* kind = nullptr; // null: no record of the layout fits
  std::vector<InspectedField> fields;
  std::vector<std::string> problems;      // of the record; each field's are in its value
  bool Flagged() const;
};

class FileInspection {
 public:
  // `bytes` must outlive the inspection. With `tables` null the layout is
  // recognised among `candidates`.
  FileInspection(std::string_view bytes, const std::vector<PositionTables>& candidates,
                 const PositionTables* tables = nullptr);

  // The layout the records are read by; null when none fits.
  const PositionTables* tables() const { return tables_; }
  // Every layout that fits the file, best first; more than one when several
  // could have written it.
  const std::vector<const PositionTables*>& fitting() const { return fitting_; }
  // What is wrong with the file as a whole (empty, no known layout).
  const std::vector<std::string>& problems() const { return problems_; }

  size_t size() const { return lines_.size(); }
  InspectedRecord Read(size_t index) const;

 private:
  struct Line {
    std::string_view text;
    std::string_view brk;  // "\r\n", "\n", "\r" or empty at the end of the file
  };

  std::vector<Line> lines_;
  const PositionTables* tables_ = nullptr;
  std::vector<const PositionTables*> fitting_;
  std::vector<std::string> problems_;
};

// The differences between two versions of a file, record by record and field
// by field, as lines such as
//   registro 2 (detalhe), 127-139 Valor do título: "0000000012345" (123,45), era "0000000012300" (123,00)
// Both are read by `tables` (null: the one `got` is recognised as). Empty
// when the bytes are the same.
std::vector<std::string> FieldDifferences(std::string_view got, std::string_view was,
                                          const std::vector<PositionTables>& candidates,
                                          const PositionTables* tables = nullptr);

}  // namespace cobranca::library
