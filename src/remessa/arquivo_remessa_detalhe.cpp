/*
 * Runs the detail screen for one remittance batch of billing instructions. It loads the batch's
 * instructions into a selectable grid with a per-code summary, shows the batch status and any
 * failures, and lets the user add instructions, remove them, undo a sent batch or generate the
 * file. It reads the current batch from the batches screen's Main_CDS, and for a batch being
 * inserted it also fills in the account and the yearly number. FormShow sets
 * sequencial_remessa_atual, which every later query binds, and AbreInstrucoes rebuilds the grid,
 * the summary and the button state after each change. File generation and the PlugBoleto wizard
 * are callables supplied from outside, the first through InstalaDriverGeracao.
 */
#include "remessa/arquivo_remessa_detalhe.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "framework/form_builders.h"
#include "framework/mensagem.h"
#include "framework/pesquisa_global7.h"
#include "framework/user_interaction.h"
#include "remessa/arquivo_real_sql.h"
#include "remessa/arquivo_remessa.h"
#include "remessa/arquivo_remessa_detalhe_adiciona.h"
#include "remessa/relacao_falhas.h"
#include "remessa/relatorio_divergencias.h"
#include "remessa/remessa_sql.h"
#include "session/data_services.h"
#include "session/global_library.h"
#include "text/datetime.h"

