#include "retorno/cnab240.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "retorno/registro.h"
#include "retorno/rotinas_retorno.h"

namespace cobranca::retorno {

namespace {

// The last positions each segment is read at.
constexpr size_t kFimDoSegmentoT = 130;
constexpr size_t kFimDoSegmentoU = 153;

bool Contem(const std::vector<int>& lista, int ocorrencia) {
  return std::find(lista.begin(), lista.end(), ocorrencia) != lista.end();
}

class LeitorCnab240 : public LeitorRetorno {
 public:
  LeitorCnab240(TF_ArquivoRetornoDetalhe& ctx, const MembroCnab240& membro, double banco, int indice)
      : ctx_(ctx), m_(membro), banco_(banco), indice_(indice) {}

  void LeLinha(const Registro& r) override {
    const std::string tipo = r.Copy(8, 1);
    if (tipo == "1") credito_lote_ = r.Copy(200, 8);
    if (tipo != "3") return;
    // by the segment's code: another segment read as a U would overwrite the
    // dates and amounts of the last event
    const std::string segmento = r.Copy(14, 1);
    if (segmento == "T") SegmentoT(r);
    else if (segmento == "U") SegmentoU(r);
    else throw std::runtime_error("segmento \"" + segmento + "\" desconhecido");
  }

 private:
  // What a U segment needs of the event its T segment posted.
  struct UltimoT {
    size_t registro;  // the row in cdsRetorno
    double titulo, conta_titulo, conta_credito;
    int caucionada;
  };

  std::string NossoNumero(const Registro& r) const {
    if (!m_.posicoes_por_banco) return r.Copy(38, 20);
    if (indice_ == 1) return r.Copy(47, 11);
    return banco_ == 341 ? r.Copy(41, 9) : r.Copy(38, 20);
  }

  double NumeroConta(const Registro& r) const {
    return Numero(m_.posicoes_por_banco && banco_ == 341 ? r.Copy(31, 5) : r.Copy(24, 12));
  }

  void SegmentoT(const Registro& r) {
    ultimo_.reset();  // U segments after a T that fails belong to no row
    r.ExigeTamanho(kFimDoSegmentoT);
    MemDataSet& ds = ctx_.cdsRetorno;
    auto campo = [&](const char* nome) { return ds.FieldByName(nome); };
    ds.Append();
    ++contador_t_;
    const std::string seu_numero = r.Copy(106, 25);
    campo("SEU_NUMERO").SetText(seu_numero);
    const std::string nosso_numero = NossoNumero(r);
    campo("NOSSO_NUMERO").SetText(nosso_numero);
    const double titulo = LocalizaTitulo(ctx_, nosso_numero, 0, Numero(r.Copy(116, 15)), banco_);
    campo("SEQUENCIAL_TITULO_RECEBER").SetFloat(titulo);
    const ContaEncontrada conta =
        LocalizaConta(ctx_, {seu_numero, Numero(r.Copy(106, 10)), 0, titulo, NumeroConta(r), banco_});
    campo("SEQUENCIAL_CONTA_CORRENTE").SetFloat(conta.conta_credito);
    campo("SEQUENCIAL_CONTA_ORIGINAL").SetFloat(conta.conta_titulo);
    const double codigo_ocorrencia = Numero(r.Copy(16, 2));
    campo("CODIGO_OCORRENCIA").SetFloat(codigo_ocorrencia);
    campo("LINHA").SetFloat(contador_t_);
    CompletaRetorno(ctx_, titulo, conta.conta_titulo, conta.conta_credito);
    campo("EXECUTA_RET_INSTRUCAO").SetInteger(1);
    if ((!m_.movimento_t_banco || *m_.movimento_t_banco == banco_) &&
        Contem(m_.movimento_t, Inteiro(codigo_ocorrencia)))
      campo("EXECUTA_MOV_BANCARIO").SetInteger(1);
    ds.Post();
    ultimo_ = UltimoT{ds.RecordCount() - 1, titulo, conta.conta_titulo, conta.conta_credito, conta.caucionada};
  }

