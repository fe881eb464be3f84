#include "plugboleto/lote_json.h"

#include <nlohmann/json.hpp>

#include "plugboleto/base64.h"
#include "plugboleto/cliente_http.h"
#include "plugboleto/erro.h"
#include "text/datetime.h"
#include "text/encoding.h"
#include "text/format_settings.h"

namespace cobranca::plugboleto {

using nlohmann::json;

namespace {

// Gives the value of one hex digit in either case, or -1 so the caller rejects the whole escape;
// 'F' gives 15, 'g' gives -1.
int ValorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every rejection of an answer passes through here, so the message names the answer kind (o_que)
// and the reason.
[[noreturn]] void Invalida(const std::string& o_que, const std::string& motivo) {
  throw ErroPlugBoleto("Resposta inválida do PlugBoleto (" + o_que + "): " + motivo);
}

// Text of the service quoted in a message is cut short: an answer of megabytes
// must not become a message box of megabytes.
std::string Citacao(std::string_view texto) {
  // A UTF-8 text never has more characters than bytes, so the cheap byte size settles short texts
  // first; a 400-byte text of 250 characters is still returned whole.
  if (texto.size() <= kMaxCitacao || text::Utf8Length(texto) <= kMaxCitacao) return std::string(texto);
  return text::Utf8Substr(texto, 0, kMaxCitacao) + "...";
}

// A private type thrown from the parser callback, so depth overflow can be told apart from
// json::exception and gets its own message.
struct AninhamentoExcessivo {};

// The parser itself keeps its own stack, but dumping, comparing or copying a
// value recurses once per level: deeper answers are refused while parsing.
json Analisa(const std::string& resposta, const std::string& o_que) {
  // The depth passed for a container start is that of its parent, so the top-level '[' is at 0 and
  // a container opening at depth 64 or more is refused; returning true keeps every value.
  auto limita = [](int profundidade, json::parse_event_t evento, json&) {
    bool abre = evento == json::parse_event_t::object_start || evento == json::parse_event_t::array_start;
    if (abre && profundidade >= kMaxAninhamento) throw AninhamentoExcessivo{};
    return true;
  };
  try {
    // The answer is made valid UTF-8 first, because the parser rejects invalid UTF-8 and the
    // service may send Windows-1252 bytes.
    return json::parse(TextoRecebido(resposta), limita);
  } catch (const AninhamentoExcessivo&) {
    Invalida(o_que, "a resposta passa de " + std::to_string(kMaxAninhamento) + " níveis de aninhamento.");
  } catch (const json::exception& e) {
    Invalida(o_que, "não é um JSON válido. " + Citacao(e.what()));
  }
}

// The member is returned only if the container is an object, the key exists and its type matches
// exactly; anything else throws.
const json& Membro(const json& objeto, const char* chave, json::value_t tipo, const std::string& o_que) {
  if (!objeto.is_object()) Invalida(o_que, std::string("esperava um objeto com \"") + chave + "\".");
  auto it = objeto.find(chave);
  if (it == objeto.end()) Invalida(o_que, std::string("falta \"") + chave + "\".");
  if (it->type() != tipo) Invalida(o_que, std::string("\"") + chave + "\" não tem o tipo esperado.");
  return *it;
}

// A number where a string is required is refused, not converted.
std::string Texto(const json& objeto, const char* chave, const std::string& o_que) {
  return Membro(objeto, chave, json::value_t::string, o_que).get<std::string>();
}

// A key the client only shows or stores: a text as it is, a number or true/false
// as its JSON; nothing when absent, null, an array or an object.
std::string TextoLivre(const json& objeto, const char* chave) {
  auto it = objeto.find(chave);
  // is_structured covers arrays and objects; {"x":5} gives "5", {"x":true} gives "true", {"x":"a"}
  // gives "a".
  if (it == objeto.end() || it->is_null() || it->is_structured()) return "";
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

// The second overload is needed because ordered_json, which keeps keys in insertion order, is a
// distinct type.
std::string Dump(const json& j) { return j.dump(-1, ' ', /*ensure_ascii=*/true); }
std::string Dump(const nlohmann::ordered_json& j) { return j.dump(-1, ' ', /*ensure_ascii=*/true); }

}  // namespace

std::string ConsultaIdsIntegracao(const std::vector<std::string>& ids) {
  // Example: ids "1" and "2" give "?IdIntegracao=1,2"; an empty list gives just "?IdIntegracao=".
  std::string q = "?IdIntegracao=";
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) q += ',';
    q += CodificaUrl(ids[i]);
  }
  return q;
}

