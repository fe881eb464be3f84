#include "db/host/nosso_numero_impresso.h"

#include <sqlite3.h>

#include <exception>
#include <span>
#include <vector>

#include "db/connection.h"
#include "db/host/host_routines.h"
#include "db/query.h"

namespace cobranca::db::host {

namespace {

// The argument sources of the title-number routines, as SQL over the title (T),
// its account (CC), agency (AG) and wallet (CA).
namespace arg {
constexpr const char* kNumero = "NVL(T.NUMERO_TITULO_BANCO, '0')";
constexpr const char* kUltimos7 =
    "SUBSTR(NVL(T.NUMERO_TITULO_BANCO, '0'), GREATEST(LENGTH(NVL(T.NUMERO_TITULO_BANCO, '0')) - 6, 1))";
constexpr const char* kCarteira = "NVL(TRIM(CA.CARTEIRA_REMESSA), CA.CARTEIRA_IMPRESSAO)";
constexpr const char* kCarteiraImpressao = "CA.CARTEIRA_IMPRESSAO";
constexpr const char* kVariacao = "CA.VARIACAO";
constexpr const char* kTamanhoCodigoEmpresa = "LENGTH(CC.CODIGO_EMPRESA_BANCO)";
constexpr const char* kUtilizaCobreBemX = "CC.UTILIZA_COBREBEMX";
constexpr const char* kCodigoAgencia = "AG.CODIGO_AGENCIA";
constexpr const char* kPostoAgencia = "CC.POSTO_AGENCIA";
constexpr const char* kCedenteOuConta = "NVL(CC.CODIGO_CEDENTE, CC.NUMERO_CONTA)";
constexpr const char* kIdentificacaoEmpresa = "CC.IDENTIFICACAO_EMPRESA_COBRANCA";
}  // namespace arg

// The columns of each table those sources read: a change to any of them changes
// the printed numbers of the titles that use the row.
constexpr const char* kColunasConta[] = {"SEQUENCIAL_CONTA_CORRENTE", "SEQUENCIAL_AGENCIA", "CODIGO_EMPRESA_BANCO",
                                         "UTILIZA_COBREBEMX",         "POSTO_AGENCIA",      "CODIGO_CEDENTE",
                                         "NUMERO_CONTA",              "IDENTIFICACAO_EMPRESA_COBRANCA"};
constexpr const char* kColunasAgencia[] = {"SEQUENCIAL_AGENCIA", "CODIGO_AGENCIA"};
constexpr const char* kColunasEspecie[] = {"ID_ESPECIE_COBRANCA", "CODIGO_CARTEIRA"};
constexpr const char* kColunasCarteira[] = {"CODIGO_CARTEIRA", "CARTEIRA_REMESSA", "CARTEIRA_IMPRESSAO", "VARIACAO",
                                            "IMPRIME_BOLETO"};
constexpr const char* kColunasTitulo[] = {"CODIGO_BANCO", "NUMERO_TITULO_BANCO", "SEQUENCIAL_CONTA_CORRENTE",
                                          "ID_ESPECIE_COBRANCA"};

// Titles whose own bank must be Bradesco for the rule to apply.
enum class SoBradesco { kNao, kSenaoNada, kSenaoNumero };

// How the bank prints the number of a title it does not print itself.
struct RegraImpressa {
  std::vector<int> bancos;
  const char* rotina;  // KORAX_FIN.PKG_REMESSA.NUMERO_TITULO_ + this
  std::vector<const char*> args;
  const char* prefixo = "";  // written before the routine's value
  int largura = 0;           // the value cut to this many characters (0: whole)
  SoBradesco so_bradesco = SoBradesco::kNao;
};

const std::vector<RegraImpressa>& RegrasImpressas() {
  using namespace arg;
  static const std::vector<RegraImpressa> regras = {
      {{1}, "BRASIL", {kNumero, kTamanhoCodigoEmpresa}},
      {{104}, "BANCO_CEF", {kCarteira, kNumero, kUtilizaCobreBemX}},
      {{237, 633, 229}, "BRADESCO", {kCarteira, kNumero}},
      {{653}, "BRADESCO", {kCarteira, kNumero}, "", 12},
      {{246}, "BRADESCO", {kCarteiraImpressao, kNumero}, "", 0, SoBradesco::kSenaoNada},
      {{348}, "BRADESCO", {kCarteiraImpressao, kNumero}},
      {{224}, "BRADESCO", {kCarteira, kNumero}, "", 0, SoBradesco::kSenaoNumero},
      {{399, 637}, "HSBC", {kNumero}},
      {{320}, "BICBANCO", {kCodigoAgencia, kNumero}, "0"},
      {{707}, "BRADESCO", {kVariacao, kNumero}},
      {{409}, "UNIBANCO", {kNumero}},
      {{422}, "SAFRA", {kNumero}},
      {{453}, "RURAL", {kIdentificacaoEmpresa, kUltimos7}},
      {{745}, "CITIBANK", {kNumero}},
      {{353, 33, 4}, "SANTANDER", {kNumero}},
      {{748}, "SICREDI", {kCodigoAgencia, kPostoAgencia, kCedenteOuConta, kNumero}},
  };
  return regras;
}

Value NossoNumeroImpresso(Connection& conn, std::span<const Value> a) {
  if (a[0].IsNull() || !a[0].IsNumeric()) return Value();
  // The title's own values stand in for its row: the routine reads no title, as
  // a row trigger on the titles may not.
  Query q(conn, "SELECT " + NossoNumeroImpressoSql(a[0].AsFloat()) +
                    " FROM (SELECT :BANCO CODIGO_BANCO, :NUMERO NUMERO_TITULO_BANCO, :CONTA SEQUENCIAL_CONTA_CORRENTE, "
                    ":ESPECIE ID_ESPECIE_COBRANCA FROM DUAL) T" +
                    kJuncoesNumeroImpresso);
  q.ParamByName("BANCO").Set(a[0]);
  q.ParamByName("NUMERO").Set(a[1]);
  q.ParamByName("CONTA").Set(a[2]);
  q.ParamByName("ESPECIE").Set(a[3]);
  try {
    q.Open();
    return q.Eof() ? Value() : q.Fields(0).value();
  } catch (const std::exception&) {
    return Value();  // a number the bank's routine refuses was never printed
  }
}

void Executa(Connection& owner, const std::string& sql) {
  Connection::Statement st = owner.Prepare(sql);
  const int rc = sqlite3_step(st.get());
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) owner.ThrowError(rc);
}

std::string Tabela(const char* nome) { return "\"KORAX_FIN." + std::string(nome) + "\""; }

// "OLD.A IS NOT NEW.A OR ...": the trigger's row changed one of the columns.
template <size_t N>
std::string Mudou(const char* const (&colunas)[N]) {
  std::string s;
  for (const char* c : colunas) s += std::string(s.empty() ? "" : " OR ") + "OLD." + c + " IS NOT NEW." + c;
  return s;
}

// After an insert of a row, and an update of one of its columns that changed
// them, the titles chosen by `titulos` (over NEW and OLD) get their printed
// number again.
template <size_t N>
void Mantem(Connection& owner, const char* tabela, const char* const (&colunas)[N], const std::string& titulos_novos,
            const std::string& titulos_antigos) {
  const std::string recalcula =
      "UPDATE " + Tabela("TITULO_RECEBER") + " SET NOSSO_NUMERO_IMPRESSO = " +
      RoutineRegistry::SqlName("KORAX_FIN.PKG_REMESSA.NOSSO_NUMERO_IMPRESSO") +
      "(CODIGO_BANCO, NUMERO_TITULO_BANCO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA) WHERE ";
  const std::string nome = "\"KORAX_FIN.TR_" + std::string(tabela) + "_IMPRESSO";
  Executa(owner, "CREATE TRIGGER " + nome + "_I\" AFTER INSERT ON " + Tabela(tabela) + " BEGIN " + recalcula +
                     titulos_novos + "; END");
  std::string de;
  for (const char* c : colunas) de += std::string(de.empty() ? "" : ", ") + c;
  Executa(owner, "CREATE TRIGGER " + nome + "_U\" AFTER UPDATE OF " + de + " ON " + Tabela(tabela) + " WHEN " +
                     Mudou(colunas) + " BEGIN " + recalcula + titulos_novos + " OR " + titulos_antigos + "; END");
}

}  // namespace

