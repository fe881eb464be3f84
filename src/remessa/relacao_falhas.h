// The failure list of a batch: the errors the PlugBoleto service returned for it,
// one per line, shown modally from the batch's detail screen.
#pragma once

namespace cobranca::remessa {

// Creates the list for the batch, shows it modally and frees it, also on error.
void MostraRelacaoFalhas(double sequencial_remessa);

}  // namespace cobranca::remessa
