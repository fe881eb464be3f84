// The divergence report: after the homologation check refused a batch, it prints
// each field of the approved parametrisation that changed, with the approved and
// the current value, from the divergence table the check left behind.
#pragma once

namespace cobranca::remessa {

// Shows the report of the last check's divergences in the preview.
void MostraRelatorioDivergencias();

}  // namespace cobranca::remessa
