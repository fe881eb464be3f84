/*
 * Builds the Banco Fibra CNAB 400 layouts by deriving each one from another and overwriting field
 * ranges, never from scratch. The plain layout copies Banco Industrial's remittance and renames
 * it. It then swaps the company code, the bank's number and the remittance row's own line counters
 * into the header, the detail and the trailer. fibra_v3 and fibra_v4 each derive from that result,
 * and fibra_v5 derives from fibra_v4. Because of this, a change to an earlier layout carries
 * through to every layout built on it.
 */
#include "layouts/cnab400_fibra.h"

#include "layouts/cnab400_industrial.h"
#include "layouts/row.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// A fine exists only when the percentage is above zero; a zero, negative or empty percentage means
// the title has no fine.
Condition ComMulta() { return NumberAbove("PORCENTAGEM_MULTA", 0); }

// --- fibra ---

Layout Fibra() {
  // Starts from the shared Industrial layout. That layout is built once, so this function works on
  // a copy under the new name.
  Layout l = RemessaIndustrialBrasil().Member("ex_gera_remessa_cobranca_fibra");
  l.Summarised("Fibra");
  // Fibra has no type 5 guarantor record, so the record inherited from Industrial is dropped.
  l.Guarded(Cnab400Guard({1}, "o Banco Fibra")).Remove("sacador");
  // Redefine blanks the whole span 27-46 first, so bytes from the Industrial code field (27-40)
  // cannot survive into 41-46.
  Redefine(l, "header", {
                            {27, 38, "Código da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
                            {39, 46, "Brancos", Blank()},
                        });
  // Number and name go in as a single eighteen-character literal covering 77-94, so one field
  // replaces both of the Industrial fields.
  l.Replace("header", {{77, 94, "Número e nome do banco", Lit("224BANCO FIBRA S/A")}});
  l.Replace("detalhe", {{2, 3, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_EMPRESA"))}});
  Redefine(l, "detalhe", {
                             {18, 29, "Código da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
                             {30, 37, "Brancos", Blank()},
                         });
  // The twelve-character number ends at 74, and Redefine blanks 63-108 before writing. The
  // Industrial fields in that range therefore disappear even where no new field covers them.
  Redefine(l, "detalhe", {
      {63, 74, "Nosso número", Z(Col("NOSSO_NUMERO")).First(12).U()},
      {75, 83, "Zeros", Zeros()},
      {84, 107, "Brancos", Blank()},
      // a longer portfolio code would push the record past its 400 characters
      {108, 108, "Código da carteira", S(Col("CARTEIRA_IMPRESSAO")).First(1)},
  });
  l.Replace("detalhe", {
      {111, 120, "Seu número", S(Col("NUMERO_TITULO")).First(10).U()},
      {140, 142, "Código do banco", Lit("224")},
      {148, 149, "Espécie do título", S(Col("ESPECIE_BOLETO")).First(2)},
      {157, 158, "Primeira instrução", Z(Col("INSTRUCAO_1")).First(2)},
      {159, 160, "Segunda instrução", Z(Col("INSTRUCAO_2")).First(2)},
      {395, 400, "Número sequencial do registro", Z(Col("SEQUENCIAL_LINHA"))},
  });
  l.Replace("trailer", {{395, 400, "Número sequencial do registro", Z(Col("TOTAL_LINHAS"))}});
  return l;
}

// The title's bank is taken from the row, left-filled with zeros and cut to three characters. For
// example, 237 gives "237".
Field BancoDoTitulo() { return {140, 142, "Código do banco", Z(Col("CODIGO_BANCO")).First(3).U()}; }

// --- fibra_v3 ---

Layout FibraV3() {
  // Derives from Fibra, so the header, guard and the other detail fields stay the same as there.
  Layout l = Fibra().Member("ex_gera_remessa_cobranca_fibra_v3");
  l.Summarised("variante do Fibra");
  // Eight zeros plus thirteen characters of the number fill 63-83 exactly. The fields at 84-108
  // are left as Fibra set them.
  Redefine(l, "detalhe", {
                             {63, 70, "Zeros", Zeros()},
                             {71, 83, "Nosso número", Z(Col("NOSSO_NUMERO")).First(13).U()},
                         });
  l.Replace("detalhe", {BancoDoTitulo()});
  return l;
}

// --- fibra_v4: the correspondent's number, the fine and the invoice record ---

// 63-73: the number the title has at the correspondent bank, for the
// portfolio `carteira` only. Its first eleven characters: Bradesco's number
// comes with its check digit, which would make the record 401 long.
Field NumeroNoCorrespondente(const char* carteira) {
  // With any other portfolio the field holds eleven zeros. The check compares the portfolio text
  // with the given value as a whole.
  return {63, 73, "Nosso número no banco correspondente",
          When(TextIs("CARTEIRA_IMPRESSAO", carteira), Z(Col("NOSSO_NUMERO")).First(11).U(), Zeros())};
}

Layout FibraV4() {
  // fibra_v4 derives from Fibra and not from fibra_v3, so 140-142 and the number's position are
  // set again here.
  Layout l = Fibra().Member("ex_gera_remessa_cobranca_fibra_v4");
  l.Summarised("campos de multa, registro de notas fiscais, tipo 4");
  // The fields cover 63-107 in one contiguous run, ending just before the portfolio code at 108,
  // which Fibra set.
  Redefine(l, "detalhe", {
      NumeroNoCorrespondente("6"),
      {74, 86, "Nosso número", Z(Col("NOSSO_NUMERO")).First(13).U()},
      {87, 89, "Brancos", Blank()},
      {90, 90, "Código da multa", When(ComMulta(), Lit("2"), Lit("0"))},
      // the percentage with four decimals; a title without a fine has none,
      // and the field still takes its thirteen zeros
      {91, 103, "Percentual da multa", Z(Col("PORCENTAGEM_MULTA_4C")).ReadAs(Reading::Amount, 4)},
      {104, 105, "Dias para cobrança da multa", When(ComMulta(), Lit("01"), Lit("00"))},
      {106, 107, "Brancos", Blank()},
  });
  // Numbering goes back to the layout's running counter, so the optional invoice record also gets
  // a number in sequence. The invoice record is written only when the row has an outgoing invoice
  // number.
  l.Replace("detalhe", {BancoDoTitulo(), SequencialIndustrial()})
      .AddAfter("detalhe", RegistroNotasFiscaisIndustrial(SlotsVazios::Brancos), ComNotaFiscal());
  l.Replace("trailer", {SequencialIndustrial()});
  return l;
}

// --- fibra_v5: the guarantor's inscription ---

Layout FibraV5() {
  // Inherits fibra_v4's fine fields, invoice record and counter, and overrides only the company
  // fields and the two numbers.
  Layout l = FibraV4().Member("ex_gera_remessa_cobranca_fibra_v5");
  l.Summarised("fibra_v4 com a inscrição do sacador/avalista");
  l.Replace("header", {{27, 46, "Código da empresa", S(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20)}});
  // These fields are set with Replace, without blanking, so only these exact ranges change. For
  // example, 18-37 now carries up to twenty characters of the identification, with no blank tail.
  l.Replace("detalhe", {
      {2, 3, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_SACADOR2"))},
      {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA_SACADOR"))},
      {18, 37, "Código da empresa", S(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20)},
      NumeroNoCorrespondente("D"),
      {74, 86, "Nosso número",
       When(NumberIs("CODIGO_BANCO", 224), Zeros(), Z(Col("NOSSO_NUMERO")).First(13).U())},
  });
  return l;
}

}  // namespace

// The four layouts are built once, on the first call. Static storage keeps the returned pointers
// valid for the rest of the program.
const std::vector<const Layout*>& LayoutsFibra() {
  static const Layout fibra = Fibra(), v3 = FibraV3(), v4 = FibraV4(), v5 = FibraV5();
  static const std::vector<const Layout*> layouts = {&fibra, &v3, &v4, &v5};
  return layouts;
}

}  // namespace cobranca::layouts
