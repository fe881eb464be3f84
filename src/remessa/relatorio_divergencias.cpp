#include "remessa/relatorio_divergencias.h"

#include <stdexcept>

namespace cobranca::remessa {

void MostraRelatorioDivergencias() {
  throw std::runtime_error("the divergence report is not available in this build");
}

}  // namespace cobranca::remessa
