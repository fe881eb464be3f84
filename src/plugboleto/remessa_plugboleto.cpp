/*
 * Runs a two-step wizard that splits an online account's pending collection instructions into new
 * remittance batches, one batch per instruction code that has a PlugBoleto occurrence. The first
 * form checks the chosen filter mode and adds one row to the batches screen's client dataset per
 * code, then binds the filters and runs one update that attaches the matching instructions to that
 * batch. Each batch id goes to scratch key 99 and its number to key 77, and the instruction grid
 * and the second form's list read those keys. FormCreate must clear keys 77 and 99 before the run,
 * and FormShow fills keys 1 and 2 before any search is used. The second form either confirms the
 * batches, which clears the keys and closes both forms, or goes back, while "&Cancela" on the
 * first form detaches and deletes every batch listed in key 99.
 */
#include "plugboleto/remessa_plugboleto.h"

#include <cmath>
#include <stdexcept>

#include "db/query.h"
#include "framework/mensagem.h"
#include "framework/user_interaction.h"
#include "remessa/arquivo_remessa.h"
#include "remessa/formatting.h"
#include "session/data_services.h"
#include "session/global_library.h"
#include "text/datetime.h"

namespace cobranca::plugboleto {

using framework::MessageKind;
using framework::ModalResult;
using remessa::ModoAdicao;
using remessa::RecusaComAviso;

// Set by AbreAssistentePlugBoleto and reset by the destructor, but only when it still points at
// the instance being destroyed, so a newer wizard's pointer is kept.
TF_RemessaPlugBoleto* F_RemessaPlugBoleto = nullptr;

namespace {

// The instructions of every batch the wizard made (key 99), as the grid lists them.
const char* const kInstrucaoTitulo =
    "SELECT /*PRG# 7575*/ '0' SELECIONA, I.SEQUENCIAL_INSTRUCAO_RECEBER, I.SEQUENCIAL_REMESSA,\n"
    "       I.CODIGO_INSTRUCAO_COBRANCA, I.SEQUENCIAL_TITULO_RECEBER, I.DATA, I.USUARIO, I.COMPLEMENTO,\n"
    "       T.NUMERO_TITULO, T.ID_INTEGRACAO_PLUGBOLETO, T.DATA_EMISSAO,\n"
    "       CASE WHEN EC.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN NVL(T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO)\n"
    "            ELSE T.DATA_VENCIMENTO END DATA_VENCIMENTO_ORIGINAL,\n"
    "       T.VALOR, T.CODIGO_EMPRESA, C.RAZAO_SOCIAL, IC.DESCRICAO, T.NUMERO_TITULO_BANCO, T.CODIGO_ESPECIE,\n"
    "       T.SEQUENCIAL_BORDERO,\n"
    "       NVL((SELECT CT.NUMERO_CONTA FROM KORAX_FIN.CONTA_CORRENTE CT\n"
    "             WHERE CT.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE),\n"
    "           (SELECT MIN(CP.NUMERO_CONTA) FROM KORAX_FIN.CONTA_CORRENTE CP, KORAX_FIN.AGENCIA AP\n"
    "             WHERE AP.SEQUENCIAL_AGENCIA = CP.SEQUENCIAL_AGENCIA AND AP.CODIGO_BANCO = T.CODIGO_BANCO\n"
    "               AND CP.CONTA_PADRAO = 1)) CONTA_CORRENTE_TITULO,\n"
    "       T.NOSSO_NUMERO_BCOCORRESPONDENTE\n"
    "  FROM KORAX_FIN.INSTRUCAO_TITULO I\n"
    "  JOIN KORAX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER\n"
    "  JOIN KORAX_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA\n"
    "  LEFT JOIN KORAX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
    "  LEFT JOIN KORAX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
    " WHERE I.SEQUENCIAL_REMESSA IN (SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 99)\n"
    "   AND (NVL((SELECT MAX(CFG.APROVACAO_PAGAMENTO) FROM KORAX.CONFIG_KORAX CFG), 0) <> 1\n"
    "        OR I.SITUACAO_APROVACAO = 'A')\n"
    " ORDER BY I.SEQUENCIAL_REMESSA, T.NUMERO_TITULO, I.SEQUENCIAL_INSTRUCAO_RECEBER";

// The wizard's batches of today (key 77) for the batches screen's account.
const char* const kGeradas =
    "SELECT /*PRG# 7575*/ R.SEQUENCIAL_REMESSA, R.NUMERO_REMESSA,\n"
    "       (SELECT MIN(IC.DESCRICAO) FROM KORAX_FIN.INSTRUCAO_COBRANCA IC\n"
    "         WHERE IC.CODIGO_INSTRUCAO_COBRANCA =\n"
    "               (SELECT I.CODIGO_INSTRUCAO_COBRANCA FROM KORAX_FIN.INSTRUCAO_TITULO I\n"
    "                 WHERE I.SEQUENCIAL_REMESSA = R.SEQUENCIAL_REMESSA\n"
    "                   AND I.SEQUENCIAL_INSTRUCAO_RECEBER =\n"
    "                       (SELECT MIN(F.SEQUENCIAL_INSTRUCAO_RECEBER) FROM KORAX_FIN.INSTRUCAO_TITULO F\n"
    "                         WHERE F.SEQUENCIAL_REMESSA = R.SEQUENCIAL_REMESSA))) DESC_INSTRUCAO,\n"
    "       (SELECT COUNT(1) FROM KORAX_FIN.INSTRUCAO_TITULO I\n"
    "         WHERE I.SEQUENCIAL_REMESSA = R.SEQUENCIAL_REMESSA) TITULOS,\n"
    "       (SELECT NVL(SUM(T.VALOR), 0) FROM KORAX_FIN.INSTRUCAO_TITULO I, KORAX_FIN.TITULO_RECEBER T\n"
    "         WHERE I.SEQUENCIAL_REMESSA = R.SEQUENCIAL_REMESSA\n"
    "           AND T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER) VALOR_AGREGADO\n"
    "  FROM KORAX_FIN.REMESSA R\n"
    " WHERE R.CODIGO_BANCO = :CODIGO_BANCO\n"
    "   AND R.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CT_CORRENTE\n"
    "   AND R.CODIGO_EMPRESA = :EMPRESA\n"
    "   AND TRUNC(R.DATA) = :DATA_REMESSA\n"
    "   AND R.NUMERO_REMESSA IN (SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 77)\n"
    " ORDER BY R.NUMERO_REMESSA";

// True for whitespace-only text too, because the text is trimmed before the emptiness test.
bool Vazio(const std::string& texto) { return remessa::Apara(texto).empty(); }
std::string Aparado(const std::string& texto) { return std::string(remessa::Apara(texto)); }

// Binds each named value to the statement and executes it without reading rows. The default empty
// list serves statements that have no parameters, such as the removal block and the undo
// statements.
void Executa(const std::string& sql, const remessa::ValoresSql& valores = {}) {
  db::Query q(session::Session(), sql);
  remessa::Vincula(q, valores);
  q.ExecSQL();
}

// Appends one number to a scratch key without clearing it first. Callers that want a single value
// call LimpaClausulaIn beforehand, while keys 99 and 77 build up across the loop in
// AdicionaTitulos.
void PoeNaChave(int chave, double numero) {
  session::InsereClausulaIn(chave, {session::ClausulaValue::Kind::Double, db::Value::Float(numero)});
}

}  // namespace

// Places the controls, wires every click handler to its member, configures the three searches and
// chains the instruction query through the provider and client dataset to the grid.
TF_RemessaPlugBoleto::TF_RemessaPlugBoleto(framework::TComponent* owner, remessa::TF_ArquivoRemessa& lotes)
    : TCF_Global_Form7(owner, "F_RemessaPlugBoleto"), lotes_(lotes) {
  caption = "Adicionar Instruções na Remessa";
  framework::SetUpButton(B_Sair, ToolBar1, "&Cancela", "Fechar a janela", true, [this] { B_SairClick(); });
  for (framework::TControl* c : std::initializer_list<framework::TControl*>{
           &LBL_DataRemessa, &CXD_DataRemessa, &LBL_ContaCorrente, &LBL_Conta, &GBX_Filtros, &B_Adiciona, &B_Remove,
           &LBL_Aviso, &CXG_Titulos, &B_SelecionarTodos, &B_DesmarcarTodos, &B_InverterSelecao, &B_Proximo})
    c->SetParent(this);
  for (framework::TControl* c : std::initializer_list<framework::TControl*>{
           &RB_Todas, &RB_GeradasEm, &CXD_DataInicial, &CXD_DataFinal, &RB_TituloAvuslo, &EDT_Avulso, &kxP_Avulsos,
           &RB_Bordero, &EDT_Bordero, &kxP_Bordero, &RB_PastaFechada, &CHK_Especie, &EDT_Especie, &kxP_Especie})
    c->SetParent(&GBX_Filtros);
  LBL_DataRemessa.caption = "Data Remessa";
  CXD_DataRemessa.enabled = false;
  LBL_ContaCorrente.caption = "Conta Corrente";
  GBX_Filtros.caption = "Opções de Filtro";
  RB_Todas.caption = "Todas instruções não enviadas";
  RB_GeradasEm.caption = "Instruções geradas em";
  RB_TituloAvuslo.caption = "Título Avulso";
  RB_Bordero.caption = "Borderô";
  RB_PastaFechada.caption = "Todos os Títulos de Pastas Fechadas";
  CHK_Especie.caption = "Espécie";
  B_Adiciona.caption = "Adiciona";
  B_Adiciona.hint = "Adiciona os Títulos á Remessa";
  B_Remove.caption = "Remove";
  B_Remove.hint = "Remove os Títulos Selecionados da Remessa";
  LBL_Aviso.caption = "Adicionando os Títulos à Remessa. Por favor, aguarde...";
  LBL_Aviso.visible = false;
  B_SelecionarTodos.hint = "Selecionar Todos";
  B_DesmarcarTodos.hint = "Desmarcar Todos";
  B_InverterSelecao.hint = "Inverter Seleção";
  B_Proximo.caption = "Próximo";
  B_Proximo.hint = "Separa os Títulos e  continua para o próximo passo";
  for (framework::TControl* c : std::initializer_list<framework::TControl*>{
           &B_Sair, &B_Adiciona, &B_Remove, &B_SelecionarTodos, &B_DesmarcarTodos, &B_InverterSelecao, &B_Proximo})
    c->show_hint = true;

  RB_Todas.OnClick = [this] { RB_TodasClick(); };
  RB_GeradasEm.OnClick = [this] { RB_GeradasEmClick(); };
  RB_TituloAvuslo.OnClick = [this] { RB_TituloAvusloClick(); };
  RB_Bordero.OnClick = [this] { RB_BorderoClick(); };
  RB_PastaFechada.OnClick = [this] { RB_PastaFechadaClick(); };
  CHK_Especie.OnClick = [this] { CHK_EspecieClick(); };
  B_Adiciona.OnClick = [this] { B_AdicionaClick(); };
  B_Remove.OnClick = [this] { B_RemoveClick(); };
  B_SelecionarTodos.OnClick = [this] { B_SelecionarTodosClick(); };
  B_DesmarcarTodos.OnClick = [this] { B_DesmarcarTodosClick(); };
  B_InverterSelecao.OnClick = [this] { B_InverterSelecaoClick(); };
  B_Proximo.OnClick = [this] { B_ProximoClick(); };

  // the searches are the add-instructions dialog's, over the same scratch keys
  remessa::ConfiguraPesquisa(kxP_Especie, EDT_Especie, remessa::kPesquisaEspecies, "Espécie Não Encontrada", 2);
  remessa::ConfiguraPesquisa(kxP_Avulsos, EDT_Avulso, remessa::PesquisaTitulos(), "Título Não Encontrado");
  remessa::ConfiguraPesquisa(kxP_Bordero, EDT_Bordero, remessa::PesquisaBorderos(), "Borderô Não Encontrado");

  // The query's SELECIONA column is the literal '0', so a mark made in the grid lives only in the
  // client dataset rows until the next reopen, which resets every row to unmarked.
  Q_InstrucaoTitulo.SetSQLText(kInstrucaoTitulo);
  DSP_InstrucaoTitulo.data_set = &Q_InstrucaoTitulo;
  // Updates sent back through the provider identify a row by its key fields alone.
  DSP_InstrucaoTitulo.update_mode = framework::TUpdateMode::upWhereKeyOnly;
  CDS_InstrucaoTitulo.provider = &DSP_InstrucaoTitulo;
  CDS_InstrucaoTitulo.AfterOpen = [this](framework::TDataSet&) { CDS_InstrucaoTituloAfterOpen(); };
  DS_InstrucaoTitulo.SetDataSet(&CDS_InstrucaoTitulo);
  CXG_Titulos.view = &CXG_TitulosView;
  CXG_TitulosView.data_source = &DS_InstrucaoTitulo;
  CXG_TitulosView.footer = true;
  // The "Excluir" column shows SELECIONA. B_RemoveClick treats the value "1" as marked, and the
  // three selection buttons flip between "0" and "1".
  CXG_TitulosView.columns = {{"Excluir", "SELECIONA"},
                             {"Chave", "SEQUENCIAL_TITULO_RECEBER"},
                             {"Nº Título", "NUMERO_TITULO"},
                             {"Espécie", "CODIGO_ESPECIE"},
                             {"Sacado", "RAZAO_SOCIAL"},
                             {"Emissão", "DATA_EMISSAO"},
                             {"Vencimento", "DATA_VENCIMENTO_ORIGINAL"},
                             {"Valor", "VALOR"},
                             {"Seq. Instrução", "SEQUENCIAL_INSTRUCAO_RECEBER", false},
                             {"Instrução", "DESCRICAO"},
                             {"Nosso Número", "NUMERO_TITULO_BANCO"}};

  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  // Modo is called directly, so the inputs are set up for the Todas mode whether or not SetChecked
  // raises OnClick.
  RB_Todas.SetChecked(true);
  Modo(ModoAdicao::Todas);
}

TF_RemessaPlugBoleto::~TF_RemessaPlugBoleto() {
  if (F_RemessaPlugBoleto == this) F_RemessaPlugBoleto = nullptr;
}

// Starts a run with no batches: the completion flag, both batch lists and scratch keys 77 and 99
// are reset, so the grid and the second form cannot show batches from an earlier run.
void TF_RemessaPlugBoleto::FormCreate() {
  FConcluiuWizard = false;
  FListaRemessas.clear();
  IDRemessas.clear();
  session::LimpaClausulaIn(77);
  session::LimpaClausulaIn(99);
}

// Keys 1 and 2 are cleared and then each is set to a single value, the bank code and the selected
// company, for the searches to read. The batch date shown is the server's date, not the
// workstation's.
void TF_RemessaPlugBoleto::FormShow() {
  session::LimpaClausulaIn(1);
  PoeNaChave(1, lotes_.codigo_banco);
  session::LimpaClausulaIn(2);
  PoeNaChave(2, static_cast<double>(lotes_.EmpresaSelecionada()));
  CXD_DataRemessa.SetDate(session::RetDataServidor());
  LBL_Conta.caption = lotes_.LBL_DescricaoConta.caption;
}

// Tests the radio buttons in a fixed order and falls back to Todas when none of the other four is
// checked.
ModoAdicao TF_RemessaPlugBoleto::ModoEscolhido() const {
  if (RB_GeradasEm.checked()) return ModoAdicao::GeradasEm;
  if (RB_TituloAvuslo.checked()) return ModoAdicao::TituloAvulso;
  if (RB_Bordero.checked()) return ModoAdicao::Bordero;
  if (RB_PastaFechada.checked()) return ModoAdicao::PastasFechadas;
  return ModoAdicao::Todas;
}

// Picks botoes[modo - 1], so the array's order must follow ModoAdicao's numbering starting at one.
// Clicking the button runs the same handler a user click runs.
void TF_RemessaPlugBoleto::EscolheModo(ModoAdicao modo) {
  framework::TRadioButton* botoes[] = {&RB_Todas, &RB_GeradasEm, &RB_TituloAvuslo, &RB_PastaFechada, &RB_Bordero};
  ClickOn(*botoes[static_cast<int>(modo) - 1]);
}

// For the date mode, both dates become the server's day with the time fraction dropped, so a
// server value of 45000.75 sets both to 45000. Every other mode clears both dates, which
// AdicionaTitulos then binds as null.
void TF_RemessaPlugBoleto::Modo(ModoAdicao modo) {
  auto habilita = [](framework::TWinControl& c, bool on) {
    c.enabled = on;
    c.color = on ? framework::clWindow : framework::clBtnFace;
  };
  const bool datas = modo == ModoAdicao::GeradasEm;
  habilita(CXD_DataInicial, datas);
  habilita(CXD_DataFinal, datas);
  if (datas) {
    const double hoje = std::floor(session::RetDataServidor());
    CXD_DataInicial.SetDate(hoje);
    CXD_DataFinal.SetDate(hoje);
  } else {
    CXD_DataInicial.Clear();
    CXD_DataFinal.Clear();
  }
  habilita(EDT_Avulso, modo == ModoAdicao::TituloAvulso);
  kxP_Avulsos.enabled = modo == ModoAdicao::TituloAvulso;
  habilita(EDT_Bordero, modo == ModoAdicao::Bordero);
  kxP_Bordero.enabled = modo == ModoAdicao::Bordero;
  // The species filter does not apply to a single title or to a bordero, so in those modes the box
  // is unchecked and its code cleared. CHK_EspecieClick is then called to bring the edit and its
  // search into line.
  CHK_Especie.enabled = modo != ModoAdicao::TituloAvulso && modo != ModoAdicao::Bordero;
  if (!CHK_Especie.enabled) {
    CHK_Especie.checked = false;
    EDT_Especie.SetText("");
  }
  CHK_EspecieClick();
}

void TF_RemessaPlugBoleto::CHK_EspecieClick() {
  // Both enabled and checked are required, so a box that was disabled while still checked does not
  // enable the edit.
  const bool on = CHK_Especie.enabled && CHK_Especie.checked;
  EDT_Especie.enabled = kxP_Especie.enabled = on;
  EDT_Especie.color = on ? framework::clWindow : framework::clBtnFace;
  if (on && EDT_Especie.CanFocus()) EDT_Especie.SetFocus();
}

// Checks only the inputs of the selected mode and then the species code, clearing the offending
// inputs before RecusaComAviso shows the warning. Every path that reaches the end returns true.
bool TF_RemessaPlugBoleto::ValidaFiltros() {
  switch (ModoEscolhido()) {
    case ModoAdicao::GeradasEm: {
      const auto de = CXD_DataInicial.Date(), ate = CXD_DataFinal.Date();
      if (!de || !ate) {
        CXD_DataInicial.Clear();
        CXD_DataFinal.Clear();
        RecusaComAviso(MessageKind::Warning, "É necessário informar a data Inicial e Final.", "Atenção");
      }
      // Only a final date earlier than the initial one is refused: an initial date of 10 with a
      // final date of 9 is refused, while equal dates give a one-day range.
      if (*ate < *de) {
        if (CXD_DataInicial.CanFocus()) CXD_DataInicial.SetFocus();
        CXD_DataInicial.Clear();
        CXD_DataFinal.Clear();
        RecusaComAviso(MessageKind::Warning, "A Data Inicial não pode ser maior que a final.", "Atenção");
      }
      break;
    }
    case ModoAdicao::TituloAvulso:
      if (Vazio(EDT_Avulso.text())) {
        EDT_Avulso.SetText("");
        RecusaComAviso(MessageKind::Warning, "É necessário informar o título Avulso para continuar.", "Atenção");
      }
      break;
    case ModoAdicao::Bordero:
      if (Vazio(EDT_Bordero.text())) {
        EDT_Bordero.SetText("");
        RecusaComAviso(MessageKind::Warning, "É necessário informar o título Bordero para continuar.", "Atenção");
      }
      break;
    default:
      break;
  }
  if (CHK_Especie.enabled && CHK_Especie.checked && Vazio(EDT_Especie.text())) {
    EDT_Especie.SetText("");
    RecusaComAviso(MessageKind::Warning, "É necessário informar a Espécie para continuar.", "Atenção");
  }
  return true;
}

// Cancels a pending edit before closing, then reopens the batches screen's list so that batches
// inserted or deleted by SQL are read again from the database.
void TF_RemessaPlugBoleto::ReabreLotes() {
  framework::TClientDataSet& lista = lotes_.Main_CDS;
  if (lista.Editing()) lista.Cancel();
  lista.Close();
  lista.Open();
}

void TF_RemessaPlugBoleto::ReabreInstrucoes() {
  CDS_InstrucaoTitulo.Close();
  CDS_InstrucaoTitulo.Open();
}

void TF_RemessaPlugBoleto::CDS_InstrucaoTituloAfterOpen() {
  CDS_InstrucaoTitulo.FieldByName("VALOR").display_format = "###,###,##0.00";
}

void TF_RemessaPlugBoleto::B_AdicionaClick() {
  // Whether the click returns normally or throws, the destructor of this guard hides the waiting
  // label, restores the cursor and unfreezes the grid.
  struct Aviso {
    TF_RemessaPlugBoleto& f;
    ~Aviso() {
      f.LBL_Aviso.visible = false;
      f.cursor = framework::TCursor::Default;
      f.CXG_TitulosView.frozen = false;
    }
  } aviso{*this};
  LBL_Aviso.visible = true;
  cursor = framework::TCursor::HourGlass;
  // Cleared before adding, so the list and IDRemessas describe only the batches made by this
  // click.
  FListaRemessas.clear();
  CXG_TitulosView.frozen = true;
  // The list is reopened first so that Insert in AdicionaTitulos appends to current data.
  ReabreLotes();
  try {
    if (ValidaFiltros()) AdicionaTitulos();
  } catch (...) {
    ReabreInstrucoes();  // the batches made before a failure stay listed, for "&Cancela"
    throw;
  }
  // On success the grid is reopened so it lists the instructions of every batch now in key 99.
  ReabreInstrucoes();
}

// Reads the instruction codes in ascending order and validates the species code. In single-title
// mode it also checks the account against the current batch. It then adds one batch per code and
// runs the attaching update for that batch. With no codes, no batch is made and IDRemessas ends up
// empty.
void TF_RemessaPlugBoleto::AdicionaTitulos() {
  std::vector<double> codigos;
  {
    db::Query q(session::Session(),
                "SELECT /*PRG# 7575*/ CODIGO_INSTRUCAO_COBRANCA FROM KORAX_FIN.INSTRUCAO_COBRANCA\n"
                " WHERE OCORRENCIA_PLUGBOLETO IS NOT NULL ORDER BY CODIGO_INSTRUCAO_COBRANCA");
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) codigos.push_back(q.Fields(0).AsFloat());
  }
  const ModoAdicao modo = ModoEscolhido();
  // Uses the same rule as CHK_EspecieClick, so the species filter applies only when its edit is
  // enabled.
  const bool especie = CHK_Especie.enabled && CHK_Especie.checked;
  if (especie) {
    db::Query q(session::Session(), "SELECT 1 FROM KORAX_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = :ESPECIE");
    q.ParamByName("ESPECIE").SetText(Aparado(EDT_Especie.text()));
    q.Open();
    if (q.IsEmpty()) {
      if (EDT_Especie.CanFocus()) EDT_Especie.SetFocus();
      RecusaComAviso(MessageKind::Error, "Espécie inexistente !");
    }
  }
  if (modo == ModoAdicao::Bordero && Vazio(EDT_Bordero.text()))
    RecusaComAviso(MessageKind::Warning, "Borderô não informado!", "Atenção");

