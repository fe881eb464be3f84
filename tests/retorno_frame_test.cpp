// The pieces under every return importer: the in-memory dataset, the record and
// its conversions, the line reading of the frame, the file it reads, the screen's
// calling rule and the reason tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "framework/user_interaction.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/importadores.h"
#include "retorno/moldura.h"
#include "retorno/motivos/motivos.h"
#include "retorno/registro.h"
#include "retorno_test_support.h"

namespace cobranca {
namespace {

using db::DataType;
using db::Value;
using retorno::MemDataSet;

using testing::Data;

MemDataSet DuasColunas() { return MemDataSet({{"ID", DataType::Integer}, {"NOME", DataType::Text}}); }

TEST(RetornoMemDataSetTest, AppendPostCancelAndEdit) {
  MemDataSet ds = DuasColunas();
  std::vector<std::string> eventos;
  ds.AfterInsert = [&](MemDataSet&) { eventos.push_back("insert"); };
  ds.BeforePost = [&](MemDataSet&) { eventos.push_back("before post"); };
  ds.AfterPost = [&](MemDataSet&) { eventos.push_back("after post"); };
  ds.AfterCancel = [&](MemDataSet&) { eventos.push_back("cancel"); };

  ds.Append();
  ds.FieldByName("id").SetInteger(1);
  ds.FieldByName("NOME").SetText("um");
  ds.Post();
  ds.Append();
  ds.FieldByName("ID").SetInteger(2);
  ds.Cancel();
  EXPECT_EQ(ds.RecordCount(), 1u);
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "um");

  ds.Edit();
  ds.FieldByName("NOME").SetText("mudado");
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "um");
  ds.Edit();
  ds.FieldByName("NOME").Clear();
  ds.Post();
  EXPECT_TRUE(ds.FieldByName("NOME").IsNull());
  EXPECT_EQ(eventos, (std::vector<std::string>{"insert", "before post", "after post", "insert", "cancel", "cancel",
                                               "before post", "after post"}));
}

TEST(RetornoMemDataSetTest, RefusesWhatAClientDatasetRefuses) {
  MemDataSet ds = DuasColunas();
  EXPECT_THROW(ds.Edit(), std::logic_error);                    // empty
  EXPECT_THROW(ds.Post(), std::logic_error);                    // not editing
  EXPECT_THROW(ds.FieldByName("ID").SetInteger(1), std::logic_error);
  EXPECT_THROW(ds.FieldByName("NADA"), std::logic_error);
  ds.Append();
  EXPECT_THROW(ds.SetColumns({}), std::logic_error);            // in use
  ds.FieldByName("ID").SetInteger(1);
  ds.Append();  // posts the pending record first
  ds.FieldByName("ID").SetInteger(2);
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 2u);
  ds.BeforePost = [](MemDataSet&) { throw std::runtime_error("recusado pelo host"); };
  ds.Edit();
  EXPECT_THROW(ds.Post(), std::runtime_error);
  EXPECT_EQ(ds.state(), MemDataSet::State::Edit);  // still editing, as the host left it
  ds.Cancel();
}

TEST(RetornoMemDataSetTest, NavigationAndDelete) {
  MemDataSet ds = DuasColunas();
  for (int i = 1; i <= 3; ++i) {
    ds.Append();
    ds.FieldByName("ID").SetInteger(i);
    ds.Post();
  }
  int scrolls = 0;
  ds.AfterScroll = [&](MemDataSet&) { ++scrolls; };
  std::vector<int64_t> ids;
  for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName("ID").AsInteger());
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(scrolls, 3);
  ds.MoveTo(1);
  ds.Delete();
  EXPECT_EQ(ds.RecordCount(), 2u);
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 3);
  EXPECT_THROW(ds.MoveTo(5), std::out_of_range);
  ds.EmptyDataSet();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.FieldByName("ID").IsNull());
}

