// Banco Fibra, Cobrança CNAB 400, arquivo retorno: the reasons at 302-321, up
// to ten two-character codes. A refused instruction (16) and a refused data
// change (17) carry the codes of Itaú's tables, in its texts. The codes of a
// refused entry (03: 01, 04 to 16, 18 to 35, 37, 38, 40 to 68, 70, 71, 73 to
// 77, 81 to 87) and of a write-off (15: 01, 04 to 08) have no text until
// Fibra's own return manual gives one: a reason gives none rather than a
// guessed one. A code without a text adds nothing, not even a separator.
#include "retorno/motivos/motivos.h"

#include <utility>
#include <vector>

namespace cobranca::retorno {

const TabelaMotivos& MotivosFibra() {
  static const TabelaMotivos tabela = [] {
    std::vector<Motivo> entradas;
    for (const Motivo& m : MotivosItau().entradas())
      if (m.ocorrencia == 16 || m.ocorrencia == 17) entradas.push_back(m);
    return TabelaMotivos(std::move(entradas), 2, Separador::AntesDeCadaDescricao);
  }();
  return tabela;
}

}  // namespace cobranca::retorno
