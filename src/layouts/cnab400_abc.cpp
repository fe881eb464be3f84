/*
 * Builds the Banco ABC Brasil remittance layouts as members of Banco Industrial's CNAB 400 layout,
 * each made by overriding field ranges. AbcBrasil narrows the guard to layout index 1, removes the
 * inherited "sacador" record and rewrites header, detail and trailer fields, picking several
 * values by the title's bank (341, 237 or another). AbcBrasilV2 starts from the first layout,
 * changes its number, fine and instruction fields and its numbering, and adds the guarantor and
 * invoice records after the detail. The helpers outside the anonymous namespace have external
 * linkage, so other layouts can reuse them.
 */
#include "layouts/cnab400_abc.h"

#include "layouts/cnab400_industrial.h"
#include "layouts/skeleton.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// Only a percentage strictly above zero counts as a fine; zero takes the no-fine branch.
Condition ComMulta() { return NumberAbove("PORCENTAGEM_MULTA", 0); }
// Tests the title's bank, CODIGO_BANCO, not the remittance bank.
Condition DoBradesco() { return NumberIs("CODIGO_BANCO", 237); }

// The title number as Itaú (a batch of bank 341) takes it: its first eight
// characters.
Cell NossoNumeroItau() { return Z(Col("NOSSO_NUMERO")).First(8).U(); }
// Thirteen characters fill the 13-position field 74-86, and the bank's own number takes 11 to fill
// 63-73; Itaú's eight leave the rest of 74-86 to the cell.
Cell NossoNumeroBradesco() { return Z(Col("NOSSO_NUMERO")).First(13).U(); }
Cell NossoNumeroProprio() { return Z(Col("NOSSO_NUMERO")).First(11).U(); }

