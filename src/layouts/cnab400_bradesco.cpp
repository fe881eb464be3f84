#include "layouts/cnab400_bradesco.h"

#include <cstdio>

#include "layouts/row.h"
#include "remessa/formatting.h"

namespace cobranca::layouts {

namespace {

// Zero, the three-digit portfolio, agency, account and its digit (17
// characters), taken from the first row for every detail.
const Prepared kBeneficiario("IDENTIFICACAO_BENEFICIARIO");

const Column kValorDesconto("VALOR_DESCONTO");
const Column kValorAbatimento("VALOR_ABATIMENTO");
const Column kApenasAbatimento("POSSUE_APENAS_INST_ABATIMENTO");
const Column kTipoCobranca("TIPO_COBRANCA");

Record Header() {
  return {"header", 400, {
      {1, 1, Lit("0")},
      {2, 2, Lit("1")},
      {3, 9, Lit("REMESSA")},
      {10, 11, Lit("01")},
      {12, 26, A(Lit("COBRANCA"))},
      {27, 46, N(Col("CODIGO_EMPRESA_BANCO"))},
      {47, 76, A(Col("NOME_EMPRESA")).U().R()},
      {77, 94, A(Lit("237BRADESCO"))},
      {95, 100, N(Col("DATA_REMESSA"))},
      {101, 108, Blank()},
      {109, 110, Lit("MX")},
      {111, 117, N(Col("NUMERO_REMESSA"))},
      {118, 394, Blank()},
      {395, 400, Lit("000001")},
  }};
}

// 444 characters with the NF-e access key; 400 without it.
Record Detalhe() {
  return {"detalhe", 444, {
      {1, 1, Lit("1")},
      {2, 6, Zeros()},
      {7, 7, Lit("0")},
      {8, 12, Zeros()},
      {13, 19, Zeros()},
      {20, 20, Lit("0")},
      {21, 37, N(Use(kBeneficiario))},
      {38, 62, A(Col("SEU_NUMERO")).U()},
      {63, 65, Zeros()},
      {66, 70, When(NumberAbove("PORCENTAGEM_MULTA_CHAR", 0),
                    Seq({Lit("2"), N(4, Col("PORCENTAGEM_MULTA_CHAR"))}), Zeros())},
      {71, 82, NossoNumeroBradesco("NOSSO_NUMERO")},
      {83, 92, Zeros()},
      {93, 93, When(IntegerIs("IMPRIME_BOLETO", 1), Lit("2"), Lit("1"))},
      {94, 94, Lit("N")},
      {95, 104, Blank()},
      {105, 105, Lit(" ")},
      {106, 106, Lit("2")},
      {107, 108, Blank()},
      {109, 110, N(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, A(Col("NUMERO_TITULO")).U()},
      {121, 126, N(Col("DATA_VENCIMENTO"))},
      {127, 139, N(Col("VALOR"))},
      {140, 142, Zeros()},
      {143, 147, Zeros()},
      {148, 149, When(TextIs("ESPECIE_BOLETO", "DM"), Lit("01"),
                      When(TextIs("ESPECIE_BOLETO", "NP"), Lit("02"), Lit("99")))},
      {150, 150, When(TextIs("ACEITE_COBRANCA", "S"), Lit("A"), Lit("N"))},
      {151, 156, N(Col("DATA_EMISSAO"))},
      {157, 158, N(Col("INSTRUCAO_1"))},
      {159, 160, N(Col("INSTRUCAO_2"))},
      {161, 173, N(Col("VALOR_MORA_DIARIA"))},
      {174, 179, N(Col("DATA_DESCONTO"))},
      {180, 192, When(DescontoComAbatimento, N(Calc(SomaDescontoAbatimento)), N(Col("VALOR_DESCONTO")))},
      {193, 205, Zeros()},
      {206, 218, When(DescontoComAbatimento, Zeros(), N(Col("VALOR_ABATIMENTO")))},
      {219, 220, N(Col("TIPO_INSCRICAO_CLIENTE"))},
      {221, 234, N(Col("CPF_CNPJ_CLIENTE"))},
      {235, 274, A(Col("RAZAO_SOCIAL_CLIENTE")).U().R()},
      {275, 299, A(Col("ENDERECO_CLIENTE")).U().R()},
      {300, 312, A(Col("CIDADE_CLIENTE")).U().R()},
      {313, 314, A(Col("UF_CLIENTE")).U().R()},
      {315, 326, Blank()},
      {327, 334, N(Col("CEP_CLIENTE"))},
      {335, 394, When(IntegerIs("IMPRIME_SACADOR_AVALISTA", 1), A(Col("SACADOR_AVALISTA")).U().R(), Blank())},
      {395, 400, N(Col("SEQUENCIAL_LINHA"))},
      {401, 444, When(IntegerIs("LAYOUT_REMESSA", 2), Z(Col("CHAVE_ACESSO_NFE")), Nothing())},
  }};
}

Record Trailer() {
  return {"trailer", 400, {
      {1, 1, Lit("9")},
      {2, 394, Blank()},
      {395, 400, N(Col("TOTAL_LINHAS"))},
  }};
}

Layout Build() {
  Layout l("ex_gera_remessa_cobranca_bradesco");
  l.Guarded(Cnab400Guard({1, 2}, "o Banco Bradesco"))
      .Prepares(kBeneficiario, Seq({N(4, Col("CARTEIRA_IMPRESSAO")), N(5, Col("PREFIXO_AGENCIA")),
                                    N(7, Col("CONTA_CORRENTE")), N(1, Col("DIGITO_CONTA_CORRENTE"))}))
      .Add(Part::Header, Header())
      .Add(Part::Detail, Detalhe())
      .Add(Part::Trailer, Trailer());
  return l;
}

}  // namespace

bool DescontoComAbatimento(const Row& r) { return r.Number(kApenasAbatimento) == 0 && r.Number(kTipoCobranca) == 2; }

double DescontoMaisAbatimento(const Row& r) { return r.Number(kValorDesconto) + r.Number(kValorAbatimento); }

std::string SomaDescontoAbatimento(const Row& r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", DescontoMaisAbatimento(r));
  return buf;
}

Source BeneficiarioBradesco() { return Use(kBeneficiario); }

Condition NossoNumeroVazio(std::string_view column) {
  return [c = Column(column)](const Row& r) {
    std::string_view v = remessa::Apara(r.View(c, r.Scratch(0)));
    return v.empty() || v == "." || v == "0";
  };
}

Cell NossoNumeroBradesco(std::string_view column) {
  return When(NossoNumeroVazio(column), Zeros(), A(Col(column)).U());
}

const Layout& RemessaBradesco() {
  static const Layout layout = Build();
  return layout;
}

}  // namespace cobranca::layouts