  // The rule chosen from the mode and the species flag decides which SQL the account check and the
  // attaching update use. The filter values are bound each time, whichever of them that SQL uses,
  // and empty dates go in as nulls.
  const remessa::RegraInstrucoes regra = remessa::RegraDoAssistente(modo, especie);
  remessa::ValoresSql filtros = {
      {"CODIGO_EMPRESA", db::Value::Integer(lotes_.EmpresaSelecionada())},
      {"SEQUENCIAL_CONTA_CORRENTE", db::Value::Float(lotes_.sequencial_conta_corrente)},
      {"DATA_INICIAL", CXD_DataInicial.Date() ? db::Value::DateTime(std::floor(*CXD_DataInicial.Date())) : db::Value()},
      {"DATA_FINAL", CXD_DataFinal.Date() ? db::Value::DateTime(std::floor(*CXD_DataFinal.Date())) : db::Value()},
      {"NUMERO_TITULO", db::Value::Text(Aparado(EDT_Avulso.text()))},
      {"SEQUENCIAL_BORDERO", db::Value::Text(Aparado(EDT_Bordero.text()))},
      {"CODIGO_ESPECIE", db::Value::Text(Aparado(EDT_Especie.text()))}};

  framework::TClientDataSet& lista = lotes_.Main_CDS;
  // Runs only in single-title mode, only when the list has a current batch and only when at least
  // one code exists. Only the lowest PlugBoleto code is bound for the check, and any row returned
  // means the title's account differs from the account already in the batch.
  if (modo == ModoAdicao::TituloAvulso && !codigos.empty() && lista.Active() && !lista.IsEmpty()) {
    remessa::ValoresSql valores = filtros;
    valores.push_back({"SEQUENCIAL_REMESSA", lista.FieldByName("SEQUENCIAL_REMESSA").value()});
    valores.push_back({"CODIGO_BANCO", lista.FieldByName("CODIGO_BANCO").value()});
    valores.push_back({"DATA_REMESSA", db::Value::DateTime(std::floor(lista.FieldByName("DATA").AsDateTime()))});
    valores.push_back({"INSTRUCAO_COBRANCA_PB", db::Value::Float(codigos.front())});
    db::Query contas(session::Session(), remessa::ContasDiferentes(regra));
    remessa::Vincula(contas, valores);
    contas.Open();
    if (!contas.IsEmpty())
      RecusaComAviso(MessageKind::Error,
                     "A conta da instrução a ser inserida é diferente das que já foram inseridas !");
  }

