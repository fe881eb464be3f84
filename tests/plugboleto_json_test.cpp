// The JSON of the online registration service: lot bodies, the change-lot object
// and its escape rule, and the answers the client reads.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "plugboleto/erro.h"
#include "plugboleto/lote_json.h"
#include "support/error_message.h"
#include "text/encoding.h"

namespace cobranca {
namespace {

using nlohmann::json;
using namespace plugboleto;
using testing::Message;

// --- lot bodies ---------------------------------------------------------------

TEST(PlugBoletoJson, LotBodyCarriesEveryIdAsTheStoredText) {
  // Each of these reads as a number, a boolean or null when written bare.
  const std::vector<std::string> ids = {"007", "12345", "0x1F", "08", "true", "null", "1e5", "-0", "AbC-9",
                                        "a\"b,c", "back\\slash", "JOSÉ"};
  json corpo = json::parse(CorpoLote(ids));
  ASSERT_TRUE(corpo.is_array());
  ASSERT_EQ(corpo.size(), ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_TRUE(corpo[i].is_string()) << ids[i];
    EXPECT_EQ(corpo[i].get<std::string>(), ids[i]);
  }
}

TEST(PlugBoletoJson, LotBodyIsPlainAscii) {
  EXPECT_EQ(CorpoLote({"007", "12"}), R"(["007","12"])");
  EXPECT_EQ(CorpoLote({"JOSÉ"}), R"(["JOS\u00c9"])");
}

TEST(PlugBoletoJson, ConsultationEncodesEachIdAndJoinsWithCommas) {
  EXPECT_EQ(ConsultaIdsIntegracao({"007", "12345"}), "?IdIntegracao=007,12345");
  EXPECT_EQ(ConsultaIdsIntegracao({"A B", "x,y", "a&b=c", "../x"}), "?IdIntegracao=A%20B,x%2Cy,a%26b%3Dc,..%2Fx");
}

// --- the change lot -------------------------------------------------------------

TEST(PlugBoletoJson, ChangeLotHasTheTypeAsTextAndTheFieldOfTheType) {
  struct Caso {
    int tipo;
    std::string complemento;
    std::string esperado;
  };
  const std::vector<Caso> casos = {
      {0, "05/03/2025", R"({"Tipo":"0","Boletos":[{"IdIntegracao":"007","TituloDataVencimento":"05/03/2025"}]})"},
      {0, " 5/3/2025 10:30", R"({"Tipo":"0","Boletos":[{"IdIntegracao":"007","TituloDataVencimento":"05/03/2025"}]})"},
      {1, "1234,5", R"({"Tipo":"1","Boletos":[{"IdIntegracao":"007","TituloValor":"1.234,50"}]})"},
      {1, "1.234,567", R"({"Tipo":"1","Boletos":[{"IdIntegracao":"007","TituloValor":"1.234,57"}]})"},
      {1, "0,1", R"({"Tipo":"1","Boletos":[{"IdIntegracao":"007","TituloValor":"0,10"}]})"},
      {2, "1234567,8", R"({"Tipo":"2","Boletos":[{"IdIntegracao":"007","TituloValorAbatimento":"1.234.567,80"}]})"},
      {7, "qualquer coisa", R"({"Tipo":"7","Boletos":[{"IdIntegracao":"007"}]})"},
  };
  for (const auto& c : casos) {
    InstrucaoAlteracao i;
    i.ID_INTEGRACAO_PLUGBOLETO = "007";
    i.COMPLEMENTO = c.complemento;
    EXPECT_EQ(CorpoAlteracao({i}, c.tipo), c.esperado) << c.tipo << " " << c.complemento;
  }
}

TEST(PlugBoletoJson, ChangeLotHoldsOneBoletoPerRowInOrder) {
  std::vector<InstrucaoAlteracao> linhas(3);
  linhas[0].ID_INTEGRACAO_PLUGBOLETO = "B";
  linhas[1].ID_INTEGRACAO_PLUGBOLETO = "A";
  linhas[2].ID_INTEGRACAO_PLUGBOLETO = "0012";
  for (auto& l : linhas) l.COMPLEMENTO = "10,00";
  json corpo = json::parse(CorpoAlteracao(linhas, 2));
  ASSERT_EQ(corpo["Boletos"].size(), 3u);
  EXPECT_EQ(corpo["Boletos"][0]["IdIntegracao"], "B");
  EXPECT_EQ(corpo["Boletos"][1]["IdIntegracao"], "A");
  EXPECT_EQ(corpo["Boletos"][2]["IdIntegracao"], "0012");
}

TEST(PlugBoletoJson, ChangeLotRefusesAComplementOfTheWrongKind) {
  const std::vector<std::pair<int, std::string>> casos = {
      {0, "31/02/2025"}, {0, "amanhã"}, {0, ""}, {1, "abc"}, {1, "1234.5"}, {2, ""}};
  for (const auto& [tipo, complemento] : casos) {
    InstrucaoAlteracao i;
    i.ID_INTEGRACAO_PLUGBOLETO = "007";
    i.COMPLEMENTO = complemento;
    try {
      CorpoAlteracao({i}, tipo);
      ADD_FAILURE() << "accepted " << complemento << " for type " << tipo;
    } catch (const ErroPlugBoleto& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + complemento + "\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("007"), std::string::npos) << e.what();
    }
  }
}

TEST(PlugBoletoJson, EscapesBecomeTheSingleByteOfTheirLowDigits) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {R"({"a":"\u00e9"})", "{\"a\":\"\xE9\"}"},              // é as its ANSI byte
      {R"("\u00C9\u00e7")", "\"\xC9\xE7\""},                  // upper-case hex digits too
      {R"("\u20ac")", "\"\xAC\""},                            // above 255: the low byte only
      {R"("a\\u00e9")", R"("a\\u00e9")"},                     // an escaped backslash starts no escape
      {R"("\\\u00e9")", "\"\\\\\xE9\""},                      // ... but the escape after it still counts
      {R"("\u0001\u001f")", R"("\u0001\u001f")"},             // control characters stay escaped
      {R"("\u0100")", R"("\u0100")"},                         // so does a low byte that is one
      {R"("\"\n\t")", R"("\"\n\t")"},                         // other escapes are untouched
      {R"("\u00e")", R"("\u00e")"},                           // not an escape: too short
      {"", ""},
  };
  for (const auto& [entrada, esperado] : casos) EXPECT_EQ(SubstituiEscapesUnicode(entrada), esperado) << entrada;
}

