/*
 * Builds the Banco Santander CNAB 400 layout from its own header, detail and trailer, along with
 * two members that Replace some of its fields. V2 writes the transmission code over 18-37, and
 * Banespa changes the header, several detail fields and the trailer count. Small Calc sources
 * split the account, turn the our number into a plain number and scale the fine percentage. The
 * account complement is shared by the base layout and Banespa, which differ only in its letter.
 * LayoutsSantander builds the three layouts once.
 */
#include "layouts/cnab400_santander.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "layouts/cnab400_bradesco.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"
#include "remessa/formatting.h"
#include "text/encoding.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// Each Column is read by the lambdas below, and its name() tells each Calc or Condition which
// columns it reads.
const Column kContaCorrente("CONTA_CORRENTE");
const Column kDigitoConta("DIGITO_CONTA_CORRENTE");
const Column kNossoNumero("NOSSO_NUMERO");
const Column kPorcentagemMulta("PORCENTAGEM_MULTA");

// Copies the trimmed view into a std::string, so callers own the result.
std::string Trim(std::string_view s) { return std::string(remessa::Apara(s)); }

// Santander's account field (30-37) holds the first eight of the account's
// nine digits; the ninth goes to the complement at 383-385.
Source ContaOitoDigitos() {
  // Takes up to nine UTF-8 characters, pads them on the left with zeros to nine, and keeps the
  // first eight. For example, "1234567" becomes "001234567", which gives "00123456".
  return Calc({kContaCorrente.name()}, [](const Row& r) {
    std::string conta = text::Utf8Substr(r.Text(kContaCorrente), 0, 9);
    if (conta.size() < 9) conta.insert(0, 9 - conta.size(), '0');
    return conta.substr(0, 8);
  });
}

// The first eight digits of the our number as a whole number.
Source NossoNumeroInteiro() {
  // Throws ValueDoesNotFit when the first eight characters, once trimmed, are empty or contain
  // anything but digits. Otherwise stoll drops the leading zeros, so "00012345" becomes "12345",
  // and Z pads it back out. Eight digits always fit in a long long.
  return Calc({kNossoNumero.name()}, [](const Row& r) {
    const std::string digitos = Trim(text::Utf8Substr(r.Text(kNossoNumero), 0, 8));
    if (digitos.empty() || digitos.find_first_not_of("0123456789") != std::string::npos)
      throw ValueDoesNotFit(digitos, "não é um número", kNossoNumero.name());
    return std::to_string(std::stoll(digitos));
  });
}

// The fine percentage times 100 (2% gives 200).
Source PorcentagemMultaVezes100() {
  // llround rounds halves away from zero: 2.5 gives 250, and 0.125 gives 12.5, which becomes 13.
  return Calc({kPorcentagemMulta.name()},
              [](const Row& r) { return std::to_string(std::llround(r.Number(kPorcentagemMulta) * 100)); });
}

// An account of nine or more characters with its digit: the letter, the
// account's last digit and the check digit; otherwise three spaces. The last
// digit goes alone: the field has room for one.
Field ComplementoConta(const char* letra) {
  // Lengths are counted after trimming. For example, account "12345678" with digit "9" makes nine,
  // which gives "I89", while account "1234567" with digit "0" makes eight, which gives blanks.
  const Condition longa{{kContaCorrente.name(), kDigitoConta.name()}, [](const Row& r) {
                          return Trim(r.Text(kContaCorrente)).size() + Trim(r.Text(kDigitoConta)).size() >= 9;
                        }};
  const Source ultimo_digito = Calc({kContaCorrente.name()}, [](const Row& r) {
    const std::string conta = Trim(r.Text(kContaCorrente));
    // An empty account gives "0", so substr is never called with a negative start.
    return conta.empty() ? std::string("0") : conta.substr(conta.size() - 1);
  });
  return {383, 385, "Identificador e complemento da conta",
          When(longa, Seq({Lit(letra), Z(1, ultimo_digito), S(1, Col("DIGITO_CONTA_CORRENTE")).First(1).U()}),
               Blank())};
}