// A posted value comes back with the type and bytes it was written with, whatever
// the column's type, through a later edit of the record too.
TEST(RetornoMemDataSetTest, PostedValuesKeepTheirTypesAndBytes) {
  const Value valores[] = {Value(),
                           Value::Integer(-9007199254740993),
                           Value::Float(0.1),
                           Value::DateTime(46372.75),
                           Value::Text(""),
                           Value::Text(std::string("Ção\0\xFF", 6)),
                           Value::Text(std::string(70000, 'x')),
                           Value::Blob(std::string("\0\1", 2))};
  std::vector<retorno::MemColumn> colunas;
  for (size_t i = 0; i < std::size(valores); ++i) colunas.push_back({"C" + std::to_string(i), DataType::Text});
  MemDataSet ds(colunas);
  for (int registro = 0; registro < 2; ++registro) {
    ds.Append();
    for (size_t i = 0; i < std::size(valores); ++i) ds.FieldByName("C" + std::to_string(i)).Set(valores[i]);
    ds.Post();
  }
  ds.MoveTo(0);
  ds.Edit();
  ds.FieldByName("C4").SetInteger(4);
  ds.Post();
  for (size_t i = 0; i < std::size(valores); ++i) {  // the same type and the same bytes
    EXPECT_EQ(ds.Value(0, i), i == 4 ? Value::Integer(4) : valores[i]) << i;
    EXPECT_EQ(ds.Value(1, i), valores[i]) << i;
  }
  EXPECT_THROW(ds.Value(2, 0), std::out_of_range);
  EXPECT_THROW(ds.Value(0, std::size(valores)), std::out_of_range);
}

TEST(RetornoRegistroTest, CopyTrimsAndDecodesAndNeverFails) {
  const std::string bytes = std::string("1  AB\tC  \xC7\xE3o\x01", 14);
  retorno::Registro r(bytes, 7);
  EXPECT_EQ(r.numero_linha(), 7);
  EXPECT_EQ(r.Copy(1, 1), "1");
  EXPECT_EQ(r.Copy(2, 8), "AB\tC");
  EXPECT_EQ(r.Copy(10, 5), "Ção");
  EXPECT_EQ(r.Copy(14, 10), "");
  EXPECT_EQ(r.Copy(400, 6), "");
  EXPECT_EQ(r.Copy(0, 6), "");
  EXPECT_NO_THROW(r.ExigeTamanho(14));
  EXPECT_THROW(r.ExigeTamanho(15), std::runtime_error);
}

TEST(RetornoRegistroTest, Conversions) {
  EXPECT_EQ(retorno::Numero("0000000001234"), 1234);
  EXPECT_EQ(retorno::Numero(""), 0);
  EXPECT_EQ(retorno::Numero("12A4"), 0);
  EXPECT_EQ(retorno::Numero("1E999"), 0);
  EXPECT_DOUBLE_EQ(retorno::Valor("0000000001234"), 12.34);
  EXPECT_EQ(retorno::Inteiro(6.9), 6);
  EXPECT_EQ(retorno::Inteiro(1e300), 0);
  EXPECT_EQ(retorno::TextoNumero(1234567), "1234567");
  EXPECT_EQ(retorno::TextoNumero(12.5), "12,5");

  struct Caso {
    const char* texto;
    std::optional<double> data;
  } seis[] = {{"161226", Data(16, 12, 2026)}, {"000000", std::nullopt}, {"", std::nullopt},
              {"310226", std::nullopt},       {"1612", std::nullopt},   {"16a226", std::nullopt},
              {"010100", Data(1, 1, 2000)}},
    oito[] = {{"16122026", Data(16, 12, 2026)}, {"00000000", std::nullopt}, {"29022027", std::nullopt},
              {"29022028", Data(29, 2, 2028)},  {"", std::nullopt}};
  for (const Caso& c : seis) EXPECT_EQ(retorno::DataDDMMAA(c.texto), c.data) << c.texto;
  for (const Caso& c : oito) EXPECT_EQ(retorno::DataDDMMAAAA(c.texto), c.data) << c.texto;
}

