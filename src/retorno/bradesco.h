// The CNAB 400 return of Banco Bradesco and the members that read the same
// record for receivables funds and factoring companies. A member is declared as
// the Bradesco reference plus its differences: positions, the bank code each
// routine gets, the movement rule and the reason table.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/moldura.h"
#include "retorno/motivos/motivos.h"

namespace cobranca::retorno {

// Positions of a field as the bank manual counts them (1-based) and its width.
struct Campo {
  size_t posicao;
  size_t largura;
};

// The bank code each shared routine receives.
struct BancosDoMembro {
  double nome = 237;     // ValidaNomeArquivoRetorno
  double titulo = 237;   // LocalizaTitulo
  double conta = 237;    // LocalizaConta
  double liquida = 237;  // LiquidaTitulo
};

// Every default is the Bradesco reference; a member states what differs.
struct MembroBradesco {
  const char* exportacao;
  const char* assunto_arquivo = "o Banco Bradesco";  // the file-name message
  const char* assunto_layout = "o Bradesco.";        // the CNAB 240 message
  bool le_cnab444 = true;                            // layout index 2 reads like index 1
  BancosDoMembro bancos = {};
  Campo credito_cabecalho = {380, 6};  // header credit date, fallback of DATA_CREDITO
  Campo nosso_numero = {71, 11};
  std::optional<Campo> codigo_empresa = Campo{21, 17};  // none: an empty code goes to LocalizaConta
  std::optional<Campo> despesa = Campo{176, 13};
  std::optional<Campo> outra_despesa = Campo{189, 13};  // added to VALOR_DESPESA
  bool data_operacao = true;                            // DATA_OPERACAO copies DATA_MOVIMENTO
  Campo data_credito = {296, 6};                        // for accounts without collateral
  bool credito_zerado_usa_movimento = false;            // "000000" there reads the occurrence date
  std::vector<int> ocorrencias_movimento = {};          // settle the title; empty: LiquidaTitulo decides
  const TabelaMotivos& (*motivos)() = MotivosBradesco;
};

const std::vector<MembroBradesco>& MembrosBradesco();
const MembroBradesco* MembroBradescoPorExportacao(std::string_view exportacao);

// The reader of a member's detail records (layout indexes 1 and 2).
std::unique_ptr<LeitorRetorno> NovoLeitorBradesco(TF_ArquivoRetornoDetalhe& ctx, const MembroBradesco& membro);

void ImportaRetornoBradesco(TF_ArquivoRetornoDetalhe& ctx, const MembroBradesco& membro);

}  // namespace cobranca::retorno
