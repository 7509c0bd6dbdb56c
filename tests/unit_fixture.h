// For unit tests of the units that share the run state: each starts from
// a fresh run's state (resetRunState()), and ReportText puts a text in a
// temporary file and opens it as the report.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "control/line_window.h"
#include "control/report_stream.h"
#include "control/run_driver.h"
#include "control/token_slots.h"

namespace quarvel::test {

// A test that touches the shared run state: it starts from the state of
// program start and leaves it so for the next test.
class RunStateTest : public ::testing::Test {
 protected:
  void SetUp() override { resetRunState(); }
  void TearDown() override { resetRunState(); }
};

// The report for one test: opened from a fresh run's state, closed and
// removed with the object.
class ReportText {
 public:
  explicit ReportText(const std::string& content) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvel-unit-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    path_ = pattern;
    std::ofstream(path_, std::ios::binary) << content;
    resetRunState();
    if (!openReport(path_.string().c_str())) throw std::runtime_error("openReport failed");
  }
  ~ReportText() {
    closeReport();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  ReportText(const ReportText&) = delete;
  ReportText& operator=(const ReportText&) = delete;

 private:
  std::filesystem::path path_;
};

inline LineSlot lineOf(const std::string& text) {
  LineSlot slot;
  std::size_t n = text.size() < kLineSlotSize - 1 ? text.size() : kLineSlotSize - 1;
  text.copy(slot.text, n);
  slot.text[n] = '\0';
  slot.length = static_cast<std::uint8_t>(std::string(slot.text).size());
  return slot;
}

// `count` reals in fields printed as "%W.DE" (`width` W, `digits` D), of
// random magnitude and sign. A field too narrow for its number grows, as
// printf has it.
inline std::string fixedRealFields(std::mt19937& random, int count, int width, int digits) {
  std::uniform_real_distribution<double> value(-9.9, 9.9);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::string fields;
  for (int k = 0; k < count; ++k) {
    char field[64];
    std::snprintf(field, sizeof field, "%*.*E", width, digits, value(random) * std::pow(10.0, exponent(random)));
    fields += field;
  }
  return fields;
}

// How often each layout of the randomised fixed-width tests (fields of 12
// to 18 bytes, mantissas of 3 to 8 digits) was taken by a fast path, and
// how many lines were refused.
struct LayoutTally {
  static constexpr int kWidths = 7, kMantissas = 6;
  int taken[kWidths][kMantissas] = {};
  int refused = 0;

  void take(int width, int digits) { ++taken[width - 12][digits - 3]; }

  // Every layout with a blank before each number was taken; fields too
  // narrow for that never were; and enough lines were refused to matter.
  void expectEveryLayoutThatFitsTaken() const {
    for (int w = 0; w < kWidths; ++w)
      for (int m = 0; m < kMantissas; ++m) {
        SCOPED_TRACE(testing::Message() << "fields of " << 12 + w << " with " << 3 + m << " digits");
        if (12 + w >= 3 + m + 8) EXPECT_GT(taken[w][m], 30);
        else EXPECT_EQ(taken[w][m], 0);
      }
    EXPECT_GT(refused, 4000);
  }
};

// `count` reals in the solver's 15-byte fields, as node records and pair
// lines print them.
inline std::string solverRealFields(std::mt19937& random, int count) { return fixedRealFields(random, count, 15, 6); }

// One change somewhere in `text`: a byte replaced by, or a byte inserted
// from, `replacements`, or a byte dropped.
inline void changeOneByte(std::string& text, std::mt19937& random, const std::string& replacements) {
  const std::size_t at = random() % text.size();
  switch (random() % 3) {
    case 0: text[at] = replacements[random() % replacements.size()]; break;
    case 1: text.erase(at, 1); break;
    default: text.insert(at, 1, replacements[random() % replacements.size()]); break;
  }
}

}  // namespace quarvel::test
