#include "retorno/bradesco.h"

#include <string>

#include "retorno/registro.h"

namespace cobranca::retorno {

namespace {

using text::Reading;

// Collateralised collection credits on the occurrence date; a blank credit date
// takes the header's. Where the member says so, zeros there are the occurrence
// date too.
void Credito(RegistroLido& r, bool zeros_sao_a_ocorrencia) {
  const std::string& ocorrencia = r.Texto(Col("DATA_MOVIMENTO"));
  std::string texto = r.caucionada() == 1 ? ocorrencia : r.Texto(Col("DATA_CREDITO"));
  if (r.caucionada() != 1 && zeros_sao_a_ocorrencia && texto == "000000") texto = ocorrencia;
  if (texto.empty()) texto = r.DoArquivo("DATA_CREDITO");
  MemField credito = r.Coluna("DATA_CREDITO");
  if (std::optional<double> data = DataDDMMAA(texto)) credito.SetDateTime(*data);
  else credito.Clear();
}

void CreditoOuCabecalho(RegistroLido& r) { Credito(r, false); }
void CreditoZeradoPelaOcorrencia(RegistroLido& r) { Credito(r, true); }

// A member: what it changes of the Bradesco reference.
struct Membro {
  const char* exportacao;
  const char* assunto_arquivo = "o Banco Bradesco";
  const char* assunto_layout = "o Bradesco.";
  std::vector<int> indices = {1, 2};  // CNAB 444 reads as CNAB 400
  Bancos bancos = {237, 237, 237, 237};
  Leitura leitura = RetornoBradesco400();
  const TabelaMotivos& (*motivos)() = MotivosBradesco;
  const char* resumo = "";
};

const Movimento kLiquidaNaFactoring = {.ocorrencias = {6, 15, 17}};

}  // namespace

Leitura RetornoBradesco400() {
  return {
      .largura = 400,
      .codigos = {{1, 1, "Identificação do registro", "tipo de registro"},
                  {2, 2, "Identificação do arquivo-retorno", "código do arquivo-retorno"}},
      .tipos =
          {
              {.nome = "header",
               .codigo = {"0", "2"},
               .papel = Papel::Cabecalho,
               .campos =
                   {
                       {Entrada::Nenhuma, 3, 9, "Literal retorno"},
                       {Entrada::Nenhuma, 10, 11, "Código do serviço", Reading::Digits},
                       {Entrada::Nenhuma, 12, 26, "Literal serviço"},
                       {Entrada::Nenhuma, 27, 46, "Código da empresa", Reading::Digits},
                       {Entrada::Nenhuma, 47, 76, "Nome da empresa por extenso"},
                       {Entrada::Nenhuma, 77, 79, "Número do banco na câmara de compensação", Reading::Digits},
                       {Entrada::Nenhuma, 80, 94, "Nome do banco por extenso"},
                       {Entrada::Nenhuma, 95, 100, "Data da gravação do arquivo", Reading::DateDdMmYy},
                       {DoArquivo("DATA_CREDITO"), 380, 385, "Data do crédito", Reading::DateDdMmYy},
                       {Entrada::Nenhuma, 395, 400, "Nº sequencial do registro", Reading::Digits},
                   }},
              {.nome = "detalhe",
               .codigo = {"1", ""},
               .papel = Papel::Evento,
               .campos =
                   {
                       {Entrada::CodigoEmpresa, 21, 37, "Identificação da empresa no banco"},
                       {Entrada::NumeroConta, 31, 36, "Conta corrente da empresa", Reading::Digits},
                       {Col("SEU_NUMERO"), 38, 62, "Nº controle do participante"},
                       {Entrada::ChaveConta, 38, 47, "Controle do participante: chave da conta", Reading::Digits},
                       {Entrada::ChaveTitulo, 48, 62, "Controle do participante: chave do título", Reading::Digits},
                       {Col("NOSSO_NUMERO"), 71, 81, "Identificação do título no banco (nosso número)"},
                       {Col("CODIGO_OCORRENCIA"), 109, 110, "Identificação de ocorrência", Reading::Digits},
                       {Col("DATA_MOVIMENTO"), 111, 116, "Data da ocorrência no banco", Reading::DateDdMmYy},
                       {Col("DATA_OPERACAO"), 111, 116, "Data da ocorrência no banco", Reading::DateDdMmYy},
                       {Col("VALOR_DESPESA"), 176, 188, "Despesas de cobrança", Reading::Amount, 2},
                       {Col("VALOR_DESPESA"), 189, 201, "Outras despesas / custas de protesto", Reading::Amount, 2},
                       {Col("VALOR_PAGO"), 254, 266, "Valor pago", Reading::Amount, 2},
                       {Col("DATA_CREDITO"), 296, 301, "Data do crédito", Reading::DateDdMmYy},
                       {Entrada::Motivos, 319, 338, "Motivos das rejeições para os códigos de ocorrência"},
                       {Col("LINHA"), 395, 400, "Nº sequencial do registro", Reading::Digits},
                   },
               .fixos = {{"CODIGO_EMPRESA_BANCO", db::Value()}},
               .movimento = {.liquida_titulo = true},
               .regra = CreditoOuCabecalho},
              // the beneficiaries of a credit split, sent back for the titles that have one
              {.nome = "rateio de crédito",
               .codigo = {"3", ""},
               .campos = {{Entrada::Nenhuma, 395, 400, "Nº sequencial do registro", Reading::Digits}}},
              {.nome = "trailer",
               .codigo = {"9", ""},
               .campos =
                   {
                       {Entrada::Nenhuma, 3, 4, "Identificação do tipo de registro", Reading::Digits},
                       {Entrada::Nenhuma, 5, 7, "Código do banco", Reading::Digits},
                       {Entrada::Nenhuma, 395, 400, "Nº sequencial do registro", Reading::Digits},
                   }},
          },
  };
}

std::vector<Importador> ImportadoresBradesco() {
  const Leitura sem_data_operacao = RetornoBradesco400().Sem("detalhe", Col("DATA_OPERACAO"));
  const Membro membros[] = {
      {.exportacao = "ex_importa_retorno_cobranca_bradesco", .resumo = "membro de referência do CNAB 400"},
      {.exportacao = "ex_importa_retorno_cobranca_athena",
       .assunto_arquivo = "o Banco Athena",
       .assunto_layout = "o Athena.",
       .leitura = RetornoBradesco400().ComMovimento("detalhe", kLiquidaNaFactoring),
       .resumo = "layout Bradesco"},
      {.exportacao = "ex_importa_retorno_cobranca_sulinvest",
       .indices = {1},
       .leitura = sem_data_operacao.ComMovimento("detalhe", {.ocorrencias = {6, 15, 17, 90, 92}}),
       .resumo = "layout Bradesco"},
      {.exportacao = "ex_importa_retorno_cobranca_vale_cred",
       .assunto_arquivo = "o Factoring ValeCred",
       .assunto_layout = "a ValeCred.",
       .indices = {1},
       .leitura = sem_data_operacao.ComMovimento("detalhe", kLiquidaNaFactoring),
       .resumo = "layout Bradesco"},
      {.exportacao = "ex_importa_retorno_RedFactoring",
       .indices = {1},
       .leitura = sem_data_operacao.Com("detalhe", {Col("DATA_CREDITO"), 111, 116, "Data do crédito", Reading::DateDdMmYy})
                      .ComMovimento("detalhe", kLiquidaNaFactoring),
       .resumo = "layout Bradesco, data do crédito de 111-116"},
      {.exportacao = "ex_importa_retorno_cobranca_factoring_na",
       .assunto_layout = "o Factoring NA.",
       .indices = {1},
       .leitura = sem_data_operacao
                      .Com("header", {DoArquivo("DATA_CREDITO"), 296, 301, "Data do crédito", Reading::DateDdMmYy})
                      .Com("detalhe", {Col("NOSSO_NUMERO"), 63, 79, "Identificação do título (nosso número)"})
                      .Sem("detalhe", Entrada::CodigoEmpresa)
                      .Com("detalhe", {Col("VALOR_DESPESA"), 176, 188, "Despesas de cobrança", Reading::Amount, 2})
                      .ComRegra("detalhe", CreditoZeradoPelaOcorrencia)
                      .ComMovimento("detalhe", {.ocorrencias = {5, 36, 37, 53}}),
       .motivos = MotivosFactoringNa,
       .resumo = "layout Bradesco, tabela de motivos própria"},
      {.exportacao = "ex_importa_retorno_cobranca_sifra_opiniao",
       .assunto_arquivo = "o Banco Sifra/Opinião",
       .indices = {1},
       .bancos = {348, 348, 348, 348},
       .leitura = sem_data_operacao
                      .Com("header", {DoArquivo("DATA_CREDITO"), 126, 131, "Data do crédito", Reading::DateDdMmYy})
                      .Com("detalhe", {Col("NOSSO_NUMERO"), 127, 141, "Identificação do título (nosso número)"})
                      .Com("detalhe", {Entrada::CodigoEmpresa, 18, 28, "Identificação da empresa"})
                      .Sem("detalhe", Col("VALOR_DESPESA"))
                      .Com("detalhe", {Col("DATA_CREDITO"), 111, 116, "Data do crédito", Reading::DateDdMmYy}),
       .resumo = "layout Bradesco, nosso número em 127-141"},
      {.exportacao = "ex_importa_retorno_cobranca_bocombbm",
       .assunto_arquivo = "o Banco Bocom BBM",
       .assunto_layout = "o Bocom BBM.",
       .bancos = {.nome = 107, .titulo = 33, .conta = 33, .liquida = 107},
       .leitura = RetornoBradesco400().Com(
           "detalhe", {Col("NOSSO_NUMERO"), 71, 82, "Identificação do título no banco (nosso número)"}),
       .resumo = "layout Bradesco, nosso número em 71-82"},
      {.exportacao = "ex_importa_retorno_cobranca_qi_quata",
       .assunto_arquivo = "o Banco QI SCD",
       .bancos = {.nome = 329, .titulo = 237, .conta = 329, .liquida = 329},
       .resumo = "layout Bradesco"},
      {.exportacao = "ex_importa_retorno_cobranca_uy3",
       .assunto_arquivo = "o Banco UY3",
       .assunto_layout = "o UY3.",
       .bancos = {457, 457, 457, 457},
       .resumo = "layout Bradesco"},
  };
  std::vector<Importador> importadores;
  for (const Membro& m : membros) {
    importadores.push_back(
        {m.exportacao, m.assunto_arquivo, m.assunto_layout, m.bancos, {{m.indices, std::nullopt, m.leitura}}, m.motivos});
    importadores.back().Resumo(m.resumo);
  }
  return importadores;
}

}  // namespace cobranca::retorno
