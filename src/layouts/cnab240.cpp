#include "layouts/cnab240.h"

#include <memory>
#include <string>

#include "layouts/cnab400_bradesco.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"

namespace cobranca::layouts {

namespace {

const Column kImprimeBoleto("IMPRIME_BOLETO");
const Column kAceite("ACEITE_COBRANCA");

// The remittance bank, whose member of the reference writes the file.
Condition Banco(int codigo) { return NumberIs("CODIGO_BANCO_REMESSA", codigo); }

Condition Avalista() { return IntegerIs("IMPRIME_SACADOR_AVALISTA", 1); }

// The lot trailer counts the lot header, the segments and itself (3 × rows +
// 2); the file trailer every record of the file (3 × rows + 4).
Cell RegistrosLote() { return Z(Sequence(-1)); }
Cell RegistrosArquivo() { return Z(Sequence()); }

// Agency and account (20 characters) of the file header, the lot header and
// segment P: with layout index 1 the company's code at the bank in their place.
Cell AgenciaConta(Cell bloco) {
  return When(LayoutIndexIs(1), Z(20, Col("IDENTIFICACAO_EMPRESA_COBRANCA")), std::move(bloco));
}

// FEBRABAN's block: agency, its digit, account, its digit, and `fecho`.
Cell AgenciaContaFebraban(const char* fecho) {
  return AgenciaConta(Seq({Z(5, Col("PREFIXO_AGENCIA")).First(5), S(1, Col("DIGITO_AGENCIA")).First(1).U(),
                           Z(12, Col("CONTA_CORRENTE")).First(12), S(1, Col("DIGITO_CONTA_CORRENTE")).First(1),
                           Lit(fecho)}));
}

// Itaú closes the block with the account's DAC, which it reads (its CNAB 240
// manual: header 72, lot header 73, segment P 37).
Cell AgenciaContaItau() {
  return AgenciaConta(Seq({Lit("0"), Z(4, Col("PREFIXO_AGENCIA")).First(4), Lit(" "), Lit("0000000"),
                           Z(5, Col("CONTA_CORRENTE")).First(5), Lit(" "),
                           Z(1, Col("DIGITO_CONTA_CORRENTE")).First(1)}));
}

Record HeaderArquivo() {
  return Cnab240Record("header_arquivo", "0000", "0", {
      {9, 17, "Uso exclusivo FEBRABAN/CNAB", Blank()},
      {18, 18, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_EMPRESA")).From(2, 2)},
      {19, 32, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {33, 52, "Código do convênio no banco", S(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
      {53, 72, "Agência e conta corrente", AgenciaContaFebraban("0")},
      {73, 102, "Nome da empresa", S(Col("NOME_EMPRESA")).First(30).U().R()},
      {103, 132, "Nome do banco", S(Col("NOME_BANCO_REMESSA")).First(30).U().R()},
      {133, 142, "Uso exclusivo FEBRABAN/CNAB", Blank()},
      {143, 143, "Código remessa/retorno", Lit("1")},
      {144, 157, "Data e hora de geração do arquivo", Z(Col("DATA_HORA_REMESSA_240"))},
      {158, 163, "Número sequencial do arquivo", Z(Col("NUMERO_REMESSA"))},
      {164, 166, "Número da versão do layout do arquivo", Z(Col("VERSAO_LEIAUTE_ARQUIVO"))},
      {167, 171, "Densidade de gravação do arquivo", Z(Col("DENSIDADE_GRAVACAO"))},
      {172, 191, "Para uso reservado do banco", Blank()},
      {192, 211, "Para uso reservado da empresa", Blank()},
      {212, 240, "Uso exclusivo FEBRABAN/CNAB", Blank()},
  });
}

Record HeaderLote() {
  return Cnab240Record("header_lote", "0001", "1", {
      {9, 9, "Tipo de operação", Lit("R")},
      {10, 11, "Tipo de serviço", Lit("01")},
      {12, 13, "Uso exclusivo FEBRABAN/CNAB", Blank()},
      {14, 16, "Número da versão do layout do lote", Z(Col("VERSAO_LEIAUTE_LOTE"))},
      {17, 17, "Uso exclusivo FEBRABAN/CNAB", Lit(" ")},
      {18, 18, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_EMPRESA")).From(2, 1)},
      {19, 33, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {34, 53, "Código do convênio no banco", S(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
      {54, 73, "Agência e conta corrente", AgenciaContaFebraban(" ")},
      {74, 103, "Nome da empresa", S(Col("NOME_EMPRESA")).First(30).U().R()},
      {104, 143, "Mensagem 1", Blank()},
      {144, 183, "Mensagem 2", Blank()},
      {184, 191, "Número remessa/retorno", Z(Col("NUMERO_REMESSA"))},
      {192, 199, "Data de gravação remessa/retorno", Date(DDMMYYYY, Col("DATA_REMESSA_CBX"))},
      {200, 207, "Data do crédito", Lit("00000000")},
      {208, 240, "Uso exclusivo FEBRABAN/CNAB", Blank()},
  });
}

// The currency (228-229) is the real in FEBRABAN's table, "09", for every bank:
// MOEDA holds the CNAB 400 codes of some banks ("1", "0"), which mean no
// currency in CNAB 240.
// The amounts the query delivers with 13 digits (daily interest, the monthly
// interest rate of most banks) get zeros on the left to fill their 15
// positions, two decimals implied, so every record keeps its 240 characters.
Record SegmentoP() {
  const Condition protesto = NumberAbove("DIAS_PROTESTO", 0);
  const Condition imprime_empresa = {{kImprimeBoleto.name()},
                                     [](const Row& r) { return r.Number(kImprimeBoleto) != 0; }};
  const Condition aceite = {{kAceite.name()}, [](const Row& r) {
                              std::string_view v = r.View(kAceite, r.Scratch(0));
                              return !v.empty() && (v[0] == 'S' || v[0] == 's');
                            }};
  return Cnab240Segment("segmento_p", "P", {
      {18, 37, "Agência e conta corrente", AgenciaContaFebraban(" ")},
      {38, 57, "Nosso número", S(Col("NOSSO_NUMERO")).First(20).U()},
      {58, 58, "Código da carteira", Z(Col("CARTEIRA_IMPRESSAO")).Trimmed().First(1)},
      {59, 59, "Forma de cadastramento do título no banco", Lit("0")},
      {60, 60, "Tipo de documento", Lit(" ")},
      {61, 61, "Identificação da emissão do boleto", When(imprime_empresa, Lit("2"), Lit("1"))},
      {62, 62, "Identificação da distribuição", When(imprime_empresa, Lit("2"), Lit("1"))},
      {63, 77, "Número do documento de cobrança", S(Col("NUMERO_TITULO")).First(15).U()},
      {78, 85, "Data de vencimento", Date(DDMMYYYY, Col("DATA_VENCIMENTO_CBX"))},
      {86, 100, "Valor do título", Z(Col("VALOR")).InCents()},
      {101, 105, "Agência encarregada da cobrança", Lit("00000")},
      {106, 106, "Dígito verificador da agência", Lit(" ")},
      {107, 108, "Espécie do título", Lit("02")},
      {109, 109, "Aceite", When(aceite, Lit("A"), Lit("N"))},
      {110, 117, "Data de emissão", Date(DDMMYYYY, Col("DATA_EMISSAO_CBX"))},
      {118, 118, "Código do juros de mora", When(NumberAbove("PORCENTAGEM_MORA_DIARIA", 0), Lit("2"), Lit("0"))},
      {119, 126, "Data do juros de mora", Date(DDMMYYYY, Col("DATA_VENCIMENTO_CBX"))},
      {127, 141, "Juros de mora por dia/taxa", Z(Col("PORCENTAGEM_MORA_MES")).InCents()},
      {142, 142, "Código do desconto", When(NumberAbove("VALOR_DESCONTO", 0), Lit("1"), Lit("0"))},
      {143, 150, "Data do desconto", Z(Col("DATA_DESCONTO_240")).ReadAs(text::Reading::DateDdMmYyyy)},
      {151, 165, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {166, 180, "Valor do IOF", Zeros()},
      {181, 195, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
      {196, 220, "Identificação do título na empresa", S(Col("SEU_NUMERO")).First(25).U()},
      {221, 221, "Código para protesto", When(protesto, Lit("2"), Lit("3"))},
      {222, 223, "Número de dias para protesto", When(protesto, Z(Col("DIAS_PROTESTO")), Lit("00"))},
      {224, 224, "Código para baixa/devolução", Lit("0")},
      {225, 227, "Número de dias para baixa/devolução", Blank()},
      {228, 229, "Código da moeda", Lit("09")},
      {230, 239, "Número do contrato da operação de crédito", Lit("0000000000")},
      {240, 240, "Uso livre banco/empresa", Lit(" ")},
  });
}

Record SegmentoQ() {
  return Cnab240Segment("segmento_q", "Q", {
      {18, 18, "Tipo de inscrição do pagador", Z(Col("TIPO_INSCRICAO_CLIENTE")).From(2, 1)},
      {19, 33, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {34, 73, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(40).U().R()},
      {74, 113, "Endereço do pagador", S(Col("ENDERECO_CLIENTE")).First(40).U().R()},
      {114, 128, "Bairro do pagador", S(Col("BAIRRO_CLIENTE")).First(15).U().R()},
      {129, 136, "CEP do pagador", Z(Col("CEP_CLIENTE"))},
      {137, 151, "Cidade do pagador", S(Col("CIDADE_CLIENTE")).First(15).U().R()},
      {152, 153, "UF do pagador", S(Col("UF_CLIENTE")).First(2).U().R()},
      {154, 154, "Tipo de inscrição do sacador/avalista",
       When(Avalista(), Z(Col("TIPO_INSCRICAO_SAC_AVAL_240")).From(2, 1), Blank())},
      {155, 169, "Número de inscrição do sacador/avalista",
       When(Avalista(), Inscricao(Col("CPF_CNPJ_AVALISTA")), Blank())},
      {170, 209, "Nome do sacador/avalista", When(Avalista(), A(Col("SACADOR_AVALISTA")).U().R(), Blank())},
      {210, 212, "Código do banco correspondente na compensação", Z(Col("BANCO_CORRESPONDENTE"))},
      {213, 232, "Nosso número no banco correspondente", Z(Col("NOSSO_NUMERO_BCOCORRESPONDENTE")).First(20).U()},
      {233, 240, "Uso exclusivo FEBRABAN/CNAB", Blank()},
  });
}

Record SegmentoR() {
  return Cnab240Segment("segmento_r", "R", {
      {18, 18, "Código do desconto 2", Lit("0")},
      {19, 26, "Data do desconto 2", Lit("00000000")},
      {27, 41, "Valor/percentual do desconto 2", Lit("000000000000000")},
      {42, 42, "Código do desconto 3", Lit("0")},
      {43, 50, "Data do desconto 3", Lit("00000000")},
      {51, 65, "Valor/percentual do desconto 3", Lit("000000000000000")},
      {66, 66, "Código da multa", When(NumberAbove("PORCENTAGEM_MULTA", 0), Lit("2"), Lit("0"))},
      {67, 74, "Data da multa", Date(DDMMYYYY, Col("DATA_VENCIMENTO_CBX"))},
      {75, 89, "Valor/percentual da multa", Z(Col("PORCENTAGEM_MULTA_2C")).InCents()},
      {90, 99, "Informação ao pagador", Blank()},
      {100, 139, "Mensagem 3", Blank()},
      {140, 179, "Mensagem 4", Blank()},
      {180, 199, "Uso exclusivo FEBRABAN/CNAB", Blank()},
      {200, 207, "Código de ocorrência do pagador", Lit("00000000")},
      {208, 210, "Código do banco na conta do débito", Lit("000")},
      {211, 215, "Código da agência do débito", Lit("00000")},
      {216, 216, "Dígito verificador da agência do débito", Lit(" ")},
      {217, 228, "Conta corrente para débito", Lit("000000000000")},
      {229, 230, "Dígitos verificadores da conta do débito", Blank()},
      {231, 231, "Aviso para débito automático", Lit("0")},
      {232, 240, "Uso exclusivo FEBRABAN/CNAB", Blank()},
  });
}

// The totals come with the query's widths, held to their positions by zeros
// on the left (a remittance without rows has none).
Record TrailerLote() {
  return Cnab240Record("trailer_lote", "0001", "5", {
      {9, 17, "Uso exclusivo FEBRABAN/CNAB", Blank()},
      {18, 23, "Quantidade de registros do lote", RegistrosLote()},
      {24, 29, "Quantidade de títulos em cobrança simples", Z(Col("QTDE_COBRANCA_SIMPLES"))},
      {30, 46, "Valor total dos títulos em cobrança simples", Z(Col("VALOR_COBRANCA_SIMPLES")).InCents()},
      {47, 52, "Quantidade de títulos em cobrança vinculada", Z(Col("QTDE_COBRANCA_VINCULADA"))},
      {53, 69, "Valor total dos títulos em cobrança vinculada", Z(Col("VALOR_COBRANCA_VINCULADA")).InCents()},
      {70, 75, "Quantidade de títulos em cobrança caucionada", Z(Col("QTDE_COBRANCA_CAUCIONADA"))},
      {76, 92, "Valor total dos títulos em cobrança caucionada", Z(Col("VALOR_COBRANCA_CAUCIONADA")).InCents()},
      {93, 98, "Quantidade de títulos em cobrança descontada", Z(Col("QTDE_COBRANCA_DESCONTADA"))},
      {99, 115, "Valor total dos títulos em cobrança descontada", Z(Col("VALOR_COBRANCA_DESCONTADA")).InCents()},
      {116, 123, "Número do aviso de lançamento", Blank()},
      {124, 240, "Uso exclusivo FEBRABAN/CNAB", Blank()},
  });
}

Record TrailerArquivo() {
  return Cnab240Record("trailer_arquivo", "9999", "9", {
      {9, 17, "Uso exclusivo FEBRABAN/CNAB", Blank()},
      {18, 23, "Quantidade de lotes do arquivo", Lit("000001")},
      {24, 29, "Quantidade de registros do arquivo", RegistrosArquivo()},
      {30, 35, "Quantidade de contas para conciliação", Lit("000000")},
      {36, 240, "Uso exclusivo FEBRABAN/CNAB", Blank()},
  });
}

Layout Febraban() {
  Guard guard;
  guard.indexes = {0, 1};
  guard.general_refusal = "Layout não disponível para o Banco informado.";
  Layout l("ex_gera_remessa_cobranca_cnab240");
  l.Summarised("CNAB 240 da FEBRABAN");
  l.Guarded(std::move(guard))
      .Add(Part::Header, HeaderArquivo())
      .Add(Part::Header, HeaderLote())
      .Add(Part::Detail, SegmentoP())
      .Add(Part::Detail, SegmentoQ())
      .Add(Part::Detail, SegmentoR())
      .Add(Part::Trailer, TrailerLote())
      .Add(Part::Trailer, TrailerArquivo());
  return l;
}

// Sicoob: no agreement code in the headers; our number is the number, parcel
// "01", modality, form "4" (the company prints) and five blanks.
void Sicoob(Layout& l) {
  l.Replace("header_arquivo", {{33, 52, "Código do convênio no banco", Blank()}})
      .Replace("header_lote", {{34, 53, "Código do convênio no banco", Blank()}})
      .Replace("segmento_p", {
          {38, 57, "Nosso número",
           Seq({Z(10, Col("NOSSO_NUMERO")).First(10).U(), Lit("01"),
                When(NumberIs("TIPO_COBRANCA", 1), Lit("03"), Lit("01")), Lit("4"), Blank(5)})},
      });
}

// Banco do Brasil, with either layout index: the 17-digit number of 7-digit
// agreements, left-aligned; its lot trailer carries no totals.
void BancoDoBrasil(Layout& l) {
  l.Replace("segmento_p", {{38, 57, "Nosso número", S(Col("NOSSO_NUMERO")).First(17).U()}})
      .Replace("trailer_lote", {{24, 240, "Uso exclusivo FEBRABAN/CNAB", Blank()}});
}

// Itaú, by its CNAB 240 manual: its own agency and account block; our number
// of portfolio (3), number (8) and its check digit (the DAC of the title
// number the database works out for bank 341; zeros while the title has no
// number) and eight blanks; "0" in the portfolio and form positions and in
// the interest and discount codes; the document number in 63-72 and five
// blanks; the daily interest as an amount; the payer's name in 30; the
// correspondent bank "000" and blanks; zeros for the pledged and discounted
// portfolios' totals.
void Itau(Layout& l) {
  l.Replace("header_arquivo", {
                                  {33, 52, "Código do convênio no banco", Blank()},
                                  {53, 72, "Agência e conta corrente", AgenciaContaItau()},
                                  {226, 228, "Zeros", Lit("000")},
                              })
      .Replace("header_lote", {
                                  {12, 13, "Zeros", Lit("00")},
                                  {34, 53, "Código do convênio no banco", Blank()},
                                  {54, 73, "Agência e conta corrente", AgenciaContaItau()},
                              })
      .Replace("segmento_p", {
          {18, 37, "Agência e conta corrente", AgenciaContaItau()},
          {38, 57, "Nosso número",
           Seq({Z(3, Col("CARTEIRA_IMPRESSAO")).Trimmed().First(3),
                When(NossoNumeroVazio("NOSSO_NUMERO_CREDIT_PARTNERS"), Zeros(9),
                     Z(9, Col("NOSSO_NUMERO_CREDIT_PARTNERS")).First(9)),
                Blank(8)})},
          {58, 58, "Código da carteira", Lit("0")},
          {60, 60, "Tipo de documento", Lit("0")},
          {61, 61, "Identificação da emissão do boleto", Lit("0")},
          {62, 62, "Identificação da distribuição", Lit("0")},
          {63, 77, "Número do documento de cobrança", Seq({S(10, Col("NUMERO_TITULO")).First(10).U(), Blank(5)})},
          {118, 118, "Código do juros de mora", Lit("0")},
          {127, 141, "Juros de mora por dia", Z(Col("VALOR_MORA_DIARIA")).InCents()},
          {142, 142, "Código do desconto", Lit("0")},
      })
      .Replace("segmento_q", {
          {34, 73, "Nome do pagador", Seq({S(30, Col("RAZAO_SOCIAL_CLIENTE")).First(30).U().R(), Blank(10)})},
          {210, 212, "Código do banco correspondente na compensação", Lit("000")},
          {213, 232, "Nosso número no banco correspondente", Blank()},
      })
      .Replace("trailer_lote", {
          {70, 75, "Quantidade de títulos em cobrança caucionada", Zeros()},
          {76, 92, "Valor total dos títulos em cobrança caucionada", Zeros()},
          {93, 98, "Quantidade de títulos em cobrança descontada", Zeros()},
          {99, 115, "Valor total dos títulos em cobrança descontada", Zeros()},
      });
}

// The reference written by the member of the remittance bank, when it has one.
Layout Build() {
  Layout l = Febraban();
  auto member = [&l](int codigo, const char* banco, void (*particulars)(Layout&)) {
    const std::string label = std::to_string(codigo) + " " + banco;
    auto m = std::make_shared<Layout>(l.Member(l.name() + " (" + label + ")"));
    particulars(*m);
    return Layout::Alternative{label, Banco(codigo), std::move(m)};
  };
  l.Alternatively({member(756, "Sicoob", Sicoob), member(1, "Banco do Brasil", BancoDoBrasil),
                   member(341, "Itaú", Itau)});
  return l;
}

}  // namespace

const Layout& RemessaCnab240() {
  static const Layout layout = Build();
  return layout;
}

}  // namespace cobranca::layouts
