#include "remessa/relacao_falhas.h"

#include <stdexcept>

namespace cobranca::remessa {

void MostraRelacaoFalhas(double) {
  throw std::runtime_error("the failure list is not available in this build");
}

}  // namespace cobranca::remessa
