// The small shared routines: file-name validation, the occurrence translation,
// the liquidation test, the account's electronic return and the error log.
#include <algorithm>

#include "db/query.h"
#include "retorno/consulta.h"
#include "retorno/registro.h"
#include "retorno/rotinas_retorno.h"
#include "session/data_services.h"
#include "session/global_library.h"
#include "text/encoding.h"

namespace cobranca::retorno {

namespace {

// The name without its folder; host paths may use either separator.
std::string NomeSemPasta(std::string_view caminho) {
  // Either separator counts: C:\ret/CB01.RET gives CB01.RET, and a name with neither separator is
  // returned whole.
  size_t barra = caminho.find_last_of("/\\");
  return std::string(barra == std::string_view::npos ? caminho : caminho.substr(barra + 1));
}

std::string Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

// The extension without its dot: what follows the last dot of the name.
std::string Extensao(std::string_view caminho) {
  std::string nome = NomeSemPasta(caminho);
  size_t ponto = nome.find_last_of('.');
  // A name with no dot gives "", and A.2024.RET gives RET.
  return ponto == std::string::npos ? "" : nome.substr(ponto + 1);
}

}  // namespace

// Says whether the account asks for the file name to be checked: false for a non-positive or NaN
// account, true when the account has no row, and otherwise true only when the flag is exactly 1.
bool ValidaPrefixoExtensao(TF_ArquivoRetornoDetalhe& ctx, double conta) {
  if (!(conta > 0)) return false;
  db::Query q(ctx.connection(),
              "SELECT VALIDA_PREFIXO_EXT_RETORNO FROM KORAX_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA");
  DefineNumero(q.ParamByName("CONTA"), conta);
  q.Open();
  if (q.Eof()) return true;
  return q.Fields(0).AsFloat() == 1;
}

bool ValidaNomeArquivoRetorno(TF_ArquivoRetornoDetalhe& ctx, const std::string& nome_arquivo, double banco) {
  // When checking is turned off, or no account is chosen, any name is accepted.
  if (!ValidaPrefixoExtensao(ctx, ctx.sequencial_conta_corrente)) return true;
  // A name passes when it begins with the bank's uppercased prefix and its extension equals the
  // bank's, or when the same holds for an account at one of the bank's agencies; a SEQ_CONTA of 0
  // or null allows any such account.
  db::Query q(ctx.connection(),
              "SELECT 1 FROM KORAX_FIN.BANCO B WHERE B.CODIGO_BANCO = :BANCO "
              "AND :ARQUIVO LIKE NVL(UPPER(B.PREFIXO_RETORNO), '') || '%' AND :EXTENSAO = UPPER(B.EXTENSAO_RETORNO) "
              "UNION "
              "SELECT 1 FROM KORAX_FIN.CONTA_CORRENTE CC "
              "JOIN KORAX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA "
              "WHERE AG.CODIGO_BANCO = :BANCO "
              "AND :ARQUIVO LIKE NVL(UPPER(CC.PREFIXO_RETORNO), '') || '%' AND :EXTENSAO = UPPER(CC.EXTENSAO_RETORNO) "
              "AND (NVL(:SEQ_CONTA, 0) = 0 OR CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA)");
  q.ParamByName("ARQUIVO").SetText(text::Utf8Upper(NomeSemPasta(nome_arquivo)));
  // The extension is taken from the trimmed path, uppercased and cut to 10 characters, while the
  // prefix is tested against the uppercased name without its folder.
  q.ParamByName("EXTENSAO").SetText(text::Utf8Substr(text::Utf8Upper(Extensao(Trim(nome_arquivo))), 0, 10));
  DefineNumero(q.ParamByName("BANCO"), banco);
  DefineNumero(q.ParamByName("SEQ_CONTA"), ctx.sequencial_conta_corrente);
  q.Open();
  return !q.Eof();
}

// Gives the lowest title sequence that carries this bank identifier. It returns 0 both for a
// non-positive identifier and when nothing matches, so 0 means not found.
double LocalizaTituloIdentificador(TF_ArquivoRetornoDetalhe& ctx, double identificador) {
  if (!(identificador > 0)) return 0;
  db::Query q(ctx.connection(),
              "SELECT SEQUENCIAL_TITULO_RECEBER FROM KORAX_FIN.TITULO_RECEBER "
              "WHERE IDENTIFICADOR_TITULO_BANCO = :IDENTIFICADOR ORDER BY SEQUENCIAL_TITULO_RECEBER");
  DefineNumero(q.ParamByName("IDENTIFICADOR"), identificador);
  q.Open();
  return q.Eof() ? 0 : q.Fields(0).AsFloat();
}

// Translates the bank's occurrence through the database function: -1 when no row comes back, 0
// when the function returns null, and otherwise its text parsed and truncated, with a text that is
// not a number also giving 0.
int TrocaInstrucaoRetorno(TF_ArquivoRetornoDetalhe& ctx, int ocorrencia, double banco) {
  db::Query q(ctx.connection(),
              "SELECT Korax_fin.pkg_instrucao_cobranca.Troca_Instrucao_Cobranca(:BANCO, :OCORRENCIA, 'RET') "
              "INSTRUCAO FROM DUAL");
  DefineNumero(q.ParamByName("BANCO"), banco);
  q.ParamByName("OCORRENCIA").SetInteger(ocorrencia);
  q.Open();
  if (q.Eof()) return -1;
  if (q.Fields(0).IsNull()) return 0;
  return Inteiro(Numero(q.Fields(0).value().AsString()));
}

// Gives the LIQUIDA_TITULO flag of the first instruction, by ID, of this bank and code whose
// instruction generates no remittance. It is 0 for a non-positive occurrence or bank and when
// nothing matches.
int LiquidaTitulo(TF_ArquivoRetornoDetalhe& ctx, int ocorrencia, double banco) {
  if (ocorrencia <= 0 || !(banco > 0)) return 0;
  db::Query q(ctx.connection(),
              "SELECT NVL(IB.LIQUIDA_TITULO, 0) LIQUIDA_TITULO FROM KORAX_FIN.INSTRUCAO_BANCO IB "
              "JOIN KORAX_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IB.CODIGO_INSTRUCAO_COBRANCA "
              "WHERE IB.CODIGO_BANCO = :BANCO AND IB.CODIGO_INSTRUCAO = :OCORRENCIA AND NVL(IC.GERA_REMESSA, 0) = 0 "
              "ORDER BY IB.ID_INSTRUCAO_BANCO");
  DefineNumero(q.ParamByName("BANCO"), banco);
  q.ParamByName("OCORRENCIA").SetInteger(ocorrencia);
  q.Open();
  return q.Eof() ? 0 : Inteiro(q.Fields(0).AsFloat());
}

// Gives the account's layout, falling back to the bank's when the account's is null after TRIM. A
// numero_conta of 0 takes any account of the bank, and the lowest account sequence wins; no row
// gives a default-constructed result.
RetornoEletronico RetornoEletronicoConta(TF_ArquivoRetornoDetalhe& ctx, double numero_conta, double banco) {
  db::Query q(ctx.connection(),
              "SELECT NVL(TRIM(CC.RETORNO_COBRANCA_ELETRONICA), TRIM(B.RETORNO_COBRANCA_ELETRONICA)) LAYOUT, "
              "CC.SEQUENCIAL_CONTA_CORRENTE FROM KORAX_FIN.BANCO B "
              "JOIN KORAX_FIN.AGENCIA AG ON AG.CODIGO_BANCO = B.CODIGO_BANCO "
              "JOIN KORAX_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_AGENCIA = AG.SEQUENCIAL_AGENCIA "
              "WHERE B.CODIGO_BANCO = :BANCO AND (:NUMERO = 0 OR " +
                  ComoNumero("TRIM(CC.NUMERO_CONTA)") +
                  " = :NUMERO) "
                  "ORDER BY CC.SEQUENCIAL_CONTA_CORRENTE");
  DefineNumero(q.ParamByName("BANCO"), banco);
  DefineNumero(q.ParamByName("NUMERO"), numero_conta);
  q.Open();
  if (q.Eof()) return {};
  return {q.Fields(1).AsFloat(), Trim(q.Fields(0).value().AsString())};
}

void GravaErroRetorno(TF_ArquivoRetornoDetalhe& ctx, double linha, const std::string& mensagem) {
  MemDataSet& log = ctx.cdsLog;
  // Without a current log row that carries ID_LOG_RETORNO, the error is dropped silently.
  if (log.IsEmpty() || log.FindColumn("ID_LOG_RETORNO") < 0 || log.FieldByName("ID_LOG_RETORNO").IsNull()) return;
  double id_log = log.FieldByName("ID_LOG_RETORNO").AsFloat();
  MemDataSet& erros = ctx.cdsErros;
  erros.Append();
  try {
    erros.FieldByName("ID_LOG_RETORNO_ERRO").SetFloat(session::RetSequence("KORAX_FIN.SQ_LOG_RETORNO_ERRO"));
    erros.FieldByName("ID_LOG_RETORNO").SetFloat(id_log);
    erros.FieldByName("LINHA").SetFloat(linha);
    // Utf8Substr keeps at most 4000 characters of the message.
    erros.FieldByName("MENSAGEM").SetText(text::Utf8Substr(mensagem, 0, 4000));
    erros.Post();
  } catch (...) {
    // Drops the half-filled appended row, then rethrows the failure to the caller.
    erros.Cancel();
    throw;
  }
}

}  // namespace cobranca::retorno
