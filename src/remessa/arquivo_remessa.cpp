/*
 * Runs the remittance batches screen. The user picks one of the permitted companies and types or
 * searches a bank account; loading the account fills sequencial_conta_corrente and codigo_banco,
 * and those, with the company, are the parameters of the batch list in Main_QRY. Each search drops
 * the batches created today that have no instruction and no collection parameter, then reads the
 * list once more. The dataset hooks do the rest: NovoRegistro proposes the key, date and next
 * number; AntesDeGravar settles the account, the in-memory identifier and the company's default
 * bank; AntesDeExcluir refuses a batch that still has instructions. Ex_F_ArquivoRemessa creates
 * the screen and, for the modal case, first compares the server's clock with the local one.
 */
#include "remessa/arquivo_remessa.h"

#include <algorithm>
#include <stdexcept>

#include "db/query.h"
#include "framework/application.h"
#include "framework/mensagem.h"
#include "framework/pesquisa_global7.h"
#include "remessa/arquivo_remessa_detalhe.h"
#include "remessa/arquivo_remessa_detalhe_adiciona.h"
#include "remessa/relatorio_comum.h"
#include "remessa/relatorio_remessa.h"
#include "session/data_services.h"
#include "session/global_library.h"
#include "text/datetime.h"

namespace cobranca::remessa {

using framework::MessageKind;
using framework::TDataSet;

// Set by Ex_F_ArquivoRemessa. The destructor clears it only while it still points at that screen,
// so closing an older screen leaves a newer one registered.
TF_ArquivoRemessa* F_ArquivoRemessa = nullptr;

namespace {

// The batches of one company and account, newest first, with what the list and
// the file names need. N is the number as four digits (plain for bank 707).
const char* const kMainQRY =
    "SELECT /*PRG# 7571*/ R.SEQUENCIAL_REMESSA, R.CODIGO_EMPRESA, R.CODIGO_BANCO, R.DATA, R.NUMERO_REMESSA,\n"
    "       R.NOME_ARQUIVO, R.DATA_ENVIO, R.USUARIO, R.ID_LAYOUT_REM, R.SEQUENCIAL_CONTA_CORRENTE,\n"
    "       C.NUMERO_CONTA, C.NOME NOME_CONTA_CORRENTE,\n"
    "       DECODE(C.TIPO_REMESSA, 'SM', 'Quelvani (Manual)', 'PM', 'PlugBoleto (Manual)',\n"
    "              'PA', 'PlugBoleto (Automático)') DESC_TIPO_REMESSA,\n"
    "       (SELECT COUNT(1) FROM KORAX_FIN.INSTRUCAO_TITULO I\n"
    "         WHERE I.SEQUENCIAL_REMESSA = R.SEQUENCIAL_REMESSA) TITULOS,\n"
    "       (SELECT NVL(SUM(T.VALOR), 0) FROM KORAX_FIN.INSTRUCAO_TITULO I, KORAX_FIN.TITULO_RECEBER T\n"
    "         WHERE I.SEQUENCIAL_REMESSA = R.SEQUENCIAL_REMESSA\n"
    "           AND T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER) VALOR_AGREGADO,\n"
    "       CASE WHEN R.CODIGO_BANCO = 348 THEN TO_CHAR(R.DATA, 'DDMM')\n"
    "            WHEN R.CODIGO_BANCO = 623 THEN TO_CHAR(R.DATA, 'DDMM') || '.REM'\n"
    "            WHEN NVL(C.NUMERACAO_REMESSA_ANUAL, 0) = 0 AND R.CODIGO_BANCO <> 748 THEN\n"
    "              TO_CHAR(R.DATA, 'DDMM') || DECODE(R.CODIGO_BANCO, 707, TO_CHAR(R.NUMERO_REMESSA),\n"
    "                                                LPAD(TO_CHAR(R.NUMERO_REMESSA), 4, '0'))\n"
    "            WHEN NVL(C.NUMERACAO_REMESSA_ANUAL, 0) = 0 THEN\n"
    "              DECODE(TO_CHAR(R.DATA, 'MM'), '10', 'O', '11', 'N', '12', 'D', SUBSTR(TO_CHAR(R.DATA, 'MM'), 2, 1))\n"
    "              || TO_CHAR(R.DATA, 'DD')\n"
    "            ELSE DECODE(R.CODIGO_BANCO, 707, TO_CHAR(R.NUMERO_REMESSA), LPAD(TO_CHAR(R.NUMERO_REMESSA), 4, '0'))\n"
    "       END IDENTIFICADOR_REMESSA,\n"
    "       CASE WHEN NVL(C.NUMERACAO_REMESSA_ANUAL, 0) = 0 THEN TO_CHAR(R.DATA, 'DD') ELSE '' END\n"
    "       || DECODE(R.CODIGO_BANCO, 707, TO_CHAR(R.NUMERO_REMESSA), LPAD(TO_CHAR(R.NUMERO_REMESSA), 4, '0'))\n"
    "         IDENTIFICADOR_REMESSA_SEM_EXT,\n"
    "       (SELECT COUNT(1) FROM KORAX_FIN.PARAMETROS_COBRANCA P\n"
    "         WHERE P.SEQUENCIAL_REMESSA = R.SEQUENCIAL_REMESSA) REMESSA_PARAMETRO_COBRANCA\n"
    "  FROM KORAX_FIN.REMESSA R, KORAX_FIN.CONTA_CORRENTE C\n"
    " WHERE C.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE\n"
    "   AND R.CODIGO_BANCO = :CODIGO_BANCO\n"
    "   AND R.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CT_CORRENTE\n"
    "   AND R.CODIGO_EMPRESA = :EMPRESA\n"
    " ORDER BY R.DATA DESC, R.NUMERO_REMESSA DESC";

// Columns of the list that are not columns of KORAX_FIN.REMESSA: never written back.
const std::vector<std::string> kSoExibicao = {
    "NUMERO_CONTA",   "NOME_CONTA_CORRENTE",           "DESC_TIPO_REMESSA",          "TITULOS",
    "VALOR_AGREGADO", "IDENTIFICADOR_REMESSA",          "IDENTIFICADOR_REMESSA_SEM_EXT",
    "REMESSA_PARAMETRO_COBRANCA"};

// The active accounts of a company, or of the companies whose branch company it is.
const char* const kContaDaEmpresaOuFilial =
    "   AND C.ATIVA = 'S'\n"
    "   AND (C.CODIGO_EMPRESA = :EMPRESA\n"
    "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORAX_FIS.FILIAL F\n"
    "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA_FILIAL))\n";

// Builds a request from the kind, title and text and hands it to the framework's UI. An omitted
// title is passed on empty.
void Caixa(MessageKind kind, const std::string& texto, const std::string& titulo = {}) {
  framework::MessageRequest request;
  request.kind = kind;
  request.title = titulo;
  request.text = texto;
  framework::UI().ShowMessage(request);
}

// Shows the message and then throws framework::SilentAbort, so the handler that called it never
// goes on past this call.
[[noreturn]] void Recusa(MessageKind kind, const std::string& texto, const std::string& titulo = {}) {
  Caixa(kind, texto, titulo);
  throw framework::SilentAbort();
}

// True for an empty text and for one made only of blanks, as in "" or "   ". A tab counts as text.
bool Vazio(const std::string& texto) { return texto.find_first_not_of(' ') == std::string::npos; }

// The month as Sicredi names its files: 1 to 9, then O, N, D.
std::string LetraDoMes(int mes) { return mes >= 10 ? std::string(1, "OND"[mes - 10]) : std::to_string(mes); }

// The identifier a posted batch gets in memory until the list is read again.
std::string IdentificadorAoGravar(double banco, double data, bool data_repetida) {
  // Example for bank 748: a date in October gives month 10, so LetraDoMes gives "O" and the day 05
  // makes "O05". Whether the date repeats plays no part for this bank.
  int ano, mes, dia;
  text::DecodeDate(data, ano, mes, dia);
  if (banco == 748) return LetraDoMes(mes) + text::FormatDateTime("dd", data);
  // Bank 329 keeps the year and every other bank uses "ddmm". For bank 341, 7 March, the first
  // batch of that date gives "0703" + "001" = "0703001", and a later batch of the same date gives
  // only "0703".
  std::string id = text::FormatDateTime(banco == 329 ? "ddmmyyyy" : "ddmm", data);
  if (!data_repetida) id += banco == 707 ? "1" : "001";
  return id;
}

// Gives 0 for an empty result. Otherwise it reads the current row, which right after Open is the
// first one.
double Numero(db::Query& q, const char* coluna) { return q.IsEmpty() ? 0 : q.FieldByName(coluna).AsFloat(); }

}  // namespace

// Both bounds are inclusive. With a server time of 100.5, a local time of 100.6 (0.1 apart)
// passes, 100.625 (exactly 0.125) passes, and 100.63 fails.
bool RelogiosConferem(double servidor, double local) {
  return !(servidor - 0.125 > local || servidor + 0.125 < local);
}

// Without a clock given, text::Now serves as the local clock, so relogio_ always holds a callable.
TF_ArquivoRemessa::TF_ArquivoRemessa(framework::TComponent* owner, RelogioLocal relogio)
    : TCF_EntryGrid7(owner, "F_ArquivoRemessa"), relogio_(relogio ? std::move(relogio) : RelogioLocal(text::Now)) {
  caption = "Arquivo de Remessa";
  Panel_Conta.SetParent(this);
  // The account controls live on Panel_Conta. The grid, parented to the form, fills the rest.
  for (framework::TControl* c : std::initializer_list<framework::TControl*>{
           &LBL_Empresa, &DBKLP_Empresa, &LBL_Conta, &EDT_ContaCorrente, &B_Conta, &LBL_Banco, &LBL_Agencia,
           &LBL_NomeConta, &LBL_DescricaoConta})
    c->SetParent(&Panel_Conta);
  LBL_Empresa.caption = "Empresa";
  LBL_Conta.caption = "Conta Corrente";
  DBKLP_Empresa.style = framework::TComboBoxStyle::DropDownList;
  Grid.SetParent(this);
  Grid.align = framework::TAlign::Client;
  Grid.read_only = true;
  Grid.SetDataSource(&Main_DTS);
  Grid.declared_columns = true;
  // With declared_columns set, only these eight columns appear. Main_CDSAfterOpen copies their
  // titles to the fields' display labels.
  Grid.columns = {{"SEQUENCIAL_REMESSA", "Chave"}, {"DATA", "Data"},           {"NUMERO_REMESSA", "Remessa"},
                  {"DESC_TIPO_REMESSA", "Tipo Remessa"}, {"TITULOS", "Títulos"}, {"NOME_ARQUIVO", "Arquivo"},
                  {"DATA_ENVIO", "Data Envio"},        {"USUARIO", "Usuário"}};

  // Changing the company or the typed number marks a lookup as pending. It happens when the user
  // leaves the edit.
  DBKLP_Empresa.OnChange = [this] { pesquisa_conta = true; };
  EDT_ContaCorrente.OnChange = [this] { pesquisa_conta = true; };
  // The flag is cleared before the lookup, so a lookup that throws is not repeated on the next
  // exit unless the text or company changes again.
  EDT_ContaCorrente.OnExit = [this] {
    if (!pesquisa_conta) return;
    pesquisa_conta = false;
    ContaPorNumero();
  };
  EDT_ContaCorrente.OnKeyDown = [this](framework::Key& key, framework::TShiftState) {
    // F3 opens the same account search as the button.
    if (key == framework::vk::F3) B_Conta.Click();
  };
  EDT_ContaCorrente.OnClick = [this] {
    // PesquisaConta leaves a single blank after a cancelled search. Clicking the edit empties it,
    // so the user types over nothing.
    if (Vazio(EDT_ContaCorrente.text())) EDT_ContaCorrente.SetText("");
  };
  B_Conta.OnClick = [this] { B_ContaClick(); };
  B_Localiza.OnClick = [this] { B_LocalizaClick(); };
  B_Novo.OnClick = [this] { B_NovoClick(); };

  Main_QRY.SetSQLText(kMainQRY);
  // After each open, SEQUENCIAL_REMESSA becomes the key and the columns of kSoExibicao get flag 0.
  Main_QRY.AfterOpen = [](TDataSet& ds) {
    SetFlagKey(ds, {"SEQUENCIAL_REMESSA"});
    SetFlagField(ds, kSoExibicao, 0);
  };
  // The provider applies changes to this table, which is why the computed columns must stay out of
  // the write.
  Main_DSP.table_name = "KORAX_FIN.REMESSA";
  Main_CDS.OnNewRecord = [this](TDataSet& ds) { NovoRegistro(ds); };
  Main_CDS.BeforePost = [this](TDataSet& ds) { AntesDeGravar(ds); };
  Main_CDS.BeforeDelete = [this](TDataSet& ds) { AntesDeExcluir(ds); };

  // New and Change open the batch in the remittance detail screen.
  DataControl.FormDetail = [this] { return std::make_unique<TF_ArquivoRemessaDetalhe>(nullptr, *this); };
  // DataControl drives insert, edit and delete on Main_CDS through these three buttons.
  // HabilitaConta later narrows New and Change further.
  DataControl.MainTable = &Main_CDS;
  DataControl.SetButtonInsert(&B_Novo);
  DataControl.SetButtonEdit(&B_Altera);
  DataControl.SetButtonDelete(&B_Exclui);
  // The result may be empty. B_NovoClick turns an empty one into an error for PM and PA accounts.
  AssistentePlugBoleto = AssistentePlugBoletoDe(*this);
  PreparaEnvioXml();
  // Starts with no account, so New and Change are disabled until one is loaded.
  LimpaConta();
}

TF_ArquivoRemessa::~TF_ArquivoRemessa() {
  if (F_ArquivoRemessa == this) F_ArquivoRemessa = nullptr;
}

void TF_ArquivoRemessa::FormShow() {
  TCF_EntryGrid7::FormShow();
  // The previous account's list is closed because the company combo is rebuilt below.
  Main_CDS.Close();  // nothing is listed until an account is chosen

  struct Empresa {
    std::string texto;
    int64_t codigo;
  };
  std::vector<Empresa> empresas;
  {
    // Only companies listed in KORAX.EMPRESAS_PERMITIDAS are offered.
    db::Query q(session::Session(),
                "SELECT /*PRG# 7571*/ E.CODIGO_EMPRESA, E.RAZAO_SOCIAL FROM KORAX_FIS.EMPRESA E "
                " WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORAX.EMPRESAS_PERMITIDAS P)");
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      int64_t codigo = q.FieldByName("CODIGO_EMPRESA").AsInteger();
      std::string digitos = std::to_string(codigo);
      // Codes under two digits are zero-padded, so 1 shows as "(01) NAME" and 12 as "(12) NAME".
      if (digitos.size() < 2) digitos.insert(0, 2 - digitos.size(), '0');
      empresas.push_back({"(" + digitos + ") " + q.FieldByName("RAZAO_SOCIAL").AsString(), codigo});
    }
  }
  // The order is by text, not by number: "(02)" comes before "(10)", and "(100)" falls between
  // "(10)" and "(11)". stable_sort keeps the query's order for equal texts.
  std::stable_sort(empresas.begin(), empresas.end(), [](const Empresa& a, const Empresa& b) { return a.texto < b.texto; });
  DBKLP_Empresa.items.clear();
  // codigos_empresa is rebuilt in step with the items, so an item index is also an index into it.
  codigos_empresa.clear();
  for (const Empresa& e : empresas) {
    DBKLP_Empresa.items.push_back(e.texto);
    codigos_empresa.push_back(e.codigo);
  }
  auto it = std::find(codigos_empresa.begin(), codigos_empresa.end(), session::RetEmpresa());
  // The session's company is preselected. When it is not among the permitted ones, the index is -1
  // and EmpresaSelecionada gives 0.
  DBKLP_Empresa.item_index = it == codigos_empresa.end() ? -1 : static_cast<int>(it - codigos_empresa.begin());
  HabilitaConta();
}

