/*
 * Describes the FEBRABAN CNAB 240 return as data and builds its importers. The record kind is read
 * at position 8 and the segment at position 14. The batch header keeps its credit date at file
 * level for the collateral rule. Segment T opens an event row and segment U adds amounts and dates
 * to it. ImportadoresCnab240 starts from RetornoCnab240's reading and derives a variant for layout
 * index 1 and two for bank 341, each overriding single fields.
 */
#include "retorno/cnab240.h"

#include <string>

#include "retorno/registro.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

// The batch header's date at 200-207 is eight digits, so the fallback parses it as day, month and
// four-digit year.
void CreditoCaucionado(RegistroLido& r) { CreditoCaucionadoNaOcorrencia(r, DataDDMMAAAA); }

// The records of the file and of a batch that carry no event.
TipoDeRegistro Outro(const char* nome, const char* tipo) { return {.nome = nome, .codigo = {tipo, ""}}; }

// Itaú's account number, 31-35, where other banks write 24-35.
Leitura ContaItau(const Leitura& l) {
  // Digits reading drops anything that is not a digit in the five characters.
  return l.Com("segmento T", {Entrada::NumeroConta, 31, 35, "Número da conta corrente (Itaú)", Reading::Digits});
}

}  // namespace

// Rows whose caucionada() is not 1 keep the credit date read from the file. When both the
// occurrence date and the header's date are missing, or the parser returns nothing, DATA_CREDITO
// keeps its own value.
void CreditoCaucionadoNaOcorrencia(RegistroLido& r, std::optional<double> (*data)(std::string_view)) {
  if (r.caucionada() != 1) return;
  MemField credito = r.Coluna("DATA_CREDITO");
  const MemField movimento = r.Coluna("DATA_MOVIMENTO");
  if (!movimento.IsNull()) {
    credito.SetDateTime(movimento.AsDateTime());
    return;
  }
  // `data` parses the raw header text kept by DoArquivo, so each layout passes the parser of its
  // own date format.
  if (std::optional<double> dia = data(r.DoArquivo("DATA_CREDITO"))) credito.SetDateTime(*dia);
}

// The company's identification at 106-130 is read three times: whole as SEU_NUMERO and company
// code, and split into an account key (106-115, ten digits) and a title key (116-130, fifteen
// digits). Segment U fixes MOTIVO_REJEICAO to empty text and marks the movement occurrences 6, 9,
// 17 and 25.
Leitura RetornoCnab240() {
  return {
      .largura = 240,
      .codigos = {{8, 8, "Tipo de registro", "tipo de registro"},
                  {14, 14, "Código do segmento do registro detalhe", "segmento"}},
      .tipos =
          {
              Outro("header de arquivo", "0"),
              {.nome = "header de lote",
               .codigo = {"1", ""},
               .papel = Papel::Cabecalho,
               .campos = {{DoArquivo("DATA_CREDITO"), 200, 207, "Data do crédito", Reading::DateDdMmYyyy}}},
              Outro("registros iniciais do lote", "2"),
              {.nome = "segmento T",
               .codigo = {"3", "T"},
               .papel = Papel::Evento,
               .campos =
                   {
                       {Col("CODIGO_OCORRENCIA"), 16, 17, "Código de movimento retorno", Reading::Digits},
                       {Entrada::NumeroConta, 24, 35, "Número da conta corrente", Reading::Digits},
                       {Col("NOSSO_NUMERO"), 38, 57, "Identificação do título no banco (nosso número)"},
                       {Col("SEU_NUMERO"), 106, 130, "Identificação do título na empresa"},
                       {Entrada::CodigoEmpresa, 106, 130, "Identificação do título na empresa"},
                       {Entrada::ChaveConta, 106, 115, "Identificação do título na empresa: chave da conta",
                        Reading::Digits},
                       {Entrada::ChaveTitulo, 116, 130, "Identificação do título na empresa: chave do título",
                        Reading::Digits},
                   }},
              {.nome = "segmento U",
               .codigo = {"3", "U"},
               .papel = Papel::Complemento,
               .campos =
                   {
                       {Col("VALOR_PAGO"), 78, 92, "Valor pago pelo pagador", Reading::Amount, 2},
                       {Col("VALOR_DESPESA"), 108, 122, "Valor de outras despesas", Reading::Amount, 2},
                       {Col("DATA_MOVIMENTO"), 138, 145, "Data da ocorrência", Reading::DateDdMmYyyy},
                       {Col("DATA_CREDITO"), 146, 153, "Data da efetivação do crédito", Reading::DateDdMmYyyy},
                   },
               .fixos = {{"MOTIVO_REJEICAO", db::Value::Text("")}},
               .movimento = {.ocorrencias = {6, 9, 17, 25}},
               .regra = CreditoCaucionado},
              Outro("registros finais do lote", "4"),
              Outro("trailer de lote", "5"),
              Outro("trailer de arquivo", "9"),
          },
      .linha_conta_eventos = true,
  };
}

std::vector<Importador> ImportadoresCnab240() {
  const Leitura febraban = RetornoCnab240();
  // Only the nosso número moves, to its last eleven characters (47-57) instead of the twenty at
  // 38-57.
  const Leitura indice1 =
      febraban.Com("segmento T", {Col("NOSSO_NUMERO"), 47, 57, "Identificação do título no banco (nosso número)"});
  // Itaú settles on the T segment already
  const Movimento t_itau = {.ocorrencias = {6, 8, 9, 10, 17, 25, 32}};
  // Four readings: layout index 0 or 1 for any bank, and the same pair for bank 341. Itaú's index
  // 0 reads an own nosso número at 41-49, while its index 1 keeps indice1's 47-57; both read the
  // account at 31-35 and take Itaú's occurrences on segment T.
  return {
      {.exportacao = "ex_importa_retorno_cobranca_cnab240",
       .leituras =
           {
               {{0}, std::nullopt, febraban},
               {{1}, std::nullopt, indice1},
               {{0},
                341,
                ContaItau(febraban.Com("segmento T", {Col("NOSSO_NUMERO"), 41, 49, "Nosso número (Itaú)"}))
                    .ComMovimento("segmento T", t_itau)},
               {{1}, 341, ContaItau(indice1).ComMovimento("segmento T", t_itau)},
           },
       .resumo = "CNAB 240 da FEBRABAN, segmentos T e U"},
  };
}

}  // namespace cobranca::retorno