TEST(PlugBoletoJson, ChangeLotBodyTravelsWithAnsiCharacters) {
  InstrucaoAlteracao i;
  i.ID_INTEGRACAO_PLUGBOLETO = "JOSÉ-ç";
  std::string corpo = SubstituiEscapesUnicode(CorpoAlteracao({i}, 9));
  EXPECT_EQ(corpo, "{\"Tipo\":\"9\",\"Boletos\":[{\"IdIntegracao\":\"JOS\xC9-\xE7\"}]}");
}

// --- answers --------------------------------------------------------------------

TEST(PlugBoletoJson, ProtocolIsTheTextUnderDados) {
  EXPECT_EQ(RetProtocolo(R"({"_dados":{"protocolo":"AbC-123"}})"), "AbC-123");
  EXPECT_EQ(RetProtocolo(R"({"_status":"sucesso","_dados":{"protocolo":987}})"), "987");
  EXPECT_EQ(RetProtocolo(R"({"_dados":{"protocolo":"'Q'"}})"), "'Q'");
}

TEST(PlugBoletoJson, ProtocolAnswerThatLacksItFailsClearly) {
  for (const char* resposta : {"", "nada", "{", "[]", "{}", R"({"_dados":[]})", R"({"_dados":{}})",
                               R"({"_dados":{"protocolo":""}})", R"({"_dados":{"protocolo":true}})",
                               R"({"_dados":{"protocolo":null}})"}) {
    try {
      RetProtocolo(resposta);
      ADD_FAILURE() << "accepted " << resposta;
    } catch (const ErroPlugBoleto& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Resposta inválida do PlugBoleto (protocolo do lote)", 0), 0u) << e.what();
    }
  }
}

