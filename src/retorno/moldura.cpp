#include "retorno/moldura.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "framework/mensagem.h"
#include "framework/user_interaction.h"
#include "retorno/rotinas_retorno.h"

namespace cobranca::retorno {

namespace {

// Lines as the host's text files end them: LF, CR LF or a lone CR. Counting and
// reading go through this one reader, so the progress bar's maximum is the number
// of lines read.
class FonteLinhas {
 public:
  explicit FonteLinhas(std::istream& in) : in_(in) {}

  bool Proxima(std::string& linha) {
    if (resto_ == std::string::npos) {
      if (!std::getline(in_, atual_)) return false;
      if (!atual_.empty() && atual_.back() == '\r') atual_.pop_back();
      resto_ = 0;
    }
    size_t cr = atual_.find('\r', resto_);
    if (cr == std::string::npos) {
      linha.assign(atual_, resto_, std::string::npos);
      resto_ = std::string::npos;
    } else {
      linha.assign(atual_, resto_, cr - resto_);
      resto_ = cr + 1;
    }
    return true;
  }

 private:
  std::istream& in_;
  std::string atual_;
  size_t resto_ = std::string::npos;  // where the next line starts within atual_
};

// The return file, opened once. A file on disk is counted and then read again
// from its start; any other input (a pipe, a terminal) gives its lines only once,
// so it is kept in memory and counted there.
class ArquivoRetorno {
 public:
  explicit ArquivoRetorno(const std::string& nome) : arquivo_(nome, std::ios::binary) {
    if (!arquivo_) throw std::runtime_error("Não foi possível abrir o arquivo \"" + nome + "\".");
    if (arquivo_.tellg() == std::streampos(-1)) {
      std::ostringstream copia;
      copia << arquivo_.rdbuf();
      memoria_.str(std::move(copia).str());
      fonte_ = &memoria_;
    }
    FonteLinhas linhas(*fonte_);
    std::string linha;
    while (linhas.Proxima(linha)) {
      if (total_ == 0) primeira_ = linha;
      if (total_ < std::numeric_limits<int>::max()) ++total_;
    }
    fonte_->clear();
    if (arquivo_.bad() || !fonte_->seekg(0)) throw std::runtime_error("Erro ao ler o arquivo \"" + nome + "\".");
  }

  std::istream& fonte() { return *fonte_; }
  int total() const { return total_; }
  const std::string& primeira() const { return primeira_; }