namespace cobranca::remessa {

using framework::MessageKind;
using framework::ModalResult;

namespace {

constexpr framework::TColor kAzulMarinho = 0x800000;  // navy, as 0xBBGGRR

// Process-wide slot for the generation driver. Each form copies it in Monta, so installing a
// driver later reaches only forms built after that.
std::function<void(TF_ArquivoRemessaDetalhe&)>& DriverInstalado() {
  static std::function<void(TF_ArquivoRemessaDetalhe&)> driver;
  return driver;
}

// Process-wide slot for the program-folder provider. AbreArquivoRemessa reads it at each call
// instead of copying it, so a later install still takes effect.
std::function<std::string()>& PastaProgramaInstalada() {
  static std::function<std::string()> pasta;
  return pasta;
}

// The instructions of a batch, of approved titles (and, when the system approves
// payments, approved instructions only), in the grid's column order.
const char* const kInstrucaoTitulo =
    "SELECT /*PRG# 7572*/ 0 SELECIONA, T.NUMERO_TITULO, T.CODIGO_ESPECIE, C.RAZAO_SOCIAL, T.DATA_EMISSAO,\n"
    "       CASE WHEN EC.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN NVL(T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO)\n"
    "            ELSE T.DATA_VENCIMENTO END DATA_VENCIMENTO_ORIGINAL,\n"
    "       DECODE(:ENVIADO, 1, 'Enviado', 'Não Envio  ') SITUACAO,\n"
    "       T.VALOR, IC.DESCRICAO, T.NUMERO_TITULO_BANCO, T.NOSSO_NUMERO_BCOCORRESPONDENTE,\n"
    "       NVL((SELECT CT.NUMERO_CONTA FROM KORAX_FIN.CONTA_CORRENTE CT\n"
    "             WHERE CT.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE),\n"
    "           (SELECT MIN(CP.NUMERO_CONTA) FROM KORAX_FIN.CONTA_CORRENTE CP, KORAX_FIN.AGENCIA AP\n"
    "             WHERE AP.SEQUENCIAL_AGENCIA = CP.SEQUENCIAL_AGENCIA AND AP.CODIGO_BANCO = T.CODIGO_BANCO\n"
    "               AND CP.CONTA_PADRAO = 1)) CONTA_CORRENTE_TITULO,\n"
    "       I.SEQUENCIAL_BORDERO, I.SEQUENCIAL_INSTRUCAO_RECEBER, T.ID_ESPECIE_COBRANCA,\n"
    "       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,\n"
    "       I.SEQUENCIAL_REMESSA, I.CODIGO_INSTRUCAO_COBRANCA, I.SEQUENCIAL_TITULO_RECEBER, I.DATA, I.USUARIO,\n"
    "       I.COMPLEMENTO, T.ID_INTEGRACAO_PLUGBOLETO, T.CODIGO_EMPRESA, T.HOMOLOGACAO\n"
    "  FROM KORAX_FIN.INSTRUCAO_TITULO I\n"
    "  JOIN KORAX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
    "  JOIN KORAX_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA\n"
    "  LEFT JOIN KORAX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
    "  LEFT JOIN KORAX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
    " WHERE I.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA\n"
    "   AND NVL(T.SITUACAO_APROVACAO, 'A') = 'A'\n"
    "   AND (NVL((SELECT MAX(CFG.APROVACAO_PAGAMENTO) FROM KORAX.CONFIG_KORAX CFG), 0) <> 1\n"
    "        OR I.SITUACAO_APROVACAO = 'A')\n"
    " ORDER BY T.NUMERO_TITULO, I.SEQUENCIAL_INSTRUCAO_RECEBER";

// The columns the grid shows; the rest of the query is read, not shown.
const std::vector<std::string> kColunasGrade = {
    "SELECIONA",       "NUMERO_TITULO", "CODIGO_ESPECIE",      "RAZAO_SOCIAL",
    "DATA_EMISSAO",    "DATA_VENCIMENTO_ORIGINAL", "SITUACAO",  "VALOR",
    "DESCRICAO",       "NUMERO_TITULO_BANCO", "NOSSO_NUMERO_BCOCORRESPONDENTE", "CONTA_CORRENTE_TITULO",
    "SEQUENCIAL_BORDERO", "SEQUENCIAL_INSTRUCAO_RECEBER", "ID_ESPECIE_COBRANCA", "DESCRICAO_ESPECIE_COBRANCA"};

// The batch's instructions for the summary, grouped by code on the way in; the
// complement is typed text ("30,00") and is read as the screens read numbers.
const char* const kResumo =
    "SELECT /*PRG# 7572*/ I.CODIGO_INSTRUCAO_COBRANCA, IC.DESCRICAO DESCRICAO_INSTRUCAO,\n"
    "       I.SEQUENCIAL_TITULO_RECEBER, IC.TIPO_COMPLEMENTO, I.COMPLEMENTO, T.VALOR\n"
    "  FROM KORAX_FIN.INSTRUCAO_TITULO I\n"
    "  JOIN KORAX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
    "  JOIN KORAX_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA\n"
    " WHERE I.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA\n"
    " ORDER BY IC.DESCRICAO, I.CODIGO_INSTRUCAO_COBRANCA, I.SEQUENCIAL_TITULO_RECEBER";

// The active accounts of the batch's bank in the company or in the companies
// whose branch company it is.
const char* const kContasDoBanco =
    "  FROM KORAX_FIN.CONTA_CORRENTE C, KORAX_FIN.AGENCIA A\n"
    " WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
    "   AND A.CODIGO_BANCO = :BANCO\n"
    "   AND C.ATIVA = 'S'\n"
    "   AND (C.CODIGO_EMPRESA = :EMPRESA\n"
    "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORAX_FIS.FILIAL F\n"
    "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA_FILIAL))\n";

// Returns one row per batch, with status and remittance type decoded to display text. A code
// outside the listed ones decodes to null, and so does the type of a batch with no account,
// through the LEFT JOIN. FormShow compares DESC_TIPO_REMESSA with the automatic PlugBoleto text to
// caption the send button.
const char* const kSituacaoRemessa =
    "SELECT /*PRG# 7572*/ DECODE(R.SITUACAO, 'G', 'Gerada', 'E', 'Enviada', 'F', 'Falha') DESC_SITUACAO,\n"
    "       R.NOME_ARQUIVO, R.ARQUIVO, R.MENSAGEM,\n"
    "       DECODE(C.TIPO_REMESSA, 'SM', 'Quelvani (Manual)', 'PM', 'PlugBoleto (Manual)',\n"
    "              'PA', 'PlugBoleto (Automático)') DESC_TIPO_REMESSA, C.TIPO_REMESSA\n"
    "  FROM KORAX_FIN.REMESSA R\n"
    "  LEFT JOIN KORAX_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE\n"
    " WHERE R.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA";

// Builds the request and shows it through the shared UI. With no buttons given, it offers Ok
// alone.
ModalResult Caixa(MessageKind kind, const std::string& texto,
                  std::vector<ModalResult> botoes = {ModalResult::Ok}) {
  framework::MessageRequest request;
  request.kind = kind;
  request.text = texto;
  request.buttons = std::move(botoes);
  return framework::UI().ShowMessage(request);
}

// Only a Yes answer counts; No, or closing the box any other way, returns false.
bool Confirma(const std::string& texto) {
  return Caixa(MessageKind::Confirmation, texto, {ModalResult::Yes, ModalResult::No}) == ModalResult::Yes;
}

// Formats integral doubles such as batch, bank-code and instruction numbers for messages and
// edits, using the database layer's number formatting.
std::string Inteiro(double valor) { return db::FormatDouble(valor); }

// Prepares a statement, lets the optional callback bind its parameters, and then executes it. It
// opens no result set, so it is meant for DML and PL/SQL blocks.
void ExecutaBloco(db::Connection& conn, const std::string& sql, const std::function<void(db::Query&)>& parametros = {}) {
  db::Query q(conn, sql);
  if (parametros) parametros(q);
  q.ExecSQL();
}

}  // namespace

// Replaces both shared slots together. An empty callable clears a slot, after which b_EnviarClick
// on newly built forms throws and AbreArquivoRemessa falls back to the form's own folder or ".".
void InstalaDriverGeracao(std::function<void(TF_ArquivoRemessaDetalhe&)> driver,
                          std::function<std::string()> pasta_programa) {
  DriverInstalado() = std::move(driver);
  PastaProgramaInstalada() = std::move(pasta_programa);
}

// Uses the session connection and leaves lotes_ null, so every method that reaches the batches
// screen through lotes() throws on a form built this way.
TF_ArquivoRemessaDetalhe::TF_ArquivoRemessaDetalhe() : TF_ArquivoRemessaDetalhe(session::Session()) {}

// Every query runs on the given connection, and conn_ keeps the same connection for the ad hoc
// queries built later. No OnShow handler is set here.
TF_ArquivoRemessaDetalhe::TF_ArquivoRemessaDetalhe(db::Connection& conn)
    : TCF_DetailGrid7(nullptr, "F_ArquivoRemessaDetalhe"),
      qryRemessaCNAB400(conn, sql::kRemessaCNAB400),
      Q_Banco(conn, sql::kBanco),
      Q_Parametros(conn, sql::kParametros),
      Q_ContaCorrente(conn, sql::kContaCorrente),
      // the older Itaú layout walks the remittance rows under this name
      Q_ArquivoItau(conn, sql::kRemessaCNAB400),
      Q_ArquivoReal(conn, sql::ArquivoReal()),
      conn_(conn) {
  Monta();
}

// Ties the form to a batches screen, which must outlive it because only its address is kept, and
// runs FormShow each time the form is shown.
TF_ArquivoRemessaDetalhe::TF_ArquivoRemessaDetalhe(framework::TComponent* owner, TF_ArquivoRemessa& lotes)
    : TCF_DetailGrid7(owner, "F_ArquivoRemessaDetalhe"),
      qryRemessaCNAB400(session::Session(), sql::kRemessaCNAB400),
      Q_Banco(session::Session(), sql::kBanco),
      Q_Parametros(session::Session(), sql::kParametros),
      Q_ContaCorrente(session::Session(), sql::kContaCorrente),
      Q_ArquivoItau(session::Session()),
      Q_ArquivoReal(session::Session(), sql::ArquivoReal()),
      conn_(session::Session()),
      lotes_(&lotes) {
  Monta();
  OnShow = [this] { FormShow(); };
}

// Shared setup for both constructors: captions, parenting, event wiring and the pluggable actions.
void TF_ArquivoRemessaDetalhe::Monta() {
  caption = "Arquivo de Remessa Detalhe";
  rgLayout.caption = "Layout do Arquivo";
  rgLayout.items = {"CNAB240 Febraban", "CNAB 400", "CNAB 444", "CNAB240 Autbank"};
  // Index 1 is "CNAB 400", the layout used whenever the account does not name one.
  rgLayout.item_index = 1;
  rgLayout.enabled = false;  // display only: the account decides
  CDS_InstrucaoTitulo.colunas = kColunasGrade;

  b_Adiciona.caption = "Incluir Registro";
  b_Exclui.caption = "Excluir Registro";
  b_remove.caption = "Excluir Todos os Registros";
  b_Enviar.caption = "Ge&rar Arquivo";
  b_cancela.caption = "Desfazer Remessa";
  B_SelecionaTodos.caption = "Selecionar Todos";
  B_DesmarcaTodos.caption = "Desmarcar Todos";
  B_InverteSelecao.caption = "Inverter Seleção";
  lblMensagens.caption = "Mensagens";
  LBL_AvisoRemessa.caption = "Gerando o Arquivo de Remessa. Por Favor, Aguarde...";
  LBL_AvisoRemessa.visible = false;
  // Each listed control is parented to the form; a control left out would not be shown on it.
  for (framework::TControl* c : std::initializer_list<framework::TControl*>{
           &rgLayout, &EDT_Data, &EDT_Numero, &EDT_Conta, &B_PesquisaConta, &LBL_NomeConta, &LBL_AvisoRemessa,
           &lblArquivo, &lblMensagens, &b_Adiciona, &b_Exclui, &b_remove, &b_Enviar, &b_cancela, &B_SelecionaTodos,
           &B_DesmarcaTodos, &B_InverteSelecao})
    c->SetParent(this);

  b_Adiciona.OnClick = [this] { b_AdicionaClick(); };
  b_Exclui.OnClick = [this] { b_ExcluiClick(); };
  b_remove.OnClick = [this] { b_removeClick(); };
  b_Enviar.OnClick = [this] { b_EnviarClick(); };
  b_cancela.OnClick = [this] { b_cancelaClick(); };
  // Selecting all moves only rows flagged 0 to 1, and clearing moves only rows flagged 1 to 0, as
  // MarcaExclusao does.
  B_SelecionaTodos.OnClick = [this] { MarcaExclusao(0, 1); };
  B_DesmarcaTodos.OnClick = [this] { MarcaExclusao(1, 0); };
  B_InverteSelecao.OnClick = [this] { InverteExclusao(); };
  lblArquivo.OnClick = [this] { AbreArquivoRemessa(); };
  EDT_Conta.OnExit = [this] { EDT_ContaExit(); };
  B_PesquisaConta.OnClick = [this] { B_PesquisaContaClick(); };

  // The driver is copied here once, so the form keeps this one even if the shared slot changes
  // afterwards.
  DriverGeracao = DriverInstalado();
  MostraDivergencias = [] { MostraRelatorioDivergencias(); };
  MostraFalhas = [](double lote) { MostraRelacaoFalhas(lote); };
  IncluiInstrucoes = [this] { AdicionaInstrucoes(*this); };
  // The wizard comes from the batches screen, so a form built without it has no wizard and
  // B_NovoClick throws for PlugBoleto accounts.
  if (lotes_) AssistentePlugBoleto = AssistentePlugBoletoDe(*lotes_);
}

// Reopens the remittance query for one bank and batch and, where the layout needs one, the extra
// query that layout walks. The money column is given a display format.
void TF_ArquivoRemessaDetalhe::AbreRemessa(double codigo_banco, double sequencial_remessa) {
  qryRemessaCNAB400.Close();
  qryRemessaCNAB400.ParamByName("CODIGO_BANCO").SetFloat(codigo_banco);
  qryRemessaCNAB400.ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa);
  qryRemessaCNAB400.Open();
  qryRemessaCNAB400.FieldByName("PORCENTAGEM_MULTA").set_display_format("###,###,##0.00");
  // the older Itaú layout (index 0) walks its own query; closed for every other batch
  Q_ArquivoItau.Close();
  // The index tested here is whatever CarregaLayoutConta last set, so the account's layout must be
  // loaded before this call for the older layout's query to open.
  if (codigo_banco == 341 && rgLayout.item_index == 0) {
    Q_ArquivoItau.ParamByName("CODIGO_BANCO").SetFloat(codigo_banco);
    Q_ArquivoItau.ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa);
    Q_ArquivoItau.Open();
  }
  // Banco Real's layout walks its own rows, two records a row
  Q_ArquivoReal.Close();
  if (codigo_banco == 356) {
    Q_ArquivoReal.ParamByName("CODIGO_BANCO").SetFloat(codigo_banco);
    Q_ArquivoReal.ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa);
    Q_ArquivoReal.Open();
  }
}

