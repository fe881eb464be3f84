// The return importers at the C boundary, and the return screen for a host that
// has none of its own.
//
// An importer takes one pointer: the address of a variable that holds the
// host's return screen. The screen is a C++ object of this plug-in, so a host
// outside it asks the plug-in to make one (cobranca_retorno_contexto_abrir),
// hands its address to the importer, reads the result as JSON text and closes it.
// Failures never cross the boundary: cobranca_last_error() gives the message of
// the last failed call, null after one that succeeded (a silent abort, after
// the importer's own message, reads "Operation aborted").
#include <map>
#include <memory>
#include <string>

#include "library/export_guard.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/importadores.h"
#include "retorno/resultado.h"

#define COBRANCA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using cobranca::retorno::TF_ArquivoRetornoDetalhe;

using cobranca::library::Guard;

// Screens opened for hosts without their own, with the last result text handed out.
struct TelaAberta {
  std::unique_ptr<TF_ArquivoRetornoDetalhe> tela;
  std::string resultado;
};

std::map<void*, TelaAberta>& Telas() {
  static std::map<void*, TelaAberta> telas;
  return telas;
}

TelaAberta& Aberta(void* tela) {
  auto it = Telas().find(tela);
  if (it == Telas().end()) throw std::invalid_argument("not an open return screen");
  return it->second;
}

}  // namespace

// The name the return exports first reported their failures under; the same
// state as cobranca_last_error().
COBRANCA_EXPORT const char* cobranca_retorno_ultimo_erro() {
  const cobranca::library::LastError& last = cobranca::library::LastExportError();
  return last.failed ? last.message.c_str() : nullptr;
}

#define COBRANCA_IMPORTADOR(name) \
  COBRANCA_EXPORT void name(void* contexto) { \
    Guard(#name, [&] { cobranca::retorno::ImportaPorExportacao(#name, cobranca::retorno::ContextoRetorno(contexto)); }); \
  }
#define COBRANCA_GERADOR(name)  // in exports.cpp
#include "library/exports.inc"
#undef COBRANCA_GERADOR
#undef COBRANCA_IMPORTADOR

// A return screen on the session's connection for the file, the batch's bank and
// account and the layout index; null on failure. Close it before LibExit.
COBRANCA_EXPORT void* cobranca_retorno_contexto_abrir(const char* arquivo, double banco, double conta, int indice) {
  void* ponteiro = nullptr;
  Guard("cobranca_retorno_contexto_abrir", [&] {
    auto tela = std::make_unique<TF_ArquivoRetornoDetalhe>();
    tela->nome_arquivo = arquivo ? arquivo : "";
    tela->codigo_banco = banco;
    tela->sequencial_conta_corrente = conta;
    tela->rgLayout.item_index = indice;
    ponteiro = tela.get();
    Telas()[ponteiro].tela = std::move(tela);
  });
  return ponteiro;
}

// The screen's progress bar calls `desenha` (position, maximum) whenever it moves.
COBRANCA_EXPORT void cobranca_retorno_contexto_progresso(void* tela, void (*desenha)(void* dados, int posicao, int maximo),
                                                         void* dados) {
  Guard("cobranca_retorno_contexto_progresso", [&] {
    auto& barra = Aberta(tela).tela->ProgressaoImportacao;
    if (!desenha) barra.OnChange = nullptr;
    else barra.OnChange = [=](const cobranca::retorno::TProgressBar& b) { desenha(dados, b.position, b.max); };
  });
}

// The rows and the skipped lines as JSON (see retorno/resultado.h); valid until
// the next call for the same screen or its closing. Null on failure.
COBRANCA_EXPORT const char* cobranca_retorno_contexto_resultado(void* tela) {
  const char* texto = nullptr;
  Guard("cobranca_retorno_contexto_resultado", [&] {
    TelaAberta& aberta = Aberta(tela);
    aberta.resultado = cobranca::retorno::ResultadoJson(*aberta.tela);
    texto = aberta.resultado.c_str();
  });
  return texto;
}

COBRANCA_EXPORT void cobranca_retorno_contexto_fechar(void* tela) {
  Guard("cobranca_retorno_contexto_fechar", [&] { Telas().erase(tela); });
}
