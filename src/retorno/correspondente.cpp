#include "retorno/correspondente.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "retorno/industrial.h"
#include "text/format_settings.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

constexpr const char* kDetalhe = "detalhe";

Campo DataDaOcorrencia(Destino destino, const char* rotulo) {
  return {std::move(destino), 111, 116, rotulo, Reading::DateDdMmYy};
}

// --- what the members change ---

// The bank's own number at 63 (8 or 11 characters) kept beside the
// correspondent's number at 95-107, which finds the title.
Leitura ComNumeroDoCorrespondente(const Leitura& l, int ultimo_do_banco) {
  return l.Com(kDetalhe, {Col("NOSSO_NUMERO_CORRESPONDENTE"), 63, ultimo_do_banco, "Nosso número no banco"})
      .Com(kDetalhe, {Col("NOSSO_NUMERO"), 95, 107, "Nosso número no banco correspondente"});
}

// The portfolio at 108, kept and given to the account look-up.
Leitura ComCarteira(const Leitura& l) {
  return l.Com(kDetalhe, {Col("CARTEIRA_BANCO"), 108, 108, "Código da carteira", Reading::Digits})
      .Com(kDetalhe, {Entrada::Carteira, 108, 108, "Código da carteira", Reading::Digits});
}

Leitura ComDataDaOperacao(const Leitura& l) {
  return l.Com(kDetalhe, DataDaOcorrencia(Col("DATA_OPERACAO"), "Data da ocorrência"));
}

Leitura SemEncargos(const Leitura& l) { return l.Sem(kDetalhe, Col("VALOR_ENCARGOS")); }

// The company's identification as a number, when it is one: a code with
// letters leaves the column empty rather than zero.
void CodigoEmpresaNumerico(RegistroLido& r) {
  const std::string& codigo = r.Texto(Entrada::CodigoEmpresa);
  double numero = 0;
  if (text::TryTextToFloat(codigo, numero) && std::isfinite(numero)) r.Coluna("CODIGO_EMPRESA_BANCO").SetFloat(numero);
}

// Daycoval: the identification only as the account's code and as a number,
// the credit on the occurrence date, no interest.
Leitura Daycoval() {
  return SemEncargos(RetornoCorrespondente400())
      .Sem(kDetalhe, Col("IDENTIFICACAO_EMPRESA"))
      .Com(kDetalhe, DataDaOcorrencia(Col("DATA_CREDITO"), "Data da ocorrência (crédito)"))
      .ComRegra(kDetalhe, CodigoEmpresaNumerico);
}

Leitura Fibra(int ultimo_nosso_numero) {
  return ComDataDaOperacao(ComCarteira(SemEncargos(RetornoCorrespondente400())))
      .Com(kDetalhe, {Col("NOSSO_NUMERO"), 63, ultimo_nosso_numero, "Nosso número"});
}

// Sofisa sends its events in records of type "1", "7" and "8".
Leitura Sofisa(int ultimo_do_banco) {
  return ComNumeroDoCorrespondente(ComDataDaOperacao(ComCarteira(SemEncargos(RetornoCorrespondente400()))),
                                   ultimo_do_banco)
      .TambemComo(kDetalhe, {"7", "8"});
}

// The account by its number at 31-36; the other costs add to the fee. The
// record's number stays at 395-400: the nine characters from 395 of a
// 400-character record are those six.
Leitura Rendimento() {
  return SemEncargos(RetornoCorrespondente400())
      .Sem(kDetalhe, Col("IDENTIFICACAO_EMPRESA"))
      .Com(kDetalhe, {Col("NOSSO_NUMERO"), 95, 107, "Nosso número no banco correspondente"})
      .Com(kDetalhe, {Entrada::NumeroConta, 31, 36, "Conta corrente", Reading::Digits})
      .Mais(kDetalhe, {Col("VALOR_DESPESA"), 189, 201, "Outras despesas", Reading::Amount, 2});
}

// The company's code in the first twelve characters of the identification.
Leitura Prosper() {
  return SemEncargos(RetornoCorrespondente400())
      .Sem(kDetalhe, Col("IDENTIFICACAO_EMPRESA"))
      .Com(kDetalhe, {Entrada::CodigoEmpresa, 18, 29, "Código da empresa"})
      .Com(kDetalhe, {Col("CODIGO_EMPRESA_BANCO"), 18, 29, "Código da empresa", Reading::Digits})
      .Com(kDetalhe, {Col("NOSSO_NUMERO"), 63, 74, "Nosso número"})
      .Com(kDetalhe, DataDaOcorrencia(Col("DATA_CREDITO"), "Data da ocorrência (crédito)"));
}

