// The PlugBoleto wizard on the online account '6666' (codes 1, 2 and 3 are the
// PlugBoleto codes): one new batch per code, the empty ones deleted at once,
// step two listing those kept, and cancel, remove and the marks.
#include "plugboleto/remessa_plugboleto.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/query.h"
#include "framework/modal_script.h"
#include "framework/user_interaction.h"
#include "remessa/arquivo_remessa.h"
#include "support/fixtures.h"
#include "support/instrucoes_pendentes.h"
#include "support/test_database.h"

namespace cobranca {
namespace {

using framework::ModalResult;
using plugboleto::TF_RemessaPlugBoleto;
using plugboleto::TF_RemessaPlugBoleto_Detalhe;
using remessa::ModoAdicao;
using testing::Instrucao;
using testing::Titulo;

class AssistentePlugBoleto : public ::testing::Test {
 protected:
  // Loads the pending-instruction fixture and answers every message box with Ok, so confirmations
  // do not block the wizard.
  AssistentePlugBoleto() {
    Sql(testing::ReadFixture("adiciona_instrucoes.sql"));
    ui_->AnswerAllMessages(ModalResult::Ok);
  }
  void Sql(const std::string& script) { s_.database().owner().ExecuteScript(script); }
  // Returns the first column of the first row as a number, or -1 when there is no row or the value
  // is null; LoteDa thus reports -1 for an instruction left in no batch.
  double Numero(const std::string& sql) {
    db::Query q(s_.database().owner(), sql);
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? -1 : q.Fields(0).AsFloat();
  }
  double LoteDa(int instrucao) {
    return Numero("SELECT SEQUENCIAL_REMESSA FROM KORAX_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = " +
                  std::to_string(instrucao));
  }
  // The account's batches besides the fixture's batch 510.
  double LotesDaConta() {
    // Account key 16 is the one the tests' titles use; 0 here means the wizard left no batch of
    // its own behind.
    return Numero(
        "SELECT COUNT(1) FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_CONTA_CORRENTE = 16 AND SEQUENCIAL_REMESSA <> 510");
  }
  // Opens the wizard from the batches screen's New on the online account.
  void Abre() {
    lotes_ = framework::MakeForm<remessa::TF_ArquivoRemessa>();
    // Hooks the wizard into the form's New button; without it B_Novo would not open the PlugBoleto
    // wizard.
    lotes_->AssistentePlugBoleto = [this] { plugboleto::AbreAssistentePlugBoleto(*lotes_); };
    lotes_->Show();
    lotes_->FocusOn(lotes_->EDT_ContaCorrente);
    lotes_->TypeText("6666");
    lotes_->FocusOn(lotes_->Grid);
    // The wizard and any step-two form run modally inside this click, consuming the handlers
    // queued before Abre is called, so handlers must be queued first.
    lotes_->ClickOn(lotes_->B_Novo);
    // Zero pending proves every queued handler ran before New returned.
    EXPECT_EQ(modal_.pending(), 0u);
  }
  // Walks the dataset from First to Eof, leaving its cursor at the end; DisplayText yields
  // formatted values such as "200,00".
  static std::vector<std::string> Coluna(framework::TDataSet& ds, const std::string& campo) {
    std::vector<std::string> v;
    for (ds.First(); !ds.Eof(); ds.Next()) v.push_back(ds.FieldByName(campo).DisplayText());
    return v;
  }
  // Only messages recorded since the last clear of ui_->messages are returned.
  std::vector<std::string> Textos() {
    std::vector<std::string> t;
    for (const auto& m : ui_->messages) t.push_back(m.text);
    return t;
  }