std::string CorpoLote(const std::vector<std::string>& ids) {
  json lista = json::array();
  // Ids pass through TextoRecebido because dumping requires valid UTF-8; a Windows-1252 id is
  // converted instead of making Dump throw.
  for (const auto& id : ids) lista.push_back(TextoRecebido(id));
  return Dump(lista);
}

std::vector<SituacaoBoleto> LeConsulta(const std::string& resposta) {
  const std::string o_que = "consulta de boletos";
  json doc = Analisa(resposta, o_que);
  // The array is required, but its elements' keys are not: a boleto lacking "situacao" yields an
  // empty string.
  const json& dados = Membro(doc, "_dados", json::value_t::array, o_que);
  std::vector<SituacaoBoleto> boletos;
  for (const json& b : dados) {
    if (!b.is_object()) Invalida(o_que, "um elemento de \"_dados\" não é um objeto.");
    boletos.push_back({TextoLivre(b, "idintegracao"), TextoLivre(b, "situacao")});
  }
  return boletos;
}

std::string CorpoAlteracao(const std::vector<InstrucaoAlteracao>& instrucoes, int tipo_alteracao) {
  nlohmann::ordered_json corpo;
  corpo["Tipo"] = std::to_string(tipo_alteracao);
  auto boletos = nlohmann::ordered_json::array();
  for (const auto& i : instrucoes) {
    nlohmann::ordered_json b;
    b["IdIntegracao"] = TextoRecebido(i.ID_INTEGRACAO_PLUGBOLETO);
    // It is thrown while building the body, before MontaJSONAlteracao marks any title.
    auto recusa = [&](const char* esperado) {
      throw ErroPlugBoleto("O complemento \"" + i.COMPLEMENTO + "\" da instrução do boleto " +
                           i.ID_INTEGRACAO_PLUGBOLETO + " não é " + esperado + ".");
    };
    // Any tipo other than 0, 1 or 2 sends only IdIntegracao for each boleto.
    if (tipo_alteracao == 0) {
      double data = 0;
      if (!text::TryTextToDate(i.COMPLEMENTO, data)) recusa("uma data válida");
      b["TituloDataVencimento"] = text::FormatDateTime("dd/mm/yyyy", data);
    } else if (tipo_alteracao == 1 || tipo_alteracao == 2) {
      double valor = 0;
      if (!text::TryTextToFloat(i.COMPLEMENTO, valor)) recusa("um valor válido");
      b[tipo_alteracao == 1 ? "TituloValor" : "TituloValorAbatimento"] = text::FloatToText(valor, 2);
    }
    boletos.push_back(std::move(b));
  }
  corpo["Boletos"] = std::move(boletos);
  return Dump(corpo);
}

