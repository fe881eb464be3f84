/*
 * Gathers every remittance layout into one list, built once on first call, and looks layouts up by
 * name to write a remittance. List order decides which layout FindLayout returns when two share a
 * name, since the first one wins. GeraRemessa resolves the name, wraps the host's context pointer
 * in a FormSource and hands it to that layout's Generate.
 */
#include "layouts/catalog.h"

#include <stdexcept>
#include <string>

#include "layouts/cnab240.h"
#include "layouts/cnab400_abc.h"
#include "layouts/cnab400_bradesco.h"
#include "layouts/cnab400_bradesco_fundos.h"
#include "layouts/cnab400_bradesco_registro7.h"
#include "layouts/cnab400_brasil.h"
#include "layouts/cnab400_caixa.h"
#include "layouts/cnab400_citibank.h"
#include "layouts/cnab400_correspondente.h"
#include "layouts/cnab400_daycoval.h"
#include "layouts/cnab400_fibra.h"
#include "layouts/cnab400_factoring.h"
#include "layouts/cnab400_industrial.h"
#include "layouts/cnab400_itau.h"
#include "layouts/cnab400_safra.h"
#include "layouts/cnab400_real.h"
#include "layouts/cnab400_rendimento.h"
#include "layouts/cnab400_santander.h"
#include "layouts/cnab400_sicredi.h"
#include "layouts/cnab400_sicoob.h"
#include "layouts/cnab400_sofisa.h"
#include "layouts/cnab400_votorantim.h"

namespace cobranca::layouts {

const std::vector<const Layout*>& Layouts() {
  // An immediately invoked lambda initialises a function-local static, so the list is built once,
  // on first use, and calling each accessor inside it builds that family before its pointers are
  // copied.
  static const std::vector<const Layout*> all = [] {
    std::vector<const Layout*> v = {
        &RemessaBradesco(),
        &RemessaCnab240(),
    };
    // The families are appended in the order listed, each keeping its own internal order.
    for (const std::vector<const Layout*>* family : {&FundosBradesco(), &Registro7Bradesco(), &MembrosBrasil(),
                                                     &LayoutsItau(), &LayoutsSantander(), &LayoutsCaixa(),
                                                     &LayoutsIndustrial(), &LayoutsSafra(), &LayoutsDaycoval(),
                                                     &LayoutsRendimento()})
      v.insert(v.end(), family->begin(), family->end());
    v.push_back(&RemessaSicoob());
    // Sicredi
    v.insert(v.end(), LayoutsSicredi().begin(), LayoutsSicredi().end());
    // Citibank, HSBC, Unibanco and BIC
    v.insert(v.end(), LayoutsCitibank().begin(), LayoutsCitibank().end());
    // Sofisa and Fibra
    v.insert(v.end(), LayoutsSofisa().begin(), LayoutsSofisa().end());
    v.insert(v.end(), LayoutsFibra().begin(), LayoutsFibra().end());
    // ABC Brasil and the correspondent-bank layout
    v.insert(v.end(), LayoutsAbc().begin(), LayoutsAbc().end());
    v.insert(v.end(), LayoutsCorrespondente().begin(), LayoutsCorrespondente().end());
    // factoring companies: FATURIZACAO and the short header
    v.insert(v.end(), LayoutsFactoring().begin(), LayoutsFactoring().end());
    // Votorantim, Banco do Nordeste, Rural, Prosper and Cruzeiro do Sul
    v.insert(v.end(), LayoutsVotorantim().begin(), LayoutsVotorantim().end());
    // Banco Real, on its own rows
    v.push_back(&RemessaReal());
    return v;
  }();
  return all;
}

const Layout* FindLayout(std::string_view export_name) {
  // A linear scan that compares whole names; when two layouts share a name, the earlier one in the
  // list wins.
  for (const Layout* l : Layouts())
    if (l->name() == export_name) return l;
  return nullptr;
}

void GeraRemessa(std::string_view export_name, void* contexto) {
  const Layout* layout = FindLayout(export_name);
  // An unknown name is treated as a programming error and thrown as logic_error, not shown to the
  // user as a message.
  if (!layout) throw std::logic_error("no remittance layout named " + std::string(export_name));
  FormSource source(remessa::ContextoGeracao(contexto));
  // Any exception from generation propagates to the caller unchanged.
  layout->Generate(source);
}

}  // namespace cobranca::layouts