// Records what each line of the file looked like to the reader.
class Gravador : public retorno::LeitorRetorno {
 public:
  void LeLinha(const retorno::Registro& r) override {
    linhas.push_back(r.Copy(1, 100));
    if (r.Copy(1, 1) == "X") throw std::runtime_error("linha recusada");
  }
  std::vector<std::string> linhas;
};

class RetornoMolduraTest : public testing::RetornoTeste {};

TEST_F(RetornoMolduraTest, LinesEndAtLineFeedCarriageReturnOrBoth) {
  Gravador g;
  std::istringstream fonte("a\r\nb\nc\rd\r\n\r\nX\ne");
  retorno::LeLinhas(tela(), g, fonte);
  EXPECT_EQ(g.linhas, (std::vector<std::string>{"a", "b", "c", "d", "", "X", "e"}));
  EXPECT_EQ(tela().ProgressaoImportacao.position, 7);
  ASSERT_EQ(tela().linhas_ignoradas.size(), 1u);
  EXPECT_EQ(tela().linhas_ignoradas[0].linha, 6);
  EXPECT_EQ(tela().linhas_ignoradas[0].motivo, "linha recusada");
}

TEST_F(RetornoMolduraTest, TheGuardCancelsTheRowBeingBuilt) {
  struct Falha : retorno::LeitorRetorno {
    explicit Falha(retorno::MemDataSet& d) : ds(d) {}
    void LeLinha(const retorno::Registro& r) override {
      ds.Append();
      ds.FieldByName("SEU_NUMERO").SetText(r.Copy(1, 10));
      if (r.Copy(1, 1) == "X") throw std::runtime_error("no meio");
      ds.Post();
    }
    retorno::MemDataSet& ds;
  } leitor(cds());
  std::istringstream fonte("A\nX\nB\n");
  retorno::LeLinhas(tela(), leitor, fonte);
  ASSERT_EQ(cds().RecordCount(), 2u);
  EXPECT_EQ(Coluna(0, "SEU_NUMERO").AsString(), "A");
  EXPECT_EQ(Coluna(1, "SEU_NUMERO").AsString(), "B");
}

// The whole frame on a file, with a reader that keeps the lines it is given.
class RetornoMolduraArquivoTest : public testing::RetornoImportacaoTeste {
 protected:
  struct Copista : retorno::LeitorRetorno {
    explicit Copista(std::vector<std::string>& l) : lidas(l) {}
    void LeLinha(const retorno::Registro& r) override { lidas.push_back(r.Copy(1, 20)); }
    std::vector<std::string>& lidas;
  };

  void Importa(const std::string& nome) {
    lidas_.clear();
    Mensagens().clear();
    tela().nome_arquivo = nome;
    retorno::ImportaRetorno(tela(), {237, "o Banco Bradesco", [&](int) { return std::make_unique<Copista>(lidas_); }});
  }

  std::vector<std::string> lidas_;
};

TEST_F(RetornoMolduraArquivoTest, APipeIsReadLikeAFile) {
  const std::string conteudo = testing::Linhas({"02RETORNO", "1 primeiro", "1 segundo", "9"});
  const std::vector<std::string> linhas = {"02RETORNO", "1 primeiro", "1 segundo", "9"};
  testing::Cano cano(conteudo);
  Importa(cano.Nome());
  EXPECT_EQ(lidas_, linhas);
  EXPECT_EQ(tela().ProgressaoImportacao.max, 4);
  Importa(GravaArquivo("como_o_cano.ret", conteudo));
  EXPECT_EQ(lidas_, linhas);
  EXPECT_EQ(tela().ProgressaoImportacao.max, 4);
}

constexpr const char* kArquivoDeRemessa =
    "O arquivo escolhido é um arquivo de remessa, não de retorno: nenhum registro foi importado.\r"
    "Verifique se foi escolhido o arquivo de retorno enviado pelo banco.";

