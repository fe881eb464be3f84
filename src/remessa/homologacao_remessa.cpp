/*
 * Checks that a remittance batch carries only titles whose account and collection kind have an
 * approval record, and that the settings behind an approved pair have not changed since. A key
 * joins 76 column values from the batch rows and the bank query with '|'. While a pair is still in
 * approval its key is stored encrypted; once approved, the stored key is decrypted, split and
 * compared field by field, and each difference is recorded under the field's label.
 * CarregaRegistroDaLinha fills the session-wide HomologacaoBoletoAtual and ValidaChaveHomologacao
 * reads it, so a record must be loaded before validation.
 */
#include "remessa/homologacao_remessa.h"

#include <utility>

#include "framework/user_interaction.h"
#include "remessa/formatting.h"
#include "session/cipher.h"
#include "session/global_library.h"
#include "session/homologacao.h"

namespace cobranca::remessa {

using session::HomologacaoBoletoAtual;

// Each entry gives the source query ('B' for the bank query, 'R' for the batch rows), the column
// and the label a divergence is recorded under. Table order is key order, so piece i of a split
// key belongs to entry i. Reordering entries makes stored keys compare against the wrong labels,
// and adding or removing entries changes the piece count, which takes the count-mismatch path.
const std::array<CampoChaveHomologacao, 76> kCamposChaveHomologacao = {{
    {'R', "CODIGO_CEDENTE", "Código Cedente"},
    {'R', "DIGITO_CEDENTE", "Dígito Cedente"},
    {'R', "TIPO_INSCRICAO_EMPRESA", "Tipo Inscrição Empresa"},
    {'R', "TIPO_INSCRICAO_AGENCIA", "Tipo Inscrição Agência"},
    {'R', "INSCRICAO_EMPRESA", "TI.E. Empresa"},
    {'R', "INSCRICAO_EMPRESA_SACADOR", "I.E. Sacador"},
    {'R', "INSCRICAO_AGENCIA", "Inscrição Agência"},
    {'R', "NOME_EMPRESA", "Razão Social Empresa"},
    {'R', "NOME_EMPRESA_MAE", "Nome Empresa Mãe"},
    {'R', "NOME_BANCO", "Nome Banco"},
    {'R', "TIPO_INSCRICAO_SACADOR", "Tipo Inscrição Sacador"},
    {'R', "TIPO_INSCRICAO_SACADOR2", "Tipo Inscrição Sacador2"},
    {'R', "LOGRADOURO_SACADOR", "Logradouro Sacador"},
    {'R', "BAIRRO_SACADOR", "Bairro Sacador"},
    {'R', "CEP_SACADOR", "Cep Sacador"},
    {'R', "CIDADE_SACADOR", "Cidade Sacador"},
    {'R', "ESTADO_SACADOR", "UF Sacador"},
    {'R', "PREFIXO_AGENCIA", "Prefixo Agencia"},
    {'R', "DIGITO_AGENCIA", "Dígito Agência"},
    {'R', "CONTA_CORRENTE", "Conta Corrente"},
    {'R', "DIGITO_CONTA_CORRENTE", "Dígito Conta Corrente"},
    {'R', "IDENTIFICACAO_EMPRESA_COBRANCA", "Identificação Empresa"},
    {'R', "CODIGO_EMPRESA_BANCO", "Código Empresa Banco"},
    {'R', "ACEITE_COBRANCA", "Aceite"},
    {'R', "IMPRIME_SACADOR_AVALISTA", "Imprime Sacador/Avalista"},
    {'R', "SACADOR_AVALISTA", "Sacador/Avalista"},
    {'R', "TIPO_PESSOA_AVALISTA", "Tipo Pessoa Sacador/Avalista"},
    {'R', "TIPO_INSCRICAO_SAC_AVALISTA", "Tipo Inscrição Sacador/Avalista"},
    {'R', "CPF_CNPJ_AVALISTA", "CPF/CNPJ Sacador/Avalista"},
    {'R', "CODIGO_CARTEIRA", "Carteira"},
    {'R', "CARTEIRA_IMPRESSAO", "Carteira Impressão"},
    {'R', "CARTEIRA_REMESSA", "Carteira Remessa"},
    {'R', "TIPO_CARTEIRA", "Tipo Carteira"},
    {'R', "INSTRUCAO_1", "Instrução 1"},
    {'R', "INSTRUCAO_2", "Instrução 2"},
    {'R', "VARIACAO_CARTEIRA", "Variação"},
    {'R', "ESPECIE_BOLETO", "Espécie Boleto"},
    {'R', "TIPO_COBRANCA", "Tipo Cobrança"},
    {'R', "IMPRIME_BOLETO", "Imprime Boleto"},
    {'R', "DIAS_PROTESTO", "Dias Protesto"},
    {'R', "IMPRESSAO_VENCIMENTO_FAT", "Impressão Vencimento"},
    {'R', "CALCULO_MORA", "Cálculo Mora"},
    {'R', "CALCULO_MULTA", "Cálculo Multa"},
    {'R', "USO_BANCO_COBRANCA", "Uso Banco"},
    {'R', "CODIGO_AGENCIA_PBX", "Código Agência PBX"},
    {'R', "DIGITO_AGENCIAA_PBX", "Dígito Agência PBX"},
    {'R', "CONTA_CORRENTEA_PBX", "Número Conta PBX"},
    {'R', "DIGITO_CONTA_CORRENTEA_PBX", "Dígito Conta PBX"},
    {'R', "PREFIXO_BOLETO", "Prefixo Boleto"},
    {'R', "DESC_BANCO", "Nome Banco Desc"},
    {'R', "COBRANCA_REGISTRADA", "Cobrança Registrada"},
    {'R', "TIPO_CNPJ_REMESSA", "Tipo CNPJ Remessa"},
    {'R', "DIAS_DEVOLUCAO", "Dias Devolução"},
    {'R', "CODIGO_BANCO_REMESSA", "Banco Remessa"},
    {'R', "NOME_BANCO_REMESSA", "Nome Banco Remessa"},
    {'R', "DENSIDADE_GRAVACAO", "Densidade Gravação"},
    {'R', "VERSAO_LEIAUTE_ARQUIVO", "Versão Leiaute Arquivo"},
    {'R', "VERSAO_LEIAUTE_LOTE", "Versão Leiaute Lote"},
    {'R', "NOME_BENEFICIARIO", "Nome Beneficiário"},
    {'R', "LAYOUT_REMESSA", "Leiaute Remessa"},
    {'R', "DIAS_RECEB_APOS_VENCIMENTO", "Dias Para Recebimento Após Vencimento"},
    {'B', "LAYOUT_ARQUIVO_REMESSA", "Leiaute Remessa Arquivo"},
    {'B', "REMESSA_COBRANCA_ELETRONICA", "Comando Remessa"},
    {'B', "PREFIXO_REMESSA", "Prefixo Remessa"},
    {'B', "IGNORAR_PREFIXO_REMESSA", "Ignorar Padrões do Sistema Prefixo Remessa"},
    {'B', "EXTENSAO_REMESSA", "Extensão Remessa"},
    {'B', "IGNORAR_EXTENSAO_REMESSA", "Ignorar Padrões do Sistema Extensão Remessa"},
    {'R', "NUMERACAO_REMESSA_ANUAL", "Reinicia Numeração Remessa Anualmente"},
    {'B', "SEQ_CONTA_CREDITO", "Conta Crédito"},
    {'B', "COBRANCA_CAUCIONADA", "Cobrança Caucionada"},
    {'B', "RETORNO_DATA_BAIXA_TITULO", "Baixar o Título Com"},
    {'B', "DIAS_CREDITO_CAUCIONADA", "Dias Crédito Caucionada"},
    {'B', "RETORNO_COBRANCA_ELETRONICA", "Comando Retorno"},
    {'B', "VALIDA_PREFIXO_EXT_RETORNO", "Validar Prefixo e Extensão do Arquivo"},
    {'B', "PREFIXO_RETORNO", "Prefixo Retorno"},
    {'B', "EXTENSAO_RETORNO", "Extensão Retorno"},
}};

namespace {

// Line break inside the multi-line alert texts below.
constexpr const char* kCR = "\r";

// The failure rule of key building and comparison: the error's message in an
// error box, then the whole operation ends without a second message.
template <typename F>
auto ComAbortoSilencioso(F&& f) {
  try {
    return f();
  } catch (const framework::SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    ExibeMensagem(e.what(), TtipoMensagem::erro);
    throw framework::SilentAbort();
  }
}

// Puts the rows back on their first row however the check ends.
class VoltaAoPrimeiroRegistro {
 public:
  explicit VoltaAoPrimeiroRegistro(db::Query& q) : q_(q) {}
  ~VoltaAoPrimeiroRegistro() { q_.First(); }
  VoltaAoPrimeiroRegistro(const VoltaAoPrimeiroRegistro&) = delete;
  VoltaAoPrimeiroRegistro& operator=(const VoltaAoPrimeiroRegistro&) = delete;