// 392-394 carries a fixed "000" version instead of a batch number, and 101-116 is zeros.
Record Header() {
  return Cnab400Header({
      {27, 46, "Código de transmissão", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20)},
      {47, 76, "Nome do beneficiário", S(Col("NOME_EMPRESA")).First(30).U().R()},
      {77, 94, "Código e nome do banco", S(Lit("033SANTANDER"))},
      {95, 100, "Data de gravação", Z(Col("DATA_REMESSA")).ReadAs(Reading::DateDdMmYy)},
      {101, 116, "Zeros", Zeros()},
      {117, 391, "Brancos", Blank()},
      {392, 394, "Número da versão da remessa", Lit("000")},
  });
}

// In the detail, the our number is zeros when NossoNumeroVazio holds and is parsed otherwise.
// 78-82 is "4" followed by four digits of the fine percentage times 100 only when VALOR_MULTA is
// above zero, so a 2% fine gives "40200". The collecting agency is sent only when IMPRIME_BOLETO
// is 1.
Record Detalhe() {
  return {"detalhe", 400, {
      {1, 1, "Código do registro", Lit("1")},
      {2, 3, "Tipo de inscrição do beneficiário", Z(Col("TIPO_INSCRICAO_EMPRESA"))},
      {4, 17, "CNPJ ou CPF do beneficiário", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {18, 29, "Código de transmissão", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(12)},
      {30, 37, "Conta corrente", Z(ContaOitoDigitos())},
      {38, 62, "Número de controle do participante", S(Col("SEU_NUMERO")).First(25).U()},
      {63, 70, "Nosso número", When(NossoNumeroVazio("NOSSO_NUMERO"), Zeros(), Z(NossoNumeroInteiro()))},
      {71, 76, "Data do segundo desconto", Lit("000000")},
      {77, 77, "Branco", Lit(" ")},
      {78, 82, "Código e percentual da multa", When(NumberAbove("VALOR_MULTA", 0),
                                                    Seq({Lit("4"), Z(4, PorcentagemMultaVezes100())}), Lit("00000"))},
      {83, 84, "Unidade de valor moeda corrente", Lit("00")},
      {85, 97, "Valor do título em outra unidade", Zeros()},
      {98, 101, "Brancos", Blank()},
      {102, 107, "Data para cobrança de multa", Zeros()},
      {108, 108, "Código da carteira", Z(Col("CARTEIRA_IMPRESSAO")).First(1)},
      {109, 110, "Código da ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, "Seu número", S(Col("NUMERO_TITULO")).First(10)},
      {121, 126, "Data de vencimento do título", Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy)},
      {127, 139, "Valor do título", Z(Col("VALOR")).InCents()},
      {140, 142, "Número do banco cobrador", Lit("033")},
      // a four-digit agency and its digit: five characters, never six
      {143, 147, "Código da agência cobradora",
       When(NumberIs("IMPRIME_BOLETO", 1),
            Seq({Z(4, Col("PREFIXO_AGENCIA")), Z(1, Col("DIGITO_AGENCIA")).First(1)}), Lit("00000"))},
      {148, 149, "Espécie de documento", Z(Col("ESPECIE_BOLETO")).First(2)},
      {150, 150, "Tipo de aceite", When(TextIs("ACEITE_COBRANCA", "S"), Lit("A"), Lit("N"))},
      {151, 156, "Data de emissão do título", Z(Col("DATA_EMISSAO")).ReadAs(Reading::DateDdMmYy)},
      {157, 158, "Primeira instrução cobrança", Z(Col("INSTRUCAO_1")).First(2)},
      {159, 160, "Segunda instrução cobrança", Z(Col("INSTRUCAO_2")).First(2)},
      {161, 173, "Valor de mora a ser cobrado por dia de atraso", Z(Col("VALOR_MORA_DIARIA")).InCents()},
      {174, 179, "Data limite para concessão de desconto", Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
      {180, 192, "Valor de desconto a ser concedido", Z(Col("VALOR_DESCONTO")).InCents()},
      {193, 205, "Valor do IOF", Zeros()},
      {206, 218, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
      {219, 220, "Tipo de inscrição do pagador", Z(Col("TIPO_INSCRICAO_CLIENTE"))},
      {221, 234, "CNPJ ou CPF do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {235, 274, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(40).U().R()},
      {275, 314, "Endereço do pagador", S(Col("ENDERECO_CLIENTE")).First(40).U().R()},
      {315, 326, "Bairro do pagador", S(Col("BAIRRO_CLIENTE")).First(12).U().R()},
      {327, 334, "CEP do pagador", Z(Col("CEP_CLIENTE"))},
      {335, 349, "Município do pagador", S(Col("CIDADE_CLIENTE")).First(15).U().R()},
      {350, 351, "UF do pagador", S(Col("UF_CLIENTE")).First(2).U().R()},
      {352, 381, "Nome do sacador/avalista",
       When(IntegerIs("IMPRIME_SACADOR_AVALISTA", 1), S(Col("SACADOR_AVALISTA")).First(30).U().R(), Blank())},
      {382, 382, "Branco", Lit(" ")},
      ComplementoConta("I"),
      {386, 391, "Brancos", Blank()},
      {392, 393, "Número de dias para protesto", Z(Col("DIAS_PROTESTO"))},
      {394, 394, "Branco", Lit(" ")},
      {395, 400, "Número sequencial do registro", Z(Col("SEQUENCIAL_LINHA"))},
  }};
}

// TOTAL_LINHAS fills both the document count and the trailer's own record number.
Record Trailer() {
  return {"trailer", 400, {
      {1, 1, "Código do registro", Lit("9")},
      {2, 7, "Quantidade de documentos no arquivo", Z(Col("TOTAL_LINHAS"))},
      {8, 20, "Valor total dos títulos", Cents(Col("VALOR_TOTAL_TITULOS"))},
      {21, 394, "Zeros", Zeros()},
      {395, 400, "Número sequencial do registro", Z(Col("TOTAL_LINHAS"))},
  }};
}

Layout Santander() {
  // Built directly with Add rather than through Cnab400PelasLinhas, so all three records are the
  // ones defined in this file.
  Layout l("ex_gera_remessa_cobranca_santander");
  l.Summarised("Santander");
  l.Guarded(Cnab400Guard({1}, "o Banco Santander Banespa"))
      .Add(Part::Header, Header())
      .Add(Part::Detail, Detalhe())
      .Add(Part::Trailer, Trailer());
  return l;
}

Layout SantanderV2() {
  // The single 20-character field at 18-37 covers both the 12-character code and the eight-digit
  // account that the base layout sends.
  Layout l = Santander().Member("ex_gera_remessa_cobranca_santanderV2_0");
  l.Summarised("Santander versão 2.0");
  l.Replace("detalhe", {{18, 37, "Código de transmissão", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20)}});
  return l;
}

// The company's inscription goes with zeros on the left, as in every other
// member: a CPF written with blanks on the right is not a number.
Layout Banespa() {
  // The header and detail take the whole transmission code, without First. The detail sends the
  // our number as written, the agency as zeros and a lowercase "i" in the complement. The trailer
  // counts QTD_TITULOS instead of lines, but still numbers itself with TOTAL_LINHAS.
  Layout l = Santander().Member("ex_gera_remessa_cobranca_banespa");
  l.Summarised("Santander para as antigas contas Banespa");
  l.Replace("header", {
                          {27, 46, "Código de transmissão", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
                          {101, 105, "Densidade de gravação", Lit("01600")},
                          {106, 108, "Sigla do sistema", Lit("BPI")},
                          {109, 394, "Brancos", Blank()},
                      })
      .Replace("detalhe", {
                              {18, 37, "Código de transmissão", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
                              {63, 70, "Nosso número", When(NossoNumeroVazio("NOSSO_NUMERO"), Zeros(), Z(Col("NOSSO_NUMERO")))},
                              {143, 147, "Código da agência cobradora", Lit("00000")},
                              ComplementoConta("i"),
                          })
      .Replace("trailer", {
                              {2, 7, "Quantidade de títulos no arquivo", Z(Col("QTD_TITULOS"))},
                              {21, 394, "Brancos", Blank()},
                          });
  return l;
}

}  // namespace

// The function-local statics are built on the first call, and the pointers stay valid for the rest
// of the program.
const std::vector<const Layout*>& LayoutsSantander() {
  static const Layout santander = Santander(), v2 = SantanderV2(), banespa = Banespa();
  static const std::vector<const Layout*> layouts = {&santander, &v2, &banespa};
  return layouts;
}

}  // namespace cobranca::layouts