int64_t TF_ArquivoRemessa::EmpresaSelecionada() const {
  int i = DBKLP_Empresa.item_index;
  // An index of -1 or one past the list gives 0. All queries then run with company 0.
  return i >= 0 && i < static_cast<int>(codigos_empresa.size()) ? codigos_empresa[static_cast<size_t>(i)] : 0;
}

bool TF_ArquivoRemessa::SelecionaEmpresa(int64_t codigo_empresa) {
  auto it = std::find(codigos_empresa.begin(), codigos_empresa.end(), codigo_empresa);
  if (it == codigos_empresa.end()) return false;
  int index = static_cast<int>(it - codigos_empresa.begin());
  // Gives whatever UserAction gives for the choice of that index.
  return UserAction(DBKLP_Empresa, [&] { DBKLP_Empresa.Choose(index); });
}

void TF_ArquivoRemessa::LimpaConta() {
  sequencial_conta_corrente = 0;
  codigo_banco = 0;
  // Besides the labels, the key and bank are zeroed, so a later search or New sees no account.
  for (framework::TLabel* l : {&LBL_Banco, &LBL_Agencia, &LBL_NomeConta, &LBL_DescricaoConta}) l->caption = "-";
  HabilitaConta();
}

// New and Change need a chosen account, beyond the user's permissions.
void TF_ArquivoRemessa::HabilitaConta() {
  // HabilitaBotoes sets the buttons by the user's permissions first. The lines below can only turn
  // New and Change off, never on.
  HabilitaBotoes();
  const bool conta = sequencial_conta_corrente > 0;
  B_Novo.enabled = B_Novo.enabled && conta;
  B_Altera.enabled = B_Altera.enabled && conta;
  // The menu items follow the buttons, so a disabled New cannot be reached through the menu
  // either.
  Novo1.enabled = B_Novo.enabled;
  Altera1.enabled = B_Altera.enabled;
}

