#include "framework/modal_script.h"

namespace cobranca::framework {

ScopedModalScript::ScopedModalScript() {
  previous_ = SetModalLoop([this](TForm& form) { Run(form); });
}

ScopedModalScript::~ScopedModalScript() { SetModalLoop(std::move(previous_)); }

ScopedModalScript& ScopedModalScript::Then(std::function<void(TForm&)> step) {
  steps_.push_back(std::move(step));
  return *this;
}

void ScopedModalScript::Run(TForm& form) {
  shown_.push_back(form.caption);
  if (steps_.empty()) throw ScriptFault("unexpected modal form: \"" + form.caption + "\"");
  std::function<void(TForm&)> step = std::move(steps_.front());
  steps_.pop_front();
  step(form);
}

}  // namespace cobranca::framework