  // The attaching statement is built once from the rule and run once per code, each time with
  // different batch values.
  const std::string atualizacao = remessa::AtualizacaoInstrucoes(regra);
  for (double codigo : codigos) {
    // Insert followed by Post appends an empty batch row. ApplyUpdates(0) sends it to the
    // database, and any error count above zero stops the loop without a further message.
    lista.Insert();
    lista.Post();
    if (lista.ApplyUpdates(0) > 0) throw framework::SilentAbort();  // the reconcile handler told why
    // Read after the apply so that the batch id is the one the database assigned.
    const double lote = lista.FieldByName("SEQUENCIAL_REMESSA").AsFloat();
    FListaRemessas.push_back(db::FormatDouble(lote));
    // Key 99 gathers batch ids for the instruction grid and for DesfazRemessas, and key 77 gathers
    // batch numbers for the second form's query.
    PoeNaChave(99, lote);
    PoeNaChave(77, lista.FieldByName("NUMERO_REMESSA").AsFloat());
    remessa::ValoresSql valores = filtros;
    valores.push_back({"SEQUENCIAL_REMESSA", db::Value::Float(lote)});
    valores.push_back({"CODIGO_BANCO", lista.FieldByName("CODIGO_BANCO").value()});
    valores.push_back({"DATA_REMESSA", db::Value::DateTime(std::floor(lista.FieldByName("DATA").AsDateTime()))});
    valores.push_back({"INSTRUCAO_COBRANCA_PB", db::Value::Float(codigo)});
    Executa(atualizacao, valores);
    // A batch with no matching instruction is deleted right away. Its id stays in FListaRemessas
    // and in key 99, but the second form joins the batch table, so the deleted batch does not
    // appear there.
    if (!RemessaPossuiInstrucoes(lote)) ExcluiRemessa(lote);
  }
  IDRemessas.clear();
  // Joins the ids with commas and no leading separator, so {"101", "102"} becomes "101,102".
  for (const std::string& id : FListaRemessas) IDRemessas += (IDRemessas.empty() ? "" : ",") + id;
}

