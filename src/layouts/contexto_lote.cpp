#include "layouts/contexto_lote.h"

#include <stdexcept>

#include "db/query.h"
#include "db/value.h"

namespace cobranca::layouts {

ContextoLote::ContextoLote(db::Connection& conn, double sequencial_remessa, int indice, std::string nome_arquivo)
    : form_(conn) {
  db::Query lote(conn,
                 "SELECT CODIGO_BANCO, NVL(SEQUENCIAL_CONTA_CORRENTE, 0) SEQUENCIAL_CONTA_CORRENTE "
                 "FROM KORAX_FIN.REMESSA WHERE SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA");
  lote.ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa);
  lote.Open();
  if (lote.Eof()) throw std::runtime_error("remittance batch " + db::FormatDouble(sequencial_remessa) + " not found");
  const double banco = static_cast<double>(lote.FieldByName("CODIGO_BANCO").AsInteger());
  const double conta = lote.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();

  form_.Q_Banco.ParamByName("CODIGO_BANCO").SetFloat(banco);
  form_.Q_Banco.ParamByName("SEQUENCIAL_CONTA").SetFloat(conta);
  form_.Q_Banco.Open();
  if (!form_.Q_Banco.Eof()) export_ = form_.Q_Banco.FieldByName("REMESSA_COBRANCA_ELETRONICA").AsString();

  if (indice >= 0) {
    form_.rgLayout.item_index = indice;
  } else {
    form_.CarregaLayoutConta(conta);
  }
  // after the index: it decides which rows statement the layout walks
  form_.AbreRemessa(banco, sequencial_remessa);
  form_.nome_arquivo = std::move(nome_arquivo);
}

}  // namespace cobranca::layouts