void TF_ArquivoRemessa::Main_CDSAfterOpen(TDataSet& DataSet) {
  // Shows the total of the titles with thousands grouping and two decimals.
  DataSet.FieldByName("VALOR_AGREGADO").display_format = "###,###,##0.00";
  // Each field that is also a grid column gets the column's title as its label.
  for (const framework::TColumn& c : Grid.columns)
    if (framework::TField* f = DataSet.FindField(c.field_name)) f->display_label = c.title;
  HabilitaConta();
}

// Re-evaluated after post and delete, since the framework may have reset the buttons.
void TF_ArquivoRemessa::Main_CDSAfterPost(TDataSet&) { HabilitaConta(); }

void TF_ArquivoRemessa::Main_CDSAfterDelete(TDataSet&) { HabilitaConta(); }

void TF_ArquivoRemessa::B_PrintClick() {
  // Nothing happens when no account's list is open or the list is empty.
  if (!Main_CDS.Active() || Main_CDS.IsEmpty()) return;
  RelatorioRemessa relatorio(Main_CDS.FieldByName("SEQUENCIAL_REMESSA").AsFloat());
  MostraNaVisualizacao(relatorio.relatorio());
}

// Filters by the selected company only, not its branches. With several active accounts of that
// number, Numero takes the first row, and the query sets no order.
double TF_ArquivoRemessa::PesquisaSequencialCC(const std::string& numero_conta) {
  db::Query q(session::Session(),
              "SELECT SEQUENCIAL_CONTA_CORRENTE FROM KORAX_FIN.CONTA_CORRENTE "
              " WHERE NUMERO_CONTA = :NUMERO_CONTA AND ATIVA = 'S' AND   CODIGO_EMPRESA = :EMPRESA     ");
  q.ParamByName("NUMERO_CONTA").SetText(numero_conta);
  q.ParamByName("EMPRESA").SetInteger(EmpresaSelecionada());
  q.Open();
  return Numero(q, "SEQUENCIAL_CONTA_CORRENTE");
}