bool TF_RemessaPlugBoleto::RemessaPossuiInstrucoes(double remessa) {
  db::Query q(session::Session(),
              "SELECT /*PRG# 7575*/ 1 FROM KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA");
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(remessa);
  q.Open();
  return !q.IsEmpty();
}

void TF_RemessaPlugBoleto::ExcluiRemessa(double remessa) {
  Executa("DELETE /*PRG# 7575*/ FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA",
          {{"SEQUENCIAL_REMESSA", db::Value::Float(remessa)}});
}

// Returns quietly unless the instruction belongs to a batch whose DATA_ENVIO is set. For such an
// instruction RecusaComAviso refuses the removal and names the instruction's sequence number.
void TF_RemessaPlugBoleto::VerificaInstrucaoEnviada(double remessa, double instrucao) {
  db::Query q(session::Session(),
              "SELECT /*PRG# 7575*/ 1 FROM KORAX_FIN.INSTRUCAO_TITULO I, KORAX_FIN.REMESSA R\n"
              " WHERE I.SEQUENCIAL_INSTRUCAO_RECEBER = :SEQUENCIAL_INSTRUCAO_RECEBER\n"
              "   AND I.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA\n"
              "   AND R.SEQUENCIAL_REMESSA = I.SEQUENCIAL_REMESSA AND R.DATA_ENVIO IS NOT NULL");
  q.ParamByName("SEQUENCIAL_INSTRUCAO_RECEBER").SetFloat(instrucao);
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(remessa);
  q.Open();
  if (q.IsEmpty()) return;
  RecusaComAviso(MessageKind::Warning, "Não é permitida a exclusão da instrução " + db::FormatDouble(instrucao) +
                                           " pois já foi gerado o arquivo!");
}

