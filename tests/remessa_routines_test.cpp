// The remittance routines of the stand-in host database, called through SQL as
// the remittance query and the return import call them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/error.h"
#include "db/query.h"
#include "support/test_database.h"
#include "text/datetime.h"

namespace cobranca {
namespace {

using db::Query;
using db::Value;

Value T(const char* s) { return Value::Text(s); }
Value N(int64_t v) { return Value::Integer(v); }
const Value kNull;

class RemessaRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override { database_.OpenSession(conn_); }

  // SELECT call FROM DUAL with the arguments bound to :A, :B, :C, :D, :E in order;
  // the result as text, "<null>" for null.
  std::string Call(const std::string& call, const std::vector<Value>& args) {
    Query q(conn_, "SELECT " + call + " R FROM DUAL");
    const char* names[] = {"A", "B", "C", "D", "E"};
    for (size_t i = 0; i < args.size(); ++i) q.ParamByName(names[i]).Set(args[i]);
    q.Open();
    EXPECT_FALSE(q.Eof()) << call;
    return q.Fields(0).IsNull() ? "<null>" : q.Fields(0).value().AsString();
  }

  // The message of the error the call raises, empty when it raises none.
  std::string ErrorOf(const std::string& call, const std::vector<Value>& args) {
    try {
      Call(call, args);
    } catch (const db::DatabaseError& e) {
      return e.what();
    }
    return "";
  }

  // Runs an INSERT with the values bound to :V1, :V2, ... in order.
  void Insert(const std::string& table, const std::string& columns, const std::vector<Value>& values) {
    std::string names;
    for (size_t i = 0; i < values.size(); ++i) names += (i ? ", :V" : ":V") + std::to_string(i + 1);
    Query q(conn_, "INSERT INTO KORAX_FIN." + table + " (" + columns + ") VALUES (" + names + ")");
    for (size_t i = 0; i < values.size(); ++i) q.ParamByName("V" + std::to_string(i + 1)).Set(values[i]);
    q.ExecSQL();
  }

  void Code(int code, int gera_remessa, const Value& campo) {
    Insert("INSTRUCAO_COBRANCA", "CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, GERA_REMESSA, CAMPO_MODIFICACAO",
           {N(code), T("INSTRUCAO"), N(gera_remessa), campo});
  }
  void Mapping(int id, int bank, int internal, int bank_code, int nao_enviar) {
    Insert("INSTRUCAO_BANCO",
           "ID_INSTRUCAO_BANCO, CODIGO_BANCO, CODIGO_INSTRUCAO_COBRANCA, CODIGO_INSTRUCAO, NAO_ENVIAR",
           {N(id), N(bank), N(internal), N(bank_code), N(nao_enviar)});
  }
  void Title(int key, const char* number, const Value& value) {
    Insert("TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, VALOR",
           {N(key), N(1), T(number), value});
  }
  void Receipt(int key, int title, double value) {
    Insert("RECEBIMENTO_TITULO", "SEQUENCIAL_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, VALOR",
           {N(key), N(title), Value::Float(value)});
  }
  void Bank(int bank, const Value& layout) {
    Insert("BANCO", "CODIGO_BANCO, NOME, LAYOUT_ARQUIVO_REMESSA", {N(bank), T("BANCO"), layout});
  }
  // A batch of a bank, sent on the given day of December 2026 (0: not sent).
  void Batch(int key, int bank, int sent_day) {
    Insert("REMESSA", "SEQUENCIAL_REMESSA, CODIGO_EMPRESA, CODIGO_BANCO, DATA, NUMERO_REMESSA, DATA_ENVIO",
           {N(key), N(1), N(bank), Value::DateTime(text::EncodeDate(2026, 12, 1)), N(key),
            sent_day ? Value::DateTime(text::EncodeDate(2026, 12, sent_day)) : kNull});
  }
  void Instruction(int key, int title, int code, int batch, const char* approval, const char* complement) {
    Insert("INSTRUCAO_TITULO",
           "SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA, "
           "SITUACAO_APROVACAO, COMPLEMENTO",
           {N(key), N(title), N(code), N(batch), approval ? T(approval) : kNull, complement ? T(complement) : kNull});
  }

