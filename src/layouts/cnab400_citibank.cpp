/*
 * Builds CNAB 400 remittance layouts for Citibank, HSBC, Unibanco and BIC from shared field
 * builders. Helpers return fields at fixed positions: company name, dates, the title block,
 * discounts and the drawee block. Each bank's header and detail combine these with Join and their
 * own fields. Membro wraps a header, detail and trailer in a guarded layout. Citibank, HSBC and
 * Unibanco number detail lines from SEQUENCIAL_LINHA and close with TOTAL_LINHAS, while BIC
 * numbers every record from Sequence() and adds a type 2 record after the detail. All four are
 * built once, on the first call to LayoutsCitibank.
 */
#include "layouts/cnab400_citibank.h"

#include <cctype>
#include <string>
#include <utility>

#include "layouts/row.h"
#include "layouts/skeleton.h"
#include "remessa/formatting.h"
#include "text/decimal.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// --- what the four banks share ---

// A layout of the family: its guard, its records and its trailer.
Layout Membro(const char* export_name, const char* para, Record header, Record detalhe, Record trailer) {
  // Every member uses the same guard, built from record type 1 and the bank's name in `para`. The
  // records are moved in, so the arguments are left moved-from.
  Layout l(export_name);
  l.Guarded(Cnab400Guard({1}, para))
      .Add(Part::Header, std::move(header))
      .Add(Part::Detail, std::move(detalhe))
      .Add(Part::Trailer, std::move(trailer));
  return l;
}

// Shared by all four headers at 47-76: 30 characters, upper-cased.
Field NomeDaEmpresa() { return {47, 76, "Nome da empresa", S(Col("NOME_EMPRESA")).First(30).U().R()}; }

// 95-108: the date and the recording density "01600BPI".
std::vector<Field> DataEDensidade() {
  // 14 positions in every header: the date at 95-100 as ddmmyy, then "01600" and "BPI".
  return {
      {95, 100, "Data de gravação", Z(Col("DATA_REMESSA")).ReadAs(Reading::DateDdMmYy)},
      {101, 105, "Densidade de gravação", Lit("01600")},
      {106, 108, "Literal de densidade", Lit("BPI")},
  };
}

