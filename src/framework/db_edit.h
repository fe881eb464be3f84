// An edit bound to a field of a dataset: it shows the field of the current
// record, puts the dataset into edit mode when the user types, and writes its
// text into the field when it is left or the dataset posts.
#pragma once

#include <string>

#include "framework/data_source.h"
#include "framework/edit.h"

namespace cobranca::framework {

class TDBEdit : public TCustomEdit {
 public:
  explicit TDBEdit(TComponent* owner = nullptr, std::string component_name = {});

  const std::string& data_field() const { return data_field_; }
  void SetDataField(std::string field);
  TDataSource* data_source() const { return link_.source(); }
  void SetDataSource(TDataSource* source) { link_.SetSource(source); }
  TField* Field() const;

  // Writes the typed text into the field; a text the field cannot take throws
  // and the edit keeps the focus with its text selected.
  void UpdateRecord();

  void DefaultKeyPress(char32_t key) override;
  void DoExit() override;

 private:
  class Link : public TDataLink {
   public:
    explicit Link(TDBEdit& edit) : edit_(edit) {}
    void DataChanged() override { edit_.LoadFromField(); }
    void UpdateData() override { edit_.UpdateRecord(); }

   private:
    TDBEdit& edit_;
  };
  void LoadFromField();

  Link link_{*this};
  std::string data_field_;
  bool writing_ = false;
};

}  // namespace cobranca::framework
