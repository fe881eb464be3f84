#include "retorno/importadores.h"

#include <stdexcept>

#include "retorno/bradesco.h"
#include "retorno/cnab240.h"

namespace cobranca::retorno {

std::vector<std::string> ExportacoesDeImportadores() {
  std::vector<std::string> nomes;
  for (const MembroBradesco& m : MembrosBradesco()) nomes.emplace_back(m.exportacao);
  for (const MembroCnab240& m : MembrosCnab240()) nomes.emplace_back(m.exportacao);
  return nomes;
}

void ImportaPorExportacao(std::string_view exportacao, TF_ArquivoRetornoDetalhe& ctx) {
  if (const MembroBradesco* m = MembroBradescoPorExportacao(exportacao)) return ImportaRetornoBradesco(ctx, *m);
  if (const MembroCnab240* m = MembroCnab240PorExportacao(exportacao)) return ImportaRetornoCnab240(ctx, *m);
  throw std::invalid_argument("'" + std::string(exportacao) + "' não é um importador de retorno");
}

}  // namespace cobranca::retorno
