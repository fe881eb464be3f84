// The provider between a query and a client dataset: it hands the query's
// records (and the fields' provider flags) to the client, and writes a client's
// changes back to one table, each as one INSERT, UPDATE or DELETE with every
// value bound as a parameter.
#pragma once

#include <string>
#include <vector>

#include "db/value.h"
#include "framework/component.h"
#include "framework/delta.h"
#include "framework/field.h"

namespace cobranca::framework {

class TSQLQuery;

// Which fields the WHERE of an UPDATE or DELETE compares: all fields flagged
// pfInWhere, the key and the changed fields, or only the fields flagged pfInKey.
enum class TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };

struct TFieldDef {
  std::string name;
  TFieldType type = TFieldType::String;
  TProviderFlags flags = pfInUpdate | pfInWhere;
  bool required = false;
  std::string display_format;
};

struct TDataPacket {
  std::vector<TFieldDef> fields;
  std::vector<std::vector<db::Value>> rows;
};

class TDataSetProvider : public TComponent {
 public:
  using TComponent::TComponent;

  TSQLQuery* data_set = nullptr;
  TUpdateMode update_mode = TUpdateMode::upWhereAll;
  bool allow_command_text = false;  // a client may send its own statement
  // The table changes go to; empty: the first table after FROM in the statement.
  std::string table_name;

  // Opens the query (with the client's statement when one is sent and allowed),
  // takes its fields and records, and closes it again.
  TDataPacket GetRecords(const std::string& command_text);

  // Writes one change; a refusal throws EReconcileError.
  void ApplyChange(TUpdateKind kind, const TDeltaRecord& record);
  // Reads the record's row as the database holds it now (by its key) and notes
  // as current value every field that differs from what the change started from.
  void ReadCurrentValues(TUpdateKind kind, TDeltaRecord& record);

  std::string TableName() const;

 protected:
  void Notification(TComponent* gone) override;
};

// The first table named after FROM in a statement, or "".
std::string FirstTableOf(const std::string& sql);

}  // namespace cobranca::framework
