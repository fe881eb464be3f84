/*
 * Creates and provisions a SQLite database through a connection opened as its owner.
 * CreateDatabaseFile creates the file under a tightened umask. CreateHostDatabase runs the system
 * and host schema scripts and then adds the nosso numero triggers. LoadDemoData inserts demo rows
 * and then moves sequences past their keys. The password setters replace a key's row with a
 * freshly salted hash.
 */
#include "db/host_database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "db/host/nosso_numero_impresso.h"
#include "db/password_hash.h"
#include "db/query.h"
#include "db/schema_scripts.h"
#include "db/sql_tokens.h"

namespace cobranca::db {

namespace {

// Files created while it lives get no permission for group and others.
class PrivateUmask {
 public:
  // ::umask returns the old mask, which is kept so the destructor can restore it; the mask is
  // process-wide while this object lives.
  PrivateUmask() : previous_(::umask(077)) {}
  ~PrivateUmask() { ::umask(previous_); }
  PrivateUmask(const PrivateUmask&) = delete;
  PrivateUmask& operator=(const PrivateUmask&) = delete;

 private:
  mode_t previous_;
};

}  // namespace

void CreateDatabaseFile(Connection& owner, const std::string& database) {
  PrivateUmask private_files;  // SQLite creates the file at open, with the process's umask
  owner.OpenAsOwner(database, true);
}

void CreateHostDatabase(Connection& owner) {
  owner.ExecuteScript(SystemSchemaScript());
  owner.ExecuteScript(HostSchemaScript());
  host::CreateNossoNumeroImpressoTriggers(owner);
}

void LoadDemoData(Connection& owner) {
  owner.ExecuteScript(DemoDataScript());
  // This must run after the demo script, since it reads the keys that script inserted.
  MoveSequencesPastKeys(owner);
}

void MoveSequencesPastKeys(Connection& owner) {
  sqlite3* db = owner.handle();
  std::vector<std::string> sequences;
  {
    // Names are gathered first and this statement is closed before any UPDATE on the same table
    // runs.
    Connection::Statement st = owner.Prepare("SELECT NAME FROM ORA_SEQUENCES");
    while (sqlite3_step(st.get()) == SQLITE_ROW)
      sequences.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
  }
  for (const std::string& sequence : sequences) {
    const size_t dot = sequence.find('.');
    if (dot == std::string::npos || sequence.compare(dot + 1, 3, "SQ_") != 0) continue;
    // For example, "KORAX.SQ_CLIENTE" has its dot at 5, so the table is "KORAX." + "CLIENTE".
    const std::string table = sequence.substr(0, dot + 1) + sequence.substr(dot + 4);
    // the table's key: one numeric column
    std::string key;
    int key_columns = 0;
    {
      // pk is nonzero for each primary-key column, and an unknown table yields no rows.
      Connection::Statement info = owner.Prepare("SELECT name, pk FROM pragma_table_info(?1)");
      sqlite3_bind_text(info.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(info.get()) == SQLITE_ROW)
        if (sqlite3_column_int(info.get(), 1) > 0) {
          ++key_columns;
          key = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
        }
    }
    // Tables with no key or a composite key are skipped.
    if (key_columns != 1) continue;
    // The sequence only moves forward: with a greatest key of 40, NEXT_VALUE 10 becomes 41, while
    // 50 stays. An empty table gives NULL for MAX, so no row changes.
    const std::string move =
        "UPDATE ORA_SEQUENCES SET NEXT_VALUE = (SELECT MAX(CAST(\"" + key + "\" AS INTEGER)) + 1 FROM \"" + table +
        "\") WHERE NAME = ?1 AND NEXT_VALUE <= (SELECT MAX(CAST(\"" + key + "\" AS INTEGER)) FROM \"" + table + "\")";
    Connection::Statement st = owner.Prepare(move);
    sqlite3_bind_text(st.get(), 1, sequence.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) != SQLITE_DONE) owner.ThrowError(sqlite3_errcode(db));
  }
}

static void StoreHash(Connection& owner, const char* table, const char* key_column, const std::string& key,
                      const std::string& password) {
  PasswordHash h = HashPassword(password);
  // Deleting then inserting acts as a replace, and the same UpperAscii key is used in both
  // statements so the old row is the one removed.
  Query del(owner, std::string("DELETE FROM ") + table + " WHERE " + key_column + " = :CHAVE");
  del.ParamByName("CHAVE").SetText(UpperAscii(key));
  del.ExecSQL();
  Query ins(owner, std::string("INSERT INTO ") + table + " (" + key_column +
                       ", SALT, SENHA_HASH, ITERACOES) VALUES (:CHAVE, :SALT, :HASH, :ITERACOES)");
  ins.ParamByName("CHAVE").SetText(UpperAscii(key));
  ins.ParamByName("SALT").SetText(h.salt_hex);
  ins.ParamByName("HASH").SetText(h.hash_hex);
  ins.ParamByName("ITERACOES").SetInteger(h.iterations);
  ins.ExecSQL();
}

void SetUserPassword(Connection& owner, const std::string& user, const std::string& password) {
  StoreHash(owner, "KORAX.USUARIO_BANCO", "USUARIO", user, password);
}

void SetRolePassword(Connection& owner, const std::string& role, const std::string& password) {
  StoreHash(owner, "KORAX.PAPEL_BANCO", "PAPEL", role, password);
}

}  // namespace cobranca::db
