// The transfer value, the layout of a transfer file row, and the rows of
// a whole file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "control/run_tables.h"
#include "output/transfer_files.h"
#include "tests/unit_fixture.h"

namespace quarvel::test {
namespace {

std::string row(double frequency, double stress, double acceleration) {
  char text[kTransferRowSize];
  formatTransferRow(frequency, transferValue(stress, acceleration), stress, acceleration, text);
  return std::string(text, kTransferRowSize);
}

TEST(TransferRow, LayoutAndTransferValues) {
  const struct {
    double frequency, stress, acceleration;
    const char* expected;
  } cases[] = {
      {10.0, 200.0, 2.0, "  1.0000e+001  1.4900e+009  2.0000e+002  2.0000e+000  \r\n"},
      {10.0, -100.0, 2.0, "  1.0000e+001  3.7249e+008 -1.0000e+002  2.0000e+000  \r\n"},
      {10.0, -4.0, -2.0, "  1.0000e+001  5.9598e+005 -4.0000e+000 -2.0000e+000  \r\n"},
      {10.0, 0.0, 2.0, "  1.0000e+001  0.0000e+000  0.0000e+000  2.0000e+000  \r\n"},
      {10.0, -0.0, 2.0, "  1.0000e+001  0.0000e+000  0.0000e+000  2.0000e+000  \r\n"},
      {10.0, 5.0, 0.0, "  1.0000e+001          inf  5.0000e+000  0.0000e+000  \r\n"},
      {10.0, 0.0, 0.0, "  1.0000e+001          nan  0.0000e+000  0.0000e+000  \r\n"},
      {10.0625, 1.00005, 1.00125, "  1.0063e+001  1.4864e+005  1.0001e+000  1.0013e+000  \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(row(c.frequency, c.stress, c.acceleration), c.expected);
  }
}

TEST(TransferRow, GravitySquaredIsExact) { EXPECT_EQ(kGravitySquared, 148996.0); }

// The rows are laid out in the report stream's memory once the report is
// closed, in writes of up to 1 MiB, or in a buffer of the writer's own
// while a report is open, in writes of 56 KiB: either way a file of many
// writes holds every row as formatTransferRow lays it out.
TEST(TransferFileRows, TheSameWithOrWithoutTheStreamsMemory) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quarvel-unit-rows";
  std::filesystem::create_directories(folder);
  constexpr int kRows = 40000;  // more than two writes of 1 MiB, many of 56 KiB
  auto fillTables = [] {
    for (int i = 0; i < kRows; ++i) appendFrequencyEntry(1.0 + 0.25 * i, i % 7 == 0 ? 0.0 : 0.5 + i % 13);
    appendElement(11);
    appendElement(12);
    indexElementList();
    for (std::size_t column = 0; column < kRows; ++column)
      for (std::size_t row = 0; row < 2; ++row)
        runTables.stressTable.store(row, column, (column % 2 ? -1.0 : 1.0) * (3.0 + static_cast<double>(column) + 0.5 * static_cast<double>(row)));
  };
  auto readFile = [&](const char* name) {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string expected;
  for (int i = 0; i < kRows; ++i) {
    const double acceleration = i % 7 == 0 ? 0.0 : 0.5 + i % 13;
    const double stress = (i % 2 ? -1.0 : 1.0) * (3.0 + i + 0.5);
    expected += row(1.0 + 0.25 * i, stress, acceleration);
  }

  std::optional<ReportText> report;
  report.emplace("a report left open\n");  // its stream's memory is not to be had
  fillTables();
  EXPECT_EQ(writeTransferFiles(folder).written, 2u);
  EXPECT_EQ(readFile("12_stressHH.dat"), expected);
  report.reset();

  resetRunState();  // no report open: the stream's memory
  fillTables();
  std::filesystem::remove(folder / "12_stressHH.dat");
  EXPECT_EQ(writeTransferFiles(folder).written, 2u);
  EXPECT_EQ(readFile("12_stressHH.dat"), expected);
  resetRunState();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quarvel::test