// Resets to CNAB 400 first, so no account, an unknown account or a null LAYOUT_REMESSA all leave
// index 1. Otherwise the stored value is used directly as the radio-group index.
void TF_ArquivoRemessaDetalhe::CarregaLayoutConta(double sequencial_conta) {
  rgLayout.item_index = 1;
  if (sequencial_conta <= 0) return;
  Q_ContaCorrente.Close();
  Q_ContaCorrente.ParamByName("SEQUENCIAL_CONTA").SetFloat(sequencial_conta);
  Q_ContaCorrente.Open();
  if (!Q_ContaCorrente.Eof() && !Q_ContaCorrente.FieldByName("LAYOUT_REMESSA").IsNull())
    rgLayout.item_index = static_cast<int>(Q_ContaCorrente.FieldByName("LAYOUT_REMESSA").AsInteger());
}

// Throws a logic_error when the form was built without a batches screen, instead of dereferencing
// null.
TF_ArquivoRemessa& TF_ArquivoRemessaDetalhe::lotes() const {
  if (!lotes_) throw std::logic_error("the remittance detail form was made without the batches screen");
  return *lotes_;
}

// Reads a column of the batches screen's current record, and throws when that dataset is closed or
// empty.
db::Value TF_ArquivoRemessaDetalhe::Lote(const std::string& coluna) const {
  framework::TDataSet& lista = lotes().Main_CDS;
  if (!lista.Active() || lista.IsEmpty()) throw std::logic_error("the batches screen has no current batch");
  return lista.FieldByName(coluna).value();
}

// Sent means the current batch has a DATA_ENVIO. With no batches screen this is false and reads
// nothing.
bool TF_ArquivoRemessaDetalhe::Enviada() const { return TemLotes() && !Lote("DATA_ENVIO").IsNull(); }

