/*
 * Turns a query's open result into a data packet for a client, and turns a client's changed record
 * back into one parameterized INSERT, UPDATE or DELETE on a single table. Statement keeps the SQL
 * text and its values together, so each Bind call yields the next :Pn placeholder and Run binds
 * the values back by the same numbers. WhereClause picks the compared columns by the provider's
 * update mode and is shared by UPDATE and DELETE. ReadCurrentValues reloads the row by its key, so
 * a refused change can be set against what the database holds now.
 */
#include "framework/provider.h"

#include <stdexcept>

#include "db/error.h"
#include "db/query.h"
#include "db/sql_tokens.h"
#include "framework/filter.h"
#include "framework/sql_query.h"

namespace cobranca::framework {

namespace {

// A plain name starts with a letter or underscore and may go on with letters, underscores, digits,
// '$' or '#': "VALOR_2" is plain, while "2A" and "DATA VENC" are not. An empty name is never
// plain.
bool PlainIdentifier(const std::string& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    bool digit = (c >= '0' && c <= '9') || c == '$' || c == '#';
    if (!(letter || (i > 0 && digit))) return false;
  }
  return true;
}

// Column names come from the statement the code wrote; an unusual one is quoted.
std::string Column(const std::string& name) {
  if (PlainIdentifier(name)) return name;
  std::string out = "\"";
  // Embedded double quotes are doubled, so a"b becomes "a""b" in quotes.
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// A field counts as changed only when it has a new value and either has no old value, compares
// different from the old one, or differs from it in being null.
bool Changed(const TDeltaField& f) {
  return f.new_value.has_value() && (!f.old_value || CompareValues(*f.new_value, *f.old_value) != 0 ||
                                     f.new_value->IsNull() != f.old_value->IsNull());
}

// Builds statement text and its bound values side by side.
struct Statement {
  std::string sql;
  std::vector<db::Value> values;
  // Placeholders are numbered from 1 in bind order. In an UPDATE the SET values bind first, so
  // with two SET columns the first WHERE value becomes :P3.
  std::string Bind(db::Value v) {
    values.push_back(std::move(v));
    return ":P" + std::to_string(values.size());
  }
};

std::string WhereClause(TUpdateMode mode, const TDeltaRecord& record, Statement& st) {
  std::string where;
  for (const TDeltaField& f : record.fields) {
    // Only data fields map to table columns.
    if (f.kind != TFieldKind::Data) continue;
    bool use = false;
    // Key-only compares the pfInKey fields. All compares every pfInWhere field. Changed compares
    // the key plus the pfInWhere fields whose value changed.
    switch (mode) {
      case TUpdateMode::upWhereKeyOnly: use = f.flags & pfInKey; break;
      case TUpdateMode::upWhereAll: use = f.flags & pfInWhere; break;
      case TUpdateMode::upWhereChanged: use = (f.flags & pfInKey) || ((f.flags & pfInWhere) && Changed(f)); break;
    }
    if (!use) continue;
    if (!where.empty()) where += " AND ";
    // An unassigned old value becomes a default-constructed Value. A null old value is written as
    // IS NULL without binding, because an "= :Pn" comparison with NULL never matches a row in SQL.
    const db::Value old = f.old_value.value_or(db::Value());
    where += old.IsNull() ? Column(f.name) + " IS NULL" : Column(f.name) + " = " + st.Bind(old);
  }
  // Refusing an empty WHERE keeps an UPDATE or DELETE from reaching every row of the table.
  if (where.empty()) throw EReconcileError("Unable to find record. No key specified");
  return where;
}

long long Run(db::Connection& conn, Statement& st) {
  db::Query q(conn, st.sql);
  // Parameters are looked up by the names Bind produced: P1 takes values[0], and so on.
  for (size_t i = 0; i < st.values.size(); ++i) q.ParamByName("P" + std::to_string(i + 1)).Set(st.values[i]);
  q.ExecSQL();
  return q.RowsAffected();
}

}  // namespace

TDeltaField* TDeltaRecord::Find(const std::string& field_name) {
  for (TDeltaField& f : fields)
    if (db::UpperAscii(f.name) == db::UpperAscii(field_name)) return &f;
  return nullptr;
}

std::string FirstTableOf(const std::string& sql) {
  std::vector<db::Token> tokens;
  try {
    // A statement the tokenizer rejects yields an empty name instead of an exception.
    tokens = db::Tokenize(sql);
  } catch (const db::DatabaseError&) {
    return {};
  }
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].IsWord("FROM")) continue;
    // For "SELECT * FROM dbo.CLIENTES c" the result is "dbo.CLIENTES": spaces and comments after
    // FROM are skipped, then words and dots are joined until any other token. If FROM is followed
    // by something else, such as "(", the name stays empty and the search goes on to the next
    // FROM.
    size_t j = i + 1;
    while (j < tokens.size() && (tokens[j].Is(db::TokenKind::Space) || tokens[j].Is(db::TokenKind::Comment))) ++j;
    std::string name;
    while (j < tokens.size() && (tokens[j].Is(db::TokenKind::Word) || tokens[j].IsSymbol("."))) name += tokens[j++].text;
    if (!name.empty()) return name;
  }
  return {};
}

void TDataSetProvider::Notification(TComponent* gone) {
  // The pointer is cleared when the query registered in GetRecords is destroyed, so later calls
  // report a missing dataset.
  if (gone == data_set) data_set = nullptr;
}

std::string TDataSetProvider::TableName() const {
  // A table name that was set wins over the one taken from the query text.
  if (!table_name.empty()) return table_name;
  return data_set ? FirstTableOf(data_set->SQLText()) : std::string();
}

