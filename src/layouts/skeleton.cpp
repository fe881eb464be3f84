#include "layouts/skeleton.h"

#include <utility>

namespace cobranca::layouts {

Record Cnab400Header(std::vector<Field> fields) {
  return {"header", 400, Join({
      {
          {1, 1, "Identificação do registro", Lit("0")},
          {2, 2, "Identificação do arquivo remessa", Lit("1")},
          {3, 9, "Literal remessa", Lit("REMESSA")},
          {10, 11, "Código do serviço", Lit("01")},
          {12, 26, "Literal serviço", A(Lit("COBRANCA"))},
      },
      fields,
      {{395, 400, "Número sequencial do registro", Lit("000001")}},
  })};
}

Record Cnab400Trailer(Cell numero) {
  return {"trailer", 400, {
      {1, 1, "Identificação do registro", Lit("9")},
      {2, 394, "Brancos", Blank()},
      {395, 400, "Número sequencial do registro", std::move(numero)},
  }};
}

namespace {

std::vector<Field> Cnab240Opening(const char* lote, const char* tipo) {
  return {
      {1, 3, "Código do banco na compensação", Z(Col("CODIGO_BANCO_REMESSA")).First(3)},
      {4, 7, "Lote de serviço", Lit(lote)},
      {8, 8, "Tipo de registro", Lit(tipo)},
  };
}

}  // namespace

Record Cnab240Record(std::string name, const char* lote, const char* tipo, std::vector<Field> fields) {
  return {std::move(name), 240, Join({Cnab240Opening(lote, tipo), fields})};
}

// The segments of the k-th row are 3k + 1, 3k + 2 and 3k + 3: the record's
// number in the file less the file and lot headers.
Record Cnab240Segment(std::string name, const char* letra, std::vector<Field> fields) {
  return {std::move(name), 240, Join({
      Cnab240Opening("0001", "3"),
      {
          {9, 13, "Nº sequencial do registro no lote", Z(Sequence(-2))},
          {14, 14, "Código do segmento do registro detalhe", Lit(letra)},
          {15, 15, "Uso exclusivo FEBRABAN/CNAB", Lit(" ")},
          {16, 17, "Código de movimento remessa", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      },
      fields,
  })};
}

}  // namespace cobranca::layouts
