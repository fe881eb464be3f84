#include "framework/kx_pesquisa.h"

#include <cmath>

#include "db/error.h"
#include "db/sql_tokens.h"
#include "framework/db_edit.h"
#include "framework/pesquisa_global_kx.h"
#include "framework/user_interaction.h"
#include "session/global_library.h"

namespace cobranca::framework {

namespace kxpesquisa {

void TQuelvani::SetSQL(std::vector<std::string> lines) {
  sql_ = std::move(lines);
  std::string text;
  for (const std::string& l : sql_) text += l + "\n";
  std::vector<db::Param> old = std::move(Params);
  Params.clear();
  std::vector<std::string> names;
  try {
    names = db::ParameterNames(db::Tokenize(text));
  } catch (const db::DatabaseError&) {
    return;
  }
  for (const std::string& n : names) {
    Params.emplace_back(n);
    for (const db::Param& p : old)
      if (p.name() == n) Params.back().Set(p.value());
  }
}

db::Param& TQuelvani::ParamByName(const std::string& name) {
  const std::string up = db::UpperAscii(name);
  for (db::Param& p : Params)
    if (p.name() == up) return p;
  throw db::DatabaseError("Parameter '" + name + "' not found");
}

}  // namespace kxpesquisa

namespace {

// A parameter's value as the statement takes it: numbers as whole numbers,
// dates as their day number, texts as they are.
db::Value Bound(const db::Value& v) {
  switch (v.type()) {
    case db::DataType::Integer: return v;
    case db::DataType::Float: return db::Value::Integer(static_cast<int64_t>(std::nearbyint(v.AsFloat())));
    case db::DataType::DateTime: return db::Value::Integer(static_cast<int64_t>(std::floor(v.AsDateTime())));
    default: return v;
  }
}

std::vector<TPesquisaParam> BoundParams(const std::vector<db::Param>& params) {
  std::vector<TPesquisaParam> out;
  for (const db::Param& p : params) out.push_back({p.name(), Bound(p.value())});
  return out;
}

void BindTo(db::Query& q, const std::vector<db::Param>& params) {
  for (const TPesquisaParam& p : BoundParams(params))
    for (const db::Param& used : q.params())
      if (used.name() == p.name) q.ParamByName(p.name).Set(p.value);
}

}  // namespace

TkxPesquisa::TkxPesquisa(TComponent* owner, std::string component_name) : TSpeedButton(owner, std::move(component_name)) {
  glyph = "Image2";
}

TkxPesquisa::~TkxPesquisa() { ReleaseReturn(); }

void TkxPesquisa::ReleaseReturn() {
  if (!return_) return;
  return_->OnExit = std::move(old_exit_);
  return_->OnKeyDown = std::move(old_key_down_);
  RemoveFreeNotification(return_);
  return_->RemoveFreeNotification(this);
  return_ = nullptr;
}

void TkxPesquisa::Notification(TComponent* gone) {
  if (gone == return_) return_ = nullptr;
  if (gone == dialog_) {
    dialog_ = nullptr;
    QuelvaniOptions.FClientDataSet = nullptr;
  }
}

void TkxPesquisa::SetReturn(TCustomEdit* edit) {
  ReleaseReturn();
  return_ = edit;
  if (!return_) return;
  FreeNotification(return_);
  old_exit_ = return_->OnExit;
  old_key_down_ = return_->OnKeyDown;
  return_->OnExit = [this] {
    if (!return_->text().empty()) LookUpDescription();
    if (old_exit_) old_exit_();
  };
  return_->OnKeyDown = [this](Key& key, TShiftState shift) {
    if (old_key_down_) old_key_down_(key, shift);
    if (key == vk::F3 && shift == 0) {
      key = 0;
      Click();
    }
  };
}

void TkxPesquisa::Param() {
  if (OnParam) OnParam();
}

void TkxPesquisa::ValidaParam() {
  if (OnParam) OnParam();
}

db::Connection& TkxPesquisa::Connection() const {
  return QuelvaniOptions.Connection ? *QuelvaniOptions.Connection : session::Session();
}

std::string TkxPesquisa::Statement() const {
  std::string text;
  for (const std::string& l : QuelvaniOptions.SQL()) text += (text.empty() ? "" : "\n") + l;
  return text;
}

void TkxPesquisa::Click() {
  auto& o = QuelvaniOptions;
  Param();
  if (dialog_) Free(dialog_);  // one dialog per press; the last one stays for the description
  dialog_ = &Own(MakeForm<TF_PesquisaGlobal_kx>(this));
  FreeNotification(dialog_);
  dialog_->width = o.Width;
  dialog_->qryPesquisa.connection = o.Connection;
  o.FClientDataSet = &dialog_->cdsPesquisa;
  db::Value chosen = dialog_->Open(Statement(), o.Result, o.Default, static_cast<int>(o.Operator) + 1,
                                   pgStyle::pgWordSearch, o.PacketRecords, "", BoundParams(o.Params));
  if (!chosen.IsNull() && return_) {
    if (auto* bound = dynamic_cast<TDBEdit*>(return_); bound && bound->Field()) {
      if (bound->data_source()) bound->data_source()->Edit();
      bound->Field()->SetValue(chosen);
    } else {
      return_->SetText(db::ValueText(chosen));
    }
    o.Codigo = chosen;
    o.PesquisaBanco = false;
    LookUpDescription();
    if (return_->CanFocus()) return_->SetFocus();
  }
  TSpeedButton::Click();
}

void TkxPesquisa::LookUpDescription() {
  auto& o = QuelvaniOptions;
  if (!o.PesquisaBanco) {
    struct Reset {
      kxpesquisa::TQuelvani& o;
      ~Reset() {
        o.PesquisaBanco = true;
        if (o.FClientDataSet) {
          o.FClientDataSet->EmptyDataSet();
          o.FClientDataSet->Close();
          o.FClientDataSet->SetIndexFieldNames("");
        }
      }
    } reset{o};
    TClientDataSet* data = o.FClientDataSet;
    if (!data || o.Result < 1 || o.ResultDesc < 1) return;
    data->Open();
    if (o.Result > static_cast<int>(data->FieldCount()) || o.ResultDesc > static_cast<int>(data->FieldCount())) return;
    data->SetIndexFieldNames(data->Fields(static_cast<size_t>(o.Result - 1)).name());
    data->FindNearest(o.Codigo);
    if (o.Description) o.Description->caption = data->Fields(static_cast<size_t>(o.ResultDesc - 1)).AsString();
    return;
  }
  if (!return_) return;
  Param();
  const std::string wrapped = "SELECT * FROM (\n" + Statement() + "\n)";
  db::Query describe(Connection(), wrapped);
  BindTo(describe, o.Params);
  std::vector<std::string> columns = describe.DescribeColumns();
  if (o.Result < 1 || o.Result > static_cast<int>(columns.size())) return;
  db::Query q(Connection(), wrapped + " WHERE " + QuotedColumn(columns[static_cast<size_t>(o.Result - 1)]) + " = :campo");
  BindTo(q, o.Params);
  q.ParamByName("campo").SetText(return_->text());
  q.Open();
  if (!q.Eof() && o.ResultDesc >= 1 && o.ResultDesc <= static_cast<int>(q.FieldCount())) {
    if (o.Description) o.Description->caption = q.Fields(static_cast<size_t>(o.ResultDesc - 1)).AsString();
    return;
  }
  MessageRequest error;
  error.kind = MessageKind::Error;
  error.text = o.MsgNotFound;
  UI().ShowMessage(error);
  if (o.Description) o.Description->caption = o.MsgNotFound;
  if (return_->CanFocus()) return_->SetFocus();
}

}  // namespace cobranca::framework
