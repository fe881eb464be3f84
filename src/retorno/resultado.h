// The return screen's result as text for a host across the plug-in boundary:
// the rows of cdsRetorno with their columns and types, and the event lines that
// produced no row.
//
//   {"colunas": [{"nome": "SEU_NUMERO", "tipo": "texto"}, ...],   tipo: texto, numero, data
//    "ignoradas": [{"linha": 5, "motivo": "..."}],
//    "linhas": [[value, ...], ...]}   null, numbers, texts; dates as day numbers
//
// The keys come in this order, so a reader can take the rows one at a time.
#pragma once

#include <string>

#include "retorno/arquivo_retorno_detalhe.h"

namespace cobranca::retorno {

std::string ResultadoJson(const TF_ArquivoRetornoDetalhe& tela);

}  // namespace cobranca::retorno
