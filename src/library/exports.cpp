// The C boundary of the plug-in. Every export forwards to its routine and keeps
// any error from crossing into the host (library/export_guard.h).
#include <map>
#include <memory>
#include <string>

#include "layouts/catalog.h"
#include "layouts/contexto_lote.h"
#include "library/entry_points.h"
#include "library/export_guard.h"
#include "session/global_library.h"

#define COBRANCA_EXPORT extern "C" __attribute__((visibility("default")))

using cobranca::library::Guard;

COBRANCA_EXPORT const char* cobranca_last_error() {
  const cobranca::library::LastError& last = cobranca::library::LastExportError();
  return last.failed ? last.message.c_str() : nullptr;
}

// The first two arguments are the host's and never read.
COBRANCA_EXPORT void DBSyncXE(void* /*reserved1*/, void* /*reserved2*/, const char* parameters) {
  Guard("DBSyncXE", [&] { cobranca::library::DBSyncXE(parameters ? parameters : ""); });
}

COBRANCA_EXPORT void SetEmpresa(double company) {
  Guard("SetEmpresa", [&] { cobranca::library::SetEmpresa(company); });
}

namespace {

// Generation contexts opened by cobranca_remessa_contexto_abrir, by the pointer
// handed out; they live on the session's connection, so LibExit ends them.
std::map<void*, std::unique_ptr<cobranca::layouts::ContextoLote>>& Contextos() {
  static std::map<void*, std::unique_ptr<cobranca::layouts::ContextoLote>> contextos;
  return contextos;
}

}  // namespace

COBRANCA_EXPORT void LibExit() {
  Guard("LibExit", [] {
    Contextos().clear();
    cobranca::library::LibExit();
  });
}

// Layout generators: one pointer, the address of a variable that holds the
// remittance detail form.
#define COBRANCA_GERADOR(name) \
  COBRANCA_EXPORT void name(void* contexto) { \
    Guard(#name, [&] { cobranca::layouts::GeraRemessa(#name, contexto); }); \
  }
#define COBRANCA_IMPORTADOR(name)  // in exports_retorno.cpp
#include "library/exports.inc"
#undef COBRANCA_GERADOR
#undef COBRANCA_IMPORTADOR

// For a host without the remittance screens: the generation context of a batch,
// with its rows open, the layout index of its account (indice < 0) or the one
// given, and the file to write. Gives the pointer a layout export takes, or
// null on failure; the context lives until cobranca_remessa_contexto_fechar.
COBRANCA_EXPORT void* cobranca_remessa_contexto_abrir(double sequencial_remessa, int indice, const char* arquivo) {
  void* pointer = nullptr;
  Guard("cobranca_remessa_contexto_abrir", [&] {
    auto contexto = std::make_unique<cobranca::layouts::ContextoLote>(
        cobranca::session::Session(), sequencial_remessa, indice, arquivo ? arquivo : "");
    pointer = contexto->Ponteiro();
    Contextos()[pointer] = std::move(contexto);
  });
  return pointer;
}

// The export name the bank configuration gives the batch (REMESSA_COBRANCA_ELETRONICA);
// null for a pointer that is no open context.
COBRANCA_EXPORT const char* cobranca_remessa_contexto_layout(void* contexto) {
  auto it = Contextos().find(contexto);
  return it == Contextos().end() ? nullptr : it->second->ExportConfigurado().c_str();
}

// The records the last layout export wrote to the context's file: 0 when it
// wrote none (a refused layout index, an error), -1 for a pointer that is no
// open context.
COBRANCA_EXPORT long cobranca_remessa_contexto_registros(void* contexto) {
  auto it = Contextos().find(contexto);
  return it == Contextos().end() ? -1 : it->second->form().registros_gravados;
}

COBRANCA_EXPORT void cobranca_remessa_contexto_fechar(void* contexto) {
  Guard("cobranca_remessa_contexto_fechar", [&] { Contextos().erase(contexto); });
}

__attribute__((constructor)) static void OnLoad() {
  Guard("load", [] {
    cobranca::library::SetExportAnchor(reinterpret_cast<const void*>(&cobranca_last_error));
    cobranca::library::LoadLibrary();
  });
}
