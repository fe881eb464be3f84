// Reading the small fixture files under tests/fixtures.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace cobranca::testing {

inline std::string FixturePath(const std::string& name) {
  return std::string(COBRANCA_SOURCE_DIR) + "/tests/fixtures/" + name;
}

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace cobranca::testing
