#include "retorno/bradesco.h"

#include <algorithm>
#include <string>

#include "framework/mensagem.h"
#include "retorno/moldura.h"
#include "retorno/registro.h"
#include "retorno/rotinas_retorno.h"

namespace cobranca::retorno {

namespace {

// The last position the detail record is read at (LINHA, 395-400).
constexpr size_t kFimDoDetalhe = 400;

std::string Le(const Registro& r, Campo c) { return r.Copy(c.posicao, c.largura); }

class LeitorBradesco : public LeitorRetorno {
 public:
  LeitorBradesco(TF_ArquivoRetornoDetalhe& ctx, const MembroBradesco& membro) : ctx_(ctx), m_(membro) {}

  void LeLinha(const Registro& r) override {
    if (r.Copy(1, 2) == "02") credito_cabecalho_ = Le(r, m_.credito_cabecalho);
    if (r.Copy(1, 1) != "1") return;
    r.ExigeTamanho(kFimDoDetalhe);

    MemDataSet& ds = ctx_.cdsRetorno;
    auto campo = [&](const char* nome) { return ds.FieldByName(nome); };
    ds.Append();
    campo("CODIGO_EMPRESA_BANCO").Clear();
    campo("SEU_NUMERO").SetText(r.Copy(38, 25));
    const std::string nosso_numero = Le(r, m_.nosso_numero);
    campo("NOSSO_NUMERO").SetText(nosso_numero);

    const double titulo = LocalizaTitulo(ctx_, nosso_numero, 0, Numero(r.Copy(48, 15)), m_.bancos.titulo);
    campo("SEQUENCIAL_TITULO_RECEBER").SetFloat(titulo);
    const ContaEncontrada conta = LocalizaConta(
        ctx_, {m_.codigo_empresa ? Le(r, *m_.codigo_empresa) : std::string(), Numero(r.Copy(38, 10)), 0, titulo,
               Numero(r.Copy(31, 6)), m_.bancos.conta});
    campo("SEQUENCIAL_CONTA_CORRENTE").SetFloat(conta.conta_credito);
    campo("SEQUENCIAL_CONTA_ORIGINAL").SetFloat(conta.conta_titulo);

    const double codigo_ocorrencia = Numero(r.Copy(109, 2));
    const int ocorrencia = Inteiro(codigo_ocorrencia);
    campo("CODIGO_OCORRENCIA").SetFloat(codigo_ocorrencia);

    const std::string texto_movimento = r.Copy(111, 6);
    const std::optional<double> movimento = DataDDMMAA(texto_movimento);
    campo("DATA_MOVIMENTO").Clear();
    if (movimento) campo("DATA_MOVIMENTO").SetDateTime(*movimento);
    if (m_.data_operacao) {
      if (movimento) campo("DATA_OPERACAO").SetDateTime(*movimento);
      else campo("DATA_OPERACAO").Clear();
    }

    if (m_.despesa) {
      // summed in cents, so 1234 and 100 give exactly 13.34
      double centavos = Numero(Le(r, *m_.despesa));
      if (m_.outra_despesa) centavos += Numero(Le(r, *m_.outra_despesa));
      campo("VALOR_DESPESA").SetFloat(centavos / 100);
    }
    campo("VALOR_PAGO").SetFloat(Valor(r.Copy(254, 13)));

    // Collateralised collection credits on the occurrence date.
    campo("DATA_CREDITO").Clear();
    std::string credito = conta.caucionada == 1 ? texto_movimento : Le(r, m_.data_credito);
    if (conta.caucionada != 1 && m_.credito_zerado_usa_movimento && credito == "000000") credito = texto_movimento;
    if (credito.empty() && !credito_cabecalho_.empty()) credito = credito_cabecalho_;
    if (std::optional<double> data = DataDDMMAA(credito)) campo("DATA_CREDITO").SetDateTime(*data);

    campo("MOTIVO_REJEICAO").SetText(DescreveMotivos(r.Copy(319, 20), ocorrencia, m_.motivos()));
    campo("LINHA").SetFloat(Numero(r.Copy(395, 6)));

    CompletaRetorno(ctx_, titulo, conta.conta_titulo, conta.conta_credito);
    campo("EXECUTA_RET_INSTRUCAO").SetInteger(1);
    if (Liquida(ocorrencia)) campo("EXECUTA_MOV_BANCARIO").SetInteger(1);
    ds.Post();
  }

 private:
  bool Liquida(int ocorrencia) {
    const std::vector<int>& lista = m_.ocorrencias_movimento;
    if (!lista.empty()) return std::find(lista.begin(), lista.end(), ocorrencia) != lista.end();
    return LiquidaTitulo(ctx_, ocorrencia, m_.bancos.liquida) > 0;
  }