  testing::TestDatabase database_;
  db::Connection conn_;
};

constexpr const char* kPkg = "KORAX_FIN.PKG_REMESSA.";

std::string Fn(const char* name, int args) {
  std::string s = std::string(kPkg) + name + "(";
  const char* names[] = {":A", ":B", ":C", ":D", ":E"};
  for (int i = 0; i < args; ++i) s += (i ? ", " : "") + std::string(names[i]);
  return s + ")";
}

struct TitleCase {
  const char* routine;
  std::vector<Value> args;
  const char* expected;
};

TEST_F(RemessaRoutinesTest, TitleNumbersCarryTheBanksCheckDigits) {
  const TitleCase cases[] = {
      // Bradesco CNAB 400 manual, worked example: carteira 19, nosso número 00000000002 -> DV 8.
      {"NUMERO_TITULO_BRADESCO", {T("19"), T("00000000002")}, "000000000028"},
      {"NUMERO_TITULO_BRADESCO", {T("09"), T("2")}, "00000000002P"},    // remainder 1 -> P
      {"NUMERO_TITULO_BRADESCO", {T("09"), T("7")}, "000000000070"},    // remainder 0 -> 0
      {"NUMERO_TITULO_BRADESCO", {T("9"), N(2)}, "00000000002P"},       // wallet zero-filled, number as number
      {"NUMERO_TITULO_BRADESCO", {T("19"), T(" 0000000000002 ")}, "000000000028"},  // surplus zeros
      {"NUMERO_TITULO_QI_QUATA", {T("19"), T("00000000002")}, "000000000028"},      // Bradesco's rule
      {"NUMERO_TITULO_UY3", {T("09"), T("2")}, "00000000002P"},                     // Bradesco's rule
      // Itaú CNAB 400 manual, worked DAC: agência 0057, conta 12345, carteira 110, 12345678 -> 8.
      {"NUMERO_TITULO_ITAU", {T("0057"), T("12345"), T("110"), T("12345678")}, "123456788"},
      // Wallet 126 leaves agency and account out of the DAC.
      {"NUMERO_TITULO_ITAU", {T("0057"), T("12345"), T("126"), T("12345678")}, "123456785"},
      {"NUMERO_TITULO_ITAU", {T("500"), T("12345"), T("109"), T("1")}, "000000015"},
      // Santander manual, worked example: 566612457800 -> 2.
      {"NUMERO_TITULO_SANTANDER", {T("566612457800")}, "5666124578002"},
      {"NUMERO_TITULO_SANTANDER", {T("400000192433")}, "4000001924330"},  // remainder 1 -> 0
      {"NUMERO_TITULO_SANTANDER", {T("5")}, "00000051"},                  // remainder 10 -> 1; 7 digits
      {"NUMERO_TITULO_SANTANDER", {T("1234567")}, "12345679"},
      // Banco do Brasil: convênio of 6 digits, number with DV; of 7, 17 digits without.
      {"NUMERO_TITULO_BRASIL", {T("12345600001"), N(6)}, "123456000017"},
      {"NUMERO_TITULO_BRASIL", {T("12345600005"), N(6)}, "12345600005X"},  // remainder 1 -> X
      {"NUMERO_TITULO_BRASIL", {T("12345670000000001"), N(7)}, "12345670000000001"},
      {"NUMERO_TITULO_BRASIL", {T("1"), T("7")}, "00000000000000001"},
      // Caixa SIGCB: modality + 15 digits + DV; "1" and "RG" are registered, beneficiary prints.
      {"NUMERO_TITULO_BANCO_CEF", {T("1"), T("123"), N(0)}, "140000000000001231"},
      {"NUMERO_TITULO_BANCO_CEF", {T("RG"), T("123"), N(1)}, "140000000000001231"},
      {"NUMERO_TITULO_BANCO_CEF", {T("24"), T("123")}, "240000000000001230"},
      {"NUMERO_TITULO_HSBC", {T("1234567890")}, "12345678903"},
      {"NUMERO_TITULO_HSBC", {T("1716057195")}, "17160571950"},  // a printed CSB boleto's number
      {"NUMERO_TITULO_CITIBANK", {T("12345678901")}, "123456789010"},
      {"NUMERO_TITULO_UNIBANCO", {T("1234567890")}, "12345678900"},
      {"NUMERO_TITULO_SAFRA", {T("12345678")}, "123456789"},
      {"NUMERO_TITULO_SAFRA", {T("6")}, "000000060"},    // remainder 1 -> 0
      {"NUMERO_TITULO_SAFRA", {T("14")}, "000000141"},   // remainder 0 -> 1
      {"NUMERO_TITULO_BANESTES", {T("12345678")}, "1234567890"},  // two digits
      {"NUMERO_TITULO_BANESTES", {T("1")}, "0000000191"},
      // Sicredi: cooperativa 0165, posto 02, beneficiário 00623, 07/2 00004.
      {"NUMERO_TITULO_SICREDI", {T("0165"), T("2"), T("623"), T("07200004")}, "072000040"},
      // Sicoob: cooperativa 0001, cliente 1-9, nosso número 21, constant 3197.
      {"NUMERO_TITULO_SICOOB", {T("0001"), T("19"), T("21")}, "00000218"},
      {"NUMERO_TITULO_SICOOB", {T("3069"), T("1234567"), T("1")}, "00000011"},
      {"NUMERO_TITULO_RURAL", {T("123456"), T("1234567")}, "12345674"},
      {"NUMERO_TITULO_BICBANCO", {T("0001"), T("123456")}, "1234563"},
      {"NUMERO_TITULO_ABC_BRASIL", {T("0001"), T("110"), T("1234567890")}, "12345678909"},
      {"NUMERO_TITULO_FIBRA", {T("0001"), T("110"), T("1234567890")}, "12345678909"},
      {"NUMERO_TITULO_PINE", {T("0001"), T("110"), T("1234567890")}, "12345678909"},
      {"NUMERO_TITULO_ORIGINAL", {T("1"), T("1"), T("1")}, "00000000015"},
      {"NUMERO_TITULO_INDUSTRIAL", {T("1"), T("1"), T("1")}, "00000000015"},
      {"NUMERO_TITULO_VOITER", {T("12345678")}, "123456782"},
      // The digit alone over the text the caller assembled: Itaú's example again.
      {"NUMERO_TITULO_KOBOLD", {T("00571234511012345678")}, "8"},
  };
  for (const TitleCase& c : cases) {
    std::string call = Fn(c.routine, static_cast<int>(c.args.size()));
    SCOPED_TRACE(call + " with " + (c.args.empty() ? "" : c.args.back().AsString()));
    EXPECT_EQ(Call(call, c.args), c.expected);
  }
}

// One mechanism serves every rule: the weights, the direction, the modulus and
// the digit fixed for a remainder. Each routine below is a bare rule over the
// number, so these rows exercise the mechanism remainder by remainder.
TEST_F(RemessaRoutinesTest, ModulusMechanismOverItsRemainders) {
  struct Case {
    const char* routine;
    const char* digits;
    char expected_digit;
  } cases[] = {
      {"NUMERO_TITULO_SANTANDER", "0000000", '0'},   // remainder 0: 11 is written 0
      {"NUMERO_TITULO_SANTANDER", "0000001", '9'},   // 1 x 2 = 2 -> 11 - 2
      {"NUMERO_TITULO_SANTANDER", "0000006", '0'},   // 12, remainder 1: 10 is written 0
      {"NUMERO_TITULO_SANTANDER", "0000005", '1'},   // remainder 10 -> 1
      {"NUMERO_TITULO_SANTANDER", "0100000", '4'},   // the sixth digit from the right weighs 7
      {"NUMERO_TITULO_HSBC", "1000000000", '6'},     // weights 2..7 repeat: the tenth weighs 5
      {"NUMERO_TITULO_HSBC", "0000000001", '9'},
      {"NUMERO_TITULO_SAFRA", "00000014", '1'},      // remainder 0 fixed to 1
      {"NUMERO_TITULO_KOBOLD", "9", '1'},            // modulus 10: 9 x 2 = 18 counts 1 + 8
      {"NUMERO_TITULO_KOBOLD", "19", '0'},           // 9 + 1 = 10, remainder 0: 10 is written 0
      {"NUMERO_TITULO_KOBOLD", "55", '4'},           // 5 x 2 = 10 counts 1, + 5 = 6 -> 10 - 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " " + c.digits);
    std::string r = Call(Fn(c.routine, 1), {T(c.digits)});
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), c.expected_digit);
  }
  // Left-to-right weights: Sicoob's 3197 puts 3 on the cooperative's first digit.
  EXPECT_EQ(Call(Fn("NUMERO_TITULO_SICOOB", 3), {T("1000"), T("0"), T("0000000")}), "00000008");  // 3 -> 11 - 3
  EXPECT_EQ(Call(Fn("NUMERO_TITULO_SICOOB", 3), {T("0100"), T("0"), T("0000000")}), "00000000");  // 1 -> 0
}