// Looks up the flag for the database session user. A missing row, a null flag, any value other
// than 1, or any failure of the query all deny the undo.
bool TF_ArquivoRemessaDetalhe::PermiteDesfazer() {
  try {
    db::Query q(conn_,
                "SELECT /*PRG# 7572*/ PERMITE_DESFAZER_REMESSA_BANC   FROM KORAX_RH.FUNCIONARIO  WHERE USERNAME = USER ");
    q.Open();
    return !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsInteger() == 1;
  } catch (const std::exception&) {
    return false;  // no permission can be read: the button stays hidden
  }
}

// Order matters here. The batch id is stored first, because the instruction, summary, status and
// failure queries all bind it. The status must be loaded before the send button is captioned at
// the end.
void TF_ArquivoRemessaDetalhe::FormShow() {
  // Throws when the batches screen has no current batch, which stops the whole show handler before
  // anything is loaded.
  sequencial_remessa_atual = Lote("SEQUENCIAL_REMESSA").AsFloat();
  const framework::TDataSetState estado = lotes().Main_CDS.State();
  const bool inserindo = estado == framework::TDataSetState::Insert;
  EDT_Data.read_only = true;
  EDT_Numero.read_only = !inserindo;
  EDT_Conta.read_only = !inserindo;
  B_PesquisaConta.enabled = inserindo;
  EDT_Data.SetText(text::FormatDateTime("dd/mm/yyyy", Lote("DATA").AsDateTime()));
  EDT_Numero.SetText(Inteiro(Lote("NUMERO_REMESSA").AsFloat()));

  b_cancela.visible = PermiteDesfazer();
  AbreInstrucoes();

  const double banco = Lote("CODIGO_BANCO").AsFloat();
  const db::Value conta = Lote("SEQUENCIAL_CONTA_CORRENTE");
  if (inserindo) {
    db::Query q(conn_,
                "SELECT /*PRG# 7572*/ B.REMESSA_COBRANCA_ELETRONICA,\n"
                "       (SELECT COUNT(1) FROM KORAX_FIN.CONTA_CORRENTE C, KORAX_FIN.AGENCIA A\n"
                "         WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA AND A.CODIGO_BANCO = B.CODIGO_BANCO\n"
                "           AND NVL(C.UTILIZA_COBREBEMX, 0) <> 0) COBREBEMX\n"
                "  FROM KORAX_FIN.BANCO B WHERE B.CODIGO_BANCO = :CODIGO_BANCO");
    q.ParamByName("CODIGO_BANCO").SetFloat(banco);
    q.Open();
    // Warns when the bank has no row, or has neither an electronic-remittance setting nor any
    // account marked for CobreBemX. This is a warning only, and loading continues.
    if (q.IsEmpty() || (q.Fields(0).IsNull() && q.Fields(1).AsInteger() == 0))
      framework::ExibeMensagem("É necessário configurar a Remessa no Cadastro de Bancos!", TtipoMensagem::alerta);
  }
  Q_Banco.Close();
  Q_Banco.ParamByName("CODIGO_BANCO").SetFloat(banco);
  Q_Banco.ParamByName("SEQUENCIAL_CONTA").Set(conta);
  Q_Banco.Open();
  // A batch without an account keeps the default CNAB 400 index that Monta set.
  if (!conta.IsNull()) CarregaLayoutConta(conta.AsFloat());

  lblMensagens.caption.clear();
  // Counts the failures and, through AtualizaSituacao, also fills Q_SituacaoRemessa, which the
  // send-button caption below depends on.
  AtualizaMensagensRemessa();

  // When the batches screen already fixed an account, that account's text is copied in and the
  // exit logic runs as if the user had left the field. This can renumber a batch being inserted.
  // The account edit is then locked.
  const bool conta_escolhida = lotes().sequencial_conta_corrente > 0;
  if (conta_escolhida) {
    EDT_Conta.SetText(lotes().EDT_ContaCorrente.text());
    EDT_ContaExit();
  }
  EDT_Conta.enabled = !conta_escolhida;
  B_PesquisaConta.enabled = !conta_escolhida && inserindo;
  LBL_NomeConta.caption = lotes().LBL_NomeConta.caption;

  // Example: a batch on a 'PA' account decodes to "PlugBoleto (Automático)" and gets "Enviar
  // Arquivo"; every other type, or none, gets "Gerar Arquivo".
  b_Enviar.caption = Q_SituacaoRemessa.DESC_TIPO_REMESSA == "PlugBoleto (Automático)" ? "Enviar Arquivo" : "Gerar Arquivo";
}

// Returns the opened query to the caller, who owns it. ENVIADO only switches the SITUACAO text
// between sent and not sent for every row, according to the batch's DATA_ENVIO.
std::unique_ptr<db::Query> TF_ArquivoRemessaDetalhe::ConsultaInstrucoes() {
  auto q = std::make_unique<db::Query>(conn_, kInstrucaoTitulo);
  q->ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa_atual);
  q->ParamByName("ENVIADO").SetInteger(Enviada() ? 1 : 0);
  q->Open();
  return q;
}

// Rebuilds the grid from scratch, so every row's selection flag returns to its default and any
// marks the user made are lost on each reload.
void TF_ArquivoRemessaDetalhe::AbreInstrucoes() {
  std::unique_ptr<db::Query> consulta = ConsultaInstrucoes();
  db::Query& q = *consulta;
  q.FieldByName("VALOR").set_display_format("###,###,##0.00");
  CDS_InstrucaoTitulo.rows.clear();
  for (q.First(); !q.Eof(); q.Next()) {
    TInstrucaoTitulo linha;
    linha.SEQUENCIAL_INSTRUCAO_RECEBER = q.FieldByName("SEQUENCIAL_INSTRUCAO_RECEBER").AsFloat();
    linha.SEQUENCIAL_TITULO_RECEBER = q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
    linha.CODIGO_INSTRUCAO_COBRANCA = q.FieldByName("CODIGO_INSTRUCAO_COBRANCA").AsFloat();
    linha.NUMERO_TITULO = q.FieldByName("NUMERO_TITULO").AsString();
    linha.SITUACAO = q.FieldByName("SITUACAO").AsString();
    // Each row's valores runs parallel to kColunasGrade, so valores[0] is the SELECIONA text that
    // the selection helpers keep in step.
    for (const std::string& coluna : kColunasGrade) {
      const db::Field& campo = q.FieldByName(coluna);
      // a date chosen by CASE arrives as its day number
      const bool data = coluna.rfind("DATA_", 0) == 0 && !campo.IsNull();
      linha.valores.push_back(data ? text::FormatDateTime("dd/mm/yyyy", campo.AsDateTime()) : campo.DisplayText());
    }
    CDS_InstrucaoTitulo.rows.push_back(std::move(linha));
  }
  AbreResumo();
  HabilitaBotoes();
}

