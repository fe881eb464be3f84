/*
 * Creates no CobreBemX object: every call throws a runtime_error saying the component is not
 * installed.
 */
#include "remessa/cobrebemx.h"

#include <stdexcept>

namespace cobranca::remessa {

std::unique_ptr<CobreBemXContaCorrente> CriaCobreBemX() {
  throw std::runtime_error("the CobreBemX automation component (CobreBemX.ContaCorrente) is not installed");
}

}  // namespace cobranca::remessa
