// The routines every return importer shares: file-name validation, the title and
// account lookups, the completion of a return row from its title, the occurrence
// translation, the liquidation test and the error log. Each runs its own short
// queries on the return screen's connection.
#pragma once

#include <string>

#include "framework/user_interaction.h"
#include "retorno/arquivo_retorno_detalhe.h"

namespace cobranca::retorno {

// true when the file name must be checked for this account: an existing account
// whose VALIDA_PREFIXO_EXT_RETORNO is 1, or an account key that is not registered.
bool ValidaPrefixoExtensao(TF_ArquivoRetornoDetalhe& ctx, double conta);

// true when the file may be read for the bank: its name starts with the return
// prefix and has the return extension registered for the bank or for the account
// of the return batch (both compared in upper case).
bool ValidaNomeArquivoRetorno(TF_ArquivoRetornoDetalhe& ctx, const std::string& nome_arquivo, double banco);

// The title of a return record, tried in order while none is found: the title key
// the remittance wrote into the seu-número field, the digits of the nosso número
// within the account, the nosso número as the bank prints it among the bank's open
// titles, the digits in any account. 0 when none is found. `conta` 0 means any.
double LocalizaTitulo(TF_ArquivoRetornoDetalhe& ctx, const std::string& nosso_numero, double conta, double titulo,
                      double banco);

// The title whose fund identifier is `identificador`; 0 when none.
double LocalizaTituloIdentificador(TF_ArquivoRetornoDetalhe& ctx, double identificador);

// What a return record tells of its account.
struct ContaLida {
  std::string codigo_empresa;  // the company's code at the bank, as read
  double conta = 0;            // account key the remittance wrote into the seu-número field
  double carteira = 0;         // the bank's portfolio, 0 when not read
  double titulo = 0;           // title key found for the record
  double numero_conta = 0;     // account number, as read
  double banco = 0;
};

struct ContaEncontrada {
  double conta_credito = 0;  // the account to post the event to
  double conta_titulo = 0;   // the account the title was registered in
  int caucionada = 0;        // COBRANCA_CAUCIONADA of that account
};

// The accounts of a return record, tried in order while no credit account is found;
// the return configuration of the title account may name another credit account.
ContaEncontrada LocalizaConta(TF_ArquivoRetornoDetalhe& ctx, const ContaLida& lida);

// Fills the current row of cdsRetorno (being inserted or edited) from the title
// and its accounts: due date, posting parameters, the occurrence's instruction and
// the amounts. true when both the title and the account were found; otherwise
// OBS_IMPORTACAO says what is missing. Ends with CompletaRetornoAbortado, after its
// message, when the company's parameters ask for a rebate instruction they lack.
bool CompletaRetorno(TF_ArquivoRetornoDetalhe& ctx, double titulo, double conta_titulo, double conta_credito);

// The internal instruction an occurrence of the bank stands for; 0 when none.
int TrocaInstrucaoRetorno(TF_ArquivoRetornoDetalhe& ctx, int ocorrencia, double banco);

// The LIQUIDA_TITULO flag of the bank's occurrence (0 or 1): the event settles the title.
int LiquidaTitulo(TF_ArquivoRetornoDetalhe& ctx, int ocorrencia, double banco);

// The account of the bank with the account number (0: any) and the name of its
// electronic return layout (the account's, else the bank's); 0 and "" when the
// bank has no such account.
struct RetornoEletronico {
  double conta = 0;
  std::string layout;
};
RetornoEletronico RetornoEletronicoConta(TF_ArquivoRetornoDetalhe& ctx, double numero_conta, double banco);

// Appends and posts an error log row under the current row of cdsLog. Does
// nothing when the host gave no log row.
void GravaErroRetorno(TF_ArquivoRetornoDetalhe& ctx, double linha, const std::string& mensagem);

// The silent abort of CompletaRetorno, carrying the message it showed so the
// line's loss can be reported.
class CompletaRetornoAbortado : public framework::SilentAbort {
 public:
  explicit CompletaRetornoAbortado(std::string mensagem) : mensagem_(std::move(mensagem)) {}
  const char* what() const noexcept override { return mensagem_.c_str(); }

 private:
  std::string mensagem_;
};

}  // namespace cobranca::retorno
