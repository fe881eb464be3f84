// The client dataset: records held in memory, edited freely, with a log of the
// changes until ApplyUpdates sends them through the provider. A refused change
// goes to OnReconcileError, which chooses what becomes of it.
//
// Without a provider it is a plain in-memory table: declare the fields with
// AddFieldDef and call CreateDataSet.
#pragma once

#include <string>
#include <vector>

#include "framework/dataset.h"
#include "framework/delta.h"
#include "framework/provider.h"

namespace cobranca::framework {

class TClientDataSet : public TDataSet {
 public:
  using TDataSet::TDataSet;

  TDataSetProvider* provider = nullptr;
  int packet_records = -1;   // records per packet; -1 all at once
  std::string command_text;  // a statement of its own, when the provider allows it
  TReconcileErrorEvent OnReconcileError;

  void AddFieldDef(const std::string& field_name, TFieldType type, bool required = false);
  void CreateDataSet();
  // Removes every record without logging changes.
  void EmptyDataSet();

  // Sends the logged changes, in the order they were made, inside one unit of
  // work. Each refused change goes to OnReconcileError (without a handler its
  // error is raised). When more than `max_errors` changes fail (-1: no limit)
  // the whole unit is undone and every change stays logged. Returns the number
  // of changes that failed.
  int ApplyUpdates(int max_errors);
  // Forgets every logged change: the records are as fetched or last applied.
  void CancelUpdates();

 protected:
  void OpenCursor() override;

 private:
  struct Change {
    TUpdateKind kind;
    uint64_t id;
    uint64_t order;
  };
  TDeltaRecord MakeDelta(const Change& change);
  Row* ChangedRow(const Change& change);
  // Takes back a record's change (reconcile actions Cancel and Refresh).
  void Revert(const Change& change, const TDeltaRecord* current);
  // Gives a record the values the database holds now.
  void Refresh(Row* row, const TDeltaRecord& current);
  void Merge(const std::vector<Change>& applied);

  std::vector<TFieldDef> defs_;
};

}  // namespace cobranca::framework
