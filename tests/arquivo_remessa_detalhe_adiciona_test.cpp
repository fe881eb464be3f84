// The add-instructions dialog, opened from the detail screen's Add button on
// batch 500 (account '1111', 10/06/2026): which pending instructions each mode
// puts into the batch, the account check, the kind filter, and bad input that
// changes nothing.
#include "remessa/arquivo_remessa_detalhe_adiciona.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

#include "db/query.h"
#include "framework/keys.h"
#include "framework/modal_script.h"
#include "framework/pesquisa_global_kx.h"
#include "framework/user_interaction.h"
#include "remessa/arquivo_remessa.h"
#include "remessa/arquivo_remessa_detalhe.h"
#include "support/fixtures.h"
#include "support/instrucoes_pendentes.h"
#include "support/test_database.h"
#include "text/datetime.h"

namespace cobranca {
namespace {

using framework::ModalResult;
using remessa::ModoAdicao;
using remessa::TF_ArquivoRemessa;
using remessa::TF_ArquivoRemessaDetalhe;
using Dialogo = remessa::TF_ArquivoRemessaDetalheAdiciona;
using Entrada = std::function<void(Dialogo&)>;
using testing::Instrucao;
using testing::Titulo;

// Title 1 and its instruction 1 changed.
std::string T1(const std::string& set) {
  // Each helper returns a statement ending in a newline, so the helpers join into one script.
  return "UPDATE KORAX_FIN.TITULO_RECEBER SET " + set + " WHERE SEQUENCIAL_TITULO_RECEBER = 1;\n";
}
std::string I1(const std::string& set) {
  return "UPDATE KORAX_FIN.INSTRUCAO_TITULO SET " + set + " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 1;\n";
}
// Output invoice `id` of a title, with its electronic invoice.
std::string Nota(int id, int titulo, const std::string& situacao, const std::string& nfe, int forma) {
  const std::string n = std::to_string(id);
  // All three rows share the id n; nfe goes into the electronic invoice's SITUACAO, situacao into
  // the output invoice's, and forma into FORMA_EMISSAO.
  return "INSERT INTO KORAX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO) VALUES (" + n + ", '" + nfe +
         "', " + std::to_string(forma) +
         ");\n"
         "INSERT INTO KORAX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SITUACAO, ID_NOTA_FISCAL) VALUES (" +
         n + ", '" + situacao + "', " + n +
         ");\n"
         "INSERT INTO KORAX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER, "
         "SEQUENCIAL_NOTA_SAIDA) VALUES (" +
         n + ", " + std::to_string(titulo) + ", " + n + ");\n";
}
// Entry invoice `id` of devolution ('D') returning output invoice `nota`, by an
// occurrence or by its document list.
std::string Devolucao(int id, int nota, bool por_boletim, const std::string& situacao = "A") {
  const std::string n = std::to_string(id), s = std::to_string(nota);
  std::string sql = "INSERT INTO KORAX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ORIGEM, SITUACAO) VALUES (" + n +
                    ", 'D', '" + situacao + "');\n";
  // With por_boletim the entry invoice is tied to the output invoice through an occurrence row;
  // otherwise it is tied through its document list. Both rows take the id n.
  if (por_boletim)
    return sql +
           "INSERT INTO KORAX_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_NOTA_SAIDA, "
           "SEQUENCIAL_NOTA_ENTRADA) VALUES (" +
           n + ", " + s + ", " + n + ");\n";
  return sql +
         "INSERT INTO KORAX_MAT.NOTA_ENTRADA_DOCUMENTO (ID_NOTA_ENTRADA_DOCUMENTO, SEQUENCIAL_NOTA_ENTRADA, "
         "SEQUENCIAL_NOTA_SAIDA) VALUES (" +
         n + ", " + n + ", " + s + ");\n";
}
// Title 1's order 40 in shipping list 30, closed or open.
std::string Romaneio(bool fechado) {
  // Fixed ids: relationship and order 40, list 30, item 31. A closed list has a DATA_BAIXA; an
  // open one has NULL.
  return "INSERT INTO KORAX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER, "
         "SEQUENCIAL_PEDIDO) VALUES (40, 1, 40);\n"
         "INSERT INTO KORAX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, DATA, DATA_BAIXA) VALUES (30, "
         "TO_DATE('02/06/2026', 'DD/MM/YYYY'), " +
         std::string(fechado ? "TO_DATE('03/06/2026', 'DD/MM/YYYY')" : "NULL") +
         ");\n"
         "INSERT INTO KORAX_VEN.ITEM_ROMANEIO (SEQUENCIAL_ITEM_ROMANEIO, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) "
         "VALUES (31, 30, 40);\n";
}
// Title 1 paid on 01/06/2026, before batch 500's date of 10/06/2026.
const std::string kPagoAntes = T1("DATA_BAIXA = TO_DATE('01/06/2026', 'DD/MM/YYYY')");
// Another instruction of title 1 already placed in batch 499, which the cases treat as the title
// having been sent.
const std::string kJaEnviado = Instrucao(90, 1, 1, "01/06/2026 08:00", "499");

Entrada Periodo(const std::string& de, const std::string& ate) {
  return [de, ate](Dialogo& d) {
    // The mode is chosen before the dates are typed, because the date boxes are enabled only in
    // GeradasEm mode.
    d.EscolheModo(ModoAdicao::GeradasEm);
    d.CXD_DataInicial.SetText(de);
    d.CXD_DataFinal.SetText(ate);
  };
}
Entrada Modo(ModoAdicao modo) {
  return [modo](Dialogo& d) { d.EscolheModo(modo); };
}
Entrada TituloAvulso(const std::string& numero) {
  return [numero](Dialogo& d) {
    // The mode comes first, because the title box is enabled only in TituloAvulso mode.
    d.EscolheModo(ModoAdicao::TituloAvulso);
    d.EDT_Titulo.SetText(numero);
  };
}
Entrada Bordero(const std::string& numero) {
  return [numero](Dialogo& d) {
    // The mode comes first, because the borderô box is enabled only in Bordero mode.
    d.EscolheModo(ModoAdicao::Bordero);
    d.EDT_Bordero.SetText(numero);
  };
}
Entrada Especie(const std::string& codigo, ModoAdicao modo = ModoAdicao::Todas) {
  return [codigo, modo](Dialogo& d) {
    // The mode comes first because choosing TituloAvulso unticks and clears the kind box; clicking
    // the check enables the box before the code is typed.
    d.EscolheModo(modo);
    d.ClickOn(d.CHK_Especie);
    d.EDT_Especie.SetText(codigo);
  };
}

// One fresh database with the batches screen on account `conta` and the
// detail screen of batch `lote` shown.
class Mundo {
 public:
  // Each Mundo has its own TestSession and database, loaded with the shared fixture and then with
  // any case-specific script.
  explicit Mundo(const std::string& dados = "") {
    Sql(testing::ReadFixture("adiciona_instrucoes.sql"));
    if (!dados.empty()) Sql(dados);
  }
  void Sql(const std::string& script) { s_.database().owner().ExecuteScript(script); }
  // Returns the first column of the first row, or a null Value when the query returns no rows.
  db::Value Valor(const std::string& sql) {
    db::Query q(s_.database().owner(), sql);
    q.Open();
    return q.IsEmpty() ? db::Value() : q.Fields(0).value();
  }
  // The batch an instruction is in; 0 when none.
  double LoteDa(int instrucao) {
    db::Value v =
        Valor("SELECT SEQUENCIAL_REMESSA FROM KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = " +
              std::to_string(instrucao));
    // A NULL batch becomes 0, so callers compare it with 500 or 0.
    return v.IsNull() ? 0 : v.AsFloat();
  }
  // Types the account into the batches screen and then focuses the grid, so the account box is
  // left before the batch is located. The detail screen is then built on the batches screen with
  // that batch selected.
  TF_ArquivoRemessaDetalhe& Abre(const std::string& conta = "1111", int lote = 500) {
    lotes_ = framework::MakeForm<TF_ArquivoRemessa>();
    lotes_->Show();
    lotes_->FocusOn(lotes_->EDT_ContaCorrente);
    lotes_->TypeText(conta);
    lotes_->FocusOn(lotes_->Grid);
    // EXPECT rather than ASSERT, because this helper returns a reference.
    EXPECT_TRUE(lotes_->Main_CDS.Locate("SEQUENCIAL_REMESSA", db::Value::Integer(lote)));
    detalhe_ = framework::MakeForm<TF_ArquivoRemessaDetalhe>(nullptr, *lotes_);
    detalhe_->Show();
    return *detalhe_;
  }
  // Add on the detail screen: `entrada` in the dialog, then OK. Whether the
  // dialog closed with OK.
  bool Adiciona(const Entrada& entrada = {}) {
    // With no screen yet, the default account 1111 and batch 500 are opened.
    if (!detalhe_) Abre();
    // The script answers the next modal dialog; pending() of 0 afterwards confirms that the Add
    // button really opened it.
    framework::ScopedModalScript modal;
    ModalResult resultado = ModalResult::None;
    modal.Then<Dialogo>([&](Dialogo& d) {
      if (entrada) entrada(d);
      d.ClickOn(d.B_OK);
      // Read right after OK. It stays None when a validation message keeps the dialog open, which
      // is how the bad-input cases get false.
      resultado = d.modal_result();
      // Copied from the dialog, because the dialog is gone once the click returns.
      adicionadas = d.instrucoes_adicionadas;
    });
    detalhe_->ClickOn(detalhe_->b_Adiciona);
    EXPECT_EQ(modal.pending(), 0u);
    return resultado == ModalResult::Ok;
  }

