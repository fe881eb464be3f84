/*
 * Builds the dialog that attaches a batch's pending collection instructions to it, and the SQL
 * behind it. FormShow loads scratch keys 1 (the batch's bank) and 2 (the selected company), which
 * the title and borderô searches read. B_OKClick checks the inputs of the chosen mode, collects
 * the batch's values, and asks CodigoDoLoteOnline whether the batch is online. It then turns the
 * mode into a RegraInstrucoes and runs the UPDATE that AtualizacaoInstrucoes assembles from
 * InstrucoesElegiveis. A function-local slot holds the installed PlugBoleto wizard, which
 * AssistentePlugBoletoDe hands out bound to a batches screen.
 */
#include "remessa/arquivo_remessa_detalhe_adiciona.h"

#include <cmath>
#include <stdexcept>

#include "framework/mensagem.h"
#include "framework/user_interaction.h"
#include "remessa/arquivo_remessa.h"
#include "remessa/arquivo_remessa_detalhe.h"
#include "remessa/formatting.h"
#include "session/data_services.h"
#include "session/global_library.h"

namespace cobranca::remessa {

using framework::MessageKind;

namespace {

// A function-local static, so it is built on first use. It is empty until
// InstalaAssistentePlugBoleto assigns it. Returning the reference lets each install replace the
// wizard that every later AssistentePlugBoletoDe call sees.
std::function<void(TF_ArquivoRemessa&)>& AssistenteInstalado() {
  static std::function<void(TF_ArquivoRemessa&)> assistente;
  return assistente;
}

// The account a title is collected on: its correspondent account, else its
// own, else its bank's default account; null when it has none of them.
const char* const kContaTitulo =
    "NVL(T.SEQ_CONTA_CORRESPONDENTE, NVL(T.SEQUENCIAL_CONTA_CORRENTE,\n"
    "      (SELECT MIN(CP.SEQUENCIAL_CONTA_CORRENTE) FROM KORAX_FIN.CONTA_CORRENTE CP\n"
    "         JOIN KORAX_FIN.AGENCIA AP ON AP.SEQUENCIAL_AGENCIA = CP.SEQUENCIAL_AGENCIA\n"
    "        WHERE AP.CODIGO_BANCO = T.CODIGO_BANCO AND CP.CONTA_PADRAO = 1)))";

// The title's kind, collection kind, wallet and company parameters.
const char* const kTituloEspecieCarteira =
    "  JOIN KORAX_FIN.ESPECIE_TITULO E ON E.CODIGO_ESPECIE = T.CODIGO_ESPECIE\n"
    "  LEFT JOIN KORAX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
    "  LEFT JOIN KORAX_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = EC.CODIGO_CARTEIRA\n";

// A title a bank may take: kind marked for remittance, index 1, a bank number
// when its wallet prints the boleto at the company.
const char* const kTituloRemessa =
    "   AND E.REMESSA_BANCO = 1\n"
    "   AND T.CODIGO_INDICE = 1\n"
    "   AND (NVL(CA.IMPRIME_BOLETO, 0) <> 1 OR TRIM(T.NUMERO_TITULO_BANCO) IS NOT NULL)\n";

// No output invoice of the title is waiting for its electronic invoice: each is
// authorised or was issued in a form other than the normal one (contingency).
const char* const kNotaAutorizada =
    "NOT EXISTS (SELECT 1 FROM KORAX_FIN.RELACIONAMENTO_TITULO_RECEBER RN\n"
    "              JOIN KORAX_MAT.NOTA_SAIDA NN ON NN.SEQUENCIAL_NOTA_SAIDA = RN.SEQUENCIAL_NOTA_SAIDA\n"
    "              LEFT JOIN KORAX_NFE.NOTA_FISCAL FN ON FN.ID_NOTA_FISCAL = NN.ID_NOTA_FISCAL\n"
    "             WHERE RN.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
    "               AND NVL(FN.SITUACAO, ' ') <> 'A' AND NVL(FN.FORMA_EMISSAO, 1) = 1)";

// When the system approves payments, only approved instructions go.
const char* const kInstrucaoAprovada =
    "(NVL((SELECT MAX(CFG.APROVACAO_PAGAMENTO) FROM KORAX.CONFIG_KORAX CFG), 0) <> 1 OR I.SITUACAO_APROVACAO = 'A')";

// The title already holds the entry-confirmation instruction of mapping IB.
const char* const kConfirmada =
    "EXISTS (SELECT 1 FROM KORAX_FIN.INSTRUCAO_TITULO CE\n"
    "                 WHERE CE.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
    "                   AND CE.CODIGO_INSTRUCAO_COBRANCA = IB.INSTRUCAO_CONFIRMACAO_ENTRADA)";

// A mapping of I's code for the bank `banco` that needs no entry confirmation or
// whose confirmation the title has.
std::string MapeamentoLivre(const std::string& banco) {
  return std::string("EXISTS (SELECT 1 FROM KORAX_FIN.INSTRUCAO_BANCO IB\n") +
         "         WHERE IB.CODIGO_BANCO = " + banco +
         " AND IB.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA\n" +
         "           AND (NVL(IB.AGUARDA_CONFIRMACAO_ENTRADA, 0) <> 1 OR " + kConfirmada + "))";
}

// Title `titulo` already went to the bank in some batch, and an authorised entry
// invoice of devolution returned its output invoice: through a devolution
// occurrence or by listing it among its documents.
std::string Devolvido(const std::string& titulo) {
  // `titulo` is an SQL expression pasted in twice. InstrucoesElegiveis passes the title itself
  // and, through CONVERSAO_TITULO_RECEBER, the origin title of a converted one. Both EXISTS must
  // hold: a title never sent in any batch does not count, even when its invoice came back.
  return "(EXISTS (SELECT 1 FROM KORAX_FIN.INSTRUCAO_TITULO S\n"
         "          WHERE S.SEQUENCIAL_TITULO_RECEBER = " +
         titulo +
         " AND S.SEQUENCIAL_REMESSA IS NOT NULL)\n"
         "     AND EXISTS (SELECT 1 FROM KORAX_FIN.RELACIONAMENTO_TITULO_RECEBER RD, KORAX_MAT.NOTA_ENTRADA ND\n"
         "                  WHERE RD.SEQUENCIAL_TITULO_RECEBER = " +
         titulo +
         "\n"
         "                    AND ND.ORIGEM = 'D' AND ND.SITUACAO = 'A'\n"
         "                    AND ND.SEQUENCIAL_NOTA_ENTRADA IN\n"
         "                        (SELECT BD.SEQUENCIAL_NOTA_ENTRADA FROM KORAX_VEN.BOLETIM_OCORRENCIA_DEV BD\n"
         "                          WHERE BD.SEQUENCIAL_NOTA_SAIDA = RD.SEQUENCIAL_NOTA_SAIDA\n"
         "                         UNION\n"
         "                         SELECT DD.SEQUENCIAL_NOTA_ENTRADA FROM KORAX_MAT.NOTA_ENTRADA_DOCUMENTO DD\n"
         "                          WHERE DD.SEQUENCIAL_NOTA_SAIDA = RD.SEQUENCIAL_NOTA_SAIDA)))";
}

// The title's order is carried by a shipping list (closed ones only, when asked).
std::string EmRomaneio(bool fechado) {
  // With fechado false, any shipping list carrying the order matches. With true, the join to
  // ROMANEIO keeps only lists with DATA_BAIXA set. "closed OR NOT any" therefore drops a title
  // whose order sits only in open lists.
  return std::string("EXISTS (SELECT 1 FROM KORAX_FIN.RELACIONAMENTO_TITULO_RECEBER RP\n") +
         "           JOIN KORAX_VEN.ITEM_ROMANEIO IR ON IR.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO\n" +
         (fechado ? "           JOIN KORAX_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = IR.SEQUENCIAL_ROMANEIO\n" : "") +
         "          WHERE RP.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER" +
         (fechado ? " AND RO.DATA_BAIXA IS NOT NULL)" : ")");
}

// The titles the searches offer: those with a pending instruction the bank under
// scratch key 1 may take, of the company under key 2.
std::string TitulosPesquisaveis() {
  // The bank compared is the correspondent one when it is set, else the title's own. The scratch
  // keys are read when the search runs, not when this text is built.
  const std::string banco = "NVL(T.BANCO_CORRESPONDENTE, T.CODIGO_BANCO)";
  return std::string("  FROM KORAX_FIN.TITULO_RECEBER T\n") + kTituloEspecieCarteira +
         " WHERE NVL(T.SITUACAO_APROVACAO, 'A') = 'A'\n"
         "   AND " +
         banco +
         " IN (SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 1)\n"
         "   AND T.CODIGO_EMPRESA_LOCAL IN (SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 2)\n"
         "   AND T.DATA_BAIXA IS NULL\n" +
         kTituloRemessa + "   AND " + kNotaAutorizada + "\n" +
         "   AND EXISTS (SELECT 1 FROM KORAX_FIN.INSTRUCAO_TITULO I\n"
         "                 JOIN KORAX_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = "
         "I.CODIGO_INSTRUCAO_COBRANCA\n"
         "                WHERE I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
         "                  AND I.SEQUENCIAL_REMESSA IS NULL AND IC.GERA_REMESSA = 1\n"
         "                  AND " +
         kInstrucaoAprovada + "\n" + "                  AND " + MapeamentoLivre(banco) + ")";
}

// True when Apara leaves nothing of the text.
bool Vazio(const std::string& texto) { return Apara(texto).empty(); }

}  // namespace

const char* const kPesquisaEspecies =
    "SELECT DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\" FROM KORAX_FIN.ESPECIE_TITULO";

// The species search shows Descrição first and Código second, so passing 2 returns the code into
// the edit. ResultDesc starts equal to Result, and the species setup then changes it.
void ConfiguraPesquisa(framework::TkxPesquisa& botao, framework::TEdit& edit, const std::string& sql,
                       const std::string& nao_encontrado, int resultado) {
  auto& o = botao.QuelvaniOptions;
  o.SetSQL({sql});
  o.Result = resultado;
  o.ResultDesc = resultado;  // a typed code that is found is taken without a message
  o.Default = 1;
  o.Operator = framework::kxpesquisa::TOperador::Iniciado;
  o.MsgNotFound = nao_encontrado;
  botao.SetReturn(&edit);
}

// Never returns: it always throws SilentAbort after the message. Callers rely on this to stop
// before using a value they just found missing.
void RecusaComAviso(MessageKind kind, const std::string& texto, const std::string& titulo) {
  framework::MessageRequest request;
  request.kind = kind;
  request.title = titulo;
  request.text = texto;
  framework::UI().ShowMessage(request);
  throw framework::SilentAbort();
}

// The rule of this dialog. The species filter is dropped for a single title, the code filter only
// applies to online batches, and devolutions widen only Todas. A bank mapping is required only in
// GeradasEm, and the later-abatement check runs for Todas and PastasFechadas. Example:
// TituloAvulso with species checked on a non-online batch turns every flag off except the mode.
// `conta` keeps its default.
RegraInstrucoes RegraDoDialogo(ModoAdicao modo, bool especie, bool online) {
  RegraInstrucoes r;
  r.modo = modo;
  r.especie = especie && modo != ModoAdicao::TituloAvulso;
  r.codigo = online;
  r.devolucoes = modo == ModoAdicao::Todas;
  r.mapeamento_exigido = modo == ModoAdicao::GeradasEm;
  r.abatimento_posterior = modo == ModoAdicao::Todas || modo == ModoAdicao::PastasFechadas;
  return r;
}

// The wizard's rule. It always filters by code and requires a mapping, and it drops species for
// single titles and borderôs. PastasFechadas also limits the abatement check to the same code and
// waives the invoice check for titles in no shipping list.
RegraInstrucoes RegraDoAssistente(ModoAdicao modo, bool especie) {
  RegraInstrucoes r;
  r.modo = modo;
  r.especie = especie && modo != ModoAdicao::TituloAvulso && modo != ModoAdicao::Bordero;
  r.codigo = true;
  r.mapeamento_exigido = true;
  r.abatimento_posterior = modo == ModoAdicao::Todas || modo == ModoAdicao::PastasFechadas;
  r.abatimento_mesmo_codigo = modo == ModoAdicao::PastasFechadas;
  r.nota_dispensada_sem_romaneio = modo == ModoAdicao::PastasFechadas;
  return r;
}

std::string PesquisaTitulos() {
  return "SELECT T.NUMERO_TITULO \"Número Título\", T.SEQUENCIAL_TITULO_RECEBER \"Chave\", T.VALOR \"Valor\"\n" +
         TitulosPesquisaveis();
}

// DISTINCT because many searchable titles share one borderô. The title query becomes a subquery
// returning T.SEQUENCIAL_BORDERO.
std::string PesquisaBorderos() {
  return "SELECT DISTINCT B.SEQUENCIAL_BORDERO \"Borderô\", B.DATA \"Data Borderô\"\n"
         "  FROM KORAX_FIN.BORDERO B\n"
         " WHERE B.SEQUENCIAL_BORDERO IN (SELECT T.SEQUENCIAL_BORDERO\n" +
         TitulosPesquisaveis() + ")";
}

// The FROM/WHERE part shared by the UPDATE and the account count. It declares the aliases I, T,
// IC, E, EC, CA and PR and only admits instructions not yet in a batch. Its parameters are named,
// so Vincula can bind whichever of them the rule's flags put in.
std::string InstrucoesElegiveis(const RegraInstrucoes& r) {
  std::string s =
      "  FROM KORAX_FIN.INSTRUCAO_TITULO I\n"
      "  JOIN KORAX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
      "  JOIN KORAX_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA\n";
  s += kTituloEspecieCarteira;
  s += "  LEFT JOIN KORAX_FIN.PARAMETROS PR ON PR.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n";
  s += " WHERE I.SEQUENCIAL_REMESSA IS NULL\n"
       "   AND NVL(T.SITUACAO_APROVACAO, 'A') = 'A'\n";
  // open, or what a title already paid still sends
  s += "   AND (T.DATA_BAIXA IS NULL OR T.DATA_BAIXA > :DATA_REMESSA\n"
       "        OR I.CODIGO_INSTRUCAO_COBRANCA = PR.CODIGO_INSTRUCAO_BAIXA_BANCO\n"
       "        OR I.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL\n"
       "        OR EXISTS (SELECT 1 FROM KORAX_FIN.RELACIONAMENTO_TITULO_RECEBER RC\n"
       "                     JOIN KORAX_MAT.NOTA_SAIDA NC ON NC.SEQUENCIAL_NOTA_SAIDA = RC.SEQUENCIAL_NOTA_SAIDA\n"
       "                    WHERE RC.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND NC.SITUACAO = 'C')";
  // Devolutions are accepted both on the title itself and on the title it was converted from.
  if (r.devolucoes) {
    s += "\n        OR " + Devolvido("T.SEQUENCIAL_TITULO_RECEBER") +
         "\n        OR EXISTS (SELECT 1 FROM KORAX_FIN.CONVERSAO_TITULO_RECEBER CV\n"
         "                    WHERE CV.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
         "                      AND " +
         Devolvido("CV.SEQUENCIAL_TITULO_ORIGEM") + ")";
  }
  // Closes the parenthesised OR group opened by the open-or-still-sends clause. That group has to
  // end before the ANDs that follow, or they would bind only to its last alternative.
  s += ")\n";
  s += "   AND IC.GERA_REMESSA = 1\n"
       "   AND NVL(T.BANCO_CORRESPONDENTE, T.CODIGO_BANCO) = :CODIGO_BANCO\n"
       "   AND T.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA\n";
  s += kTituloRemessa;
  s += std::string("   AND ") + kInstrucaoAprovada + "\n";
  // NVL lets a title with none of the three accounts fall back to the batch's account, so it
  // passes. Any other account must equal the batch's.
  if (r.conta)
    s += std::string("   AND NVL(") + kContaTitulo + ", :SEQUENCIAL_CONTA_CORRENTE) = :SEQUENCIAL_CONTA_CORRENTE\n";
  // With the waiver, a title whose order is in no shipping list skips the invoice check. Titles
  // that are in a list still need every invoice authorised.
  if (r.nota_dispensada_sem_romaneio)
    s += std::string("   AND (") + kNotaAutorizada + "\n        OR NOT " + EmRomaneio(false) + ")\n";
  else
    s += std::string("   AND ") + kNotaAutorizada + "\n";
  // A NAO_ENVIAR mapping for the bank excludes the code whatever the rule says.
  s += "   AND NOT EXISTS (SELECT 1 FROM KORAX_FIN.INSTRUCAO_BANCO NE\n"
       "                    WHERE NE.CODIGO_BANCO = :CODIGO_BANCO\n"
       "                      AND NE.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA AND NE.NAO_ENVIAR = 1)\n";
  // Required: a mapping of the code for the bank must exist. Otherwise a code without any mapping
  // passes, and only a mapping that awaits a confirmation the title lacks excludes it.
  if (r.mapeamento_exigido) {
    s += "   AND " + MapeamentoLivre(":CODIGO_BANCO") + "\n";
  } else {
    s += std::string("   AND NOT EXISTS (SELECT 1 FROM KORAX_FIN.INSTRUCAO_BANCO IB\n") +
         "                    WHERE IB.CODIGO_BANCO = :CODIGO_BANCO\n"
         "                      AND IB.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA\n"
         "                      AND IB.AGUARDA_CONFIRMACAO_ENTRADA = 1\n"
         "                      AND NOT " +
         kConfirmada + ")\n";
  }
  // 0 switches the filter off. CodigoDoLoteOnline gives 0 for an empty online batch, so its first
  // add may take any code. Once code 5 is in it, only code-5 instructions are added.
  if (r.codigo) s += "   AND (:INSTRUCAO_COBRANCA_PB = 0 OR I.CODIGO_INSTRUCAO_COBRANCA = :INSTRUCAO_COBRANCA_PB)\n";
  if (r.especie) s += "   AND T.CODIGO_ESPECIE = :CODIGO_ESPECIE\n";
  if (r.abatimento_posterior) {
    // a later abatement changes the title's value: this instruction is outdated
    s += "   AND NOT EXISTS (SELECT 1 FROM KORAX_FIN.INSTRUCAO_TITULO L\n"
         "                     JOIN KORAX_FIN.INSTRUCAO_COBRANCA LC ON LC.CODIGO_INSTRUCAO_COBRANCA = "
         "L.CODIGO_INSTRUCAO_COBRANCA\n"
         "                    WHERE L.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
         "                      AND L.DATA > I.DATA\n";
    if (r.abatimento_mesmo_codigo)
      s += "                      AND L.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA\n";
    s += "                      AND LC.ATUALIZA_TITULO = 1 AND LC.CAMPO_MODIFICACAO = 'A'\n"
         "                      AND LC.TIPO_MODIFICACAO IN ('U', 'A', 'S'))\n";
  }
  // Each mode adds the parameter that B_OKClick pushed for it. Todas adds none, and PastasFechadas
  // uses the shipping-list test in place of a parameter.
  switch (r.modo) {
    case ModoAdicao::Todas:
      break;
    case ModoAdicao::GeradasEm:
      s += "   AND TRUNC(I.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL\n";
      break;
    case ModoAdicao::TituloAvulso:
      s += "   AND T.NUMERO_TITULO = :NUMERO_TITULO\n";
      break;
    case ModoAdicao::PastasFechadas:
      s += "   AND (" + EmRomaneio(true) + "\n        OR NOT " + EmRomaneio(false) + ")\n";
      break;
    case ModoAdicao::Bordero:
      s += "   AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO\n";
      break;
  }
  return s;
}

// SEQUENCIAL_REMESSA IS NULL is tested both here and inside the subquery. In borderô mode the
// typed borderô is also written onto each instruction it takes.
std::string AtualizacaoInstrucoes(const RegraInstrucoes& r) {
  std::string s = "UPDATE /*PRG# 7574*/ KORAX_FIN.INSTRUCAO_TITULO\n   SET SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA";
  if (r.modo == ModoAdicao::Bordero) s += ", SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO";
  s += "\n WHERE SEQUENCIAL_REMESSA IS NULL\n"
       "   AND SEQUENCIAL_INSTRUCAO_RECEBER IN (SELECT I.SEQUENCIAL_INSTRUCAO_RECEBER\n";
  s += InstrucoesElegiveis(r);
  s += ")";
  return s;
}

// Copies the rule with `conta` off, so eligible instructions on any account are counted. Their
// accounts are UNIONed with those of the batch's current instructions. Example: batch on account
// 10 and an eligible title on 12 give QTDE 2, so one row comes back. COUNT(DISTINCT) skips null
// accounts.
std::string ContasDiferentes(const RegraInstrucoes& regra) {
  RegraInstrucoes r = regra;
  r.conta = false;
  std::string s = "SELECT /*PRG# 7574*/ QTDE FROM (\nSELECT COUNT(DISTINCT CONTA) QTDE FROM (\nSELECT ";
  s += kContaTitulo;
  s += " CONTA\n" + InstrucoesElegiveis(r) + "UNION\nSELECT " + kContaTitulo + " CONTA\n";
  s += "  FROM KORAX_FIN.INSTRUCAO_TITULO I\n"
       "  JOIN KORAX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
       " WHERE I.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA\n";
  s += std::string("   AND ") + kInstrucaoAprovada + "\n";
  if (r.codigo) s += "   AND (:INSTRUCAO_COBRANCA_PB = 0 OR I.CODIGO_INSTRUCAO_COBRANCA = :INSTRUCAO_COBRANCA_PB)\n";
  s += "))\n WHERE QTDE > 1";
  return s;
}

// Sets only the parameters the query declares; other names are skipped. This lets one values list
// serve queries with different parameter sets. If a name appears twice in `valores`, the later
// value is the one left.
void Vincula(db::Query& q, const ValoresSql& valores) {
  for (const auto& [nome, valor] : valores)
    for (const db::Param& p : q.params())
      if (p.name() == nome) q.ParamByName(nome).Set(valor);
}

// The search SQL is built here but runs only when the user searches, after FormShow has filled the
// scratch keys it reads.
TF_ArquivoRemessaDetalheAdiciona::TF_ArquivoRemessaDetalheAdiciona(framework::TComponent* owner,
                                                                   TF_ArquivoRemessaDetalhe& detalhe)
    : TCF_Dialog_Form7(owner, "F_ArquivoRemessaDetalheAdiciona"), detalhe_(detalhe) {
  caption = "Adicionar Instruções na Remessa";
  for (framework::TControl* c : std::initializer_list<framework::TControl*>{
           &RB_Todas, &RB_GeradasEm, &CXD_DataInicial, &CXD_DataFinal, &RB_TituloAvulso, &EDT_Titulo, &kxP_Titulo,
           &RB_PastaFechada, &RB_Bordero, &EDT_Bordero, &kxP_Bordero, &CHK_Especie, &EDT_Especie, &kxP_Especie,
           &LBL_Especie})
    c->SetParent(this);
  RB_Todas.caption = "Todas instruções não enviadas";
  RB_GeradasEm.caption = "Instruções geradas em";
  RB_TituloAvulso.caption = "Título Avulso";
  RB_PastaFechada.caption = "Todos os Títulos de Pastas Fechadas";
  RB_Bordero.caption = "Borderô";
  CHK_Especie.caption = "Espécie";
  RB_Todas.SetChecked(true);
  for (framework::TRadioButton* rb : {&RB_Todas, &RB_GeradasEm, &RB_TituloAvulso, &RB_PastaFechada, &RB_Bordero})
    rb->OnClick = [this] { HabilitaModo(); };
  CHK_Especie.OnClick = [this] { CHK_EspecieClick(); };

  ConfiguraPesquisa(kxP_Especie, EDT_Especie, kPesquisaEspecies, "Espécie Não Encontrada", 2);
  // Points the shown description at the Descrição column, which LBL_Especie displays.
  kxP_Especie.QuelvaniOptions.ResultDesc = 1;
  kxP_Especie.QuelvaniOptions.Description = &LBL_Especie;
  ConfiguraPesquisa(kxP_Titulo, EDT_Titulo, PesquisaTitulos(), "Título Não Encontrado");
  ConfiguraPesquisa(kxP_Bordero, EDT_Bordero, PesquisaBorderos(), "Borderô Não Encontrado");

  OnShow = [this] { FormShow(); };
  // Sets the enabled state to match RB_Todas being checked, before the form is first shown.
  HabilitaModo();
}

framework::TRadioButton& TF_ArquivoRemessaDetalheAdiciona::Botao(ModoAdicao modo) {
  switch (modo) {
    case ModoAdicao::Todas:
      return RB_Todas;
    case ModoAdicao::GeradasEm:
      return RB_GeradasEm;
    case ModoAdicao::TituloAvulso:
      return RB_TituloAvulso;
    case ModoAdicao::PastasFechadas:
      return RB_PastaFechada;
    case ModoAdicao::Bordero:
      return RB_Bordero;
  }
  // Reached only for a value outside the five enumerators.
  throw std::logic_error("unknown add mode");
}

// Tested in this order; Todas is the fallback when none of the other four is checked.
ModoAdicao TF_ArquivoRemessaDetalheAdiciona::Modo() const {
  if (RB_GeradasEm.checked()) return ModoAdicao::GeradasEm;
  if (RB_TituloAvulso.checked()) return ModoAdicao::TituloAvulso;
  if (RB_PastaFechada.checked()) return ModoAdicao::PastasFechadas;
  if (RB_Bordero.checked()) return ModoAdicao::Bordero;
  return ModoAdicao::Todas;
}

void TF_ArquivoRemessaDetalheAdiciona::EscolheModo(ModoAdicao modo) { ClickOn(Botao(modo)); }

// Each key is cleared before its insert so earlier values cannot widen the searches. It reads
// lotes(), so the detail must have a batches screen. Both dates default to the server's day with
// the time part floored away.
void TF_ArquivoRemessaDetalheAdiciona::FormShow() {
  session::LimpaClausulaIn(1);
  session::InsereClausulaIn(
      1, {session::ClausulaValue::Kind::Double, db::Value::Float(detalhe_.Lote("CODIGO_BANCO").AsFloat())});
  session::LimpaClausulaIn(2);
  session::InsereClausulaIn(
      2, {session::ClausulaValue::Kind::Integer, db::Value::Integer(detalhe_.lotes().EmpresaSelecionada())});
  const double hoje = std::floor(session::RetDataServidor());
  CXD_DataInicial.SetDate(hoje);
  CXD_DataFinal.SetDate(hoje);
  HabilitaModo();
}

// Unchecking and clearing the species when it is disabled keeps a hidden value from later
// filtering. B_OKClick also requires the box to be enabled and checked.
void TF_ArquivoRemessaDetalheAdiciona::HabilitaModo() {
  const ModoAdicao modo = Modo();
  CXD_DataInicial.enabled = CXD_DataFinal.enabled = modo == ModoAdicao::GeradasEm;
  EDT_Titulo.enabled = kxP_Titulo.enabled = modo == ModoAdicao::TituloAvulso;
  EDT_Bordero.enabled = kxP_Bordero.enabled = modo == ModoAdicao::Bordero;
  CHK_Especie.enabled = modo != ModoAdicao::TituloAvulso;
  if (!CHK_Especie.enabled) {
    CHK_Especie.checked = false;
    EDT_Especie.SetText("");
    LBL_Especie.caption.clear();
  }
  EDT_Especie.enabled = kxP_Especie.enabled = LBL_Especie.enabled = CHK_Especie.enabled && CHK_Especie.checked;
}

void TF_ArquivoRemessaDetalheAdiciona::CHK_EspecieClick() {
  HabilitaModo();
  if (EDT_Especie.enabled && EDT_Especie.CanFocus()) EDT_Especie.SetFocus();
}

// The date is floored to midnight, so a title paid later on the batch's day still counts as open.
// Example: DATA 10.75 binds 10.0, and a DATA_BAIXA of 10.3 is greater than it.
ValoresSql TF_ArquivoRemessaDetalheAdiciona::ValoresDoLote() {
  return {{"SEQUENCIAL_REMESSA", db::Value::Float(detalhe_.Lote("SEQUENCIAL_REMESSA").AsFloat())},
          {"CODIGO_BANCO", db::Value::Float(detalhe_.Lote("CODIGO_BANCO").AsFloat())},
          {"CODIGO_EMPRESA", db::Value::Integer(detalhe_.Lote("CODIGO_EMPRESA").AsInteger())},
          {"SEQUENCIAL_CONTA_CORRENTE", detalhe_.Lote("SEQUENCIAL_CONTA_CORRENTE")},
          {"DATA_REMESSA", db::Value::DateTime(std::floor(detalhe_.Lote("DATA").AsDateTime()))}};
}

// Online means the batch's account has TIPO_REMESSA PM or PA. The returned code is the smallest
// one already in the batch. It is 0 when the batch is not online, not found, or holds no
// instruction.
double TF_ArquivoRemessaDetalheAdiciona::CodigoDoLoteOnline(bool& online) {
  db::Query q(detalhe_.connection(),
              "SELECT /*PRG# 7574*/ C.TIPO_REMESSA,\n"
              "       (SELECT MIN(I.CODIGO_INSTRUCAO_COBRANCA) FROM KORAX_FIN.INSTRUCAO_TITULO I\n"
              "         WHERE I.SEQUENCIAL_REMESSA = R.SEQUENCIAL_REMESSA) CODIGO\n"
              "  FROM KORAX_FIN.REMESSA R\n"
              "  LEFT JOIN KORAX_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE\n"
              " WHERE R.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA");
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(detalhe_.Lote("SEQUENCIAL_REMESSA").AsFloat());
  q.Open();
  const std::string tipo = q.IsEmpty() ? "" : q.FieldByName("TIPO_REMESSA").AsString();
  online = tipo == "PM" || tipo == "PA";
  return online && !q.IsEmpty() && !q.FieldByName("CODIGO").IsNull() ? q.FieldByName("CODIGO").AsFloat() : 0;
}

// Every refusal throws before the UPDATE, so a rejected input changes nothing. The base B_OKClick
// that closes the dialog runs only after the UPDATE succeeds.
void TF_ArquivoRemessaDetalheAdiciona::B_OKClick() {
  db::Connection& conn = detalhe_.connection();
  const ModoAdicao modo = Modo();
  const bool especie = CHK_Especie.enabled && CHK_Especie.checked;
  if (especie) {
    db::Query q(conn, "SELECT /*PRG# 7574*/ 1 FROM KORAX_FIN.ESPECIE_TITULO   WHERE CODIGO_ESPECIE = :ESPECIE ");
    q.ParamByName("ESPECIE").SetText(std::string(Apara(EDT_Especie.text())));
    q.Open();
    if (q.IsEmpty()) {
      framework::ExibeMensagem("Espécie inexistente !", framework::TtipoMensagem::erro);
      if (EDT_Especie.CanFocus()) EDT_Especie.SetFocus();
      throw framework::SilentAbort();
    }
  }
  ValoresSql valores = ValoresDoLote();
  if (especie) valores.push_back({"CODIGO_ESPECIE", db::Value::Text(std::string(Apara(EDT_Especie.text())))});
  switch (modo) {
    case ModoAdicao::GeradasEm: {
      // Date gives an empty value when unset. RecusaComAviso throws in that case, so the
      // dereferences below only run with both dates present.
      const auto de = CXD_DataInicial.Date(), ate = CXD_DataFinal.Date();
      if (!de || !ate) RecusaComAviso(MessageKind::Warning, "É necessário informar a data Inicial e Final.", "Atenção");
      if (*ate < *de) {
        if (CXD_DataInicial.CanFocus()) CXD_DataInicial.SetFocus();
        RecusaComAviso(MessageKind::Warning, "A Data Inicial não pode ser maior que a final.", "Atenção");
      }
      valores.push_back({"DATA_INICIAL", db::Value::DateTime(std::floor(*de))});
      valores.push_back({"DATA_FINAL", db::Value::DateTime(std::floor(*ate))});
      break;
    }
    case ModoAdicao::TituloAvulso: {
      const std::string numero(Apara(EDT_Titulo.text()));
      if (numero.empty())
        RecusaComAviso(MessageKind::Warning, "É necessário informar o título Avulso para continuar.", "Atenção");
      // Only checks that the number exists somewhere. Eligibility comes from the UPDATE, so an
      // existing but ineligible title adds 0 rows.
      db::Query q(conn, "SELECT /*PRG# 7574*/ 1 FROM KORAX_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = :NUMERO_TITULO");
      q.ParamByName("NUMERO_TITULO").SetText(numero);
      q.Open();
      if (q.IsEmpty()) RecusaComAviso(MessageKind::Warning, "Título Não Encontrado", "Atenção");
      valores.push_back({"NUMERO_TITULO", db::Value::Text(numero)});
      break;
    }
    case ModoAdicao::Bordero:
      if (Vazio(EDT_Bordero.text())) RecusaComAviso(MessageKind::Warning, "Borderô não informado!", "Atenção");
      // The borderô key is bound as text exactly as typed, after Apara.
      valores.push_back({"SEQUENCIAL_BORDERO", db::Value::Text(std::string(Apara(EDT_Bordero.text())))});
      break;
    default:
      break;
  }
  bool online = false;
  const double codigo_lote = CodigoDoLoteOnline(online);
  if (online) valores.push_back({"INSTRUCAO_COBRANCA_PB", db::Value::Float(codigo_lote)});
  const RegraInstrucoes regra = RegraDoDialogo(modo, especie, online);

  // A single title is the one mode whose account is checked here. The check only applies when the
  // batch already holds instructions, and it refuses a second account.
  if (modo == ModoAdicao::TituloAvulso) {
    db::Query ja(
        conn, "SELECT /*PRG# 7574*/ 1 FROM KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA");
    Vincula(ja, valores);
    ja.Open();
    if (!ja.IsEmpty()) {
      db::Query Q_RB3(conn, ContasDiferentes(regra));
      Vincula(Q_RB3, valores);
      Q_RB3.Open();
      if (!Q_RB3.IsEmpty()) {
        framework::ExibeMensagem("A conta da instrução a ser inserida é diferente das que já foram inseridas !",
                                 framework::TtipoMensagem::erro);
        throw framework::SilentAbort();
      }
    }
  }

  db::Query atualiza(conn, AtualizacaoInstrucoes(regra));
  Vincula(atualiza, valores);
  atualiza.ExecSQL();
  // May be 0 when nothing was eligible; the dialog still closes.
  instrucoes_adicionadas = atualiza.RowsAffected();
  TCF_Dialog_Form7::B_OKClick();
}

void AdicionaInstrucoes(TF_ArquivoRemessaDetalhe& detalhe) {
  auto dialogo = framework::MakeForm<TF_ArquivoRemessaDetalheAdiciona>(nullptr, detalhe);
  dialogo->ShowModal();
}

void InstalaAssistentePlugBoleto(std::function<void(TF_ArquivoRemessa&)> assistente) {
  AssistenteInstalado() = std::move(assistente);
}

// Gives an empty function when no wizard is installed, so the caller can test it. The wizard is
// looked up when called, not now. `lotes` is captured by reference and must outlive the returned
// function.
std::function<void()> AssistentePlugBoletoDe(TF_ArquivoRemessa& lotes) {
  if (!AssistenteInstalado()) return {};
  return [&lotes] { AssistenteInstalado()(lotes); };
}

}  // namespace cobranca::remessa
