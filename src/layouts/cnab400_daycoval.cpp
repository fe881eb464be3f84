/*
 * Builds four CNAB 400 layouts: a base taken as a member of RemessaIndustrialBrasil's layout, v1
 * and 102018 taken from the base, and v2 taken from 102018. Each one is a copy of its parent with
 * field ranges replaced, so a change to the base reaches all four. The correspondent fields at
 * 71-107 are filled only under a condition, and that condition differs between the base and
 * 102018. The invoice record is a trimmed copy of the industrial frame's record.
 */
#include "layouts/cnab400_daycoval.h"

#include "layouts/cnab400_bradesco.h"
#include "layouts/cnab400_industrial.h"
#include "layouts/cnab400_safra.h"

namespace cobranca::layouts {

namespace {

Condition BancoDaycoval() { return NumberIs("CODIGO_BANCO", 707); }

// The title's number at the correspondent: Bradesco's as Bradesco prints it.
Cell NossoNumeroNoCorrespondente() {
  // Bank 237 takes the first 13 digits of its own column, NOSSO_NUMERO_BRADESCO. Every other bank
  // takes them from NOSSO_NUMERO.
  return When(NumberIs("CODIGO_BANCO", 237), Z(Col("NOSSO_NUMERO_BRADESCO")).First(13).U(),
              Z(Col("NOSSO_NUMERO")).First(13).U());
}
Cell UsoDoBanco() { return S(Col("USO_BANCO_COBRANCA")).First(24).U(); }

// Both fields go blank when envia fails, so the two values always appear together or not at all.
std::vector<Field> Correspondente(const Condition& envia) {
  return {
      {71, 83, "Nosso número no banco correspondente", When(envia, NossoNumeroNoCorrespondente(), Blank())},
      {84, 107, "Uso do banco", When(envia, UsoDoBanco(), Blank())},
  };
}

// The invoice record of Banco Industrial's frame with its first slot only.
Record NotaFiscal() {
  // Keeps the fields that end by position 81 or start at 395, then inserts one blank 82-394 before
  // the last kept field. For example, fields 1-81 and 395-400 become 1-81, 82-394 and 395-400,
  // which keeps the record at 400 positions.
  Record r = RegistroNotasFiscaisIndustrial(SlotsVazios::Brancos);
  std::vector<Field> fields;
  for (Field& f : r.fields)
    if (f.last <= 81 || f.first >= 395) fields.push_back(std::move(f));
  fields.insert(fields.end() - 1, {82, 394, "Brancos", Blank()});
  r.fields = std::move(fields);
  return r;
}

Layout Daycoval() {
  Layout l = RemessaIndustrialBrasil().Member("ex_gera_remessa_cobranca_daycoval");
  l.Summarised("registro de notas fiscais, tipo 4");
  // Removes the frame's "sacador" record from this layout and every layout derived from it.
  l.Guarded(Cnab400Guard({1}, "o Banco Daycoval")).Remove("sacador");
  l.Replace("header", {
      {27, 46, "Código da empresa", S(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20)},
      {77, 79, "Número do banco", Lit("707")},
      {80, 94, "Nome do banco", S(Lit("DAYCOVAL SA"))},
  });
  l.Replace("detalhe", {{18, 37, "Identificação da empresa", S(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20)}});
  Redefine(l, "detalhe", Join({
      {{63, 70, "Nosso número", Lit("00000000")}},
      Correspondente(TextIs("CARTEIRA_REMESSA", "4")),
      {{108, 108, "Código da carteira", S(Col("CARTEIRA_REMESSA")).First(1).U()}},
  }));
  l.Replace("detalhe", {
      {111, 120, "Seu número", S(Col("NUMERO_TITULO")).First(10).U()},
      {140, 142, "Código do banco", Lit("707")},
      {157, 160, "Instruções", Lit("0000")},
      {394, 394, "Moeda", Z(Col("MOEDA"))},
  });
  l.AddAfter("detalhe", NotaFiscal(), ComNotaFiscal());
  return l;
}

// The discount carries discount plus abatement, so the abatement is zeroed here to avoid sending
// it twice.
Layout DaycovalV1() {
  Layout l = Daycoval().Member("ex_gera_remessa_cobranca_daycovalv1");
  l.Summarised("variante do Daycoval");
  l.Replace("detalhe", {
      {161, 173, "Juros de mora por dia", Zeros()},
      {180, 192, "Valor do desconto", Z(SomaDescontoAbatimento()).InCents()},
      {206, 218, "Valor do abatimento", Zeros()},
  });
  return l;
}

Layout Daycoval102018() {
  // Calls Daycoval() again instead of using the static base, so the order of the statics in
  // LayoutsDaycoval does not matter.
  Layout l = Daycoval().Member("ex_gera_remessa_cobranca_daycoval_102018");
  l.Summarised("variante do Daycoval");
  l.Replace("detalhe", {
      {2, 3, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_SACADOR2")).First(2)},
      {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA_SACADOR"))},
      {63, 70, "Nosso número",
       When(BancoDaycoval(), Z(Col("NOSSO_NUMERO")).First(8).U(),
            Z(Col("NOSSO_NUMERO_BCOCORRESPONDENTE")).First(8).U())},
  });
  // Lists both columns it reads. It holds only for a bank other than 707 with instruction 1: bank
  // 237 with instruction 1 fills 71-107, and instruction 2 or bank 707 leaves them blank.
  const Condition entrada_no_correspondente{
      {"CODIGO_BANCO", "CODIGO_INSTRUCAO_COBRANCA"},
      [daycoval = BancoDaycoval(), entrada = NumberIs("CODIGO_INSTRUCAO_COBRANCA", 1)](const Row& r) {
        return !daycoval(r) && entrada(r);
      }};
  l.Replace("detalhe", Correspondente(entrada_no_correspondente));
  // The abatement is sent only with instruction 4; any other instruction sends zeros.
  l.Replace("detalhe", {
      {161, 173, "Juros de mora por dia", Zeros()},
      {206, 218, "Valor do abatimento",
       When(NumberIs("CODIGO_INSTRUCAO_COBRANCA", 4), Z(Col("VALOR_ABATIMENTO")).InCents(), Zeros())},
      {352, 381, "Nome do sacador/avalista", S(Col("SACADOR_AVALISTA_PREENCHIDO")).First(30).U().R()},
  });
  return l;
}

Layout DaycovalV2() {
  Layout l = Daycoval102018().Member("ex_gera_remessa_cobranca_daycovalv2");
  l.Summarised("variante do Daycoval");
  l.Replace("detalhe", DescontoSomadoAoAbatimento());
  return l;
}

}  // namespace

const std::vector<const Layout*>& LayoutsDaycoval() {
  static const Layout daycoval = Daycoval(), v1 = DaycovalV1(), v102018 = Daycoval102018(), v2 = DaycovalV2();
  static const std::vector<const Layout*> layouts = {&daycoval, &v1, &v102018, &v2};
  return layouts;
}

}  // namespace cobranca::layouts