  testing::TestSession s_;
  std::unique_ptr<TF_ArquivoRemessa> lotes_;
  std::unique_ptr<TF_ArquivoRemessaDetalhe> detalhe_;
  // -1 until a dialog has run, so a check of at least 0 also shows that the dialog opened.
  long long adicionadas = -1;
};

class Adiciona : public ::testing::Test {
 protected:
  // Every message box is answered with OK so none blocks the run; each one is recorded in
  // ui_->messages.
  Adiciona() { ui_->AnswerAllMessages(ModalResult::Ok); }
  std::vector<std::string> Textos() {
    std::vector<std::string> t;
    for (const auto& m : ui_->messages) t.push_back(m.text);
    return t;
  }
  framework::ScopedScriptedUI ui_;
};

// In each case a fresh database holds title 1 with pending instruction 1, plus the case's data.
// The dialog must always close with OK, and instruction 1 must be in batch 500 exactly when entra
// is set.
TEST_F(Adiciona, EachConditionAdmitsOrExcludesTheInstruction) {
  struct Caso {
    const char* nome;
    std::string dados;  // after title 1 and its pending entry instruction 1 of 05/06/2026
    bool entra;
    // Left empty, the dialog keeps its default mode, Todas.
    Entrada entrada;
  };
  // The paid-before cases are admitted only through a company write-off, a cancelled invoice, a
  // devolution occurrence, or an authorised devolution of an already sent title; the same
  // devolution is refused in geradas-em mode.
  const Caso casos[] = {
      {"pendente, título aberto", "", true, {}},
      {"título à espera de aprovação", T1("SITUACAO_APROVACAO = 'P'"), false, {}},
      {"título aprovado", T1("SITUACAO_APROVACAO = 'A'"), true, {}},
      {"instrução já em outro lote", I1("SEQUENCIAL_REMESSA = 499"), false, {}},
      {"pago antes da data do lote", kPagoAntes, false, {}},
      {"pago depois da data do lote", T1("DATA_BAIXA = TO_DATE('11/06/2026', 'DD/MM/YYYY')"), true, {}},
      {"pago antes, instrução de baixa da empresa", kPagoAntes + I1("CODIGO_INSTRUCAO_COBRANCA = 2"), true, {}},
      {"pago antes, nota cancelada", kPagoAntes + Nota(1, 1, "C", "A", 1), true, {}},
      {"pago antes, nota não cancelada", kPagoAntes + Nota(1, 1, "N", "A", 1), false, {}},
      {"pago antes, instrução com ocorrência de devolução", kPagoAntes + I1("ID_BOLETIM_OCORRENCIA_DEV = 3"), true, {}},
      {"pago antes, nota devolvida por ocorrência, título já enviado",
       kPagoAntes + Nota(1, 1, "N", "A", 1) + Devolucao(5, 1, true) + kJaEnviado,
       true,
       {}},
      {"pago antes, nota devolvida, título nunca enviado",
       kPagoAntes + Nota(1, 1, "N", "A", 1) + Devolucao(5, 1, true),
       false,
       {}},
      {"pago antes, nota devolvida, já enviado, geradas em",
       kPagoAntes + Nota(1, 1, "N", "A", 1) + Devolucao(5, 1, true) + kJaEnviado, false,
       Periodo("01/06/2026", "30/06/2026")},
      {"pago antes, devolução não autorizada, já enviado",
       kPagoAntes + Nota(1, 1, "N", "A", 1) + Devolucao(5, 1, true, "P") + kJaEnviado,
       false,
       {}},
      {"pago antes, nota de entrada lista a nota, já enviado",
       kPagoAntes + Nota(1, 1, "N", "A", 1) + Devolucao(5, 1, false) + kJaEnviado,
       true,
       {}},
      {"pago antes, convertido de título devolvido e enviado",
       kPagoAntes + Titulo(2) + Nota(2, 2, "N", "A", 1) + Devolucao(5, 2, true) +
           Instrucao(91, 2, 1, "01/06/2026 08:00", "499") +
           "INSERT INTO KORAX_FIN.CONVERSAO_TITULO_RECEBER (ID_CONVERSAO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
           "SEQUENCIAL_TITULO_ORIGEM) VALUES (1, 1, 2);\n",
       true,
       {}},
      {"código que não gera remessa", I1("CODIGO_INSTRUCAO_COBRANCA = 4"), false, {}},
      {"espécie fora da remessa bancária", T1("CODIGO_ESPECIE = 2"), false, {}},
      {"título de outro banco", T1("CODIGO_BANCO = 341"), false, {}},
      {"banco correspondente é o do lote", T1("CODIGO_BANCO = 341, BANCO_CORRESPONDENTE = 237"), true, {}},
      {"índice diferente de 1", T1("CODIGO_INDICE = 2"), false, {}},
      {"outra empresa local", T1("CODIGO_EMPRESA_LOCAL = 2"), false, {}},
      {"aprovação exigida, instrução não aprovada",
       "UPDATE KORAX.CONFIG_KORAX SET APROVACAO_PAGAMENTO = 1;\n",
       false,
       {}},
      {"aprovação exigida, instrução aprovada",
       "UPDATE KORAX.CONFIG_KORAX SET APROVACAO_PAGAMENTO = 1;\n" + I1("SITUACAO_APROVACAO = 'A'"),
       true,
       {}},
      {"título de outra conta", T1("SEQUENCIAL_CONTA_CORRENTE = 11"), false, {}},
      {"conta correspondente é a do lote",
       T1("SEQUENCIAL_CONTA_CORRENTE = 11, SEQ_CONTA_CORRESPONDENTE = 10"),
       true,
       {}},
      {"sem conta, a padrão do banco é a do lote",
       T1("SEQUENCIAL_CONTA_CORRENTE = NULL") +
           "UPDATE KORAX_FIN.CONTA_CORRENTE SET CONTA_PADRAO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 10;\n",
       true,
       {}},
      {"sem conta, a padrão do banco é outra",
       T1("SEQUENCIAL_CONTA_CORRENTE = NULL") +
           "UPDATE KORAX_FIN.CONTA_CORRENTE SET CONTA_PADRAO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 11;\n",
       false,
       {}},
      {"sem conta nenhuma", T1("SEQUENCIAL_CONTA_CORRENTE = NULL"), true, {}},
      {"carteira imprime boleto, sem nosso número", T1("ID_ESPECIE_COBRANCA = 2"), false, {}},
      {"carteira imprime boleto, com nosso número",
       T1("ID_ESPECIE_COBRANCA = 2, NUMERO_TITULO_BANCO = '123'"),
       true,
       {}},
      {"nota não autorizada", Nota(1, 1, "N", "P", 1), false, {}},
      {"nota em contingência", Nota(1, 1, "N", "P", 2), true, {}},
      {"nota autorizada", Nota(1, 1, "N", "A", 1), true, {}},
      {"código marcado para não enviar", I1("CODIGO_INSTRUCAO_COBRANCA = 6"), false, {}},
      {"aguarda a confirmação de entrada", I1("CODIGO_INSTRUCAO_COBRANCA = 3"), false, {}},
      {"com a confirmação de entrada", I1("CODIGO_INSTRUCAO_COBRANCA = 3") + Instrucao(92, 1, 7), true, {}},
      {"confirmação esperada, geradas em", I1("CODIGO_INSTRUCAO_COBRANCA = 3"), false,
       Periodo("01/06/2026", "30/06/2026")},
      {"código sem mapeamento no banco", I1("CODIGO_INSTRUCAO_COBRANCA = 8"), true, {}},
      {"código sem mapeamento no banco, geradas em", I1("CODIGO_INSTRUCAO_COBRANCA = 8"), false,
       Periodo("01/06/2026", "30/06/2026")},
      {"gerada no período", "", true, Periodo("01/06/2026", "30/06/2026")},
      {"gerada no último dia do período", "", true, Periodo("01/06/2026", "05/06/2026")},
      {"gerada antes do período", "", false, Periodo("06/06/2026", "30/06/2026")},
      {"espécie escolhida é a do título", "", true, Especie("1")},
      {"espécie escolhida é outra", "", false, Especie("3")},
      {"abatimento posterior", Instrucao(93, 1, 5, "06/06/2026 10:00"), false, {}},
      {"abatimento anterior", Instrucao(93, 1, 5, "04/06/2026 10:00"), true, {}},
      {"abatimento posterior, geradas em", Instrucao(93, 1, 5, "06/06/2026 10:00"), true,
       Periodo("01/06/2026", "30/06/2026")},
      {"abatimento posterior, pastas fechadas", Instrucao(93, 1, 5, "06/06/2026 10:00"), false,
       Modo(ModoAdicao::PastasFechadas)},
      {"título avulso com o número", "", true, TituloAvulso("T1")},
      {"título avulso de outro número", Titulo(2), false, TituloAvulso("T2")},
      {"pasta fechada", Romaneio(true), true, Modo(ModoAdicao::PastasFechadas)},
      {"pasta aberta", Romaneio(false), false, Modo(ModoAdicao::PastasFechadas)},
      {"pasta aberta, todas", Romaneio(false), true, {}},
      {"título sem pasta", "", true, Modo(ModoAdicao::PastasFechadas)},
      {"borderô do título", T1("SEQUENCIAL_BORDERO = 7"), true, Bordero("7")},
      {"título de outro borderô", T1("SEQUENCIAL_BORDERO = 8"), false, Bordero("7")},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Mundo m(Titulo(1) + Instrucao(1, 1, 1) + caso.dados);
    // Cleared so that a failure prints only this case's messages.
    ui_->messages.clear();
    EXPECT_TRUE(m.Adiciona(caso.entrada)) << ::testing::PrintToString(Textos());
    EXPECT_EQ(m.LoteDa(1) == 500, caso.entra);
    // When nothing is admitted the count only needs to be 0 or more, which still proves the dialog
    // ran.
    EXPECT_GE(m.adicionadas, caso.entra ? 1 : 0);
  }
}

// Checks the dialog's captions and defaults, which inputs each mode enables, and how the kind box
// reacts to the check and to the mode.
TEST_F(Adiciona, TheDialogShowsItsModesAndEnablesOnlyTheChosenOnesInputs) {
  Mundo m;
  m.Abre();
  framework::ScopedModalScript modal;
  modal.Then<Dialogo>([&](Dialogo& d) {
    EXPECT_EQ(d.caption, "Adicionar Instruções na Remessa");
    EXPECT_EQ(d.RB_Todas.caption, "Todas instruções não enviadas");
    EXPECT_EQ(d.RB_GeradasEm.caption, "Instruções geradas em");
    EXPECT_EQ(d.RB_TituloAvulso.caption, "Título Avulso");
    EXPECT_EQ(d.RB_PastaFechada.caption, "Todos os Títulos de Pastas Fechadas");
    EXPECT_EQ(d.RB_Bordero.caption, "Borderô");
    EXPECT_EQ(d.CHK_Especie.caption, "Espécie");
    EXPECT_TRUE(d.RB_Todas.checked());
    // both dates today; the batch's bank under key 1, the screen's company under key 2
    const std::string hoje = text::FormatDateTime("dd/mm/yyyy", text::Now());
    EXPECT_EQ(d.CXD_DataInicial.text(), hoje);
    EXPECT_EQ(d.CXD_DataFinal.text(), hoje);
    // Read while the dialog is still open, so these rows exist before OK is pressed.
    EXPECT_EQ(m.Valor("SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 1").AsFloat(), 237);
    EXPECT_EQ(m.Valor("SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 2").AsFloat(), 1);

    struct Habilitados {
      ModoAdicao modo;
      bool datas, titulo, bordero, especie;
    };
    // The kind check is enabled in every mode except TituloAvulso; dates, title and borderô each
    // only in their own mode.
    for (const Habilitados& h : {Habilitados{ModoAdicao::Todas, false, false, false, true},
                                 Habilitados{ModoAdicao::GeradasEm, true, false, false, true},
                                 Habilitados{ModoAdicao::TituloAvulso, false, true, false, false},
                                 Habilitados{ModoAdicao::PastasFechadas, false, false, false, true},
                                 Habilitados{ModoAdicao::Bordero, false, false, true, true}}) {
      // Printed as an int because the enum has no printer.
      SCOPED_TRACE(static_cast<int>(h.modo));
      d.EscolheModo(h.modo);
      EXPECT_EQ(d.Modo(), h.modo);
      EXPECT_EQ(d.CXD_DataInicial.enabled, h.datas);
      EXPECT_EQ(d.CXD_DataFinal.enabled, h.datas);
      EXPECT_EQ(d.EDT_Titulo.enabled, h.titulo);
      EXPECT_EQ(d.kxP_Titulo.enabled, h.titulo);
      EXPECT_EQ(d.EDT_Bordero.enabled, h.bordero);
      EXPECT_EQ(d.kxP_Bordero.enabled, h.bordero);
      EXPECT_EQ(d.CHK_Especie.enabled, h.especie);
    }
    // ticking the kind enables its box and moves there; mode 3 unticks and clears it
    d.EscolheModo(ModoAdicao::Todas);
    EXPECT_FALSE(d.EDT_Especie.enabled);
    d.ClickOn(d.CHK_Especie);
    EXPECT_TRUE(d.EDT_Especie.enabled);
    EXPECT_TRUE(d.kxP_Especie.enabled);
    // Ticking the check also moves focus to the kind box.
    EXPECT_EQ(d.ActiveControl(), &d.EDT_Especie);
    d.EDT_Especie.SetText("1");
    d.EscolheModo(ModoAdicao::TituloAvulso);
    EXPECT_FALSE(d.CHK_Especie.checked);
    EXPECT_EQ(d.EDT_Especie.text(), "");
    // Cancel closes the dialog without adding anything.
    d.ClickOn(d.B_Cancela);
  });
  m.detalhe_->ClickOn(m.detalhe_->b_Adiciona);
  EXPECT_EQ(modal.pending(), 0u);
}

// Only T1 and borderô 7 have an instruction the batch would take, so each search is expected to
// offer just that one.
TEST_F(Adiciona, TheSearchesOfferTheTitlesAndBorderosWithSomethingToSend) {
  // T1 (borderô 7) has a pending entry; T2 (borderô 8) is of a kind the bank does not
  // take, T3 is paid, T4's instruction generates no remittance
  Mundo m(Titulo(1) + Instrucao(1, 1, 1) + T1("SEQUENCIAL_BORDERO = 7") + Titulo(2) + Instrucao(2, 2, 1) +
          "UPDATE KORAX_FIN.TITULO_RECEBER SET CODIGO_ESPECIE = 2, SEQUENCIAL_BORDERO = 8 "
          "WHERE SEQUENCIAL_TITULO_RECEBER = 2;\n" +
          Titulo(3) + Instrucao(3, 3, 1) +
          "UPDATE KORAX_FIN.TITULO_RECEBER SET DATA_BAIXA = TO_DATE('01/06/2026', 'DD/MM/YYYY') "
          "WHERE SEQUENCIAL_TITULO_RECEBER = 3;\n" +
          Titulo(4) + Instrucao(4, 4, 4));
  m.Abre();
  std::vector<std::vector<std::string>> listas;
  // Records the first column of every row the search offers; the first Return moves to the grid
  // and the second picks its first row.
  auto escolhe_o_primeiro = [&](framework::TF_PesquisaGlobal_kx& p) {
    std::vector<std::string> primeiras;
    for (const auto& linha : p.cxGrid1DBTableView1.Rows()) primeiras.push_back(linha[0]);
    listas.push_back(primeiras);
    p.PressKey(framework::vk::Return);  // to the grid
    p.PressKey(framework::vk::Return);  // its first row
  };
  framework::ScopedModalScript modal;
  modal.Then<Dialogo>([&](Dialogo& d) {
    d.EscolheModo(ModoAdicao::TituloAvulso);
    d.ClickOn(d.kxP_Titulo);
    EXPECT_EQ(d.EDT_Titulo.text(), "T1");
    d.EscolheModo(ModoAdicao::Bordero);
    d.ClickOn(d.kxP_Bordero);
    EXPECT_EQ(d.EDT_Bordero.text(), "7");
    d.ClickOn(d.B_Cancela);
  });
  // Queued in the order they open: the dialog first, then the title search and the borderô search
  // from inside it.
  modal.Then<framework::TF_PesquisaGlobal_kx>(escolhe_o_primeiro);
  modal.Then<framework::TF_PesquisaGlobal_kx>(escolhe_o_primeiro);
  m.detalhe_->ClickOn(m.detalhe_->b_Adiciona);
  EXPECT_EQ(modal.pending(), 0u);
  EXPECT_EQ(listas, (std::vector<std::vector<std::string>>{{"T1"}, {"7"}}));
  EXPECT_TRUE(ui_->messages.empty());  // the chosen number, looked up again on leaving its box, is found
}

// Each case shows exactly one message with its text and title, keeps the dialog open and leaves
// instruction 1 out of every batch.
TEST_F(Adiciona, BadInputShowsItsMessageAndAddsNothing) {
  struct Caso {
    const char* nome;
    Entrada entrada;
    std::string mensagem;
    std::string titulo;
  };
  // An empty kind gets the same message as an unknown one, and a borderô of a single space counts
  // as not given.
  const Caso casos[] = {
      {"espécie inexistente", Especie("99"), "Espécie inexistente !", ".:: Erro ::."},
      {"espécie vazia", Especie(""), "Espécie inexistente !", ".:: Erro ::."},
      {"borderô vazio", Bordero(" "), "Borderô não informado!", "Atenção"},
      {"datas invertidas", Periodo("30/06/2026", "01/06/2026"), "A Data Inicial não pode ser maior que a final.",
       "Atenção"},
      {"data final vazia", Periodo("01/06/2026", ""), "É necessário informar a data Inicial e Final.", "Atenção"},
      {"título vazio", TituloAvulso(""), "É necessário informar o título Avulso para continuar.", "Atenção"},
      {"título que não existe", TituloAvulso("NAO-EXISTE"), "Título Não Encontrado", "Atenção"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Mundo m(Titulo(1) + Instrucao(1, 1, 1));
    ui_->messages.clear();
    EXPECT_FALSE(m.Adiciona(caso.entrada));  // the dialog stays open
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text, caso.mensagem);
    EXPECT_EQ(ui_->messages[0].title, caso.titulo);
    EXPECT_EQ(m.LoteDa(1), 0);
  }
}

// A trigger aborts the update of instruction 2 partway through the add; all three instructions
// must stay out, and the single message carries the SQLite error text.
TEST_F(Adiciona, AFailingWriteLeavesEveryInstructionOutOfTheBatch) {
  Mundo m(Titulo(1) + Instrucao(1, 1, 1) + Titulo(2) + Instrucao(2, 2, 1) + Titulo(3) + Instrucao(3, 3, 1));
  char* erro = nullptr;
  // sqlite3_exec is called on the raw handle to create the trigger; the table is named as one
  // quoted identifier with the dot inside it.
  ASSERT_EQ(
      sqlite3_exec(m.s_.database().owner().handle(),
                   "CREATE TRIGGER RECUSA_INSTRUCAO BEFORE UPDATE ON \"KORAX_FIN.INSTRUCAO_TITULO\" "
                   "WHEN NEW.SEQUENCIAL_INSTRUCAO_RECEBER = 2 BEGIN SELECT RAISE(ABORT, 'gravação recusada'); END",
                   nullptr, nullptr, &erro),
      SQLITE_OK)
      << (erro ? erro : "");
  // False because the failure keeps the dialog from closing with OK.
  EXPECT_FALSE(m.Adiciona());
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("gravação recusada"), std::string::npos);
  EXPECT_EQ(m.Valor("SELECT COUNT(1) FROM KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_REMESSA IS NOT NULL").AsInteger(),
            0);
}

// The account check applies only once the batch holds instructions: the first title fixes the
// account, and a later title on another account is refused.
TEST_F(Adiciona, ALooseTitleOfAnotherAccountIsRefusedOnceTheBatchHasInstructions) {
  // T1 and T2 on account 10, T3 on account 11; two titles numbered 'D' on each account
  const std::string dados = Titulo(1) + Instrucao(1, 1, 1) + Titulo(2) + Instrucao(2, 2, 1) + Titulo(3) +
                            Instrucao(3, 3, 1) +
                            "UPDATE KORAX_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 11 "
                            "WHERE SEQUENCIAL_TITULO_RECEBER = 3;\n" +
                            Titulo(4) + Instrucao(4, 4, 1) + Titulo(5) + Instrucao(5, 5, 1) +
                            "UPDATE KORAX_FIN.TITULO_RECEBER SET NUMERO_TITULO = 'D' "
                            "WHERE SEQUENCIAL_TITULO_RECEBER IN (4, 5);\n"
                            "UPDATE KORAX_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 11 "
                            "WHERE SEQUENCIAL_TITULO_RECEBER = 5;\n";
  {
    SCOPED_TRACE("the first title of an empty batch");
    // Number 'D' matches titles 4 and 5, but only title 4, on the batch's account, is added, and
    // no message is shown.
    Mundo m(dados);
    EXPECT_TRUE(m.Adiciona(TituloAvulso("D")));
    EXPECT_EQ(m.LoteDa(4), 500);  // its account's instruction only
    EXPECT_EQ(m.LoteDa(5), 0);
    EXPECT_TRUE(ui_->messages.empty());
  }
  Mundo m(dados);
  ASSERT_TRUE(m.Adiciona(TituloAvulso("T1")));
  // T3 is on account 11 while T1 is on account 10, so it is refused with a message and the dialog
  // stays open.
  EXPECT_FALSE(m.Adiciona(TituloAvulso("T3")));
  EXPECT_EQ(Textos(),
            std::vector<std::string>{"A conta da instrução a ser inserida é diferente das que já foram inseridas !"});
  EXPECT_EQ(m.LoteDa(3), 0);
  ui_->messages.clear();
  // T2 shares T1's account and is accepted after the refusal.
  EXPECT_TRUE(m.Adiciona(TituloAvulso("T2")));
  EXPECT_EQ(m.LoteDa(2), 500);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(Adiciona, AnOnlineBatchThatHoldsInstructionsTakesOnlyTheirCode) {
  // The UPDATE has no WHERE clause, so it moves every title to account 16.
  const std::string dados = Titulo(1) + Instrucao(1, 1, 1) + Instrucao(2, 1, 2) + Titulo(2) + Instrucao(3, 2, 1) +
                            "UPDATE KORAX_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 16;\n";
  Mundo m(dados);
  m.Abre("6666", 510);
  // Instruction 3, with code 1, is placed in online batch 510 first, so the batch already holds
  // that code.
  m.Sql("UPDATE KORAX_FIN.INSTRUCAO_TITULO SET SEQUENCIAL_REMESSA = 510 WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 3");
  EXPECT_TRUE(m.Adiciona());
  EXPECT_EQ(m.LoteDa(1), 510);
  EXPECT_EQ(m.LoteDa(2), 0);  // the write-off waits for a batch of its own
  // Only instruction 1, with code 1, is added; instruction 2, with code 2, is left out.
  EXPECT_EQ(m.adicionadas, 1);
}

// Bordero mode records the borderô on each instruction it adds, and the detail screen's grid then
// shows the added row.
TEST_F(Adiciona, TheBorderoModeRecordsTheBorderoOnTheInstructions) {
  Mundo m(Titulo(1) + Instrucao(1, 1, 1) + T1("SEQUENCIAL_BORDERO = 7"));
  EXPECT_TRUE(m.Adiciona(Bordero("7")));
  EXPECT_EQ(m.LoteDa(1), 500);
  EXPECT_EQ(m.Valor("SELECT SEQUENCIAL_BORDERO FROM KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 1")
                .AsInteger(),
            7);
  // the detail screen reopened its grid
  ASSERT_EQ(m.detalhe_->CDS_InstrucaoTitulo.rows.size(), 1u);
}

}  // namespace
}  // namespace cobranca
