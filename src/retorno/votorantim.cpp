/*
 * Builds four CNAB 400 return members on Banco Industrial's frame: Votorantim (655), Nordeste
 * (004), Rural (453) and Cruzeiro do Sul (229). Each bank reads the frame's fields at its own
 * positions. Nordeste and Rural read a row of error flags into MOTIVO_REJEICAO, and their detail
 * rule turns the flags into codes with CodigosDosIndicadores and then into texts with the bank's
 * table. Votorantim's rule appends instruction texts, decoded from the same reason field, after
 * the reasons the frame described.
 */
#include "retorno/votorantim.h"

#include <optional>
#include <string>
#include <utility>

#include "retorno/industrial.h"
#include "retorno/itau.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

Importador Membro(const char* exportacao, const char* assunto_arquivo, const char* assunto_layout, double banco,
                  Leitura leitura, const TabelaMotivos& (*motivos)()) {
  return {exportacao, assunto_arquivo, assunto_layout, {banco, banco, banco, banco},
          {{{1}, std::nullopt, std::move(leitura)}}, motivos};
}

// The record's occurrence as an int, passed to DescreveMotivos together with the reason codes.
int Ocorrencia(RegistroLido& r) { return static_cast<int>(r.Coluna("CODIGO_OCORRENCIA").AsInteger()); }

// The row of flags lands in MOTIVO_REJEICAO as it stands; the member's rule
// turns it into the texts of its codes.
Campo Indicadores(int primeiro, int ultimo) {
  // The flags are read as plain text with no decimals, straight into MOTIVO_REJEICAO.
  return {Col("MOTIVO_REJEICAO"), primeiro, ultimo, "Indicadores de erro", Reading::Text, 0, true};
}
void DescreveIndicadores(RegistroLido& r, const TabelaMotivos& tabela) {
  // Example: flags "0110" give the codes "0203", which the table turns into texts for the record's
  // occurrence, written back over the flags.
  const std::string codigos = CodigosDosIndicadores(r.Texto(Col("MOTIVO_REJEICAO")));
  r.Coluna("MOTIVO_REJEICAO").SetText(DescreveMotivos(codigos, Ocorrencia(r), tabela));
}
void IndicadoresNordeste(RegistroLido& r) { DescreveIndicadores(r, MotivosNordeste()); }
void IndicadoresRural(RegistroLido& r) { DescreveIndicadores(r, MotivosRural()); }

// After the two-character reasons the frame described, the same field read
// as four-character instruction codes (occurrences 24, 25 and 57); and a
// collateralised account credits on the occurrence date.
void ConcluiVotorantim(RegistroLido& r) {
  CreditoCaucionado(r);
  // The instruction table reads the same Motivos text that the frame already described as
  // two-character reasons.
  const std::string instrucoes =
      DescreveMotivos(r.Texto(Entrada::Motivos), Ocorrencia(r), MotivosVotorantimInstrucoes());
  if (instrucoes.empty()) return;
  MemField motivo = r.Coluna("MOTIVO_REJEICAO");
  const std::string antes = motivo.AsString();
  // Instruction texts follow any earlier reasons after ", ", so "A" and "B" give "A, B"; an empty
  // column takes them alone.
  motivo.SetText(antes.empty() ? instrucoes : antes + ", " + instrucoes);
}

// The occurrence at 101-102; no company code; other costs (189-201) add to the fee.
Leitura Votorantim() {
  // The occurrence is read at 101-102 and the reasons at 367-374; no CodigoEmpresa field is set
  // here.
  return RetornoIndustrial400()
      .Com("detalhe", {Col("CODIGO_OCORRENCIA"), 101, 102, "Código de ocorrência", Reading::Digits})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 63, 72, "Nosso número"})
      .Mais("detalhe", {Col("VALOR_DESPESA"), 189, 201, "Outras despesas", Reading::Amount, 2})
      .Com("detalhe", {Col("DATA_CREDITO"), 296, 301, "Data do crédito", Reading::DateDdMmYy})
      .Com("detalhe", {Entrada::Motivos, 367, 374, "Motivos da ocorrência"})
      .ComRegra("detalhe", ConcluiVotorantim);
}

