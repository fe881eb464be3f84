/*
 * Runs the report preview window: a tool bar with page buttons, a page-number edit and a zoom list
 * around a viewer. Execute attaches a report and shows the window modally. The report is produced
 * the first time the page edit takes focus after each show. The viewer's page changes feed back
 * into the page edit, and its status text into the bottom label.
 */
#include "framework/preview7.h"

#include <cmath>

namespace cobranca::framework {

TCF_Preview7::TCF_Preview7(TComponent* owner, std::string component_name) : TForm(owner, std::move(component_name)) {
  caption = "Visualização";
  window_state = TWindowState::Maximized;
  position = TPosition::ScreenCenter;
  popup_menu = &PopupMenu1;

  Panel_Botoes.SetParent(this);
  Panel_Botoes.align = TAlign::Top;
  auto button = [&](TSpeedButton& b, const char* text, const char* tip, std::function<void()> click) {
    b.SetParent(&Panel_Botoes);
    b.caption = text;
    b.hint = tip;
    b.show_hint = true;
    b.OnClick = std::move(click);
  };
  button(B_Sair, "&Sair", "Fechar a janela", [this] { B_SairClick(); });
  button(B_Imprime, "&Imprime", "Imprimir o relatório", [this] { B_ImprimeClick(); });
  button(SpeedButton3, "", "Primeira página", [this] { ppViewer1.FirstPage(); });
  button(SpeedButton4, "", "Página anterior", [this] { ppViewer1.PriorPage(); });
  button(SpeedButton5, "", "Próxima página", [this] { ppViewer1.NextPage(); });
  button(SpeedButton6, "", "Última página", [this] { ppViewer1.LastPage(); });

  Label_Paginacao.SetParent(&Panel_Botoes);
  Label_Paginacao.caption = "Paginação";
  NumEdit1.SetParent(&Panel_Botoes);
  // Tab order 0 makes the page edit the first control to take focus, which triggers NumEdit1Enter.
  NumEdit1.tab_order = 0;
  NumEdit1.hint = "Ir para a página ...";
  NumEdit1.show_hint = true;
  NumEdit1.Alignment = TAlignment::Center;
  NumEdit1.Decimals = 0;
  NumEdit1.SetValue(1);
  NumEdit1.OnEnter = [this] { NumEdit1Enter(); };
  NumEdit1.OnExit = [this] { NumEdit1Exit(); };
  NumEdit1.OnKeyDown = [this](Key& key, TShiftState shift) { NumEdit1KeyDown(key, shift); };
  Label_Zoom.SetParent(&Panel_Botoes);
  Label_Zoom.caption = "Zoom";
  AdrockComboBox1.SetParent(&Panel_Botoes);
  AdrockComboBox1.style = TComboBoxStyle::DropDownList;
  AdrockComboBox1.items = {"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%",
                           "50%", "75%", "100%", "150%"};
  AdrockComboBox1.OnChange = [this] { AdrockComboBox1Change(); };

  ppViewer1.SetParent(this);
  ppViewer1.align = TAlign::Client;
  ppViewer1.dead_space = 30;
  ppViewer1.zoom_percentage = 100;
  ppViewer1.zoom_setting = TppZoomSetting::PageWidth;
  ppViewer1.OnPageChange = [this] { ppViewer1PageChange(); };
  ppViewer1.OnStatusChange = [this] { ppViewer1StatusChange(); };

  Panel_Status.SetParent(this);
  Panel_Status.align = TAlign::Bottom;
  L_Status.SetParent(&Panel_Status);
  L_Status.caption = "...";

  auto item = [&](TMenuItem& i, const char* text, const char* shortcut, std::function<void()> click) {
    i.caption = text;
    i.shortcut = TextToShortCut(shortcut);
    i.OnClick = std::move(click);
    PopupMenu1.Add(i);
  };
  item(Imprime1, "Imprime", "Ctrl+P", [this] { B_Imprime.Click(); });
  item(Irparapgina1, "Ir para página ...", "Ctrl+G", [this] { NumEdit1.SetFocus(); });
  item(Zoom1, "Zoom", "Ctrl+Z", [this] { AdrockComboBox1.SetFocus(); });
  item(Sair1, "Sair", "Esc", [this] { B_Sair.Click(); });

  OnShow = [this] { FormShow(); };
}

ModalResult TCF_Preview7::Execute(TReport& report) {
  ppViewer1.report = &report;
  // Returns the modal result of the window; the viewer keeps pointing at the report after it
  // closes.
  return ShowModal();
}

void TCF_Preview7::FormShow() {
  // Cleared on every show, so each showing produces the report again.
  Executed = false;
  // Entry 0 is "Largura da Página", which matches the page-width zoom set on the next line.
  AdrockComboBox1.item_index = 0;
  ppViewer1.SetZoomSetting(TppZoomSetting::PageWidth);
}

void TCF_Preview7::NumEdit1Enter() {
  if (Executed) return;
  // Produce runs only once per showing, however often the edit regains focus.
  ppViewer1.Produce();
  Executed = true;
}

// The typed number is truncated, so 3.7 goes to page 3.
void TCF_Preview7::GotoTypedPage() { ppViewer1.GotoPage(static_cast<int>(std::trunc(NumEdit1.Value()))); }

void TCF_Preview7::NumEdit1Exit() { GotoTypedPage(); }

void TCF_Preview7::NumEdit1KeyDown(Key& key, TShiftState shift) {
  TppViewer& v = ppViewer1;
  const int step = v.increment;
  switch (key) {
    case vk::Return: GotoTypedPage(); break;
    case vk::Prior:
      // Page Up at the top of a page shows the bottom of the previous page; elsewhere it scrolls
      // ten steps up. Page Down mirrors this.
      if (v.AtTop()) {
        v.PriorPage();
        v.ShowBottom();
      } else {
        v.ScrollLines(-10 * step);
      }
      break;
    case vk::Next:
      if (v.AtBottom()) {
        v.NextPage();
        v.ShowTop();
      } else {
        v.ScrollLines(10 * step);
      }
      break;
    case vk::End:
      // Ctrl+End and Ctrl+Home jump to the last and first page; without Ctrl they stay on the page
      // and show its bottom or top.
      if (shift & ssCtrl) v.LastPage();
      else v.ShowBottom();
      break;
    case vk::Home:
      if (shift & ssCtrl) v.FirstPage();
      else v.ShowTop();
      break;
    case vk::Left: v.ScrollColumns(-step); break;
    case vk::Right: v.ScrollColumns(step); break;
    case vk::Up: v.ScrollLines(-step); break;
    case vk::Down: v.ScrollLines(step); break;
    // Other keys keep their code and reach the edit as usual.
    default: return;
  }
  // A handled key is zeroed so the edit does not act on it as well.
  key = 0;
}

void TCF_Preview7::AdrockComboBox1Change() {
  const std::string entry = AdrockComboBox1.text();
  if (entry == "Largura da Página") ppViewer1.SetZoomSetting(TppZoomSetting::PageWidth);
  else if (entry == "Página Inteira") ppViewer1.SetZoomSetting(TppZoomSetting::WholePage);
  else if (entry == "Tamanho Normal") ppViewer1.SetZoomPercentage(100);
  else if (!entry.empty()) ppViewer1.SetZoomPercentage(std::atoi(entry.c_str()));
  // Focus returns to the page edit so the navigation keys work again.
  if (NumEdit1.CanFocus()) NumEdit1.SetFocus();
}

// Keeps the page edit in step when the page changes from the buttons or keys.
void TCF_Preview7::ppViewer1PageChange() { NumEdit1.SetValue(ppViewer1.AbsolutePageNo()); }

void TCF_Preview7::ppViewer1StatusChange() { L_Status.caption = ppViewer1.status(); }

void TCF_Preview7::B_ImprimeClick() { ppViewer1.Print(); }

void TCF_Preview7::B_SairClick() { Close(); }

}  // namespace cobranca::framework
