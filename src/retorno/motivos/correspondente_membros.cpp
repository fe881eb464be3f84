// The reasons of the banks that answer in the correspondent-bank CNAB 400
// return with code lists of their own. Each table is the bank's list of
// codes per occurrence, as its return layout gives it, read against the
// correspondent-bank descriptions (MotivosCorrespondente): a listed code
// whose text is not confirmed there adds nothing until its text is taken from
// the bank's manual, and a code the bank does not list adds nothing at all.
#include <string_view>
#include <utility>
#include <vector>

#include "retorno/motivos/motivos.h"

namespace cobranca::retorno {

namespace {

struct Lista {
  int ocorrencia;
  std::vector<std::string_view> codigos;
};

TabelaMotivos DoCorrespondente(const std::vector<Lista>& listas) {
  std::vector<Motivo> entradas;
  for (const Motivo& m : MotivosCorrespondente().entradas())
    for (const Lista& l : listas)
      for (std::string_view codigo : l.codigos)
        if (l.ocorrencia == m.ocorrencia && codigo == m.codigo) entradas.push_back(m);
  return TabelaMotivos(std::move(entradas), 2, Separador::AntesDeCadaDescricao);
}

// Write-offs (15) and instructions (16) as the correspondent-bank layout lists them.
const Lista kBaixas{15, {"05", "06", "08"}};
const Lista kInstrucoes{16, {"04", "14", "20", "21", "22", "27", "28", "29", "30", "37", "38", "39", "40", "99"}};

}  // namespace

const TabelaMotivos& MotivosDaycoval() {
  static const TabelaMotivos tabela = DoCorrespondente({
      {3, {"03", "04", "05", "06", "07", "08", "10", "14", "16", "17", "19", "20", "22", "24", "25", "26", "27", "28",
           "29", "30", "36", "37", "38", "39", "41", "42", "43", "44", "45", "46", "53", "54", "55", "56", "57"}},
      kBaixas,
      kInstrucoes,
  });
  return tabela;
}

const TabelaMotivos& MotivosFibraCorrespondente() {
  static const TabelaMotivos tabela = DoCorrespondente({
      {3, {"03", "04", "05", "06", "08", "10", "14", "19", "20", "21", "22", "25", "26", "27", "28", "29", "30",
           "36", "37", "38", "39", "42", "43", "44", "46", "51", "52", "53", "54", "55", "56", "57", "58", "60",
           "87", "AA", "AB", "AE", "AI", "AJ", "AL", "AU", "AV", "AX", "BC", "BD", "BE", "BF", "BG", "BH", "CC",
           "CD", "CE", "CF", "CG", "CH", "CJ", "CK", "CS", "DA", "DB", "DC", "DD", "DE", "DG", "DH", "DI", "DJ",
           "DM", "DN", "DP", "DT", "EB", "G1", "G2", "G3", "G4"}},
      kBaixas,
      {16, {"04", "05", "14", "19", "20", "21", "22", "26", "27", "28", "29", "30", "36", "37", "38", "39", "40",
            "41", "51", "53", "57", "AA", "AE", "AG", "AH", "AI", "AK", "AU", "AY", "CB", "CT", "CW", "DO", "99"}},
  });
  return tabela;
}

const TabelaMotivos& MotivosRendimento() {
  static const TabelaMotivos tabela = DoCorrespondente({
      {3, {"03", "04", "05", "06", "08", "10", "14", "19", "20", "22", "25", "26", "27", "28", "29", "30", "36",
           "37", "38", "39", "42", "43", "44", "46", "51", "53", "54", "55", "56", "57", "58", "60", "87", "AE",
           "AG", "AK", "AL", "AY", "BC", "BD", "BE", "BF", "BG", "BH", "CB", "CC", "CD", "CE", "CF", "CG", "CH",
           "CJ", "CK", "CS", "CT", "DA", "DB", "DC", "DD", "DE", "DG", "DH", "DI", "DJ", "DM", "DN", "DO", "DP",
           "DT", "EB"}},
      kBaixas,
      kInstrucoes,
  });
  return tabela;
}

const TabelaMotivos& MotivosProsper() {
  static const TabelaMotivos tabela({{3, kQualquerCodigo, "-"}}, 2, Separador::AntesDeCadaDescricao);
  return tabela;
}

}  // namespace cobranca::retorno
