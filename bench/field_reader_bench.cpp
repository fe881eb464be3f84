// Reading a 100k-record Bradesco remittance back by its position tables: every
// record's kind, fields and typed values, as cobranca inspect does. Target:
// 200k records a second or more.
#include <benchmark/benchmark.h>

#include <string>

#include "library/field_reader.h"
#include "support/fixtures.h"

namespace {

using namespace cobranca;

constexpr int kRecords = 100000;

// The golden's header, its first detail 100k times, its trailer.
const std::string& File() {
  static const std::string file = [] {
    const std::string golden = testing::ReadFixture("bradesco_400.rem");
    const size_t first = golden.find("\r\n") + 2;
    const size_t second = golden.find("\r\n", first) + 2;
    const size_t last = golden.rfind("\r\n", golden.size() - 3) + 2;
    std::string f = golden.substr(0, first);
    f.reserve(golden.size() + static_cast<size_t>(kRecords) * (second - first));
    for (int i = 0; i < kRecords; ++i) f += golden.substr(first, second - first);
    return f + golden.substr(last);
  }();
  return file;
}

void Inspect(benchmark::State& state, bool named) {
  const library::PositionTables* tables =
      named ? library::FindPositionTables("ex_gera_remessa_cobranca_bradesco") : nullptr;
  const std::string& file = File();
  const std::vector<library::PositionTables>& all = library::AllPositionTables();
  size_t fields = 0;
  for (auto _ : state) {
    const library::FileInspection inspection(file, all, tables);
    for (size_t i = 0; i < inspection.size(); ++i) fields += inspection.Read(i).fields.size();
    benchmark::DoNotOptimize(fields);
  }
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(kRecords + 2) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["fields_per_record"] = static_cast<double>(fields) / (kRecords + 2.0) / state.iterations();
}

void InspectNamed(benchmark::State& state) { Inspect(state, true); }
void InspectRecognised(benchmark::State& state) { Inspect(state, false); }

}  // namespace

BENCHMARK(InspectNamed)->Unit(benchmark::kMillisecond);
BENCHMARK(InspectRecognised)->Unit(benchmark::kMillisecond);