// Builds one summary entry per instruction code from the ordered rows. The ORDER BY keeps each
// code's rows together and, within them, sorted by title, which the grouping below relies on.
void TF_ArquivoRemessaDetalhe::AbreResumo() {
  db::Query q(conn_, kResumo);
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa_atual);
  q.Open();
  Q_Resumo.clear();
  std::vector<double> titulos;  // of the current code
  for (q.First(); !q.Eof(); q.Next()) {
    const double codigo = q.FieldByName("CODIGO_INSTRUCAO_COBRANCA").AsFloat();
    // A new entry starts whenever the code changes from the previous row, and the title list is
    // reset with it.
    if (Q_Resumo.empty() || Q_Resumo.back().CODIGO_INSTRUCAO_COBRANCA != codigo) {
      Q_Resumo.push_back({codigo, q.FieldByName("DESCRICAO_INSTRUCAO").AsString(), 0, 0});
      titulos.clear();
    }
    TResumoInstrucao& resumo = Q_Resumo.back();
    const double titulo = q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
    // Each title is counted once per code, however many instructions of that code it has.
    if (std::find(titulos.begin(), titulos.end(), titulo) == titulos.end()) {
      titulos.push_back(titulo);
      ++resumo.QUANTIDADE_TITULO;
    }
    // The value is added once per instruction row. For a numeric complement ('N') the typed
    // complement is parsed, with 0 as the fallback; otherwise the title's value is used. Example:
    // code 5 with two non-'N' rows on a title worth 100 and one on a title worth 50 gives a count
    // of 2 and a value of 250.
    resumo.VALOR += q.FieldByName("TIPO_COMPLEMENTO").AsString() == "N"
                        ? TextoParaValor(q.FieldByName("COMPLEMENTO").AsString(), 0)
                        : q.FieldByName("VALOR").AsFloat();
  }
}

// For a sent batch only undo stays on. Otherwise adding is always on, while generating and
// removing need at least one row in the grid. The popup items follow their buttons.
void TF_ArquivoRemessaDetalhe::HabilitaBotoes() {
  const bool enviada = Enviada();
  const bool instrucoes = !CDS_InstrucaoTitulo.rows.empty();
  b_Enviar.enabled = instrucoes && !enviada;
  b_Adiciona.enabled = !enviada;
  b_Exclui.enabled = !enviada && instrucoes;
  b_remove.enabled = b_Exclui.enabled;
  b_cancela.enabled = enviada;
  Adiciona1.enabled = b_Adiciona.enabled;
  Exclui1.enabled = b_Exclui.enabled;
}

void TF_ArquivoRemessaDetalhe::AtualizaSituacao() {
  db::Query q(conn_, kSituacaoRemessa);
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa_atual);
  q.Open();
  // Cleared before the lookup, so a missing batch leaves empty strings rather than the previous
  // batch's values.
  Q_SituacaoRemessa = {};
  if (q.IsEmpty()) return;
  Q_SituacaoRemessa.DESC_SITUACAO = q.FieldByName("DESC_SITUACAO").AsString();
  Q_SituacaoRemessa.NOME_ARQUIVO = q.FieldByName("NOME_ARQUIVO").AsString();
  Q_SituacaoRemessa.ARQUIVO = q.FieldByName("ARQUIVO").AsString();
  Q_SituacaoRemessa.MENSAGEM = q.FieldByName("MENSAGEM").AsString();
  Q_SituacaoRemessa.DESC_TIPO_REMESSA = q.FieldByName("DESC_TIPO_REMESSA").AsString();
}

void TF_ArquivoRemessaDetalhe::AtualizaMensagensRemessa() {
  db::Query falhas(conn_,
                   "SELECT /*PRG# 7572*/ ERRO FROM KORAX_FIN.ERROS_REMESSA_PLUGBOLETO"
                   " WHERE SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA");
  falhas.ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa_atual);
  falhas.Open();
  quantidade_falhas = 0;
  // Counts the rows by walking them; the ERRO text itself is not read here.
  for (falhas.First(); !falhas.Eof(); falhas.Next()) ++quantidade_falhas;
  AtualizaSituacao();
  // With no failures, the batch's stored message is shown in navy, with no click action. Otherwise
  // the label reads, for example, "Existem 3 falha(s)" in red underline and opens the failure
  // list.
  if (quantidade_falhas == 0) {
    lblMensagens.caption = Q_SituacaoRemessa.MENSAGEM;
    lblMensagens.font.color = kAzulMarinho;
    lblMensagens.font.style = framework::fsBold;
    lblMensagens.cursor = framework::TCursor::Default;
    lblMensagens.OnClick = nullptr;
    return;
  }
  lblMensagens.caption = "Existem " + std::to_string(quantidade_falhas) + " falha(s)";
  lblMensagens.font.color = framework::clRed;
  lblMensagens.font.style = framework::fsBold | framework::fsUnderline;
  lblMensagens.cursor = framework::TCursor::HandPoint;
  lblMensagens.OnClick = [this] { EvMostraErrosRemessa(); };
}

void TF_ArquivoRemessaDetalhe::EvMostraErrosRemessa() { MostraFalhas(sequencial_remessa_atual); }

