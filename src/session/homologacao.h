// The homologation records: per bank account and collection kind, whether the
// remittance parametrisation was approved with the bank and the enciphered key
// of what was approved; the divergences of the last check; the key history.
//
// These routines only read and write the records on the session's connection.
// The checks that build keys from the remittance rows and talk to the user are
// in remessa/homologacao_remessa.h.
#pragma once

#include <string>

namespace cobranca::session {

// The homologation state being checked.
struct THomologacaoBoleto {
  double Id_homologacao_boleto = 0;  // 0: no record
  std::string Homologado;            // "0" in homologation, "1" approved; "" when null
  std::string Chave_remessa;         // the stored enciphered key
  std::string Data_chave_remessa;
  std::string Usuario_chave_remessa;
  std::string Versao_chave_remessa;  // key composition version; "" or "0" count as "1"
  std::string Descricao_conta;
  double Sequencial_titulo_receber = 0;  // the title of the row being checked
  double Id_especie_cobranca = 0;
  double Sequencial_conta_corrente = 0;
  double Sequencial_remessa = 0;  // the batch of the row being checked
};

// The current record of the check; every check overwrites it.
extern THomologacaoBoleto HomologacaoBoletoAtual;

// The record of an account and collection kind, or a cleared one when none exists.
THomologacaoBoleto CarregaHomologacao(double sequencial_conta_corrente, double id_especie_cobranca);

// True when a record exists for the collection kind and account.
bool ExisteHomologacao(double id_especie_cobranca, double sequencial_conta_corrente);

// The divergence table holds the last check's result only.
void LimpaDivergenciaHomologacao();
bool ExisteDivergenciaHomologacao();
// One divergence of the current record's account, kind and title.
void GravaDivergenciaHomologacao(const std::string& campo_alterado, const std::string& valor_antigo,
                                 const std::string& valor_novo);

// Stores the enciphered key in the current record's row with the server time and
// the connected user, and writes one history row. A record whose `homologado` is
// null enters homologation (0); any other value is left as it is.
void GravaChaveHomologacao(const std::string& chave_cifrada);

}  // namespace cobranca::session
