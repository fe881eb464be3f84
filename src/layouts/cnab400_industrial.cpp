/*
 * Builds Banco Industrial do Brasil's CNAB 400 remittance layouts and the layouts other banks
 * derive from them: Pine, Banestes and Banco Paulista. Each derived layout takes a copy of a base
 * with Member, then uses Redefine, Replace, Remove and AddAfter to change field ranges and
 * optional records. Records such as the type 5 guarantor and type 4 invoice records are added
 * under conditions on the row. Banco Paulista adds a database look-up that splits the boleto
 * message into lines. The base layouts are built once as function statics, and the catalogue
 * returns pointers to them.
 */
#include "layouts/cnab400_industrial.h"

#include <array>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "db/query.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"
#include "remessa/formatting.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// The company's own CNPJ is used only when the remittance type column reads exactly "E". Any other
// value selects the agency's inscription.
Condition CnpjDaEmpresa() { return TextIs("TIPO_CNPJ_REMESSA", "E"); }
Condition ComMulta() { return NumberAbove("PORCENTAGEM_MULTA", 0); }

// The first character of the portfolio: a longer code would push the record
// past its 400 characters.
Cell Carteira(const char* coluna = "CARTEIRA_IMPRESSAO") { return S(Col(coluna)).First(1); }

// "A" when the column's first character is S or s. Anything else, including an empty column, gives
// "N".
Field Aceite() {
  return {150, 150, "Aceite", When(Condition{{"ACEITE_COBRANCA"}, [c = Column("ACEITE_COBRANCA")](const Row& r) {
                                     const std::string v = r.Text(c);
                                     return !v.empty() && (v[0] == 'S' || v[0] == 's');
                                   }},
                                   Lit("A"), Lit("N"))};
}

// --- industrial_brasil ---

Record Header() {
  // Fields from 27 to 394. The header frame fills the remaining positions.
  return Cnab400Header({
      {27, 40, "Código da empresa", Z(Col("CODIGO_EMPRESA_BANCO")).First(14)},
      {41, 46, "Brancos", Blank()},
      {47, 76, "Nome da empresa", S(Col("NOME_EMPRESA")).First(30).U().R()},
      {77, 79, "Número do banco", Lit("604")},
      {80, 94, "Nome do banco", S(Lit("BCO INDUSTRIAL"))},
      {95, 100, "Data de gravação", Z(Col("DATA_REMESSA")).ReadAs(Reading::DateDdMmYy)},
      {101, 394, "Brancos", Blank()},
  });
}

