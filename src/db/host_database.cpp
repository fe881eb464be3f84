#include "db/host_database.h"

#include "db/password_hash.h"
#include "db/query.h"
#include "db/schema_scripts.h"
#include "db/sql_tokens.h"

namespace cobranca::db {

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
