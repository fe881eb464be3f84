#include "layouts/cnab400_bradesco.h"

#include <cstdio>

#include "layouts/row.h"
#include "layouts/skeleton.h"
#include "remessa/formatting.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// Zero, the three-digit portfolio, agency, account and its digit (17
// characters), taken from the first row for every detail.
const Prepared kBeneficiario("IDENTIFICACAO_BENEFICIARIO");

const Column kValorDesconto("VALOR_DESCONTO");
const Column kValorAbatimento("VALOR_ABATIMENTO");
const Column kApenasAbatimento("POSSUE_APENAS_INST_ABATIMENTO");
const Column kTipoCobranca("TIPO_COBRANCA");

Record Header() {
  return Cnab400Header({
      {27, 46, "Código da empresa", N(Col("CODIGO_EMPRESA_BANCO"))},
      {47, 76, "Nome da empresa", A(Col("NOME_EMPRESA")).U().R()},
      {77, 94, "Número e nome do banco", A(Lit("237BRADESCO"))},
      {95, 100, "Data da gravação do arquivo", N(Col("DATA_REMESSA")).ReadAs(Reading::DateDdMmYy)},
      {101, 108, "Brancos", Blank()},
      {109, 110, "Identificação do sistema", Lit("MX")},
      {111, 117, "Número sequencial da remessa", N(Col("NUMERO_REMESSA"))},
      {118, 394, "Brancos", Blank()},
  });
}

