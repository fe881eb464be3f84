/*
 * Builds the Banco Rendimento reference layout and four more. RemessaRendimento() owns the
 * reference, built once. RendimentoV2, Intercap and Indusval copy it with Member() and then alter
 * the copy, using Replace for fields at positions the reference already has and Redefine where new
 * fields cut across its boundaries, so each later call works on the result of the earlier ones.
 * Voiter stands apart, with its own header and detail passed to Cnab400PelasLinhas.
 * LayoutsRendimento() builds every member on its first call.
 */
#include "layouts/cnab400_rendimento.h"

#include <string>

#include "layouts/cnab400_industrial.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// This condition drives both V2's fine code at 90 and its fine days at 104-105: a percentage above
// zero gives "2" and "01", otherwise "0" and "00".
Condition ComMulta() { return NumberAbove("PORCENTAGEM_MULTA", 0); }

// Only the text "S" gives "A"; every other value gives "N".
Field Aceite() { return {150, 150, "Aceite", When(TextIs("ACEITE_COBRANCA", "S"), Lit("A"), Lit("N"))}; }

// "01" duplicata mercantil, "02" nota promissória, "99" any other species.
Field Especie() {
  // Map checks ESPECIE_BOLETO against the two keys and falls back to "99", so "DS" is written as
  // "99".
  return {148, 149, "Espécie do título",
          Map(Col("ESPECIE_BOLETO"), {{"DM", Lit("01")}, {"NP", Lit("02")}}, Lit("99"))};
}

Formatted Data(const char* coluna) { return N(Col(coluna)).ReadAs(Reading::DateDdMmYy); }

// --- rendimento ---