// 1-3: the record type and the company's registration type.
std::vector<Field> AberturaDoDetalhe() {
  return {
      {1, 1, "Identificação do registro", Lit("1")},
      {2, 3, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_EMPRESA"))},
  };
}

// 25 characters of SEU_NUMERO, upper-cased; BIC reaches it through EmpresaBic.
Field UsoDaEmpresa() { return {38, 62, "Uso da empresa", S(Col("SEU_NUMERO")).First(25).U()}; }

// 109-139: occurrence, the title's number, due date and amount.
std::vector<Field> Titulo(Cell numero) {
  // The caller supplies the document number cell: NumeroDoTitulo for three banks, a zero-filled
  // cell read as text for BIC.
  return {
      {109, 110, "Código de ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, "Seu número", std::move(numero)},
      {121, 126, "Data de vencimento", Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy)},
      {127, 139, "Valor do título", Z(Col("VALOR")).InCents()},
  };
}
Cell NumeroDoTitulo() { return S(Col("NUMERO_TITULO")).First(10).U(); }

Field DataDeEmissao() {
  return {151, 156, "Data de emissão", Z(Col("DATA_EMISSAO")).ReadAs(Reading::DateDdMmYy)};
}
Field JurosDeMora() { return {161, 173, "Juros de mora por dia", Z(Col("VALOR_MORA_DIARIA")).InCents()}; }

// 174-218: discount date and amount, the IOF (`iof`) and the abatement.
std::vector<Field> DescontoEAbatimento(Cell iof) {
  // Only the IOF differs between banks: zeros for Citibank, HSBC and BIC, blanks for Unibanco.
  return {
      {174, 179, "Data limite para desconto", Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
      {180, 192, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {193, 205, "Valor do IOF", std::move(iof)},
      {206, 218, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
  };
}

// The drawee's name and address from `primeiro` on, with widths of 40 (name),
// `endereco` (address, then blanks up to 40) and the district, CEP, city and
// state.
std::vector<Field> Pagador(int primeiro, int nome, int endereco) {
  // e is where the address starts and b where the district starts, each 40 after the previous one.
  // The block always spans primeiro to primeiro+116. E.g. Citibank at 235: name 235-274, address
  // 275-314, district 315-326, CEP 327-334, city 335-349, UF 350-351.
  const int e = primeiro + 40, b = e + 40;
  std::vector<Field> f = {{primeiro, primeiro + nome - 1, "Nome do pagador",
                           S(Col("RAZAO_SOCIAL_CLIENTE")).First(nome).U().R()}};
  // A width under 40 fills the rest with blanks: Unibanco's 30 leaves 265-274 blank. A width over
  // 40 would overlap the next field, so nome and endereco must not exceed 40.
  if (nome < 40) f.push_back({primeiro + nome, e - 1, "Brancos", Blank()});
  f.push_back({e, e + endereco - 1, "Endereço do pagador", S(Col("ENDERECO_CLIENTE")).First(endereco).U().R()});
  // HSBC's 38 puts the address at 275-312 and blanks at 313-314.
  if (endereco < 40) f.push_back({e + endereco, b - 1, "Brancos", Blank()});
  f.insert(f.end(), {
      {b, b + 11, "Bairro do pagador", S(Col("BAIRRO_CLIENTE")).First(12).U().R()},
      {b + 12, b + 19, "CEP do pagador", Z(Col("CEP_CLIENTE"))},
      {b + 20, b + 34, "Cidade do pagador", S(Col("CIDADE_CLIENTE")).First(15).U().R()},
      {b + 35, b + 36, "UF do pagador", S(Col("UF_CLIENTE")).First(2).U().R()},
  });
  return f;
}

// Citibank, HSBC and Unibanco take the detail's number from the SEQUENCIAL_LINHA column rather
// than from Sequence().
Field SequencialDaLinha() { return {395, 400, "Número sequencial do registro", Z(Col("SEQUENCIAL_LINHA"))}; }

// Whether the acceptance's first character, upper-cased, is one of `letras`.
Condition AceiteComecaCom(std::string letras) {
  // An empty acceptance gives false, so the callers write "N". E.g. with letras "SA", both "sim"
  // and "A" match.
  return {{"ACEITE_COBRANCA"}, [c = Column("ACEITE_COBRANCA"), letras](const Row& r) {
            const std::string v = r.Text(c);
            return !v.empty() && letras.find(static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])))) !=
                                     std::string::npos;
          }};
}
// The acceptance when the account stores exactly "S".
Cell AceiteSeS() { return When(TextIs("ACEITE_COBRANCA", "S"), Lit("A"), Lit("N")); }

// --- Citibank ---

// The company code as Citibank knows it: the 17-digit identification
// followed by the portfolio in three digits.
Cell CodigoCitibank() {
  // 20 positions in all, 17 then 3, so the same cell fills 27-46 of the header and 18-37 of the
  // detail.
  return Seq({N(17, Col("IDENTIFICACAO_EMPRESA_COBRANCA")), N(3, Col("CARTEIRA_IMPRESSAO"))});
}

// 77-94 is one 18-character literal: the bank number and name, padded with spaces.
Record HeaderCitibank() {
  return Cnab400Header(Join({
      {{27, 46, "Código da empresa", CodigoCitibank()},
       NomeDaEmpresa(),
       {77, 94, "Número e nome do banco", Lit("745CITIBANK       ")}},
      DataEDensidade(),
      {{109, 394, "Brancos", Blank()}},
  }));
}