// 444 characters with the NF-e access key; 400 without it.
Record Detalhe() {
  return {"detalhe", 444, {
      {1, 1, "Identificação do registro", Lit("1")},
      {2, 6, "Agência de débito", Zeros()},
      {7, 7, "Dígito da agência de débito", Lit("0")},
      {8, 12, "Razão da conta corrente de débito", Zeros()},
      {13, 19, "Conta corrente de débito", Zeros()},
      {20, 20, "Dígito da conta corrente de débito", Lit("0")},
      {21, 37, "Identificação da empresa beneficiária no banco", N(Use(kBeneficiario))},
      {38, 62, "Número de controle do participante", A(Col("SEU_NUMERO")).U()},
      {63, 65, "Código do banco a ser debitado", Zeros()},
      {66, 70, "Multa: indicador e percentual", When(NumberAbove("PORCENTAGEM_MULTA_CHAR", 0),
                                                    Seq({Lit("2"), N(4, Col("PORCENTAGEM_MULTA_CHAR"))}), Zeros())},
      {71, 82, "Nosso número", NossoNumeroBradesco("NOSSO_NUMERO")},
      {83, 92, "Desconto bonificação por dia", Zeros()},
      {93, 93, "Condição para emissão do boleto", When(IntegerIs("IMPRIME_BOLETO", 1), Lit("2"), Lit("1"))},
      {94, 94, "Emissão de boleto para débito automático", Lit("N")},
      {95, 104, "Identificação da operação do banco", Blank()},
      {105, 105, "Indicador de rateio de crédito", Lit(" ")},
      {106, 106, "Endereçamento para aviso do débito automático", Lit("2")},
      {107, 108, "Quantidade de pagamentos", Blank()},
      {109, 110, "Identificação da ocorrência", N(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, "Número do documento", A(Col("NUMERO_TITULO")).U()},
      {121, 126, "Data de vencimento", Date(DDMMYY, Col("DATA_VENCIMENTO_CBX"))},
      {127, 139, "Valor do título", N(Col("VALOR")).InCents()},
      {140, 142, "Banco encarregado da cobrança", Zeros()},
      {143, 147, "Agência depositária", Zeros()},
      {148, 149, "Espécie de título", Map(Col("ESPECIE_BOLETO"), {{"DM", Lit("01")}, {"NP", Lit("02")}}, Lit("99"))},
      {150, 150, "Aceite", When(TextIs("ACEITE_COBRANCA", "S"), Lit("A"), Lit("N"))},
      {151, 156, "Data de emissão", Date(DDMMYY, Col("DATA_EMISSAO_CBX"))},
      {157, 158, "Primeira instrução", N(Col("INSTRUCAO_1"))},
      {159, 160, "Segunda instrução", N(Col("INSTRUCAO_2"))},
      {161, 173, "Valor a ser cobrado por dia de atraso", N(Col("VALOR_MORA_DIARIA")).InCents()},
      {174, 179, "Data limite para o desconto", N(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
      {180, 192, "Valor do desconto", When(DescontoComAbatimento(), N(SomaDescontoAbatimento()).InCents(),
                                           N(Col("VALOR_DESCONTO")).InCents())},
      {193, 205, "Valor do IOF", Zeros()},
      {206, 218, "Valor do abatimento", When(DescontoComAbatimento(), Zeros(), N(Col("VALOR_ABATIMENTO")).InCents())},
      {219, 220, "Tipo de inscrição do pagador", N(Col("TIPO_INSCRICAO_CLIENTE"))},
      {221, 234, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {235, 274, "Nome do pagador", A(Col("RAZAO_SOCIAL_CLIENTE")).U().R()},
      {275, 299, "Endereço do pagador", A(Col("ENDERECO_CLIENTE")).U().R()},
      {300, 312, "Cidade do pagador", A(Col("CIDADE_CLIENTE")).U().R()},
      {313, 314, "UF do pagador", A(Col("UF_CLIENTE")).U().R()},
      {315, 326, "Primeira mensagem", Blank()},
      {327, 334, "CEP do pagador", N(Col("CEP_CLIENTE"))},
      {335, 394, "Sacador/avalista ou segunda mensagem",
       When(IntegerIs("IMPRIME_SACADOR_AVALISTA", 1), A(Col("SACADOR_AVALISTA")).U().R(), Blank())},
      {395, 400, "Número sequencial do registro", N(Col("SEQUENCIAL_LINHA"))},
      {401, 444, "Chave de acesso da NF-e",
       When(IntegerIs("LAYOUT_REMESSA", 2), Z(Col("CHAVE_ACESSO_NFE")), Nothing())},
  }};
}

Layout Build() {
  Layout l("ex_gera_remessa_cobranca_bradesco");
  l.Summarised("layout de referência; o CNAB 444 acrescenta a chave de acesso da NF-e");
  l.Guarded(Cnab400Guard({1, 2}, "o Banco Bradesco"))
      .Prepares(kBeneficiario, Seq({N(4, Col("CARTEIRA_IMPRESSAO")), N(5, Col("PREFIXO_AGENCIA")),
                                    N(7, Col("CONTA_CORRENTE")), N(1, Col("DIGITO_CONTA_CORRENTE"))}))
      .Add(Part::Header, Header())
      .Add(Part::Detail, Detalhe())
      .Add(Part::Trailer, Cnab400Trailer(N(Col("TOTAL_LINHAS"))));
  return l;
}

}  // namespace

Condition DescontoComAbatimento() {
  return {{kApenasAbatimento.name(), kTipoCobranca.name()},
          [](const Row& r) { return r.Number(kApenasAbatimento) == 0 && r.Number(kTipoCobranca) == 2; }};
}

double DescontoMaisAbatimento(const Row& r) { return r.Number(kValorDesconto) + r.Number(kValorAbatimento); }

Source SomaDescontoAbatimento() {
  return Calc({kValorDesconto.name(), kValorAbatimento.name()}, [](const Row& r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", DescontoMaisAbatimento(r));
    return std::string(buf);
  });
}

Source BeneficiarioBradesco() { return Use(kBeneficiario); }

Condition NossoNumeroVazio(std::string_view column) {
  return {{column}, [c = Column(column)](const Row& r) {
            std::string_view v = remessa::Apara(r.View(c, r.Scratch(0)));
            return v.empty() || v == "." || v == "0";
          }};
}

Cell NossoNumeroBradesco(std::string_view column) {
  return When(NossoNumeroVazio(column), Zeros(), A(Col(column)).U());
}

const Layout& RemessaBradesco() {
  static const Layout layout = Build();
  return layout;
}

}  // namespace cobranca::layouts
