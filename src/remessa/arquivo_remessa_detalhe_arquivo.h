// The file-name dialog of the generation driver: the folder comes from the
// account's configuration and is only shown; the user edits the file's name.
#pragma once

#include <string>

#include "framework/controls.h"
#include "framework/dialog_form7.h"
#include "framework/edit.h"

namespace cobranca::remessa {

class TF_ArquivoRemessaDetalheArquivo : public framework::TCF_Dialog_Form7 {
 public:
  explicit TF_ArquivoRemessaDetalheArquivo(framework::TComponent* owner = nullptr);

  framework::TLabel lblDiretorio{this, "lblDiretorio"};
  framework::TEdit edtArquivo{this, "edtArquivo"};
  framework::TLabel lblAtencao{this, "lblAtencao"};

  std::string fDiretorioArquivo;
  std::string fNomeArquivo;

  void FormShow();
  // An empty name, or one that names a folder too, keeps the dialog open.
  void B_OKClick() override;
};

}  // namespace cobranca::remessa