Layout AbcBrasil() {
  Layout l = RemessaIndustrialBrasil().Member("ex_gera_remessa_cobranca_abc_brasil");
  l.Summarised("campos do banco correspondente");
  // Drops the parent's "sacador" record; V2 adds a guarantor record back after the detail.
  l.Guarded(Cnab400Guard({1}, "o Banco ABC Brasil")).Remove("sacador");
  Redefine(l, "header", {
                            {27, 46, "Código da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20)},
                        });
  // Positions 77-94 name ABC, bank 246, whatever the remittance bank is.
  Redefine(l, "header", {
                            {77, 79, "Número do banco", Lit("246")},
                            {80, 94, "Nome do banco", Lit("BANCO ABCBRASIL")},
                        });
  l.Replace("detalhe", {{2, 3, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_EMPRESA")).First(2)}});
  Redefine(l, "detalhe", {
                             {18, 37, "Identificação da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20)},
                         });
  // the bank's own number for portfolio 6, otherwise ABC's number of a title
  // a correspondent collects; the correspondent's own number after it
  Redefine(l, "detalhe", Join({
      {
          {63, 73, "Nosso número",
           ByBank({{341, Lit("00000000000")}},
                  When(CarteiraSeis(), NossoNumeroProprio(),
                       Z(Col("NOSSO_NUMERO_BCOCORRESPONDENTE")).First(11).U()))},
          {74, 86, "Nosso número no banco correspondente",
           ByBank({{341, NossoNumeroItau()}}, When(DoBradesco(), NossoNumeroBradesco(), Lit("0000000000000")))},
          {87, 89, "Brancos", Blank()},
      },
      MultaAbc(),
      {{108, 108, "Código da carteira", ByBank({{341, Lit("A")}}, S(Col("CARTEIRA_IMPRESSAO")).First(1))}},
  }));
  // Bank code example: a 341 or 237 title writes its own code, and a title of any other bank
  // writes 246; the currency is "1" for 341 and MOEDA otherwise.
  l.Replace("detalhe", {
      {111, 120, "Seu número", S(Col("NUMERO_TITULO")).First(10).U()},
      {140, 142, "Código do banco",
       ByBank({{341, Z(Col("CODIGO_BANCO"))}}, When(DoBradesco(), Z(Col("CODIGO_BANCO")), Lit("246")))},
      {157, 160, "Instruções", Lit("0000")},
      {352, 381, "Nome do sacador/avalista",
       When(ComSacadorAvalista(), A(Col("SACADOR_AVALISTA")).U().R(), Blank())},
      {394, 394, "Moeda", ByBank({{341, Lit("1")}}, Z(Col("MOEDA")))},
      {395, 400, "Número sequencial do registro", Z(Col("SEQUENCIAL_LINHA"))},
  });
  // The trailer's sequence comes from TOTAL_LINHAS, while detail records take SEQUENCIAL_LINHA.
  l.Replace("trailer", {{395, 400, "Número sequencial do registro", Z(Col("TOTAL_LINHAS"))}});
  return l;
}

// The correspondent's number also outside Itaú and Bradesco, the fine in
// digits, the title's bank, the portfolio's instructions, its own numbering,
// and Banco Industrial's guarantor and invoice records.
Layout AbcBrasilV2() {
  Layout l = RemessaAbcBrasil().Member("ex_gera_remessa_cobranca_abc_brasilv2");
  l.Summarised("tipos 5 e 4");
  // V2 keeps zeros in 63-73 unless the portfolio is 6. For a title of neither 341 nor 237, 74-86
  // holds the correspondent's number, blank when that column is empty text. Unlike MultaAbc, no
  // fine writes "0", zeros and "00" rather than blanks.
  Redefine(l, "detalhe", {
      {63, 73, "Nosso número",
       ByBank({{341, Lit("00000000000")}}, When(CarteiraSeis(), NossoNumeroProprio(), Lit("00000000000")))},
      {74, 86, "Nosso número no banco correspondente",
       ByBank({{341, NossoNumeroItau()}},
              When(DoBradesco(), NossoNumeroBradesco(),
                   When(TextIs("NOSSO_NUMERO_BCOCORRESPONDENTE", ""), Blank(),
                        Z(Col("NOSSO_NUMERO_BCOCORRESPONDENTE")).First(13).U())))},
      {87, 89, "Brancos", Blank()},
      {90, 90, "Código da multa", When(ComMulta(), Lit("2"), Lit("0"))},
      {91, 103, "Percentual da multa",
       When(ComMulta(), Z(Col("PORCENTAGEM_MULTA_4C")).First(13).U().ReadAs(Reading::Amount, 4), Zeros())},
      {104, 105, "Dias para cobrança da multa", When(ComMulta(), Lit("01"), Lit("00"))},
      {106, 107, "Brancos", Blank()},
  });
  // Puts the two instruction columns in 157-160, the title's bank code in 140-142 for every bank,
  // and Banco Industrial's numbering in the detail and trailer sequences.
  ComBancoInstrucoesEContador(l);
  // The invoice record goes after "sacador", the record the previous AddAfter inserts, and each
  // added record carries its own condition.
  l.AddAfter("detalhe", RegistroSacadorIndustrial(), ComSacadorAvalista())
      .AddAfter("sacador", RegistroNotasFiscaisIndustrial(SlotsVazios::Zeros), ComNotaFiscal());
  return l;
}

}  // namespace

// Portfolio 6 is the one whose titles carry the bank's own number in 63-73.
Condition CarteiraSeis() { return TextIs("CARTEIRA_IMPRESSAO", "6"); }

// Returns the layout it was given, so calls can be chained.
Layout& ComBancoInstrucoesEContador(Layout& l) {
  Redefine(l, "detalhe", {
      {157, 158, "Primeira instrução", Z(Col("INSTRUCAO_1"))},
      {159, 160, "Segunda instrução", Z(Col("INSTRUCAO_2"))},
  });
  l.Replace("detalhe", {
      {140, 142, "Código do banco", Z(Col("CODIGO_BANCO"))},
      SequencialIndustrial(),
  });
  return l.Replace("trailer", {SequencialIndustrial()});
}

// The fine block 90-107: with a fine, code "2", PORCENTAGEM_MULTA_4C cut to 13 characters and read
// as an amount with four decimals, and "01" days; without a fine, every position is blank.
std::vector<Field> MultaAbc() {
  return {
      {90, 90, "Código da multa", When(ComMulta(), Lit("2"), Blank())},
      {91, 103, "Percentual da multa",
       When(ComMulta(), Z(Col("PORCENTAGEM_MULTA_4C")).First(13).U().ReadAs(Reading::Amount, 4), Blank())},
      {104, 105, "Dias para cobrança da multa", When(ComMulta(), Lit("01"), Blank())},
      {106, 107, "Brancos", Blank()},
  };
}

// Built on first call; AbcBrasilV2 derives from it through this accessor, so it always exists
// before V2 is built.
const Layout& RemessaAbcBrasil() {
  static const Layout layout = AbcBrasil();
  return layout;
}

// The family the catalog appends: the first layout, then V2, each built on first call.
const std::vector<const Layout*>& LayoutsAbc() {
  static const Layout v2 = AbcBrasilV2();
  static const std::vector<const Layout*> layouts = {&RemessaAbcBrasil(), &v2};
  return layouts;
}

}  // namespace cobranca::layouts