// The detail comes to 400 characters. The Industrial header, derived layouts and helpers address
// fields by their 1-based inclusive positions.
Record Detalhe() {
  return {"detalhe", 400, {
      {1, 1, "Identificação do registro", Lit("1")},
      {2, 3, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_SACADOR")).First(2)},
      {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {18, 31, "Código da empresa", Z(Col("CODIGO_EMPRESA_BANCO")).First(14)},
      {32, 37, "Brancos", Blank()},
      {38, 62, "Uso da empresa", S(Col("SEU_NUMERO")).First(25).U()},
      {63, 70, "Nosso número", Z(Col("NOSSO_NUMERO")).First(8).U()},
      {71, 107, "Brancos", Blank()},
      {108, 108, "Código da carteira", S(Col("CARTEIRA_IMPRESSAO")).Trimmed().First(1)},
      {109, 110, "Código de ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA")).First(2)},
      // the title's number, zeros on its left: letters stay, as the bank reads text there
      {111, 120, "Seu número", Z(Col("NUMERO_TITULO")).ReadAs(Reading::Text)},
      {121, 126, "Data de vencimento", Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy)},
      {127, 139, "Valor do título", Z(Col("VALOR")).InCents()},
      {140, 142, "Código do banco", Lit("604")},
      {143, 146, "Agência cobradora", Lit("0000")},
      {147, 147, "Dígito da agência cobradora", Lit("0")},
      {148, 149, "Espécie do título", Lit("01")},
      Aceite(),
      {151, 156, "Data de emissão", Z(Col("DATA_EMISSAO")).ReadAs(Reading::DateDdMmYy)},
      {157, 158, "Primeira instrução", Z(Col("INSTRUCAO_1"))},
      {159, 160, "Segunda instrução", Z(Col("INSTRUCAO_2"))},
      {161, 173, "Juros de mora por dia", Z(Col("VALOR_MORA_DIARIA")).InCents()},
      {174, 179, "Data limite para desconto", Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
      {180, 192, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {193, 205, "Valor do IOF", Zeros()},
      {206, 218, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
      {219, 220, "Tipo de inscrição do pagador", Z(Col("TIPO_INSCRICAO_CLIENTE"))},
      {221, 234, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {235, 264, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(30).U().R()},
      {265, 274, "Brancos", Blank()},
      {275, 314, "Endereço do pagador", S(Col("ENDERECO_CLIENTE")).First(40).U().R()},
      {315, 326, "Bairro do pagador", S(Col("BAIRRO_CLIENTE")).First(12).U().R()},
      {327, 334, "CEP do pagador", Z(Col("CEP_CLIENTE"))},
      {335, 349, "Cidade do pagador", S(Col("CIDADE_CLIENTE")).First(15).U().R()},
      {350, 351, "UF do pagador", S(Col("UF_CLIENTE")).First(2).U().R()},
      {352, 381, "Nome do sacador/avalista",
       When(ComSacadorAvalista(), S(Col("SACADOR_AVALISTA")).First(30).U().R(), Blank())},
      {382, 391, "Brancos", Blank()},
      {392, 393, "Dias para protesto", Z(Col("DIAS_PROTESTO"))},
      {394, 394, "Moeda", Lit("0")},
      SequencialIndustrial(),
  }};
}

// The guarantor record follows the detail only when the row asks for a guarantor. The trailer
// takes the running sequence, so the trailer's number follows directly after the last record.
Layout IndustrialBrasil() {
  Layout l("ex_gera_remessa_cobranca_industrial_brasil");
  l.Summarised("registro do sacador/avalista, tipo 5");
  l.Guarded(Cnab400Guard({1}, "o Banco Industrial do Brasil"))
      .Add(Part::Header, Header())
      .Add(Part::Detail, Detalhe())
      .Add(Part::Detail, RegistroSacadorIndustrial(), ComSacadorAvalista())
      .Add(Part::Trailer, Cnab400Trailer(Z(Sequence())));
  return l;
}

// --- industrial_brasilv2 and v3 ---

Condition CarteiraE(const char* carteira) { return TextIs("CARTEIRA_IMPRESSAO", carteira); }

// The fine at 90-105: its code, the percentage with four decimals (the column
// carries thirteen digits; a title without a fine has none, and the field
// still takes its thirteen zeros) and the number of days after due.
std::vector<Field> MultaV2() {
  // Starts at 87 so that, laid after the numbers at 63-86, the run reaches 107 with no gap.
  return {
      {87, 89, "Brancos", Blank()},
      {90, 90, "Código da multa", When(ComMulta(), Lit("2"), Lit("0"))},
      {91, 103, "Percentual da multa", Z(Col("PORCENTAGEM_MULTA_4C")).ReadAs(Reading::Amount, 4)},
      {104, 105, "Dias para cobrança da multa", When(ComMulta(), Lit("01"), Lit("00"))},
      {106, 107, "Brancos", Blank()},
  };
}

// Used by Pine and by industrial_brasilv3 as their base, so changes here reach both.
Layout IndustrialBrasilV2() {
  Layout l = IndustrialBrasil().Member("ex_gera_remessa_cobranca_industrial_brasilv2");
  l.Summarised("campos de multa, registro de notas fiscais, tipo 4");
  l.Replace("header", {NomeEmpresaOuBanco()});
  // With the company CNPJ, an inscription type of "02" becomes "04" and any other becomes "03".
  // Otherwise the agency's type is used, cut to two digits.
  Redefine(l, "detalhe", Join({
      {
          {2, 3, "Tipo de inscrição da empresa",
           When(CnpjDaEmpresa(), Map(Col("TIPO_INSCRICAO_EMPRESA"), {{"02", Lit("04")}}, Lit("03")),
                Z(Col("TIPO_INSCRICAO_AGENCIA")).First(2))},
          {4, 17, "Número de inscrição da empresa",
           When(CnpjDaEmpresa(), Inscricao(Col("INSCRICAO_EMPRESA")), Inscricao(Col("INSCRICAO_AGENCIA")))},
      },
  }));
  // One Redefine over 63-108 blanks that whole span first. The portfolio code is included in the
  // list so that it is written again after the blanking.
  Redefine(l, "detalhe", Join({
      {
          {63, 73, "Nosso número", When(CarteiraE("6"), Z(Col("NOSSO_NUMERO")).First(11).U(), Lit("00000000000"))},
          {74, 86, "Nosso número no banco correspondente",
           When(NumberIs("CODIGO_BANCO", 237), Z(Col("NOSSO_NUMERO")).First(13).U(), Blank())},
      },
      MultaV2(),
      {{108, 108, "Código da carteira", Carteira()}},
  }));
  l.Replace("detalhe", {{140, 142, "Código do banco", Z(Col("CODIGO_BANCO"))}});
  // the guarantor's address goes only outside portfolio 4
  l.Remove("sacador")
      .AddAfter("detalhe", RegistroSacadorIndustrial(),
                {{"IMPRIME_SACADOR_AVALISTA", "CARTEIRA_IMPRESSAO"},
                 [sacador = ComSacadorAvalista(), quatro = CarteiraE("4")](const Row& r) {
                   // The guarantor record now needs both a guarantor and a portfolio other than
                   // "4". It is re-added in place of the record removed above, with this new
                   // condition.
                   return sacador(r) && !quatro(r);
                 }})
      .AddAfter("sacador", RegistroNotasFiscaisIndustrial(SlotsVazios::Brancos), ComNotaFiscal());
  return l;
}

Layout IndustrialBrasilV3() {
  // Inherits everything from industrial_brasilv2. It changes only the fields below and how the
  // empty invoice slots are filled.
  Layout l = IndustrialBrasilV2().Member("ex_gera_remessa_cobranca_industrial_brasilv3");
  l.Summarised("variante do industrial_brasilv2");
  l.Replace("detalhe", {
                           {2, 3, "Tipo de inscrição da empresa",
                            When(CnpjDaEmpresa(), Z(Col("TIPO_INSCRICAO_EMPRESA")),
                                 Z(Col("TIPO_INSCRICAO_AGENCIA")).First(2))},
                           // the number as the title has it; its first ten characters
                           {111, 120, "Seu número", S(Col("NUMERO_TITULO")).First(10)},
                           {157, 158, "Primeira instrução", Z(Col("INSTRUCAO_1")).Trimmed()},
                           {159, 160, "Segunda instrução", Z(Col("INSTRUCAO_2")).Trimmed()},
                           {161, 173, "Juros de mora por dia", Z(Col("VALOR_MORA_DIARIA")).Trimmed().InCents()},
                           {174, 179, "Data limite para desconto",
                            Z(Col("DATA_DESCONTO")).Trimmed().ReadAs(Reading::DateDdMmYy)},
                           {180, 192, "Valor do desconto", Z(Col("VALOR_DESCONTO")).Trimmed().InCents()},
                       });
  // The invoice record is removed and added again in the same place after "sacador", this time
  // with zeros in the empty slots' dates and keys.
  l.Remove("nota fiscal").AddAfter("sacador", RegistroNotasFiscaisIndustrial(SlotsVazios::Zeros), ComNotaFiscal());
  return l;
}

// --- Banco Pine ---

// The company's code at Pine, read once from the first row.
const Prepared kCodigoPine("CODIGO_EMPRESA_PINE");

// Pine keeps industrial_brasilv2's multa fields and invoice record but uses its own guard, header
// and company code.
Layout Pine() {
  Layout l = IndustrialBrasilV2().Member("ex_gera_remessa_cobranca_pine");
  l.Summarised("a forma do industrial_brasilv2");
  l.Guarded(Cnab400Guard({1}, "o Banco Pine S/A"))
      .Prepares(kCodigoPine, Calc({"CODIGO_EMPRESA_BANCO", "IDENTIFICACAO_EMPRESA_COBRANCA"}, [](const Row& r) {
                  // Spaces are trimmed first, so a code that is all spaces counts as empty and
                  // falls back to the identification column. The fallback itself is used
                  // untrimmed.
                  const std::string codigo(remessa::Apara(r.Text(Column("CODIGO_EMPRESA_BANCO"))));
                  return codigo.empty() ? r.Text(Column("IDENTIFICACAO_EMPRESA_COBRANCA")) : codigo;
                }));
  // The company code takes eight positions here but twenty in the detail (18-37), both from the
  // same prepared value.
  Redefine(l, "header", {
                            {27, 34, "Código da empresa", Z(Use(kCodigoPine))},
                            {35, 46, "Brancos", Blank()},
                            {47, 76, "Nome da empresa", S(Col("NOME_EMPRESA")).First(30).U().R()},
                            {77, 79, "Número do banco", Lit("643")},
                            {80, 94, "Nome do banco", Lit("PINE S/A       ")},
                        });
  Redefine(l, "detalhe", {
                             {2, 3, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_EMPRESA"))},
                             {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
                             {18, 37, "Código da empresa", S(Use(kCodigoPine)).First(20)},
                         });
  // Redefine blanks 63-86 before writing it. As a result, industrial_brasilv2's correspondent
  // number no longer appears.
  Redefine(l, "detalhe", {
                             {63, 73, "Nosso número", Z(Col("NOSSO_NUMERO")).First(11).U()},
                             {74, 86, "Brancos", Blank()},
                         });
  l.Remove("sacador");
  return l;
}

// --- Banestes ---

// Banestes takes an index of its own for nothing but CNAB 400, and says the
// same whatever other index is chosen.
Guard ApenasCnab400(const char* banco) {
  // Only index 1 is accepted. Any other choice gets the same refusal, which ends with the bank's
  // name.
  Guard g;
  g.indexes = {1};
  g.general_refusal = std::string("Layout não disponível para ") + banco + ".";
  return g;
}

Record CopiaDe(const Layout& l, std::string_view nome, std::string novo) {
  // The first record with that name is copied, fields included, and only its name changes. A
  // missing name throws std::logic_error, which fails while the layout is being built.
  for (const Layout::Entry& e : l.entries())
    if (e.record.name == nome) {
      Record r = e.record;
      r.name = std::move(novo);
      return r;
    }
  throw std::logic_error("no record named " + std::string(nome));
}

Layout Banestes() {
  // Starts from the plain Industrial layout, not v2, so no invoice record is inherited.
  Layout l = IndustrialBrasil().Member("ex_gera_remessa_cobranca_banestes");
  l.Summarised("segundo registro tipo 1 para o sacador/avalista");
  l.Guarded(ApenasCnab400("o Banco Banestes")).Remove("sacador");
  Redefine(l, "header", {
                            {27, 37, "Código da empresa", Z(Col("CODIGO_EMPRESA_BANCO")).First(11)},
                            {38, 46, "Brancos", Blank()},
                            NomeEmpresaOuBanco(),
                            {77, 79, "Número do banco", Lit("021")},
                            {80, 94, "Nome do banco", S(Lit("BANESTES"))},
                        });
  Redefine(l, "detalhe", {
      {2, 3, "Tipo de inscrição da empresa",
       When(CnpjDaEmpresa(), Z(Col("TIPO_INSCRICAO_SACADOR")).First(2), Z(Col("TIPO_INSCRICAO_AGENCIA")).First(2))},
      {4, 17, "Número de inscrição da empresa",
       When(CnpjDaEmpresa(), Inscricao(Col("INSCRICAO_EMPRESA")), Inscricao(Col("INSCRICAO_AGENCIA")))},
      {18, 28, "Código da empresa", Z(Col("CODIGO_EMPRESA_BANCO")).First(11)},
      {29, 37, "Brancos", Blank()},
  });
  // The fine code here is "1" rather than v2's "2". Positions 93-107 hold one digit of inscription
  // type followed by fourteen of inscription, fifteen in all.
  Redefine(l, "detalhe", {
      {63, 72, "Nosso número", Z(Col("NOSSO_NUMERO")).First(10).U()},
      {73, 73, "Código da multa", When(ComMulta(), Lit("1"), Lit("0"))},
      {74, 82, "Multa", When(ComMulta(), Z(Col("PORCENTAGEM_MULTA_CHAR")).First(9), Zeros())},
      {83, 88, "Brancos", Blank()},
      {89, 92, "Zeros", Lit("0000")},
      {93, 107, "Inscrição do sacador/avalista",
       When(ComSacadorAvalista(),
            Seq({Z(1, Col("TIPO_INSCRICAO_EMPRESA")).First(1), Inscricao(14, Col("INSCRICAO_EMPRESA"))}), Blank())},
      {108, 108, "Código da carteira", Carteira()},
  });
  Redefine(l, "detalhe", {
      {140, 142, "Código do banco", Z(Col("CODIGO_BANCO"))},
      {143, 147, "Agência cobradora", When(IntegerIs("IMPRIME_BOLETO", 1), Lit("00501"), Lit("00000"))},
  });
  Redefine(l, "detalhe", {
      {161, 161, "Zero", Lit("0")},
      {162, 173, "Juros de mora por dia", Z(Col("VALOR_MORA_DIARIA")).From(2, 12).InCents()},
  });
  // Forty characters over 235-274 take the place of the thirty-character name and the ten blanks
  // after it.
  Redefine(l, "detalhe", {{235, 274, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(40).U().R()}});
  // The guarantor's name is no longer sent in the detail, and the protest days are always "00".
  Redefine(l, "detalhe", {
      {352, 391, "Brancos", Blank()},
      {392, 393, "Dias para protesto", Lit("00")},
  });
  // with a guarantor and instruction 24, a second type 1 record carries the
  // guarantor's name and address
  l.AddAfter("detalhe", CopiaDe(l, "detalhe", "sacador"),
             {{"IMPRIME_SACADOR_AVALISTA", "CODIGO_INSTRUCAO_COBRANCA"},
              [sacador = ComSacadorAvalista(), c = Column("CODIGO_INSTRUCAO_COBRANCA")](const Row& r) {
                // The instruction is compared as text, so it must read exactly "24". Values such
                // as "024" or " 24" would not match.
                return sacador(r) && r.Text(c) == "24";
              }});
  // The copy is made after all the detail changes above, so "sacador" starts as Banestes' detail,
  // including its "1" at position 1. These calls then change only the ranges where the second
  // record differs.
  Redefine(l, "sacador", {
      {2, 3, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_EMPRESA")).First(2)},
      {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
  });
  Redefine(l, "sacador", {
      {73, 73, "Código da multa", When(ComMulta(), Lit("1"), Lit("0"))},
      {74, 82, "Multa", Z(Col("VALOR_MULTA_FORMATADO")).From(2, 9).InCents()},
      {83, 88, "Brancos", Blank()},
      {89, 92, "Zeros", Lit("0000")},
      {93, 107, "Brancos", Blank()},
  });
  // From 140 to the end, the title fields are replaced by the guarantor's name, address and
  // inscription. The sequence at 395-400 stays as it was.
  Redefine(l, "sacador", {
      {140, 179, "Nome do sacador/avalista", S(Col("SACADOR_AVALISTA")).First(40).U().R()},
      {180, 219, "Endereço do sacador/avalista", S(Col("LOGRADOURO_SACADOR")).First(40).U().R()},
      {220, 231, "Bairro do sacador/avalista", S(Col("BAIRRO_SACADOR")).First(12).U().R()},
      {232, 239, "CEP do sacador/avalista", Z(Col("CEP_SACADOR")).First(8).R()},
      {240, 254, "Cidade do sacador/avalista", S(Col("CIDADE_SACADOR")).First(15).U().R()},
      {255, 256, "UF do sacador/avalista", S(Col("ESTADO_SACADOR")).First(2).U().R()},
      {257, 258, "Tipo de inscrição do sacador/avalista", Z(Col("TIPO_INSCRICAO_EMPRESA")).First(2)},
      {259, 272, "Número de inscrição do sacador/avalista", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {273, 394, "Brancos", Blank()},
  });
  return l;
}

// --- Banco Paulista ---

const LookUp kMensagem{"mensagem do boleto", R"sql(SELECT /*PRG# 7573*/ LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2,
  LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4, LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6, LINHA_INSTRUCAO_7,
  LINHA_INSTRUCAO_8, MENSAGEM_COMPLETA
FROM KORAX_FIN.TITULO_RECEBER_BOLETO
WHERE SEQUENCIAL_TITULO_RECEBER = :SEQ_TIT
ORDER BY DATA_CRIACAO DESC)sql"};

// The key for the message look-up. It is also the only column the message cells and the record's
// condition declare.
const Column kTitulo("SEQUENCIAL_TITULO_RECEBER");

using LinhasMensagem = std::array<std::string, 8>;

// The title's newest boleto message in its eight lines: the text cut at its
// line breaks. None when the title has no message row or the look-up fails:
// the record is then left out and the file goes on.
std::optional<LinhasMensagem> MensagemDoTitulo(const Row& r) {
  // A key of zero or below returns no message without touching the database.
  if (r.Number(kTitulo) <= 0) return std::nullopt;
  std::string texto;
  try {
    // The statement is closed before the parameter changes, so the same prepared query can be
    // reopened for each title. Only the first row is read, which the ORDER BY makes the newest.
    db::Query& q = r.Statement(kMensagem);
    q.Close();
    q.ParamByName("SEQ_TIT").SetFloat(r.Number(kTitulo));
    q.Open();
    if (q.Eof()) return std::nullopt;
    texto = q.FieldByName("MENSAGEM_COMPLETA").AsString();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // Replaces every occurrence and continues searching just past the text it put in.
  auto troca = [&texto](const std::string& de, const std::string& para) {
    for (size_t at = texto.find(de); at != std::string::npos; at = texto.find(de, at + para.size()))
      texto.replace(at, de.size(), para);
  };
  // CR and LF both become '*', then a pair becomes one. For example, "A\r\nB" becomes "A**B" and
  // then "A*B".
  troca("\r", "*");
  troca("\n", "*");
  troca("**", "*");
  LinhasMensagem linhas;
  size_t n = 0;
  std::vector<std::string> pecas;
  remessa::SeparaLista('*', texto, pecas);
  for (const std::string& peca : pecas) {
    while (n < linhas.size() && !linhas[n].empty()) ++n;
    if (n == linhas.size()) break;
    linhas[n] = peca;
  }
  return linhas;
}

Cell LinhaMensagem(size_t i) {
  // Each cell runs the message look-up again for its own line, and each line is cut to 69
  // characters.
  return S(Calc({kTitulo.name()}, [i](const Row& r) {
           std::optional<LinhasMensagem> m = MensagemDoTitulo(r);
           return m ? (*m)[i] : std::string();
         })).First(69).R();
}

Record MensagemPaulista() {
  std::vector<Field> fields = {
      {1, 1, "Identificação do registro", Lit("2")},
      {2, 2, "Tipo de mensagem", Lit("1")},
      {3, 17, "Brancos", Blank()},
      {18, 31, "Código da empresa", Z(Col("CODIGO_EMPRESA_BANCO")).First(14)},
      {32, 37, "Brancos", Blank()},
  };
  for (int i = 0; i < 5; ++i) {
    const int first = 38 + 70 * i;
    fields.push_back({first, first + 68, "Mensagem " + std::to_string(i + 1), LinhaMensagem(static_cast<size_t>(i))});
    fields.push_back({first + 69, first + 69, "Separador", Lit("3")});
  }
  fields.push_back({388, 394, "Brancos", Blank()});
  fields.push_back(SequencialIndustrial());
  return {"mensagem", 400, std::move(fields)};
}

Layout Paulista() {
  // Uses the plain Industrial layout as its base and replaces the guarantor record with the
  // message record.
  Layout l = IndustrialBrasil().Member("ex_gera_remessa_cobranca_paulista");
  l.Summarised("registro de mensagem do boleto, tipo 2");
  l.Guarded(ApenasCnab400("o Banco Paulista")).Remove("sacador");
  Redefine(l, "header", {
                            NomeEmpresaOuBanco(),
                            {77, 79, "Número do banco", Lit("611")},
                            {80, 94, "Nome do banco", Lit("Banco Paulista ")},
                        });
  // The whole company inscription range (2-17) goes blank.
  Redefine(l, "detalhe", {{2, 17, "Brancos", Blank()}});
  Redefine(l, "detalhe", {
      {38, 58, "Uso da empresa: chaves da conta e do título",
       S(Calc({"SEU_NUMERO"}, [c = Column("SEU_NUMERO")](const Row& r) {
         const std::string s = r.Text(c);
         auto parte = [&s](size_t de, size_t n) { return de < s.size() ? s.substr(de, n) : std::string(); };
         // Takes 8 characters from index 2 and 13 from index 12, which is 21 characters for 38-58.
         // Parts starting past the end come out empty, and substr cuts a part that runs short.
         return parte(2, 8) + parte(12, 13);
       })).U()},
      {59, 70, "Nosso número", Z(Col("NOSSO_NUMERO_BRADESCO")).First(12).U()},
      {71, 80, "Identificação da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
      {81, 88, "Brancos", Blank()},
      {89, 94, "Data limite para desconto", Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
      {95, 107, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {108, 108, "Código da carteira", Carteira("CARTEIRA_REMESSA")},
  });
  Redefine(l, "detalhe", {
      {140, 146, "Banco e agência cobradora", Lit("0000000")},
      {147, 147, "Branco", Lit(" ")},
  });
  Redefine(l, "detalhe", {{161, 173, "Juros de mora por dia", Z(Col("VALOR_MORA_DIARIA")).From(2, 13).InCents()}});
  Redefine(l, "detalhe", {{235, 274, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(40).U().R()}});
  Redefine(l, "detalhe", {{315, 326, "Brancos", Blank()}});
  Redefine(l, "detalhe", {
      {352, 391, "Nome do sacador/avalista",
       When(ComSacadorAvalista(), S(Col("SACADOR_AVALISTA")).First(40).U().R(), Blank())},
      {392, 393, "Brancos", Blank()},
  });
  // The message record is written only when the look-up finds a row. A failing look-up leaves the
  // record out without stopping the file.
  l.AddAfter("detalhe", MensagemPaulista(),
             {{kTitulo.name()}, [](const Row& r) { return MensagemDoTitulo(r).has_value(); }});
  return l;
}

}  // namespace

// Numbers the record from the layout's running sequence in positions 395-400, filled with zeros on
// the left.
Field SequencialIndustrial() { return {395, 400, "Número sequencial do registro", Z(Sequence())}; }

// Uses the company's name under the company CNPJ and the bank's name otherwise, each cut to thirty
// characters.
Field NomeEmpresaOuBanco() {
  return {47, 76, "Nome da empresa",
          When(CnpjDaEmpresa(), S(Col("NOME_EMPRESA")).First(30).U().R(), S(Col("NOME_BANCO")).First(30).U().R())};
}

Condition ComSacadorAvalista() { return IntegerIs("IMPRIME_SACADOR_AVALISTA", 1); }

Condition ComNotaFiscal() {
  // Any non-empty text counts as an invoice, even if it is only spaces.
  return {{"NOTA_SAIDA"}, [c = Column("NOTA_SAIDA")](const Row& r) { return !r.Text(c).empty(); }};
}

Record RegistroSacadorIndustrial() {
  // The guarantor's inscription is taken from the company columns, and its address from the
  // guarantor columns.
  return {"sacador", 400, {
      {1, 1, "Identificação do registro", Lit("5")},
      {2, 121, "Brancos", Blank()},
      {122, 123, "Tipo de inscrição do sacador/avalista", Z(Col("TIPO_INSCRICAO_EMPRESA")).First(2)},
      {124, 137, "Número de inscrição do sacador/avalista", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {138, 177, "Endereço do sacador/avalista", S(Col("LOGRADOURO_SACADOR")).First(40).U().R()},
      {178, 189, "Bairro do sacador/avalista", S(Col("BAIRRO_SACADOR")).First(12).U().R()},
      {190, 197, "CEP do sacador/avalista", Z(Col("CEP_SACADOR")).First(8).R()},
      {198, 212, "Cidade do sacador/avalista", S(Col("CIDADE_SACADOR")).First(15).U().R()},
      {213, 214, "UF do sacador/avalista", S(Col("ESTADO_SACADOR")).First(2).U().R()},
      {215, 394, "Brancos", Blank()},
      SequencialIndustrial(),
  }};
}

Record RegistroNotasFiscaisIndustrial(SlotsVazios vazios) {
  const bool zeros = vazios == SlotsVazios::Zeros;
  // Only the first slot carries the row's invoice: number, value in cents, date and access key.
  std::vector<Field> fields = {
      {1, 1, "Identificação do registro", Lit("4")},
      {2, 16, "Número da nota fiscal 1", S(Col("NOTA_SAIDA")).First(15)},
      {17, 29, "Valor da nota fiscal 1", Z(Col("VALOR_TOTAL_NOTA_FORMATADO")).InCents()},
      {30, 37, "Data de emissão da nota fiscal 1", S(Col("DATA_EMISSAO_NOTA")).First(8).ReadAs(Reading::DateDdMmYyyy)},
      {38, 81, "Chave de acesso da NF-e 1", S(Col("CHAVE_ACESSO_NFE"))},
  };
  // the second and third slots are left empty
  for (int slot = 2; slot <= 3; ++slot) {
    // Slot 2 covers 82-161 and slot 3 covers 162-241. Within each slot, the number takes 15
    // positions, the value 13, the date 8 and the key 44. The value is always zeros, and the date
    // and key are zeros or blanks depending on `vazios`.
    const int first = 82 + 80 * (slot - 2);
    const std::string n = " " + std::to_string(slot);
    fields.push_back({first, first + 14, "Número da nota fiscal" + n, Blank()});
    fields.push_back({first + 15, first + 27, "Valor da nota fiscal" + n, Zeros()});
    fields.push_back({first + 28, first + 35, "Data de emissão da nota fiscal" + n, zeros ? Zeros() : Blank()});
    fields.push_back({first + 36, first + 79, "Chave de acesso da NF-e" + n, zeros ? Zeros() : Blank()});
  }
  fields.push_back({242, 394, "Brancos", Blank()});
  fields.push_back(SequencialIndustrial());
  return {"nota fiscal", 400, std::move(fields)};
}

// Lays one blank field over the whole span from the first field's start to the last field's end,
// then places the given fields over it. Positions in the span that none of them covers end up
// blank. An empty list leaves the layout as it was.
Layout& Redefine(Layout& layout, std::string_view record, std::vector<Field> fields) {
  if (fields.empty()) return layout;
  layout.Replace(record, {{fields.front().first, fields.back().last, "Brancos", Blank()}});
  return layout.Replace(record, std::move(fields));
}

// Built once, on first use. Fibra derives its layouts from this instance.
const Layout& RemessaIndustrialBrasil() {
  static const Layout layout = IndustrialBrasil();
  return layout;
}

const Layout& RemessaIndustrialBrasilV2() {
  static const Layout layout = IndustrialBrasilV2();
  return layout;
}

// Built on the first call, in this order. The two base layouts come from their shared accessors,
// so Fibra and this catalogue point at the same objects.
const std::vector<const Layout*>& LayoutsIndustrial() {
  static const Layout v3 = IndustrialBrasilV3(), pine = Pine(), banestes = Banestes(), paulista = Paulista();
  static const std::vector<const Layout*> layouts = {&RemessaIndustrialBrasil(), &RemessaIndustrialBrasilV2(), &v3,
                                                     &pine, &banestes, &paulista};
  return layouts;
}

}  // namespace cobranca::layouts
