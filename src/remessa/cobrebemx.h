// The CobreBemX automation component ("CobreBemX.ContaCorrente"), an outside
// party's remittance generator, as the generation driver uses it: the account
// properties, the remittance file's properties, the documents with theirs, and
// the call that writes the file. Implementations bridge to the component (on its
// home platform) or record the calls (tests); each property set reaches Define
// with the property's path, in the order the driver sets them.
#pragma once

#include <memory>
#include <string>

#include "db/value.h"

namespace cobranca::remessa {

// A document of DocumentosCobranca.
class CobreBemXDocumento {
 public:
  virtual ~CobreBemXDocumento() = default;

  // An entry of MeusDados.
  virtual void AdicionaMeusDados(const std::string& nome, const std::string& valor) = 0;

  void AcaoCobrancaRemessa(db::Value v) { Define("AcaoCobrancaRemessa", std::move(v)); }
  void NumeroDocumento(db::Value v) { Define("NumeroDocumento", std::move(v)); }
  void NumeroControle(db::Value v) { Define("NumeroControle", std::move(v)); }
  void NossoNumero(db::Value v) { Define("NossoNumero", std::move(v)); }
  void TipoDocumentoCobranca(db::Value v) { Define("TipoDocumentoCobranca", std::move(v)); }
  void BancoEmiteBoleto(bool v) { Define("BancoEmiteBoleto", db::Value::Integer(v ? 1 : 0)); }
  void CPFSacado(db::Value v) { Define("CPFSacado", std::move(v)); }
  void CNPJSacado(db::Value v) { Define("CNPJSacado", std::move(v)); }
  void NomeSacado(db::Value v) { Define("NomeSacado", std::move(v)); }
  void EnderecoSacado(db::Value v) { Define("EnderecoSacado", std::move(v)); }
  void BairroSacado(db::Value v) { Define("BairroSacado", std::move(v)); }
  void CidadeSacado(db::Value v) { Define("CidadeSacado", std::move(v)); }
  void EstadoSacado(db::Value v) { Define("EstadoSacado", std::move(v)); }
  void CepSacado(db::Value v) { Define("CepSacado", std::move(v)); }
  void DataDocumento(db::Value v) { Define("DataDocumento", std::move(v)); }
  void DataVencimento(db::Value v) { Define("DataVencimento", std::move(v)); }
  void DataProcessamento(db::Value v) { Define("DataProcessamento", std::move(v)); }
  void ValorDocumento(db::Value v) { Define("ValorDocumento", std::move(v)); }
  void ValorJurosDiaAtraso(db::Value v) { Define("ValorJurosDiaAtraso", std::move(v)); }
  void PercentualJurosDiaAtraso(db::Value v) { Define("PercentualJurosDiaAtraso", std::move(v)); }
  void ValorMultaAtraso(db::Value v) { Define("ValorMultaAtraso", std::move(v)); }
  void PercentualMultaAtraso(db::Value v) { Define("PercentualMultaAtraso", std::move(v)); }
  void ValorDesconto(db::Value v) { Define("ValorDesconto", std::move(v)); }
  void PercentualDesconto(db::Value v) { Define("PercentualDesconto", std::move(v)); }
  void ValorAbatimento(db::Value v) { Define("ValorAbatimento", std::move(v)); }
  void DiasProtesto(db::Value v) { Define("DiasProtesto", std::move(v)); }
  void InstrucaoCobranca3(db::Value v) { Define("InstrucaoCobranca3", std::move(v)); }
  void ValorInstrucaoCobranca3(db::Value v) { Define("ValorInstrucaoCobranca3", std::move(v)); }
  void PadroesBoletoDemonstrativo(db::Value v) { Define("PadroesBoleto.Demonstrativo", std::move(v)); }
  void PadroesBoletoInstrucoesCaixa(db::Value v) { Define("PadroesBoleto.InstrucoesCaixa", std::move(v)); }
  void SacadorAvalista(db::Value v) { Define("SacadorAvalista", std::move(v)); }
  void ControleProcessamentoDocumentoGravaRemessa(bool v) {
    Define("ControleProcessamentoDocumento.GravaRemessa", db::Value::Integer(v ? 1 : 0));
  }

 protected:
  virtual void Define(const char* propriedade, db::Value valor) = 0;
};

// The automation object of one account.
class CobreBemXContaCorrente {
 public:
  virtual ~CobreBemXContaCorrente() = default;

  void CodigoAgencia(db::Value v) { Define("CodigoAgencia", std::move(v)); }
  void NumeroContaCorrente(db::Value v) { Define("NumeroContaCorrente", std::move(v)); }
  void CodigoCedente(db::Value v) { Define("CodigoCedente", std::move(v)); }
  void ArquivoRemessaDiretorio(db::Value v) { Define("ArquivoRemessa.Diretorio", std::move(v)); }
  void ArquivoRemessaArquivo(db::Value v) { Define("ArquivoRemessa.Arquivo", std::move(v)); }
  void ArquivoRemessaLayout(db::Value v) { Define("ArquivoRemessa.Layout", std::move(v)); }
  void ArquivoRemessaDataGravacao(db::Value v) { Define("ArquivoRemessa.DataGravacao", std::move(v)); }
  void ArquivoRemessaSequencia(db::Value v) { Define("ArquivoRemessa.Sequencia", std::move(v)); }

  virtual void LimpaDocumentosCobranca() = 0;  // DocumentosCobranca.Clear
  // DocumentosCobranca.Add; the document lives as long as the object.
  virtual CobreBemXDocumento& AdicionaDocumento() = 0;
  virtual void GravaArquivoRemessa() = 0;

 protected:
  virtual void Define(const char* propriedade, db::Value valor) = 0;
};

// The library's own: there is no component on this platform, so creating the
// object fails as any failure of the route does.
std::unique_ptr<CobreBemXContaCorrente> CriaCobreBemX();

}  // namespace cobranca::remessa