// Asks for confirmation, then rebuilds key 0 from the marked rows, checking each row's batch
// before its instruction is added. The database block does the removal and commits it. Afterwards
// the batches are reread, emptied batches are removed and the grid is refreshed.
void TF_RemessaPlugBoleto::B_RemoveClick() {
  if (!CDS_InstrucaoTitulo.Active() || CDS_InstrucaoTitulo.IsEmpty())
    RecusaComAviso(MessageKind::Warning, "Não existem títulos para serem removidos.", ".::Atenção::.");
  framework::MessageRequest pergunta;
  pergunta.kind = MessageKind::Confirmation;
  pergunta.text = "Deseja remover o(s) registro(s) selecionado(s) ?";
  pergunta.buttons = {ModalResult::Yes, ModalResult::No};
  if (framework::UI().ShowMessage(pergunta) != ModalResult::Yes) return;
  session::LimpaClausulaIn(0);
  // each marked row is its own instruction: a title with two of them keeps the unmarked one
  for (CDS_InstrucaoTitulo.First(); !CDS_InstrucaoTitulo.Eof(); CDS_InstrucaoTitulo.Next()) {
    if (CDS_InstrucaoTitulo.FieldByName("SELECIONA").AsString() != "1") continue;
    const double instrucao = CDS_InstrucaoTitulo.FieldByName("SEQUENCIAL_INSTRUCAO_RECEBER").AsFloat();
    VerificaInstrucaoEnviada(CDS_InstrucaoTitulo.FieldByName("SEQUENCIAL_REMESSA").AsFloat(), instrucao);
    PoeNaChave(0, instrucao);
  }
  // The block issues its own COMMIT, so the removal is committed by the time the grid is reread.
  Executa("BEGIN \n KORAX_FIN.PKG_INSTRUCAO_TITULO.REMOVE_INSTRUCAO_REMESSA;\nCOMMIT;\nEND; ");
  ReabreLotes();
  lotes_.VerificaEDeletaRemessasZeradas();
  ReabreInstrucoes();
  // With no instruction left, pending changes of the batches list are discarded and a blank row is
  // inserted.
  if (CDS_InstrucaoTitulo.IsEmpty()) {
    lotes_.Main_CDS.CancelUpdates();
    lotes_.Main_CDS.Insert();
  }
}