  void SegmentoU(const Registro& r) {
    // Completing another event's row would overwrite it with this event's amounts.
    if (!ultimo_) throw std::runtime_error("segmento U sem o segmento T do seu evento");
    r.ExigeTamanho(kFimDoSegmentoU);
    MemDataSet& ds = ctx_.cdsRetorno;
    auto campo = [&](const char* nome) { return ds.FieldByName(nome); };
    ds.MoveTo(ultimo_->registro);
    ds.Edit();
    const std::optional<double> movimento = DataDDMMAAAA(r.Copy(138, 8));
    campo("DATA_MOVIMENTO").Clear();
    if (movimento) campo("DATA_MOVIMENTO").SetDateTime(*movimento);
    campo("VALOR_DESPESA").SetFloat(Valor(r.Copy(108, 15)));
    campo("VALOR_PAGO").SetFloat(Valor(r.Copy(78, 15)));
    campo("DATA_CREDITO").Clear();
    if (std::optional<double> credito = DataDDMMAAAA(r.Copy(146, 8))) campo("DATA_CREDITO").SetDateTime(*credito);
    if (ultimo_->caucionada == 1) {
      // collateralised collection credits on the occurrence date, else on the batch's
      if (movimento) campo("DATA_CREDITO").SetDateTime(*movimento);
      else if (credito_lote_ != "00000000")
        if (std::optional<double> lote = DataDDMMAAAA(credito_lote_)) campo("DATA_CREDITO").SetDateTime(*lote);
    }
    campo("MOTIVO_REJEICAO").SetText("");
    campo("LINHA").SetFloat(contador_t_);
    CompletaRetorno(ctx_, ultimo_->titulo, ultimo_->conta_titulo, ultimo_->conta_credito);
    campo("EXECUTA_RET_INSTRUCAO").SetInteger(1);
    if (Contem(m_.movimento_u, Inteiro(campo("CODIGO_OCORRENCIA").AsFloat())))
      campo("EXECUTA_MOV_BANCARIO").SetInteger(1);
    ds.Post();
  }

  TF_ArquivoRetornoDetalhe& ctx_;
  const MembroCnab240& m_;
  const double banco_;
  const int indice_;
  std::string credito_lote_;  // batch header 200-207; a later batch replaces it
  int64_t contador_t_ = 0;
  std::optional<UltimoT> ultimo_;
};

}  // namespace

const std::vector<MembroCnab240>& MembrosCnab240() {
  static const std::vector<MembroCnab240> membros = {
      {.exportacao = "ex_importa_retorno_cobranca_cnab240"},
  };
  return membros;
}

const MembroCnab240* MembroCnab240PorExportacao(std::string_view exportacao) {
  for (const MembroCnab240& m : MembrosCnab240())
    if (exportacao == m.exportacao) return &m;
  return nullptr;
}

std::unique_ptr<LeitorRetorno> NovoLeitorCnab240(TF_ArquivoRetornoDetalhe& ctx, const MembroCnab240& membro,
                                                 double banco, int indice) {
  return std::make_unique<LeitorCnab240>(ctx, membro, banco, indice);
}

void ImportaRetornoCnab240(TF_ArquivoRetornoDetalhe& ctx, const MembroCnab240& membro) {
  const double banco = membro.banco.value_or(ctx.codigo_banco);
  const std::string assunto = membro.assunto_arquivo ? membro.assunto_arquivo : "o Banco " + TextoNumero(banco);
  Moldura moldura{banco, assunto, [&](int indice) -> std::unique_ptr<LeitorRetorno> {
                    if (indice != 0 && indice != 1) return nullptr;
                    return NovoLeitorCnab240(ctx, membro, banco, indice);
                  }};
  ImportaRetorno(ctx, moldura);
}

}  // namespace cobranca::retorno