// Only acts while the batches screen is inserting a batch. It resolves the account, then, for
// accounts numbered per year, fills in the next batch number.
void TF_ArquivoRemessaDetalhe::EDT_ContaExit() {
  framework::TClientDataSet& lista = lotes().Main_CDS;
  if (lista.State() != framework::TDataSetState::Insert) return;
  const int64_t empresa = lista.FieldByName("CODIGO_EMPRESA").AsInteger();
  const double banco = lista.FieldByName("CODIGO_BANCO").AsFloat();
  double conta = lista.FieldByName("SEQUENCIAL_CONTA_CORRENTE").IsNull()
                     ? 0
                     : lista.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
  // With no account id on the record yet, the typed number is looked up among the bank's active
  // accounts of the company or of the companies whose branch company it is; both parameters take
  // the same company code.
  if (conta <= 0) {
    db::Query q(conn_, std::string("SELECT /*PRG# 7572*/ C.SEQUENCIAL_CONTA_CORRENTE\n") + kContasDoBanco +
                           "   AND C.NUMERO_CONTA = :NUMERO_CONTA");
    q.ParamByName("BANCO").SetFloat(banco);
    q.ParamByName("NUMERO_CONTA").SetText(EDT_Conta.text());
    q.ParamByName("EMPRESA").SetInteger(empresa);
    q.ParamByName("EMPRESA_FILIAL").SetInteger(empresa);
    q.Open();
    // Several matches cannot be told apart by number, so the edit is cleared and the user is sent
    // to the search button. No match leaves everything unchanged.
    if (q.RecordCount() > 1) {
      Caixa(MessageKind::Warning,
            "Existem várias contas correntes com o número informado..\r Informe a conta corrente desejada clicando no "
            "botão de Pesquisa!");
      EDT_Conta.SetText("");
      return;
    }
    if (q.IsEmpty()) return;
    conta = q.Fields(0).AsFloat();
  }
  db::Query anual(conn_,
                  "SELECT /*PRG# 7572*/ NVL(C.NUMERACAO_REMESSA_ANUAL, 0) ANUAL,\n"
                  "       (SELECT NVL(MAX(R.NUMERO_REMESSA), 0) + 1 FROM KORAX_FIN.REMESSA R\n"
                  "         WHERE R.CODIGO_EMPRESA = :EMPRESA AND R.CODIGO_BANCO = :BANCO\n"
                  "           AND R.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE\n"
                  "           AND TO_CHAR(R.DATA, 'YYYY') = TO_CHAR(:DATA, 'YYYY')) NUMERO\n"
                  "  FROM KORAX_FIN.CONTA_CORRENTE C WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA");
  anual.ParamByName("EMPRESA").SetInteger(empresa);
  anual.ParamByName("BANCO").SetFloat(banco);
  anual.ParamByName("DATA").SetDateTime(lista.FieldByName("DATA").AsDateTime());
  anual.ParamByName("CONTA").SetFloat(conta);
  anual.Open();
  // Only accounts with NUMERACAO_REMESSA_ANUAL = 1 are renumbered. The number is the highest batch
  // number for the same company, bank and account in the year of the batch date, plus 1. Example:
  // batches 1 to 4 already this year give 5, and a first batch of the year gives 1.
  if (anual.IsEmpty() || anual.FieldByName("ANUAL").AsInteger() != 1) return;
  lista.FieldByName("NUMERO_REMESSA").SetAsFloat(anual.FieldByName("NUMERO").AsFloat());
  EDT_Numero.SetText(Inteiro(anual.FieldByName("NUMERO").AsFloat()));
}

// Requires the shared search dialog to exist, and throws a logic_error otherwise. It searches the
// same account set as EDT_ContaExit.
void TF_ArquivoRemessaDetalhe::B_PesquisaContaClick() {
  if (!framework::F_PesquisaGlobal7) throw std::logic_error("the shared search dialog was not created");
  framework::TClientDataSet& lista = lotes().Main_CDS;
  const int64_t empresa = lista.FieldByName("CODIGO_EMPRESA").AsInteger();
  const std::string sql = std::string("SELECT C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", "
                                      "C.SEQUENCIAL_CONTA_CORRENTE \"ID\"\n") +
                          kContasDoBanco;
  db::Value escolha = framework::F_PesquisaGlobal7->Open(
      sql, 3, 2, 3, framework::pgStyle::pgWordSearch, "Nome",
      {{"BANCO", lista.FieldByName("CODIGO_BANCO").value()},
       {"EMPRESA", db::Value::Integer(empresa)},
       {"EMPRESA_FILIAL", db::Value::Integer(empresa)}});
  // A null result means nothing was chosen, and the form is left unchanged.
  if (escolha.IsNull()) return;
  db::Query q(conn_, "SELECT NUMERO_CONTA, NOME FROM KORAX_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA");
  q.ParamByName("CONTA").Set(escolha);
  q.Open();
  if (q.IsEmpty()) {
    Caixa(MessageKind::Warning, "Conta Não Encontrada");
    return;
  }
  // The chosen id is stored only on a batch being inserted. The exit logic that follows then reads
  // it and may renumber the batch.
  if (lista.State() == framework::TDataSetState::Insert)
    lista.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(escolha.AsFloat());
  EDT_Conta.SetText(q.FieldByName("NUMERO_CONTA").AsString());
  LBL_NomeConta.caption = q.FieldByName("NOME").AsString();
  EDT_ContaExit();
}

// A batch still being edited on the batches screen is saved first, because instructions are
// attached to a stored batch.
void TF_ArquivoRemessaDetalhe::b_AdicionaClick() {
  framework::TDataSet& lista = lotes().Main_CDS;
  if (lista.Editing()) {
    lista.Post();
    // A positive count from ApplyUpdates means the save failed; the click then ends silently and
    // the dialog is not opened.
    if (lotes().Main_CDS.ApplyUpdates(0) > 0) throw framework::SilentAbort();
    // Once the batch is stored, its number and account can no longer change here.
    EDT_Numero.read_only = true;
    EDT_Conta.read_only = true;
    B_PesquisaConta.enabled = false;
  }
  const db::Value conta = Lote("SEQUENCIAL_CONTA_CORRENTE");
  if (!conta.IsNull()) CarregaLayoutConta(conta.AsFloat());
  if (!IncluiInstrucoes) throw std::runtime_error("the add-instructions dialog is not available in this build");
  IncluiInstrucoes();
  AbreInstrucoes();
}

