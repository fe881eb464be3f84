// The frame every return importer runs: check the file name for the bank, open
// the file once, refuse a remittance, count the lines and size the progress bar,
// pick the reader of the layout index, read every line inside its own guard, and
// tell the user which event lines produced no row. A member supplies only its
// reader.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/registro.h"

namespace cobranca::retorno {

// Goes over every line of the file once, as `linha` reads it; a line it fails
// on is left to the reading proper, which reports it.
using PercorreLinhas = std::function<void(const std::function<void(const Registro&)>& linha)>;

// Reads the lines of one file in one layout; it lives for one import, so what it
// keeps between lines (a header's date, the last segment T) ends with the call.
class LeitorRetorno {
 public:
  virtual ~LeitorRetorno() = default;
  // Before the lines are read one by one: a reader that needs the whole file
  // first (a trailer that speaks for every event) goes over it with
  // `percorre`, without the progress bar. false ends the import, nothing read.
  virtual bool Prepara(const PercorreLinhas&) { return true; }
  // One line, inside the per-line guard: an exception cancels the row being built
  // (cdsRetorno.Cancel) and the line is skipped.
  virtual void LeLinha(const Registro& registro) = 0;
};

struct Moldura {
  double banco = 0;             // the bank the file name is checked for
  std::string assunto_arquivo;  // names the bank in the file-name message: "o Banco Bradesco"
  // The reader of a layout index; null ends the import without reading (a member
  // shows its layout message first where it has one).
  std::function<std::unique_ptr<LeitorRetorno>(int indice)> leitor;
  std::string cadastro = "no Banco";  // where the file-name message says the prefixes are registered
};

// The import of ctx.nome_arquivo, which may also name a pipe. Ends with
// framework::SilentAbort after its message, reading nothing, when the file name
// is not valid for the bank or the file begins with a remittance header; a file
// that cannot be read throws; every other failure stays within its line.
void ImportaRetorno(TF_ArquivoRetornoDetalhe& ctx, const Moldura& moldura);

// The guarded loop over the lines of `fonte`, advancing the progress bar; the
// skipped lines go to ctx.linhas_ignoradas.
void LeLinhas(TF_ArquivoRetornoDetalhe& ctx, LeitorRetorno& leitor, std::istream& fonte);

// The reader's first pass over `fonte` (LeitorRetorno::Prepara), which is then
// back at its start; false: the import ends with nothing read.
bool PreparaLeitor(TF_ArquivoRetornoDetalhe& ctx, LeitorRetorno& leitor, std::istream& fonte);

// Tells the user which event lines produced no row (a message, and error log rows
// where the host gave a log); nothing when every line was read.
void InformaLinhasIgnoradas(TF_ArquivoRetornoDetalhe& ctx);

// "Nome do arquivo fora do padrão para " + subject + "." + CR + the advice to look
// at the prefixes registered `cadastro` ("no Banco").
std::string MensagemNomeArquivo(std::string_view assunto, std::string_view cadastro = "no Banco");
// The refusal of a file whose first record is a remittance header.
std::string MensagemArquivoDeRemessa();
// "Layout \"CNAB240\" não disponível para " + subject (which carries its own dot).
std::string MensagemLayout(std::string_view assunto);

}  // namespace cobranca::retorno
