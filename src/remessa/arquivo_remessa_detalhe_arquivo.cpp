/*
 * Lets the user confirm or edit the name of a remittance file, while the folder is only displayed.
 * The caller fills fDiretorioArquivo and fNomeArquivo before showing the dialog, and FormShow
 * copies them into the label and the edit. B_OKClick writes the edited name back into fNomeArquivo
 * only when it passes its checks, and then lets the base dialog close.
 */
#include "remessa/arquivo_remessa_detalhe_arquivo.h"

#include "framework/user_interaction.h"
#include "remessa/formatting.h"

namespace cobranca::remessa {

namespace {

// A warning box only; each caller returns right after it, so the dialog stays open.
void Aviso(const std::string& texto) {
  framework::MessageRequest aviso;
  aviso.kind = framework::MessageKind::Warning;
  aviso.text = texto;
  framework::UI().ShowMessage(aviso);
}

}  // namespace

TF_ArquivoRemessaDetalheArquivo::TF_ArquivoRemessaDetalheArquivo(framework::TComponent* owner)
    : TCF_Dialog_Form7(owner, "F_ArquivoRemessaDetalheArquivo") {
  caption = "Remessa Detalhe Salvar Arquivo";
  for (framework::TControl* c : std::initializer_list<framework::TControl*>{&lblDiretorio, &edtArquivo, &lblAtencao})
    c->SetParent(this);
  lblAtencao.caption =
      "ATENÇÃO: O caminho destino só poderá ser alterado na parametrização da conta corrente por motivos de "
      "segurança e consistência na geração do arquivo";
  OnShow = [this] { FormShow(); };
}

void TF_ArquivoRemessaDetalheArquivo::FormShow() {
  lblDiretorio.caption = fDiretorioArquivo;
  edtArquivo.SetText(fNomeArquivo);
  if (edtArquivo.CanFocus()) edtArquivo.SetFocus();
}

void TF_ArquivoRemessaDetalheArquivo::B_OKClick() {
  const std::string nome = edtArquivo.text();
  if (Apara(nome).empty()) {
    Aviso("Nome de Arquivo não pode ser vazio! Por favor Verifique.");
    return;
  }
  // the folder is the account's: a typed one would write the file elsewhere
  if (nome.find_first_of("/\\") != std::string::npos || nome == "." || nome == "..") {
    Aviso("Nome de Arquivo inválido! Informe apenas o nome do arquivo, sem diretório. Por favor Verifique.");
    return;
  }
  // Stored as typed, with no trimming, and only after both checks have passed.
  fNomeArquivo = nome;
  TCF_Dialog_Form7::B_OKClick();
}

}  // namespace cobranca::remessa
