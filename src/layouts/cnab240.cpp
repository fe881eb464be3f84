#include "layouts/cnab240.h"

#include <iterator>
#include <vector>

#include "layouts/cnab400_bradesco.h"
#include "layouts/row.h"

namespace cobranca::layouts {

namespace {

const Column kBancoRemessa("CODIGO_BANCO_REMESSA");
const Column kImprimeBoleto("IMPRIME_BOLETO");
const Column kAceite("ACEITE_COBRANCA");

// The remittance bank decides the particulars: the first row's for the headers
// and trailers, the current row's for the segments.
bool EhBanco(const Row& r, int codigo) { return r.Number(kBancoRemessa) == codigo; }
Condition Banco(int codigo) {
  return [codigo](const Row& r) { return EhBanco(r, codigo); };
}

Condition Avalista() { return IntegerIs("IMPRIME_SACADOR_AVALISTA", 1); }

Cell CodigoBanco() { return Z(Col("CODIGO_BANCO_REMESSA")).First(3); }

// The two counters, as numbers derived from the records already written:
// segments of the k-th row are 3k + 1, 3k + 2 and 3k + 3 (the record's number
// in the file less the two headers); the lot trailer counts the lot header,
// the segments and itself (3 × rows + 2); the file trailer every record of the
// file (3 × rows + 4).
Cell NumeroSegmento() { return Z(Sequence(-2)); }
Cell RegistrosLote() { return Z(Sequence(-1)); }
Cell RegistrosArquivo() { return Z(Sequence()); }

// Agency and account (20 characters) of the file header, the lot header and
// segment P, closed by `fecho`. Itaú closes them with the account's DAC, which
// it reads (its CNAB 240 manual: header 72, lot header 73, segment P 37).
Cell AgenciaConta(const char* fecho) {
  return When(LayoutIndexIs(1), Z(20, Col("IDENTIFICACAO_EMPRESA_COBRANCA")),
              When(Banco(341),
                   Seq({Lit("0"), Z(4, Col("PREFIXO_AGENCIA")).First(4), Lit(" "), Lit("0000000"),
                        Z(5, Col("CONTA_CORRENTE")).First(5), Lit(" "),
                        Z(1, Col("DIGITO_CONTA_CORRENTE")).First(1)}),
                   Seq({Z(5, Col("PREFIXO_AGENCIA")).First(5), S(1, Col("DIGITO_AGENCIA")).First(1).U(),
                        Z(12, Col("CONTA_CORRENTE")).First(12), S(1, Col("DIGITO_CONTA_CORRENTE")).First(1),
                        Lit(fecho)})));
}

// The company's code at the bank, where the bank has one in the headers.
Cell CodigoConvenio() {
  return When([](const Row& r) { return EhBanco(r, 756) || EhBanco(r, 341); }, Blank(),
              S(Col("IDENTIFICACAO_EMPRESA_COBRANCA")));
}

// Our number (identificação do título no banco, 20 characters). Sicoob:
// number, parcel "01", modality, form "4" (the company prints), five blanks.
// Banco do Brasil, with either layout index: the 17-digit number of 7-digit
// agreements, left-aligned. Itaú, by its CNAB 240 manual: portfolio (3),
// number (8) and its check digit (the DAC of the title number the database
// works out for bank 341; zeros while the title has no number), eight blanks.
// Every other bank, by FEBRABAN: the bank's title number, left-aligned.
Cell NossoNumero() {
  return When(Banco(756),
              Seq({Z(10, Col("NOSSO_NUMERO")).First(10).U(), Lit("01"),
                   When(NumberIs("TIPO_COBRANCA", 1), Lit("03"), Lit("01")), Lit("4"), Blank(5)}),
              When(Banco(1), S(Col("NOSSO_NUMERO")).First(17).U(),
                   When(Banco(341),
                        Seq({Z(3, Col("CARTEIRA_IMPRESSAO")).Trimmed().First(3),
                             When(NossoNumeroVazio("NOSSO_NUMERO_CREDIT_PARTNERS"), Zeros(9),
                                  Z(9, Col("NOSSO_NUMERO_CREDIT_PARTNERS")).First(9)),
                             Blank(8)}),
                        S(Col("NOSSO_NUMERO")).First(20).U())));
}

// A segment: positions 1-17 are the same in P, Q and R (bank, lot, record
// type, number in the lot, segment letter, a blank, the movement code), then
// the segment's own fields from 18 on.
Record Segmento(const char* nome, const char* letra, std::vector<Field> campos) {
  std::vector<Field> fields = {
      {1, 3, CodigoBanco()},
      {4, 7, Lit("0001")},
      {8, 8, Lit("3")},
      {9, 13, NumeroSegmento()},
      {14, 14, Lit(letra)},
      {15, 15, Lit(" ")},
      {16, 17, Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
  };
  fields.insert(fields.end(), std::make_move_iterator(campos.begin()), std::make_move_iterator(campos.end()));
  return {nome, 240, std::move(fields)};
}

// Itaú writes "0" in segment P's portfolio and form positions (58-62) and in
// its interest and discount codes (118, 142).
Cell Itau0(Cell outros) { return When(Banco(341), Lit("0"), std::move(outros)); }

Record HeaderArquivo() {
  return {"header_arquivo", 240, {
      {1, 3, CodigoBanco()},
      {4, 7, Lit("0000")},
      {8, 8, Lit("0")},
      {9, 17, Blank()},
      {18, 18, Z(Col("TIPO_INSCRICAO_EMPRESA")).From(2, 2)},
      {19, 32, Z(Col("INSCRICAO_EMPRESA"))},
      {33, 52, CodigoConvenio()},
      {53, 72, AgenciaConta("0")},
      {73, 102, S(Col("NOME_EMPRESA")).First(30).U().R()},
      {103, 132, S(Col("NOME_BANCO_REMESSA")).First(30).U().R()},
      {133, 142, Blank()},
      {143, 143, Lit("1")},
      {144, 157, Z(Col("DATA_HORA_REMESSA_240"))},
      {158, 163, Z(Col("NUMERO_REMESSA"))},
      {164, 166, Z(Col("VERSAO_LEIAUTE_ARQUIVO"))},
      {167, 171, Z(Col("DENSIDADE_GRAVACAO"))},
      {172, 225, Blank()},
      {226, 228, When(Banco(341), Lit("000"), Blank())},
      {229, 240, Blank()},
  }};
}

Record HeaderLote() {
  return {"header_lote", 240, {
      {1, 3, CodigoBanco()},
      {4, 7, Lit("0001")},
      {8, 8, Lit("1")},
      {9, 9, Lit("R")},
      {10, 11, Lit("01")},
      {12, 13, When(Banco(341), Lit("00"), Blank())},
      {14, 16, Z(Col("VERSAO_LEIAUTE_LOTE"))},
      {17, 17, Lit(" ")},
      {18, 18, Z(Col("TIPO_INSCRICAO_EMPRESA")).From(2, 1)},
      {19, 33, Z(Col("INSCRICAO_EMPRESA"))},
      {34, 53, CodigoConvenio()},
      {54, 73, AgenciaConta(" ")},
      {74, 103, S(Col("NOME_EMPRESA")).First(30).U().R()},
      {104, 143, Blank()},
      {144, 183, Blank()},
      {184, 191, Z(Col("NUMERO_REMESSA"))},
      {192, 199, Z(Col("DATA_REMESSA_240"))},
      {200, 207, Lit("00000000")},
      {208, 240, Blank()},
  }};
}

// Itaú's document number takes 63-72, followed by five blanks to 77, as its
// CNAB 240 manual has it.
// The currency (228-229) is the real in FEBRABAN's table, "09", for every bank:
// MOEDA holds the CNAB 400 codes of some banks ("1", "0"), which mean no
// currency in CNAB 240.
// The amounts the query delivers with 13 digits (daily interest, the monthly
// interest rate of most banks) get zeros on the left to fill their 15
// positions, two decimals implied, so every record keeps its 240 characters.
Record SegmentoP() {
  const Condition protesto = NumberAbove("DIAS_PROTESTO", 0);
  const Condition imprime_empresa = [](const Row& r) { return r.Number(kImprimeBoleto) != 0; };
  const Condition aceite = [](const Row& r) {
    std::string_view v = r.View(kAceite, r.Scratch(0));
    return !v.empty() && (v[0] == 'S' || v[0] == 's');
  };
  return Segmento("segmento_p", "P", {
      {18, 37, AgenciaConta(" ")},
      {38, 57, NossoNumero()},
      {58, 58, Itau0(Z(Col("CARTEIRA_IMPRESSAO")).Trimmed().First(1))},
      {59, 59, Lit("0")},
      {60, 60, Itau0(Lit(" "))},
      {61, 61, Itau0(When(imprime_empresa, Lit("2"), Lit("1")))},
      {62, 62, Itau0(When(imprime_empresa, Lit("2"), Lit("1")))},
      {63, 77, When(Banco(341), Seq({S(10, Col("NUMERO_TITULO")).First(10).U(), Blank(5)}),
                    S(Col("NUMERO_TITULO")).First(15).U())},
      {78, 85, Z(Col("DATA_VENCIMENTO_240"))},
      {86, 100, Z(Col("VALOR"))},
      {101, 105, Lit("00000")},
      {106, 106, Lit(" ")},
      {107, 108, Lit("02")},
      {109, 109, When(aceite, Lit("A"), Lit("N"))},
      {110, 117, Z(Col("DATA_EMISSAO_240"))},
      {118, 118, Itau0(When(NumberAbove("PORCENTAGEM_MORA_DIARIA", 0), Lit("2"), Lit("0")))},
      {119, 126, Z(Col("DATA_VENCIMENTO_240"))},
      {127, 141, When(Banco(341), Z(Col("VALOR_MORA_DIARIA")), Z(Col("PORCENTAGEM_MORA_MES")))},
      {142, 142, Itau0(When(NumberAbove("VALOR_DESCONTO", 0), Lit("1"), Lit("0")))},
      {143, 150, Z(Col("DATA_DESCONTO_240"))},
      {151, 165, Z(Col("VALOR_DESCONTO"))},
      {166, 180, Zeros()},
      {181, 195, Z(Col("VALOR_ABATIMENTO"))},
      {196, 220, S(Col("SEU_NUMERO")).First(25).U()},
      {221, 221, When(protesto, Lit("2"), Lit("3"))},
      {222, 223, When(protesto, Z(Col("DIAS_PROTESTO")), Lit("00"))},
      {224, 224, Lit("0")},
      {225, 227, Blank()},
      {228, 229, Lit("09")},
      {230, 239, Lit("0000000000")},
      {240, 240, Lit(" ")},
  });
}

// Itaú's segment Q ends, as its CNAB 240 manual has it, with the
// correspondent bank "000" (210-212) and blanks to position 240.
Record SegmentoQ() {
  return Segmento("segmento_q", "Q", {
      {18, 18, Z(Col("TIPO_INSCRICAO_CLIENTE")).From(2, 1)},
      {19, 33, Z(Col("CPF_CNPJ_CLIENTE"))},
      {34, 73, When(Banco(341), Seq({S(30, Col("RAZAO_SOCIAL_CLIENTE")).First(30).U().R(), Blank(10)}),
                    S(Col("RAZAO_SOCIAL_CLIENTE")).First(40).U().R())},
      {74, 113, S(Col("ENDERECO_CLIENTE")).First(40).U().R()},
      {114, 128, S(Col("BAIRRO_CLIENTE")).First(15).U().R()},
      {129, 136, Z(Col("CEP_CLIENTE"))},
      {137, 151, S(Col("CIDADE_CLIENTE")).First(15).U().R()},
      {152, 153, S(Col("UF_CLIENTE")).First(2).U().R()},
      {154, 154, When(Avalista(), Z(Col("TIPO_INSCRICAO_SAC_AVAL_240")).From(2, 1), Blank())},
      {155, 169, When(Avalista(), Z(Col("CPF_CNPJ_AVALISTA")), Blank())},
      {170, 209, When(Avalista(), A(Col("SACADOR_AVALISTA")).U().R(), Blank())},
      {210, 212, When(Banco(341), Lit("000"), Z(Col("BANCO_CORRESPONDENTE")))},
      {213, 232, When(Banco(341), Blank(), Z(Col("NOSSO_NUMERO_BCOCORRESPONDENTE")).First(20).U())},
      {233, 240, Blank()},
  });
}

Record SegmentoR() {
  return Segmento("segmento_r", "R", {
      {18, 18, Lit("0")},
      {19, 26, Lit("00000000")},
      {27, 41, Lit("000000000000000")},
      {42, 42, Lit("0")},
      {43, 50, Lit("00000000")},
      {51, 65, Lit("000000000000000")},
      {66, 66, When(NumberAbove("PORCENTAGEM_MULTA", 0), Lit("2"), Lit("0"))},
      {67, 74, Z(Col("DATA_VENCIMENTO_240"))},
      {75, 89, Z(Col("PORCENTAGEM_MULTA_2C"))},
      {90, 99, Blank()},
      {100, 139, Blank()},
      {140, 179, Blank()},
      {180, 199, Blank()},
      {200, 207, Lit("00000000")},
      {208, 210, Lit("000")},
      {211, 215, Lit("00000")},
      {216, 216, Lit(" ")},
      {217, 228, Lit("000000000000")},
      {229, 230, Blank()},
      {231, 231, Lit("0")},
      {232, 240, Blank()},
  });
}

// Banco do Brasil's lot trailer carries no totals; Itaú's has zeros for the
// pledged and discounted portfolios. The totals come with the query's widths,
// held to their positions by zeros on the left (a remittance without rows has
// none).
Record TrailerLote() {
  auto total = [](const char* column) { return When(Banco(1), Blank(), Z(Col(column))); };
  auto total_exceto_itau = [](const char* column) {
    return When(Banco(1), Blank(), When(Banco(341), Zeros(), Z(Col(column))));
  };
  return {"trailer_lote", 240, {
      {1, 3, CodigoBanco()},
      {4, 7, Lit("0001")},
      {8, 8, Lit("5")},
      {9, 17, Blank()},
      {18, 23, RegistrosLote()},
      {24, 29, total("QTDE_COBRANCA_SIMPLES")},
      {30, 46, total("VALOR_COBRANCA_SIMPLES")},
      {47, 52, total("QTDE_COBRANCA_VINCULADA")},
      {53, 69, total("VALOR_COBRANCA_VINCULADA")},
      {70, 75, total_exceto_itau("QTDE_COBRANCA_CAUCIONADA")},
      {76, 92, total_exceto_itau("VALOR_COBRANCA_CAUCIONADA")},
      {93, 98, total_exceto_itau("QTDE_COBRANCA_DESCONTADA")},
      {99, 115, total_exceto_itau("VALOR_COBRANCA_DESCONTADA")},
      {116, 123, Blank()},
      {124, 240, Blank()},
  }};
}

Record TrailerArquivo() {
  return {"trailer_arquivo", 240, {
      {1, 3, CodigoBanco()},
      {4, 7, Lit("9999")},
      {8, 8, Lit("9")},
      {9, 17, Blank()},
      {18, 23, Lit("000001")},
      {24, 29, RegistrosArquivo()},
      {30, 35, Lit("000000")},
      {36, 240, Blank()},
  }};
}

Layout Build() {
  Guard guard;
  guard.indexes = {0, 1};
  guard.general_refusal = "Layout não disponível para o Banco informado.";
  Layout l("ex_gera_remessa_cobranca_cnab240");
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

}  // namespace

const Layout& RemessaCnab240() {
  static const Layout layout = Build();
  return layout;
}

}  // namespace cobranca::layouts
