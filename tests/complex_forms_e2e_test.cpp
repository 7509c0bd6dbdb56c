// End-to-end tests of the report's two complex forms and of the options
// that choose the stress column and the unit: blocks in real/imaginary form
// give magnitudes, block by block; --stress-column K takes another column;
// --gravity G scales the transfer value. Without the options, a
// magnitude/phase report gives the bytes it always gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "tests/e2e_harness.h"
#include "tests/os_support.h"
#include "tests/report_builder.h"

namespace quarvel::test {
namespace {

const std::string kMagnitudePhase = "(MAGNITUDE/PHASE)";
const std::string kRealImaginary = "(REAL/IMAGINARY)";
const std::string kMagnitudesNote =
    "quarvel: magnitudes were formed from real/imaginary blocks: sqrt(real^2 + imaginary^2)\n";

// The reals of a line, each in the solver's 15-byte field.
std::string fields(std::span<const double> values, std::size_t count) {
  std::string text;
  for (std::size_t k = 0; k < count; ++k) text += " " + solverReal(values[k]);
  return text;
}
std::string fields(std::span<const double> values) { return fields(values, values.size()); }

// A node record: its first line's six reals (T1 T2 T3 R1 R2 R3) and its
// second line's six, as the solver prints them.
std::string record(long id, const std::array<double, 6>& first, const std::array<double, 6>& second) {
  char head[64];
  std::snprintf(head, sizeof head, "   %10ld %7d", id, 1);
  return head + fields(first) + "\n" + std::string(21, ' ') + fields(second) + "\n";
}

// An element pair: eight reals on each line, or `secondWords` of them on
// the second.
std::string pair(long id, const std::array<double, 8>& first, const std::array<double, 8>& second,
                 std::size_t secondWords = 8) {
  char head[32];
  std::snprintf(head, sizeof head, "   %8ld", id);
  return head + fields(first) + "\n" + std::string(11, ' ') + fields(second, secondWords) + "\n";
}

std::string accelerationBlockOf(const std::string& frequency, const std::string& form, const std::string& records) {
  return blockPreamble(frequency) + kAccelerationHeaderLine + std::string(48, ' ') + form + "\n \n" +
         "      POINT ID.   CODE      T1             T2             T3\n \n" + records + " \n";
}

std::string stressBlockOf(const std::string& frequency, const std::string& form, const std::string& pairs) {
  return replaced(stressBlockWithBody(frequency, pairs), kMagnitudePhase, form);
}

// Accelerations and stresses whose real and imaginary parts are the legs
// of right triangles with whole hypotenuses. Node 1's X, Y, Z at 10 Hz are
// 3+4i, 5+12i, 8+15i (magnitudes 5, 13, 17) and at 20 Hz 0.6+0.8i, 9+40i,
// -7+24i (1, 41, 25). Element 101's column 8 is 30-40i and -60+80i (50,
// 100), its column 3 5+12i and 12+5i (13, 13); element 102's column 8 is
// -3i and 9+12i (3, 15), its column 3 1 and 1. The 0 Hz blocks are refused.
// (The values keep clear of halfway cases of the files' five digits.)
struct TriangleReport {
  std::string accelerationForm = kRealImaginary;
  std::string stressForm = kRealImaginary;
  std::string stressForm20 = kRealImaginary;  // the 20 Hz stress block's

  std::string text() const {
    const std::string f0 = solverReal(0.0), f10 = solverReal(10.0), f20 = solverReal(20.0);
    const std::string node2 = record(2, {1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0});
    return accelerationBlockOf(f0, accelerationForm, record(1, {1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0}) + node2) +
           accelerationBlockOf(f10, accelerationForm,
                               record(1, {3, 5, 8, 0.5, 0.5, 0.5}, {4, 12, 15, 0.25, 0.25, 0.25}) + node2) +
           accelerationBlockOf(f20, accelerationForm,
                               record(1, {0.6, 9, -7, 0.5, 0.5, 0.5}, {0.8, 40, 24, 0.25, 0.25, 0.25}) + node2) +
           stressBlockOf(f0, stressForm,
                         pair(101, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0}) +
                             pair(102, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0})) +
           stressBlockOf(f10, stressForm,
                         pair(101, {1, 5, 1, 1, 1, 1, 30, 1}, {1, 12, 1, 1, 1, 1, -40, 1}) +
                             pair(102, {1, 1, 1, 1, 1, 1, 0, 1}, {1, 0, 1, 1, 1, 1, -3, 1})) +
           stressBlockOf(f20, stressForm20,
                         pair(101, {1, 12, 1, 1, 1, 1, -60, 1}, {1, 5, 1, 1, 1, 1, 80, 1}) +
                             pair(102, {1, 1, 1, 1, 1, 1, 9, 1}, {1, 0, 1, 1, 1, 1, 12, 1}));
  }
};

