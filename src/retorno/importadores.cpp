/*
 * Builds, on first use, one catalogue of every importer by appending each bank family's list in a
 * fixed order. The function-local static is initialized once and lives for the whole program, so
 * the pointers and references handed out stay valid. Lookups by export name scan the list and
 * return the first match, so a later importer with a duplicate name is never reached.
 */
#include "retorno/importadores.h"

#include <stdexcept>

#include "retorno/bic.h"
#include "retorno/bradesco.h"
#include "retorno/brasil.h"
#include "retorno/caixa.h"
#include "retorno/citibank.h"
#include "retorno/cnab240.h"
#include "retorno/correspondente.h"
#include "retorno/creditpartners.h"
#include "retorno/fibra.h"
#include "retorno/hsbc.h"
#include "retorno/industrial.h"
#include "retorno/indusval.h"
#include "retorno/itau.h"
#include "retorno/safra.h"
#include "retorno/santander.h"
#include "retorno/sicredi.h"
#include "retorno/unibanco.h"
#include "retorno/votorantim.h"

namespace cobranca::retorno {

namespace {

// Turns an unknown export name into invalid_argument for the two entry points below.
const Importador& Exige(std::string_view exportacao) {
  if (const Importador* i = ImportadorPorExportacao(exportacao)) return *i;
  throw std::invalid_argument("'" + std::string(exportacao) + "' não é um importador de retorno");
}

}  // namespace

// The append order fixes which of two equal export names wins and the order of
// ExportacoesDeImportadores.
const std::vector<Importador>& Importadores() {
  static const std::vector<Importador> importadores = [] {
    std::vector<Importador> todos = ImportadoresBradesco();
    for (Importador& i : ImportadoresCnab240()) todos.push_back(std::move(i));
    for (Importador& i : ImportadoresItau()) todos.push_back(std::move(i));
    for (Importador& i : ImportadoresBrasil()) todos.push_back(std::move(i));
    for (Importador& i : ImportadoresSantander()) todos.push_back(std::move(i));
    for (Importador& i : ImportadoresCaixa()) todos.push_back(std::move(i));
    for (Importador& i : ImportadoresIndustrial()) todos.push_back(std::move(i));
    for (Importador& i : ImportadoresSicredi()) todos.push_back(std::move(i));
    for (Importador& i : ImportadoresSafra()) todos.push_back(std::move(i));
    for (Importador& i : ImportadoresIndusval()) todos.push_back(std::move(i));
    // Citibank, HSBC, Unibanco and BIC
    for (Importador& i : ImportadoresCitibank()) todos.push_back(std::move(i));
    for (Importador& i : ImportadoresHsbc()) todos.push_back(std::move(i));
    for (Importador& i : ImportadoresUnibanco()) todos.push_back(std::move(i));
    for (Importador& i : ImportadoresBic()) todos.push_back(std::move(i));
    // Fibra
    for (Importador& i : ImportadoresFibra()) todos.push_back(std::move(i));
    // the correspondent-bank return and its members
    for (Importador& i : ImportadoresCorrespondente()) todos.push_back(std::move(i));
    // the Credit Partners fund
    for (Importador& i : ImportadoresCreditPartners()) todos.push_back(std::move(i));
    // Votorantim, Banco do Nordeste, Rural and Cruzeiro do Sul
    for (Importador& i : ImportadoresVotorantim()) todos.push_back(std::move(i));
    return todos;
  }();
  return importadores;
}

// Linear scan returning a pointer into the static catalogue, or null when no importer has that
// name.
const Importador* ImportadorPorExportacao(std::string_view exportacao) {
  for (const Importador& i : Importadores())
    if (exportacao == i.exportacao) return &i;
  return nullptr;
}

// Lists names in catalogue order, duplicates included.
std::vector<std::string> ExportacoesDeImportadores() {
  std::vector<std::string> nomes;
  for (const Importador& i : Importadores()) nomes.push_back(i.exportacao);
  return nomes;
}

// Throws invalid_argument before any reading when the name is unknown.
void ImportaPorExportacao(std::string_view exportacao, TF_ArquivoRetornoDetalhe& ctx) {
  Importa(ctx, Exige(exportacao));
}

std::vector<text::RecordSpec> DescreveImportador(std::string_view exportacao) {
  return Descreve(Exige(exportacao));
}

}  // namespace cobranca::retorno