// Only rows whose mark equals de are changed to para, and rows holding any other value are left as
// they are. The grid is frozen so it does not repaint for every row.
void TF_RemessaPlugBoleto::MarcaSelecao(const std::string& de, const std::string& para) {
  CXG_TitulosView.frozen = true;
  for (CDS_InstrucaoTitulo.First(); !CDS_InstrucaoTitulo.Eof(); CDS_InstrucaoTitulo.Next()) {
    if (CDS_InstrucaoTitulo.FieldByName("SELECIONA").AsString() != de) continue;
    CDS_InstrucaoTitulo.Edit();
    CDS_InstrucaoTitulo.FieldByName("SELECIONA").SetValue(db::Value::Text(para));
    CDS_InstrucaoTitulo.Post();
  }
  CXG_TitulosView.frozen = false;
}

void TF_RemessaPlugBoleto::InverteSelecao() {
  CXG_TitulosView.frozen = true;
  for (CDS_InstrucaoTitulo.First(); !CDS_InstrucaoTitulo.Eof(); CDS_InstrucaoTitulo.Next()) {
    // Anything other than "1" counts as unmarked and becomes "1".
    const bool marcado = CDS_InstrucaoTitulo.FieldByName("SELECIONA").AsString() == "1";
    CDS_InstrucaoTitulo.Edit();
    CDS_InstrucaoTitulo.FieldByName("SELECIONA").SetValue(db::Value::Text(marcado ? "0" : "1"));
    CDS_InstrucaoTitulo.Post();
  }
  CXG_TitulosView.frozen = false;
}

