// For tests: the user's part in modal forms. Each ShowModal takes the next
// step in order and runs it on the form; a modal form with no step left is a
// fault of the test (ScriptFault).
//
//   ScopedModalScript modal;
//   modal.Then<TF_PesquisaGlobal7>([](TF_PesquisaGlobal7& f) { f.ClickOn(f.B_OK); });
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/form.h"

namespace cobranca::framework {

class ScopedModalScript {
 public:
  ScopedModalScript();
  ~ScopedModalScript();
  ScopedModalScript(const ScopedModalScript&) = delete;
  ScopedModalScript& operator=(const ScopedModalScript&) = delete;

  ScopedModalScript& Then(std::function<void(TForm&)> step);
  // A step for a form of class F; another kind of form is a ScriptFault.
  template <class F, class Step>
  ScopedModalScript& Then(Step step) {
    return Then([step = std::move(step)](TForm& form) mutable {
      F* typed = dynamic_cast<F*>(&form);
      if (!typed) throw ScriptFault("the modal form \"" + form.caption + "\" is not of the kind the step expects");
      step(*typed);
    });
  }

  size_t pending() const { return steps_.size(); }
  // The captions of the modal forms shown so far, in order.
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  void Run(TForm& form);

  std::deque<std::function<void(TForm&)>> steps_;
  std::vector<std::string> shown_;
  ModalLoop previous_;
};

}  // namespace cobranca::framework