std::string NossoNumeroImpressoSql(double banco) {
  const RegraImpressa* regra = nullptr;
  for (const RegraImpressa& r : RegrasImpressas())
    for (int b : r.bancos)
      if (b == banco) regra = &r;
  std::string impresso = arg::kNumero;
  if (regra) {
    impresso = std::string("KORAX_FIN.PKG_REMESSA.NUMERO_TITULO_") + regra->rotina + "(";
    for (size_t i = 0; i < regra->args.size(); ++i) impresso += (i ? ", " : "") + std::string(regra->args[i]);
    impresso += ")";
    if (*regra->prefixo) impresso = "'" + std::string(regra->prefixo) + "' || " + impresso;
    if (regra->largura > 0) impresso = "SUBSTR(" + impresso + ", 1, " + std::to_string(regra->largura) + ")";
    if (regra->so_bradesco != SoBradesco::kNao)
      impresso = "CASE WHEN T.CODIGO_BANCO = 237 THEN " + impresso + " ELSE " +
                 (regra->so_bradesco == SoBradesco::kSenaoNada ? std::string("NULL") : std::string(arg::kNumero)) +
                 " END";
  }
  return "TRIM(CASE CA.IMPRIME_BOLETO WHEN 0 THEN " + std::string(arg::kNumero) + " WHEN 1 THEN " + impresso +
         " END)";
}

