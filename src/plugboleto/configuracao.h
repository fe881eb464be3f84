// The deployment settings of the online registration client: where the service
// lives, the three credentials it asks for, how long to wait for it, and where the
// automatic-mode copy of a lot goes. Read afresh for every lot, so a change of
// settings needs no restart.
#pragma once

#include <string>

namespace cobranca::plugboleto {

// Setting names (see README, "Deployment settings").
inline constexpr const char* kSettingUrl = "plugboleto_url";
inline constexpr const char* kSettingCnpjSh = "plugboleto_cnpj_sh";
inline constexpr const char* kSettingToken = "plugboleto_token";
inline constexpr const char* kSettingCnpjCedente = "plugboleto_cnpj_cedente";
inline constexpr const char* kSettingTimeoutMs = "plugboleto_timeout_ms";
inline constexpr const char* kSettingConnectTimeoutMs = "plugboleto_connect_timeout_ms";
inline constexpr const char* kSettingEsperaBaixaMs = "plugboleto_wait_baixa_ms";
inline constexpr const char* kSettingEsperaAlteracaoMs = "plugboleto_wait_alteracao_ms";
inline constexpr const char* kSettingPastaHost = "plugboleto_host_dir";

// The service's test (homologation) environment. Its real address is the
// vendor's to give: this placeholder lies in a reserved domain that never
// resolves, so an unconfigured installation fails at once and sends nothing.
inline constexpr const char* kUrlHomologacao = "https://homologacao.plugboleto.invalid";

struct ConfiguracaoPlugBoleto {
  std::string url = kUrlHomologacao;  // scheme and host, no trailing "/"
  std::string cnpj_sh;                // software house, header cnpj-sh
  std::string token;                  // secret: header token-sh only
  std::string cnpj_cedente;           // beneficiary, header cnpj-cedente
  long timeout_ms = 60000;            // a whole request
  long connect_timeout_ms = 15000;
  long espera_baixa_ms = 2500;        // before fetching a write-off result
  long espera_alteracao_ms = 5000;    // before fetching a change result
};

// The settings of the session object. A missing credential, a value with
// control characters or a malformed number is refused with a message that names
// the setting, never its value.
ConfiguracaoPlugBoleto LeConfiguracaoPlugBoleto();

// The host program's folder, where the automatic-mode copy of a lot is kept: the
// setting when the host gives one, otherwise the folder of the running program.
std::string LePastaHost();

}  // namespace cobranca::plugboleto
