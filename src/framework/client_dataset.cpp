/*
 * Keeps records in memory with a change log: rows marked Inserted or Modified, plus rows moved to
 * deleted_, each carry an order stamp. ApplyUpdates turns each logged change into a delta and
 * hands it to the provider inside one transaction. A refusal goes to the reconcile handler, whose
 * action may revert, correct or merge the row. Only after a commit does Merge make the accepted
 * values the new originals.
 */
#include "framework/client_dataset.h"

#include <algorithm>
#include <stdexcept>

#include "db/query.h"
#include "framework/sql_query.h"

namespace cobranca::framework {

void TClientDataSet::AddFieldDef(const std::string& field_name, TFieldType type, bool required) {
  TFieldDef def;
  def.name = field_name;
  def.type = type;
  def.required = required;
  defs_.push_back(std::move(def));
}

void TClientDataSet::CreateDataSet() {
  Close();
  Open();
}

// Clears live and deleted rows alike, so nothing is left for ApplyUpdates to send. Rebuild gets 0,
// the same id ApplyUpdates passes when there is no current row.
void TClientDataSet::EmptyDataSet() {
  if (!Active()) return;
  Cancel();
  rows_.clear();
  deleted_.clear();
  Rebuild(0);
  NotifyDataChanged();
}

// Without a provider the fields come from the AddFieldDef list and no rows are loaded. With a
// provider, fields and rows both come from the packet fetched with command_text.
void TClientDataSet::OpenCursor() {
  if (!provider) {
    for (const TFieldDef& d : defs_) AddField(d.name, d.type).required = d.required;
    return;
  }
  TDataPacket packet = provider->GetRecords(command_text);
  for (const TFieldDef& d : packet.fields) {
    TField& f = AddField(d.name, d.type);
    f.provider_flags = d.flags;
    f.required = d.required;
    f.display_format = d.display_format;
  }
  for (auto& row : packet.rows) LoadRow(std::move(row));
}

// A deleted row has left the live rows, so a delete is looked up in deleted_. Returns null when no
// row has the id.
TDataSet::Row* TClientDataSet::ChangedRow(const Change& change) {
  if (change.kind == TUpdateKind::ukDelete) {
    for (Row& r : deleted_)
      if (r.id == change.id) return &r;
    return nullptr;
  }
  return RowById(change.id);
}

// Gives every dataset field a delta field. Example: a modify that changed one field carries old
// values for all fields but a new value only for that one.
TDeltaRecord TClientDataSet::MakeDelta(const Change& change) {
  const Row& row = *ChangedRow(change);
  TDeltaRecord delta;
  delta.dataset_name = name;
  for (const auto& f : fields_) {
    TDeltaField d;
    d.name = f->name();
    d.type = f->data_type();
    d.kind = f->kind;
    d.flags = f->provider_flags;
    size_t i = f->index();
    switch (change.kind) {
      case TUpdateKind::ukInsert: d.new_value = row.values[i]; break;
      case TUpdateKind::ukDelete: d.old_value = row.original[i]; break;
      case TUpdateKind::ukModify:
        d.old_value = row.original[i];
        if (CompareValues(row.values[i], row.original[i]) != 0 || row.values[i].IsNull() != row.original[i].IsNull())
          d.new_value = row.values[i];
        break;
    }
    delta.fields.push_back(std::move(d));
  }
  return delta;
}

// An insert is dropped outright, a delete gets its row back among the live ones, and a modify
// takes back its original values. With `current`, the kept row then takes the database's values.
void TClientDataSet::Revert(const Change& change, const TDeltaRecord* current) {
  switch (change.kind) {
    case TUpdateKind::ukInsert:
      rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == change.id; }),
                  rows_.end());
      return;
    case TUpdateKind::ukDelete: {
      auto it = std::find_if(deleted_.begin(), deleted_.end(), [&](const Row& r) { return r.id == change.id; });
      if (it == deleted_.end()) return;
      Row row = std::move(*it);
      deleted_.erase(it);
      uint64_t id = row.id;
      Reinstate(std::move(row));
      if (current) Refresh(RowById(id), *current);
      return;
    }
    case TUpdateKind::ukModify: {
      Row* row = RowById(change.id);
      if (!row) return;
      row->values = row->original;
      row->status = TUpdateStatus::Unmodified;
      row->change = 0;
      if (current) Refresh(row, *current);
      return;
    }
  }
}

void TClientDataSet::Refresh(Row* row, const TDeltaRecord& current) {
  if (!row) return;
  for (const auto& f : fields_) {
    const TDeltaField* d = const_cast<TDeltaRecord&>(current).Find(f->name());
    // Fields with no current value keep what they hold. Others get it as both value and original,
    // so they no longer count as changed.
    if (d && d->cur_value) row->values[f->index()] = row->original[f->index()] = *d->cur_value;
  }
}

