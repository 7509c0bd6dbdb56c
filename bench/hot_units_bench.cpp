// Micro-benchmarks of the hot units, each on data shaped like a real report,
// so that a change to one of them can be judged alone:
//   bench/hot_units_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "control/line_window.h"
#include "control/report_markers.h"
#include "control/report_stream.h"
#include "control/token_slots.h"
#include "output/number_field.h"
#include "control/run_state.h"
#include "control/run_tables.h"
#include "readers/block_header.h"
#include "readers/element_pair.h"
#include "readers/node_record.h"

namespace {

using namespace quarvel;

const char* kPairLine =
    "        101   1.200000E+02   6.000000E+01  -6.000000E+01  -1.200000E+02   1.200000E+01   1.080000E+02"
    "   5.400000E+01  -5.400000E+01\n";
// The same in the narrower fields of large models' element stresses.
const char* kNarrowPairLine =
    "     49086    4.4036E-03    5.4873E+02   -8.4639E-02    1.2000E+01   -6.0000E+01    1.0800E+02"
    "    5.4000E+01   -5.4000E+01\n";
const char* kRecord =
    "            1       1   2.000000E-02   1.000000E-02   1.000000E+00   1.000000E-03  -2.000000E-03   0.000000E+00\n"
    "                        0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00  -0.000000E+00   0.000000E+00\n";
const char* kNarrowRecord =
    "            1       1    2.0000E-02    1.0000E-02    1.0000E+00    1.0000E-03   -2.0000E-03    0.0000E+00\n"
    "                         0.0000E+00    0.0000E+00    0.0000E+00    0.0000E+00   -0.0000E+00    0.0000E+00\n";

// A scratch report of `count` copies of `text`, opened as the report.
class ScratchReport {
 public:
  ScratchReport(const std::string& text, std::size_t count) {
    path_ = std::filesystem::temp_directory_path() / ("quarvel-bench-" + std::to_string(getpid()));
    std::ofstream out(path_, std::ios::binary);
    for (std::size_t i = 0; i < count; ++i) out << text;
    out.close();
    openReport(path_.c_str());
  }
  ~ScratchReport() {
    closeReport();
    std::filesystem::remove(path_);
  }
  ScratchReport(const ScratchReport&) = delete;
  ScratchReport& operator=(const ScratchReport&) = delete;

