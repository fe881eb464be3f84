/*
 * Builds two families of factoring CNAB 400 layouts. One is the "FATURIZACAO" family: factoring_na
 * is its reference, and creditpartners is a member of it with extra record types 4 and 3. The
 * other is the short-header family: zfac is its reference, and trend_bank and kobold are members
 * of it. Referencia makes each reference layout, with one detail per row and the row count in the
 * trailer. Each member copies its reference and replaces header, detail and trailer fields, or
 * adds records after the detail. LayoutsFactoring builds all five once, members after their
 * references.
 */
#include "layouts/cnab400_factoring.h"

#include <string>
#include <utility>

#include "db/query.h"
#include "layouts/cnab400_bradesco.h"
#include "layouts/cnab400_industrial.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"
#include "remessa/formatting.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// Gates the guarantor's name and inscription. If the flag is not 1, those positions are filled
// with blanks or zeros.
Condition ComSacador() { return IntegerIs("IMPRIME_SACADOR_AVALISTA", 1); }

// A text field of the row, cut to the field: a longer value would push the
// record past its 400 characters.
Formatted Texto(const char* coluna, int largura) { return S(Col(coluna)).First(largura); }

// Reads the column as a date and writes it as six digits, DDMMYY.
Formatted Data(const char* coluna) { return Z(Col(coluna)).ReadAs(Reading::DateDdMmYy); }

// The batch's date, DDMMYY. DATA_REMESSA takes the form of the first title's
// bank (Sicredi's year first, a CNAB 240 bank's four-digit year), which these
// six positions would cut to another date or refuse.
Formatted DataDaRemessa() { return Date(DDMMYY, Col("DATA_REMESSA_CBX")); }

// --- "FATURIZACAO": factoring_na and creditpartners ---

Record HeaderFaturizacao() {
  // The product code, company code and bank number fill 27-100, and the layout version sits at
  // 381-385.
  Record r = Cnab400Header({
      {27, 30, "Código do produto", Lit("0001")},
      {31, 32, "Zeros", Lit("00")},
      {33, 38, "Código da empresa", Z(Col("CODIGO_EMPRESA_BANCO")).First(6)},
      {39, 46, "Brancos", Blank()},
      {47, 76, "Nome da empresa", Texto("NOME_EMPRESA", 30)},
      {77, 79, "Número do banco", Lit("999")},
      {80, 94, "Nome do banco", S(Lit("NAFM"))},
      {95, 100, "Data de gravação", DataDaRemessa()},
      {101, 380, "Brancos", Blank()},
      {381, 385, "Versão do layout", Lit("V.1.5")},
      {386, 394, "Número da remessa", Lit("000000000")},
  });
  // Overwrites the text of the header field from Cnab400Header that starts at position 12. If no
  // field starts there, the header keeps its default text.
  for (Field& f : r.fields)
    if (f.first == 12) f.cell = S(Lit("FATURIZACAO"));
  return r;
}

// 18-37 of the detail: the product, the company's code and blanks.
std::vector<Field> EmpresaFaturizacao() {
  // Shared by the detail so that it repeats the header's product 0001 and the six-digit company
  // code.
  return {
      {18, 21, "Código do produto", Lit("0001")},
      {22, 23, "Zeros", Lit("00")},
      {24, 29, "Código da empresa", Z(Col("CODIGO_EMPRESA_BANCO")).First(6)},
      {30, 37, "Brancos", Blank()},
  };
}