// A member: its bank for every routine, its subjects, CNAB 400 only, and the
// settlement as the bank's occurrence configuration says.
Importador Membro(const char* sufixo, double banco, const char* assunto_arquivo, const char* assunto_layout,
                  const Leitura& leitura, const TabelaMotivos& (*motivos)()) {
  return {std::string("ex_importa_retorno_cobranca_") + sufixo,
          assunto_arquivo,
          assunto_layout,
          {banco, banco, banco, banco},
          {{{1}, std::nullopt, leitura.ComMovimento(kDetalhe, {.liquida_titulo = true})}},
          motivos};
}

}  // namespace

Leitura RetornoCorrespondente400() {
  Leitura l = RetornoIndustrial400()
                  .Com(kDetalhe, {Entrada::CodigoEmpresa, 18, 37, "Identificação da empresa no banco"})
                  .Com(kDetalhe, {Col("IDENTIFICACAO_EMPRESA"), 18, 37, "Identificação da empresa no banco"})
                  .Com(kDetalhe, {Col("NOSSO_NUMERO"), 63, 70, "Nosso número"})
                  .Com(kDetalhe, {Col("VALOR_ENCARGOS"), 267, 279, "Juros de mora", Reading::Amount, 2})
                  .Com(kDetalhe, {Entrada::Motivos, 378, 385, "Motivos das rejeições"})
                  .Com(kDetalhe, {Col("DATA_CREDITO"), 386, 391, "Data do crédito", Reading::DateDdMmYy})
                  .ComMovimento(kDetalhe, {.ocorrencias = {6, 8}});
  for (TipoDeRegistro& t : l.tipos)
    if (t.nome == kDetalhe) t.fixos = {{"CODIGO_EMPRESA_BANCO", db::Value()}};
  return l;
}

std::vector<Importador> ImportadoresCorrespondente() {
  const Leitura abc = ComDataDaOperacao(ComCarteira(ComNumeroDoCorrespondente(RetornoCorrespondente400(), 70)));
  const Leitura daycoval = Daycoval();
  return {
      Importador{"ex_importa_retorno_cobranca_correspondente_autbank",
                 "este Banco",
                 "este banco.",
                 {},
                 {{{1}, std::nullopt, RetornoCorrespondente400()}},
                 MotivosCorrespondente}
          .Resumo("layout de correspondente de referência"),
      Membro("abc_brasil", 246, "o Banco Abc Brasil", "o Abc Brasil.", abc, MotivosCorrespondente)
          .Resumo("layout de correspondente; número do banco em 95-107, o do correspondente em 63-70; carteira em 108"),
      Membro("daycoval", 707, "o Banco Daycoval", "o Daycoval.", daycoval, MotivosDaycoval)
          .Resumo("layout de correspondente, datas de 111-116"),
      Membro("daycoval_102018", 707, "o Banco Daycoval", "o Daycoval.",
             ComDataDaOperacao(ComNumeroDoCorrespondente(daycoval, 70)), MotivosDaycoval)
          .Resumo("como daycoval, com o número do correspondente"),
      Membro("fibrav3", 224, "o Banco Fibra", "o Fibra.", Fibra(70), MotivosFibraCorrespondente)
          .Resumo("layout de correspondente, tabelas de motivos próprias"),
      Membro("fibrav4", 224, "o Banco Fibra", "o Fibra.", Fibra(73), MotivosFibraCorrespondente)
          .Resumo("como fibrav3, nosso número em 63-73; exportado duas vezes"),
      Membro("sofisa", 637, "o Banco Sofisa", "o Sofisa.", Sofisa(70), MotivosCorrespondente)
          .Resumo("registros \"1\", \"7\" e \"8\""),
      Membro("sofisa_v2", 637, "o Banco Sofisa", "o Sofisa.", Sofisa(73), MotivosCorrespondente)
          .Resumo("como sofisa, número do correspondente em 63-73"),
      Membro("rendimento", 633, "o Banco Rendimento", "o Rendimento.", Rendimento(), MotivosRendimento)
          .Resumo("layout de correspondente; LINHA de 395-403"),
      Membro("prosper", 638, "o Banco Prosper", "o Prosper.", Prosper(), MotivosProsper)
          .Resumo("layout de correspondente, motivos reduzidos a \"-\""),
  };
}

}  // namespace cobranca::retorno
