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
  // texts come from files of any bytes: never let one malformed byte fail the whole result
  auto texto_de = [](const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
  nlohmann::json colunas = nlohmann::json::array(), ignoradas = nlohmann::json::array();
  for (const MemColumn& c : ds.columns()) colunas.push_back({{"nome", c.name}, {"tipo", Tipo(c.type)}});
  for (const LinhaIgnorada& l : tela.linhas_ignoradas) ignoradas.push_back({{"linha", l.linha}, {"motivo", l.motivo}});

  // A file of a million events: the rows are written one at a time, never as one
  // JSON tree beside the dataset, and the text is sized first so that it is not
  // copied while it grows. The keys come in the order a JSON object sorts them.
  nlohmann::json linha = nlohmann::json::array();
  auto texto_da_linha = [&](size_t r) {
    linha.clear();
    for (size_t c = 0; c < ds.columns().size(); ++c) linha.push_back(Valor(ds.Value(r, c)));
    return texto_de(linha);
  };
  const std::string inicio = "{\"colunas\":" + texto_de(colunas) + ",\"ignoradas\":" + texto_de(ignoradas) +
                             ",\"linhas\":[";
  const std::string fim = "]}";
  size_t tamanho = inicio.size() + fim.size();
  for (size_t r = 0; r < ds.RecordCount(); ++r) tamanho += texto_da_linha(r).size() + 1;
  std::string resultado;
  resultado.reserve(tamanho);
  resultado += inicio;
  for (size_t r = 0; r < ds.RecordCount(); ++r) {
    if (r > 0) resultado += ',';
    resultado += texto_da_linha(r);
  }
  resultado += fim;
  return resultado;
}

}  // namespace cobranca::retorno
