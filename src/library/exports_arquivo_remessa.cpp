// The export that opens the remittance batches screen for the host.
#include "library/export_guard.h"
#include "remessa/arquivo_remessa.h"

#define COBRANCA_EXPORT extern "C" __attribute__((visibility("default")))

// The first argument is the host's and never read; the second is a one-byte
// Boolean, nonzero meaning modal.
COBRANCA_EXPORT void Ex_F_ArquivoRemessa(void* /*reservado*/, unsigned char modal) {
  cobranca::library::Guard("Ex_F_ArquivoRemessa", [&] { cobranca::remessa::Ex_F_ArquivoRemessa(modal != 0); });
}