  TF_ArquivoRetornoDetalhe& ctx_;
  const MembroBradesco& m_;
  std::string credito_cabecalho_;  // from the "02" header, for the rest of the file
};

}  // namespace

const std::vector<MembroBradesco>& MembrosBradesco() {
  static const std::vector<MembroBradesco> membros = {
      {.exportacao = "ex_importa_retorno_cobranca_bradesco"},
      {.exportacao = "ex_importa_retorno_cobranca_athena",
       .assunto_arquivo = "o Banco Athena",
       .assunto_layout = "o Athena.",
       .ocorrencias_movimento = {6, 15, 17}},
      {.exportacao = "ex_importa_retorno_cobranca_sulinvest",
       .le_cnab444 = false,
       .data_operacao = false,
       .ocorrencias_movimento = {6, 15, 17, 90, 92}},
      {.exportacao = "ex_importa_retorno_cobranca_vale_cred",
       .assunto_arquivo = "o Factoring ValeCred",
       .assunto_layout = "a ValeCred.",
       .le_cnab444 = false,
       .data_operacao = false,
       .ocorrencias_movimento = {6, 15, 17}},
      {.exportacao = "ex_importa_retorno_RedFactoring",
       .le_cnab444 = false,
       .data_operacao = false,
       .data_credito = {111, 6},
       .ocorrencias_movimento = {6, 15, 17}},
      {.exportacao = "ex_importa_retorno_cobranca_factoring_na",
       .assunto_layout = "o Factoring NA.",
       .le_cnab444 = false,
       .credito_cabecalho = {296, 6},
       .nosso_numero = {63, 17},
       .codigo_empresa = std::nullopt,
       .outra_despesa = std::nullopt,
       .data_operacao = false,
       .credito_zerado_usa_movimento = true,
       .ocorrencias_movimento = {5, 36, 37, 53},
       .motivos = MotivosFactoringNa},
      {.exportacao = "ex_importa_retorno_cobranca_sifra_opiniao",
       .assunto_arquivo = "o Banco Sifra/Opinião",
       .le_cnab444 = false,
       .bancos = {.nome = 348, .titulo = 348, .conta = 348, .liquida = 348},
       .credito_cabecalho = {126, 6},
       .nosso_numero = {127, 15},
       .codigo_empresa = Campo{18, 11},
       .despesa = std::nullopt,
       .outra_despesa = std::nullopt,
       .data_operacao = false,
       .data_credito = {111, 6}},
      {.exportacao = "ex_importa_retorno_cobranca_bocombbm",
       .assunto_arquivo = "o Banco Bocom BBM",
       .assunto_layout = "o Bocom BBM.",
       .bancos = {.nome = 107, .titulo = 33, .conta = 33, .liquida = 107},
       .nosso_numero = {71, 12}},
      {.exportacao = "ex_importa_retorno_cobranca_qi_quata",
       .assunto_arquivo = "o Banco QI SCD",
       .bancos = {.nome = 329, .titulo = 237, .conta = 329, .liquida = 329}},
      {.exportacao = "ex_importa_retorno_cobranca_uy3",
       .assunto_arquivo = "o Banco UY3",
       .assunto_layout = "o UY3.",
       .bancos = {.nome = 457, .titulo = 457, .conta = 457, .liquida = 457}},
  };
  return membros;
}

const MembroBradesco* MembroBradescoPorExportacao(std::string_view exportacao) {
  for (const MembroBradesco& m : MembrosBradesco())
    if (exportacao == m.exportacao) return &m;
  return nullptr;
}

std::unique_ptr<LeitorRetorno> NovoLeitorBradesco(TF_ArquivoRetornoDetalhe& ctx, const MembroBradesco& membro) {
  return std::make_unique<LeitorBradesco>(ctx, membro);
}

void ImportaRetornoBradesco(TF_ArquivoRetornoDetalhe& ctx, const MembroBradesco& membro) {
  Moldura moldura{membro.bancos.nome, membro.assunto_arquivo, [&](int indice) -> std::unique_ptr<LeitorRetorno> {
                    if (indice == 0) {
                      framework::ExibeMensagem(MensagemLayout(membro.assunto_layout), framework::TtipoMensagem::alerta);
                      return nullptr;
                    }
                    if (indice == 1 || (indice == 2 && membro.le_cnab444))
                      return NovoLeitorBradesco(ctx, membro);
                    return nullptr;
                  }};
  ImportaRetorno(ctx, moldura);
}

}  // namespace cobranca::retorno
