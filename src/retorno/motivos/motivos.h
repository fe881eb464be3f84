// Reason tables of the return files: for an occurrence, the bank's description
// of each reason code. One file per bank holds its table as data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cobranca::retorno {

// A reason that means the same whatever the occurrence.
inline constexpr int kQualquerOcorrencia = -1;

struct Motivo {
  int ocorrencia;        // the occurrence code the reason comes with
  std::string_view codigo;       // the reason code as the file writes it ("00")
  std::string_view descricao;
};

class TabelaMotivos {
 public:
  // `largura`: the characters of one code in the file.
  explicit TabelaMotivos(std::vector<Motivo> entradas, size_t largura = 2)
      : entradas_(std::move(entradas)), largura_(largura) {}
  // The first entry of the occurrence (or of any occurrence) and code; null when there is none.
  const Motivo* Procura(int ocorrencia, std::string_view codigo) const;
  const std::vector<Motivo>& entradas() const { return entradas_; }
  size_t largura() const { return largura_; }

 private:
  std::vector<Motivo> entradas_;
  size_t largura_;
};

// The reason text of a reason field: the field (already trimmed) is cut into
// codes of the table's width; each non-blank code adds ", " when the text is not empty
// and then its description, if the table has one for the occurrence.
std::string DescreveMotivos(std::string_view campo, int ocorrencia, const TabelaMotivos& tabela);

// Bradesco, Cobrança CNAB 400, retorno: motivos por ocorrência (319-328).
const TabelaMotivos& MotivosBradesco();
// The factoring company's own reasons for refused entries and instructions.
const TabelaMotivos& MotivosFactoringNa();
// Itaú, Cobrança CNAB 400, retorno, nota 20: refused entries (03), data changes (17), instructions (16).
const TabelaMotivos& MotivosItau();
// Voiter's reasons for a refused entry (03).
const TabelaMotivos& MotivosVoiter();
// The factoring companies on Itaú's layout: four-character codes.
const TabelaMotivos& MotivosKobold();
const TabelaMotivos& MotivosTrendBank();
// Banco do Brasil, Cobrança CBR643, retorno: natureza do recebimento por comando (87-88).
const TabelaMotivos& MotivosBrasil();
// Caixa, Cobrança Bancária SIGCB CNAB 400, retorno: motivos de rejeição (80-82).
const TabelaMotivos& MotivosCaixa();
// Sicredi, Cobrança CNAB 400, retorno: motivos da ocorrência (319-328), for every occurrence.
const TabelaMotivos& MotivosSicredi();

}  // namespace cobranca::retorno