// Counts this instruction in this batch only when the batch has a DATA_ENVIO. Any hit warns and
// aborts silently, which ends the caller's whole removal loop at that row.
void TF_ArquivoRemessaDetalhe::verificaDelecaoInstrucao(double sequencial_remessa,
                                                        double sequencial_instrucao_receber) {
  db::Query q(conn_,
              "SELECT /*PRG# 7572*/ COUNT(1) QTDE FROM KORAX_FIN.INSTRUCAO_TITULO I, KORAX_FIN.REMESSA R\n"
              " WHERE I.SEQUENCIAL_INSTRUCAO_RECEBER = :SEQUENCIAL_INSTRUCAO_RECEBER\n"
              "   AND I.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA\n"
              "   AND R.SEQUENCIAL_REMESSA = I.SEQUENCIAL_REMESSA\n"
              "   AND R.DATA_ENVIO IS NOT NULL");
  q.ParamByName("SEQUENCIAL_INSTRUCAO_RECEBER").SetFloat(sequencial_instrucao_receber);
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa);
  q.Open();
  if (q.FieldByName("QTDE").AsInteger() == 0) return;
  Caixa(MessageKind::Warning, "Não é permitida a exclusão da instrução " + Inteiro(sequencial_instrucao_receber) +
                                  " pois já foi gerado o arquivo!");
  throw framework::SilentAbort();
}

// Lists the selected instructions (CLAUSULA_IN key 0) whose title still has an unselected
// instruction in the same batch. Each one found is added under key 99, and a "\r"-separated
// description is returned. The caller must clear key 99 first.
std::string TF_ArquivoRemessaDetalhe::VerificaInstrucoesRelacionadas() {
  db::Query q(conn_,
              "SELECT /*PRG# 7572*/ I.SEQUENCIAL_INSTRUCAO_RECEBER, I.CODIGO_INSTRUCAO_COBRANCA, T.NUMERO_TITULO\n"
              "  FROM KORAX_FIN.INSTRUCAO_TITULO I, KORAX_FIN.TITULO_RECEBER T\n"
              " WHERE T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
              "   AND I.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA\n"
              "   AND I.SEQUENCIAL_INSTRUCAO_RECEBER IN (SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 0)\n"
              "   AND EXISTS (SELECT 1 FROM KORAX_FIN.INSTRUCAO_TITULO O\n"
              "                WHERE O.SEQUENCIAL_REMESSA = I.SEQUENCIAL_REMESSA\n"
              "                  AND O.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
              "                  AND O.SEQUENCIAL_INSTRUCAO_RECEBER NOT IN\n"
              "                      (SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 0))\n"
              " ORDER BY T.NUMERO_TITULO, I.CODIGO_INSTRUCAO_COBRANCA");
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa_atual);
  q.Open();
  std::string lista;
  for (q.First(); !q.Eof(); q.Next()) {
    // Example: title 123 carries codes 2 and 6 and only code 2 is selected, so code 2's
    // instruction id goes under key 99 and the text reads "Código Instrução 2 do Título 123".
    session::InsereClausulaIn(99, {session::ClausulaValue::Kind::Double,
                                   db::Value::Float(q.FieldByName("SEQUENCIAL_INSTRUCAO_RECEBER").AsFloat())});
    if (!lista.empty()) lista += "\r";
    lista += "Código Instrução " + Inteiro(q.FieldByName("CODIGO_INSTRUCAO_COBRANCA").AsFloat()) + " do Título " +
             q.FieldByName("NUMERO_TITULO").AsString();
  }
  return lista;
}

// Removal runs through the key-0 list, which gathers the selected instructions. Related ones are
// dropped from it, and the package is then run on what remains, before the grid is reloaded.
void TF_ArquivoRemessaDetalhe::b_ExcluiClick() {
  if (!Confirma("Deseja remover o(s) registro(s) selecionado(s) ?")) return;
  // Key 0 is cleared first, so a removal never carries over instructions from an earlier run.
  session::LimpaClausulaIn(0);
  for (const TInstrucaoTitulo& linha : CDS_InstrucaoTitulo.rows) {
    if (linha.SELECIONA != 1) continue;
    // A row of a sent batch stops the whole removal here, before the package is called.
    verificaDelecaoInstrucao(sequencial_remessa_atual, linha.SEQUENCIAL_INSTRUCAO_RECEBER);
    session::InsereClausulaIn(0, {session::ClausulaValue::Kind::Double,
                                  db::Value::Float(linha.SEQUENCIAL_INSTRUCAO_RECEBER)});
  }
  // Cleared before VerificaInstrucoesRelacionadas, which only appends to key 99.
  session::LimpaClausulaIn(99);
  const std::string relacionadas = VerificaInstrucoesRelacionadas();
  if (!relacionadas.empty()) {
    framework::ExibeMensagem(
        "Não é permitido excluir a instrução pois existem outras relacionadas nesta remessa. Por favor verifique!\r" +
            relacionadas,
        TtipoMensagem::alerta);
    // Removes the related instructions from the key-0 list. The removal still goes on with the
    // other selected instructions after the warning.
    ExecutaBloco(conn_,
                 "DELETE FROM KORAX.CLAUSULA_IN WHERE CHAVE = 0"
                 "   AND NUMERO IN (SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 99)");
  }
  session::LimpaClausulaIn(99);
  // Runs with no parameters after the key-0 list is built and pruned. With nothing selected, that
  // list is empty.
  ExecutaBloco(conn_, " begin  korax_fin.pkg_instrucao_titulo.remove_instrucao_remessa; commit; End; ");
  AbreInstrucoes();
}

void TF_ArquivoRemessaDetalhe::b_removeClick() {
  if (!Confirma("Deseja remover todos os títulos dessa remessa ?")) return;
  if (Enviada()) {  // the button is off then; a sent batch keeps its instructions
    Caixa(MessageKind::Warning, "Não é permitida a exclusão das instruções pois já foi gerado o arquivo!");
    throw framework::SilentAbort();
  }
  // Removes all of the batch's instructions through the package in a single block that also
  // commits.
  ExecutaBloco(conn_,
               " begin  korax_fin.pkg_instrucao_titulo.remove_instrucao_remessa(:sequencial_remessa); commit; End; ",
               [this](db::Query& q) { q.ParamByName("sequencial_remessa").SetFloat(sequencial_remessa_atual); });
  AbreInstrucoes();
}