std::string TF_ArquivoRemessa::TipoParametrizacaoBoleto() {
  // The account the screen chose: with a repeated number, the one the user picked.
  db::Query q(session::Session(),
              "SELECT CC.TIPO_REMESSA FROM KORAX_FIN.CONTA_CORRENTE CC "
              " WHERE CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE");
  // Without a loaded account, this falls back to the typed number. A key matching no row makes the
  // result "".
  q.ParamByName("SEQUENCIAL_CONTA_CORRENTE")
      .SetFloat(sequencial_conta_corrente > 0 ? sequencial_conta_corrente
                                              : PesquisaSequencialCC(EDT_ContaCorrente.text()));
  q.Open();
  return q.IsEmpty() ? "" : q.FieldByName("TIPO_REMESSA").AsString();
}

void TF_ArquivoRemessa::CarregaConta(double sequencial_conta) {
  db::Query q(session::Session(),
              "SELECT /*PRG# 7571*/ C.NUMERO_CONTA, C.NOME NOME_CONTA, B.CODIGO_BANCO, B.NOME NOME_BANCO,\n"
              "       A.CODIGO_AGENCIA, A.NOME NOME_AGENCIA\n"
              "  FROM KORAX_FIN.CONTA_CORRENTE C, KORAX_FIN.AGENCIA A, KORAX_FIN.BANCO B\n"
              " WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE\n"
              "   AND A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
              "   AND B.CODIGO_BANCO = A.CODIGO_BANCO");
  q.ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetFloat(sequencial_conta);
  q.Open();
  // A key that no longer joins to an agency and bank clears the screen's account and aborts the
  // caller.
  if (q.IsEmpty()) {
    LimpaConta();
    Recusa(MessageKind::Error, "Conta não encontrada! Por favor, verifique!");
  }
  // The fields change only after the row is found, so a failed load leaves them zeroed by
  // LimpaConta, never half set.
  sequencial_conta_corrente = sequencial_conta;
  codigo_banco = q.FieldByName("CODIGO_BANCO").AsFloat();
  const std::string banco = q.FieldByName("CODIGO_BANCO").AsString();
  LBL_Banco.caption = banco + "      " + q.FieldByName("NOME_BANCO").AsString();
  LBL_Agencia.caption = q.FieldByName("CODIGO_AGENCIA").AsString() + "      " + q.FieldByName("NOME_AGENCIA").AsString();
  LBL_NomeConta.caption = q.FieldByName("NOME_CONTA").AsString();
  LBL_DescricaoConta.caption = q.FieldByName("NUMERO_CONTA").AsString() + " - " + q.FieldByName("NOME_BANCO").AsString();
  HabilitaConta();
}

