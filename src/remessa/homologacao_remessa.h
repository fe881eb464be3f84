// The homologation checks the generation driver runs before a file is written:
// the key of the current parametrisation, built from the remittance rows and the
// bank configuration, compared with the approved one (or stored while the account
// is still in homologation), and the refusal of titles of collection kinds that
// have no homologation record for their account.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "remessa/arquivo_remessa_detalhe.h"

namespace cobranca::remessa {

// One value of the homologation key, version 1: where it comes from ('R' the
// remittance row, 'B' the bank query), its column and the label a divergence gets.
struct CampoChaveHomologacao {
  char origem;
  const char* coluna;
  const char* rotulo;
};
extern const std::array<CampoChaveHomologacao, 76> kCamposChaveHomologacao;

// The 76 values of the row and bank query joined with "|". An error while reading
// them is shown in an error box and ends the operation with a silent abort.
std::string MontaChaveHomologacao(db::Query& remessa, db::Query& banco);

// Writes one divergence per differing position, or the count divergence and a
// warning when the lists differ in length. Errors as in MontaChaveHomologacao.
void ComparaChaveHomologacao(const std::vector<std::string>& aprovada, const std::vector<std::string>& atual);

// Compares the current record's stored key with the current plain key. A stored key
// that cannot be deciphered is shown as an error and refuses the batch.
void ValidaChaveHomologacao(const std::string& chave_atual);

// Runs the check over the form's remittance rows; the caller then asks
// session::ExisteDivergenciaHomologacao. The rows are back on their first row after.
void VerificaHomologacao(TF_ArquivoRemessaDetalhe& form);

// True when the batch holds titles of a collection kind without a homologation
// record for their account: the message was shown and their instruction rows marked.
bool VerificaEspecieNaoHomologada(TF_ArquivoRemessaDetalhe& form);

// Stores the key of every approved record that has none yet, built from the
// latest sent batch of its account that holds a title of its kind. Gives the
// number of keys stored. For a new installation whose approvals were recorded
// without a key (the demo), since a key is enciphered with the installation's own
// cipher key and cannot be written beforehand.
int GravaChavesHomologadasSemChave();
// The same on a session of its own, opened with the given login.
int GravaChavesHomologadasSemChave(const db::ConnectionParams& login);

}  // namespace cobranca::remessa
