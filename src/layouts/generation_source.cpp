#include "layouts/generation_source.h"

#include <stdexcept>

namespace cobranca::layouts {

db::Query& FormSource::Rows(std::string_view statement) {
  if (statement == kRemessaRows) return form_.qryRemessaCNAB400;
  if (statement == "Q_ArquivoItau") return form_.Q_ArquivoItau;
  if (statement == "Q_ArquivoReal") return form_.Q_ArquivoReal;
  throw std::logic_error("the generation context has no rows statement " + std::string(statement));
}

void FormSource::ShowError(const std::string& message) {
  form_.ExibeMensagem(message, remessa::TtipoMensagem::erro);
}

}  // namespace cobranca::layouts
