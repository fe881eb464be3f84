#include "retorno/moldura.h"

#include <fstream>
#include <limits>
#include <stdexcept>

#include "framework/user_interaction.h"
#include "remessa/formatting.h"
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

std::ifstream Abre(const std::string& nome) {
  std::ifstream in(nome, std::ios::binary);
  if (!in) throw std::runtime_error("Não foi possível abrir o arquivo \"" + nome + "\".");
  return in;
}

int ContaLinhas(const std::string& nome) {
  std::ifstream in = Abre(nome);
  FonteLinhas linhas(in);
  std::string linha;
  int n = 0;
  while (linhas.Proxima(linha))
    if (n < std::numeric_limits<int>::max()) ++n;
  if (in.bad()) throw std::runtime_error("Erro ao ler o arquivo \"" + nome + "\".");
  return n;
}

constexpr size_t kLinhasNaMensagem = 20;

}  // namespace

std::string MensagemNomeArquivo(std::string_view assunto) {
  return "Nome do arquivo fora do padrão para " + std::string(assunto) +
         ".\rVerifique os prefixos e extensões de retorno, cadastrados no Banco.";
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
  remessa::ExibeMensagem(texto, remessa::TtipoMensagem::alerta);
}

void ImportaRetorno(TF_ArquivoRetornoDetalhe& ctx, const Moldura& moldura) {
  ctx.linhas_ignoradas.clear();
  if (!ValidaNomeArquivoRetorno(ctx, ctx.nome_arquivo, moldura.banco)) {
    remessa::ExibeMensagem(MensagemNomeArquivo(moldura.assunto_arquivo), remessa::TtipoMensagem::alerta);
    throw framework::SilentAbort();
  }
  const int total = ContaLinhas(ctx.nome_arquivo);
  ctx.ProgressaoImportacao.SetPosition(0);
  ctx.ProgressaoImportacao.SetMax(total);
  {
    std::ifstream arquivo = Abre(ctx.nome_arquivo);
    std::unique_ptr<LeitorRetorno> leitor = moldura.leitor(ctx.rgLayout.item_index);
    if (!leitor) return;
    LeLinhas(ctx, *leitor, arquivo);
  }
  InformaLinhasIgnoradas(ctx);
}

}  // namespace cobranca::retorno
