// Every return importer of the library, found by its export name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/importador.h"
#include "text/position_table.h"

namespace cobranca::retorno {

// The declared importers, in the order of their families.
const std::vector<Importador>& Importadores();
// The importer exported under `exportacao` (exact name); null for a name that is no importer.
const Importador* ImportadorPorExportacao(std::string_view exportacao);

// The export names of the importers, in the order of their families.
std::vector<std::string> ExportacoesDeImportadores();

// Runs the importer exported under `exportacao` (exact name) on the screen.
// Throws std::invalid_argument for a name that is no importer.
void ImportaPorExportacao(std::string_view exportacao, TF_ArquivoRetornoDetalhe& ctx);

// The record kinds the importer tells apart, each with its width and fields
// (positions, label, reading; the codes that identify the kind as constants),
// for the file inspector. The importer's first layout: other layout indexes and
// Itaú's positions in CNAB 240 differ in a few fields. Throws
// std::invalid_argument for a name that is no importer.
std::vector<text::RecordSpec> DescreveImportador(std::string_view exportacao);

}  // namespace cobranca::retorno