// The species at 63-64 is "02" only when ESPECIE_BOLETO is "DM". 148-149 is "07" when the company
// prints the boleto and "01" otherwise. 352-393 stay blank.
Record DetalheCitibank() {
  return {"detalhe", 400, Join({
      AberturaDoDetalhe(),
      {
          {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
          {18, 37, "Código da empresa", CodigoCitibank()},
          UsoDaEmpresa(),
          {63, 64, "Espécie de cobrança", When(TextIs("ESPECIE_BOLETO", "DM"), Lit("02"), Lit("00"))},
          {65, 76, "Nosso número", Z(Col("NOSSO_NUMERO")).First(12).U()},
          {77, 82, "Brancos", Blank()},
          {83, 88, "Data do segundo desconto", Zeros()},
          {89, 101, "Valor do segundo desconto", Zeros()},
          {102, 107, "Brancos", Blank()},
          {108, 108, "Código da carteira", Z(Col("TIPO_COBRANCA"))},
      },
      Titulo(NumeroDoTitulo()),
      {
          {140, 142, "Código do banco", Lit("745")},
          {143, 147, "Agência cobradora", Lit("00000")},
          {148, 149, "Espécie do título", When(IntegerIs("IMPRIME_BOLETO", 1), Lit("07"), Lit("01"))},
          // the bank reads "A" or "N"; the account stores "S" or "N"
          {150, 150, "Aceite", When(AceiteComecaCom("SA"), Lit("A"), Lit("N"))},
          DataDeEmissao(),
          {157, 158, "Primeira instrução", N(Col("INSTRUCAO_1"))},
          {159, 160, "Dias para protesto", Z(Col("DIAS_PROTESTO"))},
          JurosDeMora(),
      },
      DescontoEAbatimento(Zeros()),
      {
          {219, 220, "Tipo de inscrição do pagador", Z(Col("TIPO_INSCRICAO_CLIENTE"))},
          {221, 234, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      },
      Pagador(235, 40, 40),
      {
          {352, 393, "Brancos", Blank()},
          {394, 394, "Código da moeda", Z(Col("MOEDA"))},
          SequencialDaLinha(),
      },
  })};
}

// The trailer's number comes from TOTAL_LINHAS, the same row-supplied counting as the detail's
// SEQUENCIAL_LINHA.
Layout Citibank() {
  return Membro("ex_gera_remessa_cobranca_citibank", "o Banco CitiBank", HeaderCitibank(), DetalheCitibank(),
                Cnab400Trailer(Z(Col("TOTAL_LINHAS"))))
      .Summarised("Citibank");
}

// --- HSBC ---

// Agency, sub-account "55" and the account as HSBC writes them (18 to 37 of
// a detail): "0", agency (4), "55", agency (4), account (5), its digits (2)
// and two blanks.
Cell ContaHsbc() {
  // 1+4+2+4+5+2+2 = 20 positions, the width of 27-46 in the header and 18-37 in the detail; the
  // agency appears twice.
  return Seq({Lit("0"), Z(4, Col("PREFIXO_AGENCIA")).First(4), Lit("55"), Z(4, Col("PREFIXO_AGENCIA")).First(4),
              Z(5, Col("CONTA_CORRENTE")).First(5), Z(2, Col("DIGITO_CONTA_CORRENTE")).First(2), Blank(2)});
}

// The HSBC header also carries the layout tag "LANCV08" at 111-117, with blanks around it.
Record HeaderHsbc() {
  return Cnab400Header(Join({
      {{27, 46, "Agência e conta corrente", ContaHsbc()},
       NomeDaEmpresa(),
       {77, 79, "Número do banco", Lit("399")},
       {80, 94, "Nome do banco", S(Lit("HSBC"))}},
      DataEDensidade(),
      {{109, 110, "Brancos", Blank()},
       {111, 117, "Sigla do layout", Lit("LANCV08")},
       {118, 394, "Brancos", Blank()}},
  }));
}

// A drawee registration type of 1 or 2 passes through; any other becomes "99". The address is 38
// wide. The guarantor at 352-390 is written only when IMPRIME_SACADOR_AVALISTA is 1. Protest days
// are blank when DIAS_PROTESTO is 0.
Record DetalheHsbc() {
  return {"detalhe", 400, Join({
      AberturaDoDetalhe(),
      {
          {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
          {18, 37, "Agência e conta corrente", ContaHsbc()},
          UsoDaEmpresa(),
          {63, 73, "Nosso número", Z(Col("NOSSO_NUMERO")).First(11).U()},
          {74, 79, "Data do segundo desconto", Zeros()},
          {80, 90, "Valor do segundo desconto", Zeros()},
          {91, 96, "Data do terceiro desconto", Zeros()},
          {97, 107, "Valor do terceiro desconto", Zeros()},
          {108, 108, "Carteira", Z(Col("CARTEIRA_IMPRESSAO")).First(1)},
      },
      Titulo(NumeroDoTitulo()),
      {
          {140, 142, "Código do banco", Lit("399")},
          {143, 147, "Agência cobradora", Lit("00000")},
          {148, 149, "Espécie do título", Z(Col("ESPECIE_BOLETO"))},
          {150, 150, "Aceite", AceiteSeS()},
          DataDeEmissao(),
          {157, 158, "Primeira instrução", Z(Col("INSTRUCAO_1"))},
          {159, 160, "Segunda instrução", Z(Col("INSTRUCAO_2"))},
          JurosDeMora(),
      },
      DescontoEAbatimento(Zeros()),
      {
          {219, 220, "Tipo de inscrição do pagador",
           When(IntegerIs("TIPO_INSCRICAO_CLIENTE", 1), Z(Col("TIPO_INSCRICAO_CLIENTE")),
                When(IntegerIs("TIPO_INSCRICAO_CLIENTE", 2), Z(Col("TIPO_INSCRICAO_CLIENTE")), Lit("99")))},
          {221, 234, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      },
      Pagador(235, 40, 38),
      {
          {352, 390, "Sacador/avalista",
           When(IntegerIs("IMPRIME_SACADOR_AVALISTA", 1), S(Col("SACADOR_AVALISTA")).First(39).U().R(), Blank())},
          {391, 391, "Branco", Blank()},
          {392, 393, "Dias para protesto", When(IntegerIs("DIAS_PROTESTO", 0), Blank(), Z(Col("DIAS_PROTESTO")))},
          {394, 394, "Código da moeda", Z(Col("MOEDA"))},
          SequencialDaLinha(),
      },
  })};
}

Layout Hsbc() {
  return Membro("ex_gera_remessa_cobranca_hsbc", "o Banco HSBC", HeaderHsbc(), DetalheHsbc(),
                Cnab400Trailer(Z(Col("TOTAL_LINHAS"))))
      .Summarised("HSBC");
}

// --- Unibanco ---

// Agency (4), account (6) and its digit (1).
std::vector<Field> ContaUnibanco(int primeiro) {
  // 11 positions from primeiro: the header puts them at 27-37, the detail at 18-28.
  return {
      {primeiro, primeiro + 3, "Agência", Z(Col("PREFIXO_AGENCIA")).First(4)},
      {primeiro + 4, primeiro + 9, "Conta corrente", Z(Col("CONTA_CORRENTE")).First(6)},
      {primeiro + 10, primeiro + 10, "Dígito da conta", S(Col("DIGITO_CONTA_CORRENTE")).First(1)},
  };
}

// Positions 109-394 are zeros here, where the other headers use blanks.
Record HeaderUnibanco() {
  return Cnab400Header(Join({
      ContaUnibanco(27),
      {{38, 46, "Zeros", Zeros()},
       NomeDaEmpresa(),
       {77, 87, "Número e nome do banco", Lit("409UNIBANCO")},
       {88, 94, "Brancos", Blank()}},
      DataEDensidade(),
      {{109, 394, "Zeros", Zeros()}},
  }));
}

// 30 characters of OBSERVACAO go to 74-103 only when the company prints the boleto. The species,
// both instructions and 104-107 are fixed literals. Name and address are 30 wide.
Record DetalheUnibanco() {
  return {"detalhe", 400, Join({
      AberturaDoDetalhe(),
      {{4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))}},
      ContaUnibanco(18),
      {
          {29, 29, "Zero", Lit("0")},
          {30, 37, "Zeros", Zeros()},
          UsoDaEmpresa(),
          {63, 73, "Nosso número", Z(Col("NOSSO_NUMERO")).First(11).U()},
          {74, 103, "Mensagem do boleto",
           When(IntegerIs("IMPRIME_BOLETO", 1), S(Col("OBSERVACAO")).First(30), Blank())},
          {104, 107, "Moeda e tipo", Lit("R$14")},
          {108, 108, "Carteira", Z(Col("CARTEIRA_IMPRESSAO")).First(1)},
      },
      Titulo(NumeroDoTitulo()),
      {
          {140, 142, "Código do banco", Lit("409")},
          {143, 147, "Agência cobradora", Lit("00000")},
          {148, 149, "Espécie do título", Lit("01")},
          {150, 150, "Aceite", When(AceiteComecaCom("S"), Lit("A"), Lit("N"))},
          DataDeEmissao(),
          {157, 158, "Primeira instrução", Lit("05")},
          {159, 160, "Segunda instrução", Lit("05")},
          JurosDeMora(),
      },
      DescontoEAbatimento(Blank()),
      {
          {219, 220, "Tipo de inscrição do pagador", Z(Col("TIPO_INSCRICAO_CLIENTE"))},
          {221, 234, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      },
      Pagador(235, 30, 30),
      {
          {352, 381, "Brancos", Blank()},
          {382, 391, "Zeros", Zeros()},
          {392, 393, "Dias para protesto", Z(Col("DIAS_PROTESTO"))},
          {394, 394, "Zero", Lit("0")},
          SequencialDaLinha(),
      },
  })};
}

// Unibanco builds its own trailer: "9", zeros through 394 and TOTAL_LINHAS at 395-400.
Record TrailerUnibanco() {
  return {"trailer", 400, {
      {1, 1, "Identificação do registro", Lit("9")},
      {2, 394, "Zeros", Zeros()},
      {395, 400, "Número sequencial do registro", Z(Col("TOTAL_LINHAS"))},
  }};
}

Layout Unibanco() {
  return Membro("ex_gera_remessa_cobranca_unibanco", "o Banco Unibanco", HeaderUnibanco(), DetalheUnibanco(),
                TrailerUnibanco())
      .Summarised("Unibanco");
}

// --- BIC ---

const Column kValorMulta("VALOR_MULTA");
// Both columns are named to Calc in JurosDiariosBic, whose lambda reads them.
const Column kMoraDiaria("VALOR_MORA_DIARIA");

// A fine percentage above zero switches on the fine code, the fine date and the percentage at
// 353-372.
Condition ComMulta() { return NumberAbove("PORCENTAGEM_MULTA", 0); }

// With a fine amount, a thirtieth of it (rounded to cents) in place of the
// daily interest; otherwise the interest as the row delivers it, in cents.
Cell JurosDiariosBic() {
  // E.g. VALOR_MULTA 45 gives 45/30 = 1.5, rounded to two places by Arredonda and then scaled by
  // ScaledDigits. A fine of zero or less falls back to the text of VALOR_MORA_DIARIA. This tests
  // VALOR_MULTA, not ComMulta's PORCENTAGEM_MULTA.
  return Z(Calc({kValorMulta.name(), kMoraDiaria.name()}, [](const Row& r) {
           const double multa = r.Number(kValorMulta);
           if (multa > 0) return text::ScaledDigits(remessa::Arredonda(2, multa / 30), 2);
           return r.Text(kMoraDiaria);
         })).InCents();
}

// BIC numbers every record itself: the header is 1.
Field SequencialBic() { return {395, 400, "Número sequencial do registro", Z(Sequence())}; }

// 1-70 of the detail and of the type 2 record: the company (15 digits wide),
// its code at the bank, the company's use and the bank's number.
std::vector<Field> EmpresaBic(const char* tipo, Cell tipo_inscricao) {
  // The company's registration is 15 wide here (4-18), one more than the other banks' 4-17. That
  // pushes the code to 19-28; our number takes 8 digits at 63-70.
  return {
      {1, 1, "Identificação do registro", Lit(tipo)},
      {2, 3, "Tipo de inscrição", std::move(tipo_inscricao)},
      {4, 18, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {19, 28, "Código da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
      {29, 37, "Brancos", Blank()},
      UsoDaEmpresa(),
      {63, 70, "Nosso número", Z(Col("NOSSO_NUMERO")).First(8).U()},
  };
}

Record HeaderBic() {
  // Cnab400Header receives the BIC-specific fields; the loop then changes the result.
  Record r = Cnab400Header(Join({
      {{27, 36, "Código da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
       {37, 43, "Brancos", Blank()},
       {44, 46, "Agência", Z(Col("PREFIXO_AGENCIA")).First(3)},
       NomeDaEmpresa(),
       {77, 79, "Número do banco", Lit("320")},
       {80, 94, "Nome do banco", S(Lit("BICBANCO"))}},
      DataEDensidade(),
      {{109, 115, "Número da remessa", Z(Col("NUMERO_REMESSA"))},
       {116, 394, "Brancos", Blank()}},
  }));
  // Any field starting at position 10 is rewritten as "02"; if none starts there, the header is
  // left as built.
  for (Field& f : r.fields)
    if (f.first == 10) f.cell = Lit("02");
  return r;
}

// The drawee block lies one position to the right of Citibank's, after the
// drawee's 15-digit registration.
Record DetalheBic() {
  // The drawee registration at 221-235 and the drawee block from 236 end at 352, so the fine
  // fields start at 353. An empty species becomes "01".
  return {"detalhe", 400, Join({
      EmpresaBic("1", Z(Col("TIPO_INSCRICAO_EMPRESA"))),
      {
          {71, 107, "Brancos", Blank()},
          {108, 108, "Tipo de cobrança", S(Col("TIPO_COBRANCA"))},
      },
      // the document number, zero-filled as the bank takes it, reads as text
      Titulo(Z(Col("NUMERO_TITULO")).First(10).U().ReadAs(Reading::Text)),
      {
          {140, 142, "Código do banco", Lit("320")},
          {143, 147, "Agência cobradora",
           When(Condition{{"IMPRIME_BOLETO", "CARTEIRA_IMPRESSAO"},
                          [i = Column("IMPRIME_BOLETO"), c = Column("CARTEIRA_IMPRESSAO")](const Row& r) {
                            // Both must hold for agency "00900". IMPRIME_BOLETO is compared as a
                            // number and CARTEIRA_IMPRESSAO as text, so "9" does not match "09".
                            return r.Number(i) == 1 && r.Text(c) == "09";
                          }},
                Lit("00900"), Lit("00000"))},
          {148, 149, "Espécie do título", When(TextIs("ESPECIE_BOLETO", ""), Lit("01"), A(Col("ESPECIE_BOLETO")))},
          {150, 150, "Aceite", AceiteSeS()},
          DataDeEmissao(),
          {157, 158, "Primeira instrução", N(Col("INSTRUCAO_1"))},
          {159, 160, "Segunda instrução", N(Col("INSTRUCAO_2"))},
          {161, 173, "Juros de mora por dia", JurosDiariosBic()},
      },
      DescontoEAbatimento(Zeros()),
      {
          {219, 220, "Tipo de inscrição do pagador", Z(Col("TIPO_INSCRICAO_CLIENTE"))},
          {221, 235, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      },
      Pagador(236, 40, 40),
      {
          {353, 353, "Código da multa", When(ComMulta(), Lit("2"), Lit("3"))},
          {354, 359, "Data da multa",
           When(ComMulta(), Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy), Lit("000000"))},
          {360, 372, "Percentual da multa", When(ComMulta(), Z(Col("PORCENTAGEM_MULTA_CHAR")), Zeros())},
          {373, 391, "Brancos", Blank()},
          {392, 393, "Dias para protesto", Z(Col("DIAS_PROTESTO"))},
          {394, 394, "Código da moeda", Z(Col("MOEDA"))},
          SequencialBic(),
      },
  })};
}

// The second record, type 2, written after every detail.
Record RegistroDoisBic() {
  // Same 1-70 as the detail, but with the drawee's registration type at 2-3.
  return {"registro 2", 400, Join({
      EmpresaBic("2", N(Col("TIPO_INSCRICAO_CLIENTE"))),
      {
          {71, 147, "Brancos", Blank()},
          {148, 149, "Espécie", Lit("00")},
          {150, 164, "Zeros", Zeros()},
          {165, 394, "Brancos", Blank()},
          SequencialBic(),
      },
  })};
}

Layout Bic() {
  // The trailer uses Sequence(), the same count as each BIC record's 395-400, rather than
  // TOTAL_LINHAS.
  Layout l = Membro("ex_gera_remessa_cobranca_bic", "o Banco BIC", HeaderBic(), DetalheBic(),
                    Cnab400Trailer(Z(Sequence())));
  l.Summarised("segundo registro, tipo 2, para cada linha");
  // AddAfter puts the type 2 record after "detalhe", so each title yields two records, both
  // numbered from Sequence().
  l.AddAfter("detalhe", RegistroDoisBic());
  return l;
}

}  // namespace

const std::vector<const Layout*>& LayoutsCitibank() {
  // Built once, on the first call; the returned pointers refer to these statics and stay valid for
  // the rest of the program.
  static const Layout citibank = Citibank(), hsbc = Hsbc(), unibanco = Unibanco(), bic = Bic();
  static const std::vector<const Layout*> layouts = {&citibank, &hsbc, &unibanco, &bic};
  return layouts;
}

}  // namespace cobranca::layouts