TEST(PlugBoletoJson, LotResultGivesSuccessesDecodedAndFailures) {
  const std::string resposta = R"({"_dados":{
      "_sucesso":[{"arquivo":"A.REM","remessa":"MDFSRU1FU1NB","situacao":"GERADA","mensagem":"ok"},
                  {"arquivo":"B.REM","remessa":"","situacao":"FALHA"}],
      "_falha":[{"idintegracao":"007","_erro":"recusado"},
                {"idintegracao":12,"_erro":{"campo":"valor"}}]}})";
  ResultadoLote r = LeResultadoLote(resposta);
  ASSERT_EQ(r.sucesso.size(), 2u);
  EXPECT_EQ(r.sucesso[0].arquivo, "A.REM");
  EXPECT_EQ(r.sucesso[0].remessa, "01REMESSA");
  EXPECT_EQ(r.sucesso[0].situacao, "GERADA");
  EXPECT_EQ(r.sucesso[0].mensagem, "ok");
  EXPECT_EQ(r.sucesso[1].remessa, "");
  EXPECT_EQ(r.sucesso[1].mensagem, "");
  ASSERT_EQ(r.falha.size(), 2u);
  EXPECT_EQ(r.falha[0].idintegracao + r.falha[0].erro, "007recusado");
  EXPECT_EQ(r.falha[1].idintegracao + r.falha[1].erro, "12");
}

TEST(PlugBoletoJson, LotResultInAnsiIsReadAsWindows1252) {
  ResultadoLote r = LeResultadoLote("{\"_dados\":{\"_sucesso\":[],\"_falha\":[{\"idintegracao\":\"1\",\"_erro\":\"inv\xE1lido\"}]}}");
  ASSERT_EQ(r.falha.size(), 1u);
  EXPECT_EQ(r.falha[0].erro, "inválido");
}

TEST(PlugBoletoJson, MalformedOrIncompleteLotResultFailsWithTheReason) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"", "não é um JSON válido"},
      {R"({"_dados":{"_sucesso":[)", "não é um JSON válido"},
      {"<html>502</html>", "não é um JSON válido"},
      {"{}", "falta \"_dados\""},
      {R"({"_dados":[]})", "\"_dados\" não tem o tipo esperado"},
      {R"({"_dados":{"_falha":[]}})", "falta \"_sucesso\""},
      {R"({"_dados":{"_sucesso":[]}})", "falta \"_falha\""},
      {R"({"_dados":{"_sucesso":{},"_falha":[]}})", "\"_sucesso\" não tem o tipo esperado"},
      {R"({"_dados":{"_sucesso":[{"remessa":"","situacao":"GERADA"}],"_falha":[]}})", "falta \"arquivo\""},
      {R"({"_dados":{"_sucesso":[{"arquivo":"A","situacao":"GERADA"}],"_falha":[]}})", "falta \"remessa\""},
      {R"({"_dados":{"_sucesso":[{"arquivo":"A","remessa":"","situacao":1}],"_falha":[]}})",
       "\"situacao\" não tem o tipo esperado"},
      {R"({"_dados":{"_sucesso":[{"arquivo":"A","remessa":"não é base64!","situacao":"GERADA"}],"_falha":[]}})",
       "não é Base64 válido"},
      {R"({"_dados":{"_sucesso":[],"_falha":[{"idintegracao":"1"}]}})", "não traz \"idintegracao\" e \"_erro\""},
      {R"({"_dados":{"_sucesso":[],"_falha":[7]}})", "não é um objeto"},
  };
  for (const auto& [resposta, motivo] : casos) {
    try {
      LeResultadoLote(resposta);
      ADD_FAILURE() << "accepted " << resposta;
    } catch (const ErroPlugBoleto& e) {
      std::string m = e.what();
      EXPECT_EQ(m.rfind("Resposta inválida do PlugBoleto (resultado do lote): ", 0), 0u) << m;
      EXPECT_NE(m.find(motivo), std::string::npos) << resposta << " -> " << m;
    }
  }
}

TEST(PlugBoletoJson, ConsultationGivesEachBoletosSituation) {
  auto boletos = LeConsulta(R"({"_dados":[{"idintegracao":"007","situacao":"SALVO"},{"situacao":"FALHA"}]})");
  ASSERT_EQ(boletos.size(), 2u);
  EXPECT_EQ(boletos[0].idintegracao, "007");
  EXPECT_EQ(boletos[0].situacao, "SALVO");
  EXPECT_EQ(boletos[1].idintegracao, "");
  for (const char* ruim : {"x", "{}", R"({"_dados":{}})", R"({"_dados":[1]})"})
    EXPECT_THROW(LeConsulta(ruim), ErroPlugBoleto) << ruim;
}

