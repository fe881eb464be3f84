/*
 * Tracks ownership in two lists: components_ names every owned component, while owned_ holds and
 * frees only those handed over at run time. Free notification links are kept on both sides in
 * notify_.
 */
#include "framework/component.h"

#include <algorithm>
#include <strings.h>

namespace cobranca::framework {

TComponent::TComponent(TComponent* owner, std::string component_name) : name(std::move(component_name)), owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  // run-time children first: they may still refer to members of this one
  while (!owned_.empty()) {
    // Popped before destruction, so children die in reverse order of adoption.
    std::unique_ptr<TComponent> last = std::move(owned_.back());
    owned_.pop_back();
    last.reset();
  }
  // Moved out first, so a Notification handler that unlinks itself from this component edits the
  // empty member, not the list being walked.
  std::vector<TComponent*> notify = std::move(notify_);
  for (TComponent* other : notify) {
    other->RemoveFreeNotification(this);
    other->Notification(this);
  }
  // Listed children that outlive their owner are detached, so they never call Remove on a
  // destroyed owner.
  for (TComponent* c : components_) c->owner_ = nullptr;
  if (owner_) owner_->Remove(this);
}

TComponent* TComponent::FindComponent(std::string_view component_name) const {
  // Matching ignores case but needs equal length. An empty name never matches.
  if (component_name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (c->name.size() == component_name.size() &&
        strncasecmp(c->name.c_str(), component_name.data(), component_name.size()) == 0)
      return c;
  return nullptr;
}

void TComponent::Adopt(std::unique_ptr<TComponent> component) {
  // A component already listed here only gains ownership, while one listed elsewhere leaves its
  // old owner's list.
  if (component->owner_ != this) {
    if (component->owner_) component->owner_->Remove(component.get());
    component->owner_ = this;
    components_.push_back(component.get());
  }
  owned_.push_back(std::move(component));
}

void TComponent::Free(TComponent* component) {
  auto it = std::find_if(owned_.begin(), owned_.end(), [&](const auto& p) { return p.get() == component; });
  if (it == owned_.end()) return;
  std::unique_ptr<TComponent> doomed = std::move(*it);
  owned_.erase(it);
  doomed.reset();
}

void TComponent::Remove(TComponent* child) {
  components_.erase(std::remove(components_.begin(), components_.end(), child), components_.end());
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (std::find(notify_.begin(), notify_.end(), other) == notify_.end()) notify_.push_back(other);
  if (std::find(other->notify_.begin(), other->notify_.end(), this) == other->notify_.end())
    other->notify_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  notify_.erase(std::remove(notify_.begin(), notify_.end(), other), notify_.end());
}

}  // namespace cobranca::framework
