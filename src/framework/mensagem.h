// The system's message box: a text shown in a modal box of one of four kinds
// through the user-interaction port, the button pressed given back as the home
// toolkit's modal-result number. Both sides, remittance and return, use it.
#pragma once

#include <string>

namespace cobranca::framework {

// The kind of message box ExibeMensagem shows.
enum class TtipoMensagem : int { alerta = 0, erro = 1, confirmacao = 2, informacao = 3 };

// Shows `texto` and returns the button pressed as a modal-result number: 0 none,
// 1 OK, 2 cancel, 3 abort, 4 retry, 5 ignore, 6 yes, 7 no. A confirmation offers
// Yes and No; the other kinds offer OK. An unknown kind shows nothing and gives 0.
int ExibeMensagem(const std::string& texto, TtipoMensagem tipo);

}  // namespace cobranca::framework