// A title without its number yet: null or empty gives null; the marks "." and
// "0" come back as they are, for the layouts to write their zeros. None needs
// the bank's other arguments.
TEST_F(RemessaRoutinesTest, ANumberNotThereYetIsHandedOn) {
  const TitleCase cases[] = {
      {"NUMERO_TITULO_BRADESCO", {T("09"), kNull}, "<null>"},
      {"NUMERO_TITULO_BRADESCO", {kNull, T("")}, "<null>"},  // no number: the wallet is not needed
      {"NUMERO_TITULO_ITAU", {T("0057"), T("12345"), T("110"), T("  ")}, "<null>"},
      {"NUMERO_TITULO_BRASIL", {kNull, kNull}, "<null>"},
      {"NUMERO_TITULO_BANCO_CEF", {T("1"), kNull, N(0)}, "<null>"},
      {"NUMERO_TITULO_SICREDI", {T("0165"), T("02"), T("00623"), kNull}, "<null>"},
      {"NUMERO_TITULO_SANTANDER", {T("")}, "<null>"},
      {"NUMERO_TITULO_KOBOLD", {kNull}, "<null>"},
      {"NUMERO_TITULO_BRADESCO", {T("09"), T(".")}, "."},
      {"NUMERO_TITULO_BRADESCO", {kNull, T(" . ")}, "."},
      {"NUMERO_TITULO_BRADESCO", {T("09"), T("0")}, "0"},
      {"NUMERO_TITULO_UY3", {T("109"), N(0)}, "0"},
      {"NUMERO_TITULO_ITAU", {kNull, T("123456"), T("110"), T(".")}, "."},
      {"NUMERO_TITULO_BRASIL", {T("0"), N(5)}, "0"},
      {"NUMERO_TITULO_BRASIL", {T("."), kNull}, "."},
      {"NUMERO_TITULO_BANCO_CEF", {T("XX"), T("0"), N(0)}, "0"},
      {"NUMERO_TITULO_SANTANDER", {T(".")}, "."},
      {"NUMERO_TITULO_SICOOB", {T("0001"), T("19"), T(".")}, "."},
      {"NUMERO_TITULO_RURAL", {kNull, T("0")}, "0"},
  };
  for (const TitleCase& c : cases) {
    std::string call = Fn(c.routine, static_cast<int>(c.args.size()));
    SCOPED_TRACE(call + " with " + c.args.back().AsString());
    EXPECT_EQ(ErrorOf(call, c.args), "");
    EXPECT_EQ(Call(call, c.args), c.expected);
  }
}

