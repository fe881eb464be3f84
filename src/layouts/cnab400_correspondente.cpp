/*
 * Builds the correspondent-bank CNAB 400 layout as a member of RemessaAbcBrasil's layout, then
 * overrides header and detail positions with cells that ByBank and When choose per row. Once its
 * own fields are set, it registers an alternative member, a modified copy of itself, that applies
 * to batches whose bank is 212 or 623. LayoutsCorrespondente builds it on the first call and
 * returns a pointer to that one static instance.
 */
#include "layouts/cnab400_correspondente.h"

#include <memory>

#include "layouts/cnab400_abc.h"
#include "layouts/cnab400_industrial.h"
#include "layouts/row.h"

namespace cobranca::layouts {

namespace {

// Reads CODIGO_BANCO_REMESSA as a number and holds when it equals either bound. For (212, 623), a
// row with 623 matches and one with 341 does not.
Condition BancoDoLoteEntre(std::int64_t a, std::int64_t b) {
  return {{"CODIGO_BANCO_REMESSA"}, [a, b, c = Column("CODIGO_BANCO_REMESSA")](const Row& r) {
            const double banco = r.Number(c);
            return banco == static_cast<double>(a) || banco == static_cast<double>(b);
          }};
}

// Bank 212 reads the identification as text, the others as digits.
Cell Identificacao() {
  // Both forms keep the first 20 characters, the width of 27-46 in the header and of 18-37 in the
  // detail.
  return ByBank({{212, S(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20)}},
                Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20));
}

Record AvisoDeCessao() {
  return {"aviso de cessão", 400, {
      {1, 1, "Identificação do registro", Lit("2")},
      {2, 2, "Tipo de mensagem", Lit("0")},
      {3, 38, "Mensagem", Lit("Credito cedido ao Banco Original S/A")},
      {39, 394, "Brancos", Blank()},
      SequencialIndustrial(),
  }};
}

// Banks 212 and 623: the bank's own number for portfolio 6 and the fine; the
// title bank's name when the title has no correspondent.
std::shared_ptr<Layout> OriginalOuPan(const Layout& l) {
  // The copy is taken from l as it stands at this call, so every field set on l before the call
  // carries over. The header's bank name falls back to DESC_BANCO when the correspondent's
  // description is empty.
  auto m = std::make_shared<Layout>(l.Member(l.name() + " (212 e 623)"));
  m->Replace("header", {{77, 94, "Número e nome do banco",
                         When(TextIs("DESC_BANCO_CORRESPONDENTE", ""), A(Col("DESC_BANCO")),
                              A(Col("DESC_BANCO_CORRESPONDENTE")))}});
  // Portfolio 6 sends the first 11 digits of the number; any other portfolio sends 11 zeros.
  // MultaAbc's fields follow from 90 on.
  Redefine(*m, "detalhe", Join({
      {
          {63, 73, "Nosso número",
           When(CarteiraSeis(), Z(Col("NOSSO_NUMERO")).First(11).U(), Lit("00000000000"))},
          {74, 86, "Brancos", Blank()},
          {87, 89, "Brancos", Blank()},
      },
      MultaAbc(),
  }));
  // Only bank 212 gets the type 2 record; a 623 batch has the same fields without it.
  m->AddAfter("detalhe", AvisoDeCessao(), NumberIs("CODIGO_BANCO_REMESSA", 212));
  return m;
}

Layout CorrespondenteAutbank() {
  Layout l = RemessaAbcBrasil().Member("ex_gera_remessa_cobranca_correspondente_autbank");
  l.Summarised("bancos 212 e 623; registro de aviso, tipo 2");
  l.Guarded(Cnab400Guard({1}, "o Banco informado"));
  l.Replace("header", {
      {27, 46, "Código da empresa", Identificacao()},
      {77, 94, "Número e nome do banco", A(Col("DESC_BANCO_CORRESPONDENTE"))},
  });
  l.Replace("detalhe", {{18, 37, "Identificação da empresa", Identificacao()}});
  // any other bank: its number in eight positions, the correspondent's after it
  Redefine(l, "detalhe", {
      {63, 70, "Nosso número",
       ByBank({{341, Lit("00000000")}}, When(CarteiraSeis(), Z(Col("NOSSO_NUMERO")).First(8).U(), Lit("00000000")))},
      {71, 83, "Nosso número no banco correspondente",
       ByBank({{341, Z(Col("NOSSO_NUMERO")).First(8).U()}},
              When(NumberIs("CODIGO_BANCO", 237), Z(Col("NOSSO_NUMERO")).First(13).U(), Blank()))},
      {84, 86, "Brancos", Blank()},
      {87, 107, "Brancos", Blank()},
  });
  // Currency is "1" for banks 341 and 212, and the MOEDA column otherwise.
  ComBancoInstrucoesEContador(l).Replace(
      "detalhe", {{394, 394, "Moeda", ByBank({{341, Lit("1")}, {212, Lit("1")}}, Z(Col("MOEDA")))}});
  // This must stay the last change: OriginalOuPan copies l now, and any field set after this line
  // would be missing from the 212/623 member.
  l.Alternatively({{"212 e 623", BancoDoLoteEntre(212, 623), OriginalOuPan(l)}});
  return l;
}

}  // namespace

const std::vector<const Layout*>& LayoutsCorrespondente() {
  // The static is built once, on the first call, so the pointer in the vector stays valid for the
  // whole run.
  static const Layout autbank = CorrespondenteAutbank();
  static const std::vector<const Layout*> layouts = {&autbank};
  return layouts;
}

}  // namespace cobranca::layouts
