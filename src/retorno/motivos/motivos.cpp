/*
 * Turns a reason field into text: DescreveMotivos cuts the field into codes of the table's width
 * and trims each one. It then asks Procura for the first entry matching the occurrence and code,
 * wildcards included, and joins the descriptions where the table's separator says.
 */
#include "retorno/motivos/motivos.h"

#include "text/encoding.h"

namespace cobranca::retorno {

const Motivo* TabelaMotivos::Procura(int ocorrencia, std::string_view codigo) const {
  for (const Motivo& m : entradas_)
    if ((m.ocorrencia == ocorrencia || m.ocorrencia == kQualquerOcorrencia) &&
        (m.codigo == codigo || m.codigo == kQualquerCodigo))
      return &m;
  return nullptr;
}

std::string DescreveMotivos(std::string_view campo, int ocorrencia, const TabelaMotivos& tabela) {
  std::string texto;
  std::string resto(campo);
  while (!resto.empty()) {
    std::string codigo = text::Utf8Substr(resto, 0, tabela.largura());
    resto.erase(0, codigo.size());
    while (!codigo.empty() && static_cast<unsigned char>(codigo.back()) <= ' ') codigo.pop_back();
    while (!codigo.empty() && static_cast<unsigned char>(codigo.front()) <= ' ') codigo.erase(0, 1);
    // A blank slot between codes, such as "  ", is skipped before any lookup, whichever separator
    // the table uses.
    if (codigo.empty()) continue;
    const Motivo* m = tabela.Procura(ocorrencia, codigo);
    if (tabela.separador() == Separador::AntesDeCadaDescricao && !m) continue;
    if (!texto.empty()) texto += ", ";
    if (m) texto += m->descricao;
  }
  return texto;
}

}  // namespace cobranca::retorno
