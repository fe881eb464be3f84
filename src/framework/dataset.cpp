/*
 * Holds a dataset's records in rows_, a visible order view_ of indices into rows_ built from the
 * filter and the index field names, and a cursor cur_ that indexes view_. Edits go into buffer_
 * and reach rows_ only on Post, which sets each row's status and change order. A deleted row moves
 * to deleted_ with its original values. Nearly every change ends in NotifyDataChanged, which
 * reaches the data links through the attached sources. Post first calls UpdateRecord so that
 * controls write their pending text into the buffer. Descendants supply fields and rows from
 * OpenCursor through AddField and LoadRow.
 */
#include "framework/dataset.h"

#include <algorithm>
#include <stdexcept>
#include <strings.h>

#include "db/query.h"
#include "framework/data_source.h"

namespace cobranca::framework {

namespace {

// A single shared null, so the value accessors can return a reference when the field or the record
// is out of range.
const db::Value& NullValue() {
  static const db::Value null;
  return null;
}

// Splits on ';', trims spaces at both ends and drops empty parts: " A ; ;B" gives {"A","B"}. The
// `<=` bound lets the last segment be read.
std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    std::string part = names.substr(start, end - start);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    if (!part.empty()) out.push_back(part);
    start = end + 1;
  }
  return out;
}

}  // namespace

TDataSet::TDataSet(TComponent* owner, std::string component_name) : TComponent(owner, std::move(component_name)) {}

TDataSet::~TDataSet() {
  // Copies the list because SetDataSet(nullptr) calls DetachSource, which shrinks sources_ during
  // the loop.
  std::vector<TDataSource*> sources = sources_;
  for (TDataSource* s : sources) s->SetDataSet(nullptr);
}

void TDataSet::AttachSource(TDataSource* source) {
  // Attaching a source twice keeps only one entry.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void TDataSet::DetachSource(TDataSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TDataSet::NotifyDataChanged() {
  std::vector<TDataSource*> sources = sources_;
  for (TDataSource* s : sources) s->DataChanged();
}

void TDataSet::UpdateRecord() {
  std::vector<TDataSource*> sources = sources_;
  for (TDataSource* s : sources) s->UpdateData();
}