// A transfer file's rows for 10 and 20 Hz from their stresses and
// accelerations, at the legacy gravity unless told.
std::string rowsOf(double stress10, double acceleration10, double stress20, double acceleration20,
                   double gravity = 386.0) {
  auto row = [gravity](const char* frequency, double stress, double acceleration) {
    const std::string transfer = numberField(std::pow(stress / acceleration, 2.0) * (gravity * gravity));
    return transferRows(
        {{frequency, transfer.c_str(), numberField(stress).c_str(), numberField(acceleration).c_str()}});
  };
  return row("1.0000e+001", stress10, acceleration10) + row("2.0000e+001", stress20, acceleration20);
}

RunOutcome runWith(const std::string& report, const std::vector<std::string>& arguments) {
  Sandbox sandbox;
  sandbox.writeFile("report.rpt", report);
  return runQuarvel(sandbox, "", {.arguments = arguments, .asNobodyUnderRoot = false});
}

TEST(ComplexForms, RealImaginaryBlocksGiveMagnitudes) {
  const std::string report = TriangleReport{}.text();
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::string file101, file102;
  } cases[] = {
      {"axis Z", {"report.rpt", "3", "1"}, rowsOf(50, 17, 100, 25), rowsOf(3, 17, 15, 25)},
      {"axis X", {"report.rpt", "1", "1"}, rowsOf(50, 5, 100, 1), rowsOf(3, 5, 15, 1)},
      {"axis Y", {"report.rpt", "Y", "1"}, rowsOf(50, 13, 100, 41), rowsOf(3, 13, 15, 41)},
      // The second line's word under the chosen column is its imaginary part.
      {"column 3", {"--stress-column", "3", "report.rpt", "3", "1"}, rowsOf(13, 17, 13, 25), rowsOf(1, 17, 1, 25)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunOutcome run = runWith(report, c.arguments);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.written.at(transferFileName(101)), c.file101);
    EXPECT_EQ(run.written.at(transferFileName(102)), c.file102);
    EXPECT_NE(run.errors.find(kMagnitudesNote), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("warning"), std::string::npos) << run.errors;
  }
}