std::string SubstituiEscapesUnicode(std::string_view json_texto) {
  std::string out;
  out.reserve(json_texto.size());
  for (size_t i = 0; i < json_texto.size(); ++i) {
    char c = json_texto[i];
    // An ordinary byte or a lone trailing backslash is copied unchanged.
    if (c != '\\' || i + 1 >= json_texto.size()) {
      out += c;
      continue;
    }
    // i + 5 is the index of the fourth hex digit, so the whole escape must lie inside the text.
    if (json_texto[i + 1] == 'u' && i + 5 < json_texto.size()) {
      int d[4];
      for (int k = 0; k < 4; ++k) d[k] = ValorHex(json_texto[i + 2 + k]);
      if (d[0] >= 0 && d[1] >= 0 && d[2] >= 0 && d[3] >= 0) {
        auto byte = static_cast<unsigned char>(d[2] * 16 + d[3]);
        // Bytes below 0x20 and 0x7F keep their escape, because raw control characters are not
        // allowed inside a JSON string.
        if (byte >= 0x20 && byte != 0x7f) {
          out += static_cast<char>(byte);
          i += 5;
          continue;
        }
      }
    }
    // Any other escape (\\, \", \n, a control character) is copied whole.
    out += c;
    out += json_texto[++i];
  }
  return out;
}

std::string RetProtocolo(const std::string& resposta) {
  const std::string o_que = "protocolo do lote";
  json doc = Analisa(resposta, o_que);
  if (!doc.is_object() || !doc.contains("_dados")) Invalida(o_que, "falta \"_dados\".");
  const json& dados = doc["_dados"];
  if (!dados.is_object()) Invalida(o_que, "\"_dados\" não é um objeto.");
  auto it = dados.find("protocolo");
  if (it == dados.end()) Invalida(o_que, "falta \"protocolo\".");
  std::string protocolo;
  // An integer protocol becomes its digits (12345 gives "12345"); floats, booleans and null are
  // refused.
  if (it->is_string()) protocolo = it->get<std::string>();
  else if (it->is_number_integer()) protocolo = it->dump();
  else Invalida(o_que, "\"protocolo\" não tem o tipo esperado.");
  if (protocolo.empty()) Invalida(o_que, "\"protocolo\" está vazio.");
  return protocolo;
}

ResultadoLote LeResultadoLote(const std::string& resposta) {
  const std::string o_que = "resultado do lote";
  json doc = Analisa(resposta, o_que);
  // All three containers must be present with their types before any element is read, so a partial
  // answer throws before the caller sees anything.
  const json& dados = Membro(doc, "_dados", json::value_t::object, o_que);
  const json& sucesso = Membro(dados, "_sucesso", json::value_t::array, o_que);
  const json& falha = Membro(dados, "_falha", json::value_t::array, o_que);
  ResultadoLote r;
  for (const json& s : sucesso) {
    SucessoLote item;
    item.arquivo = Texto(s, "arquivo", o_que);
    // The decoded file bytes are kept as received, with no UTF-8 conversion.
    auto bytes = DecodificaBase64(Texto(s, "remessa", o_que));
    if (!bytes) Invalida(o_que, "o arquivo \"" + Citacao(item.arquivo) + "\" em \"remessa\" não é Base64 válido.");
    item.remessa = std::move(*bytes);
    item.situacao = Texto(s, "situacao", o_que);
    item.mensagem = TextoLivre(s, "mensagem");
    r.sucesso.push_back(std::move(item));
  }
  for (const json& f : falha) {
    if (!f.is_object()) Invalida(o_que, "um elemento de \"_falha\" não é um objeto.");
    // The keys must exist but may hold any type; a non-scalar value becomes empty text.
    if (!f.contains("idintegracao") || !f.contains("_erro"))
      Invalida(o_que, "um elemento de \"_falha\" não traz \"idintegracao\" e \"_erro\".");
    r.falha.push_back({TextoLivre(f, "idintegracao"), TextoLivre(f, "_erro")});
  }
  return r;
}

std::string TextoRecebido(std::string_view bytes) {
  // A round trip through code points changes exactly the malformed sequences.
  std::string utf8 = text::Utf8Encode(text::Utf8Decode(bytes));
  // Valid UTF-8 is returned byte for byte. Otherwise the whole text is read as Windows-1252, so
  // any valid UTF-8 sequences in it are converted as well.
  if (utf8 == bytes) return std::string(bytes);
  return text::Cp1252ToUtf8(bytes);
}

}  // namespace cobranca::plugboleto