// --- hostile answers -------------------------------------------------------------

std::string Aninhado(int niveis) { return std::string(niveis, '[') + std::string(niveis, ']'); }

// Each reader with one free-text key set to a value; the answer itself nests
// `envolve` levels around that value.
struct LeitorComValor {
  const char* chave;
  int envolve;
  std::function<std::string(const std::string& valor)> le;
};

std::vector<LeitorComValor> LeitoresComValor() {
  auto consulta = [](const char* chave) {
    return [chave](const std::string& v) {
      auto b = LeConsulta(std::string(R"({"_dados":[{")") + chave + "\":" + v + "}]}");
      return b.at(0).idintegracao + b.at(0).situacao;
    };
  };
  return {
      {"situacao", 3, consulta("situacao")},
      {"idintegracao", 3, consulta("idintegracao")},
      {"mensagem", 4,
       [](const std::string& v) {
         return LeResultadoLote(R"({"_dados":{"_sucesso":[{"arquivo":"A","remessa":"","situacao":"GERADA",)"
                                R"("mensagem":)" + v + "}],\"_falha\":[]}}")
             .sucesso.at(0)
             .mensagem;
       }},
      {"_erro", 4,
       [](const std::string& v) {
         return LeResultadoLote(R"({"_dados":{"_sucesso":[],"_falha":[{"idintegracao":"",)"
                                R"("_erro":)" + v + "}]}}")
             .falha.at(0)
             .erro;
       }},
  };
}

TEST(PlugBoletoJson, DeeplyNestedAnswerIsAServiceErrorNotACrash) {
  for (const auto& leitor : LeitoresComValor()) {
    SCOPED_TRACE(leitor.chave);
    std::string m = Message([&] { leitor.le(Aninhado(100000)); });
    EXPECT_EQ(m.rfind("Resposta inválida do PlugBoleto (", 0), 0u) << m.substr(0, 200);
    EXPECT_NE(m.find("níveis de aninhamento"), std::string::npos) << m.substr(0, 200);

    // The bound counts the answer's own levels too.
    EXPECT_EQ(leitor.le(Aninhado(kMaxAninhamento - leitor.envolve)), "");
    EXPECT_NE(Message([&] { leitor.le(Aninhado(kMaxAninhamento - leitor.envolve + 1)); }).find("aninhamento"),
              std::string::npos);
  }
}

TEST(PlugBoletoJson, FreeTextKeysTakeOnlyScalars) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {R"("texto")", "texto"}, {"12", "12"}, {"-1.5", "-1.5"}, {"true", "true"}, {"null", ""},
      {"[]", ""},              {R"(["a"])", ""}, {R"({"campo":"valor"})", ""},
  };
  for (const auto& leitor : LeitoresComValor())
    for (const auto& [valor, texto] : casos) EXPECT_EQ(leitor.le(valor), texto) << leitor.chave << " = " << valor;
}

TEST(PlugBoletoJson, MessagesQuoteOnlyTheStartOfAHugeAnswer) {
  std::string enorme;
  for (int i = 0; i < (1 << 19); ++i) enorme += "é";  // 1 MB
  const std::vector<std::pair<std::string, std::function<void()>>> casos = {
      {"text without its closing quote", [&] { LeResultadoLote("\"" + enorme); }},
      {"a key without its closing quote", [&] { LeConsulta("{\"" + enorme); }},
      {"file name of bad Base64", [&] {
         LeResultadoLote(R"({"_dados":{"_sucesso":[{"arquivo":")" + enorme +
                         R"(","remessa":"!","situacao":"GERADA"}],"_falha":[]}})");
       }},
  };
  for (const auto& [caso, le] : casos) {
    std::string m = Message(le);
    EXPECT_EQ(m.rfind("Resposta inválida do PlugBoleto", 0), 0u) << caso << ": " << m.substr(0, 300);
    EXPECT_LT(text::Utf8Length(m), kMaxCitacao + 200) << caso;
    EXPECT_NE(m.find("ééé..."), std::string::npos) << caso << ": " << m.substr(0, 600);
    EXPECT_EQ(text::Utf8Encode(text::Utf8Decode(m)), m) << caso << ": cut inside a character";
  }
}

}  // namespace
}  // namespace cobranca