// Each block is read in its own form: a magnitude/phase block gives its
// first line's value as it stands, whatever the other blocks are.
TEST(ComplexForms, MixedReportsAreReadBlockByBlock) {
  const struct {
    const char* what;
    TriangleReport report;
    std::string file101, file102;
    bool note;
  } cases[] = {
      {"every block magnitude/phase", {kMagnitudePhase, kMagnitudePhase, kMagnitudePhase},
       rowsOf(30, 8, -60, -7), rowsOf(0, 8, 9, -7), false},
      {"real/imaginary accelerations, magnitude/phase stresses", {kRealImaginary, kMagnitudePhase, kMagnitudePhase},
       rowsOf(30, 17, -60, 25), rowsOf(0, 17, 9, 25), true},
      {"magnitude/phase accelerations, real/imaginary stresses", {kMagnitudePhase, kRealImaginary, kRealImaginary},
       rowsOf(50, 8, 100, -7), rowsOf(3, 8, 15, -7), true},
      {"one real/imaginary stress block among magnitude/phase ones", {kMagnitudePhase, kMagnitudePhase, kRealImaginary},
       rowsOf(30, 8, 100, -7), rowsOf(0, 8, 15, -7), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunOutcome run = runOnReport(c.report.text(), "report.rpt 3 1\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.written.at(transferFileName(101)), c.file101);
    EXPECT_EQ(run.written.at(transferFileName(102)), c.file102);
    EXPECT_EQ(run.errors, (c.note ? kMagnitudesNote : "") + summary(2, 2));
  }
}

// The form is told by the first four lines read after a stress header,
// whatever their role: here "REAL/IMAGINARY" stands on the second line of
// a pair, right under the header.
TEST(ComplexForms, TheFormMayStandOnAnyOfTheFirstFourLines) {
  const std::string f10 = solverReal(10.0);
  const std::string marked = "   " + solverReal(1.0) + "  REAL/IMAGINARY\n";  // numeric: a second line
  const std::string body = "        101" + fields(std::array<double, 8>{1, 1, 1, 1, 1, 1, 3, 1}) + "\n" + marked +
                           pair(102, {1, 1, 1, 1, 1, 1, 6, 1}, {1, 1, 1, 1, 1, 1, 8, 1});
  const std::string header = blockPreamble(f10) + kStressHeaderLine;
  const std::string report = accelerationBlockOf(f10, kMagnitudePhase, record(1, {1, 1, 2, 0, 0, 0}, {0, 0, 0, 0, 0, 0})) +
                             stressBlockOf(solverReal(0.0), kMagnitudePhase, pair(101, {}, {}) + pair(102, {}, {})) +
                             header +
                             body + kMaximumLine;
  RunOutcome run = runOnReport(report, "report.rpt 3 1\n");
  EXPECT_EQ(run.exitStatus, 0);
  // 101's second line has no seventh word: its imaginary part is 0.
  EXPECT_EQ(run.written.at(transferFileName(101)),
            transferRows({{"1.0000e+001", numberField(std::pow(3.0 / 2.0, 2.0) * 148996.0).c_str(), "3.0000e+000",
                           "2.0000e+000"}}));
  EXPECT_EQ(run.written.at(transferFileName(102)),
            transferRows({{"1.0000e+001", numberField(std::pow(10.0 / 2.0, 2.0) * 148996.0).c_str(), "1.0000e+001",
                           "2.0000e+000"}}));
  EXPECT_EQ(run.errors, kMagnitudesNote +
                            "quarvel: warning: 1 second line of real/imaginary pairs has no word under column 8: "
                            "imaginary part taken as 0\n" +
                            summary(2, 1));
}

// A second line with fewer words than the column needs gives an imaginary
// part of 0 and one warning for the run. The parse of the second line
// leaves the token slots alone: a first line of five tokens keeps the
// previous pair's eighth.
TEST(ComplexForms, SecondLineCutShort) {
  const std::string f10 = solverReal(10.0), f20 = solverReal(20.0);
  const std::string shortFirstLine = "        102" + fields(std::array<double, 4>{1, 1, 1, 1}) + "\n" +
                                     std::string(11, ' ') + fields(std::array<double, 8>{1, 1, 1, 1, 1, 1, 4, 1}) +
                                     "\n";
  const std::string report =
      accelerationBlockOf(f10, kMagnitudePhase, record(1, {1, 1, 2, 0, 0, 0}, {0, 0, 0, 0, 0, 0})) +
      accelerationBlockOf(f20, kMagnitudePhase, record(1, {1, 1, 4, 0, 0, 0}, {0, 0, 0, 0, 0, 0})) +
      stressBlockOf(f10, kRealImaginary,
                    pair(101, {1, 1, 1, 1, 1, 1, -7, 1}, {1, 1, 1, 1, 1}, 5) +
                        pair(102, {1, 1, 1, 1, 1, 1, 6, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, 6)) +
      stressBlockOf(f20, kRealImaginary,
                    pair(101, {1, 1, 1, 1, 1, 1, 3, 1}, {1, 1, 1, 1, 1, 1, 4, 1}) + shortFirstLine);
  RunOutcome run = runOnReport(report, "report.rpt 3 1\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.written.at(transferFileName(101)), rowsOf(7, 2, 5, 4));
  // 102 at 20 Hz: T8 is still 101's 3, under it the 4 of its own second line.
  EXPECT_EQ(run.written.at(transferFileName(102)), rowsOf(6, 2, 5, 4));
  EXPECT_EQ(run.errors, kMagnitudesNote +
                            "quarvel: warning: 2 second lines of real/imaginary pairs have no word under column 8: "
                            "imaginary part taken as 0\n" +
                            summary(2, 2));
}

// The example as a solver prints it in real/imaginary form with every phase
// at 90 degrees: the first lines' reals are 0 and the second lines hold the
// magnitudes. The run must give the example's own dialogue and files.
std::string realImaginaryExample(const std::string& example) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; at < example.size(); at = end + 1) {
    end = example.find('\n', at);
    if (end == std::string::npos) end = example.size();
    lines.push_back(example.substr(at, end - at));
  }
  auto numeric = [](const std::string& line) {
    return line.find("E+") != std::string::npos || line.find("E-") != std::string::npos;
  };
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (i + 1 < lines.size() && numeric(line) && numeric(lines[i + 1]) && line.size() == lines[i + 1].size()) {
      // Fixed 15-byte fields to the line's end, after an id (and a code).
      const auto reals = static_cast<std::size_t>(std::count(line.begin(), line.end(), 'E'));
      const std::size_t lead = line.size() - 15 * reals;
      std::string zeros;
      for (std::size_t k = 0; k < reals; ++k) zeros += " " + solverReal(0.0);
      text += line.substr(0, lead) + zeros + "\n" + lines[i + 1].substr(0, lead) + line.substr(lead) + "\n";
      ++i;
      continue;
    }
    text += line + (i + 1 < lines.size() ? "\n" : "");
  }
  return replaced(text, kMagnitudePhase, kRealImaginary);
}

TEST(ComplexForms, RealImaginaryCopyOfTheExample) {
  const std::string example = slurp(std::string(QUARVEL_FIXTURES) + "/plate/plate.rpt");
  const std::string copy = realImaginaryExample(example);
  ASSERT_NE(copy, example);
  RunOutcome magnitudePhase = runOnReport(example, "report.rpt 3 1\n");
  RunOutcome realImaginary = runOnReport(copy, "report.rpt 3 1\n");
  EXPECT_EQ(realImaginary.exitStatus, 0);
  EXPECT_EQ(realImaginary.output, magnitudePhase.output);
  EXPECT_EQ(realImaginary.written, magnitudePhase.written);
  EXPECT_EQ(realImaginary.errors, kMagnitudesNote + magnitudePhase.errors);
}

// Without the options, or with their legacy values, a magnitude/phase
// report gives the same bytes.
TEST(ComplexForms, LegacyOptionValuesChangeNoByte) {
  const std::string example = slurp(std::string(QUARVEL_FIXTURES) + "/plate/plate.rpt");
  for (const std::string& report : {typicalReport(), example}) {
    const RunOutcome plain = runWith(report, {"report.rpt", "3", "1"});
    const std::vector<std::string> legacy[] = {
        {"--gravity", "in", "report.rpt", "3", "1"},
        {"--stress-column", "8", "report.rpt", "3", "1"},
        {"--stress-column=8", "--gravity=386", "report.rpt", "3", "1"},
    };
    for (const auto& arguments : legacy) {
      SCOPED_TRACE(arguments[0]);
      const RunOutcome run = runWith(report, arguments);
      EXPECT_EQ(run.exitStatus, plain.exitStatus);
      EXPECT_EQ(run.output, plain.output);
      EXPECT_EQ(run.written, plain.written);
    }
  }
}

TEST(ComplexForms, GravityScalesTheTransferValue) {
  const struct {
    const char* value;
    double gravity;
    const char* named;
  } cases[] = {
      {"in", 386.0, "386 (in)"},     {"ft", 32.174, "32.174 (ft)"}, {"mm", 9806.65, "9806.65 (mm)"},
      {"m", 9.80665, "9.80665 (m)"}, {"386.09", 386.09, "386.09"},  {"1e3", 1000.0, "1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const RunOutcome run = runWith(typicalReport(), {"--gravity", c.value, "report.rpt", "3", "1"});
    EXPECT_EQ(run.exitStatus, 0);
    // The legacy rows hold a halfway case of five digits, 9.3122|5e+007.
    const bool legacy = c.gravity == 386.0;
    EXPECT_EQ(run.written.at(transferFileName(101)),
              legacy ? typicalTransferFile(101) : rowsOf(200, 2, -100, 4, c.gravity));
    EXPECT_EQ(run.written.at(transferFileName(102)), legacy ? typicalTransferFile(102) : rowsOf(50, 2, 8, 4, c.gravity));
    EXPECT_EQ(run.errors, summary(2, 2, c.named));
  }
  // Before the dialogue, too.
  Sandbox sandbox;
  sandbox.writeFile("report.rpt", typicalReport());
  const RunOutcome run = runQuarvel(sandbox, "report.rpt 3 1\n", {.arguments = {"--gravity=mm"}, .asNobodyUnderRoot = false});
  EXPECT_EQ(run.written.at(transferFileName(101)), rowsOf(200, 2, -100, 4, 9806.65));
  EXPECT_EQ(run.errors, summary(2, 2, "9806.65 (mm)"));
}

// The column's label is read from the heading above the first pair, by
// position; a column with nothing over it is named by its number alone.
TEST(ComplexForms, StressColumnIsNamedWithItsLabel) {
  const std::string example = slurp(std::string(QUARVEL_FIXTURES) + "/plate/plate.rpt");
  const std::string taken = "quarvel: stress taken from column ";
  const struct {
    std::string report;
    const char* column;
    std::string said;
  } cases[] = {
      {example, "2", taken + "2 of each element's first line, headed \"END-A S1\"\n"},
      {example, "6", taken + "6 of each element's first line, headed \"AXIAL\"\n"},
      {example, "9", taken + "9 of each element's first line, headed \"END-B S3\"\n"},
      {realImaginaryExample(example), "7", taken + "7 of each element's first line, headed \"END-B S1\"\n"},
      {typicalReport(), "8", taken + "8 of each element's first line\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    const RunOutcome run = runWith(c.report, {"--stress-column", c.column, "report.rpt", "3", "1"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.errors.substr(0, c.said.size()), c.said);
  }
  // The chosen column's values, in a magnitude/phase report.
  const RunOutcome run = runWith(typicalReport(), {"--stress-column=3", "report.rpt", "3", "1"});
  EXPECT_EQ(run.written.at(transferFileName(101)), rowsOf(2, 2, 2, 4));
}

TEST(ComplexForms, OptionValuesThatAreNotValid) {
  const std::string usage = kUsageLine;
  const std::string column = "quarvel: --stress-column \"";
  const std::string gravity = "quarvel: --gravity \"";
  const std::string columnExpected = "\" is not valid: expected a column from 2 to 9\n";
  const std::string gravityExpected = "\" is not valid: expected in, ft, mm, m or a positive number\n";
  const struct {
    std::vector<std::string> arguments;
    std::string errors;
  } cases[] = {
      {{"--stress-column", "1", "report.rpt", "3", "1"}, column + "1" + columnExpected},
      {{"--stress-column", "10", "report.rpt", "3", "1"}, column + "10" + columnExpected},
      {{"--stress-column=8x", "report.rpt", "3", "1"}, column + "8x" + columnExpected},
      {{"--stress-column=", "report.rpt", "3", "1"}, column + columnExpected},
      {{"--stress-column", "report.rpt", "3", "1"}, column + "report.rpt" + columnExpected},
      {{"--gravity", "0", "report.rpt", "3", "1"}, gravity + "0" + gravityExpected},
      {{"--gravity", "-9.81", "report.rpt", "3", "1"}, gravity + "-9.81" + gravityExpected},
      {{"--gravity", "inf", "report.rpt", "3", "1"}, gravity + "inf" + gravityExpected},
      {{"--gravity", "1e999", "report.rpt", "3", "1"}, gravity + "1e999" + gravityExpected},
      {{"--gravity", "MM", "report.rpt", "3", "1"}, gravity + "MM" + gravityExpected},
      {{"--gravity", "9.81 ", "report.rpt", "3", "1"}, gravity + "9.81 " + gravityExpected},
      {{"report.rpt", "3", "1", "--gravity"}, "quarvel: expected REPORT AXIS NODE, got 4 arguments\n"},
      {{"--gravity"}, "quarvel: --gravity needs a value: in, ft, mm, m or a positive number\n"},
      {{"--stress-column"}, "quarvel: --stress-column needs a value: a column from 2 to 9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1 % c.arguments.size()]);
    Sandbox sandbox;
    sandbox.writeFile("report.rpt", typicalReport());
    const RunOutcome run = runQuarvel(sandbox, "report.rpt 3 1\n", {.arguments = c.arguments, .asNobodyUnderRoot = false});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.written.empty());
    EXPECT_EQ(run.errors, c.errors + usage);
  }
}

}  // namespace
}  // namespace quarvel::test
