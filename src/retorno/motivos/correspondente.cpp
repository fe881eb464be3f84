// The correspondent-bank CNAB 400 return (the layout of Banco Industrial do
// Brasil, Banestes and the correspondent members), motivos de rejeição by
// occurrence: 03 entry refused, 15 write-off refused, 16 instruction refused.
// The layout lists codes 03 to 60, 87 and the lettered ones for 03, 05, 06 and
// 08 for 15, and 04 to 40 and 99 for 16; only the descriptions below are
// confirmed word for word, and a code without one adds no text.
#include "retorno/motivos/motivos.h"

namespace cobranca::retorno {

const TabelaMotivos& MotivosCorrespondente() {
  static const TabelaMotivos tabela(
      {
          {3, "03", "CEP inválido - Não temos cobrador - Cobrador não Localizado"},
          {3, "42", "Título já existente em nossos registros. Nosso número não aceito"},
          {3, "AK", "Título pertence a outro cliente"},
          {15, "05", "Solicitação de baixa para título já baixado ou liquidado"},
          {15, "08", "Solicitação de baixa para título não registrado no sistema"},
          {16, "04", "Data de vencimento não numérica ou inválida"},
          {16, "21", "Título não registrado no sistema"},
          {16, "99", "Ocorrência desconhecida na remessa"},
      },
      2, Separador::AntesDeCadaDescricao);
  return tabela;
}

}  // namespace cobranca::retorno