// Clears the batch's DATA_ENVIO on the batches screen, saves it, and reopens the batch for
// changes.
void TF_ArquivoRemessaDetalhe::b_cancelaClick() {
  if (!Confirma("Deseja desfazer essa remessa ?")) return;
  framework::TClientDataSet& lista = lotes().Main_CDS;
  lista.Edit();
  lista.FieldByName("DATA_ENVIO").SetValue(db::Value());
  lista.Post();
  // A failed save aborts silently, before the grid is reloaded and before any button changes.
  if (lista.ApplyUpdates(0) > 0) throw framework::SilentAbort();
  AbreInstrucoes();
  // Set after the reload, so these choices override what HabilitaBotoes decided from the grid.
  b_Enviar.enabled = true;
  b_Exclui.enabled = true;
  b_remove.enabled = true;
  b_Adiciona.enabled = true;
  b_cancela.enabled = false;
}

// The driver copied in Monta does all of the generation; without one, a runtime_error is thrown.
void TF_ArquivoRemessaDetalhe::b_EnviarClick() {
  if (!DriverGeracao) throw std::runtime_error("the generation driver is not available in this build");
  DriverGeracao(*this);
}

// The status is refreshed first. The account's remittance type then decides which path the
// new-record action takes.
void TF_ArquivoRemessaDetalhe::B_NovoClick() {
  AtualizaSituacao();
  db::Query q(conn_,
              "SELECT TIPO_REMESSA FROM KORAX_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA");
  q.ParamByName("CONTA").Set(Lote("SEQUENCIAL_CONTA_CORRENTE"));
  q.Open();
  const std::string tipo = q.IsEmpty() ? "" : q.Fields(0).AsString();
  // 'PM' and 'PA' accounts go through the PlugBoleto wizard, and the silent abort then skips the
  // base new-record action. Any other type, or an unknown account, falls through to the base
  // action.
  if (tipo == "PM" || tipo == "PA") {
    if (!AssistentePlugBoleto) throw std::runtime_error("the PlugBoleto wizard is not available in this build");
    AssistentePlugBoleto();
    throw framework::SilentAbort();
  }
  TCF_DetailGrid7::B_NovoClick();
}

// Only rows whose flag equals de are changed. The text in valores[0] is updated with the flag,
// because the grid shows the text.
void TF_ArquivoRemessaDetalhe::MarcaExclusao(int de, int para) {
  for (TInstrucaoTitulo& linha : CDS_InstrucaoTitulo.rows) {
    if (linha.SELECIONA != de) continue;
    linha.SELECIONA = para;
    if (!linha.valores.empty()) linha.valores[0] = std::to_string(para);
  }
}

// Any value other than 1 becomes 1, and 1 becomes 0; the shown text follows.
void TF_ArquivoRemessaDetalhe::InverteExclusao() {
  for (TInstrucaoTitulo& linha : CDS_InstrucaoTitulo.rows) {
    linha.SELECIONA = linha.SELECIONA == 1 ? 0 : 1;
    if (!linha.valores.empty()) linha.valores[0] = std::to_string(linha.SELECIONA);
  }
}

// Red when SITUACAO starts with 'A', black otherwise, including when it is empty.
framework::TColor TF_ArquivoRemessaDetalhe::CorTextoLinha(const TInstrucaoTitulo& linha) const {
  return !linha.SITUACAO.empty() && linha.SITUACAO[0] == 'A' ? framework::clRed : framework::clBlack;
}

// Opens the current batch's file. An automatic PlugBoleto batch ('PA') writes its stored content
// to a file and opens that; other batches open the file named on the batch if it exists, and a
// message is shown otherwise.
void TF_ArquivoRemessaDetalhe::AbreArquivoRemessa() {
  db::Query q(conn_,
              "SELECT /*PRG# 7572*/ R.NOME_ARQUIVO, R.ARQUIVO, C.TIPO_REMESSA FROM KORAX_FIN.REMESSA R\n"
              "  LEFT JOIN KORAX_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE\n"
              " WHERE R.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA");
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa_atual);
  q.Open();
  if (q.IsEmpty()) return;
  if (q.FieldByName("TIPO_REMESSA").AsString() == "PA") {
    std::string pasta = diretorio_programa;
    // Folder choice: the form's diretorio_programa first, then the installed provider, then the
    // working directory.
    if (pasta.empty() && PastaProgramaInstalada()) pasta = PastaProgramaInstalada()();
    const std::filesystem::path destino = std::filesystem::path(pasta.empty() ? "." : pasta) / "QUELVANIAutomatica.txt";
    {
      // Truncated on every open, so the file always holds only the current batch's content. The
      // inner scope closes it before the document is opened.
      std::ofstream saida(destino, std::ios::binary | std::ios::trunc);
      saida << q.FieldByName("ARQUIVO").AsString();
      // Checked after writing, so a failure either to open or to write the file raises the error.
      if (!saida) throw std::runtime_error("cannot write " + destino.string());
    }
    framework::UI().OpenDocument(destino.string());
    return;
  }
  const std::string nome = q.FieldByName("NOME_ARQUIVO").AsString();
  std::error_code erro;
  // The error_code overload makes an unreadable path count as missing instead of throwing.
  if (!nome.empty() && std::filesystem::is_regular_file(nome, erro)) {
    framework::UI().OpenDocument(nome);
    return;
  }
  // With no stored name, the message reads "Arquivo Inexistente ou não localizado."
  Caixa(MessageKind::Information, (nome.empty() ? std::string("Arquivo Inexistente ou") : nome) + " não localizado.");
}

// Linear search by exact double equality that returns the first match, or nullptr when no row has
// that instruction id.
TInstrucaoTitulo* TCDS_InstrucaoTitulo::Locate(double sequencial_instrucao_receber) {
  for (TInstrucaoTitulo& row : rows)
    if (row.SEQUENCIAL_INSTRUCAO_RECEBER == sequencial_instrucao_receber) return &row;
  return nullptr;
}

// Takes the address of a variable that holds a form pointer, not the form's address. It reads
// through both levels and throws invalid_argument if either is null.
TF_ArquivoRemessaDetalhe& ContextoGeracao(void* endereco_da_variavel) {
  if (!endereco_da_variavel) throw std::invalid_argument("generation context: null pointer");
  auto* form = *static_cast<TF_ArquivoRemessaDetalhe**>(endereco_da_variavel);
  if (!form) throw std::invalid_argument("generation context: the variable holds no form");
  return *form;
}

}  // namespace cobranca::remessa