void TF_ArquivoRemessa::ContaPorNumero() {
  const std::string numero = EDT_ContaCorrente.text();
  auto foca_conta = [this] {
    if (EDT_ContaCorrente.CanFocus()) EDT_ContaCorrente.SetFocus();
  };
  // A blank number unloads the account and closes the list without a message.
  if (Vazio(numero)) {
    LimpaConta();
    Main_CDS.Close();
    HabilitaConta();
    return;
  }
  double quantidade = 0;
  try {
    db::Query q(session::Session(),
                "SELECT /*PRG# 7571*/ COUNT(1) QTDE\n"
                "  FROM KORAX_FIN.CONTA_CORRENTE C, KORAX_FIN.AGENCIA A\n"
                " WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
                "   AND C.NUMERO_CONTA IN (:CONTA)\n"
                "   AND C.ATIVA = 'S'\n"
                "   AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName("CONTA").SetText(numero);
    q.ParamByName("CODIGO_EMPRESA").SetInteger(EmpresaSelecionada());
    q.Open();
    quantidade = Numero(q, "QTDE");
  } catch (const std::exception&) {
    // the screen shows no account it could not check; the error is told by the dispatch
    LimpaConta();
    Main_CDS.Close();
    HabilitaConta();
    throw;
  }

  // Two or more accounts of this number: the search opens restricted to that number. If the user
  // picks one, PesquisaConta clears conta_duplicada, so the check at the end opens its list too.
  if (quantidade >= 2) {
    conta_duplicada = true;
    Caixa(MessageKind::Warning, "Existe mais de uma conta com esse número, por favor, use a pesquisa.");
    PesquisaConta();
  } else if (quantidade == 1) {
    conta_duplicada = false;
    double sequencial = PesquisaSequencialCC(numero);
    // Can happen when the second query no longer finds the row the count saw. The user is told and
    // focus returns to the edit.
    if (sequencial <= 0) {
      LimpaConta();
      Caixa(MessageKind::Error, "Conta não encontrada! Por favor, verifique!");
      foca_conta();
      return;
    }
    CarregaConta(sequencial);
  } else {
    conta_duplicada = false;
    Caixa(MessageKind::Error,
          "Conta não encontrada ou não pertence a esta empresa, ou não está homologada! Por favor, verifique!");
    EDT_ContaCorrente.SetText("");
    LimpaConta();
    foca_conta();
    return;
  }
  // Lists only after an account was really loaded. A cancelled search left the key at 0.
  if (sequencial_conta_corrente > 0 && !conta_duplicada) B_LocalizaClick();
}

void TF_ArquivoRemessa::PesquisaConta() {
  // The shared dialog must exist before this screen searches.
  if (!framework::F_PesquisaGlobal7) throw std::logic_error("the shared search dialog was not created");
  std::string sql =
      "SELECT B.CODIGO_BANCO \"Banco\", C.NUMERO_CONTA \"Número Conta\", C.NOME \"Nome\",\n"
      "       C.SEQUENCIAL_CONTA_CORRENTE \"ID\",\n"
      "       DECODE(C.TIPO_REMESSA, 'SM', 'Quelvani Manual', 'PM', 'PlugBoleto Manual',\n"
      "              'PA', 'PlugBoleto Automático') \"Tipo Remessa\"\n"
      "  FROM KORAX_FIN.CONTA_CORRENTE C, KORAX_FIN.AGENCIA A, KORAX_FIN.BANCO B\n"
      " WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
      "   AND B.CODIGO_BANCO = A.CODIGO_BANCO\n";
  sql += kContaDaEmpresaOuFilial;
  // EMPRESA is the company chosen on the screen, and EMPRESA_FILIAL the session's company, whose
  // branch owners also qualify.
  std::vector<framework::TPesquisaParam> params = {{"EMPRESA", db::Value::Integer(EmpresaSelecionada())},
                                                  {"EMPRESA_FILIAL", db::Value::Integer(session::RetEmpresa())}};
  if (conta_duplicada) {
    sql += "   AND C.NUMERO_CONTA = :NUMERO_CONTA\n";
    params.push_back({"NUMERO_CONTA", db::Value::Text(EDT_ContaCorrente.text())});
  }
  db::Value escolha = framework::F_PesquisaGlobal7->Open(sql, 4, 3, 3, framework::pgStyle::pgWordSearch, "Nome", params);
  // A null choice means nothing was picked. The account is unloaded and the edit keeps one blank,
  // which Vazio treats as empty.
  if (escolha.IsNull()) {
    EDT_ContaCorrente.SetText(" ");
    LimpaConta();
    pesquisa_conta = false;
    return;
  }
  conta_duplicada = false;
  CarregaConta(escolha.AsFloat());
  // The number is cut from the label "number - bank name". For "12345-6 - BANCO X" the edit gets
  // "12345-6".
  EDT_ContaCorrente.SetText(LBL_DescricaoConta.caption.substr(0, LBL_DescricaoConta.caption.find(" - ")));
  // Cleared after SetText, so any change mark the new text left does not start another lookup on
  // exit.
  pesquisa_conta = false;
}

void TF_ArquivoRemessa::B_ContaClick() {
  PesquisaConta();
  // The list opens only when the search loaded an account.
  if (sequencial_conta_corrente > 0) B_LocalizaClick();
}

void TF_ArquivoRemessa::AbreLista() {
  // Closed first so the open re-runs the query with the new parameters.
  Main_CDS.Close();
  Main_QRY.ParamByName("CODIGO_BANCO").SetFloat(codigo_banco);
  Main_QRY.ParamByName("SEQUENCIAL_CT_CORRENTE").SetFloat(sequencial_conta_corrente);
  Main_QRY.ParamByName("EMPRESA").SetInteger(EmpresaSelecionada());
  Main_CDS.Open();
}

void TF_ArquivoRemessa::B_LocalizaClick() {
  // Refused before any query when the edit is blank.
  if (Vazio(EDT_ContaCorrente.text())) Recusa(MessageKind::Warning, "Informe uma conta corrente!");
  AbreLista();
  VerificaEDeletaRemessasZeradas();
}

int TF_ArquivoRemessa::ListaRemessasZeradas() {
  // Key 22 of the shared IN-clause table is emptied first, so only this listing's keys are in it.
  session::LimpaClausulaIn(22);
  // Today comes from the screen's clock, and both sides are compared as "dd/mm/yyyy". A batch from
  // 08:00 today matches, and one from 23:59 yesterday does not.
  const std::string hoje = text::FormatDateTime("dd/mm/yyyy", relogio_());
  int listadas = 0;
  for (Main_CDS.First(); !Main_CDS.Eof(); Main_CDS.Next()) {
    if (Main_CDS.FieldByName("TITULOS").AsFloat() != 0 ||
        Main_CDS.FieldByName("REMESSA_PARAMETRO_COBRANCA").AsFloat() != 0 ||
        text::FormatDateTime("dd/mm/yyyy", Main_CDS.FieldByName("DATA").AsDateTime()) != hoje)
      continue;
    // The walk leaves the cursor at the end. AbreLista reopens the list afterwards.
    session::InsereClausulaIn(22, {session::ClausulaValue::Kind::Double,
                                   db::Value::Float(Main_CDS.FieldByName("SEQUENCIAL_REMESSA").AsFloat())});
    ++listadas;
  }
  return listadas;
}

void TF_ArquivoRemessa::VerificaEDeletaRemessasZeradas() {
  struct LimpaChave {
    // Runs on every way out, a throw included, so key 22 never keeps this search's keys.
    ~LimpaChave() {
      try {
        session::LimpaClausulaIn(22);
      } catch (const std::exception&) {
        // the next listing empties it first anyway
      }
    }
  } limpa_no_fim;
  // Nothing to drop: the list stays as read and is not opened again.
  if (ListaRemessasZeradas() == 0) return;
  try {
    // Deletes every batch whose key this listing put under key 22.
    db::Query q(session::Session(),
                " DELETE FROM KORAX_FIN.REMESSA "
                " WHERE SEQUENCIAL_REMESSA IN(SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 22) ");
    q.ExecSQL();
  } catch (const std::exception&) {
    // a batch that cannot go now stays listed; the next search tries again
  }
  // Read once more, not searched again: a delete that keeps failing must not loop.
  AbreLista();
}

void TF_ArquivoRemessa::B_NovoClick() {
  // Each refusal below throws, so nothing after it in this handler runs.
  if (Vazio(EDT_ContaCorrente.text()))
    Recusa(MessageKind::Error, "É Obrigatório informar a conta corrente para gerar uma nova remessa.", "Atenção");
  // the typed number is checked again unless it is the account already shown
  if (pesquisa_conta || sequencial_conta_corrente <= 0) {
    pesquisa_conta = false;
    ContaPorNumero();
  }
  if (sequencial_conta_corrente <= 0) throw framework::SilentAbort();  // its message was shown
  const std::string tipo = TipoParametrizacaoBoleto();
  // PM and PA accounts make their batches through the wizard, and the plain New stops after it.
  // Any other type, "" included, goes on with nothing more here.
  if (tipo == "PM" || tipo == "PA") {
    if (!AssistentePlugBoleto) throw std::runtime_error("the PlugBoleto wizard is not available in this build");
    AssistentePlugBoleto();
    throw framework::SilentAbort();
  }
}

void TF_ArquivoRemessa::NovoRegistro(TDataSet& ds) {
  // The key comes from the sequence before the user sees the row.
  ds.FieldByName("SEQUENCIAL_REMESSA").SetAsFloat(session::RetSequence("KORAX_FIN.SQ_REMESSA"));
  ds.FieldByName("CODIGO_BANCO").SetAsFloat(codigo_banco);
  ds.FieldByName("CODIGO_EMPRESA").SetAsInteger(EmpresaSelecionada());
  // The date is the server's, not the local clock's.
  ds.FieldByName("DATA").SetValue(db::Value::DateTime(session::RetDataServidor()));
  // The numbering runs per company and account. With batches 1 to 7, the next is 8; with none, NVL
  // gives 0 + 1 = 1.
  db::Query q(session::Session(),
              "SELECT /*PRG# 7571*/ NVL(MAX(NUMERO_REMESSA), 0) + 1 NUMERO_REMESSA\n"
              "  FROM KORAX_FIN.REMESSA\n"
              " WHERE CODIGO_EMPRESA = :EMPRESA\n"
              "   AND SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE");
  q.ParamByName("EMPRESA").SetInteger(EmpresaSelecionada());
  q.ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetFloat(sequencial_conta_corrente);
  q.Open();
  // numero_remessa keeps the proposal on the form for later reading.
  numero_remessa = q.IsEmpty() ? 1 : Numero(q, "NUMERO_REMESSA");
  ds.FieldByName("NUMERO_REMESSA").SetAsFloat(numero_remessa);
}

void TF_ArquivoRemessa::AntesDeGravar(TDataSet& ds) {
  const double banco = ds.FieldByName("CODIGO_BANCO").AsFloat();
  const int64_t empresa = ds.FieldByName("CODIGO_EMPRESA").AsInteger();
  // The account first: a refused batch leaves the company's default bank as it was.
  framework::TField& conta = ds.FieldByName("SEQUENCIAL_CONTA_CORRENTE");
  // A null or zero account is resolved from the bank, the typed number and the company or its
  // branch owners, lowest key first.
  if (conta.IsNull() || conta.AsFloat() == 0) {
    std::string sql =
        "SELECT /*PRG# 7571*/ C.SEQUENCIAL_CONTA_CORRENTE\n"
        "  FROM KORAX_FIN.CONTA_CORRENTE C, KORAX_FIN.AGENCIA A\n"
        " WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        "   AND A.CODIGO_BANCO = :BANCO\n"
        "   AND C.NUMERO_CONTA = :NUMERO_CONTA\n";
    sql += kContaDaEmpresaOuFilial;
    sql += " ORDER BY C.SEQUENCIAL_CONTA_CORRENTE";
    db::Query q(session::Session(), sql);
    q.ParamByName("BANCO").SetFloat(banco);
    q.ParamByName("NUMERO_CONTA").SetText(EDT_ContaCorrente.text());
    q.ParamByName("EMPRESA").SetInteger(empresa);
    q.ParamByName("EMPRESA_FILIAL").SetInteger(empresa);
    q.Open();
    // No account: the user is told and the post stops before PARAMETROS is updated.
    if (q.IsEmpty()) {
      framework::ExibeMensagem("Conta Corrente não informada ou inválida para o banco informado !",
                               framework::TtipoMensagem::alerta);
      throw framework::SilentAbort();
    }
    // with a repeated number, the account the user chose on the screen
    double escolhida = Numero(q, "SEQUENCIAL_CONTA_CORRENTE");
    // Prefers the account loaded on the screen when it is among the rows, else the lowest key.
    // With rows 15 and 22: loaded 22 gives 22, and loaded 30 gives 15.
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat() == sequencial_conta_corrente)
        escolhida = sequencial_conta_corrente;
    conta.SetAsFloat(escolhida);
  }

  const double data = ds.FieldByName("DATA").AsDateTime();
  // Counts the bank's batches of every company with exactly this DATA value.
  db::Query mesma_data(session::Session(),
                       "SELECT /*PRG# 7571*/ COUNT(1) QTDE FROM KORAX_FIN.REMESSA\n"
                       " WHERE CODIGO_BANCO = :BANCO AND DATA = :DATA");
  mesma_data.ParamByName("BANCO").SetFloat(banco);
  mesma_data.ParamByName("DATA").SetDateTime(data);
  mesma_data.Open();
  // IDENTIFICADOR_REMESSA is display-only, so this value lives only in memory.
  ds.FieldByName("IDENTIFICADOR_REMESSA").SetValue(
      db::Value::Text(IdentificadorAoGravar(banco, data, Numero(mesma_data, "QTDE") > 0)));

  // Runs on every post that got past the account check, making this bank the company's default.
  db::Query padrao(session::Session(),
                   "UPDATE /*PRG# 7571*/ KORAX_FIN.PARAMETROS"
                   "   SET BANCO_PADRAO = :BANCO"
                   " WHERE CODIGO_EMPRESA = :EMPRESA");
  padrao.ParamByName("BANCO").SetFloat(banco);
  padrao.ParamByName("EMPRESA").SetInteger(empresa);
  padrao.ExecSQL();
}

