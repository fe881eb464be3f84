// Reason tables of the return files: for an occurrence, the bank's description
// of each reason code. One file per bank holds its table as data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cobranca::retorno {

// A reason that means the same whatever the occurrence.
inline constexpr int kQualquerOcorrencia = -1;
// An entry for every code of its occurrence (a bank that only says that there is a reason).
inline constexpr std::string_view kQualquerCodigo = "*";

struct Motivo {
  int ocorrencia;        // the occurrence code the reason comes with
  std::string_view codigo;       // the reason code as the file writes it ("00")
  std::string_view descricao;
};

// Where the ", " between two reasons goes: before every code after the first
// (a code without a description still adds it), or only before a description
// added to a text that is not empty.
enum class Separador { AntesDeCadaCodigo, AntesDeCadaDescricao };

class TabelaMotivos {
 public:
  // `largura`: the characters of one code in the file.
  explicit TabelaMotivos(std::vector<Motivo> entradas, size_t largura = 2,
                         Separador separador = Separador::AntesDeCadaCodigo)
      : entradas_(std::move(entradas)), largura_(largura), separador_(separador) {}
  // The first entry of the occurrence (or of any occurrence) and code; null when there is none.
  const Motivo* Procura(int ocorrencia, std::string_view codigo) const;
  const std::vector<Motivo>& entradas() const { return entradas_; }
  size_t largura() const { return largura_; }
  Separador separador() const { return separador_; }

 private:
  std::vector<Motivo> entradas_;
  size_t largura_;
  Separador separador_;
};

// The reason text of a reason field: the field (already trimmed) is cut into
// codes of the table's width; each non-blank code adds its description, if the
// table has one for the occurrence, after ", " where the table's separator says.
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
// The correspondent-bank CNAB 400 return: reasons of a refused entry (03),
// write-off (15) and instruction (16); a code without a text adds nothing.
const TabelaMotivos& MotivosCorrespondente();
// Banco Pine, Cobrança CNAB 400, retorno: the reasons at 302-351.
const TabelaMotivos& MotivosPine();
// Banco Paulista, Cobrança CNAB 400, retorno: the occurrence's own text.
const TabelaMotivos& MotivosPaulista();
// Sicredi, Cobrança CNAB 400, retorno: motivos da ocorrência (319-328), for every occurrence.
const TabelaMotivos& MotivosSicredi();
// Banco Safra, Cobrança CNAB 400, retorno: the reason at 105-107, three characters.
const TabelaMotivos& MotivosSafra();
// Banco Fibra, Cobrança CNAB 400, retorno: the reasons at 302-321.
const TabelaMotivos& MotivosFibra();

// The correspondent-bank members' own tables: the codes each bank's layout
// lists for an occurrence, with the correspondent-bank descriptions.
const TabelaMotivos& MotivosDaycoval();
const TabelaMotivos& MotivosFibraCorrespondente();
const TabelaMotivos& MotivosRendimento();
// Banco Prosper: any reason of a refused entry (03) reads "-".
const TabelaMotivos& MotivosProsper();
// HSBC, Cobrança Registrada CNAB 400, retorno: the error code at 302-303 of a settlement (06).
const TabelaMotivos& MotivosHsbc();
// Unibanco, Cobrança Registrada CNAB 400, retorno: up to three reasons at 380-385, for every occurrence.
const TabelaMotivos& MotivosUnibanco();
// BIC Banco, Cobrança CNAB 400, retorno: the reason at 135-136.
const TabelaMotivos& MotivosBic();

}  // namespace cobranca::retorno
