#include "db/host_database.h"

#include <sys/stat.h>

#include "db/password_hash.h"
#include "db/query.h"
#include "db/schema_scripts.h"
#include "db/sql_tokens.h"

namespace cobranca::db {

namespace {

// Files created while it lives get no permission for group and others.
class PrivateUmask {
 public:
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
}

void LoadDemoData(Connection& owner) { owner.ExecuteScript(DemoDataScript()); }

static void StoreHash(Connection& owner, const char* table, const char* key_column, const std::string& key,
                      const std::string& password) {
  PasswordHash h = HashPassword(password);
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
