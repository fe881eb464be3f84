#include "framework/mensagem.h"

#include <vector>

#include "framework/user_interaction.h"

namespace cobranca::framework {

namespace {

// The port's buttons as modal-result numbers of the home toolkit.
int ModalResultNumber(ModalResult r) {
  switch (r) {
    case ModalResult::None: return 0;
    case ModalResult::Ok: return 1;
    case ModalResult::Cancel: return 2;
    case ModalResult::Abort: return 3;
    case ModalResult::Retry: return 4;
    case ModalResult::Ignore: return 5;
    case ModalResult::Yes: return 6;
    case ModalResult::No: return 7;
    case ModalResult::Close: return 8;
    case ModalResult::All: return 12;
    case ModalResult::NoToAll: return 13;
    case ModalResult::YesToAll: return 14;
  }
  return 0;
}

}  // namespace

int ExibeMensagem(const std::string& texto, TtipoMensagem tipo) {
  struct Caixa {
    TtipoMensagem tipo;
    MessageKind kind;
    const char* title;
    std::vector<ModalResult> buttons;
  };
  static const Caixa kCaixas[] = {
      {TtipoMensagem::alerta, MessageKind::Warning, ".:: Advertência ::.", {ModalResult::Ok}},
      {TtipoMensagem::erro, MessageKind::Error, ".:: Erro ::.", {ModalResult::Ok}},
      {TtipoMensagem::confirmacao, MessageKind::Confirmation, ".:: Confirmação ::.",
       {ModalResult::Yes, ModalResult::No}},
      {TtipoMensagem::informacao, MessageKind::Information, ".:: Informação ::.", {ModalResult::Ok}},
  };
  for (const Caixa& c : kCaixas) {
    if (c.tipo != tipo) continue;
    MessageRequest request;
    request.text = texto;
    request.kind = c.kind;
    request.title = c.title;
    request.buttons = c.buttons;
    return ModalResultNumber(UI().ShowMessage(request));
  }
  return 0;
}

}  // namespace cobranca::framework