void RegisterNossoNumeroImpresso(RoutineRegistry& r) {
  r.Add({"KORAX_FIN.PKG_REMESSA.NOSSO_NUMERO_IMPRESSO", 4, 4, NossoNumeroImpresso});
}

void CreateNossoNumeroImpressoTriggers(Connection& owner) {
  const std::string contas_da_agencia = "SEQUENCIAL_CONTA_CORRENTE IN (SELECT SEQUENCIAL_CONTA_CORRENTE FROM " +
                                        Tabela("CONTA_CORRENTE") + " WHERE SEQUENCIAL_AGENCIA = ";
  const std::string especies_da_carteira =
      "ID_ESPECIE_COBRANCA IN (SELECT ID_ESPECIE_COBRANCA FROM " + Tabela("ESPECIE_COBRANCA") + " WHERE CODIGO_CARTEIRA = ";
  Mantem(owner, "TITULO_RECEBER", kColunasTitulo, "rowid = NEW.rowid", "rowid = OLD.rowid");
  Mantem(owner, "CONTA_CORRENTE", kColunasConta, "SEQUENCIAL_CONTA_CORRENTE = NEW.SEQUENCIAL_CONTA_CORRENTE",
         "SEQUENCIAL_CONTA_CORRENTE = OLD.SEQUENCIAL_CONTA_CORRENTE");
  Mantem(owner, "AGENCIA", kColunasAgencia, contas_da_agencia + "NEW.SEQUENCIAL_AGENCIA)",
         contas_da_agencia + "OLD.SEQUENCIAL_AGENCIA)");
  Mantem(owner, "ESPECIE_COBRANCA", kColunasEspecie, "ID_ESPECIE_COBRANCA = NEW.ID_ESPECIE_COBRANCA",
         "ID_ESPECIE_COBRANCA = OLD.ID_ESPECIE_COBRANCA");
  Mantem(owner, "CARTEIRA", kColunasCarteira, especies_da_carteira + "NEW.CODIGO_CARTEIRA)",
         especies_da_carteira + "OLD.CODIGO_CARTEIRA)");
}

}  // namespace cobranca::db::host
