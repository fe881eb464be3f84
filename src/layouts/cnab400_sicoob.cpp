/*
 * Builds one Sicoob member that holds a CNAB 400 layout and, as an alternative, an adapted copy of
 * the CNAB 240 Sicoob member. Build puts together the 400 header, detail and trailer. It copies
 * the guard of the CNAB 240 member, limited to index 1, and adds the 240 copy for index 0. In both
 * formats, the beneficiary helpers choose between the guarantor and the company for each row,
 * based on TIPO_CNPJ_REMESSA. RemessaSicoob builds the member once, on the first call.
 */
#include "layouts/cnab400_sicoob.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "layouts/cnab240.h"
#include "layouts/cnab400_brasil.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"
#include "remessa/formatting.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// The beneficiary the file names: the guarantor when the account says so
// (TIPO_CNPJ_REMESSA "S"), otherwise the company.
Cell Beneficiario(Formatted avalista, Formatted empresa) {
  // Both choices are Formatted cells, each already cut and padded by the caller, and the choice is
  // made row by row.
  return When(TextIs("TIPO_CNPJ_REMESSA", "S"), avalista, empresa);
}
// Callers pass the start and length of the slice of the zero-padded inscription type, which differ
// for each field that uses it.
Cell TipoBeneficiario(int from, int count) {
  return Beneficiario(Z(Col("TIPO_INSCRICAO_SACADOR3")).From(from, count),
                      Z(Col("TIPO_INSCRICAO_EMPRESA")).From(from, count));
}
Cell InscricaoBeneficiario() {
  return Beneficiario(Inscricao(Col("INSCRICAO_EMPRESA_SACADOR")), Inscricao(Col("INSCRICAO_EMPRESA")));
}
Cell NomeBeneficiario() {
  return Beneficiario(S(Col("SACADOR_AVALISTA")).First(30).U().R(), S(Col("NOME_EMPRESA")).First(30).U().R());
}

// The day after the due date, when there is a rate to charge from it.
Cell DiaSeguinteAoVencimento(const char* taxa) {
  // With no rate above zero, the date field is zeros.
  return When(NumberAbove(taxa, 0), Z(Col("DATA_MULTA_240")).ReadAs(Reading::DateDdMmYyyy), Zeros());
}

// Reads the column through the row's scratch buffer 0, and is true when anything is left after
// trimming.
Condition Preenchido(std::string_view column) {
  return {{column}, [c = Column(column)](const Row& r) { return !remessa::Apara(r.View(c, r.Scratch(0))).empty(); }};
}

// A percentage written as a whole number of ten-thousandths, times `fator`.
Source Percentual(const char* column, double fator) {
  // %.0f prints the rounded double with no decimals or exponent. For example, 0.033 a day times 30
  // times 10000 gives "9900", and a 2% fine with factor 1 gives "20000".
  return Calc({column}, [c = Column(column), fator](const Row& r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", std::round(r.Number(c) * fator * 10000));
    return std::string(buf);
  });
}

// Searches the CNAB 240 layout's alternatives for the label "756 Sicoob". If the label is missing
// or renamed, the first call of RemessaSicoob throws logic_error.
const Layout& Cnab240Sicoob() {
  for (const Layout::Alternative& a : RemessaCnab240().Alternatives())
    if (a.label == "756 Sicoob") return *a.layout;
  throw std::logic_error("the CNAB 240 layout has no Sicoob member");
}

std::shared_ptr<const Layout> Cnab240() {
  // Copies the member under a new name, so the changes below never touch the CNAB 240 layout
  // itself.
  auto l = std::make_shared<Layout>(Cnab240Sicoob().Member("ex_gera_remessa_cobranca_sicoob (CNAB 240)"));
  // The file and batch headers switch to the guarantor or the company, as the CNAB 400 records do,
  // and fix their versions at "081" and "040". The interest and fine dates are sent only when
  // their rate is above zero. The correspondent bank's our number is blank when it is empty.
  l->Replace("header_arquivo", {
                                   {18, 18, "Tipo de inscrição da empresa", TipoBeneficiario(2, 2)},
                                   {19, 32, "Número de inscrição da empresa", InscricaoBeneficiario()},
                                   {73, 102, "Nome da empresa", NomeBeneficiario()},
                                   {103, 132, "Nome do banco", S(Lit("SICOOB"))},
                                   {164, 166, "Número da versão do layout do arquivo", Lit("081")},
                                   {167, 171, "Densidade de gravação do arquivo", Lit("00000")},
                               })
      .Replace("header_lote", {
                                  {14, 16, "Número da versão do layout do lote", Lit("040")},
                                  {18, 18, "Tipo de inscrição da empresa", TipoBeneficiario(2, 1)},
                                  {19, 33, "Número de inscrição da empresa", InscricaoBeneficiario()},
                                  {74, 103, "Nome da empresa", NomeBeneficiario()},
                              })
      .Replace("segmento_p", {{119, 126, "Data do juros de mora", DiaSeguinteAoVencimento("PORCENTAGEM_MORA_MES")}})
      .Replace("segmento_q", {
                                 {213, 232, "Nosso número no banco correspondente",
                                  When(Preenchido("NOSSO_NUMERO_BCOCORRESPONDENTE"),
                                       Z(Col("NOSSO_NUMERO_BCOCORRESPONDENTE")).First(20).U(), Blank())},
                             })
      .Replace("segmento_r", {{67, 74, "Data da multa", DiaSeguinteAoVencimento("PORCENTAGEM_MULTA")}});
  return l;
}

