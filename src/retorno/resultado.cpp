#include "retorno/resultado.h"

#include <nlohmann/json.hpp>

namespace cobranca::retorno {

namespace {

const char* Tipo(db::DataType t) {
  switch (t) {
    case db::DataType::Text: return "texto";
    case db::DataType::DateTime: return "data";
    default: return "numero";
  }
}

nlohmann::json Valor(const db::Value& v) {
  switch (v.type()) {
    case db::DataType::Null: return nullptr;
    case db::DataType::Integer: return v.AsInteger();
    case db::DataType::Float:
    case db::DataType::DateTime: return v.AsFloat();
    default: return v.AsString();
  }
}

}  // namespace

std::string ResultadoJson(const TF_ArquivoRetornoDetalhe& tela) {
  const MemDataSet& ds = tela.cdsRetorno;
  nlohmann::json colunas = nlohmann::json::array(), linhas = nlohmann::json::array(),
                 ignoradas = nlohmann::json::array();
  for (const MemColumn& c : ds.columns()) colunas.push_back({{"nome", c.name}, {"tipo", Tipo(c.type)}});
  for (size_t r = 0; r < ds.RecordCount(); ++r) {
    nlohmann::json linha = nlohmann::json::array();
    for (size_t c = 0; c < ds.columns().size(); ++c) linha.push_back(Valor(ds.Value(r, c)));
    linhas.push_back(std::move(linha));
  }
  for (const LinhaIgnorada& l : tela.linhas_ignoradas) ignoradas.push_back({{"linha", l.linha}, {"motivo", l.motivo}});
  nlohmann::json resultado = {{"colunas", colunas}, {"linhas", linhas}, {"ignoradas", ignoradas}};
  // texts come from files of any bytes: never let one malformed byte fail the whole result
  return resultado.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace cobranca::retorno