Record Header() {
  // The bank's number and name share the single 77-94 field, which is why Intercap has to Redefine
  // it into two.
  return Cnab400Header({
      {27, 46, "Código da empresa", A(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
      {47, 76, "Nome da empresa", A(Col("NOME_EMPRESA")).U().R()},
      {77, 94, "Número e nome do banco", A(Lit("633BCO RENDIMENTO"))},
      {95, 100, "Data de gravação", Data("DATA_REMESSA")},
      {101, 394, "Brancos", Blank()},
  });
}

Record Detalhe() {
  // This is the reference detail that the members edit. The payer's city and state keep their
  // case, the collecting bank 237 and portfolio "4" are fixed, and the currency at 394 is "1" when
  // MOEDA is 9 and "2" otherwise.
  return {"detalhe", 400, {
      {1, 1, "Identificação do registro", Lit("1")},
      {2, 3, "Tipo de inscrição da empresa", N(Col("TIPO_INSCRICAO_EMPRESA"))},
      {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {18, 37, "Identificação da empresa", A(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
      {38, 62, "Uso da empresa", A(Col("SEU_NUMERO")).U()},
      {63, 70, "Brancos", Blank()},
      {71, 83, "Nosso número", N(Col("NOSSO_NUMERO")).U()},
      {84, 107, "Brancos", Blank()},
      {108, 108, "Código da carteira", Lit("4")},
      {109, 110, "Código de ocorrência", N(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, "Seu número", A(Col("NUMERO_TITULO")).U()},
      {121, 126, "Data de vencimento", Data("DATA_VENCIMENTO")},
      {127, 139, "Valor do título", N(Col("VALOR")).InCents()},
      {140, 142, "Banco encarregado da cobrança", Lit("237")},
      {143, 147, "Agência depositária", Zeros()},
      Especie(),
      Aceite(),
      {151, 156, "Data de emissão", Data("DATA_EMISSAO")},
      {157, 158, "Primeira instrução", N(Col("INSTRUCAO_1"))},
      {159, 160, "Segunda instrução", N(Col("INSTRUCAO_2"))},
      {161, 173, "Juros de mora por dia", N(Col("VALOR_MORA_DIARIA")).InCents()},
      {174, 179, "Data limite para desconto", Data("DATA_DESCONTO")},
      {180, 192, "Valor do desconto", N(Col("VALOR_DESCONTO")).InCents()},
      {193, 205, "Valor do IOF", Zeros()},
      {206, 218, "Valor do abatimento", N(Col("VALOR_ABATIMENTO")).InCents()},
      {219, 220, "Tipo de inscrição do pagador", N(Col("TIPO_INSCRICAO_CLIENTE"))},
      {221, 234, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {235, 264, "Nome do pagador", A(Col("RAZAO_SOCIAL_CLIENTE")).U().R()},
      {265, 274, "Brancos", Blank()},
      {275, 314, "Endereço do pagador", A(Col("ENDERECO_CLIENTE")).U().R()},
      {315, 326, "Bairro do pagador", A(Col("BAIRRO_CLIENTE")).U().R()},
      {327, 334, "CEP do pagador", N(Col("CEP_CLIENTE"))},
      // the city and state as the payer's address has them
      {335, 349, "Cidade do pagador", A(Col("CIDADE_CLIENTE"))},
      {350, 351, "UF do pagador", A(Col("UF_CLIENTE"))},
      {352, 381, "Nome do sacador/avalista",
       When(ComSacadorAvalista(), A(Col("SACADOR_AVALISTA")).U().R(), Blank())},
      {382, 391, "Brancos", Blank()},
      {392, 393, "Dias para protesto", N(Col("DIAS_PROTESTO"))},
      {394, 394, "Moeda", When(NumberIs("MOEDA", 9), Lit("1"), Lit("2"))},
      {395, 400, "Número sequencial do registro", N(Col("SEQUENCIAL_LINHA"))},
  }};
}

Layout Rendimento() {
  // The guard admits index 1 only, and the trailer takes its line number from the query's
  // TOTAL_LINHAS.
  Layout l("ex_gera_remessa_cobranca_rendimento");
  l.Summarised("Rendimento");
  l.Guarded(Cnab400Guard({1}, "o Banco Rendimento"))
      .Add(Part::Header, Header())
      .Add(Part::Detail, Detalhe())
      .Add(Part::Trailer, Cnab400Trailer(N(Col("TOTAL_LINHAS"))));
  return l;
}

// --- rendimento_v2: the fine, the guarantor and the invoice ---

Layout RendimentoV2() {
  Layout l = RemessaRendimento().Member("ex_gera_remessa_cobranca_rendimento_v2");
  l.Summarised("campos de multa, tipos 5 e 4");
  // The company's inscription positions are filled from the guarantor's columns.
  l.Replace("detalhe", {
                           {2, 3, "Tipo de inscrição da empresa", N(Col("TIPO_INSCRICAO_SACADOR2"))},
                           {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA_SACADOR"))},
                       });
  // Positions 63-108 are rebuilt as one run because the new fields cut across the reference's
  // 63-70, 71-83 and 84-107. Our number moves from 71-83 to 74-86 and is taken from
  // NOSSO_NUMERO_BRADESCO when CODIGO_BANCO is 237. The percentage text gets "00" appended and is
  // read with four decimals, so "250" (2.50 in hundredths) becomes "25000", read as 2.5000.
  Redefine(l, "detalhe", {
      {63, 73, "Zeros", Zeros()},
      {74, 86, "Nosso número",
       When(NumberIs("CODIGO_BANCO", 237), N(Col("NOSSO_NUMERO_BRADESCO")).U(), N(Col("NOSSO_NUMERO")).U())},
      {87, 89, "Brancos", Blank()},
      {90, 90, "Código da multa", When(ComMulta(), Lit("2"), Lit("0"))},
      // the percentage in hundredths followed by "00": four decimals
      {91, 103, "Percentual da multa",
       N(Calc({"PORCENTAGEM_MULTA_CHAR"},
              [c = Column("PORCENTAGEM_MULTA_CHAR")](const Row& r) { return r.Text(c) + "00"; }))
           .U()
           .ReadAs(Reading::Amount, 4)},
      {104, 105, "Dias para cobrança da multa", When(ComMulta(), Lit("01"), Lit("00"))},
      {106, 107, "Brancos", Blank()},
      {108, 108, "Código da carteira", N(Col("CARTEIRA_IMPRESSAO"))},
  });
  // The collecting bank now comes from the row. Positions 395-400 become SequencialIndustrial(),
  // the record's number in the file, in place of the query's SEQUENCIAL_LINHA.
  l.Replace("detalhe", {
                           {140, 142, "Banco encarregado da cobrança", N(Col("CODIGO_BANCO"))},
                           SequencialIndustrial(),
                       });
  // The type 5 record follows the detail only when IMPRIME_SACADOR_AVALISTA is 1. The type 4
  // record follows the record named "sacador" only when NOTA_SAIDA is not null, and in this
  // version its unused invoice slots stay blank.
  l.AddAfter("detalhe", RegistroSacadorIndustrial(), ComSacadorAvalista())
      .AddAfter("sacador", RegistroNotasFiscaisIndustrial(SlotsVazios::Brancos), ComNotaFiscal());
  // The trailer's number comes from Sequence() instead of the query's TOTAL_LINHAS.
  l.Replace("trailer", {{395, 400, "Número sequencial do registro", N(Sequence())}});
  return l;
}

// --- intercap ---

Layout Intercap() {
  Layout l = RemessaRendimento().Member("ex_gera_remessa_cobranca_intercap");
  l.Summarised("Intercap");
  // The guard is Intercap's own, so its refusal names INTERCAP rather than Rendimento.
  l.Guarded(Cnab400Guard({1}, "o Banco INTERCAP"));
  // The company code keeps positions 27-46 but now comes from CODIGO_EMPRESA_BANCO, written as a
  // number.
  Redefine(l, "header", {
                            {27, 46, "Código da empresa", N(Col("CODIGO_EMPRESA_BANCO"))},
                        });
  // The reference's single 77-94 field splits into the bank number 630 and the bank's name. This
  // needs Redefine because neither new field has the old bounds.
  Redefine(l, "header", {
                            {77, 79, "Número do banco", N(Lit("630"))},
                            {80, 94, "Nome do banco", A(Lit("INTERCAP"))},
                        });
  // Positions 18-83 are rebuilt: the bank's company code stays at 18-37, the company's use goes
  // blank, 63-70 become zeros, and our number's 71-83 goes blank.
  Redefine(l, "detalhe", {
      {18, 37, "Código da empresa", A(Col("CODIGO_EMPRESA_BANCO"))},
      {38, 62, "Brancos", Blank()},
      {63, 70, "Zeros", Lit("00000000")},
      {71, 83, "Brancos", Blank()},
  });
  l.Replace("detalhe", {
                           {108, 108, "Código da carteira", Lit("1")},
                           {111, 120, "Seu número", A(Col("SEU_NUMERO")).U()},
                           {140, 142, "Banco encarregado da cobrança", Lit("630")},
                       });
  // The depository agency field 143-147 splits into four zeros for the agency and one zero for its
  // check digit.
  Redefine(l, "detalhe", {
                             {143, 146, "Agência depositária", Lit("0000")},
                             {147, 147, "Dígito da agência depositária", Lit("0")},
                         });
  // City and state go through U() and R() here, unlike in the reference, and the currency is fixed
  // at "0".
  l.Replace("detalhe", {
                           {335, 349, "Cidade do pagador", A(Col("CIDADE_CLIENTE")).U().R()},
                           {350, 351, "UF do pagador", A(Col("UF_CLIENTE")).U().R()},
                           {394, 394, "Moeda", Lit("0")},
                       });
  return l;
}

// --- indusval ---

Layout Indusval() {
  Layout l = RemessaRendimento().Member("ex_gera_remessa_cobranca_indusval");
  l.Summarised("Indusval");
  // This is a plain Guard built field by field rather than through Cnab400Guard. It carries index
  // 1 and a general refusal that names Indusval.
  Guard g;
  g.indexes = {1};
  g.general_refusal = "Layout não disponível para o Banco Indusval.";
  l.Guarded(g);
  l.Replace("header", {{77, 94, "Número e nome do banco", A(Lit("653BANCO INDUSVAL"))}});
  // The header's blanks now end at 389, leaving 390-394 for the remittance number.
  Redefine(l, "header", {
                            {101, 389, "Brancos", Blank()},
                            {390, 394, "Número da remessa", N(Col("NUMERO_REMESSA"))},
                        });
  l.Replace("detalhe", {{38, 62, "Uso da empresa", S(Col("SEU_NUMERO")).First(25).U()}});
  // Our number shrinks to the 12 positions 71-82, and 83-120 are laid out afresh: emission flag
  // "2" at 93, portfolio "5", occurrence fixed at "01", and the title number cut to 10.
  Redefine(l, "detalhe", {
      {71, 82, "Nosso número", Z(Col("NOSSO_NUMERO")).First(12).U()},
      {83, 92, "Brancos", Blank()},
      {93, 93, "Emissão do boleto", Lit("2")},
      {94, 107, "Brancos", Blank()},
      {108, 108, "Código da carteira", Lit("5")},
      {109, 110, "Código de ocorrência", Lit("01")},
      {111, 120, "Seu número", S(Col("NUMERO_TITULO")).First(10).U()},
  });
  // The first instruction is "07" only when the abatement is above zero, otherwise "00". The
  // interest is taken from PORCENTAGEM_MORA_DIARIA rather than from the daily amount.
  l.Replace("detalhe", {
                           {140, 142, "Banco encarregado da cobrança", Lit("037")},
                           {148, 149, "Espécie do título", Lit("01")},
                           {157, 158, "Primeira instrução",
                            When(NumberAbove("VALOR_ABATIMENTO", 0), Lit("07"), Lit("00"))},
                           {159, 160, "Segunda instrução", Lit("00")},
                           {161, 173, "Juros de mora por dia", Z(Col("PORCENTAGEM_MORA_DIARIA")).InCents()},
                       });
  // The discount date, discount and IOF fields, 174-205, collapse into one run of zeros.
  Redefine(l, "detalhe", {{174, 205, "Zeros", Zeros()}});
  l.Replace("detalhe", {
                           {235, 274, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(40).U().R()},
                           {335, 349, "Cidade do pagador", S(Col("CIDADE_CLIENTE")).First(15).U().R()},
                           {350, 351, "UF do pagador", S(Col("UF_CLIENTE")).First(2).U().R()},
                       });
  // The guarantor's name takes all 40 positions 352-391, covering the reference's 352-381 and the
  // blanks after it.
  Redefine(l, "detalhe", {
      {352, 391, "Nome do sacador/avalista",
       When(ComSacadorAvalista(), A(Col("SACADOR_AVALISTA")).U().R(), Blank())},
  });
  // the amounts, the postcode and the days whole, as numbers the bank reads:
  // a longer value stops the file rather than being cut
  l.Replace("detalhe", {
                           {127, 139, "Valor do título", Z(Col("VALOR")).InCents()},
                           {206, 218, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
                           {327, 334, "CEP do pagador", Z(Col("CEP_CLIENTE"))},
                           {392, 393, "Dias para protesto", Z(Col("DIAS_PROTESTO"))},
                           {394, 394, "Moeda", Lit("1")},
                       });
  return l;
}

// --- voiter: Itaú's record shape under bank 653 ---

// Voiter takes only CNAB 400 and tells the two other layouts of the screen
// apart: index 2 is let past the first test so that its own text is shown.
Guard GuardaVoiter() {
  // Cnab400Guard is given index 2 as acceptable, so such a row reaches check. Check then returns
  // Voiter's own CNAB444 refusal for index 2 and an empty string for any other index.
  Guard g = Cnab400Guard({1, 2}, "o Banco Voiter");
  g.check = [](const Row& r) {
    return r.LayoutIndex() == 2 ? std::string("Layout \"CNAB444\" não disponível para o Banco Voiter.")
                                : std::string();
  };
  return g;
}

Record HeaderVoiter() {
  return Cnab400Header({
      {27, 44, "Código da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(18)},
      {45, 46, "Brancos", Blank()},
      // the name as the company has it
      {47, 76, "Nome da empresa", S(Col("NOME_EMPRESA")).First(30)},
      {77, 79, "Número do banco", Lit("653")},
      {80, 94, "Nome do banco", S(Lit("VOITER"))},
      {95, 100, "Data de gravação", Z(Col("DATA_REMESSA")).ReadAs(Reading::DateDdMmYy)},
      {101, 394, "Brancos", Blank()},
  });
}

// Unlike the reference, the address takes 275-326, the reference's address and neighbourhood
// positions, so no neighbourhood is written. Positions 140-147 and the IOF stay blank, and the
// portfolio code is cut to three characters.
Record DetalheVoiter() {
  return {"detalhe", 400, {
      {1, 1, "Identificação do registro", Lit("1")},
      {2, 3, "Tipo de inscrição da empresa", Lit("02")},
      {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {18, 35, "Código da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(18)},
      {36, 37, "Brancos", Blank()},
      {38, 62, "Uso da empresa", S(Col("SEU_NUMERO"))},
      {63, 70, "Nosso número", Z(Col("NOSSO_NUMERO")).First(8)},
      {71, 83, "Brancos", Blank()},
      // a longer portfolio code would push the record past its 400 characters
      {84, 86, "Número da carteira", S(Col("CARTEIRA_IMPRESSAO")).First(3)},
      {87, 107, "Brancos", Blank()},
      {108, 108, "Código da carteira", S(Col("TIPO_CARTEIRA"))},
      {109, 110, "Código de ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, "Seu número", S(Col("NUMERO_TITULO")).Last(10)},
      {121, 126, "Data de vencimento", Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy)},
      {127, 139, "Valor do título", Z(Col("VALOR")).InCents()},
      {140, 147, "Brancos", Blank()},
      {148, 149, "Espécie do título", Z(Col("ESPECIE_BOLETO")).First(2)},
      Aceite(),
      {151, 156, "Data de emissão", Z(Col("DATA_EMISSAO")).ReadAs(Reading::DateDdMmYy)},
      {157, 158, "Primeira instrução", S(Col("INSTRUCAO_1")).First(2)},
      {159, 160, "Segunda instrução", S(Col("INSTRUCAO_2")).First(2)},
      {161, 173, "Juros de mora por dia", Amount(0, Col("VALOR_MORA_DIARIA")).ReadAs(Reading::Amount, 2)},
      {174, 179, "Data limite para desconto", Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
      {180, 192, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {193, 205, "Valor do IOF", Blank()},
      {206, 218, "Valor do abatimento", N(Col("VALOR_ABATIMENTO")).InCents()},
      {219, 220, "Tipo de inscrição do pagador", Z(Col("TIPO_INSCRICAO_CLIENTE"))},
      {221, 234, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {235, 274, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(40).U().R()},
      {275, 326, "Endereço do pagador", S(Col("ENDERECO_CLIENTE")).First(52).U().R()},
      {327, 334, "CEP do pagador", Z(Col("CEP_CLIENTE"))},
      {335, 349, "Cidade do pagador", S(Col("CIDADE_CLIENTE")).First(15).U().R()},
      {350, 351, "UF do pagador", S(Col("UF_CLIENTE")).First(2).U().R()},
      {352, 391, "Nome do sacador/avalista",
       When(ComSacadorAvalista(), S(Col("SACADOR_AVALISTA")).First(40).U().R(), Blank())},
      // the days as digits: the bank reads a number here
      {392, 393, "Dias para protesto", Z(Col("DIAS_PROTESTO"))},
      {394, 394, "Brancos", Blank()},
      {395, 400, "Número sequencial do registro", Z(Col("SEQUENCIAL_LINHA"))},
  }};
}

Layout Voiter() {
  // Cnab400PelasLinhas assembles this layout from Voiter's own header and detail instead of
  // copying the reference.
  Layout l = Cnab400PelasLinhas("ex_gera_remessa_cobranca_voiter", GuardaVoiter(), HeaderVoiter(), DetalheVoiter());
  l.Summarised("recusa própria para o índice 2");
  return l;
}

}  // namespace

const Layout& RemessaRendimento() {
  // The reference is built on the first call. Every Member() copy reads it, so whichever member is
  // built first triggers its construction.
  static const Layout layout = Rendimento();
  return layout;
}

const std::vector<const Layout*>& LayoutsRendimento() {
  // The members are built in declaration order, each through RemessaRendimento(), and the list
  // opens with the reference, followed by its copies.
  static const Layout v2 = RendimentoV2(), intercap = Intercap(), indusval = Indusval(), voiter = Voiter();
  static const std::vector<const Layout*> layouts = {&RemessaRendimento(), &v2, &intercap, &indusval, &voiter};
  return layouts;
}

}  // namespace cobranca::layouts