 private:
  std::ifstream arquivo_;
  std::istringstream memoria_;
  std::istream* fonte_ = &arquivo_;
  int total_ = 0;
  std::string primeira_;
};

// A remittance read as a return would turn its instruction codes into occurrences
// (06, a payment), so a file whose first record is a remittance header is no
// return. A CNAB 240 record has its batch and record type at 4-8, all digits; of
// those only the file header (00000) tells, by its code at 143. Any other record
// is CNAB 400, whose header begins with "01" for a remittance and "02" for a
// return; so a CNAB 240 file of a bank numbered 01x never reads as a remittance.
bool CabecalhoDeRemessa(std::string_view r) {
  const std::string_view lote_e_tipo = r.substr(std::min<size_t>(r.size(), 3), 5);
  if (lote_e_tipo.size() == 5 && lote_e_tipo.find_first_not_of("0123456789") == std::string_view::npos)
    return lote_e_tipo == "00000" && r.size() >= 143 && r[142] == '1';
  return r.starts_with("01");
}

constexpr size_t kLinhasNaMensagem = 20;

}  // namespace

std::string MensagemNomeArquivo(std::string_view assunto, std::string_view cadastro) {
  return "Nome do arquivo fora do padrão para " + std::string(assunto) +
         ".\rVerifique os prefixos e extensões de retorno, cadastrados " + std::string(cadastro) + ".";
}

std::string MensagemArquivoDeRemessa() {
  return "O arquivo escolhido é um arquivo de remessa, não de retorno: nenhum registro foi importado."
         "\rVerifique se foi escolhido o arquivo de retorno enviado pelo banco.";
}

std::string MensagemLayout(std::string_view assunto) {
  return "Layout \"CNAB240\" não disponível para " + std::string(assunto);
}

void LeLinhas(TF_ArquivoRetornoDetalhe& ctx, LeitorRetorno& leitor, std::istream& fonte) {
  FonteLinhas linhas(fonte);
  std::string linha;
  int64_t numero = 0;
  while (linhas.Proxima(linha)) {
    ++numero;
    ctx.ProgressaoImportacao.StepIt();
    try {
      leitor.LeLinha(Registro(linha, numero));
    } catch (const std::exception& e) {
      ctx.cdsRetorno.Cancel();
      ctx.linhas_ignoradas.push_back({numero, e.what()});
    } catch (...) {
      ctx.cdsRetorno.Cancel();
      ctx.linhas_ignoradas.push_back({numero, "falha desconhecida"});
    }
  }
  if (fonte.bad()) throw std::runtime_error("Erro ao ler o arquivo \"" + ctx.nome_arquivo + "\".");
}

bool PreparaLeitor(TF_ArquivoRetornoDetalhe& ctx, LeitorRetorno& leitor, std::istream& fonte) {
  bool percorrida = false;
  const bool segue = leitor.Prepara([&](const std::function<void(const Registro&)>& le) {
    FonteLinhas linhas(fonte);
    std::string linha;
    int64_t numero = 0;
    while (linhas.Proxima(linha)) {
      try {
        le(Registro(linha, ++numero));
      } catch (const std::exception&) {
        // the reading proper reports the line
      }
    }
    percorrida = true;
  });
  if (percorrida) {
    const bool falhou = fonte.bad();
    fonte.clear();
    if (falhou || !fonte.seekg(0)) throw std::runtime_error("Erro ao ler o arquivo \"" + ctx.nome_arquivo + "\".");
  }
  return segue;
}

void InformaLinhasIgnoradas(TF_ArquivoRetornoDetalhe& ctx) {
  const auto& ignoradas = ctx.linhas_ignoradas;
  if (ignoradas.empty()) return;
  std::string texto = ignoradas.size() == 1
                          ? std::string("1 linha do arquivo não foi importada:")
                          : std::to_string(ignoradas.size()) + " linhas do arquivo não foram importadas:";
  for (size_t i = 0; i < ignoradas.size() && i < kLinhasNaMensagem; ++i)
    texto += "\rLinha " + std::to_string(ignoradas[i].linha) + ": " + ignoradas[i].motivo;
  if (ignoradas.size() > kLinhasNaMensagem)
    texto += "\r... e mais " + std::to_string(ignoradas.size() - kLinhasNaMensagem) + ".";
  for (const LinhaIgnorada& l : ignoradas)
    GravaErroRetorno(ctx, static_cast<double>(l.linha), "Linha não importada: " + l.motivo);
  framework::ExibeMensagem(texto, framework::TtipoMensagem::alerta);
}

void ImportaRetorno(TF_ArquivoRetornoDetalhe& ctx, const Moldura& moldura) {
  ctx.linhas_ignoradas.clear();
  if (!ValidaNomeArquivoRetorno(ctx, ctx.nome_arquivo, moldura.banco)) {
    framework::ExibeMensagem(MensagemNomeArquivo(moldura.assunto_arquivo, moldura.cadastro),
                             framework::TtipoMensagem::alerta);
    throw framework::SilentAbort();
  }
  ArquivoRetorno arquivo(ctx.nome_arquivo);
  if (CabecalhoDeRemessa(arquivo.primeira())) {
    framework::ExibeMensagem(MensagemArquivoDeRemessa(), framework::TtipoMensagem::alerta);
    throw framework::SilentAbort();
  }
  ctx.ProgressaoImportacao.SetPosition(0);
  ctx.ProgressaoImportacao.SetMax(arquivo.total());
  std::unique_ptr<LeitorRetorno> leitor = moldura.leitor(ctx.rgLayout.item_index);
  if (!leitor || !PreparaLeitor(ctx, *leitor, arquivo.fonte())) return;
  LeLinhas(ctx, *leitor, arquivo.fonte());
  InformaLinhasIgnoradas(ctx);
}

}  // namespace cobranca::retorno
