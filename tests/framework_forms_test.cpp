// The headless form model: typing, focus, keys, short-cuts, modal runs and the
// event dispatch, driven as a user would.
#include <gtest/gtest.h>

#include <sstream>

#include "framework/application.h"
#include "framework/controls.h"
#include "framework/form.h"
#include "framework/menu.h"
#include "framework/modal_script.h"
#include "framework/user_interaction.h"

namespace cobranca::framework {
namespace {

// A small dialog: two edits, a memo, a check box, OK and Cancel buttons, a
// pop-up menu with short-cuts.
class SampleForm : public TForm {
 public:
  // The body runs after every member below is built, since member initializers come first. The tab
  // order follows these SetParent calls, and the panel itself never takes the focus.
  SampleForm() {
    caption = "Amostra";
    Panel.SetParent(this);
    Edit1.SetParent(&Panel);
    Edit2.SetParent(&Panel);
    Memo1.SetParent(&Panel);
    Check.SetParent(this);
    OK.SetParent(this);
    OK.caption = "&OK";
    // The default button is clicked by Return, the cancel button by Escape, and each ends a modal
    // run with its modal_result.
    OK.is_default = true;
    OK.modal_result = ModalResult::Ok;
    Cancel.SetParent(this);
    Cancel.cancel = true;
    Cancel.modal_result = ModalResult::Cancel;
    Menu.Add(Item1);
    Menu.Add(Item2);
    // The pop-up hangs on the form, so its short-cuts fire from any focused child.
    Item1.shortcut = TextToShortCut("F9");
    Item1.OnClick = [this] { ++item1_clicks; };
    Item2.shortcut = TextToShortCut("Ctrl+Del");
    Item2.OnClick = [this] { ++item2_clicks; };
    popup_menu = &Menu;
  }
  TPanel Panel{this, "Panel"};
  TEdit Edit1{this, "Edit1"};
  TEdit Edit2{this, "Edit2"};
  TMemo Memo1{this, "Memo1"};
  TCheckBox Check{this, "Check"};
  TButton OK{this, "OK"};
  TButton Cancel{this, "Cancel"};
  TPopupMenu Menu{this, "Menu"};
  TMenuItem Item1{this, "Item1"};
  TMenuItem Item2{this, "Item2"};
  int item1_clicks = 0, item2_clicks = 0;
};

TEST(FrameworkShortCut, TextsRoundTrip) {
  struct Case {
    const char* text;
    Key key;
    TShiftState shift;
  } cases[] = {
      {"Ins", vk::Insert, 0},          {"Ctrl+Del", vk::Delete, ssCtrl}, {"Alt+Enter", vk::Return, ssAlt},
      {"Ctrl+F4", vk::F4, ssCtrl},     {"Ctrl+P", 'P', ssCtrl},          {"F3", vk::F3, 0},
      {"Esc", vk::Escape, 0},          {"Ctrl+Enter", vk::Return, ssCtrl}, {"Ctrl+Ins", vk::Insert, ssCtrl},
  };
  // Each text must parse to its key and shift state and print back as the same text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TShortCut sc = TextToShortCut(c.text);
    EXPECT_EQ(sc.key, c.key);
    EXPECT_EQ(sc.shift, c.shift);
    EXPECT_EQ(ShortCutToText(sc), c.text);
  }
  // An empty text gives a short-cut that tests false.
  EXPECT_FALSE(TextToShortCut(""));
  // An unknown modifier name throws invalid_argument.
  EXPECT_THROW(TextToShortCut("Hyper+X"), std::invalid_argument);
}

TEST(FrameworkEdit, TypingEditsAroundTheCaretAndSelection) {
  SampleForm f;
  f.Show();
  ASSERT_EQ(f.ActiveControl(), &f.Edit1);
  f.TypeText("água fria");
  EXPECT_EQ(f.Edit1.text(), "água fria");
  // sel_start counts characters: "água fria" is 9 characters but more bytes.
  EXPECT_EQ(f.Edit1.sel_start(), 9);  // characters, not bytes
  f.TypeText("\b\b\b\b\b");
  EXPECT_EQ(f.Edit1.text(), "água");
  // Home then Delete removes the leading "á" before "Á" is typed.
  f.PressKey(vk::Home);
  f.PressKey(vk::Delete);
  f.TypeText("Á");
  EXPECT_EQ(f.Edit1.text(), "Água");

  f.Edit1.SelectAll();
  // Ctrl+C copies "Água", the "x" then replaces the selection, and Ctrl+V pastes after it.
  f.PressKey('C', ssCtrl);
  f.TypeText("x");
  EXPECT_EQ(f.Edit1.text(), "x");
  f.PressKey('V', ssCtrl);
  EXPECT_EQ(f.Edit1.text(), "xÁgua");
  EXPECT_TRUE(f.Edit1.modified);

  f.Edit2.max_length = 3;
  f.FocusOn(f.Edit2);
  // max_length 3 drops the extra characters.
  f.TypeText("12345");
  EXPECT_EQ(f.Edit2.text(), "123");
}

TEST(FrameworkEdit, ChangeHandlerSeesEveryChange) {
  SampleForm f;
  std::vector<std::string> seen;
  f.Edit1.OnChange = [&] { seen.push_back(f.Edit1.text()); };
  f.Show();
  // Each typed key and the backspace fire OnChange, giving three entries.
  f.TypeText("ab\b");
  f.Edit1.SetText("xyz");
  f.Edit1.SetText("xyz");  // unchanged: no event
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", "a", "xyz"}));
}

TEST(FrameworkFocus, TabWalksTheTabOrderAndWraps) {
  SampleForm f;
  f.Show();
  std::vector<std::string> order;
  // Seven stops include the wrap back to Edit1.
  for (int i = 0; i < 7; ++i) {
    if (i) f.PressKey(vk::Tab);
    order.push_back(f.ActiveControl()->name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Edit1", "Edit2", "Memo1", "Check", "OK", "Cancel", "Edit1"}));
  // Shift+Tab from Edit1 goes back to the last stop, Cancel.
  f.PressKey(vk::Tab, ssShift);
  EXPECT_EQ(f.ActiveControl(), &f.Cancel);

  // Disabled or hidden controls are skipped by Tab, and FocusOn returns false for them.
  f.Edit2.enabled = false;
  f.Check.visible = false;
  f.FocusOn(f.Edit1);
  f.PressKey(vk::Tab);
  EXPECT_EQ(f.ActiveControl(), &f.Memo1);
  f.PressKey(vk::Tab);
  EXPECT_EQ(f.ActiveControl(), &f.OK);
  EXPECT_FALSE(f.FocusOn(f.Edit2));
}

TEST(FrameworkFocus, ExitAndEnterHandlersRunAndMayKeepTheFocus) {
  SampleForm f;
  std::vector<std::string> events;
  // The handler takes the focus back while Edit1 is empty, so the first Tab logs exit1 but stays
  // put.
  f.Edit1.OnExit = [&] {
    events.push_back("exit1");
    if (f.Edit1.text().empty()) f.Edit1.SetFocus();  // refuses to be left empty
  };
  f.Edit2.OnEnter = [&] { events.push_back("enter2"); };
  f.Show();
  f.PressKey(vk::Tab);
  EXPECT_EQ(f.ActiveControl(), &f.Edit1);
  f.TypeText("x");
  f.PressKey(vk::Tab);
  EXPECT_EQ(f.ActiveControl(), &f.Edit2);
  EXPECT_EQ(events, (std::vector<std::string>{"exit1", "exit1", "enter2"}));

  // an exit handler that throws leaves the focus where it was, quietly
  f.Edit2.OnExit = [] { throw SilentAbort(); };
  f.FocusOn(f.Edit1);
  EXPECT_EQ(f.ActiveControl(), &f.Edit2);
}

TEST(FrameworkKeys, ShortCutsReachTheMenuOfTheFocusedControlOrItsParents) {
  SampleForm f;
  f.Show();
  // Both keys are taken by the form's pop-up menu and never reach Edit1.
  f.PressKey(vk::F9);
  f.PressKey(vk::Delete, ssCtrl);
  EXPECT_EQ(f.item1_clicks, 1);
  EXPECT_EQ(f.item2_clicks, 1);
  EXPECT_EQ(f.Edit1.text(), "");  // the key never reached the edit

  // A disabled item does not fire.
  f.Item1.enabled = false;
  f.PressKey(vk::F9);
  EXPECT_EQ(f.item1_clicks, 1);

  // a control's own menu comes before the form's
  TPopupMenu own(&f, "Own");
  TMenuItem ownItem(&f, "OwnItem");
  int own_clicks = 0;
  ownItem.shortcut = TextToShortCut("Ctrl+Del");
  ownItem.OnClick = [&] { ++own_clicks; };
  own.Add(ownItem);
  // The focused control's own menu is searched first, so the form's Item2 does not fire.
  f.Edit1.popup_menu = &own;
  f.PressKey(vk::Delete, ssCtrl);
  EXPECT_EQ(own_clicks, 1);
  EXPECT_EQ(f.item2_clicks, 1);
}

TEST(FrameworkKeys, KeyPreviewSeesKeysFirstAndMaySwallowThem) {
  SampleForm f;
  std::string seen;
  // With key_preview, OnKeyPress runs on the form before the control gets the key, and setting it
  // to 0 swallows it.
  f.key_preview = true;
  f.OnKeyPress = [&](char32_t& k) {
    seen += static_cast<char>(k);
    if (k == U'x') k = 0;
  };
  f.Show();
  f.TypeText("axb");
  EXPECT_EQ(seen, "axb");
  EXPECT_EQ(f.Edit1.text(), "ab");
}

TEST(FrameworkKeys, EnterClicksTheDefaultButtonExceptInAMemo) {
  // Each Then runs inside the next ShowModal, in order.
  ScopedModalScript modal;
  modal.Then([](TForm& form) {
    auto& f = static_cast<SampleForm&>(form);
    f.FocusOn(f.Memo1);
    // In a memo, \r inserts a line break stored as \r\n instead of clicking OK.
    f.TypeText("a\rb");
    EXPECT_EQ(f.Memo1.text(), "a\r\nb");
    EXPECT_TRUE(f.visible);
    f.FocusOn(f.Edit1);
    f.PressKey(vk::Return);
  });
  // Escape clicks the Cancel button.
  modal.Then([](TForm& f) { f.PressKey(vk::Escape); });
  SampleForm f;
  EXPECT_EQ(f.ShowModal(), ModalResult::Ok);
  EXPECT_EQ(f.ShowModal(), ModalResult::Cancel);
  EXPECT_EQ(modal.pending(), 0u);
}

TEST(FrameworkModal, ResultsOfTheModalRun) {
  SampleForm f;
  {
    ScopedModalScript modal;
    modal.Then<SampleForm>([](SampleForm& s) { s.ClickOn(s.OK); });
    // A step that does nothing closes the form, which gives Cancel.
    modal.Then([](TForm&) {});  // the user closes the window
    modal.Then<SampleForm>([](SampleForm& s) {
      s.set_modal_result(ModalResult::Yes);
      // A result already set is kept by Close.
      s.Close();  // a result already set stays
    });
    EXPECT_EQ(f.ShowModal(), ModalResult::Ok);
    EXPECT_FALSE(f.visible);
    EXPECT_EQ(f.ShowModal(), ModalResult::Cancel);
    EXPECT_EQ(f.ShowModal(), ModalResult::Yes);
    // With no steps left, ShowModal throws ScriptFault. The failed run still appears in shown, for
    // four in total.
    EXPECT_THROW(f.ShowModal(), ScriptFault);  // nobody expected it
    EXPECT_EQ(modal.shown(), (std::vector<std::string>(4, "Amostra")));
  }
  // unattended: a modal form closes at once
  EXPECT_EQ(f.ShowModal(), ModalResult::Cancel);
}

TEST(FrameworkModal, ACloseHandlerMayKeepTheFormOpen) {
  SampleForm f;
  int refusals = 1;
  f.OnClose = [&](TCloseAction& action) {
    // The first close is refused, and modal_result falls back to None.
    if (refusals-- > 0) action = TCloseAction::None;
  };
  ScopedModalScript modal;
  modal.Then<SampleForm>([](SampleForm& s) {
    s.ClickOn(s.OK);
    EXPECT_TRUE(s.visible);  // refused
    EXPECT_EQ(s.modal_result(), ModalResult::None);
    s.ClickOn(s.OK);
    EXPECT_FALSE(s.visible);
  });
  EXPECT_EQ(f.ShowModal(), ModalResult::Ok);
}

TEST(FrameworkModal, ShowHandlerErrorsReachTheCaller) {
  SampleForm f;
  f.OnShow = [] { throw std::runtime_error("no data"); };
  ScopedModalScript modal;
  // An OnShow exception leaves ShowModal, the form stays hidden, and no run is recorded.
  EXPECT_THROW(f.ShowModal(), std::runtime_error);
  EXPECT_FALSE(f.visible);
  EXPECT_EQ(modal.shown().size(), 0u);
}

TEST(FrameworkDispatch, SilentAbortIsSwallowedAndOtherErrorsAreShown) {
  ScopedScriptedUI ui;
  // Every message is answered Ok and recorded in messages.
  ui->AnswerAllMessages(ModalResult::Ok);
  SampleForm f;
  f.Show();
  int after = 0;
  f.OK.OnClick = [&] {
    throw SilentAbort();
    ++after;
  };
  // SilentAbort still counts as a click, and no message is shown.
  EXPECT_TRUE(f.ClickOn(f.OK));
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(ui->messages.empty());

  f.OK.OnClick = [] { throw std::runtime_error("Falhou"); };
  f.ClickOn(f.OK);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].kind, MessageKind::Error);
  EXPECT_EQ(ui->messages[0].text, "Falhou");

  // A disabled button cannot be clicked, so ClickOn returns false.
  f.OK.enabled = false;
  EXPECT_FALSE(f.ClickOn(f.OK));
}

TEST(FrameworkConsole, EachLineOfAMessageIsALineOfItsOwn) {
  // Each \r, \r\n or \n ends a line, so "\r\r" yields an empty line and a trailing \r yields a
  // last empty line.
  const std::pair<const char*, const char*> casos[] = {
      {"uma linha", "[warning] Aviso: uma linha\n"},
      {"primeira\rsegunda", "[warning] Aviso: primeira\nsegunda\n"},
      {"primeira\r\nsegunda\nterceira", "[warning] Aviso: primeira\nsegunda\nterceira\n"},
      {"antes\r\rdepois\r", "[warning] Aviso: antes\n\ndepois\n\n"},
  };
  for (const auto& [texto, saida] : casos) {
    std::ostringstream out;
    ConsoleInteraction console(out);
    // The console answers with the first button offered.
    EXPECT_EQ(console.ShowMessage({MessageKind::Warning, "Aviso", texto, {ModalResult::Yes, ModalResult::No}}),
              ModalResult::Yes);
    EXPECT_EQ(out.str(), saida) << texto;
  }
}

TEST(FrameworkDispatch, HourGlassComesBackOnEveryPath) {
  ScopedScriptedUI ui;
  ui->AnswerAllMessages(ModalResult::Ok);
  SampleForm f;
  f.Show();
  TCursor inside = TCursor::Default;
  f.OK.OnClick = [&] {
    // HourGlass restores the cursor when unwinding destroys it, so the exception path ends on
    // Default too.
    HourGlass wait;
    inside = Screen().cursor;
    throw std::runtime_error("Falhou");
  };
  f.ClickOn(f.OK);
  EXPECT_EQ(inside, TCursor::HourGlass);
  EXPECT_EQ(Screen().cursor, TCursor::Default);
}

TEST(FrameworkStdControls, UserClicksChangeChecksAndRadios) {
  SampleForm f;
  TRadioButton r1(&f, "R1"), r2(&f, "R2");
  r1.SetParent(&f);
  r2.SetParent(&f);
  r1.SetChecked(true);
  f.Show();
  f.ClickOn(f.Check);
  EXPECT_TRUE(f.Check.checked);
  // Clicking r2 unchecks r1, which shares its parent.
  f.ClickOn(r2);
  EXPECT_TRUE(r2.checked());
  EXPECT_FALSE(r1.checked());

  TRadioGroup group(&f, "Group");  // the plain shape other code builds on
  group.SetParent(&f);
  group.items = {"A", "B"};
  int clicks = 0;
  group.OnClick = [&] { ++clicks; };
  // UserAction wraps Choose as a user click, so OnClick fires once.
  f.UserAction(group, [&] { group.Choose(1); });
  EXPECT_EQ(group.item_index, 1);
  EXPECT_EQ(clicks, 1);
}

TEST(FrameworkComponents, OwnerFindsAndFreesRunTimeComponents) {
  SampleForm f;
  // Find matches the name regardless of letter case but also checks the type, so Edit2 as a
  // TButton gives nullptr.
  EXPECT_EQ(f.Find<TEdit>("edit2"), &f.Edit2);
  EXPECT_EQ(f.Find<TButton>("Edit2"), nullptr);
  // Own makes the form own the new control, and Free destroys it and clears the active control.
  TEdit& extra = f.Own(std::make_unique<TEdit>(nullptr, "Extra"));
  extra.SetParent(&f);
  EXPECT_EQ(f.FindComponent("Extra"), &extra);
  f.Show();
  f.FocusOn(extra);
  f.Free(&extra);
  EXPECT_EQ(f.FindComponent("Extra"), nullptr);
  EXPECT_EQ(f.ActiveControl(), nullptr);  // the form forgot the freed control
}

}  // namespace
}  // namespace cobranca::framework