  testing::TestSession s_;
  framework::ScopedScriptedUI ui_;
  framework::ScopedModalScript modal_;
  // Owns the batches form created by Abre; it lives until the fixture is destroyed.
  std::unique_ptr<remessa::TF_ArquivoRemessa> lotes_;
};

TEST_F(AssistentePlugBoleto, OneBatchPerCodeEmptyOnesDeletedAndStepTwoListsTheRest) {
  // entries of T1 and T2, a write-off of T3; nothing of code 3
  Sql(Titulo(1, 16) + Instrucao(1, 1, 1) + Titulo(2, 16) + Instrucao(2, 2, 1) + Titulo(3, 16) + Instrucao(3, 3, 2));
  modal_.Then<TF_RemessaPlugBoleto>([&](TF_RemessaPlugBoleto& a) {
    EXPECT_EQ(plugboleto::F_RemessaPlugBoleto, &a);
    EXPECT_EQ(a.caption, "Adicionar Instruções na Remessa");
    EXPECT_EQ(a.B_Sair.caption, "&Cancela");
    EXPECT_EQ(a.B_Sair.hint, "Fechar a janela");
    EXPECT_TRUE(a.RB_Todas.checked());
    ASSERT_TRUE(a.ClickOn(a.B_Adiciona));
    // ListaRemessas still holds three keys although code 3's batch row was deleted, as the next
    // two checks show.
    ASSERT_EQ(a.ListaRemessas().size(), 3u);  // one per code, the empty third included
    // Key 99 holds three rows while the wizard is open, the same count as the batch list.
    EXPECT_EQ(Numero("SELECT COUNT(1) FROM KORAX.CLAUSULA_IN WHERE CHAVE = 99"), 3);
    EXPECT_EQ(LotesDaConta(), 2);  // code 3's batch is gone
    const double entrada = LoteDa(1), baixa = LoteDa(3);
    EXPECT_GT(entrada, 0);
    // T1 and T2 are both entries (code 1), so they share one batch; T3's write-off (code 2) gets
    // another.
    EXPECT_EQ(LoteDa(2), entrada);
    EXPECT_GT(baixa, 0);
    EXPECT_NE(baixa, entrada);
    EXPECT_EQ(a.IDRemessas, a.ListaRemessas()[0] + "," + a.ListaRemessas()[1] + "," + a.ListaRemessas()[2]);
    EXPECT_EQ(Coluna(a.CDS_InstrucaoTitulo, "NUMERO_TITULO"), (std::vector<std::string>{"T1", "T2", "T3"}));
    // Moving on hides the wizard and opens step two, whose handler is queued below and runs inside
    // this click.
    a.ClickOn(a.B_Proximo);
    EXPECT_FALSE(a.visible);  // the wizard ended
  });
  modal_.Then<TF_RemessaPlugBoleto_Detalhe>([&](TF_RemessaPlugBoleto_Detalhe& d) {
    EXPECT_EQ(d.caption, "Remessas Geradas");
    EXPECT_EQ(Coluna(d.Q_Geradas, "DESC_INSTRUCAO"),
              (std::vector<std::string>{"ENTRADA DE TÍTULO", "PEDIDO DE BAIXA"}));
    EXPECT_EQ(Coluna(d.Q_Geradas, "TITULOS"), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(Coluna(d.Q_Geradas, "VALOR_AGREGADO"), (std::vector<std::string>{"200,00", "100,00"}));
    d.ClickOn(d.B_Concluir);
  });
  Abre();
  EXPECT_EQ(LotesDaConta(), 2);  // concluded: the batches stay
  // Once the wizard ends, the rows under keys 77 and 99 are gone.
  EXPECT_EQ(Numero("SELECT COUNT(1) FROM KORAX.CLAUSULA_IN WHERE CHAVE IN (77, 99)"), 0);
  EXPECT_EQ(plugboleto::F_RemessaPlugBoleto, nullptr);
}

TEST_F(AssistentePlugBoleto, CancelTakesTheWizardsBatchesApart) {
  Sql(Titulo(1, 16) + Instrucao(1, 1, 1) + Titulo(2, 16) + Instrucao(2, 2, 2));
  modal_.Then<TF_RemessaPlugBoleto>([&](TF_RemessaPlugBoleto& a) {
    ASSERT_TRUE(a.ClickOn(a.B_Adiciona));
    // Two batches exist before cancelling, one per code with instructions; cancel removes them and
    // takes the instructions out, so LoteDa gives -1.
    EXPECT_EQ(LotesDaConta(), 2);
    a.ClickOn(a.B_Sair);
  });
  Abre();
  EXPECT_EQ(LotesDaConta(), 0);
  EXPECT_EQ(LoteDa(1), -1);
  EXPECT_EQ(LoteDa(2), -1);
  EXPECT_EQ(Numero("SELECT COUNT(1) FROM KORAX.CLAUSULA_IN WHERE CHAVE IN (77, 99)"), 0);
}

TEST_F(AssistentePlugBoleto, GoingBackFromStepTwoByTheCloseBoxReturnsToStepOne) {
  Sql(Titulo(1, 16) + Instrucao(1, 1, 1));
  modal_.Then<TF_RemessaPlugBoleto>([&](TF_RemessaPlugBoleto& a) {
    ASSERT_TRUE(a.ClickOn(a.B_Adiciona));
    // Step two opens inside this click; its handler closes it by the close box, and the click
    // returns with the wizard shown again on step one.
    a.ClickOn(a.B_Proximo);
    EXPECT_TRUE(a.visible);  // back on step one
    EXPECT_FALSE(a.ConcluiuWizard());
    a.ClickOn(a.B_Sair);
  });
  modal_.Then<TF_RemessaPlugBoleto_Detalhe>([&](TF_RemessaPlugBoleto_Detalhe& d) {
    // Only code 1 had instructions, so a single batch is listed.
    EXPECT_EQ(d.Q_Geradas.RecordCount(), 1);
    d.CloseByUser();
  });
  Abre();
  // Cancelling after returning still removes the batch made on step one.
  EXPECT_EQ(LotesDaConta(), 0);
}

TEST_F(AssistentePlugBoleto, FiltersAreCheckedBeforeAnyBatchIsMade) {
  struct Caso {
    ModoAdicao modo;
    std::function<void(TF_RemessaPlugBoleto&)> entrada;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {ModoAdicao::GeradasEm, [](TF_RemessaPlugBoleto& a) { a.CXD_DataFinal.SetText(""); },
       "É necessário informar a data Inicial e Final."},
      {ModoAdicao::GeradasEm,
       [](TF_RemessaPlugBoleto& a) {
         a.CXD_DataInicial.SetText("30/06/2026");
         a.CXD_DataFinal.SetText("01/06/2026");
       },
       "A Data Inicial não pode ser maior que a final."},
      {ModoAdicao::TituloAvulso, [](TF_RemessaPlugBoleto&) {}, "É necessário informar o título Avulso para continuar."},
      {ModoAdicao::Bordero, [](TF_RemessaPlugBoleto&) {}, "É necessário informar o título Bordero para continuar."},
      {ModoAdicao::Todas, [](TF_RemessaPlugBoleto& a) { a.ClickOn(a.CHK_Especie); },
       "É necessário informar a Espécie para continuar."},
      {ModoAdicao::Todas,
       [](TF_RemessaPlugBoleto& a) {
         a.ClickOn(a.CHK_Especie);
         a.EDT_Especie.SetText("99");
       },
       "Espécie Não Encontrada"},  // leaving the kind's box for the button looks the code up first
  };
  Sql(Titulo(1, 16) + Instrucao(1, 1, 1));
  modal_.Then<TF_RemessaPlugBoleto>([&](TF_RemessaPlugBoleto& a) {
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.mensagem);
      // Cleared per case so each comparison sees only that case's message.
      ui_->messages.clear();
      a.EscolheModo(caso.modo);
      caso.entrada(a);
      a.ClickOn(a.B_Adiciona);
      EXPECT_EQ(Textos(), std::vector<std::string>{caso.mensagem});
      EXPECT_EQ(LotesDaConta(), 0);
      // Unchecks the kind filter so the next case starts with it off, as it was before case five.
      if (a.CHK_Especie.checked) a.ClickOn(a.CHK_Especie);
    }
    a.ClickOn(a.B_Sair);
  });
  Abre();
}

TEST_F(AssistentePlugBoleto, MarksInvertAndARowOfASentBatchIsNotRemoved) {
  Sql(Titulo(1, 16) + Instrucao(1, 1, 1) + Titulo(2, 16) + Instrucao(2, 2, 1) + Titulo(3, 16) + Instrucao(3, 3, 1));
  modal_.Then<TF_RemessaPlugBoleto>([&](TF_RemessaPlugBoleto& a) {
    ASSERT_TRUE(a.ClickOn(a.B_Adiciona));
    framework::TClientDataSet& cds = a.CDS_InstrucaoTitulo;
    ASSERT_EQ(cds.RecordCount(), 3);
    // Record numbers start at 1, so this marks T2, the second row; inverting then gives 1, 0, 1.
    cds.SetRecNo(2);
    cds.Edit();
    cds.FieldByName("SELECIONA").SetValue(db::Value::Text("1"));
    cds.Post();
    a.ClickOn(a.B_InverterSelecao);
    EXPECT_EQ(Coluna(cds, "SELECIONA"), (std::vector<std::string>{"1", "0", "1"}));
    a.ClickOn(a.B_SelecionarTodos);
    EXPECT_EQ(Coluna(cds, "SELECIONA"), (std::vector<std::string>{"1", "1", "1"}));
    a.ClickOn(a.B_DesmarcarTodos);
    EXPECT_EQ(Coluna(cds, "SELECIONA"), (std::vector<std::string>{"0", "0", "0"}));

    // the batch was sent meanwhile: removing T2 changes nothing
    const double lote = LoteDa(2);
    // A send date marks T2's batch as sent, which makes the wizard refuse to remove its
    // instruction.
    Sql("UPDATE KORAX_FIN.REMESSA SET DATA_ENVIO = TO_DATE('10/06/2026', 'DD/MM/YYYY') "
        "WHERE SEQUENCIAL_REMESSA = " +
        db::FormatDouble(lote));
    cds.SetRecNo(2);
    cds.Edit();
    cds.FieldByName("SELECIONA").SetValue(db::Value::Text("1"));
    cds.Post();
    ui_->messages.clear();
    // The queued Yes answers the removal's confirmation; the second message is the refusal.
    ui_->Answer(ModalResult::Yes);
    a.ClickOn(a.B_Remove);
    ASSERT_EQ(ui_->messages.size(), 2u);
    EXPECT_EQ(ui_->messages[1].text, "Não é permitida a exclusão da instrução 2 pois já foi gerado o arquivo!");
    EXPECT_EQ(LoteDa(2), lote);
    // Clears the send date of every batch, so the same removal is now allowed.
    Sql("UPDATE KORAX_FIN.REMESSA SET DATA_ENVIO = NULL");

    // not sent: T2 leaves the batch, the others stay
    ui_->Answer(ModalResult::Yes);
    EXPECT_TRUE(a.ClickOn(a.B_Remove));
    EXPECT_EQ(LoteDa(2), -1);
    // All three titles are entries, so T1 stays in the batch T2 was in.
    EXPECT_EQ(LoteDa(1), lote);
    EXPECT_EQ(Coluna(cds, "NUMERO_TITULO"), (std::vector<std::string>{"T1", "T3"}));
    a.ClickOn(a.B_Sair);
  });
  Abre();
  // Leaving with B_Sair removes the wizard's batches.
  EXPECT_EQ(LotesDaConta(), 0);
}

}  // namespace
}  // namespace cobranca