// The second form is created before the batches are reread and emptied batches removed. This form
// is then hidden while the second one is shown modally. Only when Concluir set the flag does the
// wizard close after the modal call returns.
void TF_RemessaPlugBoleto::B_ProximoClick() {
  if (!CDS_InstrucaoTitulo.Active() || CDS_InstrucaoTitulo.IsEmpty())
    RecusaComAviso(MessageKind::Warning, "Não existem títulos para gerar essa remessa. Por Favor, Verifique.",
                   ".::Atenção::.");
  auto passo2 = framework::MakeForm<TF_RemessaPlugBoleto_Detalhe>(nullptr, *this);
  ReabreLotes();
  lotes_.VerificaEDeletaRemessasZeradas();
  passo2->FormularioAnterior = this;
  Hide();
  passo2->ShowModal();
  if (FConcluiuWizard) Close();
}

void TF_RemessaPlugBoleto::B_SairClick() {
  // The wizard's batches are taken apart only when the grid lists instructions. The keys are
  // cleared in every case, so no later search or query sees this run's batches.
  if (CDS_InstrucaoTitulo.Active() && !CDS_InstrucaoTitulo.IsEmpty()) DesfazRemessas();
  session::LimpaClausulaIn(77);
  session::LimpaClausulaIn(99);
  Close();
}

// Instructions are detached first and the batches deleted afterwards, so no instruction is left
// pointing at a deleted batch. Both statements select their rows from key 99.
void TF_RemessaPlugBoleto::DesfazRemessas() {
  Executa(
      "UPDATE /*PRG# 7575*/ KORAX_FIN.INSTRUCAO_TITULO SET SEQUENCIAL_REMESSA = NULL\n"
      " WHERE SEQUENCIAL_REMESSA IN (SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 99)");
  ReabreLotes();
  Executa(
      "DELETE /*PRG# 7575*/ FROM KORAX_FIN.REMESSA\n"
      " WHERE SEQUENCIAL_REMESSA IN (SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 99)");
  ReabreLotes();
  // Drops any changes still pending in the batches list, so that applying them later cannot send
  // back rows for the deleted batches.
  lotes_.Main_CDS.CancelUpdates();
}

