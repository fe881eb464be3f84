// Comparing written bytes with a golden file of tests/fixtures.
//
// With COBRANCA_UPDATE_GOLDEN=1 in the environment the golden is rewritten and
// the test fails all the same, listing what changed field by field: a golden
// is kept only after someone has read every change (cobranca inspect shows the
// whole file by its position tables) and run the tests again without the switch.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "library/field_reader.h"
#include "support/fixtures.h"

namespace cobranca::testing {

inline std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "  " + l + "\n";
  return s;
}

// `tables` null: the file's own records tell its layout.
inline void ExpectGolden(const std::string& bytes, const std::string& golden,
                         const library::PositionTables* tables = nullptr) {
  std::string was;
  if (std::ifstream in{FixturePath(golden), std::ios::binary}) was.assign(std::istreambuf_iterator<char>(in), {});
  const std::vector<std::string> changes =
      library::FieldDifferences(bytes, was, library::AllPositionTables(), tables);
  if (std::getenv("COBRANCA_UPDATE_GOLDEN")) {
    if (bytes != was) std::ofstream(FixturePath(golden), std::ios::binary) << bytes;
    ADD_FAILURE() << golden << (bytes == was ? " unchanged" : " rewritten") << " (COBRANCA_UPDATE_GOLDEN is set); "
                  << "review every change, then run the tests without it:\n" << JoinedLines(changes);
    return;
  }
  if (bytes != was) ADD_FAILURE() << golden << " differs from what was written:\n" << JoinedLines(changes);
}

}  // namespace cobranca::testing
