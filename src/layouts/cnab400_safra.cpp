/*
 * Builds the Banco Safra CNAB 400 layouts. Safra() assembles a header, a detail and a trailer that
 * carries the count and total of the titles. Each later version copies the one before it with
 * Member and overwrites fields with Replace. v1 writes the batch number's first three characters
 * into every record and sends the discount and abatement together. v2 goes back to the whole batch
 * number, numbers records with its own counter and inserts a type 6 record after entries that have
 * an abatement. v3 works out both instructions in one field and moves the fine to 206-218.
 * LayoutsSafra builds the four versions once each, and each builder calls the one before it.
 */
#include "layouts/cnab400_safra.h"

#include <string>

#include "layouts/cnab400_bradesco.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"
#include "text/decimal.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// Each Column is read by the lambdas below, and its name() is passed as the list of columns a Calc
// or Condition declares it reads.
const Column kInstrucao("CODIGO_INSTRUCAO_COBRANCA");
const Column kAbatimento("VALOR_ABATIMENTO");
const Column kMora("VALOR_MORA_DIARIA_S_FORMATO");
const Column kMultaDiaria("VALOR_MULTA_DIARIA");
const Column kMulta("PORCENTAGEM_MULTA");
const Column kTipoCobranca("TIPO_COBRANCA");
const Column kDiasProtesto("DIAS_PROTESTO");

// The instruction code is compared as a number, so "01" and "1" both count as an entry.
bool Entrada(const Row& r) { return r.Number(kInstrucao) == 1; }
// Any non-zero DIAS_PROTESTO means protest, whatever the number of days.
bool ComProtesto(const Row& r) { return r.Integer(kDiasProtesto) != 0; }

// The header, detail and trailer all use this 392-394 field, which lets NumeraRemessa swap the
// batch number in all three at once.
Field NumeroRemessa(Cell numero) { return {392, 394, "Número sequencial da remessa", numero}; }
Cell RemessaInteira() { return Z(Col("NUMERO_REMESSA")); }
// v1 takes the batch number's first three characters
Cell RemessaTresPrimeiros() { return Z(Col("NUMERO_REMESSA")).First(3); }

// --- safra ---

