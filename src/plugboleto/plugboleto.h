// The client of the PlugBoleto online registration service. For accounts that
// collect through it, the generation driver hands a batch's boletos (already
// registered at the service under their integration ids) to one of the three
// lots below instead of writing a CNAB file itself:
//
//   remittance lot   entry of boletos at the bank     EnviaLoteRemessa
//   write-off lot    baixa                            EnviaLoteBaixa
//   change lot       due date, value or abatement     EnviaLoteAlteracao
//
// In manual mode the CNAB file the service produces comes back, the user saves it
// and the batch row records it; in automatic mode the service sends it to the
// bank and the batch row records the sending. Plain routines, no state between
// calls. Failures are ErroPlugBoleto (and its HTTP kinds) with a message for the
// user; a batch row is written in one statement, only after the service's whole
// answer has been read and checked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/query.h"
#include "plugboleto/cliente_http.h"
#include "plugboleto/configuracao.h"
#include "plugboleto/erro.h"
#include "plugboleto/lote_json.h"
#include "plugboleto/registro_remessa.h"

namespace cobranca::plugboleto {

// The account's TIPO_REMESSA: 'PM' manual (0), 'PA' automatic (1).
enum class ModoEnvio { manual = 0, automatico = 1 };

// The file beside the host program that keeps the last automatic lot.
inline constexpr const char* kArquivoRemessaAutomatica = "QUELVANIRemessaAutomatica.txt";

// Lots. An empty list sends nothing. Every id of the list goes into the lot, as a
// JSON string exactly as stored.
void EnviaLoteRemessa(const std::vector<std::string>& ids, int64_t sequencial_remessa, int64_t codigo_empresa,
                      ModoEnvio modo);
void EnviaLoteBaixa(const std::vector<std::string>& ids, int64_t sequencial_remessa, int64_t codigo_empresa,
                    ModoEnvio modo);
// tipo_alteracao is the instruction's service occurrence: 0 due date, 1 value,
// 2 abatement. An HTTP error status shows the warning about the instruction not
// being set up for the bank and ends the user action with a silent abort.
void EnviaLoteAlteracao(const std::vector<InstrucaoAlteracao>& instrucoes, int tipo_alteracao, ModoEnvio modo);

// The rows of an open instruction dataset, first to last, read by column name.
std::vector<InstrucaoAlteracao> LeInstrucoesAlteracao(db::Query& instrucoes);

// A new client carrying the service's headers; the caller owns it.
std::unique_ptr<ClienteHTTP> CriaClienteHTTP();
std::unique_ptr<ClienteHTTP> CriaClienteHTTP(const ConfiguracaoPlugBoleto& config);

// The consultation that opens a remittance or write-off lot: what the service
// knows of each id. The lot that follows names every id whatever the answer.
std::vector<SituacaoBoleto> ConsultaBoletos(ClienteHTTP& cliente, const std::vector<std::string>& ids);

// The change-lot body as JSON text (see CorpoAlteracao). Every row is checked
// first; then each row's title gets TIPO_REMESSA 'PA'.
std::string MontaJSONAlteracao(const std::vector<InstrucaoAlteracao>& instrucoes, int tipo_alteracao);

// A lot result in manual mode. With success elements, each in turn: the save
// dialog proposes the service's name reduced to a plain file name; a confirmed
// file gets the decoded CNAB text and the company's remittance folder becomes
// its folder; the batch row gets the situation letter, the file's text, the
// message and the chosen path (the proposed name when the dialog was cancelled:
// the service did produce the file, and the row keeps it). Without success
// elements, one error row per failure.
void ProcessaRetornoLote(const std::string& resposta, int64_t sequencial_remessa, int64_t codigo_empresa);

// An automatic sending: the body posted replaces the file kArquivoRemessaAutomatica
// in the host's folder, and the batch row becomes 'E', "Remessa Encaminhada ao
// Banco", named "Remessa Automatica <batch>".
void RegistraRemessaAutomatica(std::string_view texto, int64_t sequencial_remessa);

}  // namespace cobranca::plugboleto
