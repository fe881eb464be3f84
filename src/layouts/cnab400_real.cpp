/*
 * Builds the Banco Real layout on its own query: a header, then a detail and a type 8 message
 * record for each row, then a trailer with the count and total the query gives. AgenciaEConta()
 * supplies the 13-position agency-and-account run, which the header, detail and message each place
 * at a different start. RemessaReal() builds the layout once and returns that same instance on
 * every call.
 */
#include "layouts/cnab400_real.h"

#include <utility>

#include "layouts/skeleton.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// The query gives every value its width; the pictures keep a value that
// does not fit from changing the record's length.
Formatted Data(const char* coluna) { return Z(Col(coluna)).ReadAs(Reading::DateDdMmYy); }
// Z pads the dates (read as ddmmyy) and the amounts in cents. Texto cuts text to the field's width
// with First, so a longer value loses its tail instead of shifting the fields after it.
Formatted Valor(const char* coluna) { return Z(Col(coluna)).InCents(); }
Formatted Texto(const char* coluna, int largura) { return S(Col(coluna)).First(largura); }

// "0", the agency, "0" and the account: where the detail and the message record name the account.
std::vector<Field> AgenciaEConta(int primeiro) {
  // The run covers thirteen positions, primeiro through primeiro+12. At 27 it fills 27-39 and the
  // header resumes at 40; at 18 it fills 18-30 and the detail resumes at 31; at 3 it fills 3-15
  // and the message resumes at 16. Changing its length shifts all three callers.
  return {
      {primeiro, primeiro, "Zero", Lit("0")},
      {primeiro + 1, primeiro + 4, "Agência", Z(Col("AGENCIA"))},
      {primeiro + 5, primeiro + 5, "Zero", Lit("0")},
      {primeiro + 6, primeiro + 12, "Conta corrente", Texto("CONTA", 7)},
  };
}

Record Header() {
  return Cnab400Header(Join({
      AgenciaEConta(27),
      {
          {40, 46, "Brancos", Blank()},
          {47, 76, "Nome da empresa", S(Col("NOME_EMPRESA")).First(30).U().R()},
          {77, 79, "Número do banco", Lit("356")},
          {80, 94, "Nome do banco", Lit("BANCO REAL     ")},
          {95, 100, "Data de gravação", Data("DATA_REMESSA")},
          {101, 105, "Densidade de gravação", Lit("01600")},
          {106, 108, "Literal de densidade", Lit("BPI")},
          {109, 394, "Brancos", Blank()},
      },
  }));
}