Record Header() {
  return Cnab400Header({
      {27, 40, "Código da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
      {41, 46, "Brancos", Blank()},
      {47, 76, "Nome da empresa", S(Col("NOME_EMPRESA")).First(30).U().R()},
      {77, 79, "Número do banco", Lit("422")},
      {80, 90, "Nome do banco", Lit("BANCO SAFRA")},
      {91, 94, "Brancos", Blank()},
      {95, 100, "Data de gravação", Z(Col("DATA_REMESSA")).ReadAs(Reading::DateDdMmYy)},
      {101, 391, "Brancos", Blank()},
      NumeroRemessa(RemessaInteira()),
  });
}

// Simple collection (0) is portfolio 1, a pledged one (1 or 4) portfolio 2.
Cell TipoDeCarteira() {
  // The nested When calls are tried in order: TIPO_COBRANCA 0 gives "1", 1 or 4 gives "2", and any
  // other value, such as 3, gives "0".
  return When(IntegerIs("TIPO_COBRANCA", 0), Lit("1"),
              When(IntegerIs("TIPO_COBRANCA", 1), Lit("2"), When(IntegerIs("TIPO_COBRANCA", 4), Lit("2"), Lit("0"))));
}

// The daily interest in reais plus the daily share of the fine (the fine
// divided by 30), rounded to cents.
Cell JurosMaisMultaDiaria() {
  // The sum is turned back into decimal text so Amount can read it. For example, interest 1.50
  // plus daily fine 0.25 gives 1.75.
  return Amount(2, Calc({kMora.name(), kMultaDiaria.name()},
                        [](const Row& r) { return text::DecimalText(r.Number(kMora) + r.Number(kMultaDiaria)); }));
}

// The record number at 395-400 comes from the row's SEQUENCIAL_LINHA. v2 and v3 replace it with a
// counter of their own.
Record Detalhe() {
  return {"detalhe", 400, {
      {1, 1, "Identificação do registro", Lit("1")},
      {2, 3, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_EMPRESA"))},
      {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {18, 31, "Identificação da empresa no banco", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
      {32, 37, "Brancos", Blank()},
      {38, 62, "Uso da empresa", S(Col("SEU_NUMERO")).First(25).U()},
      {63, 71, "Nosso número", Z(Col("NOSSO_NUMERO")).First(9).U()},
      {72, 101, "Brancos", Blank()},
      {102, 102, "Código do IOF", Lit("0")},
      {103, 104, "Código da moeda", Z(Col("MOEDA"))},
      {105, 105, "Branco", Lit(" ")},
      {106, 107, "Terceira instrução: dias para protesto", Z(Col("DIAS_PROTESTO"))},
      {108, 108, "Identificação do tipo de carteira", TipoDeCarteira()},
      {109, 110, "Código de ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, "Seu número", S(Col("NUMERO_TITULO")).First(10).U()},
      {121, 126, "Data de vencimento", Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy)},
      {127, 139, "Valor do título", Z(Col("VALOR")).InCents()},
      {140, 142, "Código do banco", Lit("422")},
      {143, 147, "Agência encarregada da cobrança", Lit("00000")},
      {148, 149, "Espécie do título", Lit("01")},
      {150, 150, "Aceite", When(TextIs("ACEITE_COBRANCA", "S"), Lit("A"), Lit("N"))},
      {151, 156, "Data de emissão", Z(Col("DATA_EMISSAO")).ReadAs(Reading::DateDdMmYy)},
      {157, 158, "Primeira instrução", Lit("01")},
      {159, 160, "Segunda instrução", When(IntegerIs("DIAS_PROTESTO", 0), Lit("00"), Lit("10"))},
      {161, 173, "Juros de mora por dia", JurosMaisMultaDiaria()},
      {174, 179, "Data limite para desconto", Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
      {180, 192, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {193, 205, "Valor do IOF", Zeros()},
      {206, 218, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
      {219, 220, "Tipo de inscrição do pagador", Z(Col("TIPO_INSCRICAO_CLIENTE"))},
      {221, 234, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {235, 274, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(40).U().R()},
      {275, 314, "Endereço do pagador", S(Col("ENDERECO_CLIENTE")).First(40).U().R()},
      {315, 324, "Bairro do pagador", S(Col("BAIRRO_CLIENTE")).First(10).U().R()},
      {325, 326, "Brancos", Blank()},
      {327, 334, "CEP do pagador", Z(Col("CEP_CLIENTE"))},
      {335, 349, "Cidade do pagador", S(Col("CIDADE_CLIENTE")).First(15).U().R()},
      {350, 351, "UF do pagador", S(Col("UF_CLIENTE")).First(2).U().R()},
      {352, 381, "Nome do sacador/avalista", Blank()},
      {382, 391, "Brancos", Blank()},
      NumeroRemessa(RemessaInteira()),
      {395, 400, "Número sequencial do registro", Z(Col("SEQUENCIAL_LINHA"))},
  }};
}

// Replace in the trailer overwrites the three given ranges and leaves the rest of the
// Cnab400PelasLinhas trailer as it is.
Layout Safra() {
  Layout l =
      Cnab400PelasLinhas("ex_gera_remessa_cobranca_safra", Cnab400Guard({1}, "o Banco Safra"), Header(), Detalhe());
  l.Summarised("Safra");
  l.Replace("trailer", {
      {369, 376, "Quantidade de títulos", Z(Col("QTD_TITULOS"))},
      {377, 391, "Valor total dos títulos", Amount(2, Col("VALOR_TOTAL_TITULOS"))},
      NumeroRemessa(RemessaInteira()),
  });
  return l;
}

// --- safrav1 ---

Layout& NumeraRemessa(Layout& l, Cell numero) {
  // Returns the same layout, so calls can be chained. The header, detail and trailer must all
  // exist, because every one of them is replaced.
  for (const char* record : {"header", "detalhe", "trailer"}) l.Replace(record, {NumeroRemessa(numero)});
  return l;
}

Layout SafraV1() {
  // Replace calls run in order and later ones overwrite earlier ones. 174-192 first gets the
  // summed discount, and then 206-218 is zeroed so the abatement is not sent twice. For example,
  // discount 10.00 and abatement 5.00 give 15.00 at 180-192 and zeros at 206-218.
  Layout l = Safra().Member("ex_gera_remessa_cobranca_safrav1");
  l.Summarised("campos de multa");
  NumeraRemessa(l, RemessaTresPrimeiros());
  // The first instruction is "01" only when the daily interest is above zero, and "08" otherwise.
  l.Replace("detalhe", {
      {157, 158, "Primeira instrução", When(NumberAbove(kMora.name(), 0), Lit("01"), Lit("08"))},
  });
  l.Replace("detalhe", DescontoSomadoAoAbatimento());
  l.Replace("detalhe", {
      {206, 218, "Valor do abatimento", Zeros()},
      {382, 388, "Brancos", Blank()},
      // the bank that issues the boleto, three digits: a code of fewer digits
      // (1, 33) would shorten the record
      {389, 391, "Banco emitente do boleto", Z(Col("CODIGO_BANCO"))},
  });
  return l;
}

// --- safrav2 and v3 ---

// An entry's abatement goes in a type 6 record of its own.
Condition AbatimentoEmRegistroProprio() {
  // This one condition zeroes 206-218 in the detail and also adds the type 6 record, so an entry's
  // abatement is sent in exactly one place. On any other instruction the abatement stays in the
  // detail.
  return {{kAbatimento.name(), kInstrucao.name()},
          [](const Row& r) { return r.Number(kAbatimento) > 0 && Entrada(r); }};
}

// Uses a running Sequence() instead of SEQUENCIAL_LINHA, so the type 6 records inserted between
// details are numbered too.
Field SequencialProprio() { return {395, 400, "Número sequencial do registro", Z(Sequence())}; }

Record RegistroAbatimento() {
  return {"abatimento", 400, {
      {1, 1, "Identificação do registro", Lit("6")},
      {2, 25, "Zeros", Zeros()},
      {26, 49, "Zeros", Zeros()},
      {50, 86, "Brancos", Blank()},
      {87, 101, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
      {102, 391, "Brancos", Blank()},
      NumeroRemessa(RemessaInteira()),
      SequencialProprio(),
  }};
}

// When the type 6 record carries the abatement, this field is zeros; otherwise it is the abatement
// in cents.
Cell AbatimentoNoDetalhe() { return When(AbatimentoEmRegistroProprio(), Zeros(), Z(Col("VALOR_ABATIMENTO")).InCents()); }

Layout SafraV2() {
  // v2 overwrites v1's summed 174-192 with the discount alone. When the date is "000000" and the
  // discount is above zero, the due date is sent instead. For example, no date with a discount of
  // 3.00 sends the due date, and no date with no discount sends "000000".
  Layout l = SafraV1().Member("ex_gera_remessa_cobranca_safrav2");
  l.Summarised("registro de abatimento, tipo 6");
  NumeraRemessa(l, RemessaInteira());
  l.Replace("detalhe", {
      {174, 179, "Data limite para desconto",
       When(Condition{{"DATA_DESCONTO", "VALOR_DESCONTO"},
                      [d = Column("DATA_DESCONTO"), v = Column("VALOR_DESCONTO")](const Row& r) {
                        // The text is compared with "000000" exactly, so a blank or shorter date
                        // does not count as missing.
                        return r.Text(d) == "000000" && r.Number(v) > 0;
                      }},
            Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy),
            Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy))},
      {180, 192, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {206, 218, "Valor do abatimento", AbatimentoNoDetalhe()},
      SequencialProprio(),
  });
  // The trailer takes the same counter, so its number follows the last detail or type 6 record.
  l.Replace("trailer", {SequencialProprio()});
  // The type 6 record goes right after each detail whose row meets the condition.
  l.AddAfter("detalhe", RegistroAbatimento(), AbatimentoEmRegistroProprio());
  return l;
}

// First and second instruction of v3: interest ("01"), no interest ("08"),
// fine ("16") and protest ("10"), on an entry only.
std::string InstrucoesV3(const Row& r) {
  // Any row that is not an entry gets "0000".
  std::string primeira = "00", segunda = "00";
  if (!Entrada(r)) return primeira + segunda;
  const bool juros = r.Number(kMora) > 0, multa = r.Number(kMulta) > 0, protesto = ComProtesto(r);
  // A pledged collection, meaning any TIPO_COBRANCA other than 0, ignores protest. Interest and
  // fine give "0116", and a fine alone gives "0016".
  if (r.Integer(kTipoCobranca) != 0) {
    if (juros) primeira = "01";
    if (multa) segunda = "16";
    return primeira + segunda;
  }
  // For a simple collection, protest sets the second instruction first. The branches below may
  // then overwrite it.
  if (protesto) segunda = "10";
  // All three together give "1610". No interest gives "08" first, followed by "10" or "00".
  if (multa && juros && protesto) {
    primeira = "16";
    segunda = "10";
  } else if (!juros) {
    primeira = "08";
  } else {
    primeira = "01";
    // In this branch a fine means there is no protest, because the case of all three was caught
    // above. So "16" never overwrites a "10". Interest and fine give "0116", and interest with
    // protest gives "0110".
    if (multa) segunda = "16";
  }
  return primeira + segunda;
}

// The fine of an entry at 206-218: its date, the percentage with two decimals
// in four digits, and "000".
Cell MultaNoAbatimento() {
  // The parts are 6, 4 and 3 characters, 13 in all, which fills 206-218. For example, a 2.5% fine
  // gives its date, then "0250", then "000".
  return Seq({Z(6, Col("DATA_MULTA")).ReadAs(Reading::DateDdMmYy),
              N(4, Calc({kMulta.name()}, [](const Row& r) { return text::ScaledDigits(r.Number(kMulta), 2); })),
              Lit("000")});
}

Layout SafraV3() {
  Layout l = SafraV2().Member("ex_gera_remessa_cobranca_safrav3");
  l.Summarised("registro de abatimento, tipo 6");
  // One Calc fills 157-160 with four characters and overwrites the two separate instruction fields
  // inherited from v2.
  l.Replace("detalhe", {
      {157, 160, "Primeira e segunda instrução",
       S(Calc({kInstrucao.name(), kMora.name(), kMulta.name(), kTipoCobranca.name(), kDiasProtesto.name()},
              InstrucoesV3))},
      // the fine goes at 206-218, no longer spread over the daily interest
      {161, 173, "Juros de mora por dia", Amount(2, Col(kMora.name()))},
      {206, 218, "Valor do abatimento ou data e percentual da multa",
       When(Condition{{kInstrucao.name(), kMulta.name()},
                      [](const Row& r) { return Entrada(r) && r.Number(kMulta) > 0; }},
            MultaNoAbatimento(), AbatimentoNoDetalhe())},
  });
  return l;
}

}  // namespace

// The condition looks at the sum, so a missing date with only an abatement also gets the due date.
// For example, date "000000", discount 0 and abatement 5.00 send the due date and 5.00.
std::vector<Field> DescontoSomadoAoAbatimento() {
  const Condition sem_data_com_valor{{"DATA_DESCONTO", "VALOR_DESCONTO", "VALOR_ABATIMENTO"},
                                     [d = Column("DATA_DESCONTO")](const Row& r) {
                                       // As in v2, only the exact text "000000" counts as no date.
                                       return r.Text(d) == "000000" && DescontoMaisAbatimento(r) > 0;
                                     }};
  return {
      {174, 179, "Data limite para desconto",
       When(sem_data_com_valor, Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy),
            Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy))},
      {180, 192, "Valor do desconto", Z(SomaDescontoAbatimento()).InCents()},
  };
}

// The function-local statics are built on the first call, and the pointers stay valid for the rest
// of the program.
const std::vector<const Layout*>& LayoutsSafra() {
  static const Layout safra = Safra(), v1 = SafraV1(), v2 = SafraV2(), v3 = SafraV3();
  static const std::vector<const Layout*> layouts = {&safra, &v1, &v2, &v3};
  return layouts;
}

}  // namespace cobranca::layouts
