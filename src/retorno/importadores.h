// Every return importer of the library, found by its export name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "retorno/arquivo_retorno_detalhe.h"

namespace cobranca::retorno {

// The export names of the importers, in the order of their families.
std::vector<std::string> ExportacoesDeImportadores();

// Runs the importer exported under `exportacao` (exact name) on the screen.
// Throws std::invalid_argument for a name that is no importer.
void ImportaPorExportacao(std::string_view exportacao, TF_ArquivoRetornoDetalhe& ctx);

}  // namespace cobranca::retorno