Record Detalhe() {
  // From(start, length) splits the 14-digit CNPJ: characters 1-8 go to 4-11, 9-12 go to 12-15, and
  // 13-14 go to 16-17. The interest has a fixed zero at 161, which leaves the 12 positions 162-173
  // for its amount in cents.
  return {"detalhe", 400, Join({
      {
          {1, 1, "Identificação do registro", Lit("1")},
          {2, 3, "Tipo de inscrição da empresa", Lit("02")},
          {4, 11, "CNPJ da empresa: número", Z(Col("CNPJ_EMPRESA")).From(1, 8)},
          {12, 15, "CNPJ da empresa: filial", Z(Col("CNPJ_EMPRESA")).From(9, 4)},
          {16, 17, "CNPJ da empresa: controle", Z(Col("CNPJ_EMPRESA")).From(13, 2)},
      },
      AgenciaEConta(18),
      {
          {31, 37, "Brancos", Blank()},
          {38, 62, "Uso da empresa", Texto("SEQUENCIAL_TITULO_RECEBER", 25)},
          {63, 64, "Zeros", Lit("00")},
          {65, 71, "Nosso número", Col("NUMERO_TITULO_BANCO")},
          {72, 72, "Código do sacador", Lit("1")},
          {73, 74, "Zeros", Lit("00")},
          {75, 75, "Zero", Lit("0")},
          {76, 88, "Zeros", Lit("0000000000000")},
          {89, 95, "Brancos", Blank()},
          {96, 104, "Zeros", Lit("000000000")},
          {105, 107, "Brancos", Blank()},
          {108, 108, "Carteira", Texto("CARTEIRA", 1)},
          {109, 110, "Código de ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
          {111, 120, "Seu número", Texto("NUMERO_TITULO", 10)},
          {121, 126, "Data de vencimento", Data("DATA_VENCIMENTO")},
          {127, 139, "Valor do título", Valor("VALOR")},
          {140, 142, "Código do banco", Lit("356")},
          {143, 147, "Agência cobradora", Lit("00000")},
          {148, 149, "Espécie do título", Lit("07")},
          {150, 150, "Aceite", Lit("A")},
          {151, 156, "Data de emissão", Data("DATA_EMISSAO")},
          {157, 158, "Primeira instrução", Lit("00")},
          {159, 160, "Brancos", Blank()},
          {161, 161, "Zero", Lit("0")},
          {162, 173, "Juros de mora por dia", Valor("MORA_DIARIA")},
          {174, 179, "Data limite para desconto", Data("DATA_DESCONTO")},
          {180, 192, "Valor do desconto", Valor("DESCONTO")},
          {193, 205, "Valor do IOF", Lit("0000000000000")},
          {206, 218, "Valor do abatimento", Valor("ABATIMENTO")},
          {219, 220, "Tipo de inscrição do pagador", Z(Col("TIPO_INSCRICAO"))},
          // a CPF goes followed by "000", so the field is no inscription the inspector could check
          {221, 234, "CNPJ do pagador, ou CPF seguido de 000", Z(Col("CNPJ"))},
          {235, 274, "Nome do pagador", Texto("RAZAO_SOCIAL", 40)},
          {275, 314, "Endereço do pagador", Texto("ENDERECO", 40)},
          {315, 326, "Bairro do pagador", Texto("BAIRRO", 12)},
          {327, 334, "CEP do pagador", Texto("CEP", 8)},
          {335, 349, "Cidade do pagador", Texto("CIDADE", 15)},
          {350, 351, "UF do pagador", Texto("UF", 2)},
          {352, 391, "Brancos", Blank()},
          {392, 392, "Zero", Lit("0")},
          {393, 394, "Dias para protesto", Lit("07")},
          {395, 400, "Número sequencial do registro", Z(Col("SEQUENCIAL_LINHA"))},
      },
  })};
}

// Type 8: two messages of the boleto and three empty slots.
Record Mensagem() {
  // The message is numbered from SEQUENCIAL_LINHA2, not the detail's SEQUENCIAL_LINHA, so each of
  // a row's two records takes its own number from the query. The account run at 3-15 repeats the
  // detail's.
  return {"mensagem", 400, Join({
      {
          {1, 1, "Identificação do registro", Lit("8")},
          {2, 2, "Tipo de mensagem", Lit("1")},
      },
      AgenciaEConta(3),
      {
          {16, 25, "Seu número", Texto("NUMERO_TITULO", 10)},
          {26, 94, "Primeira mensagem", Texto("MENSAGEM1", 69)},
          {95, 95, "Tipo da primeira mensagem", Lit("3")},
          {96, 164, "Segunda mensagem", Texto("MENSAGEM2", 69)},
          {165, 165, "Tipo da segunda mensagem", Lit("3")},
          {166, 375, "Mensagens livres", Blank()},
          {376, 391, "Brancos", Blank()},
          {392, 394, "Zeros", Lit("000")},
          {395, 400, "Número sequencial do registro", Z(Col("SEQUENCIAL_LINHA2"))},
      },
  })};
}

Record Trailer() {
  // The count, the total and the line number all come from the query's columns, not from counting
  // the records written.
  return {"trailer", 400, {
      {1, 1, "Identificação do registro", Lit("9")},
      {2, 7, "Quantidade de títulos", Z(Col("QUANTIDADE_TITULOS"))},
      {8, 20, "Valor total dos títulos", Valor("VALOR_TOTAL")},
      {21, 394, "Brancos", Blank()},
      {395, 400, "Número sequencial do registro", Z(Col("TOTAL_LINHAS"))},
  }};
}

}  // namespace

const Layout& RemessaReal() {
  // The layout is built once, on the first call. The detail and the message are both Detail parts
  // with no condition, and AnyIndex lets every layout index through.
  static const Layout real = [] {
    Layout l("ex_gera_remessa_cobranca_real");
    l.Summarised("Banco Real, sobre a sua própria consulta, dois registros por linha");
    l.Guarded(Guard::AnyIndex())
        .Reads("Q_ArquivoReal")
        .Add(Part::Header, Header())
        .Add(Part::Detail, Detalhe())
        .Add(Part::Detail, Mensagem())
        .Add(Part::Trailer, Trailer());
    return l;
  }();
  return real;
}

}  // namespace cobranca::layouts