void TDataSet::CheckActive() const {
  if (!Active()) throw std::runtime_error(name + ": Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckCanModify() const {
  CheckActive();
  if (read_only) throw std::runtime_error(name + ": Cannot modify a read-only dataset");
}

// --- opening and closing ---

void TDataSet::Open() {
  if (Active()) return;
  // BeforeOpen runs before the old fields are cleared, so a handler still sees them.
  if (BeforeOpen) BeforeOpen(*this);
  fields_.clear();
  rows_.clear();
  deleted_.clear();
  try {
    OpenCursor();
  } catch (...) {
    fields_.clear();
    rows_.clear();
    throw;
  }
  state_ = TDataSetState::Browse;
  // Rebuild(0) puts the cursor on the first visible record, or at -1 when there are none.
  Rebuild(0);
  cur_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
  NotifyDataChanged();
  if (AfterOpen) AfterOpen(*this);
  // AfterScroll fires on open only when there is a record to land on.
  if (!view_.empty() && AfterScroll) AfterScroll(*this);
}

void TDataSet::Close() {
  if (!Active()) return;
  if (BeforeClose) BeforeClose(*this);
  // The state goes to Inactive before CloseCursor runs, so Active() is already false inside it.
  state_ = TDataSetState::Inactive;
  CloseCursor();
  rows_.clear();
  deleted_.clear();
  view_.clear();
  cur_ = -1;
  bof_ = eof_ = true;
  // Fields are cleared before the notification, so linked controls find a closed dataset with no
  // fields.
  fields_.clear();
  NotifyDataChanged();
  if (AfterClose) AfterClose(*this);
}

TField& TDataSet::AddField(const std::string& field_name, TFieldType type) {
  // A field's index is its position in fields_, and every Row's values vector is indexed by it.
  fields_.push_back(std::make_unique<TField>(*this, fields_.size(), field_name, type));
  return *fields_.back();
}

void TDataSet::LoadRow(std::vector<db::Value> values) {
  // Pads short rows with nulls and truncates long ones, so each row holds exactly one value per
  // field.
  values.resize(fields_.size());
  Row row;
  row.original = values;
  row.values = std::move(values);
  // Ids start at 1; 0 means "no record" both for Rebuild's keep_id and for Row::after.
  row.id = ++next_id_;
  rows_.push_back(std::move(row));
}

TField* TDataSet::FindField(const std::string& field_name) const {
  for (const auto& f : fields_)
    if (strcasecmp(f->name().c_str(), field_name.c_str()) == 0) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const std::string& field_name) const {
  if (TField* f = FindField(field_name)) return *f;
  throw std::runtime_error(name + ": Field '" + field_name + "' not found");
}

// --- the visible order ---

bool TDataSet::Visible(const Row& row) const {
  // With no filter, or filtering switched off, every row is visible. A filter on a field that does
  // not exist hides all rows.
  if (!filtered_ || !filter_) return true;
  TField* f = FindField(filter_->field);
  if (!f) return false;
  return FilterAccepts(*filter_, row.values[f->index()], f->data_type());
}

// Collects the visible rows in rows_ order, then sorts them by the index fields. Names that match
// no field are skipped.
void TDataSet::Rebuild(uint64_t keep_id) {
  view_.clear();
  for (size_t i = 0; i < rows_.size(); ++i)
    if (Visible(rows_[i])) view_.push_back(i);
  std::vector<size_t> keys;
  for (const std::string& n : SplitNames(index_field_names_))
    if (TField* f = FindField(n)) keys.push_back(f->index());
  if (!keys.empty())
    std::stable_sort(view_.begin(), view_.end(), [&](size_t a, size_t b) {
      for (size_t k : keys) {
        int c = CompareValues(rows_[a].values[k], rows_[b].values[k]);
        if (c) return c < 0;
      }
      return false;
    });
  // The cursor goes to the row with keep_id if it is visible, otherwise to the first visible
  // record. eof_ is true only when nothing is visible.
  cur_ = -1;
  for (size_t i = 0; i < view_.size() && keep_id; ++i)
    if (rows_[view_[i]].id == keep_id) cur_ = static_cast<int>(i);
  if (cur_ < 0 && !view_.empty()) cur_ = 0;
  bof_ = cur_ <= 0;
  eof_ = view_.empty();
}

void TDataSet::SetFilter(std::optional<TFilterCondition> filter) {
  filter_ = std::move(filter);
  // A new filter rebuilds the view only when filtering is on; the cursor stays on the same row if
  // it is still visible.
  if (Active() && filtered_) {
    const Row* r = CurrentRow();
    Rebuild(r ? r->id : 0);
    NotifyDataChanged();
  }
}

void TDataSet::SetFiltered(bool on) {
  if (on == filtered_) return;
  // A pending edit is posted before the view changes, because Post locates its row through cur_.
  if (Editing()) Post();
  filtered_ = on;
  if (Active()) {
    const Row* r = CurrentRow();
    Rebuild(r ? r->id : 0);
    NotifyDataChanged();
  }
}

void TDataSet::SetIndexFieldNames(const std::string& names) {
  index_field_names_ = names;
  if (Active()) {
    const Row* r = CurrentRow();
    Rebuild(r ? r->id : 0);
    NotifyDataChanged();
  }
}

// Scans view_ in order and assumes it is sorted by the first index field. With values 10, 20, 30:
// 25 lands on 30 and returns true; 35 lands on the last record and returns false.
bool TDataSet::FindNearest(const db::Value& value) {
  CheckActive();
  std::vector<std::string> names = SplitNames(index_field_names_);
  if (names.empty()) throw std::runtime_error(name + ": No index is active");
  const TField& f = FieldByName(names.front());
  size_t k = f.index();
  std::optional<db::Value> key = ValueForField(value, f.data_type());
  // If ValueForField yields nothing, the cursor stays where it is and the result is false.
  if (!key) return false;
  for (size_t i = 0; i < view_.size(); ++i)
    if (CompareValues(rows_[view_[i]].values[k], *key) >= 0) {
      Scroll(static_cast<int>(i));
      return true;
    }
  if (!view_.empty()) Scroll(static_cast<int>(view_.size()) - 1);
  return false;
}

// --- the cursor ---

TDataSet::Row* TDataSet::CurrentRow() {
  // Returns null when there is no cursor (-1) or it points past the visible records.
  if (cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return nullptr;
  return &rows_[view_[static_cast<size_t>(cur_)]];
}

const TDataSet::Row* TDataSet::CurrentRow() const {
  if (cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return nullptr;
  return &rows_[view_[static_cast<size_t>(cur_)]];
}

TDataSet::Row* TDataSet::RowById(uint64_t id) {
  for (Row& r : rows_)
    if (r.id == id) return &r;
  return nullptr;
}

// Restores the original values and Unmodified status. The row goes right after the row whose id is
// `after`, at the front when `after` is 0, or at the end when that row is no longer present.
void TDataSet::Reinstate(Row row) {
  row.values = row.original;
  row.status = TUpdateStatus::Unmodified;
  row.change = 0;
  auto at = rows_.begin();
  if (row.after) {
    at = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == row.after; });
    if (at != rows_.end()) ++at;
  }
  rows_.insert(at, std::move(row));
}

// Posts any edit first. Events and the notification fire only when the position actually changes;
// callers set bof_ and eof_ afterwards.
void TDataSet::Scroll(int to) {
  if (Editing()) Post();
  bool moves = to != cur_;
  if (moves && BeforeScroll) BeforeScroll(*this);
  cur_ = to;
  if (moves) {
    NotifyDataChanged();
    if (AfterScroll) AfterScroll(*this);
  }
}

void TDataSet::First() {
  CheckActive();
  // On an empty view the cursor becomes -1 and both bof_ and eof_ end up true.
  Scroll(view_.empty() ? -1 : 0);
  bof_ = true;
  eof_ = view_.empty();
}

void TDataSet::Last() {
  CheckActive();
  Scroll(static_cast<int>(view_.size()) - 1);
  eof_ = true;
  bof_ = view_.empty();
}

void TDataSet::Next() {
  CheckActive();
  // At the last record, Next does not move but sets eof_. A pending edit is still posted, as a
  // real move would do.
  if (cur_ + 1 >= static_cast<int>(view_.size())) {
    if (Editing()) Post();
    eof_ = true;
    return;
  }
  Scroll(cur_ + 1);
  bof_ = false;
  eof_ = false;
}

void TDataSet::Prior() {
  CheckActive();
  if (cur_ <= 0) {
    if (Editing()) Post();
    bof_ = true;
    return;
  }
  Scroll(cur_ - 1);
  bof_ = false;
  eof_ = false;
}

int TDataSet::RecNo() const { return cur_ < 0 ? 0 : cur_ + 1; }

void TDataSet::SetRecNo(int recno) {
  CheckActive();
  // A record number out of range is ignored and the cursor stays where it is.
  if (recno < 1 || recno > static_cast<int>(view_.size())) return;
  Scroll(recno - 1);
  bof_ = recno == 1;
  eof_ = false;
}

bool TDataSet::Locate(const std::string& field, const db::Value& value) {
  CheckActive();
  const TField& f = FieldByName(field);
  size_t k = f.index();
  std::optional<db::Value> key = ValueForField(value, f.data_type());
  if (!key) return false;
  for (size_t i = 0; i < view_.size(); ++i)
    if (CompareValues(rows_[view_[i]].values[k], *key) == 0) {
      Scroll(static_cast<int>(i));
      bof_ = i == 0;
      eof_ = false;
      return true;
    }
  return false;
}

// --- values ---

const db::Value& TDataSet::CurrentValue(size_t field) const {
  // While editing, reads come from buffer_, so controls show values that are not yet posted.
  if (Editing()) return field < buffer_.values.size() ? buffer_.values[field] : NullValue();
  const Row* r = CurrentRow();
  return r && field < r->values.size() ? r->values[field] : NullValue();
}

const db::Value& TDataSet::RecordValue(int recno, size_t field) const {
  if (recno < 1 || recno > static_cast<int>(view_.size())) return NullValue();
  const Row& r = rows_[view_[static_cast<size_t>(recno - 1)]];
  return field < r.values.size() ? r.values[field] : NullValue();
}

const db::Value& TDataSet::OriginalValue(size_t field) const {
  // A record being inserted, or one inserted and not yet applied, has no original values, so its
  // original reads as null.
  if (state_ == TDataSetState::Insert) return NullValue();
  const Row* r = CurrentRow();
  if (!r || r->status == TUpdateStatus::Inserted) return NullValue();
  return field < r->original.size() ? r->original[field] : NullValue();
}

void TDataSet::SetCurrentValue(size_t field, db::Value v) {
  if (!Editing()) throw std::runtime_error(name + ": Dataset not in edit or insert mode");
  // at() throws for an out-of-range field. Each write notifies, so every bound control reloads.
  buffer_.values.at(field) = std::move(v);
  NotifyDataChanged();
}

// --- editing ---

void TDataSet::BeginNewRecord(bool append) {
  CheckCanModify();
  if (Editing()) Post();
  if (BeforeInsert) BeforeInsert(*this);
  buffer_ = Row{};
  // The new buffer holds one null per field; OnNewRecord runs after state_ is Insert, so its
  // handler can assign values.
  buffer_.values.assign(fields_.size(), db::Value());
  // Remembers the view position to insert before. With the cursor on the third visible record it
  // is 2; with Append or no current record it is -1, meaning the end.
  insert_at_ = append || cur_ < 0 ? -1 : cur_;
  state_ = TDataSetState::Insert;
  if (OnNewRecord) OnNewRecord(*this);
  NotifyDataChanged();
  if (AfterInsert) AfterInsert(*this);
}

void TDataSet::Insert() { BeginNewRecord(false); }

void TDataSet::Append() { BeginNewRecord(true); }

void TDataSet::Edit() {
  CheckCanModify();
  if (Editing()) return;
  Row* r = CurrentRow();
  // Editing with no current record starts an append instead.
  if (!r) {
    Append();
    return;
  }
  if (BeforeEdit) BeforeEdit(*this);
  buffer_ = *r;
  state_ = TDataSetState::Edit;
  NotifyDataChanged();
  if (AfterEdit) AfterEdit(*this);
}

void TDataSet::Post() {
  if (!Editing()) return;
  // Controls write their text into the buffer before BeforePost and the required check. A required
  // data field left null throws and leaves the dataset in edit or insert mode.
  UpdateRecord();
  if (BeforePost) BeforePost(*this);
  for (const auto& f : fields_)
    if (f->required && f->kind == TFieldKind::Data && buffer_.values[f->index()].IsNull())
      throw std::runtime_error("Field '" + f->DisplayName() + "' must have a value");
  uint64_t id;
  if (state_ == TDataSetState::Insert) {
    Row row;
    row.values = buffer_.values;
    row.original.assign(fields_.size(), db::Value());
    row.status = TUpdateStatus::Inserted;
    row.id = id = ++next_id_;
    row.change = NextChange();
    size_t at = rows_.size();
    // Maps the remembered view position to an index in rows_, so the new row goes before that
    // record there; Rebuild then sorts it into place.
    if (insert_at_ >= 0 && insert_at_ < static_cast<int>(view_.size())) at = view_[static_cast<size_t>(insert_at_)];
    rows_.insert(rows_.begin() + static_cast<long>(at), std::move(row));
  } else {
    Row* r = CurrentRow();
    id = r->id;
    r->values = buffer_.values;
    // Only the first change stamps the change order. An Inserted or already Modified row keeps its
    // status and number.
    if (r->status == TUpdateStatus::Unmodified) {
      r->status = TUpdateStatus::Modified;
      r->change = NextChange();
    }
  }
  state_ = TDataSetState::Browse;
  // The cursor stays on the posted row if it is still visible, and otherwise goes to the first
  // visible record.
  Rebuild(id);
  if (CurrentRow() && CurrentRow()->id != id) {
    // the posted record is filtered out: stay near where it was
    bof_ = cur_ <= 0;
  }
  NotifyDataChanged();
  if (AfterPost) AfterPost(*this);
}

void TDataSet::Cancel() {
  if (!Editing()) return;
  if (BeforeCancel) BeforeCancel(*this);
  state_ = TDataSetState::Browse;
  // Cancel only drops the buffer; rows_ is untouched, so a cancelled insert leaves no record.
  buffer_ = Row{};
  NotifyDataChanged();
  if (AfterCancel) AfterCancel(*this);
}

void TDataSet::Delete() {
  CheckCanModify();
  // Deleting a record that is being inserted only cancels it.
  if (state_ == TDataSetState::Insert) {
    Cancel();
    return;
  }
  if (state_ == TDataSetState::Edit) Cancel();
  Row* r = CurrentRow();
  if (!r) throw std::runtime_error(name + ": Cannot perform this operation on an empty dataset");
  if (BeforeDelete) BeforeDelete(*this);
  size_t index = view_[static_cast<size_t>(cur_)];
  int at = cur_;
  Row gone = std::move(rows_[index]);
  // Remembers the preceding row's id in rows_ (0 at the front), which Reinstate uses to put the
  // row back.
  gone.after = index > 0 ? rows_[index - 1].id : 0;
  rows_.erase(rows_.begin() + static_cast<long>(index));
  // A row inserted and never applied just disappears. Any other row goes to deleted_ with its
  // original values, and gets a change number if it had none.
  if (gone.status != TUpdateStatus::Inserted) {
    if (gone.status == TUpdateStatus::Unmodified) gone.change = NextChange();
    gone.values = gone.original;
    gone.status = TUpdateStatus::Deleted;
    deleted_.push_back(std::move(gone));
  }
  Rebuild(0);
  // Keeps the same view position, clamped to the new end: deleting the last of 5 records (cur_ 4)
  // leaves cur_ at 3.
  cur_ = view_.empty() ? -1 : std::min(at, static_cast<int>(view_.size()) - 1);
  bof_ = cur_ <= 0;
  eof_ = view_.empty();
  NotifyDataChanged();
  if (AfterDelete) AfterDelete(*this);
}

TUpdateStatus TDataSet::UpdateStatus() const {
  if (state_ == TDataSetState::Insert) return TUpdateStatus::Inserted;
  const Row* r = CurrentRow();
  return r ? r->status : TUpdateStatus::Unmodified;
}

int TDataSet::ChangeCount() const {
  // Counts the deleted rows plus every row whose status is not Unmodified.
  int n = static_cast<int>(deleted_.size());
  for (const Row& r : rows_)
    if (r.status != TUpdateStatus::Unmodified) ++n;
  return n;
}

std::vector<std::vector<std::string>> DisplayRows(const TDataSet& ds, const std::vector<std::string>& field_names) {
  std::vector<std::vector<std::string>> out;
  // A closed dataset gives no rows. Names that match no field give empty cells, and RecordValue
  // leaves the cursor where it is.
  if (!ds.Active()) return out;
  std::vector<const TField*> fields;
  for (const std::string& n : field_names) fields.push_back(ds.FindField(n));
  for (int r = 1; r <= ds.RecordCount(); ++r) {
    std::vector<std::string> row;
    for (const TField* f : fields)
      row.push_back(f ? db::ValueDisplayText(ds.RecordValue(r, f->index()), f->display_format) : std::string());
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace cobranca::framework
