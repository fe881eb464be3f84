// What the remittance reports share: Letter paper with margins of 6.35 mm, the
// company logo (read once per run; none when there is none or it cannot be
// read), and the user and the print date in the footer.
#pragma once

#include "framework/report.h"

namespace cobranca::remessa {

void PreparaRelatorio(framework::TReport& relatorio);

// Shows the report in the preview, modally; the preview goes when it closes.
void MostraNaVisualizacao(framework::TReport& relatorio);

}  // namespace cobranca::remessa