void TF_ArquivoRemessa::AntesDeExcluir(TDataSet& ds) {
  db::Query q(session::Session(),
              "SELECT /*PRG# 7571*/ COUNT(1) QTDE FROM KORAX_FIN.INSTRUCAO_TITULO\n"
              " WHERE SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA");
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(ds.FieldByName("SEQUENCIAL_REMESSA").AsFloat());
  q.Open();
  // Any instruction at all refuses the delete. A batch with 3 instructions shows the message and
  // aborts.
  if (Numero(q, "QTDE") > 0)
    Recusa(MessageKind::Error,
           "Não é possível excluir esta Remessa pois existem instruções adicionadas.\r\n"
           "Exclua as instruções para continuar.");
}

void Ex_F_ArquivoRemessa(bool modal, const RelogioLocal& relogio) {
  framework::TComponent& application = framework::Application();
  // The clock goes to the screen, which uses it when listing today's empty batches.
  auto tela = framework::MakeForm<TF_ArquivoRemessa>(&application, relogio);
  // Set before either path, so the global points at the screen even while it is modal.
  F_ArquivoRemessa = tela.get();
  if (!modal) {
    // The non-modal path skips the clock comparison.
    application.Own(std::move(tela)).Show();
    return;
  }
  const double servidor = session::RetDataServidor();
  // The same fallback to text::Now as the constructor's.
  const double local = relogio ? relogio() : text::Now();
  if (!RelogiosConferem(servidor, local)) {
    Caixa(MessageKind::Warning, "Data/hora do servidor é muito diferente do computador local.");
    // The screen is never shown. It is freed on return just as after ShowModal, and its destructor
    // clears F_ArquivoRemessa.
    return;
  }
  tela->ShowModal();
}

}  // namespace cobranca::remessa