// Join puts the account fields from PrefixoEConta, which start at 27, in front of the rest, which
// resume at 41. The batch number is written in seven digits at 101-107.
Record Header() {
  return Cnab400Header(Join({
      PrefixoEConta(27, "CODIGO_CEDENTE", "DIGITO_CEDENTE", "conta do beneficiário (código do cliente)"),
      {{41, 46, "Número do convênio líder", Blank()},
      {47, 76, "Nome do beneficiário", NomeBeneficiario()},
      {77, 89, "Identificação do banco", Lit("756BANCOOBCED")},
      {90, 94, "Brancos", Blank()},
      {95, 100, "Data da gravação da remessa", Z(Col("DATA_REMESSA")).ReadAs(Reading::DateDdMmYy)},
      {101, 107, "Seqüencial da remessa", Z(Col("NUMERO_REMESSA"))},
      {108, 394, "Brancos", Blank()}},
  }));
}

Record Detalhe() {
  // The same condition drives both the "A" flag at 82 and the guarantor's name at 352-391, so the
  // two always agree.
  const Condition avalista = IntegerIs("IMPRIME_SACADOR_AVALISTA", 1);
  return {"detalhe", 400, Join({
      {{1, 1, "Identificação do registro detalhe", Lit("1")},
       {2, 3, "Tipo de inscrição do beneficiário", TipoBeneficiario(1, 2)},
       {4, 17, "Número do CPF/CNPJ do beneficiário", InscricaoBeneficiario()}},
      PrefixoEConta(18, "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE", "conta corrente"),
      {{32, 37, "Número do convênio de cobrança do beneficiário", Lit("000000")},
      {38, 62, "Número de controle do participante", S(Col("SEU_NUMERO")).First(25).U()},
      {63, 74, "Nosso número", Z(Col("NOSSO_NUMERO")).First(12).U()},
      {75, 76, "Número da parcela", Lit("01")},
      {77, 78, "Grupo de valor", Lit("00")},
      {79, 81, "Complemento do registro", Blank()},
      {82, 82, "Indicativo de mensagem ou sacador/avalista", When(avalista, Lit("A"), Lit(" "))},
      {83, 85, "Prefixo do título", Blank()},
      {86, 88, "Variação da carteira", Z(Col("VARIACAO_CARTEIRA")).First(3)},
      {89, 89, "Conta caução", Lit("0")},
      {90, 94, "Número do contrato garantia", Lit("00000")},
      {95, 95, "Dígito verificador do contrato", Lit("0")},
      {96, 101, "Número do borderô", Lit("000000")},
      {102, 105, "Complemento do registro", Blank()},
      {106, 106, "Tipo de emissão", Lit("2")},
      {107, 108, "Carteira/modalidade", Z(Col("CARTEIRA_IMPRESSAO")).Trimmed()},
      {109, 110, "Comando/movimento", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, "Seu número/número atribuído pela empresa", S(Col("NUMERO_TITULO")).First(10).U()},
      {121, 126, "Data de vencimento", Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy)},
      {127, 139, "Valor do título", Z(Col("VALOR")).InCents()},
      {140, 142, "Número do banco", Lit("756")},
      {143, 146, "Prefixo da cooperativa", Z(Col("PREFIXO_AGENCIA")).First(4)},
      {147, 147, "Dígito verificador do prefixo", S(Col("DIGITO_AGENCIA")).First(1).U()},
      {148, 149, "Espécie do título", Lit("01")},
      {150, 150, "Aceite do título", When(PrimeiraLetraS("ACEITE_COBRANCA"), Lit("1"), Lit("0"))},
      {151, 156, "Data de emissão", Z(Col("DATA_EMISSAO")).ReadAs(Reading::DateDdMmYy)},
      {157, 158, "Primeira instrução", Z(Col("INSTRUCAO_1"))},
      {159, 160, "Segunda instrução", Z(Col("INSTRUCAO_2"))},
      {161, 166, "Taxa de mora mês", Z(Percentual("PORCENTAGEM_MORA_DIARIA", 30)).ReadAs(Reading::Amount, 4)},
      {167, 172, "Taxa de multa", Z(Percentual("PORCENTAGEM_MULTA", 1)).ReadAs(Reading::Amount, 4)},
      // a digit the bank reads: the beneficiary distributes, as it issues (106)
      {173, 173, "Tipo de distribuição", Lit("2")},
      {174, 179, "Data do primeiro desconto", Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
      {180, 192, "Valor do primeiro desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {193, 193, "Código da moeda", Z(Col("MOEDA"))},
      {194, 205, "Valor do IOF", Zeros()},
      {206, 218, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
      {219, 220, "Tipo de inscrição do pagador", Z(Col("TIPO_INSCRICAO_CLIENTE"))},
      {221, 234, "Número do CPF/CNPJ do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {235, 274, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(40).U().R()},
      {275, 311, "Endereço do pagador", S(Col("ENDERECO_CLIENTE")).First(37).U().R()},
      {312, 326, "Bairro do pagador", S(Col("BAIRRO_CLIENTE")).First(15).U().R()},
      {327, 334, "CEP do pagador", Z(Col("CEP_CLIENTE"))},
      {335, 349, "Cidade do pagador", S(Col("CIDADE_CLIENTE")).First(15).U().R()},
      {350, 351, "UF do pagador", S(Col("UF_CLIENTE")).First(2).U().R()},
      {352, 391, "Observações/mensagem ou sacador/avalista",
       When(avalista, A(Col("SACADOR_AVALISTA")).U().R(), Blank())},
      {392, 393, "Número de dias para protesto", Z(Col("DIAS_PROTESTO"))},
      {394, 394, "Complemento do registro", Lit(" ")},
      {395, 400, "Seqüencial do registro", Z(Col("SEQUENCIAL_LINHA"))}},
  })};
}

Condition MensagemPadrao() {
  // Compared as text, so only the exact "01" in both columns matches. "1" does not.
  return {{"INSTRUCAO_1", "INSTRUCAO_2"}, [i1 = Column("INSTRUCAO_1"), i2 = Column("INSTRUCAO_2")](const Row& r) {
            return r.Text(i1) == "01" && r.Text(i2) == "01";
          }};
}

Record Trailer() {
  // The fixed message fills 195-274 only when both instructions are "01", and that range is blank
  // otherwise.
  return {"trailer", 400, {
      {1, 1, "Identificação do registro", Lit("9")},
      {2, 194, "Complemento do registro", Blank()},
      {195, 274, "Mensagens de responsabilidade do beneficiário",
       When(MensagemPadrao(),
            Lit("Após vencimento cobrar multa de 2% e    Juros de mora de 0,3% ao dia            "), Blank())},
      {275, 394, "Complemento do registro", Blank()},
      {395, 400, "Seqüencial do registro", Z(Col("TOTAL_LINHAS"))},
  }};
}

Layout Build() {
  // index 0 is the CNAB 240 alternative's; the refusal of the others is the CNAB 240 layout's
  Guard guard = Cnab240Sicoob().guard();
  // The copy keeps the rest of the CNAB 240 guard and limits the CNAB 400 records to index 1.
  guard.indexes = {1};
  Layout l("ex_gera_remessa_cobranca_sicoob");
  l.Summarised("CNAB 240 e CNAB 400 num só membro");
  // The 12-26 Replace comes after the header is added, because it overwrites a range of that
  // header. The CNAB 240 copy is chosen when LayoutIndexIs(0).
  l.Guarded(std::move(guard))
      .Add(Part::Header, Header())
      .Add(Part::Detail, Detalhe())
      .Add(Part::Trailer, Trailer())
      .Replace("header", {{12, 26, "Literal serviço", A(Lit("COBRANÇA"))}})
      .Alternatively({{"CNAB 240", LayoutIndexIs(0), Cnab240()}});
  return l;
}

}  // namespace

const Layout& RemessaSicoob() {
  // Built once, on the first call. If that build throws, because the CNAB 240 layout has no Sicoob
  // member, the exception reaches the caller.
  static const Layout layout = Build();
  return layout;
}

}  // namespace cobranca::layouts
