// The layouts as position tables: every golden file read back field by field
// through its layout's description gives, in its telling fields, the values of
// the rows it was written from; and every column a layout reads is one its
// rows statement delivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "db/query.h"
#include "layouts/catalog.h"
#include "layouts_generation.h"
#include "library/field_reader.h"
#include "text/format_settings.h"
#include "text/position_table.h"

namespace cobranca {
namespace {

using layouts::Layout;
using text::FieldSpec;
using text::RecordSpec;

// The row a line was written from, its number in the file and the file's
// number of lines: what a telling field must read.
struct Written {
  // The cursor of the batch's rows statement, positioned by the reading loop before each expected
  // value is taken; Column reads its current row and ValorDoTitulo reads its title key from it.
  db::Query& row;
  // Connection the fixtures were loaded into; ValorDoTitulo opens its own query on it, so the
  // title's stored value is read apart from the rows statement.
  db::Connection& conn;
  // One-based position of the record in the golden file, passed as i + 1 by the reading loop;
  // LineNumber pads it to six digits, so the third line reads "000003".
  size_t line;
  // Total of records the inspection found in the file, the same for every line; Lines pads it, so
  // a six-line file gives "000006" on each record that asks for it.
  size_t lines;
};
using Expected = std::function<std::string(const Written&)>;

// The title's value as the system shows an amount ("1.234,56").
Expected ValorDoTitulo() {
  // Looks the title up by the row's SEQUENCIAL_TITULO_RECEBER instead of taking an amount from the
  // rows statement, so the file is checked against the stored value; each call opens a fresh query
  // on w.conn.
  return [](const Written& w) {
    db::Query q(w.conn, "SELECT VALOR FROM KORAX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :K");
    // The key goes through AsFloat and SetFloat, so the parameter is bound as a floating value.
    q.ParamByName("K").SetFloat(w.row.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
    q.Open();
    // Two decimals through the system's own number formatting, compared with the field's read text
    // rather than its raw digits.
    return text::FloatToText(q.Fields(0).AsFloat(), 2);
  };
}
// The name pointer is captured, not a copied string, so it must outlive the closure; the literals
// passed here last for the whole program. The value read follows wherever the loop has moved the
// cursor.
Expected Column(const char* name) {
  return [name](const Written& w) { return w.row.FieldByName(name).AsString(); };
}
// A record count in six digits.
std::string Six(size_t n) { return std::string(6 - std::to_string(n).size(), '0') + std::to_string(n); }
// Computed from the file position, for layouts that number records as they write them, so every
// extra record kind (messages, invoices, rebates) pushes the numbers of later lines on.
Expected LineNumber() {
  return [](const Written& w) { return Six(w.line); };
}
// Whole-file count for trailers of layouts that count their own records, as opposed to
// Column("TOTAL_LINHAS") for layouts that take the figure from the rows.
Expected Lines() {
  return [](const Written& w) { return Six(w.lines); };
}

// Spaces around and zeros on the left do not count in an identification.
std::string Bare(std::string s) {
  // The leading run of spaces and zeros goes, in any mix; if the whole string is spaces and zeros,
  // find gives npos, the min clamps it to the size and everything is erased. "  00123 " becomes
  // "123 " here.
  s.erase(0, std::min(s.find_first_not_of(" 0"), s.size()));
  // Only trailing spaces go, never trailing zeros: "0012300 " ends as "12300". On an empty string
  // find_last_not_of gives npos and npos + 1 wraps to zero, so nothing is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// One check: in every line whose record kind is named record, the first field labelled label must
// read what expected computes from that line's row.
struct Telling {
  // Matched exactly against the RecordSpec name, so spelling and spaces must agree with the
  // layout's description; both "nota fiscal" and "nota_fiscal" occur in the table below.
  const char* record;
  // Matched exactly against FieldSpec labels; when two fields of a record share a label, only the
  // first one is checked.
  const char* label;
  Expected expected;
  bool bare = false;  // compared without blanks around and zeros on the left
};

// One golden file with all that is needed to reopen its rows and read it back; each value is one
// parameter of LayoutGoldenRead.
struct Golden {
  // Fixture file read back as bytes; its stem up to the first dot also names the test instance, so
  // stems must be unique across the table.
  const char* golden;
  // Export name looked up in the layout catalog and handed to the position tables.
  const char* layout;
  const char* alternative;  // the member of the remittance bank; null: the layout itself
  // Scripts run after remessa_basica.sql, in this order.
  std::vector<const char*> fixtures;
  // SQL run once after all the fixtures, so it can change rows they inserted, such as the
  // account's LAYOUT_REMESSA; null runs nothing.
  const char* setup;
  // Bank and batch passed to AbreRemessa to open the rows the golden was written from.
  double banco, remessa;
  int indice;
  // Checks made on this golden; the test fails if fewer comparisons are made in total than there
  // are entries here.
  std::vector<Telling> telling;
};

// Numbers taken from the rows: SEQUENCIAL_LINHA for each detail and TOTAL_LINHAS for the trailer;
// the our-number compares bare because the file pads it.
const std::vector<Telling> kBradesco = {
    {"detalhe", "Valor do título", ValorDoTitulo()},
    {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
    {"detalhe", "Data de emissão", Column("DATA_EMISSAO_CBX")},
    {"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true},
    {"detalhe", "Número sequencial do registro", Column("SEQUENCIAL_LINHA")},
    {"trailer", "Número sequencial do registro", Column("TOTAL_LINHAS")},
};

// Shared by every CNAB 240 golden; the file trailer's record count comes from the read file, not a
// column. Each golden adds its own segment P numbers through With.
const std::vector<Telling> kCnab240 = {
    {"segmento_p", "Valor do título", ValorDoTitulo()},
    {"segmento_p", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
    {"segmento_p", "Data de emissão", Column("DATA_EMISSAO_CBX")},
    {"trailer_arquivo", "Quantidade de registros do arquivo", Lines()},
};

// The same checks as Bradesco's under Santander's field labels, which add "do título" to the
// amount's neighbours, the dates.
const std::vector<Telling> kSantander = {
    {"detalhe", "Valor do título", ValorDoTitulo()},
    {"detalhe", "Data de vencimento do título", Column("DATA_VENCIMENTO_CBX")},
    {"detalhe", "Data de emissão do título", Column("DATA_EMISSAO_CBX")},
    {"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true},
    {"detalhe", "Número sequencial do registro", Column("SEQUENCIAL_LINHA")},
    {"trailer", "Número sequencial do registro", Column("TOTAL_LINHAS")},
};

// Caixa numbers its records itself: the message records count.
const std::vector<Telling> kCaixa = {
    {"detalhe", "Valor nominal do título", ValorDoTitulo()},
    {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
    {"detalhe", "Data de emissão", Column("DATA_EMISSAO_CBX")},
    {"detalhe", "Número sequencial do registro", LineNumber()},
    {"mensagem", "Número sequencial do registro", LineNumber()},
    {"trailer", "Número sequencial do registro", Lines()},
};

// Adds SEU_NUMERO in the company's-use field, compared exactly as it stands rather than bare.
const std::vector<Telling> kItau = {
    {"detalhe", "Valor nominal do título", ValorDoTitulo()},
    {"detalhe", "Data de vencimento do título", Column("DATA_VENCIMENTO_CBX")},
    {"detalhe", "Data de emissão do título", Column("DATA_EMISSAO_CBX")},
    {"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true},
    {"detalhe", "Uso da empresa", Column("SEU_NUMERO")},
    {"detalhe", "Número sequencial do registro", Column("SEQUENCIAL_LINHA")},
    {"trailer", "Número sequencial do registro", Column("TOTAL_LINHAS")},
};

// The Banco Industrial family numbers its records itself.
const std::vector<Telling> kIndustrial = {
    {"detalhe", "Valor do título", ValorDoTitulo()},
    {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
    {"detalhe", "Data de emissão", Column("DATA_EMISSAO_CBX")},
    {"detalhe", "Número sequencial do registro", LineNumber()},
    {"sacador", "Número sequencial do registro", LineNumber()},
    {"trailer", "Número sequencial do registro", Lines()},
};

// Every extra record kind Sicredi may write is numbered by position, so each one present in the
// golden shifts the numbers of the lines after it.
const std::vector<Telling> kSicredi = {
    {"detalhe", "Valor do título", ValorDoTitulo()},
    {"detalhe", "Número sequencial do registro", LineNumber()},
    {"mensagem", "Número sequencial do registro", LineNumber()},
    {"avalista", "Número sequencial do registro", LineNumber()},
    {"desconto", "Número sequencial do registro", LineNumber()},
    {"trailer", "Número sequencial do registro", Lines()},
};

// Safra: safra and v1 number by the rows, v2 and v3 count their records.
const std::vector<Telling> kSafra = {
    {"detalhe", "Valor do título", ValorDoTitulo()},
    {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
    {"detalhe", "Data de emissão", Column("DATA_EMISSAO_CBX")},
    {"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true},
    {"detalhe", "Número sequencial do registro", Column("SEQUENCIAL_LINHA")},
    {"trailer", "Número sequencial do registro", Column("TOTAL_LINHAS")},
};
// For Safra v2 and v3: the rebate record takes its own number, so numbering runs by file position
// rather than by the rows' SEQUENCIAL_LINHA.
const std::vector<Telling> kSafraContado = {
    {"detalhe", "Valor do título", ValorDoTitulo()},
    {"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true},
    {"detalhe", "Número sequencial do registro", LineNumber()},
    {"abatimento", "Número sequencial do registro", LineNumber()},
    {"trailer", "Número sequencial do registro", Lines()},
};
// Daycoval numbers its records itself: the invoice records count.
const std::vector<Telling> kDaycoval = {
    {"detalhe", "Valor do título", ValorDoTitulo()},
    {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
    {"detalhe", "Data de emissão", Column("DATA_EMISSAO_CBX")},
    {"detalhe", "Número sequencial do registro", LineNumber()},
    {"nota fiscal", "Número sequencial do registro", LineNumber()},
    {"trailer", "Número sequencial do registro", Lines()},
};

// Rendimento and the banks on its layout take the numbers of the rows.
const std::vector<Telling> kRendimento = {
    {"detalhe", "Valor do título", ValorDoTitulo()},
    {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
    {"detalhe", "Data de emissão", Column("DATA_EMISSAO_CBX")},
    {"detalhe", "Número sequencial do registro", Column("SEQUENCIAL_LINHA")},
    {"trailer", "Número sequencial do registro", Column("TOTAL_LINHAS")},
};

// Sofisa and Fibra v4/v5 number their records themselves; Fibra and v3 take
// the numbers of the rows.
const std::vector<Telling> kSofisaFibra = {
    {"detalhe", "Valor do título", ValorDoTitulo()},
    {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
    {"detalhe", "Data de emissão", Column("DATA_EMISSAO_CBX")},
    {"detalhe", "Número sequencial do registro", LineNumber()},
    {"trailer", "Número sequencial do registro", Lines()},
};

// The factoring layouts of the short header.
const std::vector<Telling> kFactoringCurto = {
    {"detalhe", "Valor do título", ValorDoTitulo()},
    {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
    {"detalhe", "Data de emissão", Column("DATA_EMISSAO_CBX")},
    {"trailer", "Número sequencial do registro", Column("TOTAL_LINHAS")},
};

// a is taken by value: the shared list is copied and the copy extended, so adding a field for one
// golden leaves kBradesco and the other shared lists unchanged.
std::vector<Telling> With(std::vector<Telling> a, const std::vector<Telling>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Setup shared by the Bradesco-layout goldens; bradesco_444 uses the same statement with 2 in
// place of 1.
const char* const kConta5 = "UPDATE KORAX_FIN.CONTA_CORRENTE SET LAYOUT_REMESSA = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 5";

// Each entry becomes one instance of LayoutGoldenRead. Entries with an alternative read the golden
// through that member's description, found by its label; entries with a null setup run only their
// fixtures.
const Golden kGoldens[] = {
    {"bradesco_400.rem", "ex_gera_remessa_cobranca_bradesco", nullptr, {"layouts_bradesco.sql"}, kConta5, 237, 10, 1,
     kBradesco},
    {"bradesco_444.rem", "ex_gera_remessa_cobranca_bradesco", nullptr, {"layouts_bradesco.sql"},
     "UPDATE KORAX_FIN.CONTA_CORRENTE SET LAYOUT_REMESSA = 2 WHERE SEQUENCIAL_CONTA_CORRENTE = 5", 237, 10, 2,
     With(kBradesco, {{"detalhe", "Chave de acesso da NF-e", Column("CHAVE_ACESSO_NFE"), true}})},
    {"fundos_athena.rem", "ex_gera_remessa_cobranca_athena", nullptr, {"layouts_bradesco.sql", "layouts_fundos.sql"},
     kConta5, 237, 10, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Nosso número", Column("NOSSO_NUMERO_BRADESCO"), true},
      {"detalhe", "Número sequencial do registro", LineNumber()},
      {"trailer", "Número sequencial do registro", Lines()}}},
    {"fundos_sifra_bradesco.rem", "ex_gera_remessa_cobranca_sifra_bradesco", nullptr,
     {"layouts_bradesco.sql", "layouts_fundos.sql"}, kConta5, 237, 10, 1,
     {{"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
      {"detalhe", "Número sequencial do registro", LineNumber()},
      {"nota_fiscal", "Chave de acesso da NF-e", Column("CHAVE_ACESSO_NFE"), true},
      {"nota_fiscal", "Número sequencial do registro", LineNumber()}}},
    {"fundos_bocombbm.rem", "ex_gera_remessa_cobranca_bocombbm", nullptr, {"layouts_bradesco.sql", "layouts_fundos.sql"},
     kConta5, 237, 10, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true},
      {"registro7", "Número sequencial do registro", LineNumber()}}},
    {"cnab240_santander.rem", "ex_gera_remessa_cobranca_cnab240", nullptr, {"layouts_cnab240.sql"}, nullptr, 33, 23, 1,
     With(kCnab240, {{"segmento_p", "Nosso número", Column("NOSSO_NUMERO"), true},
                     {"segmento_p", "Número do documento de cobrança", Column("NUMERO_TITULO"), true}})},
    {"cnab240_banco_do_brasil.rem", "ex_gera_remessa_cobranca_cnab240", "1 Banco do Brasil", {"layouts_cnab240.sql"},
     nullptr, 1, 20, 0, With(kCnab240, {{"segmento_p", "Nosso número", Column("NOSSO_NUMERO"), true}})},
    {"cnab240_sicoob.rem", "ex_gera_remessa_cobranca_cnab240", "756 Sicoob", {"layouts_cnab240.sql"}, nullptr, 756, 21,
     0, kCnab240},
    {"cnab240_itau.rem", "ex_gera_remessa_cobranca_cnab240", "341 Itaú", {"layouts_cnab240.sql"}, nullptr, 341, 22, 0,
     kCnab240},
    // Itaú CNAB 400 and 444
    {"itau_jan00_400.rem", "ex_gera_remessa_cobranca_itau_jan00", nullptr, {"layouts_cnab240.sql", "itau_remessa.sql"},
     nullptr, 341, 22, 1, kItau},
    {"itau_jan00_444.rem", "ex_gera_remessa_cobranca_itau_jan00", nullptr, {"layouts_cnab240.sql", "itau_remessa.sql"},
     "UPDATE KORAX_FIN.CONTA_CORRENTE SET LAYOUT_REMESSA = 2 WHERE SEQUENCIAL_CONTA_CORRENTE = 22", 341, 22, 2,
     With(kItau, {{"detalhe", "Chave de acesso da NF-e", Column("CHAVE_ACESSO_NFE"), true}})},
    {"itau_antigo.rem", "ex_gera_remessa_cobranca_itau", nullptr, {"layouts_cnab240.sql", "itau_remessa.sql"}, nullptr,
     341, 22, 0, kItau},
    // Banco do Brasil CBR641 and Sicoob
    {"brasil.rem", "ex_gera_remessa_cobranca_brasil", nullptr, {"brasil_layouts.sql"}, nullptr, 1, 70, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
      {"detalhe", "Data de emissão", Column("DATA_EMISSAO_CBX")},
      {"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true},
      {"detalhe", "Seqüencial de registro", LineNumber()},
      {"multa", "Seqüencial de registro", LineNumber()},
      {"trailer", "Número sequencial do registro", Lines()}}},
    {"fidcs_exodus.rem", "ex_gera_remessa_cobranca_fidcs_exodus", nullptr, {"brasil_layouts.sql"}, nullptr, 1, 70, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Seqüencial de registro", Column("SEQUENCIAL_LINHA")},
      {"trailer", "Número sequencial do registro", Column("TOTAL_LINHAS")}}},
    {"sicoob_400.rem", "ex_gera_remessa_cobranca_sicoob", nullptr, {"sicoob_layouts.sql"}, nullptr, 756, 75, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
      {"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true},
      {"detalhe", "Seqüencial do registro", Column("SEQUENCIAL_LINHA")},
      {"trailer", "Seqüencial do registro", Column("TOTAL_LINHAS")}}},
    {"sicoob_240.rem", "ex_gera_remessa_cobranca_sicoob", "CNAB 240", {"sicoob_layouts.sql"}, nullptr, 756, 75, 0,
     kCnab240},
    // Santander and Caixa CNAB 400
    {"santander_400.rem", "ex_gera_remessa_cobranca_santander", nullptr, {"layouts_cnab240.sql", "santander_remessa.sql"},
     nullptr, 33, 23, 1, kSantander},
    {"santander_v2_0.rem", "ex_gera_remessa_cobranca_santanderV2_0", nullptr,
     {"layouts_cnab240.sql", "santander_remessa.sql"}, nullptr, 33, 23, 1, kSantander},
    {"banespa_400.rem", "ex_gera_remessa_cobranca_banespa", nullptr, {"layouts_cnab240.sql", "santander_remessa.sql"},
     nullptr, 33, 23, 1, kSantander},
    {"caixa_400.rem", "ex_gera_remessa_cobranca_caixa", nullptr, {"caixa_remessa.sql"}, nullptr, 104, 960, 1, kCaixa},
    {"caixa_v2.rem", "ex_gera_remessa_cobranca_caixav2", nullptr, {"caixa_remessa.sql"}, nullptr, 104, 960, 1, kCaixa},
    // Banco Industrial do Brasil family
    {"industrial_brasil.rem", "ex_gera_remessa_cobranca_industrial_brasil", nullptr, {"industrial_remessa.sql"},
     nullptr, 604, 1201, 1, kIndustrial},
    {"industrial_brasilv2.rem", "ex_gera_remessa_cobranca_industrial_brasilv2", nullptr, {"industrial_remessa.sql"},
     nullptr, 604, 1201, 1, With(kIndustrial, {{"nota fiscal", "Número sequencial do registro", LineNumber()}})},
    {"industrial_brasilv3.rem", "ex_gera_remessa_cobranca_industrial_brasilv3", nullptr, {"industrial_remessa.sql"},
     nullptr, 604, 1201, 1, kIndustrial},
    {"pine.rem", "ex_gera_remessa_cobranca_pine", nullptr, {"industrial_remessa.sql"}, nullptr, 643, 1202, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Número sequencial do registro", LineNumber()},
      {"nota fiscal", "Número sequencial do registro", LineNumber()},
      {"trailer", "Número sequencial do registro", Lines()}}},
    {"banestes.rem", "ex_gera_remessa_cobranca_banestes", nullptr, {"industrial_remessa.sql"}, nullptr, 21, 1203, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
      {"detalhe", "Número sequencial do registro", LineNumber()},
      {"trailer", "Número sequencial do registro", Lines()}}},
    {"paulista.rem", "ex_gera_remessa_cobranca_paulista", nullptr, {"industrial_remessa.sql"}, nullptr, 611, 1204, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
      {"detalhe", "Número sequencial do registro", LineNumber()},
      {"mensagem", "Número sequencial do registro", LineNumber()},
      {"trailer", "Número sequencial do registro", Lines()}}},
    // Sicredi CNAB 400: every record numbered in the file
    {"sicredi_v1.rem", "ex_gera_remessa_cobranca_sicrediv1", nullptr, {"sicredi_remessa.sql"},
     nullptr, 748, 1301, 1, kSicredi},
    {"sicredi_400.rem", "ex_gera_remessa_cobranca_sicredi", nullptr, {"sicredi_remessa.sql"},
     nullptr, 748, 1301, 1, kSicredi},
    // Safra and Daycoval
    {"safra.rem", "ex_gera_remessa_cobranca_safra", nullptr, {"safra_daycoval_remessa.sql"}, nullptr, 422, 1401, 1,
     kSafra},
    {"safra_v1.rem", "ex_gera_remessa_cobranca_safrav1", nullptr, {"safra_daycoval_remessa.sql"}, nullptr, 422, 1401,
     1, kSafra},
    {"safra_v2.rem", "ex_gera_remessa_cobranca_safrav2", nullptr, {"safra_daycoval_remessa.sql"}, nullptr, 422, 1401,
     1, kSafraContado},
    {"safra_v3.rem", "ex_gera_remessa_cobranca_safrav3", nullptr, {"safra_daycoval_remessa.sql"}, nullptr, 422, 1401,
     1, kSafraContado},
    {"daycoval.rem", "ex_gera_remessa_cobranca_daycoval", nullptr, {"safra_daycoval_remessa.sql"}, nullptr, 707, 1402,
     1, kDaycoval},
    {"daycoval_v1.rem", "ex_gera_remessa_cobranca_daycovalv1", nullptr, {"safra_daycoval_remessa.sql"}, nullptr, 707,
     1402, 1, kDaycoval},
    {"daycoval_102018.rem", "ex_gera_remessa_cobranca_daycoval_102018", nullptr, {"safra_daycoval_remessa.sql"},
     nullptr, 707, 1402, 1, kDaycoval},
    {"daycoval_v2.rem", "ex_gera_remessa_cobranca_daycovalv2", nullptr, {"safra_daycoval_remessa.sql"}, nullptr, 707,
     1402, 1, kDaycoval},
    // Rendimento, Intercap, Indusval and Voiter
    {"rendimento.rem", "ex_gera_remessa_cobranca_rendimento", nullptr, {"rendimento_remessa.sql"}, nullptr, 633, 1501, 1,
     kRendimento},
    {"rendimento_v2.rem", "ex_gera_remessa_cobranca_rendimento_v2", nullptr, {"rendimento_remessa.sql"}, nullptr, 633,
     1501, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Número sequencial do registro", LineNumber()},
      {"sacador", "Número sequencial do registro", LineNumber()},
      {"nota fiscal", "Número sequencial do registro", LineNumber()},
      {"trailer", "Número sequencial do registro", Lines()}}},
    {"intercap.rem", "ex_gera_remessa_cobranca_intercap", nullptr, {"rendimento_remessa.sql"}, nullptr, 630, 1502, 1,
     kRendimento},
    {"indusval.rem", "ex_gera_remessa_cobranca_indusval", nullptr, {"rendimento_remessa.sql"}, nullptr, 653, 1503, 1,
     kRendimento},
    {"voiter.rem", "ex_gera_remessa_cobranca_voiter", nullptr, {"rendimento_remessa.sql"}, nullptr, 653, 1504, 1,
     With(kRendimento, {{"detalhe", "Uso da empresa", Column("SEU_NUMERO")}})},
    // Citibank, HSBC, Unibanco and BIC
    // Citibank, HSBC and Unibanco number by the rows as Safra does; BIC counts its records
    {"citibank.rem", "ex_gera_remessa_cobranca_citibank", nullptr, {"citibank_hsbc_remessa.sql"}, nullptr, 745, 1601,
     1, kSafra},
    {"hsbc.rem", "ex_gera_remessa_cobranca_hsbc", nullptr, {"citibank_hsbc_remessa.sql"}, nullptr, 399, 1602, 1,
     kSafra},
    {"unibanco.rem", "ex_gera_remessa_cobranca_unibanco", nullptr, {"citibank_hsbc_remessa.sql"}, nullptr, 409, 1603,
     1, kSafra},
    {"bic.rem", "ex_gera_remessa_cobranca_bic", nullptr, {"citibank_hsbc_remessa.sql"}, nullptr, 320, 1604, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
      {"detalhe", "Número sequencial do registro", LineNumber()},
      {"registro 2", "Número sequencial do registro", LineNumber()},
      {"trailer", "Número sequencial do registro", Lines()}}},
    // Sofisa and Fibra
    {"sofisa.rem", "ex_gera_remessa_cobranca_sofisa", nullptr, {"sofisa_fibra_remessa.sql"}, nullptr, 637, 1701, 1,
     With(kSofisaFibra, {{"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true}})},
    {"sofisav2.rem", "ex_gera_remessa_cobranca_sofisav2", nullptr, {"sofisa_fibra_remessa.sql"}, nullptr, 637, 1701, 1,
     With(kSofisaFibra, {{"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true},
                         {"detalhe", "Nosso número no banco correspondente",
                          Column("NOSSO_NUMERO_BCOCORRESPONDENTE"), true},
                         {"sacador", "Número sequencial do registro", LineNumber()}})},
    {"sofisav2_sacador.rem", "ex_gera_remessa_cobranca_sofisav2_sacador", nullptr, {"sofisa_fibra_remessa.sql"},
     nullptr, 637, 1701, 1, kSofisaFibra},
    {"sofisav3_sacador.rem", "ex_gera_remessa_cobranca_sofisav3_sacador", nullptr, {"sofisa_fibra_remessa.sql"},
     nullptr, 637, 1701, 1, kSofisaFibra},
    {"fibra.rem", "ex_gera_remessa_cobranca_fibra", nullptr, {"sofisa_fibra_remessa.sql"}, nullptr, 224, 1702, 1,
     With(kRendimento, {{"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true}})},
    {"fibra_v3.rem", "ex_gera_remessa_cobranca_fibra_v3", nullptr, {"sofisa_fibra_remessa.sql"}, nullptr, 224, 1702,
     1, With(kRendimento, {{"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true}})},
    {"fibra_v4.rem", "ex_gera_remessa_cobranca_fibra_v4", nullptr, {"sofisa_fibra_remessa.sql"}, nullptr, 224, 1702,
     1, With(kSofisaFibra, {{"detalhe", "Nosso número", Column("NOSSO_NUMERO"), true},
                            {"nota fiscal", "Número sequencial do registro", LineNumber()}})},
    {"fibra_v5.rem", "ex_gera_remessa_cobranca_fibra_v5", nullptr, {"sofisa_fibra_remessa.sql"}, nullptr, 224, 1702,
     1, With(kSofisaFibra, {{"nota fiscal", "Número sequencial do registro", LineNumber()}})},
    // ABC Brasil and the correspondent-bank layout: abc_brasil numbers by the rows, the others count
    {"abc_brasil.rem", "ex_gera_remessa_cobranca_abc_brasil", nullptr, {"abc_remessa.sql"}, nullptr, 246, 1901, 1,
     With(kRendimento, {{"detalhe", "Uso da empresa", Column("SEU_NUMERO")}})},
    {"abc_brasilv2.rem", "ex_gera_remessa_cobranca_abc_brasilv2", nullptr, {"abc_remessa.sql"}, nullptr, 246, 1901, 1,
     With(kIndustrial, {{"nota fiscal", "Número sequencial do registro", LineNumber()}})},
    {"correspondente_autbank.rem", "ex_gera_remessa_cobranca_correspondente_autbank", "212 e 623", {"abc_remessa.sql"},
     nullptr, 212, 1902, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Identificação da empresa", Column("IDENTIFICACAO_EMPRESA_COBRANCA"), true},
      {"detalhe", "Número sequencial do registro", LineNumber()},
      {"aviso de cessão", "Número sequencial do registro", LineNumber()},
      {"trailer", "Número sequencial do registro", Lines()}}},
    // Factoring companies: factoring_na numbers by the rows, creditpartners counts
    // its records; the short header's details carry five digits of their number
    {"factoring_na.rem", "ex_gera_remessa_cobranca_factoring_na", nullptr, {"factoring_remessa.sql"}, nullptr, 237,
     1801, 1, kSafra},
    {"creditpartners.rem", "ex_gera_remessa_cobranca_creditpartners", nullptr, {"factoring_remessa.sql"}, nullptr,
     341, 1802, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
      {"detalhe", "Número sequencial do registro", LineNumber()},
      {"nota fiscal", "Número sequencial do registro", LineNumber()},
      {"multa", "Número sequencial do registro", LineNumber()},
      {"trailer", "Número sequencial do registro", Lines()}}},
    {"zfac.rem", "ex_gera_remessa_cobranca_zfac", nullptr, {"factoring_remessa.sql"}, nullptr, 237, 1803, 1,
     kFactoringCurto},
    {"trend_bank.rem", "ex_gera_remessa_cobranca_trend_bank", nullptr, {"factoring_remessa.sql"}, nullptr, 237, 1804,
     1, kFactoringCurto},
    {"kobold.rem", "ex_gera_remessa_cobranca_kobold", nullptr, {"factoring_remessa.sql"}, nullptr, 341, 1805, 1,
     {{"detalhe", "Valor em aberto do título", ValorDoTitulo()},
      {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
      {"detalhe", "Uso da empresa", Column("SEU_NUMERO"), true},
      {"trailer", "Número sequencial do registro", Column("TOTAL_LINHAS")}}},
    // Votorantim, Banco do Nordeste, Rural, Prosper and Cruzeiro do Sul number by the rows
    {"votorantim.rem", "ex_gera_remessa_cobranca_votorantim", nullptr, {"votorantim_remessa.sql"}, nullptr, 655, 2001,
     1, kSafra},
    {"nordeste.rem", "ex_gera_remessa_cobranca_banconordeste", nullptr, {"votorantim_remessa.sql"}, nullptr, 4, 2002, 1,
     kSafra},
    {"rural.rem", "ex_gera_remessa_cobranca_rural", nullptr, {"votorantim_remessa.sql"}, nullptr, 453, 2003, 1,
     kRendimento},
    {"prosper.rem", "ex_gera_remessa_cobranca_prosper", nullptr, {"votorantim_remessa.sql"}, nullptr, 638, 2004, 1,
     kSafra},
    {"cruzeiro.rem", "ex_gera_remessa_cobranca_cruzeirodosul", nullptr, {"votorantim_remessa.sql"}, nullptr, 229, 2005,
     1, kSafra},
    // Banco Real: a detail and a message record a row, numbered one by one
    {"real.rem", "ex_gera_remessa_cobranca_real", nullptr, {"real_remessa.sql"}, nullptr, 356, 2007, 1,
     {{"detalhe", "Valor do título", ValorDoTitulo()},
      {"detalhe", "Data de vencimento", Column("DATA_VENCIMENTO_CBX")},
      {"detalhe", "Número sequencial do registro", LineNumber()},
      {"mensagem", "Número sequencial do registro", LineNumber()},
      {"trailer", "Número sequencial do registro", Lines()}}},
};

// gtest calls this to print a parameter, so failures and test listings show the golden's file name
// rather than the struct's bytes.
void PrintTo(const Golden& g, std::ostream* os) { *os << g.golden; }

// LayoutGeneration supplies database_, conn_, form_ and Exec; the parameter interface supplies one
// Golden per instance.
class LayoutGoldenRead : public testing::LayoutGeneration, public ::testing::WithParamInterface<Golden> {};

// Resolves the description to read with: the catalog layout itself, or, when alternative is set,
// the member whose label equals it exactly.
const Layout& Described(const Golden& g) {
  const Layout* layout = layouts::FindLayout(g.layout);
  EXPECT_NE(layout, nullptr) << g.layout;
  if (!g.alternative) return *layout;
  for (const Layout::Alternative& a : layout->Alternatives())
    if (a.label == g.alternative) return *a.layout;
  // An unknown label fails the test but still returns the base layout, so reading goes on and
  // later failures come from the base layout's tables.
  ADD_FAILURE() << g.layout << " has no alternative " << g.alternative;
  return *layout;
}

// Nothing is regenerated: the same rows the golden was written from are opened, the golden is read
// with the layout's tables, and each telling field is compared with its row.
TEST_P(LayoutGoldenRead, TellingFieldsReadTheValuesOfTheirRows) {
  const Golden& g = GetParam();
  // remessa_basica.sql comes first so the golden's own scripts can build on the rows it inserts.
  std::vector<const char*> fixtures = {"remessa_basica.sql"};
  fixtures.insert(fixtures.end(), g.fixtures.begin(), g.fixtures.end());
  // Session opened on conn_ before the scripts run; every later query and closure uses conn_.
  database_.OpenSession(conn_);
  for (const char* f : fixtures) conn_.ExecuteScript(testing::ReadFixture(f));
  if (g.setup) Exec(g.setup);
  // Opens the batch's rows into qryRemessaCNAB400, the statement every Column closure reads.
  form_.AbreRemessa(g.banco, g.remessa);
  db::Query& rows = form_.qryRemessaCNAB400;
  // An empty batch would leave every row-based expectation with nothing to read.
  ASSERT_FALSE(rows.IsEmpty());

  // read back as cobranca inspect reads it, by this layout's tables
  const library::PositionTables tables{g.layout, library::ExportKind::Generator, Described(g).Describe()};
  // Golden bytes read straight from the fixtures, as stored.
  const std::string bytes = testing::ReadFixture(g.golden);
  // The reader is handed the tables so each line is placed and cut by this layout's records.
  const library::FileInspection file(bytes, {}, &tables);
  // Number of records read from the bytes; it bounds the loop and is the value Lines reports.
  const size_t lines = file.size();
  // the first detail record of a row moves to the next row
  std::string detail;
  // The name of the first Detail entry of the description marks the start of each row; later
  // detail parts such as messages, invoices or rebates stay on the row of the detail before them.
  for (const Layout::Entry& e : Described(g).entries())
    if (e.part == layouts::Part::Detail && detail.empty()) detail = e.record.name;
  // Count of comparisons made, checked against the number of telling entries at the end.
  size_t checked = 0;
  // The cursor starts on the first row, so a header before any detail reads it.
  rows.First();
  // The first detail already has its row under the cursor; only later ones advance.
  bool first_detail = true;
  for (size_t i = 0; i < lines; ++i) {
    const library::InspectedRecord record = file.Read(i);
    const RecordSpec* kind = record.kind;
    // A line the tables cannot place stops this instance, since every check after it depends on
    // the kind.
    ASSERT_NE(kind, nullptr) << g.golden << ": line " << i + 1 << " is no record of the layout";
    // A placed record whose fields break its table is reported, but reading goes on.
    EXPECT_FALSE(record.Flagged()) << g.golden << ": line " << i + 1 << " breaks its record's table";
    // the header and the trailers read the first row, the other records the row they follow
    if (kind->name == detail) {
      // Next moves to the following row of the batch.
      if (!first_detail) rows.Next();
      first_detail = false;
    }
    // Any record whose name starts with "trailer", such as "trailer_arquivo", rewinds the cursor,
    // so trailers read the first row just as the header does.
    if (kind->name.find("trailer") == 0) rows.First();
    // Every telling entry is tried against each line, so an entry for the detail runs once per
    // detail line.
    for (const Telling& t : g.telling) {
      if (kind->name != t.record) continue;
      // First field whose label matches exactly; each field's spec points to the FieldSpec it was
      // cut by.
      auto field = std::find_if(record.fields.begin(), record.fields.end(),
                                [&](const library::InspectedField& f) { return f.spec->label == t.label; });
      // A missing label fails this instance at once, since the telling list and the description
      // then disagree.
      ASSERT_NE(field, record.fields.end()) << kind->name << " has no field \"" << t.label << "\"";
      // The problem text is whatever the field's reading reported; empty means the field read
      // without complaint.
      EXPECT_EQ(field->value.problem, "") << g.golden << ": line " << i + 1 << ", " << t.label;
      // text and digits read as they stand
      const std::string got = field->value.text.empty() ? std::string(field->raw) : field->value.text;
      // Line numbers are one-based here, matching Six(line) for LineNumber.
      const std::string want = t.expected({rows, conn_, i + 1, lines});
      // Both sides go through Bare only for bare entries, so " 0000012345" and "12345" compare
      // equal there.
      EXPECT_EQ(t.bare ? Bare(got) : got, t.bare ? Bare(want) : want)
          << g.golden << ": line " << i + 1 << ", " << t.label;
      // Counted per comparison, so an entry matched on three lines adds three.
      ++checked;
    }
  }
  // The total of comparisons across all lines must reach the number of entries; a golden with no
  // line of a listed record kind lowers the count.
  EXPECT_GE(checked, g.telling.size());
}

// One instance per kGoldens entry, in array order.
INSTANTIATE_TEST_SUITE_P(Goldens, LayoutGoldenRead, ::testing::ValuesIn(kGoldens),
                         [](const ::testing::TestParamInfo<Golden>& param) {
                           // Instance name is the file name cut at its first dot:
                           // "bradesco_400.rem" gives "bradesco_400"; gtest accepts only letters,
                           // digits and underscores there and needs the names unique.
                           std::string name = param.param.golden;
                           name = name.substr(0, name.find('.'));
                           return name;
                         });

// Every column a layout (and each member it may write as) reads is among the
// columns of its rows statement, learnt from the prepared statement alone.
TEST(LayoutColumns, EveryColumnALayoutReadsIsOneOfItsRowsStatement) {
  // Runs without the parameterised fixture, on its own database and connection; no fixture scripts
  // are run here.
  testing::TestDatabase database(true);
  db::Connection conn;
  database.OpenSession(conn);
  // The remittance form holds the rows statements; FormSource wraps it so a layout's statement can
  // be named and described.
  remessa::TF_ArquivoRemessaDetalhe form(conn);
  layouts::FormSource source(form);
  // For one layout: the columns its rows statement declares, and every column the layout reads
  // must be among them by exact string match.
  auto check = [&](const Layout& l) {
    const std::vector<std::string> delivered = source.Rows(l.RowsStatement()).DescribeColumns();
    // An empty list stops the check of this layout, since every read column would otherwise fail
    // one by one.
    ASSERT_FALSE(delivered.empty()) << l.RowsStatement();
    const std::vector<std::string> read = l.Columns();
    // A layout reading no columns is reported, as the loop below would then pass with nothing
    // checked.
    EXPECT_FALSE(read.empty()) << l.name();
    for (const std::string& c : read)
      EXPECT_NE(std::find(delivered.begin(), delivered.end(), c), delivered.end())
          << l.name() << " reads " << c << ", which its rows statement does not deliver";
  };
  // Each catalog layout and each member it may write as are checked against their own rows
  // statements.
  for (const Layout* l : layouts::Layouts()) {
    check(*l);
    for (const Layout::Alternative& a : l->Alternatives()) check(*a.layout);
  }
}

// A payer's, guarantor's or company's inscription reads as a CPF or CNPJ, so
// the inspector checks it; the Bradesco detail and the CNAB 240 headers and
// segment Q have one each.
TEST(LayoutDescription, InscriptionNumbersReadAsInscriptions) {
  // Counts every field matched, across all layouts and alternatives.
  int found = 0;
  // Walks each record of the description and each field whose label begins with "Número de
  // inscrição"; rfind from position 0 tests only the prefix.
  auto check = [&](const Layout& l) {
    for (const RecordSpec& r : l.Describe())
      for (const FieldSpec& f : r.fields)
        if (f.label.rfind("Número de inscrição", 0) == 0) {
          ++found;
          // Any other reading of such a field fails, naming the layout, record and label.
          EXPECT_EQ(f.reading, text::Reading::Inscription) << l.name() << ", " << r.name << ": " << f.label;
        }
  };
  for (const Layout* l : layouts::Layouts()) {
    check(*l);
    for (const Layout::Alternative& a : l->Alternatives()) check(*a.layout);
  }
  // A floor, not an exact count: should labels be renamed so that fewer than five start with the
  // prefix, this catches that the check has stopped reaching them.
  EXPECT_GE(found, 5);
}

}  // namespace
}  // namespace cobranca
