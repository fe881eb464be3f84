/*
 * Keeps a dataset, its data sources and their data links pointing at each other with raw pointers,
 * and clears those pointers when either side is re-pointed or destroyed. A dataset change fans out
 * from dataset to sources to links through DataChanged and UpdateData. Each fan-out loops over a
 * copy of the list, so a callback may attach or detach links during the loop.
 */
#include "framework/data_source.h"

#include <algorithm>

namespace cobranca::framework {

TDataLink::~TDataLink() { SetSource(nullptr); }

void TDataLink::SetSource(TDataSource* source) {
  if (source == source_) return;
  if (source_) {
    auto& links = source_->links_;
    // Erase-remove drops every entry equal to this link, so the old source never calls back into
    // it.
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
  source_ = source;
  if (source_) source_->links_.push_back(this);
  DataChanged();
}

TDataSet* TDataLink::dataset() const { return source_ ? source_->dataset() : nullptr; }

TDataSource::~TDataSource() {
  if (dataset_) dataset_->DetachSource(this);
  // Clearing the back-pointer stops each link's destructor from reaching into a source that no
  // longer exists.
  for (TDataLink* link : links_) link->source_ = nullptr;
}

void TDataSource::SetDataSet(TDataSet* dataset) {
  if (dataset == dataset_) return;
  if (dataset_) {
    dataset_->DetachSource(this);
    RemoveFreeNotification(dataset_);
  }
  dataset_ = dataset;
  if (dataset_) {
    dataset_->AttachSource(this);
    FreeNotification(dataset_);
  }
  DataChanged();
}

void TDataSource::Edit() {
  if (dataset_ && dataset_->State() == TDataSetState::Browse) dataset_->Edit();
}

void TDataSource::DataChanged() {
  // Loops over a copy because a link may call SetSource from its callback, which would change
  // links_ during the loop.
  std::vector<TDataLink*> links = links_;
  for (TDataLink* link : links) link->DataChanged();
}

void TDataSource::UpdateData() {
  std::vector<TDataLink*> links = links_;
  for (TDataLink* link : links) link->UpdateData();
}

void TDataSource::Notification(TComponent* gone) {
  // When the dataset goes away, only the pointer is dropped; DetachSource is not called on the
  // dying dataset.
  if (gone == dataset_) {
    dataset_ = nullptr;
    DataChanged();
  }
}

}  // namespace cobranca::framework