// Reads the client's inscription type from TIPO_INSCRICAO_CLIENTE_NA. The same value fills both
// 2-3 and 219-220, because the drawee is also the registered party here.
Record DetalheFactoringNa() {
  return {"detalhe", 400, Join({
      {
          {1, 1, "Identificação do registro", Lit("1")},
          {2, 3, "Tipo de inscrição", N(Col("TIPO_INSCRICAO_CLIENTE_NA"))},
          {4, 17, "Número de inscrição", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      },
      EmpresaFaturizacao(),
      {
          {38, 62, "Uso da empresa", Texto("SEU_NUMERO", 25)},
          {63, 74, "Nosso número", NossoNumeroBradesco("NOSSO_NUMERO")},
          {75, 82, "Brancos", Blank()},
          {83, 83, "Condição para emissão do boleto", When(IntegerIs("IMPRIME_BOLETO", 1), Lit("2"), Lit("1"))},
          {84, 86, "Código do produto", Lit("001")},
          {87, 94, "Identificação do título na factoring", Lit("00000000")},
          {95, 108, "Brancos", Blank()},
          {109, 110, "Código de ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
          {111, 120, "Número do documento", Texto("NUMERO_TITULO", 10)},
          {121, 126, "Data de vencimento", Data("DATA_VENCIMENTO")},
          {127, 139, "Valor do título", N(Col("VALOR")).InCents()},
          {140, 147, "Banco e agência cobradora", Lit("00000000")},
          {148, 150, "Brancos", Blank()},
          {151, 156, "Data de emissão", Data("DATA_EMISSAO")},
          {157, 160, "Instruções", Lit("0000")},
          {161, 173, "Valor a ser cobrado por dia de atraso", N(Col("VALOR_MORA_DIARIA")).InCents()},
          {174, 179, "Data limite para o desconto", Data("DATA_DESCONTO")},
          {180, 192, "Valor do desconto", When(DescontoComAbatimento(), N(SomaDescontoAbatimento()).InCents(),
                                               N(Col("VALOR_DESCONTO")).InCents())},
          {193, 205, "Brancos", Blank()},
          {206, 218, "Valor do abatimento",
           When(DescontoComAbatimento(), Zeros(), N(Col("VALOR_ABATIMENTO")).InCents())},
          {219, 220, "Tipo de inscrição do sacado", N(Col("TIPO_INSCRICAO_CLIENTE_NA"))},
          {221, 234, "Número de inscrição do sacado", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
          {235, 274, "Nome do sacado", A(Col("RAZAO_SOCIAL_CLIENTE")).U().R()},
          {275, 314, "Endereço do sacado", A(Col("ENDERECO_CLIENTE")).U().R()},
          {315, 326, "Bairro do sacado", Texto("BAIRRO_CLIENTE", 12).U().R()},
          {327, 334, "CEP do sacado", Z(Col("CEP_CLIENTE"))},
          {335, 349, "Cidade do sacado", Texto("CIDADE_CLIENTE", 15).U().R()},
          {350, 351, "UF do sacado", Texto("UF_CLIENTE", 2).U().R()},
          {352, 369, "Nome do sacador/avalista", When(ComSacador(), A(Col("SACADOR_AVALISTA")).U().R(), Blank())},
          {370, 371, "Tipo de inscrição do sacador/avalista",
           When(ComSacador(), N(Col("TIPO_INSCRICAO_SAC_AVALISTA")), Zeros())},
          {372, 385, "Número de inscrição do sacador/avalista",
           When(ComSacador(), Inscricao(Col("CPF_CNPJ_AVALISTA")), Zeros())},
          {386, 393, "Zeros", Lit("00000000")},
          {394, 394, "Branco", Blank()},
          {395, 400, "Número sequencial do registro", N(Col("SEQUENCIAL_LINHA"))},
      },
  })};
}

// The first layout of a shape: CNAB 400 only, one detail per row, the rows' count in the trailer.
Layout Referencia(const char* export_name, const char* para, Record header, Record detalhe) {
  // Cnab400Guard({1}, para) admits CNAB 400 only, and para names the receiver in the guard's
  // message.
  return Cnab400PelasLinhas(export_name, Cnab400Guard({1}, para), std::move(header), std::move(detalhe));
}

Layout FactoringNa() {
  return Referencia("ex_gera_remessa_cobranca_factoring_na", "a Factoring NA", HeaderFaturizacao(),
                    DetalheFactoringNa())
      .Summarised("layout \"FATURIZACAO\"");
}

// Every record after the header carries its number in the file.
Field NumeroDoRegistro() { return {395, 400, "Número sequencial do registro", Z(Sequence())}; }

// "01" for a CNPJ and "02" for a CPF, the reverse of the row's codes.
Cell TipoInvertido(const char* coluna) { return When(TextIs(coluna, "02"), Lit("01"), Lit("02")); }

// The title number of a title the company prints: the number and the last
// character of Itaú's number (its check digit), nine digits; a title without a
// number goes with zeros, as a "." is no digit. Of a title the bank prints
// only the "00" is known, and blanks follow.
Cell NossoNumeroCreditPartners() {
  // A title without a number gets nine zeros. Otherwise the title's number is followed by the last
  // character of NOSSO_NUMERO_CREDIT_PARTNERS, and nothing is added when that column is empty. For
  // example, "12345678" and "0004567-9" give "123456789", which is cut to its first nine
  // characters.
  const Cell impresso = When(NossoNumeroVazio("NOSSO_NUMERO"), Zeros(9),
                             Z(9, Calc({"NOSSO_NUMERO", "NOSSO_NUMERO_CREDIT_PARTNERS"},
                                       [n = Column("NOSSO_NUMERO"), itau = Column("NOSSO_NUMERO_CREDIT_PARTNERS")](
                                           const Row& r) {
                                         const std::string dac = r.Text(itau);
                                         return r.Text(n) + (dac.empty() ? "" : dac.substr(dac.size() - 1));
                                       }))
                                 .First(9)
                                 .U());
  // Both branches are 17 characters wide, 2 + 15 and 9 + 8, to fill 63-79 exactly.
  return When(IntegerIs("IMPRIME_BOLETO", 0), Seq({Lit("00"), Blank(15)}), Seq({impresso, Blank(8)}));
}

// Type 4 record holding the invoice's number, series, access key, date, issuer and total.
// NumeroDoRegistro numbers it among the other records of the file.
Record NotaFiscalCreditPartners() {
  return {"nota fiscal", 400, {
      {1, 1, "Identificação do registro", Lit("4")},
      {2, 11, "Número do documento", Texto("NUMERO_TITULO", 10)},
      {12, 20, "Número da nota fiscal", Texto("NOTA_SAIDA", 9)},
      {21, 23, "Série da nota fiscal", Texto("SERIE", 3)},
      {24, 73, "Brancos", Blank()},
      {74, 117, "Chave de acesso da NF-e", Texto("CHAVE_ACESSO_NFE", 44)},
      {118, 161, "Brancos", Blank()},
      {162, 167, "Data de emissão da nota fiscal", N(Col("DATA_EMISSAO_NS")).ReadAs(Reading::DateDdMmYy)},
      {168, 207, "Nome do emitente", Texto("NOME_EMPRESA", 40).U().R()},
      {208, 221, "Número de inscrição do emitente", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {222, 229, "CEP do emitente", Z(Col("CEP_SACADOR"))},
      {230, 242, "Valor da nota fiscal", Z(Col("VALOR_TOTAL_NOTA_FORMATADO")).InCents()},
      {243, 394, "Brancos", Blank()},
      NumeroDoRegistro(),
  }};
}

// Reads the fine percentage as an amount with two decimals, so it fits into four positions.
Record MultaCreditPartners() {
  return {"multa", 400, {
      {1, 1, "Identificação do registro", Lit("3")},
      {2, 11, "Número do documento", Texto("NUMERO_TITULO", 10)},
      {12, 15, "Percentual da multa", N(Col("PORCENTAGEM_MULTA_CHAR")).ReadAs(Reading::Amount, 2)},
      {16, 394, "Brancos", Blank()},
      NumeroDoRegistro(),
  }};
}

// Guarded returns the layout, so the header and detail replacements below apply to l itself.
Layout CreditPartners(const Layout& factoring_na) {
  Layout l = factoring_na.Member("ex_gera_remessa_cobranca_creditpartners");
  l.Summarised("layout \"FATURIZACAO\" com os tipos 4 e 3");
  l.Guarded(Cnab400Guard({1}, "a Credit Partners"))
      .Replace("header", {
          {47, 76, "Nome da empresa", Texto("NOME_EMPRESA", 30).U().R()},
          {80, 94, "Nome do banco", Texto("NOME_BANCO", 15).U().R()},
          {381, 385, "Versão do layout", Lit("V.2.6")},
          {386, 394, "Número da remessa", Z(Col("NUMERO_REMESSA"))},
      })
      .Replace("detalhe", {
          {2, 3, "Tipo de inscrição da empresa", TipoInvertido("TIPO_INSCRICAO_EMPRESA")},
          {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
          {38, 62, "Uso da empresa", Texto("SEU_NUMERO", 25).U()},
          {63, 79, "Nosso número", NossoNumeroCreditPartners()},
          {83, 83, "Condição para emissão do boleto", When(IntegerIs("IMPRIME_BOLETO", 0), Lit("1"), Lit("2"))},
      {87, 94, "Identificação do título na factoring", Z(Col("IDENTIFICADOR_TITULO_BANCO")).First(8)},
      // the species as the wallet stores it: the factorings read letters ("DM") there
      {148, 149, "Espécie do título", Z(Col("ESPECIE_BOLETO")).First(2).ReadAs(Reading::Text)},
      {150, 150, "Branco", Blank()},
      {180, 192, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {193, 205, "Valor do IOF", Zeros()},
      {206, 218, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
      {219, 220, "Tipo de inscrição do sacado", TipoInvertido("TIPO_INSCRICAO_CLIENTE")},
      {370, 371, "Tipo de inscrição do sacador/avalista",
       When(ComSacador(), Z(Col("TIPO_INSCRICAO_SAC_AVALISTA")), Blank())},
      {372, 385, "Número de inscrição do sacador/avalista",
       When(ComSacador(), Inscricao(Col("CPF_CNPJ_AVALISTA")), Blank())},
      NumeroDoRegistro(),
  });
  // The fine record is placed after the record named "nota fiscal", so that record must be added
  // first. The fine record appears only when PORCENTAGEM_MULTA is above zero.
  l.Replace("trailer", {NumeroDoRegistro()})
      .AddAfter("detalhe", NotaFiscalCreditPartners(), ComNotaFiscal())
      .AddAfter("nota fiscal", MultaCreditPartners(), NumberAbove("PORCENTAGEM_MULTA", 0));
  return l;
}

// --- the short header: zfac, trend_bank and kobold ---

Record HeaderZfac() {
  // The fields sit one position later than in the "FATURIZACAO" header: the date is at 96-101 and
  // the blanks run from 102.
  return Cnab400Header({
      {27, 32, "Brancos", Blank()},
      {33, 40, "Código da empresa", Z(Col("CODIGO_EMPRESA_BANCO")).First(8)},
      {41, 47, "Brancos", Blank()},
      {48, 77, "Nome da empresa", Texto("NOME_EMPRESA", 30).U().R()},
      {78, 95, "Brancos", Blank()},
      {96, 101, "Data de gravação", DataDaRemessa()},
      {102, 394, "Brancos", Blank()},
  });
}

// The state code ends at 395, so only 396-400 remain for the sequential number, which is taken
// with From(2, 5) from SEQUENCIAL_LINHA.
Record DetalheZfac() {
  return {"detalhe", 400, {
      {1, 1, "Identificação do registro", Lit("1")},
      {2, 22, "Brancos", Blank()},
      {23, 30, "Código da empresa", Z(Col("CODIGO_EMPRESA_BANCO")).First(8)},
      {31, 62, "Uso da empresa", Texto("SEU_NUMERO", 32).U()},
      {63, 72, "Nosso número", Zeros()},
      {73, 108, "Brancos", Blank()},
      {109, 110, "Código de ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, "Número do documento", Texto("NUMERO_TITULO", 10).U()},
      {121, 126, "Data de vencimento", Data("DATA_VENCIMENTO")},
      {127, 139, "Valor do título", Z(Col("VALOR")).InCents()},
      {140, 148, "Brancos", Blank()},
      {149, 150, "Espécie do título", Lit("DF")},
      {151, 156, "Data de emissão", Data("DATA_EMISSAO")},
      {157, 169, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {170, 175, "Data limite para o desconto", Data("DATA_DESCONTO")},
      // a shorter number is left-aligned, as the text it is
      {176, 185, "Telefone do sacado", S(Col("FONE_CLIENTE")).Last(10)},
      {186, 249, "Brancos", Blank()},
      {250, 262, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
      {263, 264, "Brancos", Blank()},
      {265, 278, "Número de inscrição do sacado", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {279, 318, "Nome do sacado", Texto("RAZAO_SOCIAL_CLIENTE", 40).U().R()},
      {319, 355, "Endereço do sacado", Texto("ENDERECO_CLIENTE", 37).U().R()},
      {356, 370, "Bairro do sacado", Texto("BAIRRO_CLIENTE", 15).U().R()},
      {371, 378, "CEP do sacado", Z(Col("CEP_CLIENTE"))},
      {379, 393, "Cidade do sacado", Texto("CIDADE_CLIENTE", 15).U().R()},
      {394, 395, "UF do sacado", Texto("UF_CLIENTE", 2).U().R()},
      {396, 400, "Número sequencial do registro", Z(Col("SEQUENCIAL_LINHA")).From(2, 5)},
  }};
}

// The guard names the receiver, and the summary describes the layout.
Layout Zfac() {
  return Referencia("ex_gera_remessa_cobranca_zfac", "a Factoring ZFAC", HeaderZfac(), DetalheZfac())
      .Summarised("layout de factoring de header curto");
}

// zfac's fields with the formatting routines' pictures, which cut to the width.
Layout TrendBank(const Layout& zfac) {
  // The species at 149-150, the state code's 394-395 and the blanks are kept from zfac. Only the
  // fields listed below change.
  Layout l = zfac.Member("ex_gera_remessa_cobranca_trend_bank");
  l.Summarised("layout de factoring de header curto");
  l.Guarded(Cnab400Guard({1}, "o Banco TrendBank"))
      .Replace("header", {
          {33, 40, "Código da empresa", N(Col("CODIGO_EMPRESA_BANCO"))},
          {48, 77, "Nome da empresa", A(Col("NOME_EMPRESA")).U().R()},
      })
      .Replace("detalhe", {
          {2, 22, "Zeros", Zeros()},
          {23, 30, "Código da empresa", N(Col("CODIGO_EMPRESA_BANCO"))},
          {31, 62, "Uso da empresa", A(Col("SEU_NUMERO")).U()},
          {63, 70, "Zeros", Zeros()},
          {71, 82, "Nosso número", NossoNumeroBradesco("NOSSO_NUMERO")},
          {83, 108, "Brancos", Blank()},
          {109, 110, "Código de ocorrência", N(Col("CODIGO_INSTRUCAO_COBRANCA"))},
          {111, 120, "Número do documento", A(Col("NUMERO_TITULO")).U()},
          {121, 126, "Data de vencimento", N(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy)},
          {127, 139, "Valor do título", N(Col("VALOR")).InCents()},
          {151, 156, "Data de emissão", N(Col("DATA_EMISSAO")).ReadAs(Reading::DateDdMmYy)},
          {157, 169, "Valor do desconto", N(Col("VALOR_DESCONTO")).InCents()},
          {170, 175, "Data limite para o desconto", N(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
          {176, 185, "Telefone do sacado", A(Col("FONE_CLIENTE"))},
          {250, 262, "Valor do abatimento", N(Col("VALOR_ABATIMENTO")).InCents()},
          {279, 318, "Nome do sacado", A(Col("RAZAO_SOCIAL_CLIENTE")).U().R()},
          {319, 355, "Endereço do sacado", A(Col("ENDERECO_CLIENTE")).U().R()},
          {356, 370, "Bairro do sacado", A(Col("BAIRRO_CLIENTE")).U().R()},
          {371, 378, "CEP do sacado", N(Col("CEP_CLIENTE"))},
          {379, 393, "Cidade do sacado", A(Col("CIDADE_CLIENTE")).U().R()},
          {394, 395, "UF do sacado", A(Col("UF_CLIENTE")).U().R()},
          // the file counts its details: the header is 1
          {396, 400, "Número sequencial do registro", N(Sequence())},
      })
      .Replace("trailer", {{395, 400, "Número sequencial do registro", N(Col("TOTAL_LINHAS"))}});
  // Each detail takes N(Sequence()) where zfac takes SEQUENCIAL_LINHA. The trailer takes
  // TOTAL_LINHAS at 395-400.
  return l;
}

// Kobold's check digit of a title number: Itaú's DAC (modulus 10) over agency,
// account, wallet and number, worked out by the database.
const LookUp kDigitoKobold{"dígito do nosso número",
                           "SELECT KORAX_FIN.PKG_REMESSA.NUMERO_TITULO_KOBOLD(:P_NUMERO) DIGITO FROM DUAL"};

// The number and its check digit, ten characters. A title without a number
// ("." or "0") goes with ten zeros and asks for no digit: a "." is no digit.
// A failing look-up stops the file.
Cell NossoNumeroKobold() {
  // The columns are looked up once and copied into the lambda by [=], so each row reuses them.
  const Column agencia("PREFIXO_AGENCIA"), conta("CONTA_CORRENTE"), carteira("CODIGO_CARTEIRA"),
      numero("NOSSO_NUMERO");
  Source com_digito = Calc({"PREFIXO_AGENCIA", "CONTA_CORRENTE", "CODIGO_CARTEIRA", "NOSSO_NUMERO"},
                           [=](const Row& r) {
                             const std::string n = r.Text(numero);
                             // The statement is shared across rows. It is closed before its
                             // parameter is set and then reopened, so each row runs the query
                             // again with its own number.
                             db::Query& q = r.Statement(kDigitoKobold);
                             q.Close();
                             // The parameter joins agency, account (filled by RetZero to five
                             // positions), wallet and number. For example, agency 1234, account
                             // 567, wallet 9 and number 8 give "1234005679" plus "8".
                             q.ParamByName("P_NUMERO").SetText(r.Text(agencia) + remessa::RetZero(r.Text(conta), 5) +
                                                               r.Text(carteira) + n);
                             q.Open();
                             return n + q.FieldByName("DIGITO").AsString();
                           });
  // Checks for an empty number first, so such a title never reaches the query.
  return When(NossoNumeroVazio("NOSSO_NUMERO"), Zeros(), Z(std::move(com_digito)).First(10));
}

// Compared with zfac, the value is the open amount, the discount and abatement are zeros, and
// 176-185 carries the invoice number instead of the phone.
Layout Kobold(const Layout& zfac) {
  Layout l = zfac.Member("ex_gera_remessa_cobranca_kobold");
  l.Summarised("dígito verificador vindo do banco de dados");
  l.Guarded(Cnab400Guard({1}, "a Factoring Kobold"))
      .Replace("header", {{48, 77, "Nome da empresa", Texto("NOME_EMPRESA", 30)}})
      .Replace("detalhe", {
          {31, 62, "Uso da empresa", Texto("SEU_NUMERO", 32)},
          {63, 72, "Nosso número", NossoNumeroKobold()},
          {73, 76, "Zeros", Lit("0000")},
          {77, 108, "Brancos", Blank()},
          {111, 120, "Número do documento", Texto("NUMERO_TITULO", 10)},
          {127, 139, "Valor em aberto do título", N(Col("VALOR_ABERTO")).InCents()},
          {149, 150, "Espécie do título", Seq({Z(1, Col("ESPECIE_BOLETO")).First(1), Lit("F")})},
          {157, 169, "Valor do desconto", Zeros()},
          {176, 185, "Número da nota fiscal", Z(Col("NOTA_FISCAL"))},
          {250, 262, "Valor do abatimento", Zeros()},
      });
  return l;
}

}  // namespace

const std::vector<const Layout*>& LayoutsFactoring() {
  // Statics are built in declaration order, so factoring_na and zfac exist before the members that
  // copy them. Any new member must be declared after its reference.
  static const Layout factoring_na = FactoringNa(), creditpartners = CreditPartners(factoring_na), zfac = Zfac(),
                      trend_bank = TrendBank(zfac), kobold = Kobold(zfac);
  static const std::vector<const Layout*> layouts = {&factoring_na, &creditpartners, &zfac, &trend_bank, &kobold};
  return layouts;
}

}  // namespace cobranca::layouts