TEST_F(RetornoMolduraArquivoTest, AFileThatBeginsWithARemittanceHeaderIsRefusedWhole) {
  using testing::Registro400;
  struct Caso {
    std::string primeira;
    bool recusado;
    const char* porque;
  } casos[] = {
      {"01REMESSA01COBRANCA", true, "CNAB 400 remittance header"},
      {"02RETORNO01COBRANCA", false, "CNAB 400 return header"},
      {Registro400(240, "34100000").Em(143, "1"), true, "CNAB 240 file header, remittance code"},
      {Registro400(240, "34100000").Em(143, "2"), false, "CNAB 240 file header, return code"},
      {Registro400(240, "01700000").Em(143, "2"), false, "a CNAB 240 return of bank 017 is no CNAB 400 remittance"},
      {Registro400(240, "01700011").Em(143, "1"), false, "a batch header of bank 017 first: no file header"},
      {Registro400(400, "1").Em(2, "01"), false, "no header: a detail comes first"},
  };
  for (const Caso& c : casos) {
    const std::string nome = GravaArquivo("primeiro_registro.ret", testing::Linhas({c.primeira, "1 evento"}));
    if (!c.recusado) {
      Importa(nome);
      EXPECT_EQ(lidas_.size(), 2u) << c.porque;
      EXPECT_TRUE(Mensagens().empty()) << c.porque;
      continue;
    }
    EXPECT_THROW(Importa(nome), framework::SilentAbort) << c.porque;
    EXPECT_TRUE(lidas_.empty()) << c.porque;
    ASSERT_EQ(Mensagens().size(), 1u) << c.porque;
    EXPECT_EQ(Mensagens()[0].text, kArquivoDeRemessa);
    EXPECT_EQ(Mensagens()[0].kind, framework::MessageKind::Warning);
  }
}

TEST_F(RetornoMolduraArquivoTest, EveryImporterRefusesTheRemittanceFiles) {
  for (const std::string& exportacao : retorno::ExportacoesDeImportadores()) {
    for (const char* remessa : {"bradesco_400.rem", "cnab240_itau.rem"}) {
      Mensagens().clear();
      tela().nome_arquivo = testing::FixturePath(remessa);
      tela().rgLayout.item_index = exportacao.ends_with("cnab240") ? 0 : 1;
      EXPECT_THROW(retorno::ImportaPorExportacao(exportacao, tela()), framework::SilentAbort) << exportacao << remessa;
      EXPECT_EQ(cds().RecordCount(), 0u) << exportacao << remessa;
      EXPECT_TRUE(tela().linhas_ignoradas.empty()) << exportacao << remessa;
      ASSERT_EQ(Mensagens().size(), 1u) << exportacao << remessa;
      EXPECT_EQ(Mensagens()[0].text, kArquivoDeRemessa);
    }
  }
}

TEST_F(RetornoMolduraTest, TheScreenIsReachedThroughTheAddressOfItsVariable) {
  retorno::TF_ArquivoRetornoDetalhe* variavel = &tela();
  EXPECT_EQ(&retorno::ContextoRetorno(&variavel), &tela());
  EXPECT_THROW(retorno::ContextoRetorno(nullptr), std::invalid_argument);
  retorno::TF_ArquivoRetornoDetalhe* vazia = nullptr;
  EXPECT_THROW(retorno::ContextoRetorno(&vazia), std::invalid_argument);
  EXPECT_EQ(tela().caption, "Importação do Arquivo Retorno");
  EXPECT_EQ(tela().rgLayout.caption, "Layout do Arquivo");
  EXPECT_EQ(tela().rgLayout.items,
            (std::vector<std::string>{"CNAB240 Febraban", "CNAB 400", "CNAB 444", "CNAB240 Autbank"}));
  EXPECT_GE(cds().FindColumn("VALOR_PAGO"), 0);
  EXPECT_GE(tela().cdsErros.FindColumn("MENSAGEM"), 0);
  EXPECT_GE(tela().cdsLog.FindColumn("ID_LOG_RETORNO"), 0);
}

