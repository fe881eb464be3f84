// Banco Paulista, Cobrança CNAB 400, arquivo retorno: the occurrence code
// (109-110) read as its own reason. The codes 03 to 10 and 53 to 60 go in pairs
// (03 and 53, 04 and 54, ...) with one text each; only the pair below is
// described until the others are taken from the bank's manual.
#include "retorno/motivos/motivos.h"

namespace cobranca::retorno {

const TabelaMotivos& MotivosPaulista() {
  static constexpr std::string_view kCep = "CEP inválido - Não temos cobrador - Cobrador não Localizado";
  static const TabelaMotivos tabela({
      {kQualquerOcorrencia, "03", kCep},
      {kQualquerOcorrencia, "53", kCep},
  });
  return tabela;
}

}  // namespace cobranca::retorno