// Applied deletes leave deleted_ for good, and applied inserts and modifies make their values the
// originals, so a later ApplyUpdates does not send them again.
void TClientDataSet::Merge(const std::vector<Change>& applied) {
  for (const Change& c : applied) {
    if (c.kind == TUpdateKind::ukDelete) {
      deleted_.erase(std::remove_if(deleted_.begin(), deleted_.end(), [&](const Row& r) { return r.id == c.id; }),
                     deleted_.end());
      continue;
    }
    if (Row* r = RowById(c.id)) {
      r->original = r->values;
      r->status = TUpdateStatus::Unmodified;
      r->change = 0;
    }
  }
}

int TClientDataSet::ApplyUpdates(int max_errors) {
  if (!Active()) throw std::runtime_error(name + ": Cannot perform this operation on a closed dataset");
  if (!provider) throw std::runtime_error(name + ": Missing data provider or data packet");
  if (!provider->data_set) throw std::runtime_error(name + ": Missing data provider or data packet");
  // Posts a pending edit so that it is part of the log being sent.
  Post();
  std::vector<Change> changes;
  for (const Row& r : rows_) {
    if (r.status == TUpdateStatus::Inserted) changes.push_back({TUpdateKind::ukInsert, r.id, r.change});
    if (r.status == TUpdateStatus::Modified) changes.push_back({TUpdateKind::ukModify, r.id, r.change});
  }
  for (const Row& r : deleted_) changes.push_back({TUpdateKind::ukDelete, r.id, r.change});
  // Example: a delete stamped 1, an insert stamped 2 and a modify stamped 3 go out in that order,
  // whichever list they came from.
  std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.order < b.order; });

  const Row* here = CurrentRow();
  uint64_t keep = here ? here->id : 0;
  db::Transaction unit(provider->data_set->Connection());
  std::vector<Change> applied;
  int errors = 0;
  bool abort = false;
  for (const Change& change : changes) {
    bool retried = false;
    // Runs again only after Correct or Merge, with a fresh delta made from the edited row.
    for (;;) {
      TDeltaRecord delta = MakeDelta(change);
      try {
        provider->ApplyChange(change.kind, delta);
        applied.push_back(change);
        break;
      } catch (const EReconcileError& e) {
        try {
          provider->ReadCurrentValues(change.kind, delta);
        } catch (const std::exception&) {
          // the current values are a help for the handler, not a must
        }
        if (!OnReconcileError) throw;  // the unit is undone on the way out
        TReconcileAction action = TReconcileAction::raSkip;
        // a corrected or merged change refused again is the record's error
        if (!retried) OnReconcileError(delta, e, change.kind, action);
        switch (action) {
          case TReconcileAction::raSkip: ++errors; break;
          case TReconcileAction::raAbort:
            ++errors;
            abort = true;
            break;
          // Cancel and Refresh take the change back out of the log without counting an error.
          case TReconcileAction::raCancel: Revert(change, nullptr); break;
          case TReconcileAction::raRefresh: Revert(change, &delta); break;
          case TReconcileAction::raCorrect:
          case TReconcileAction::raMerge: {
            Row* row = ChangedRow(change);
            for (const auto& f : fields_) {
              const TDeltaField* d = delta.Find(f->name());
              if (!d) continue;
              size_t i = f->index();
              if (action == TReconcileAction::raCorrect && d->new_value) row->values[i] = *d->new_value;
              // merging takes the database's values for what this change left alone
              if (action == TReconcileAction::raMerge && d->cur_value && !d->new_value)
                row->values[i] = row->original[i] = *d->cur_value;
            }
            retried = true;
            continue;
          }
        }
        break;
      }
    }
    // Example: max_errors 0 stops after the first failure, while -1 stops only on Abort.
    if (abort || (max_errors >= 0 && errors > max_errors)) break;
  }
  if (abort || (max_errors >= 0 && errors > max_errors)) {
    unit.Rollback();
  } else {
    unit.Commit();
    // Merge runs only on commit, so after a rollback even the changes the provider accepted stay
    // logged.
    Merge(applied);
  }
  Rebuild(keep);
  NotifyDataChanged();
  return errors;
}

void TClientDataSet::CancelUpdates() {
  if (!Active()) return;
  Cancel();
  const Row* here = CurrentRow();
  uint64_t keep = here ? here->id : 0;
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.status == TUpdateStatus::Inserted; }),
              rows_.end());
  for (Row& r : rows_) {
    r.values = r.original;
    r.status = TUpdateStatus::Unmodified;
    r.change = 0;
  }
  std::vector<Row> deleted = std::move(deleted_);
  for (auto it = deleted.rbegin(); it != deleted.rend(); ++it) Reinstate(std::move(*it));
  // The moved-from vector is cleared so that it is surely empty.
  deleted_.clear();
  Rebuild(keep);
  NotifyDataChanged();
}

}  // namespace cobranca::framework