// The keys of Bradesco's published table, by occurrence.
TEST(RetornoMotivosTest, TheBradescoTableHoldsEveryPublishedPair) {
  const std::map<int, std::string> chaves = {
      {2, "00 17 21 24 38 39 43 45 46 47 48 50 53 54 67 68 69 70 71 72 73 75 86"},
      {3, "02 03 04 05 07 08 09 10 16 18 20 21 22 24 38 44 50 63 68 69 70 71 72 73 74 75"},
      {9, "10"},
      {10, "00 14 15"},
      {24, "48"},
      {27, "04 07 08 10 15 40 42 60 77 85"},
      {28, "03 04 08"},
      {30, "01 04 05 08 15 16 17 18 24 29 30 31 33 34 38 39 40 42 60 85"},
      {32, "01 02 04 05 07 08 10 15 16 17 18 20 21 22 24 28 29 30 31 33 34 36 38 39 40 41 42 45 46 47 48 50 53 60 "
           "85 86"},
      {35, "81 82"},
  };
  std::set<std::pair<int, std::string>> esperadas, tabela;
  for (const auto& [ocorrencia, codigos] : chaves) {
    std::istringstream in(codigos);
    for (std::string c; in >> c;) esperadas.insert({ocorrencia, c});
  }
  for (const retorno::Motivo& m : retorno::MotivosBradesco().entradas()) {
    EXPECT_FALSE(m.descricao.empty());
    tabela.insert({m.ocorrencia, std::string(m.codigo)});
  }
  EXPECT_EQ(tabela, esperadas);
  EXPECT_EQ(retorno::MotivosBradesco().entradas().size(), 125u);

  struct Texto {
    int ocorrencia;
    const char* codigo;
    const char* descricao;
  } textos[] = {{2, "00", "Ocorrência aceita"},          {2, "17", "Data de vencimento anterior a data de emissão"},
                {3, "08", "Nosso número inválido"},      {3, "09", "Nosso número duplicado"},
                {3, "63", "Entrada para Título já cadastrado"}, {9, "10", "Baixa comandada pelo cliente"},
                {10, "00", "Baixa Comandada"},           {10, "14", "Título Protestado"},
                {10, "15", "Título excluído"},           {24, "48", "CEP inválido"},
                {28, "03", "Tarifa de sustação"},        {28, "04", "Tarifa de protesto"},
                {28, "08", "Custas de protesto"},        {32, "86", "Seu número inválido"},
                {35, "81", "Tentativas esgotadas, baixado"}, {35, "82", "Tentativas esgotadas, pendente"}};
  for (const Texto& t : textos) {
    const retorno::Motivo* m = retorno::MotivosBradesco().Procura(t.ocorrencia, t.codigo);
    ASSERT_NE(m, nullptr) << t.codigo;
    EXPECT_EQ(m->descricao, t.descricao);
  }
  EXPECT_EQ(retorno::MotivosBradesco().Procura(6, "00"), nullptr);
}

TEST(RetornoMotivosTest, TheFactoringTableSharesCodesOneToTwentyFive) {
  const retorno::TabelaMotivos& t = retorno::MotivosFactoringNa();
  for (int c = 1; c <= 25; ++c) {
    char codigo[3];
    std::snprintf(codigo, sizeof codigo, "%02d", c);
    const retorno::Motivo* a = t.Procura(3, codigo);
    const retorno::Motivo* b = t.Procura(39, codigo);
    if (c == 6) {
      EXPECT_EQ(a, nullptr);
      ASSERT_NE(b, nullptr);
      continue;
    }
    ASSERT_NE(a, nullptr) << codigo;
    ASSERT_NE(b, nullptr) << codigo;
    if (c == 12) EXPECT_NE(a->descricao, b->descricao);
    else EXPECT_EQ(a->descricao, b->descricao) << codigo;
  }
  EXPECT_EQ(t.Procura(3, "33")->descricao, "Homologação de Pré-Impresso não Realizada");
  EXPECT_EQ(t.Procura(39, "34")->descricao, "Instrução não Autorizada pela Agência Bancária");
  EXPECT_EQ(t.Procura(39, "33"), nullptr);
  EXPECT_EQ(t.Procura(2, "01"), nullptr);
}

}  // namespace
}  // namespace cobranca