// The second step has no toolbar. Its close handler runs B_VoltarClick, so closing the window also
// shows the first form again.
TF_RemessaPlugBoleto_Detalhe::TF_RemessaPlugBoleto_Detalhe(framework::TComponent* owner,
                                                           TF_RemessaPlugBoleto& assistente)
    : TCF_Global_Form7(owner, "F_RemessaPlugBoleto_Detalhe"), assistente_(assistente) {
  caption = "Remessas Geradas";
  Panel_ToolBar.visible = false;
  for (framework::TControl* c : std::initializer_list<framework::TControl*>{
           &GBX_Remessas, &LBL_DataRemessa, &CXD_DataRemessa, &LBL_ContaCorrente, &LBL_Conta, &B_Voltar, &B_Concluir})
    c->SetParent(this);
  CXG_Remessas.SetParent(&GBX_Remessas);
  GBX_Remessas.caption = "Remessas";
  LBL_DataRemessa.caption = "Data Remessa";
  CXD_DataRemessa.enabled = false;
  LBL_ContaCorrente.caption = "Conta Corrente";
  B_Voltar.caption = "Voltar";
  B_Voltar.hint = "Volta para a tela anterior.";
  B_Concluir.caption = "Concluir";
  B_Concluir.hint = "Finaliza a criação das Remessas";
  B_Voltar.show_hint = B_Concluir.show_hint = true;
  Q_Geradas.SetSQLText(kGeradas);
  Q_Geradas.BeforeOpen = [this](framework::TDataSet&) { Q_GeradasBeforeOpen(); };
  Q_Geradas.AfterOpen = [this](framework::TDataSet&) { Q_GeradasAfterOpen(); };
  DS_Geradas.SetDataSet(&Q_Geradas);
  CXG_Remessas.view = &CXG_RemessasView;
  CXG_RemessasView.data_source = &DS_Geradas;
  CXG_RemessasView.columns = {{"Número Remessa", "NUMERO_REMESSA"},
                              {"Tipo Remessa", "DESC_INSTRUCAO"},
                              {"Títulos", "TITULOS"},
                              {"Valor", "VALOR_AGREGADO"}};
  B_Voltar.OnClick = [this] { B_VoltarClick(); };
  B_Concluir.OnClick = [this] { B_ConcluirClick(); };
  OnShow = [this] { FormShow(); };
  OnClose = [this](framework::TCloseAction&) { B_VoltarClick(); };
}

// Copies the batch date and the account caption from the first form, then reopens the query so it
// lists the batches currently named in key 77.
void TF_RemessaPlugBoleto_Detalhe::FormShow() {
  CXD_DataRemessa.SetText(assistente_.CXD_DataRemessa.text());
  LBL_Conta.caption = assistente_.LBL_Conta.caption;
  Q_Geradas.Close();
  Q_Geradas.Open();
}

void TF_RemessaPlugBoleto_Detalhe::Q_GeradasBeforeOpen() {
  Q_Geradas.ParamByName("CODIGO_BANCO").SetFloat(assistente_.lotes().codigo_banco);
  Q_Geradas.ParamByName("SEQUENCIAL_CT_CORRENTE").SetFloat(assistente_.lotes().sequencial_conta_corrente);
  Q_Geradas.ParamByName("EMPRESA").SetInteger(assistente_.lotes().EmpresaSelecionada());
  // Bound as the server's day without its time fraction, to match TRUNC(R.DATA) in the query, so
  // only batches dated today appear.
  Q_Geradas.ParamByName("DATA_REMESSA").SetDateTime(std::floor(session::RetDataServidor()));
}

void TF_RemessaPlugBoleto_Detalhe::Q_GeradasAfterOpen() {
  Q_Geradas.FieldByName("VALOR_AGREGADO").display_format = "###,###,##0.00";
}

// Without a previous form set, this only closes the query.
void TF_RemessaPlugBoleto_Detalhe::B_VoltarClick() {
  Q_Geradas.Close();
  if (!FormularioAnterior) return;
  FormularioAnterior->Show();
  Close();
}

// Sets the completion flag before clearing keys 77 and 99. The flag makes B_ProximoClick close the
// first form directly, so DesfazRemessas never runs for the confirmed batches.
void TF_RemessaPlugBoleto_Detalhe::B_ConcluirClick() {
  assistente_.SetConcluiuWizard(true);
  session::LimpaClausulaIn(77);
  session::LimpaClausulaIn(99);
  Close();
}

// The global pointer is set before the modal call so other code can reach the open wizard. The
// destructor resets the pointer when this instance is destroyed.
void AbreAssistentePlugBoleto(remessa::TF_ArquivoRemessa& lotes) {
  auto assistente = framework::MakeForm<TF_RemessaPlugBoleto>(nullptr, lotes);
  F_RemessaPlugBoleto = assistente.get();
  assistente->ShowModal();
}

}  // namespace cobranca::plugboleto
