// The generation driver: what b_Enviar of the remittance detail screen runs for
// the batches screen's current batch. It checks the instruction mappings and the
// collection kinds, works out the file's name and folder, checks the homologation
// key and then writes the file with the library's own layout generator (found by
// its exact name in the export table), with the CobreBemX automation component,
// or hands the batch to the PlugBoleto service; finally it records the file in
// the batch.
//
// It lives with the exports because it reaches the layouts, the online service
// and the export table, which no lower layer sees. The library installs it into
// the detail screen at load (remessa::InstalaDriverGeracao).
//
// A file appears whole, under its final name, together with its record in the
// batch, or not at all: the route writes a temporary file beside the final one,
// and the batch row, the stored folders and the rename are one unit of work.
// A refused or failed route leaves the batch open and an earlier file of the
// name as it was.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "remessa/arquivo_remessa_detalhe.h"
#include "remessa/cobrebemx.h"

namespace cobranca::library {

// The generator cannot be resolved; only GeraRemessaLayout catches it.
class ErroCarregandoDll : public std::runtime_error {
 public:
  ErroCarregandoDll() : std::runtime_error("erro tratado") {}
};

// A layout generator as the export table reaches it: one pointer, the address
// of a variable that holds the detail form.
using GeradorLayout = std::function<void(void* contexto)>;
// The generator of the export named exactly so (letter case counts); empty when
// the library exports no generator of that name.
GeradorLayout ProcuraGeradorLayout(const std::string& nome);

// What the driver reaches outside itself; tests put their own in place.
struct RecursosGeracao {
  std::function<GeradorLayout(const std::string&)> procura_gerador = ProcuraGeradorLayout;
  // The automation object of the CobreBemX route; the default has no component.
  std::function<std::unique_ptr<remessa::CobreBemXContaCorrente>()> cria_cobrebemx = remessa::CriaCobreBemX;
};
// Installs resources and gives back the previous ones.
RecursosGeracao TrocaRecursosGeracao(RecursosGeracao recursos);

// The driver. Refusals show their message and end with a silent abort.
void GeraArquivoRemessa(remessa::TF_ArquivoRemessaDetalhe& form);

// Calls the generator that REMESSA_COBRANCA_ELETRONICA of Q_Banco names with the
// form as context; false when no file was generated (no such generator, or the
// generator refused the batch after its message).
bool GeraRemessaLayout(remessa::TF_ArquivoRemessaDetalhe& form);

}  // namespace cobranca::library
