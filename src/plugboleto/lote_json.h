// The JSON the online registration service speaks: the bodies of the three lot
// kinds and the answers the client reads. Pure text in, text or values out; no
// database and no network here. A malformed or incomplete answer throws
// ErroPlugBoleto before anything has been acted on; its message quotes at most
// kMaxCitacao characters of the answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cobranca::plugboleto {

// The deepest nesting of arrays and objects an answer may have (the service's
// own answers use four levels); a deeper one is refused as invalid.
inline constexpr int kMaxAninhamento = 64;
// The most characters of the service's text that a message quotes.
inline constexpr size_t kMaxCitacao = 300;

// The query part of a consultation: "?IdIntegracao=" and the ids, each
// percent-encoded, joined by commas.
std::string ConsultaIdsIntegracao(const std::vector<std::string>& ids);

// The body of a remittance or write-off lot: a JSON array holding every id as a
// JSON string exactly as stored ("007" stays "007"), characters beyond ASCII
// escaped, so the body is the same in any 8-bit code page.
std::string CorpoLote(const std::vector<std::string>& ids);

// One boleto of a consultation answer.
struct SituacaoBoleto {
  std::string idintegracao;
  std::string situacao;
};
// Reads "_dados", an array of objects with "situacao" and "idintegracao".
std::vector<SituacaoBoleto> LeConsulta(const std::string& resposta);

// One instruction row of a change lot, as the batch's instruction grid holds it.
struct InstrucaoAlteracao {
  std::string ID_INTEGRACAO_PLUGBOLETO;
  std::string COMPLEMENTO;  // the new due date or value, in the library's formats
  int64_t SEQUENCIAL_REMESSA = 0;
  int64_t CODIGO_EMPRESA = 0;
  std::string CODIGO_INSTRUCAO_COBRANCA;
};

// The change-lot object as JSON text: {"Tipo": "<tipo>", "Boletos": [...]}, one
// boleto per row with "IdIntegracao" and, by tipo, "TituloDataVencimento" (0,
// dd/mm/yyyy), "TituloValor" (1) or "TituloValorAbatimento" (2), amounts as
// 1.234,50. Characters beyond ASCII come out as \uXXXX escapes. A complement
// that is not a date (0) or a number (1, 2) throws ErroPlugBoleto.
std::string CorpoAlteracao(const std::vector<InstrucaoAlteracao>& instrucoes, int tipo_alteracao);

// The bytes of a change-lot body as the service takes it: every \uXXXX escape of
// the JSON text becomes the single byte of its last two hex digits (é travels as
// 0xE9; a character above 255 keeps only its low byte). Escapes whose byte would
// be a control character stay as they are, and an escaped backslash is never
// read as the start of an escape, so the body stays valid JSON.
std::string SubstituiEscapesUnicode(std::string_view json);

// "protocolo" of the object "_dados" (a text; a number is taken as its digits).
std::string RetProtocolo(const std::string& resposta);

// A lot result: "_dados" with the arrays "_sucesso" and "_falha".
struct SucessoLote {
  std::string arquivo;   // the name the service proposes, as it came
  std::string remessa;   // the file's bytes, decoded from Base64
  std::string situacao;  // "GERADA", "FALHA", ...
  std::string mensagem;
};
struct FalhaLote {
  std::string idintegracao;
  std::string erro;  // "_erro": its text (a number as its digits; empty when not a scalar)
};
struct ResultadoLote {
  std::vector<SucessoLote> sucesso;
  std::vector<FalhaLote> falha;
};
ResultadoLote LeResultadoLote(const std::string& resposta);

// Bytes from the service as UTF-8 text: kept when they are valid UTF-8,
// otherwise read as Windows-1252.
std::string TextoRecebido(std::string_view bytes);

}  // namespace cobranca::plugboleto
