// What the return benchmarks share: a Bradesco return built line by line, the
// titles it names, and a user port that answers nothing.
#pragma once

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "db/connection.h"
#include "framework/user_interaction.h"
#include "retorno/importadores.h"

namespace cobranca::bench {

inline std::string Campo(std::string s, size_t largura, char enche = '0') {
  return s.size() >= largura ? s.substr(s.size() - largura) : std::string(largura - s.size(), enche) + s;
}

// A Bradesco return of `linhas` lines written to `caminho`: line i names title
// 10000 + i of account 10, paid (06) or confirmed (02) on alternate lines; when
// `desconhecido(i)`, a title no look-up finds (no key in the seu-número field,
// a nosso número of no title).
inline std::string ArquivoBradesco(const std::string& caminho, int linhas,
                                   const std::function<bool(int)>& desconhecido) {
  std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
  std::string cabecalho(400, ' ');
  cabecalho.replace(0, 19, "02RETORNO01COBRANCA");
  cabecalho.replace(379, 6, "171226");
  out << cabecalho << "\r\n";
  for (int i = 1; i <= linhas; ++i) {
    std::string r(400, ' ');
    auto em = [&](size_t posicao, const std::string& v) { r.replace(posicao - 1, v.size(), v); };
    const bool fora = desconhecido(i);
    em(1, "1");
    em(21, "00090338100123455");
    const int titulo = fora ? 90000000 + i : 10000 + i;
    em(38, fora ? std::string(25, '0') : Campo("10", 10) + Campo(std::to_string(titulo), 15));
    em(71, Campo(std::to_string(titulo), 11) + "0");
    em(109, i % 2 ? "06" : "02");
    em(111, "161226");
    em(176, Campo("195", 13));
    em(189, Campo("0", 13));
    em(254, Campo(i % 2 ? std::to_string(10000 + i % 5000) : "0", 13));
    em(296, "171226");
    em(319, i % 2 ? "" : "00");
    em(395, Campo(std::to_string(i + 1), 6));
    out << r << "\r\n";
  }
  return caminho;
}

// Titles 10001 .. 10000 + quantos of account 10, bank 237, on a database with
// the return fixture.
inline void InsereTitulos(db::Connection& dono, int quantos) {
  dono.ExecuteScript(
      "INSERT INTO KORAX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
      "ID_ESPECIE_COBRANCA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, NUMERO_TITULO_BANCO, DATA_VENCIMENTO, VALOR, "
      "DESCONTO, DATA_DESCONTO) "
      "WITH RECURSIVE N(I) AS (SELECT 1 FROM DUAL UNION ALL SELECT I + 1 FROM N WHERE I < " +
      std::to_string(quantos) +
      ") SELECT 10000 + I, 1, 'NF' || I, 1, 237, 10, LPAD(10000 + I, 11, '0'), "
      "TO_DATE('20/12/2026', 'DD/MM/YYYY') + MOD(I, 30), 100 + MOD(I, 5000), MOD(I, 2) * 5, "
      "TO_DATE('15/12/2026', 'DD/MM/YYYY') FROM N");
}

// One import of the screen's file as a Bradesco return, from an empty grid;
// adds its lines and those tied to a title to the counts.
inline void ImportaBradesco(retorno::TF_ArquivoRetornoDetalhe& tela, size_t& linhas, size_t& vinculadas) {
  tela.cdsRetorno.EmptyDataSet();
  retorno::ImportaPorExportacao("ex_importa_retorno_cobranca_bradesco", tela);
  linhas += tela.cdsRetorno.RecordCount();
  const size_t coluna = static_cast<size_t>(tela.cdsRetorno.FindColumn("SEQUENCIAL_TITULO_RECEBER"));
  for (size_t r = 0; r < tela.cdsRetorno.RecordCount(); ++r) vinculadas += tela.cdsRetorno.Value(r, coluna).AsFloat() > 0;
}

class Silencio : public framework::UserInteraction {
 public:
  framework::ModalResult ShowMessage(const framework::MessageRequest&) override { return framework::ModalResult::Ok; }
  std::optional<std::string> ChooseFile(const framework::FileRequest&) override { return std::nullopt; }
  void OpenDocument(const std::string&) override {}
  void Progress(int, int, const std::string&) override {}
};

}  // namespace cobranca::bench
