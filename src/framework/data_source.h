// The link between a dataset and the controls that show it: a data source
// points at a dataset, and data links (one per data-aware control) hear when
// the record changes and put their edits back before a post.
#pragma once

#include <vector>

#include "framework/component.h"
#include "framework/dataset.h"

namespace cobranca::framework {

class TDataSource;

class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* source() const { return source_; }
  void SetSource(TDataSource* source);
  TDataSet* dataset() const;

  // The current record, its values or the dataset's state changed.
  virtual void DataChanged() {}
  // The dataset is about to post: write pending edits into the fields.
  virtual void UpdateData() {}

 private:
  friend class TDataSource;
  TDataSource* source_ = nullptr;
};

class TDataSource : public TComponent {
 public:
  using TComponent::TComponent;
  ~TDataSource() override;

  TDataSet* dataset() const { return dataset_; }
  void SetDataSet(TDataSet* dataset);
  TDataSetState State() const { return dataset_ ? dataset_->State() : TDataSetState::Inactive; }
  // Puts a browsing dataset into edit mode.
  void Edit();

  void DataChanged();
  void UpdateData();

 protected:
  void Notification(TComponent* gone) override;

 private:
  friend class TDataLink;
  TDataSet* dataset_ = nullptr;
  std::vector<TDataLink*> links_;
};

}  // namespace cobranca::framework