TDataPacket TDataSetProvider::GetRecords(const std::string& command_text) {
  if (!data_set) throw std::runtime_error(name + ": Missing data provider or data packet");
  // Registers for Notification, so the pointer is cleared if the query goes away.
  FreeNotification(data_set);
  if (!command_text.empty()) {
    if (!allow_command_text) throw std::runtime_error(name + ": The provider does not accept a command text");
    // The client's statement replaces the query's text and is not restored afterwards.
    data_set->SetSQLText(command_text);
  }
  // Closing first makes the open run the current text again, even if the query was already open.
  data_set->Close();
  data_set->Open();
  struct CloseAfter {
    TSQLQuery* q;
    ~CloseAfter() { q->Close(); }
  } close_after{data_set};
  TDataPacket packet;
  for (size_t i = 0; i < data_set->FieldCount(); ++i) {
    const TField& f = data_set->Fields(i);
    packet.fields.push_back({f.name(), f.data_type(), f.provider_flags, f.required, f.display_format});
  }
  for (data_set->First(); !data_set->Eof(); data_set->Next()) {
    std::vector<db::Value> row;
    for (size_t i = 0; i < data_set->FieldCount(); ++i) row.push_back(data_set->Fields(i).value());
    packet.rows.push_back(std::move(row));
  }
  return packet;
}

void TDataSetProvider::ApplyChange(TUpdateKind kind, const TDeltaRecord& record) {
  if (!data_set) throw EReconcileError("Missing data provider");
  const std::string table = TableName();
  if (table.empty()) throw EReconcileError("Unable to resolve records. Table name not found");
  Statement st;
  switch (kind) {
    case TUpdateKind::ukInsert: {
      std::string cols, vals;
      for (const TDeltaField& f : record.fields) {
        // An insert lists only updatable data fields that have an assigned, non-null new value.
        // All other fields are left out of the column list.
        if (f.kind != TFieldKind::Data || !(f.flags & pfInUpdate) || !f.new_value || f.new_value->IsNull()) continue;
        if (!cols.empty()) {
          cols += ", ";
          vals += ", ";
        }
        cols += Column(f.name);
        vals += st.Bind(*f.new_value);
      }
      // With nothing to insert, no statement runs and no error is raised.
      if (cols.empty()) return;
      st.sql = "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ")";
      break;
    }
    case TUpdateKind::ukModify: {
      std::string sets;
      for (const TDeltaField& f : record.fields) {
        // SET covers only updatable data fields whose value changed.
        if (f.kind != TFieldKind::Data || !(f.flags & pfInUpdate) || !Changed(f)) continue;
        if (!sets.empty()) sets += ", ";
        sets += Column(f.name) + " = " + st.Bind(*f.new_value);
      }
      if (sets.empty()) return;
      st.sql = "UPDATE " + table + " SET " + sets;
      // The WHERE is built after SET so that its placeholders continue the numbering.
      st.sql += " WHERE " + WhereClause(update_mode, record, st);
      break;
    }
    case TUpdateKind::ukDelete:
      st.sql = "DELETE FROM " + table;
      st.sql += " WHERE " + WhereClause(update_mode, record, st);
      break;
  }
  long long affected = 0;
  try {
    affected = Run(data_set->Connection(), st);
  } catch (const db::DatabaseError& e) {
    throw EReconcileError(e.what());
  }
  // An UPDATE or DELETE must affect exactly one row. Zero means the WHERE values no longer match a
  // row, and more than one means the WHERE did not single out the record. Inserts are not checked.
  if (kind != TUpdateKind::ukInsert && affected != 1)
    throw EReconcileError(affected == 0 ? "Record not found or changed by another user"
                                        : "Too many records found");
}

void TDataSetProvider::ReadCurrentValues(TUpdateKind kind, TDeltaRecord& record) {
  // Current values are cleared first, so an early return leaves none from an earlier call.
  for (TDeltaField& f : record.fields) f.cur_value.reset();
  const std::string table = TableName();
  if (!data_set || table.empty()) return;
  Statement st;
  std::string where;
  for (const TDeltaField& f : record.fields) {
    if (f.kind != TFieldKind::Data || !(f.flags & pfInKey)) continue;
    // An insert's row is found by its new key values, and every other kind by the old ones.
    const std::optional<db::Value>& key = kind == TUpdateKind::ukInsert ? f.new_value : f.old_value;
    // Any key field that is unassigned or null ends the read and leaves no current values.
    if (!key || key->IsNull()) return;
    if (!where.empty()) where += " AND ";
    where += Column(f.name) + " = " + st.Bind(*key);
  }
  // Without key fields there is no row to look for.
  if (where.empty()) return;
  st.sql = "SELECT * FROM " + table + " WHERE " + where;
  db::Query q(data_set->Connection(), st.sql);
  for (size_t i = 0; i < st.values.size(); ++i) q.ParamByName("P" + std::to_string(i + 1)).Set(st.values[i]);
  q.Open();
  // When no row is found, every current value stays empty.
  if (q.Eof()) return;
  for (TDeltaField& f : record.fields) {
    db::Field* column = f.kind == TFieldKind::Data ? q.FindField(f.name) : nullptr;
    if (!column) continue;
    const std::optional<db::Value>& base = kind == TUpdateKind::ukInsert ? f.new_value : f.old_value;
    db::Value now = column->value();
    // Only differing fields get a current value: an old 100 that is now 120 sets 120. A field that
    // is still equal stays empty, which the dialog shows as "<Inalterado>".
    bool same = base && CompareValues(now, *base) == 0 && now.IsNull() == base->IsNull();
    if (!same) f.cur_value = now;
  }
}

}  // namespace cobranca::framework