// The account by the company's field (38-62) and the account number (24-30).
Leitura Nordeste() {
  // The flags at 280-356 are 77 positions, one for each code from "01" to "77".
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::NumeroConta, 24, 30, "Conta corrente", Reading::Digits})
      .Com("detalhe", {Entrada::CodigoEmpresa, 38, 62, "Uso da empresa"})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 63, 70, "Nosso número"})
      .Mais("detalhe", {Col("VALOR_DESPESA"), 189, 201, "Outras despesas", Reading::Amount, 2})
      .Com("detalhe", Indicadores(280, 356))
      .Com("detalhe", {Col("DATA_CREDITO"), 296, 301, "Data do crédito", Reading::DateDdMmYy})
      .ComRegra("detalhe", IndicadoresNordeste);
}

Leitura Rural() {
  // Rural's 61 flags at 334-394 stand for the codes "01" to "61"; no other costs are added to the
  // fee.
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::CodigoEmpresa, 18, 31, "Código da empresa"})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 63, 69, "Nosso número"})
      .Com("detalhe", {Col("DATA_CREDITO"), 296, 301, "Data do crédito", Reading::DateDdMmYy})
      .Com("detalhe", Indicadores(334, 394))
      .ComRegra("detalhe", IndicadoresRural);
}

// The credit on the occurrence date; no reasons.
Leitura CruzeiroDoSul() {
  // The account number at 32-36 lies within the company code at 21-37.
  return RetornoIndustrial400()
      .Com("detalhe", {Entrada::CodigoEmpresa, 21, 37, "Código da empresa"})
      .Com("detalhe", {Entrada::NumeroConta, 32, 36, "Conta corrente", Reading::Digits})
      .Com("detalhe", {Col("NOSSO_NUMERO"), 63, 74, "Nosso número"})
      .Com("detalhe", {Col("SEU_NUMERO"), 117, 126, "Seu número"})
      .Com("detalhe", {Col("DATA_CREDITO"), 111, 116, "Data da ocorrência (crédito)", Reading::DateDdMmYy});
}

}  // namespace

std::string CodigosDosIndicadores(std::string_view indicadores) {
  std::string codigos;
  // Counting characters rather than bytes keeps a multi-byte character from shifting the positions
  // after it.
  size_t codigo = 0;  // the position of the character, counted in characters (UTF-8)
  for (char c : indicadores) {
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;  // the rest of a character
    ++codigo;
    if (c != '1') continue;
    // Two digits hold positions up to 99, which covers the 77 and 61 flags used here; position 7
    // gives "07".
    codigos += static_cast<char>('0' + codigo / 10 % 10);
    codigos += static_cast<char>('0' + codigo % 10);
  }
  return codigos;
}

std::vector<Importador> ImportadoresVotorantim() {
  // Each member puts its one bank code in all four slots; Cruzeiro do Sul passes nullptr for the
  // reasons table.
  return {
      Membro("ex_importa_retorno_cobranca_votorantim", "o Banco Votorantim", "o Votorantim.", 655, Votorantim(),
             MotivosVotorantim)
          .Resumo("ocorrência em 101-102; motivos de dois e de quatro caracteres"),
      Membro("ex_importa_retorno_cobranca_banconordeste", "o Banco Nordeste", "o Banco Nordeste", 4, Nordeste(),
             MotivosNordeste)
          .Resumo("indicadores de erro em 280-356"),
      Membro("ex_importa_retorno_cobranca_rural", "o Banco Rural", "o Rural.", 453, Rural(), MotivosRural)
          .Resumo("61 indicadores de erro em 334-394"),
      Membro("ex_importa_retorno_cobranca_cruzeirodosul", "o Banco Cruzeiro do Sul", "o Banco Cruzeiro do Sul.", 229,
             CruzeiroDoSul(), nullptr)
          .Resumo("sem motivos"),
  };
}

}  // namespace cobranca::retorno
