#include "layouts/cnab400_brasil.h"

#include <cstdint>
#include <string>

#include "framework/user_interaction.h"
#include "layouts/cnab400_bradesco.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"
#include "remessa/formatting.h"
#include "text/encoding.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

const Column kConvenio("CODIGO_EMPRESA_BANCO");
const Column kComando("CODIGO_INSTRUCAO_COBRANCA");
const Column kInstrucao1("INSTRUCAO_1");
const Column kDiasProtesto("DIAS_PROTESTO");
const Column kNumeroTitulo("NUMERO_TITULO");
const Column kTipoCobranca("TIPO_COBRANCA");
const Column kCarteira("CARTEIRA_IMPRESSAO");

std::string Z2(const Row& r, const Column& c) { return remessa::RetZero(r.Text(c), 2); }

bool Entrada(const Row& r) { return Z2(r, kComando) == "01"; }

// CBR641 writes agreements of seven digits only; the others have layouts of
// their own at the bank.
std::string ConvenioRecusado(const Row& r) {
  const std::string convenio = r.Text(kConvenio);
  const size_t digitos = text::Utf8Length(convenio);
  if (digitos == 7) return {};
  if (digitos == 6) return "Layout \"CNAB400\" não disponível para convênios de 6 dígitos do Banco do Brasil.";
  return "Layout \"CNAB400\" para convênios de " + std::to_string(digitos) +
         " dígitos não disponível para o Banco do Brasil.\rConvênio informado: " + convenio;
}

// The protest codes that carry their number of days themselves.
bool DiasComCodigoProprio(std::int64_t dias) {
  for (std::int64_t d : {3, 4, 5, 10, 15, 20, 25, 30, 45})
    if (dias == d) return true;
  return false;
}

// 157-158: "07" no protest, a protest code of its own, else the portfolio's
// "06" (protest after the days of 392-393).
Source PrimeiraInstrucao() {
  return Calc({kComando.name(), kDiasProtesto.name(), kInstrucao1.name()}, [](const Row& r) -> std::string {
    if (!Entrada(r)) return "00";
    const std::int64_t dias = r.Integer(kDiasProtesto);
    if (dias == 0) return "07";
    if (DiasComCodigoProprio(dias)) return Z2(r, kDiasProtesto);
    return Z2(r, kInstrucao1) == "06" ? "06" : "00";
  });
}

// 392-393, read by the bank with instruction "06" only: the days from 6 to 29,
// 35 or 40. No protest and the days the first instruction already names (0,
// 3, 4, 5, 30, 45) leave the field empty; any other count stops the file.
Source DiasProtesto(const char* vazio, bool com_zeros) {
  return Calc({kComando.name(), kInstrucao1.name(), kDiasProtesto.name(), kNumeroTitulo.name()},
              [vazio, com_zeros](const Row& r) -> std::string {
                if (r.Number(kComando) != 1 || Z2(r, kInstrucao1) != "06") return vazio;
                const std::int64_t dias = r.Integer(kDiasProtesto);
                const std::string texto = r.Text(kDiasProtesto);
                if ((dias >= 6 && dias <= 29) || dias == 35 || dias == 40)
                  return com_zeros ? remessa::RetZero(texto, 2) : remessa::RetSpace(texto, 2);
                if (dias == 0 || DiasComCodigoProprio(dias)) return vazio;
                r.ShowError("Dias de Protesto Inválido para a Instrução 01 - Registro de titulos\rTítulo: " +
                            remessa::RetSpace(text::Utf8Upper(text::Utf8Substr(r.Text(kNumeroTitulo), 0, 10)), 10) +
                            "\rDias Protesto informado: " + texto +
                            "\rDias Protesto Permitido: 0,3,4,5,6 a 30,35,40 e 45");
                throw framework::SilentAbort();
              });
}

// 102-106: discounted (2) and vendor (3) titles of portfolios 11 and 17,
// linked ones (4) of portfolio 17.
Source TipoCobranca() {
  return Calc({kTipoCobranca.name(), kCarteira.name()}, [](const Row& r) -> std::string {
    const double tipo = r.Number(kTipoCobranca);
    const std::int64_t carteira = r.Integer(kCarteira);
    const bool simples_ou_vinculada = carteira == 11 || carteira == 17;
    if (tipo == 2 && simples_ou_vinculada) return "04DSC";
    if (tipo == 3 && simples_ou_vinculada) return "08VDR";
    if (tipo == 4 && carteira == 17) return "02VIN";
    return "     ";
  });
}

// Any fine above zero goes out: read as a whole number, fines under 1 % would
// be sent as "no fine".
Condition ComMulta() { return NumberAbove("PORCENTAGEM_MULTA", 0); }

