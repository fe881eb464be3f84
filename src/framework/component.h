// The root of every form, control and dataset: a name, an owner that lists it,
// and notification of its destruction to whoever holds a reference to it.
//
// Components are usually members of the form that owns them: the owner lists
// them in declaration order but does not free them. A component created at run
// time is handed to its owner with Own(), which then frees it with itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cobranca::framework {

class TComponent {
 public:
  explicit TComponent(TComponent* owner = nullptr, std::string component_name = {});
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string name;
  int tag = 0;

  TComponent* owner() const { return owner_; }
  // Every component this one owns, in the order they were created.
  const std::vector<TComponent*>& components() const { return components_; }
  TComponent* FindComponent(std::string_view component_name) const;
  template <class T>
  T* Find(std::string_view component_name) const {
    return dynamic_cast<T*>(FindComponent(component_name));
  }

  // Takes over a component created at run time; it lives until this one dies
  // or Free() is called for it.
  template <class T>
  T& Own(std::unique_ptr<T> component) {
    T& ref = *component;
    Adopt(std::unique_ptr<TComponent>(std::move(component)));
    return ref;
  }
  // Frees a component handed over with Own(); other components are left alone.
  void Free(TComponent* component);

  // `other` is told (Notification) when this component is destroyed, and this
  // one when `other` is.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);

 protected:
  // A component this one refers to is being destroyed.
  virtual void Notification(TComponent* gone) {}

 private:
  void Adopt(std::unique_ptr<TComponent> component);
  void Remove(TComponent* child);

  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<std::unique_ptr<TComponent>> owned_;
  std::vector<TComponent*> notify_;
};

}  // namespace cobranca::framework