// The remittance query passes the title's key last; the routine's error then
// names the title by its number and key.
TEST_F(RemessaRoutinesTest, ARefusedNumberNamesItsTitle) {
  Title(100, "NF123-02", N(10));
  const TitleCase cases[] = {
      {"NUMERO_TITULO_BRADESCO", {T("09"), T("12A"), N(100)},
       "NUMERO_TITULO_BRADESCO: número '12A' inválido (título NF123-02, chave 100)"},
      {"NUMERO_TITULO_BANCO_CEF", {T("XX"), T("1"), N(0), N(100)},
       "NUMERO_TITULO_BANCO_CEF: modalidade 'XX' inválida (título NF123-02, chave 100)"},
      {"NUMERO_TITULO_ITAU", {T("0057"), T("12345-6"), T("110"), T("1"), N(100)},
       "NUMERO_TITULO_ITAU: conta '12345-6' inválida (título NF123-02, chave 100)"},
      {"NUMERO_TITULO_BRASIL", {T("1"), N(5), N(100)},
       "NUMERO_TITULO_BRASIL: convênio de '5' dígitos não suportado (título NF123-02, chave 100)"},
      {"NUMERO_TITULO_SANTANDER", {T("-"), N(100)}, "NUMERO_TITULO_SANTANDER: número '-' inválido (título NF123-02"},
      {"NUMERO_TITULO_SAFRA", {T("1"), N(100)}, ""},  // a number the rule takes: no error
      {"NUMERO_TITULO_SAFRA", {T("A"), N(999)}, "número 'A' inválido (título chave 999)"},  // an unknown key
  };
  for (const TitleCase& c : cases) {
    std::string call = Fn(c.routine, static_cast<int>(c.args.size()));
    SCOPED_TRACE(call);
    std::string error = ErrorOf(call, c.args);
    if (*c.expected == '\0') EXPECT_EQ(error, "");
    else EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(RemessaRoutinesTest, NumbersARuleCannotTakeAreRefused) {
  const TitleCase cases[] = {
      {"NUMERO_TITULO_BRADESCO", {T("09"), T("12A")}, "NUMERO_TITULO_BRADESCO: número '12A' inválido"},
      {"NUMERO_TITULO_BRADESCO", {T("09"), T("123456789012")},
       "NUMERO_TITULO_BRADESCO: número '123456789012' excede 11 dígitos"},
      {"NUMERO_TITULO_BRADESCO", {T("109"), T("1")}, "NUMERO_TITULO_BRADESCO: carteira '109' excede 2 dígitos"},
      {"NUMERO_TITULO_BRADESCO", {kNull, T("1")}, "NUMERO_TITULO_BRADESCO: carteira ausente"},
      {"NUMERO_TITULO_BRADESCO", {T("09"), T("-1")}, "NUMERO_TITULO_BRADESCO: número '-1' inválido"},
      {"NUMERO_TITULO_UY3", {T("09"), Value::Float(1.5)}, "NUMERO_TITULO_UY3: número '1.5' inválido"},
      {"NUMERO_TITULO_ITAU", {T("0057"), T("123456"), T("110"), T("1")},
       "NUMERO_TITULO_ITAU: conta '123456' excede 5 dígitos"},
      {"NUMERO_TITULO_ITAU", {kNull, T("12345"), T("110"), T("1")}, "NUMERO_TITULO_ITAU: agência ausente"},
      {"NUMERO_TITULO_SANTANDER", {T("1234567890123")},
       "NUMERO_TITULO_SANTANDER: número '1234567890123' excede 12 dígitos"},
      {"NUMERO_TITULO_SICREDI", {T("01-5"), T("02"), T("00623"), T("07200004")},
       "NUMERO_TITULO_SICREDI: agência '01-5' inválida"},
      {"NUMERO_TITULO_BANCO_CEF", {T("XX"), T("1")}, "NUMERO_TITULO_BANCO_CEF: modalidade 'XX' inválida"},
      {"NUMERO_TITULO_BRASIL", {T("1"), N(5)}, "NUMERO_TITULO_BRASIL: convênio de '5' dígitos não suportado"},
      {"NUMERO_TITULO_BRASIL", {T("1"), kNull}, "NUMERO_TITULO_BRASIL: tamanho do convênio ausente"},
      {"NUMERO_TITULO_BRASIL", {T("123456789012"), N(6)},
       "NUMERO_TITULO_BRASIL: número '123456789012' excede 11 dígitos"},
      {"NUMERO_TITULO_KOBOLD", {T("0057A")}, "NUMERO_TITULO_KOBOLD: número '0057A' inválido"},
  };
  for (const TitleCase& c : cases) {
    std::string call = Fn(c.routine, static_cast<int>(c.args.size()));
    SCOPED_TRACE(call);
    EXPECT_NE(ErrorOf(call, c.args).find(c.expected), std::string::npos) << ErrorOf(call, c.args);
  }
}

// The remittance query's own calls, on the demo's accounts and wallets.
TEST(RemessaRoutinesDemoTest, TitleNumbersFromTheAccountTables) {
  testing::TestDatabase database(true);
  db::Connection conn;
  database.OpenSession(conn);
  Query q(conn,
          "SELECT T.SEQUENCIAL_TITULO_RECEBER, "
          "CASE WHEN T.CODIGO_BANCO = 237 THEN KORAX_FIN.PKG_REMESSA.NUMERO_TITULO_BRADESCO(CA.CARTEIRA_IMPRESSAO, "
          "T.NUMERO_TITULO_BANCO) ELSE KORAX_FIN.PKG_REMESSA.NUMERO_TITULO_ITAU(AG.CODIGO_AGENCIA, CC.NUMERO_CONTA, "
          "CA.CARTEIRA_IMPRESSAO, T.NUMERO_TITULO_BANCO) END NOSSO_NUMERO "
          "FROM KORAX_FIN.TITULO_RECEBER T, KORAX_FIN.ESPECIE_COBRANCA EC, KORAX_FIN.CARTEIRA CA, "
          "KORAX_FIN.CONTA_CORRENTE CC, KORAX_FIN.AGENCIA AG "
          "WHERE EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA AND CA.CODIGO_CARTEIRA = EC.CODIGO_CARTEIRA "
          "AND CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE "
          "AND AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA AND T.CODIGO_BANCO IN (237, 341) "
          "AND T.SEQUENCIAL_TITULO_RECEBER <= 3 "
          "ORDER BY T.SEQUENCIAL_TITULO_RECEBER");
  q.Open();
  std::vector<std::string> got;
  for (; !q.Eof(); q.Next()) got.push_back(q.FieldByName("NOSSO_NUMERO").value().AsString());
  // Bradesco 09/00000000001 and 09/00000000002; Itaú 0500/12345/109/00000001.
  EXPECT_EQ(got, (std::vector<std::string>{"000000000011", "00000000002P", "000000015"}));
}

TEST_F(RemessaRoutinesTest, BatchDateIsWrittenAsTheBankReadsIt) {
  Bank(237, T("CNAB400"));
  Bank(104, T("CNAB240"));
  Bank(748, kNull);
  const Value date = Value::DateTime(text::EncodeDate(2026, 12, 5) + 0.75);  // the time is ignored
  struct Case {
    Value bank;
    Value date;
    const char* expected;
  } cases[] = {
      {N(237), date, "051226"},        // CNAB 400
      {N(104), date, "05122026"},      // CNAB 240
      {N(748), date, "20261205"},      // Sicredi's header
      {N(999), date, "051226"},        // a bank without configuration: CNAB 400
      {kNull, date, "051226"},
      {N(237), T("05/12/2026"), "051226"},
      {N(237), kNull, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank.AsString() + " " + c.date.AsString());
    EXPECT_EQ(Call(Fn("FORMATA_DATA_REMESSA", 2), {c.bank, c.date}), c.expected);
  }
  EXPECT_NE(ErrorOf(Fn("FORMATA_DATA_REMESSA", 2), {N(237), T("31/02/2026")}).find("data '31/02/2026' inválida"),
            std::string::npos);
}

TEST_F(RemessaRoutinesTest, BeneficiaryCodeIsFormattedForTheBank) {
  struct Case {
    std::vector<Value> args;
    const char* expected;
  } cases[] = {
      {{N(748), T("12345")}, "12345"},
      {{N(748), T("1234")}, "01234"},           // Sicredi's five digits
      {{N(748), T("1234"), T("5")}, "01234"},   // Sicredi's field has no digit
      {{N(104), T("12345"), T("7")}, "0123457"},
      {{N(104), T("1234567")}, "1234567"},      // joined code and digit
      {{N(756), T("1234"), T("5")}, "000012345"},
      {{N(341), T("12.345-6")}, "123456"},      // other banks: the digits as they are
      {{N(341), kNull, kNull}, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0].AsString() + " " + c.args[1].AsString());
    EXPECT_EQ(Call(Fn("FORMATA_CODIGO_CEDENTE", static_cast<int>(c.args.size())), c.args), c.expected);
  }
}

TEST_F(RemessaRoutinesTest, InstructionCodesMapBothWays) {
  for (int code : {1, 2, 7}) Code(code, 1, kNull);
  Code(50, 0, kNull);  // an occurrence the bank reports, never sent
  // bank 237: internal 1 -> 01, 2 -> 02; the bank's 02 also reports entry confirmed (50)
  Mapping(1, 237, 1, 1, 0);
  Mapping(2, 237, 2, 2, 0);
  Mapping(3, 237, 50, 2, 0);
  // internal 7: a mapping marked not to send comes before the one that is sent
  Mapping(4, 237, 7, 9, 1);
  Mapping(5, 237, 7, 19, 0);
  // bank 341 maps internal 2 and 1 to its 1, both sent: the lower internal code wins
  Mapping(6, 341, 2, 1, 0);
  Mapping(7, 341, 1, 1, 0);
  const std::string call = "KORAX_FIN.PKG_INSTRUCAO_COBRANCA.TROCA_INSTRUCAO_COBRANCA(:A, :B, :C)";
  struct Case {
    Value bank;
    Value code;
    const char* mode;
    const char* expected;
  } cases[] = {
      {N(237), N(1), "REM", "1"},
      {N(237), N(50), "REM", "2"},
      {N(237), T("7"), "REM", "19"},     // the sent mapping, not the NAO_ENVIAR one
      {N(237), N(4), "REM", "<null>"},   // no mapping
      {N(341), N(1), "REM", "1"},
      {N(237), T("02"), "RET", "50"},    // the code without remittance is preferred
      {N(237), N(1), "RET", "1"},
      {N(237), N(19), "ret", "7"},
      {N(341), N(1), "RET", "1"},        // 1 and 2 both produce remittances: the lower
      {N(999), N(1), "RET", "<null>"},
      {N(237), T("AB"), "RET", "<null>"},  // not a code the bank can send
      {kNull, N(1), "REM", "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank.AsString() + " " + c.code.AsString() + " " + c.mode);
    EXPECT_EQ(Call(call, {c.bank, c.code, T(c.mode)}), c.expected);
  }
  EXPECT_NE(ErrorOf(call, {N(237), N(1), T("XYZ")}).find("TROCA_INSTRUCAO_COBRANCA: tipo 'XYZ' inválido"),
            std::string::npos);
}

// The mapping is read once per statement for rows that repeat the same
// arguments, yet a change between statements, or inside a block, is seen.
TEST_F(RemessaRoutinesTest, InstructionMappingIsReadAfresh) {
  Code(1, 1, kNull);
  Mapping(1, 237, 1, 1, 0);
  const std::string rows =
      "SELECT KORAX_FIN.PKG_INSTRUCAO_COBRANCA.TROCA_INSTRUCAO_COBRANCA(237, 1, 'REM') R "
      "FROM KORAX_FIN.INSTRUCAO_COBRANCA UNION ALL SELECT '-' FROM DUAL";
  auto codes = [&] {
    Query q(conn_, rows);
    q.Open();
    std::string all;
    for (; !q.Eof(); q.Next()) all += q.Fields(0).AsString() + " ";
    return all;
  };
  EXPECT_EQ(codes(), "1 - ");
  Query(conn_, "UPDATE KORAX_FIN.INSTRUCAO_BANCO SET CODIGO_INSTRUCAO = 31 WHERE ID_INSTRUCAO_BANCO = 1").ExecSQL();
  EXPECT_EQ(codes(), "31 - ");
  EXPECT_EQ(Call("KORAX_FIN.PKG_INSTRUCAO_COBRANCA.TROCA_INSTRUCAO_COBRANCA(:A, :B, :C)", {N(237), N(1), T("REM")}),
            "31");

  // a block that reads, changes the mapping and reads again
  Query(conn_, "CREATE TABLE LIDOS (N TEXT)").ExecSQL();
  Query(conn_,
        "BEGIN "
        "INSERT INTO LIDOS SELECT KORAX_FIN.PKG_INSTRUCAO_COBRANCA.TROCA_INSTRUCAO_COBRANCA(237, 1, 'REM') FROM DUAL; "
        "UPDATE KORAX_FIN.INSTRUCAO_BANCO SET CODIGO_INSTRUCAO = 45 WHERE ID_INSTRUCAO_BANCO = 1; "
        "INSERT INTO LIDOS SELECT KORAX_FIN.PKG_INSTRUCAO_COBRANCA.TROCA_INSTRUCAO_COBRANCA(237, 1, 'REM') FROM DUAL; "
        "END;")
      .ExecSQL();
  Query lidos(conn_, "SELECT N FROM LIDOS ORDER BY ROWID");
  lidos.Open();
  ASSERT_EQ(lidos.RecordCount(), 2u);
  EXPECT_EQ(lidos.Fields(0).AsString(), "31");
  lidos.Next();
  EXPECT_EQ(lidos.Fields(0).AsString(), "45");
}

TEST_F(RemessaRoutinesTest, OpenAmountIsValueLessReceipts) {
  Title(1, "A-01", N(1500));
  Insert("TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, VALOR, ABATIMENTO",
         {N(5), N(1), T("E-01"), N(500), N(100)});
  Title(2, "B-01", N(100));
  Title(3, "C-01", Value::Float(249.9));
  Title(4, "D-01", Value::Float(0.3));
  Receipt(1, 1, 200.1);
  Receipt(2, 1, 99.9);
  Receipt(3, 2, 150);
  Receipt(4, 4, 0.1);
  struct Case {
    Value title;
    const char* expected;
  } cases[] = {
      {N(1), "1200"},      // two receipts
      {N(5), "500"},       // the rebate is not deducted
      {N(2), "0"},         // received beyond the value
      {N(3), "249.9"},     // nothing received
      {N(4), "0.2"},       // decimal, not binary, subtraction
      {T("1"), "1200"},
      {N(9), "<null>"},    // unknown title
      {kNull, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.AsString());
    EXPECT_EQ(Call("KORAX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:A)", {c.title}), c.expected);
  }
  // As the remittance query writes it.
  EXPECT_EQ(Call("TRIM(TO_CHAR(KORAX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:A), '00000000000V00'))", {N(1)}),
            "0000000120000");
}

TEST_F(RemessaRoutinesTest, InstallmentComesFromTheTitleNumber) {
  const char* numbers[] = {"NF1001-02", "NF12/3", "ABC", "NF-2024", "7.1.12"};
  for (int i = 0; i < 5; ++i) Title(i + 1, numbers[i], kNull);
  struct Case {
    Value title;
    const char* expected;
  } cases[] = {
      {N(1), "02"}, {N(2), "03"}, {N(3), "01"}, {N(4), "01"}, {N(5), "12"}, {N(9), "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.AsString());
    // As the remittance query takes it: characters 2 and 3.
    EXPECT_EQ(Call("SUBSTR(KORAX_FIN.PARCELA(:A), 2, 2)", {c.title}), c.expected);
  }
  EXPECT_EQ(Call("KORAX_FIN.PARCELA(:A)", {N(1)}), "002");
}

// Batches of bank 237: 1 sent, 2 open (the one being generated), 3 of bank 341
// sent, 4 of bank 237 open; 5 sent on the 5th, after 6, both of bank 237.
class RemessaRoutinesBatchTest : public RemessaRoutinesTest {
 protected:
  void SetUp() override {
    RemessaRoutinesTest::SetUp();
    Code(1, 1, kNull);    // entry
    Code(4, 1, T("A"));   // rebate
    Code(6, 1, T("V"));   // due date
    Code(50, 0, kNull);   // reported by the bank, never sent
    Batch(1, 237, 1);
    Batch(2, 237, 0);
    Batch(3, 341, 1);
    Batch(4, 237, 0);
    Batch(5, 237, 5);
    Batch(6, 237, 4);
  }
};

TEST_F(RemessaRoutinesBatchTest, InstructionAlreadySentIsReported) {
  Instruction(1, 10, 1, 1, "A", nullptr);         // title 10: entry sent in batch 1...
  Instruction(2, 10, 1, 2, "A", nullptr);         // ...and again in batch 2
  Instruction(3, 11, 1, 2, "A", nullptr);         // title 11: first entry
  Instruction(4, 12, 6, 1, "A", "10/01/2027");    // title 12: due date sent...
  Instruction(5, 12, 6, 2, "A", "20/01/2027");    // ...a new due date goes again
  Instruction(6, 13, 6, 1, "A", "10/01/2027");    // title 13: the same due date twice
  Instruction(7, 13, 6, 2, "A", " 10/01/2027");
  Instruction(8, 14, 1, 3, "A", nullptr);         // title 14: entry sent to another bank
  Instruction(9, 14, 1, 2, "A", nullptr);
  Instruction(10, 15, 1, 4, "A", nullptr);        // title 15: entry in an unsent batch
  Instruction(11, 15, 1, 2, "A", nullptr);
  Instruction(12, 16, 1, 1, "P", nullptr);        // title 16: the sent one was not approved
  Instruction(13, 16, 1, 2, "A", nullptr);
  Instruction(14, 17, 1, 5, "A", nullptr);        // title 17: in two sent batches, 6 went first
  Instruction(15, 17, 1, 6, "A", nullptr);
  struct Case {
    int batch, title, code, expected;
  } cases[] = {
      {2, 10, 1, 1}, {2, 11, 1, 0}, {2, 12, 6, 0}, {2, 13, 6, 1}, {2, 14, 1, 0},
      {2, 15, 1, 0}, {2, 16, 1, 0}, {1, 10, 1, 0}, {5, 17, 1, 1}, {6, 17, 1, 0},
      {2, 10, 4, 0},  // a code the title does not have in the batch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.batch) + "/" + std::to_string(c.title) + "/" + std::to_string(c.code));
    EXPECT_EQ(Call("KORAX_FIN.POSSUE_INSTRUCAO_REMESSA(:A, :B, :C)", {N(c.batch), N(c.title), N(c.code)}),
              std::to_string(c.expected));
  }
}

TEST_F(RemessaRoutinesBatchTest, RebateAloneAndTheAmountToSend) {
  Instruction(20, 20, 1, 2, "A", nullptr);      // title 20: entry with a rebate
  Instruction(21, 20, 4, 2, "A", "150,00");
  Instruction(22, 21, 4, 2, "A", "1.234,56");   // title 21: two rebates alone
  Instruction(23, 21, 4, 2, "A", "10.5");
  Instruction(24, 22, 4, 2, "A", "5");          // title 22: a rebate and a code without remittance
  Instruction(25, 22, 50, 2, "A", nullptr);
  Instruction(26, 23, 4, 2, "A", "7,25");       // title 23: the entry is not approved
  Instruction(27, 23, 1, 2, "P", nullptr);
  Instruction(28, 24, 1, 2, "A", nullptr);      // title 24: entry, no rebate
  Instruction(29, 25, 4, 2, "A", "abc");        // title 25: a complement that is no amount
  struct Case {
    int title, key, code;
    const char* only_rebate;
    const char* amount;
  } cases[] = {
      {20, 20, 1, "0", "150"},      // the entry carries the batch's rebate
      {20, 21, 4, "0", "150"},
      {21, 22, 4, "1", "1234.56"},  // its own complement
      {21, 23, 4, "1", "10.5"},
      {22, 24, 4, "1", "5"},
      {23, 26, 4, "1", "7.25"},
      {24, 28, 1, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.title) + "/" + std::to_string(c.key));
    EXPECT_EQ(Call("KORAX_FIN.APENAS_INSTRUCAO_ABATIMENTO(:A, :B, :C)", {N(2), N(c.title), N(c.code)}),
              c.only_rebate);
    EXPECT_EQ(Call("KORAX_FIN.VALOR_ABATIMENTO_REMESSA(:A, :B, :C, :D)", {N(2), N(c.title), N(c.key), N(c.code)}),
              c.amount);
  }
  EXPECT_NE(ErrorOf("KORAX_FIN.VALOR_ABATIMENTO_REMESSA(:A, :B, :C, :D)", {N(2), N(25), N(29), N(4)})
                .find("VALOR_ABATIMENTO_REMESSA: complemento 'abc' da instrução 29 não é um valor"),
            std::string::npos);
}

}  // namespace
}  // namespace cobranca