Record Header() {
  return Cnab400Header(Join({
      PrefixoEConta(27, "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE", "conta corrente"),
      {{41, 46, "Complemento do registro", Zeros()},
      {47, 76, "Nome do cedente", S(Col("NOME_EMPRESA")).First(30).U().R()},
      {77, 94, "Código e nome do banco", Lit("001BANCO DO BRASIL")},
      {95, 100, "Data da gravação", Z(Col("DATA_REMESSA")).ReadAs(Reading::DateDdMmYy)},
      {101, 107, "Seqüencial da remessa", Z(Col("NUMERO_REMESSA"))},
      {108, 129, "Complemento do registro", Blank()},
      {130, 136, "Número do convênio líder", Z(Col("CODIGO_EMPRESA_BANCO")).First(7)},
      {137, 394, "Complemento do registro", Blank()}},
  }));
}

Field Sequencial() { return {395, 400, "Seqüencial de registro", Z(Sequence())}; }

Record Detalhe() {
  return {"detalhe", 400, Join({
      {{1, 1, "Identificação do registro detalhe", Lit("7")},
       {2, 3, "Tipo de inscrição do cedente", Z(Col("TIPO_INSCRICAO_EMPRESA")).First(2)},
       {4, 17, "Número do CPF/CNPJ do cedente", Inscricao(Col("INSCRICAO_EMPRESA"))}},
      PrefixoEConta(18, "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE", "conta corrente"),
      {{32, 38, "Número do convênio de cobrança do cedente", Z(Col("CODIGO_EMPRESA_BANCO")).First(7)},
      {39, 63, "Código de controle da empresa", S(Col("SEU_NUMERO")).First(25).U()},
      {64, 80, "Nosso número", Z(Col("NOSSO_NUMERO")).First(17).U()},
      {81, 82, "Número da prestação", Lit("00")},
      {83, 84, "Grupo de valor", Lit("00")},
      {85, 88, "Complemento do registro e indicativo de mensagem", Blank()},
      {89, 91, "Prefixo do título", Map(Col("CARTEIRA_IMPRESSAO"), {{"31", Lit("SD ")}, {"51", Lit("SD ")}}, Lit("AI "))},
      {92, 94, "Variação da carteira", Z(Col("VARIACAO_CARTEIRA")).First(3)},
      {95, 95, "Conta caução", Lit("0")},
      {96, 101, "Número do borderô", Zeros()},
      {102, 106, "Tipo de cobrança", TipoCobranca()},
      {107, 108, "Carteira de cobrança", Z(Col("CARTEIRA_IMPRESSAO")).Trimmed()},
      {109, 110, "Comando", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, "Seu número/número do título atribuído pelo cedente", S(Col("NUMERO_TITULO")).First(10).U()},
      {121, 126, "Data de vencimento", Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy)},
      {127, 139, "Valor do título", Z(Col("VALOR")).InCents()},
      {140, 142, "Número do banco", Lit("001")},
      {143, 147, "Prefixo da agência cobradora e dígito", Lit("00000")},
      {148, 149, "Espécie de título", Lit("01")},
      {150, 150, "Aceite do título", When(PrimeiraLetraS("ACEITE_COBRANCA"), Lit("A"), Lit("N"))},
      {151, 156, "Data de emissão", Z(Col("DATA_EMISSAO")).ReadAs(Reading::DateDdMmYy)},
      {157, 158, "Instrução codificada", Z(PrimeiraInstrucao())},
      {159, 160, "Instrução codificada", Lit("00")},
      {161, 173, "Juros de mora por dia de atraso", Z(Col("VALOR_MORA_DIARIA")).InCents()},
      {174, 179, "Data limite para concessão de desconto", Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
      {180, 192, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {193, 205, "Valor do IOF", Zeros()},
      {206, 218, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
      {219, 220, "Tipo de inscrição do sacado", S(Col("TIPO_INSCRICAO_CLIENTE"))},
      {221, 234, "Número do CNPJ ou CPF do sacado", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {235, 271, "Nome do sacado", S(Col("RAZAO_SOCIAL_CLIENTE")).First(37).U().R()},
      {272, 274, "Complemento do registro", Blank()},
      {275, 311, "Endereço do sacado", S(Col("ENDERECO_CLIENTE")).First(37).U().R()},
      {312, 326, "Complemento do registro", Blank()},
      {327, 334, "CEP do endereço do sacado", Z(Col("CEP_CLIENTE"))},
      {335, 349, "Cidade do sacado", S(Col("CIDADE_CLIENTE")).First(15).U().R()},
      {350, 351, "UF da cidade do sacado", S(Col("UF_CLIENTE")).First(2).U().R()},
      {352, 391, "Observações/mensagem ou sacador/avalista", S(Col("OBSERVACAO")).First(40).U().R()},
      {392, 393, "Número de dias para protesto", DiasProtesto("  ", true)},
      {394, 394, "Complemento do registro", Lit(" ")},
      Sequencial()},
  })};
}

// Sent after the detail of an entry: the fine from the day after the due date.
Record Multa() {
  return {"multa", 400, {
      {1, 1, "Identificação do registro transação", Lit("5")},
      {2, 3, "Tipo de serviço", Lit("99")},
      {4, 4, "Código de multa", When(ComMulta(), Lit("2"), Lit("9"))},
      {5, 10, "Data de início da cobrança da multa",
       When(ComMulta(), Z(Col("DATA_MULTA")).ReadAs(Reading::DateDdMmYy), Zeros())},
      {11, 22, "Percentual da multa", When(ComMulta(), Z(Col("PORCENTAGEM_MULTA_CHAR")).ReadAs(Reading::Amount, 2), Zeros())},
      {23, 25, "Quantidade de dias para recebimento após o vencimento", Z(Col("DIAS_RECEB_APOS_VENCIMENTO"))},
      {26, 394, "Complemento do registro", Blank()},
      Sequencial(),
  }};
}

Layout Build() {
  Guard guard = Cnab400Guard({1}, "o Banco do Brasil");
  guard.check = ConvenioRecusado;
  Layout l("ex_gera_remessa_cobranca_brasil");
  l.Summarised("CBR641: convênios de 7 dígitos, detalhe tipo 7, registro de multa tipo 5");
  l.Guarded(std::move(guard))
      .Add(Part::Header, Header())
      .Add(Part::Detail, Detalhe())
      .Add(Part::Detail, Multa(), Condition({kComando.name()}, Entrada))
      .Add(Part::Trailer, Cnab400Trailer(Z(Sequence())));
  return l;
}

Layout Cbr641SetePosicoes() {
  Layout l = RemessaBrasil().Member("ex_gera_remessa_cobranca_brasil_cbr641_7pos");
  l.Summarised("variante do CBR641");
  l.Replace("detalhe", {
      {89, 91, "Prefixo do título", Blank()},
      {143, 147, "Prefixo da agência cobradora e dígito", Lit("0000 ")},
      {275, 314, "Endereço do sacado", S(Col("ENDERECO_CLIENTE")).First(40).U().R()},
      {315, 326, "Bairro do sacado", S(Col("BAIRRO_CLIENTE")).First(12).U().R()},
  });
  return l;
}

// The fund takes the records as type 1, without fines, numbered by the query.
Layout FidcsExodus() {
  Guard guard;
  guard.indexes = {1};
  guard.cnab240_refusal =
      "Layout \"CNAB240\" não disponível para o Banco do Brasil utilizando a Factoring FIDCS EXODUS.";
  guard.general_refusal = "Layout não disponível para o Banco do Brasil com a utilização da Factoring FIDCS EXODUS.";
  guard.check = ConvenioRecusado;
  Layout l = RemessaBrasil().Member("ex_gera_remessa_cobranca_fidcs_exodus");
  l.Summarised("CBR641 por um fundo");
  l.Guarded(std::move(guard))
      .Remove("multa")
      .Replace("detalhe", {
          {1, 1, "Identificação do registro detalhe", Lit("1")},
          {180, 192, "Valor do desconto",
           When(DescontoComAbatimento(), Z(SomaDescontoAbatimento()).InCents(), Z(Col("VALOR_DESCONTO")).InCents())},
          {206, 218, "Valor do abatimento",
           When(DescontoComAbatimento(), Zeros(), Z(Col("VALOR_ABATIMENTO")).InCents())},
          {392, 393, "Número de dias para protesto", DiasProtesto("00", false)},
          {395, 400, "Seqüencial de registro", Z(Col("SEQUENCIAL_LINHA"))},
      })
      .Replace("trailer", {{395, 400, "Número sequencial do registro", Z(Col("TOTAL_LINHAS"))}});
  return l;
}

}  // namespace

std::vector<Field> PrefixoEConta(int first, const char* conta, const char* digito, const char* rotulo) {
  return {
      {first, first + 3, "Prefixo da agência", Z(Col("PREFIXO_AGENCIA")).First(4)},
      {first + 4, first + 4, "Dígito verificador do prefixo da agência", S(Col("DIGITO_AGENCIA")).First(1).U()},
      {first + 5, first + 12, std::string("Número da ") + rotulo, Z(Col(conta)).First(8)},
      {first + 13, first + 13, std::string("Dígito verificador da ") + rotulo, S(Col(digito)).First(1)},
  };
}

Condition PrimeiraLetraS(std::string_view column) {
  return {{column}, [c = Column(column)](const Row& r) {
            std::string_view v = r.View(c, r.Scratch(0));
            return !v.empty() && (v[0] == 'S' || v[0] == 's');
          }};
}

const Layout& RemessaBrasil() {
  static const Layout layout = Build();
  return layout;
}

const std::vector<const Layout*>& MembrosBrasil() {
  static const Layout cbr641_7pos = Cbr641SetePosicoes(), fidcs_exodus = FidcsExodus();
  static const std::vector<const Layout*> membros = {&RemessaBrasil(), &cbr641_7pos, &fidcs_exodus};
  return membros;
}

}  // namespace cobranca::layouts