 private:
  // Referenced, not owned: the query must outlive the guard.
  db::Query& q_;
};

// Truncates toward zero, so 12.9 gives "12" and -3.7 gives "-3". Used for the ids in the
// unreadable-key message.
std::string Inteiro(double v) { return std::to_string(static_cast<long long>(v)); }

// Makes the record of the row's account and kind the current one, with the row's
// title and batch; an empty or "0" version counts as "1". Its key is 0 when none exists.
session::THomologacaoBoleto& CarregaRegistroDaLinha(db::Query& linhas, double conta, double especie) {
  // Assigns into the session-wide record, so the returned reference and HomologacaoBoletoAtual are
  // the same object.
  session::THomologacaoBoleto& h = HomologacaoBoletoAtual;
  h = session::CarregaHomologacao(conta, especie);
  // No record exists: the row's title and batch are not copied, and callers test this id to stop
  // or skip.
  if (h.Id_homologacao_boleto == 0) return h;
  h.Sequencial_titulo_receber = linhas.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
  h.Sequencial_remessa = linhas.FieldByName("SEQUENCIAL_REMESSA").AsFloat();
  // A key stored without a version counts as the first composition, the only one this file builds
  // and compares.
  if (h.Versao_chave_remessa.empty() || h.Versao_chave_remessa == "0") h.Versao_chave_remessa = "1";
  return h;
}

}  // namespace

// Reads the current row of each query, so both must sit on a row of the pair whose key is wanted.
std::string MontaChaveHomologacao(db::Query& remessa, db::Query& banco) {
  return ComAbortoSilencioso([&] {
    std::string chave;
    for (const CampoChaveHomologacao& campo : kCamposChaveHomologacao) {
      db::Query& origem = campo.origem == 'B' ? banco : remessa;
      // Puts a separator before every value but the first, so the key has no leading or trailing
      // '|'.
      if (&campo != &kCamposChaveHomologacao.front()) chave += '|';
      chave += origem.FieldByName(campo.coluna).AsString();
    }
    return chave;
  });
}

// Both lists are keys split at '|'. With equal lengths they are compared field by field; with
// different lengths a single divergence gives both separator counts and a warning box follows.
void ComparaChaveHomologacao(const std::vector<std::string>& aprovada, const std::vector<std::string>& atual) {
  ComAbortoSilencioso([&] {
    if (aprovada.size() == atual.size()) {
      // Indexes run over the table, not the lists. Because at() checks bounds, lists of equal
      // length shorter than 76 end in out_of_range, which the wrapper shows and turns into
      // SilentAbort; entries past the 76th are not compared.
      for (size_t i = 0; i < kCamposChaveHomologacao.size(); ++i)
        if (aprovada.at(i) != atual.at(i))
          session::GravaDivergenciaHomologacao(kCamposChaveHomologacao[i].rotulo, aprovada[i], atual[i]);
      return;
    }
    // Counts are reported as size minus one, the number of separators, so a 76-piece key shows as
    // 75.
    session::GravaDivergenciaHomologacao("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE",
                                         std::to_string(static_cast<long long>(aprovada.size()) - 1),
                                         std::to_string(static_cast<long long>(atual.size()) - 1));
    // Returns normally after the warning: a count mismatch throws nothing.
    framework::MessageRequest aviso;
    aviso.kind = framework::MessageKind::Warning;
    aviso.title = ".:: Erro ::.";
    aviso.text = "Houve Alteração na quantidade de registro que compõem a chave de homologação!";
    framework::UI().ShowMessage(aviso);
  });
}

// Compares the current record's stored key with `chave_atual`. An empty stored key is not
// decrypted and is split as an empty text. Only version "1" is compared; other versions pass
// without a check.
void ValidaChaveHomologacao(const std::string& chave_atual) {
  const session::THomologacaoBoleto& h = HomologacaoBoletoAtual;
  std::string aprovada;
  if (!h.Chave_remessa.empty()) {
    try {
      // Mode "D" with an empty third argument is the counterpart of the "E" calls that store keys.
      aprovada = session::CriptografaTexto("D", h.Chave_remessa, "");
    } catch (const session::TextoCifradoInvalido& e) {
      // A damaged stored key must refuse the batch, never let it through.
      ExibeMensagem("A chave de homologação gravada para a Conta Corrente " + Inteiro(h.Sequencial_conta_corrente) +
                        " e a Espécie de Cobrança " + Inteiro(h.Id_especie_cobranca) +
                        " não pôde ser lida (" + e.what() + "). Não é possível gerar a remessa!",
                    TtipoMensagem::erro);
      // The message is already shown, so SilentAbort ends generation without a second box.
      throw framework::SilentAbort();
    }
  }
  std::vector<std::string> lista_aprovada = session::SeparaTexto(aprovada, '|');
  std::vector<std::string> lista_atual = session::SeparaTexto(chave_atual, '|');
  if (h.Versao_chave_remessa == "1") ComparaChaveHomologacao(lista_aprovada, lista_atual);
}

void VerificaHomologacao(TF_ArquivoRemessaDetalhe& form) {
  db::Query& linhas = form.qryRemessaCNAB400;
  // With no rows there is nothing to check, and the cursor is left where it was.
  if (linhas.IsEmpty()) return;
  // Declared after the empty test and before the loop, so every exit below, including an exception
  // from a check, leaves the rows on their first row.
  VoltaAoPrimeiroRegistro volta(linhas);

  session::LimpaDivergenciaHomologacao();
  // Clears earlier divergences and resets the current record from the pair (0, 0) before the first
  // row is compared with it.
  HomologacaoBoletoAtual = session::CarregaHomologacao(0, 0);
  session::THomologacaoBoleto& h = HomologacaoBoletoAtual;

  for (linhas.First(); !linhas.Eof(); linhas.Next()) {
    // Reset on each row before that row's pair is checked.
    form.V_DivergenciaChaveHomologacao = false;
    const double conta = linhas.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
    const double especie = linhas.FieldByName("ID_ESPECIE_COBRANCA").AsFloat();
    // Consecutive rows of one pair are checked once. A pair that reappears after another pair is
    // loaded and checked again.
    if (conta == h.Sequencial_conta_corrente && especie == h.Id_especie_cobranca) continue;

    // A pair with no approval record ends the whole walk, and the following rows stay unchecked.
    if (CarregaRegistroDaLinha(linhas, conta, especie).Id_homologacao_boleto == 0) break;

    // Built afresh for every pair: a key must never carry over to another account.
    std::string chave, chave_cifrada;
    // Keys are built only for version "1"; for any other version `chave` stays empty.
    const bool versao_conhecida = h.Versao_chave_remessa == "1";
    if (versao_conhecida) {
      chave = MontaChaveHomologacao(linhas, form.Q_Banco);
      // An empty key is not encrypted, so `chave_cifrada` stays empty too.
      if (!chave.empty()) chave_cifrada = session::CriptografaTexto("E", chave, "");
    }

    // Approved when Homologado is neither empty nor "0": the stored key is checked. Otherwise the
    // pair is still in approval, so its current key is stored and the user is warned once for each
    // pair loaded.
    if (h.Homologado != "0" && !h.Homologado.empty()) {
      ValidaChaveHomologacao(chave);
    } else {
      // A key of a composition this library does not know is left as it is.
      if (versao_conhecida) session::GravaChaveHomologacao(chave_cifrada);
      ExibeMensagem("ATENÇÃO! Conta Corrente em Homologação!", TtipoMensagem::alerta);
    }
  }
}

// Lists the kinds of the current batch's titles with HOMOLOGACAO = 0 that have no approval record
// for their account. The account is the title's correspondent account when set, else its own.
// Returns true after showing the list and marking the titles' instruction rows "Advertência", and
// false when every title is covered.
bool VerificaEspecieNaoHomologada(TF_ArquivoRemessaDetalhe& form) {
  db::Query q(form.connection(),
              "SELECT /*PRG# 7572*/ NVL(TIT.SEQ_CONTA_CORRESPONDENTE,TIT.SEQUENCIAL_CONTA_CORRENTE) SEQUENCIAL_CONTA_CORRENTE,\n"
              "       I.SEQUENCIAL_INSTRUCAO_RECEBER,\n"
              "       TIT.ID_ESPECIE_COBRANCA,\n"
              "       EC.DESCRICAO\n"
              "  FROM KORAX_FIN.INSTRUCAO_TITULO I,\n"
              "       KORAX_FIN.TITULO_RECEBER TIT,\n"
              "       KORAX_FIN.ESPECIE_COBRANCA EC\n"
              " WHERE I.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA\n"
              "   AND TIT.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
              "   AND EC.ID_ESPECIE_COBRANCA = TIT.ID_ESPECIE_COBRANCA\n"
              "   AND TIT.HOMOLOGACAO = 0\n"
              " GROUP BY NVL(TIT.SEQ_CONTA_CORRESPONDENTE,TIT.SEQUENCIAL_CONTA_CORRENTE), TIT.ID_ESPECIE_COBRANCA,\n"
              "          I.SEQUENCIAL_INSTRUCAO_RECEBER, EC.DESCRICAO\n"
              " ORDER BY TIT.ID_ESPECIE_COBRANCA");
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(form.sequencial_remessa_atual);
  q.Open();

  std::string lista;
  bool listou = false;
  double especie_listada = 0;
  for (; !q.Eof(); q.Next()) {
    const double conta = q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
    const double especie = q.FieldByName("ID_ESPECIE_COBRANCA").AsFloat();
    // Argument order is kind, then account.
    if (session::ExisteHomologacao(especie, conta)) continue;
    // Rows come ordered by kind and each kind is written once, joined by kCR, for example "3 -
    // X\r7 - Y".
    if (!listou || especie != especie_listada) {
      if (listou) lista += kCR;
      lista += q.FieldByName("ID_ESPECIE_COBRANCA").AsString() + " - " + q.FieldByName("DESCRICAO").AsString();
      listou = true;
      especie_listada = especie;
    }
    // Every uncovered instruction row is marked, not just the first of each kind. An instruction
    // not found in CDS_InstrucaoTitulo is skipped.
    if (TInstrucaoTitulo* linha =
            form.CDS_InstrucaoTitulo.Locate(q.FieldByName("SEQUENCIAL_INSTRUCAO_RECEBER").AsFloat()))
      linha->SITUACAO = "Advertência";
  }
  if (!listou) return false;
  ExibeMensagem(std::string("Não foi possível Gerar a Remessa porque ela contém títulos da Espécie de Cobrança ") +
                    kCR + lista + "," + kCR +
                    "não homologada para esta Conta Corrente! Por favor, exclua os títulos destacados em vermelho "
                    "ou verifique" +
                    kCR + "os Parametros de Cobrança!",
                TtipoMensagem::alerta);
  return true;
}

// Writes keys for pairs marked HOMOLOGADO = 1 whose key is NULL, building each from the pair's
// latest sent batch that holds a title of that kind. Returns how many keys were written. Pairs
// with no such batch, no matching row or a version other than "1" are skipped without a message.
int GravaChavesHomologadasSemChave() {
  db::Connection& conn = session::Session();
  db::Query pendentes(conn,
                      "SELECT SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA FROM KORAX_FIN.HOMOLOGACAO_BOLETO "
                      "WHERE HOMOLOGADO = 1 AND CHAVE_REMESSA_RETORNO IS NULL ORDER BY ID_HOMOLOGACAO_BOLETO");
  pendentes.Open();
  int gravadas = 0;
  for (; !pendentes.Eof(); pendentes.Next()) {
    const double conta = pendentes.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
    const double especie = pendentes.FieldByName("ID_ESPECIE_COBRANCA").AsFloat();
    // Newest send date first, then highest batch number, so the first row is the latest sent
    // batch.
    db::Query lote(conn,
                   "SELECT R.SEQUENCIAL_REMESSA, R.CODIGO_BANCO FROM KORAX_FIN.REMESSA R "
                   "WHERE R.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA AND R.DATA_ENVIO IS NOT NULL "
                   "AND EXISTS (SELECT 1 FROM KORAX_FIN.INSTRUCAO_TITULO I, KORAX_FIN.TITULO_RECEBER T "
                   "WHERE I.SEQUENCIAL_REMESSA = R.SEQUENCIAL_REMESSA "
                   "AND T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER "
                   "AND T.ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA) "
                   "ORDER BY R.DATA_ENVIO DESC, R.SEQUENCIAL_REMESSA DESC");
    lote.ParamByName("SEQUENCIAL_CONTA").SetFloat(conta);
    lote.ParamByName("ID_ESPECIE_COBRANCA").SetFloat(especie);
    lote.Open();
    // No sent batch for this pair, so there is nothing to build its key from.
    if (lote.Eof()) continue;
    const double banco = lote.FieldByName("CODIGO_BANCO").AsFloat();

    // A fresh form for each pair, so no rows or bank settings carry over from the previous pair.
    TF_ArquivoRemessaDetalhe form(conn);
    form.AbreRemessa(banco, lote.FieldByName("SEQUENCIAL_REMESSA").AsFloat());
    // The bank query is opened for this bank and account because MontaChaveHomologacao reads its
    // current row for the 'B' fields.
    form.Q_Banco.ParamByName("CODIGO_BANCO").SetFloat(banco);
    form.Q_Banco.ParamByName("SEQUENCIAL_CONTA").SetFloat(conta);
    form.Q_Banco.Open();
    db::Query& linhas = form.qryRemessaCNAB400;
    // Stops on the first row of the pair; Eof after the loop means the batch has no row for it.
    for (linhas.First(); !linhas.Eof(); linhas.Next())
      if (linhas.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat() == conta &&
          linhas.FieldByName("ID_ESPECIE_COBRANCA").AsFloat() == especie)
        break;
    if (linhas.Eof()) continue;

    // Loads the pair's record as the current one before its key is written. Only version "1" keys
    // are built.
    if (CarregaRegistroDaLinha(linhas, conta, especie).Versao_chave_remessa != "1") continue;
    // A key-building failure arrives as SilentAbort after its error box and ends the whole run, so
    // the remaining pairs are not visited.
    session::GravaChaveHomologacao(
        session::CriptografaTexto("E", MontaChaveHomologacao(linhas, form.Q_Banco), ""));
    ++gravadas;
  }
  return gravadas;
}

// Runs the back-fill on its own connection. It installs a new session object opened with `login`
// and puts the previous one back when the call returns or throws.
int GravaChavesHomologadasSemChave(const db::ConnectionParams& login) {
  // The routines work on the library's session object: lend them one for this run.
  struct Restaura {
    std::unique_ptr<session::TGlobal_Library> anterior;
    ~Restaura() { session::Global_Library = std::move(anterior); }
  } restaura{std::exchange(session::Global_Library, std::make_unique<session::TGlobal_Library>())};
  session::Global_Library->DBXConnection.params() = login;
  // If Open throws, no pair is touched and the previous session object is still restored.
  session::Global_Library->DBXConnection.Open();
  // The count is computed before Restaura's destructor runs, so all the work happens on the
  // temporary session.
  return GravaChavesHomologadasSemChave();
}

}  // namespace cobranca::remessa