 private:
  std::filesystem::path path_;
};

void BM_LineRead(benchmark::State& state) {
  ScratchReport report(kPairLine, 100000);
  std::size_t lines = 0;
  for (auto _ : state) {
    if (!advance()) {
      rewindReport();
      continue;
    }
    ++lines;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(lines));
  state.SetBytesProcessed(static_cast<std::int64_t>(lines * std::char_traits<char>::length(kPairLine)));
}
BENCHMARK(BM_LineRead);

LineSlot slotOf(const char* text) {
  LineSlot line{};
  std::size_t length = std::char_traits<char>::length(text);
  std::copy(text, text + length, line.text);
  line.length = static_cast<std::uint8_t>(length);
  return line;
}

void BM_MainScanMarkers(benchmark::State& state) {
  const LineSlot line = slotOf(kPairLine);
  for (auto _ : state) {
    bool any = containsMarker(line, kStopWarnings) || containsMarker(line, kStopFatalErrors) ||
               containsMarker(line, kAccelerationHeader) || containsMarker(line, kStressHeader);
    benchmark::DoNotOptimize(any);
  }
}
BENCHMARK(BM_MainScanMarkers);

void BM_PairLineTests(benchmark::State& state) {
  const LineSlot line = slotOf(kPairLine);
  for (auto _ : state) {
    bool pair = !containsMarker(line, kMaximumMarker) && isNumericLine(line) &&
                std::memchr(line.text, 'S', line.length) == nullptr && std::memchr(line.text, 'F', line.length) == nullptr;
    benchmark::DoNotOptimize(pair);
  }
}
BENCHMARK(BM_PairLineTests);

void BM_PairParse(benchmark::State& state) {
  const LineSlot line = slotOf(kPairLine);
  for (auto _ : state) {
    parsePairLine(line);
    benchmark::DoNotOptimize(integerValue(tokenSlots.view(1)) + realValue(tokenSlots.view(8)));
  }
}
BENCHMARK(BM_PairParse);

// The same line taken as a fixed-width layout: recognised, its tokens
// copied from their places, then converted; and a line in narrower fields.
void BM_SolverPairLine(benchmark::State& state, const char* pairLine) {
  const std::size_t length = std::char_traits<char>::length(pairLine);
  std::string padded = std::string(pairLine) + std::string(16, '\0');  // a line may be loaded 16 bytes past its end
  const auto* text = reinterpret_cast<const unsigned char*>(padded.data());
  for (auto _ : state) {
    SolverPairLine layout;
    if (isSolverPairLine(text, length, layout)) parseSolverPairLine(text, layout);
    benchmark::DoNotOptimize(integerValue(tokenSlots.view(1)) + realValue(tokenSlots.view(8)));
  }
}
BENCHMARK_CAPTURE(BM_SolverPairLine, solver, kPairLine);
BENCHMARK_CAPTURE(BM_SolverPairLine, narrow, kNarrowPairLine);

// The stress collection's quick path for a block of element pairs in the
// buffer: each pair's two lines tested in their fields' shape, then its
// identifier, stress row and stress (with its magnitude) converted, as the
// read-ahead's thread and the collection do for every pair of a report.
// 300 listed elements in turn, values of many magnitudes and both signs.
void BM_BufferedPairs(benchmark::State& state, FixedFieldShape shape) {
  constexpr int kElements = 300;
  runTables = RunTables{};
  for (int e = 0; e < kElements; ++e) appendElement(101 + e);
  indexElementList();
  stressToken = 2;
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> power(-6, 3);
  std::string text;
  char field[32];
  auto fields = [&] {
    for (int f = 0; f < 8; ++f) {
      const double value = (random() & 1 ? -1.0 : 1.0) * mantissa(random) * std::pow(10.0, power(random));
      std::snprintf(field, sizeof field, "%*.*E", static_cast<int>(shape.width), static_cast<int>(shape.mantissaDigits),
                    value);
      text += field;
    }
    text += '\n';
  };
  for (int e = 0; e < kElements; ++e) {
    std::snprintf(field, sizeof field, "%10d", 101 + e);
    text += field;
    fields();
    text += std::string(10, ' ');
    fields();
  }
  constexpr std::size_t kReach = 2 * kLineLimit + 32;  // the tests read up to kLineLimit bytes and 16 more past a line
  text += std::string(kReach, ' ');
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = begin + text.size() - kReach;
  std::size_t pairs = 0;
  for (auto _ : state) {
    for (const unsigned char* line = begin; line < end; ++pairs) {
      SolverPairLine layout;
      const std::size_t first = solverPairLineLength(line, shape, layout);
      const std::size_t second = first == 0 ? 0 : solverSecondLineLength(line + first, layout);
      if (second == 0) {
        state.SkipWithError("a pair was not recognised");
        return;
      }
      PairStress stress;
      takePairStress(line, line + first, layout, stressToken, true, stress);
      benchmark::DoNotOptimize(stress);
      line += first + second;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(pairs));
}
BENCHMARK_CAPTURE(BM_BufferedPairs, solver, kSolverField);
BENCHMARK_CAPTURE(BM_BufferedPairs, narrow, FixedFieldShape{14, 4});

void BM_RecordRead(benchmark::State& state, const char* record) {
  ScratchReport report(record, 100000);
  std::size_t records = 0;
  for (auto _ : state) {
    if (readRecordFirstPart(-1) != kFirstReadFields) {  // not the reference node: the common record
      rewindReport();
      continue;
    }
    readRecordSecondPart();
    ++records;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(records));
}
BENCHMARK_CAPTURE(BM_RecordRead, solver, kRecord);
BENCHMARK_CAPTURE(BM_RecordRead, narrow, kNarrowRecord);

// A header search through node records, as the element list's search
// passes the acceleration blocks: bytes per second of the bulk pass.
void BM_HeaderSearch(benchmark::State& state) {
  constexpr std::size_t kRecords = 20000;
  ScratchReport report(kRecord, kRecords);
  std::size_t searches = 0;
  for (auto _ : state) {
    rewindReport();
    benchmark::DoNotOptimize(findHeader(kStressHeader));  // not there: the whole report is searched
    ++searches;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(searches * kRecords * std::char_traits<char>::length(kRecord)));
}
BENCHMARK(BM_HeaderSearch);

// Values as a run meets them: every digit and rounding direction, spread
// over many magnitudes, in no order a branch predictor could learn.
constexpr std::size_t kFieldValues = 4096;  // a power of two: the benchmark's index wraps by a mask
std::vector<double> fieldValues() {
  std::vector<double> values(kFieldValues);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> power(-12, 12);
  for (double& value : values) value = (random() & 1 ? -1.0 : 1.0) * mantissa(random) * std::pow(10.0, power(random));
  return values;
}

void BM_NumberField(benchmark::State& state) {
  const std::vector<double> values = fieldValues();
  char field[kNumberFieldWidth];
  std::size_t i = 0;
  for (auto _ : state) {
    formatNumberField(values[i++ % kFieldValues], field);
    benchmark::DoNotOptimize(field);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(i));
}
BENCHMARK(BM_NumberField);

// The same values laid out as a column of rows, four at a time where the
// processor allows, as the transfer files' writer does.
void BM_NumberFields(benchmark::State& state) {
  const std::vector<double> values = fieldValues();
  constexpr std::size_t kRow = 56;
  std::vector<char> rows(values.size() * kRow);
  std::size_t fields = 0;
  for (auto _ : state) {
    formatNumberFields(values.data(), values.size(), rows.data() + 14, kRow);
    benchmark::DoNotOptimize(rows.data());
    fields += values.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(fields));
}
BENCHMARK(BM_NumberFields);

}  // namespace

BENCHMARK_MAIN();
