// Datasets: records in memory with a cursor, the fields that read them, and the
// editing cycle (insert or edit, then post or cancel; delete) with the events
// the screens hang their logic on. A descendant decides where the records come
// from (TSQLQuery: a statement; TClientDataSet: a provider or nothing).
//
// Changes are kept per record (inserted, modified with the original values,
// deleted) until a descendant applies or cancels them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/value.h"
#include "framework/component.h"
#include "framework/field.h"
#include "framework/filter.h"

namespace cobranca::framework {

class TDataSource;

enum class TDataSetState { Inactive, Browse, Edit, Insert };
enum class TUpdateStatus { Unmodified, Modified, Inserted, Deleted };

class TDataSet : public TComponent {
 public:
  using Event = std::function<void(TDataSet&)>;

  explicit TDataSet(TComponent* owner = nullptr, std::string component_name = {});
  ~TDataSet() override;

  Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  Event BeforeInsert, AfterInsert, OnNewRecord, BeforeEdit, AfterEdit;
  Event BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
  Event BeforeScroll, AfterScroll;

  bool read_only = false;

  void Open();
  void Close();
  bool Active() const { return state_ != TDataSetState::Inactive; }
  TDataSetState State() const { return state_; }
  bool Editing() const { return state_ == TDataSetState::Edit || state_ == TDataSetState::Insert; }

  // --- the cursor ---
  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return view_.empty() && state_ != TDataSetState::Insert; }
  int RecordCount() const { return static_cast<int>(view_.size()); }
  int RecNo() const;  // 1-based; 0 when there is no current record
  void SetRecNo(int recno);
  // Goes to the first record whose field equals the value; false leaves the cursor.
  bool Locate(const std::string& field, const db::Value& value);

  // --- fields ---
  size_t FieldCount() const { return fields_.size(); }
  TField& Fields(size_t i) const { return *fields_.at(i); }
  TField& FieldByName(const std::string& name) const;  // case-insensitive; unknown throws
  TField* FindField(const std::string& name) const;

  // --- editing ---
  void Insert();  // a new record before the current one
  void Append();  // a new record at the end
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  TUpdateStatus UpdateStatus() const;  // of the current record
  int ChangeCount() const;

  // --- filter and order ---
  void SetFilter(std::optional<TFilterCondition> filter);
  const std::optional<TFilterCondition>& filter() const { return filter_; }
  void SetFiltered(bool on);
  bool filtered() const { return filtered_; }
  // Field names separated by ";"; the records are kept in ascending order of them.
  void SetIndexFieldNames(const std::string& names);
  const std::string& index_field_names() const { return index_field_names_; }
  // Goes to the first record whose first index field is not less than the value.
  bool FindNearest(const db::Value& value);

  // A value of any visible record (1-based) without moving the cursor.
  const db::Value& RecordValue(int recno, size_t field) const;

  // --- for fields and data sources ---
  const db::Value& CurrentValue(size_t field) const;
  const db::Value& OriginalValue(size_t field) const;
  void SetCurrentValue(size_t field, db::Value v);
  void AttachSource(TDataSource* source);
  void DetachSource(TDataSource* source);

 protected:
  struct Row {
    std::vector<db::Value> values;
    std::vector<db::Value> original;  // as fetched or last applied
    TUpdateStatus status = TUpdateStatus::Unmodified;
    uint64_t id = 0;
    uint64_t change = 0;  // order of the first change, for applying in order
    uint64_t after = 0;   // a deleted record: the one it followed
  };

  // Defines the fields and loads the records; the fields are gone when it closes.
  virtual void OpenCursor() = 0;
  virtual void CloseCursor() {}
  TField& AddField(const std::string& name, TFieldType type);
  void LoadRow(std::vector<db::Value> values);
  Row* CurrentRow();
  const Row* CurrentRow() const;
  Row* RowById(uint64_t id);
  // Puts a deleted record back where it was.
  void Reinstate(Row row);
  // Rebuilds the visible order after records changed; keeps the cursor on `id` when it is visible.
  void Rebuild(uint64_t keep_id);
  void NotifyDataChanged();
  // Data-aware controls put what the user typed into the fields.
  void UpdateRecord();
  uint64_t NextChange() { return ++change_counter_; }

  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<Row> rows_;
  std::vector<Row> deleted_;  // deleted records waiting to be applied

 private:
  void CheckCanModify() const;
  void CheckActive() const;
  void Scroll(int to_view_index);
  bool Visible(const Row& row) const;
  void BeginNewRecord(bool append);

  TDataSetState state_ = TDataSetState::Inactive;
  std::vector<size_t> view_;  // indices of rows_ in visible order
  int cur_ = -1;              // index in view_
  bool bof_ = true, eof_ = true;
  Row buffer_;                // the record being edited or inserted
  int insert_at_ = -1;        // view position of a record being inserted, -1 at the end
  uint64_t next_id_ = 0;
  uint64_t change_counter_ = 0;
  std::optional<TFilterCondition> filter_;
  bool filtered_ = false;
  std::string index_field_names_;
  std::vector<TDataSource*> sources_;
};

// The visible records as shown: the text of each named field with its display
// pattern, in record order; the cursor stays where it is.
std::vector<std::vector<std::string>> DisplayRows(const TDataSet& ds, const std::vector<std::string>& field_names);

}  // namespace cobranca::framework
