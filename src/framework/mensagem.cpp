#include "framework/mensagem.h"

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
  MessageRequest request;
  request.text = texto;
  switch (tipo) {
    case TtipoMensagem::alerta:
      request.kind = MessageKind::Warning;
      request.title = ".:: Advertência ::.";
      request.buttons = {ModalResult::Ok};
      break;
    case TtipoMensagem::erro:
      request.kind = MessageKind::Error;
      request.title = ".:: Erro ::.";
      request.buttons = {ModalResult::Ok};
      break;
    case TtipoMensagem::confirmacao:
      request.kind = MessageKind::Confirmation;
      request.title = ".:: Confirmação ::.";
      request.buttons = {ModalResult::Yes, ModalResult::No};
      break;
    case TtipoMensagem::informacao:
      request.kind = MessageKind::Information;
      request.title = ".:: Informação ::.";
      request.buttons = {ModalResult::Ok};
      break;
    default:
      return 0;
  }
  return ModalResultNumber(UI().ShowMessage(request));
}

}  // namespace cobranca::framework
