// End-to-end tests of --subcase N: a report of several excitations, each a
// subcase with its own acceleration and stress blocks, gives for each
// subcase the files of a report that holds that subcase alone; the option
// in both forms (with the answers as arguments, and before the dialogue);
// a subcase the report does not hold; the warning about a report of several
// subcases read without the option; and option values that are not valid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "output/transfer_file_name.h"
#include "tests/e2e_harness.h"
#include "tests/report_builder.h"

namespace quarvel::test {
namespace {

namespace fs = std::filesystem;

// The frequency line of report_builder's blocks, up to the frequency, and
// the two ways solvers write it for subcase k: both put the frequency in
// the seventh word.
const std::string kBuilderFrequencyLine = "     FORCED RESPONSE   SUBCASE 1   AT FREQUENCY   ";
// The example's, which writes the frequency with one blank fewer.
const std::string kExampleFrequencyLine = "     FORCED RESPONSE   SUBCASE 1   AT FREQUENCY ";

enum class Layout { Words, Equals };
std::string frequencyLineStart(int subcase, Layout layout) {
  const std::string k = std::to_string(subcase);
  return layout == Layout::Words ? "     FORCED RESPONSE   SUBCASE " + k + "   AT FREQUENCY   "
                                 : "0   SUBCASE = " + k + "   FREQUENCY = ";
}

// Every number in the solver's notation (d.ddddddE+dd, optionally signed)
// in `text` times `factor`, written the same way: the same width as long as
// the exponent keeps two digits. Frequency lines are left as they are.
std::string scaled(const std::string& text, double factor) {
  std::string result;
  result.reserve(text.size());
  constexpr std::size_t kLength = 12;  // d.ddddddE+dd
  const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  for (std::size_t i = 0; i < text.size();) {
    if (i == 0 || text[i - 1] == '\n') {
      const std::size_t end = text.find('\n', i);
      const std::string line = text.substr(i, end == std::string::npos ? std::string::npos : end + 1 - i);
      if (line.find("FREQUENCY") != std::string::npos) {
        result += line;
        i += line.size();
        continue;
      }
    }
    const bool number = i + kLength <= text.size() && digit(i) && text[i + 1] == '.' && text[i + 8] == 'E' &&
                        (text[i + 9] == '+' || text[i + 9] == '-') && digit(i + 10) && digit(i + 11) &&
                        !digit(i + 12);
    if (!number) {
      result += text[i++];
      continue;
    }
    char value[32];
    std::snprintf(value, sizeof value, "%.6E", std::stod(text.substr(i, kLength)) * factor);
    result += value;
    i += kLength;
  }
  return result;
}

// ---------------------------------------------------------------------------
// The example three times.

// The example's acceleration blocks, its stress blocks, and its closing line.
struct ExampleParts {
  std::string acceleration, stress, closing;
};

ExampleParts exampleParts() {
  const std::string report = slurp(fs::path(QUARVEL_EXAMPLES) / "bracket.rpt");
  // A block begins four lines above its header: page title, blank, frequency line, blank.
  std::size_t start = report.find(kStressHeaderLine);
  for (int line = 0; line < 5; ++line) start = report.rfind('\n', start - 1);
  ++start;
  const std::size_t closing = report.rfind("     TOTAL WARNINGS");
  return {report.substr(0, start), report.substr(start, closing - start), report.substr(closing)};
}

// Subcase k's blocks: the example's, named k (subcase 2 in the other
// layout), with every stress k times the example's.
std::string exampleSubcase(const ExampleParts& parts, int k) {
  const std::string line = frequencyLineStart(k, k == 2 ? Layout::Equals : Layout::Words);
  return replaced(parts.acceleration, kExampleFrequencyLine, line) +
         replaced(scaled(parts.stress, static_cast<double>(k)), kExampleFrequencyLine, line);
}

// The run's standard output with the closing diagnostic's line count taken
// out: it counts the lines the stress collection read, to the report's end.
std::string withoutLineCount(std::string output) {
  const std::size_t at = output.find(" ref 2    i=");
  if (at != std::string::npos) output.erase(at + 12, output.find(' ', at + 12) - (at + 12));
  return output;
}

// The run record without the lines that describe the report's file.
std::string recordWithoutReport(const std::optional<std::string>& record) {
  std::string kept;
  if (!record) return kept;
  for (std::size_t at = 0; at < record->size();) {
    const std::size_t end = record->find('\n', at) + 1;
    const std::string line = record->substr(at, end - at);
    if (!line.starts_with("report")) kept += line;
    at = end;
  }
  return kept;
}

RunOutcome runOn(const std::string& report, const std::vector<std::string>& arguments,
                 const std::string& answers = "") {
  Sandbox sandbox;
  sandbox.writeFile("report.rpt", report);
  return runQuarvel(sandbox, answers, {.arguments = arguments, .asNobodyUnderRoot = false});
}

TEST(Subcases, ThreeSubcaseReportGivesEachSubcasesOwnFiles) {
  const ExampleParts parts = exampleParts();
  ASSERT_FALSE(parts.acceleration.empty());
  ASSERT_FALSE(parts.stress.empty());
  std::string threeAxes;
  for (int k = 1; k <= 3; ++k) threeAxes += exampleSubcase(parts, k);
  threeAxes += parts.closing;

  std::map<std::string, std::string> filesOfSubcase1;
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("subcase " + std::to_string(k));
    const std::string subcase = std::to_string(k);
    const RunOutcome alone = runOn(exampleSubcase(parts, k) + parts.closing, {"report.rpt", "3", "1"});
    const RunOutcome chosen = runOn(threeAxes, {"--subcase", subcase, "report.rpt", "3", "1"});
    ASSERT_EQ(alone.exitStatus, 0) << alone.errors;
    EXPECT_EQ(chosen.exitStatus, 0);
    EXPECT_EQ(alone.written.size(), 6u);
    EXPECT_EQ(chosen.written, alone.written);
    EXPECT_EQ(withoutLineCount(chosen.output), withoutLineCount(alone.output));
    // The summary names the subcase; nothing else is said.
    EXPECT_EQ(chosen.errors, replaced(alone.errors, "\n", "; subcase " + subcase + "\n"));
    EXPECT_EQ(recordWithoutReport(chosen.runRecord),
              replaced(recordWithoutReport(alone.runRecord), "form = ", "subcase = " + subcase + "\r\nform = "));
    if (k == 1) filesOfSubcase1 = chosen.written;
    else EXPECT_NE(chosen.written.at("101_stressHH.dat"), filesOfSubcase1.at("101_stressHH.dat"));
  }
}

// A report of one subcase, the example, read with --subcase of its number:
// the same dialogue and files as without the option.
TEST(Subcases, OneSubcaseReportIsReadAsWithoutTheOption) {
  const std::string example = slurp(fs::path(QUARVEL_EXAMPLES) / "bracket.rpt");
  const RunOutcome plain = runOn(example, {"report.rpt", "3", "1"});
  const RunOutcome chosen = runOn(example, {"--subcase=1", "report.rpt", "3", "1"});
  ASSERT_EQ(plain.exitStatus, 0);
  EXPECT_EQ(chosen.exitStatus, 0);
  EXPECT_EQ(chosen.output, plain.output);
  EXPECT_EQ(chosen.written, plain.written);
  EXPECT_EQ(chosen.errors, replaced(plain.errors, "\n", "; subcase 1\n"));
  ASSERT_TRUE(chosen.runRecord.has_value());
  EXPECT_EQ(recordWithoutReport(chosen.runRecord),
            replaced(recordWithoutReport(plain.runRecord), "form = ", "subcase = 1\r\nform = "));
}

// ---------------------------------------------------------------------------
// Small reports.

const std::vector<std::string> kFrequencies = {"0.000000E+00", "1.000000E+01", "2.000000E+01"};

// A frequency line that names no subcase, the frequency still its seventh word.
const std::string kNoSubcaseLine = "     FORCED RESPONSE   LOAD 1   AT FREQUENCY   ";

// The typical sweep (report_builder) as subcase k, or naming no subcase
// (k = 0): node 1's Z and every stress k times the typical report's.
std::string accelerationSweep(int k, Layout layout = Layout::Words) {
  std::string text;
  const double z[] = {1.0, 2.0, 4.0};
  const double factor = std::max(k, 1);
  for (std::size_t f = 0; f < 3; ++f)
    text += accelerationBlock(kFrequencies[f], {{1, 0.1, 0.2, z[f] * factor}, {2, 0.3, 0.4, 2.5}});
  if (k == 0) return replaced(text, kBuilderFrequencyLine, kNoSubcaseLine);
  return replaced(text, kBuilderFrequencyLine, frequencyLineStart(k, layout));
}

std::string stressSweep(int k, Layout layout = Layout::Words) {
  std::string text;
  const double s101[] = {400.0, 200.0, -100.0}, s102[] = {300.0, 50.0, 8.0};
  const double factor = std::max(k, 1);
  for (std::size_t f = 0; f < 3; ++f)
    text += stressBlock(kFrequencies[f], {{101, s101[f] * factor}, {102, s102[f] * factor}});
  if (k == 0) return replaced(text, kBuilderFrequencyLine, kNoSubcaseLine);
  return replaced(text, kBuilderFrequencyLine, frequencyLineStart(k, layout));
}

std::string subcaseSweep(int k, Layout layout = Layout::Words) { return accelerationSweep(k, layout) + stressSweep(k, layout); }

const std::string kClosing = "     TOTAL WARNINGS =     0\n";
const std::string kNothingWritten = "quarvel: no transfer file written; the files of earlier runs are kept\n";

TEST(Subcases, SmallReportsGiveTheFilesOfTheSubcaseAlone) {
  const std::string threeSubcases = subcaseSweep(1) + subcaseSweep(2, Layout::Equals) + subcaseSweep(3) + kClosing;
  // Blocks that name no subcase among subcase 1's, and subcase 2's blocks
  // standing between its acceleration and stress blocks.
  const std::string mixed = accelerationSweep(0) + accelerationSweep(1) + accelerationSweep(2) +
                            stressSweep(0) + stressSweep(2) + stressSweep(1) + kClosing;
  const struct {
    const char* what;
    std::string report;
    int subcase;
    std::string alone;
  } cases[] = {
      {"three subcases, the first", threeSubcases, 1, subcaseSweep(1) + kClosing},
      {"three subcases, the second (SUBCASE = 2)", threeSubcases, 2, subcaseSweep(2, Layout::Equals) + kClosing},
      {"three subcases, the third", threeSubcases, 3, subcaseSweep(3) + kClosing},
      {"blocks of no subcase and of another among them, the first", mixed, 1, subcaseSweep(1) + kClosing},
      {"blocks of no subcase and of another among them, the second", mixed, 2, subcaseSweep(2) + kClosing},
      {"CR LF line ends", withCrLf(threeSubcases), 2, withCrLf(subcaseSweep(2, Layout::Equals) + kClosing)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string subcase = std::to_string(c.subcase);
    const RunOutcome alone = runOn(c.alone, {"report.rpt", "3", "1"});
    const RunOutcome chosen = runOn(c.report, {"--subcase", subcase, "report.rpt", "3", "1"});
    ASSERT_EQ(alone.exitStatus, 0) << alone.errors;
    EXPECT_EQ(chosen.exitStatus, 0);
    EXPECT_EQ(chosen.written, alone.written);
    EXPECT_EQ(withoutLineCount(chosen.output), withoutLineCount(alone.output));
    EXPECT_EQ(chosen.errors, replaced(alone.errors, "\n", "; subcase " + subcase + "\n"));
  }
  // Subcase 1 is the typical report.
  expectTypicalTransferFiles(runOn(threeSubcases, {"--subcase", "1", "report.rpt", "3", "1"}));
}

// The option before the dialogue: the answers piped on standard input give
// the run of the same answers as arguments.
TEST(Subcases, OptionBeforeTheDialogue) {
  const std::string report = subcaseSweep(1) + subcaseSweep(2) + kClosing;
  const RunOutcome asArguments = runOn(report, {"--subcase", "2", "report.rpt", "3", "1"});
  ASSERT_EQ(asArguments.exitStatus, 0);
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--subcase", "2"},
                                                  std::vector<std::string>{"--subcase=2"},
                                                  std::vector<std::string>{"--subcase", "3", "--subcase=2", "--"}}) {
    SCOPED_TRACE(options[0]);
    const RunOutcome piped = runOn(report, options, "report.rpt\n3\n1\n");
    EXPECT_EQ(piped.exitStatus, 0);
    EXPECT_EQ(piped.output, asArguments.output);
    EXPECT_EQ(piped.errors, asArguments.errors);
    EXPECT_EQ(piped.written, asArguments.written);
    EXPECT_EQ(recordWithoutReport(piped.runRecord), recordWithoutReport(asArguments.runRecord));
  }
}

// A subcase without acceleration or stress blocks: said, with the subcases
// the report names; nothing written, exit 1.
TEST(Subcases, MissingSubcaseIsSaidWithThoseTheReportNames) {
  const struct {
    const char* what;
    std::string report;
    const char* subcase;
    std::string errors;
  } cases[] = {
      {"a subcase the report does not hold", subcaseSweep(1) + subcaseSweep(2, Layout::Equals) + subcaseSweep(3) + kClosing, "4",
       "quarvel: report.rpt has no acceleration or stress block of subcase 4; it names subcases 1, 2 and 3\n"},
      {"no stress block", subcaseSweep(1) + accelerationSweep(2) + kClosing, "2",
       "quarvel: report.rpt has no stress block of subcase 2; it names subcases 1 and 2\n"},
      {"no acceleration block", accelerationSweep(1) + stressSweep(1) + stressSweep(2) + kClosing, "2",
       "quarvel: report.rpt has no acceleration block of subcase 2; it names subcases 1 and 2\n"},
      // The element list is made from the first stress block after the
      // first acceleration block.
      {"stress blocks before the acceleration blocks", subcaseSweep(1) + stressSweep(2) + accelerationSweep(2) + kClosing, "2",
       "quarvel: report.rpt has no stress block of subcase 2 after its first acceleration block; it names subcases 1 "
       "and 2\n"},
      {"a report that names no subcase", subcaseSweep(0) + kClosing, "1",
       "quarvel: report.rpt has no acceleration or stress block of subcase 1; it names no subcase\n"},
      {"the subcase in no block's frequency line", subcaseSweep(1) + kStressHeaderLine + "SUBCASE 2\n" + kClosing, "2",
       "quarvel: report.rpt has no acceleration or stress block of subcase 2; it names subcase 1\n"},
      // The closing line ends the main scan, not the look for the subcases.
      {"subcases past the closing line", subcaseSweep(1) + kClosing + subcaseSweep(3), "2",
       "quarvel: report.rpt has no acceleration or stress block of subcase 2; it names subcases 1 and 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunOutcome run = runOn(c.report, {"--subcase", c.subcase, "report.rpt", "3", "1"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.written.empty());
    EXPECT_FALSE(run.runRecord.has_value());
    EXPECT_EQ(run.errors, c.errors + kNothingWritten);
  }
}

// Without the option a report of several subcases is read as it always
// was, with one warning that names them and points to the option.
TEST(Subcases, SeveralSubcasesWithoutTheOptionAreNamedOnce) {
  const std::string severalWarning =
      "quarvel: warning: the report names subcases 1, 2 and 3, and its blocks were read in order whatever their "
      "subcase (the acceleration blocks up to the first stress header, then every stress block): --subcase N "
      "reads those of one subcase\n";
  const std::string lateWarning =
      "quarvel: warning: 6 acceleration blocks after the first stress header are not read: all acceleration "
      "blocks must come before the stress blocks\n";
  const auto summary = [](int rows) {
    return "quarvel: wrote 2 transfer files of " + std::to_string(rows) + " rows each in " + kRunFolder + "\n";
  };
  const RunOutcome run = runOn(subcaseSweep(1) + subcaseSweep(2, Layout::Equals) + subcaseSweep(3) + kClosing,
                               {"report.rpt", "3", "1"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, lateWarning + severalWarning + summary(2));
  // One subcase, and blocks that name none besides: no warning.
  const RunOutcome one = runOn(accelerationSweep(0) + accelerationSweep(1) + stressSweep(1) + stressSweep(0) + kClosing,
                               {"report.rpt", "3", "1"});
  EXPECT_EQ(one.exitStatus, 0);
  EXPECT_EQ(one.errors, summary(4));
}

TEST(Subcases, OptionValuesThatAreNotValid) {
  const std::string subcase = "quarvel: --subcase \"";
  const std::string expected = "\" is not valid: expected a positive integer\n";
  const struct {
    std::vector<std::string> arguments;
    std::string errors;
  } cases[] = {
      {{"--subcase", "0", "report.rpt", "3", "1"}, subcase + "0" + expected},
      {{"--subcase", "-2", "report.rpt", "3", "1"}, subcase + "-2" + expected},
      {{"--subcase=2x", "report.rpt", "3", "1"}, subcase + "2x" + expected},
      {{"--subcase=", "report.rpt", "3", "1"}, subcase + expected},
      {{"--subcase", "99999999999"}, subcase + "99999999999" + expected},
      {{"--subcase", "report.rpt", "3", "1"}, subcase + "report.rpt" + expected},
      {{"--subcase"}, "quarvel: --subcase needs a value: a positive integer\n"},
      {{"report.rpt", "3", "1", "--subcase", "2"}, "quarvel: expected REPORT AXIS NODE, got 5 arguments\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1 % c.arguments.size()]);
    const RunOutcome run = runOn(typicalReport(), c.arguments, "report.rpt 3 1\n");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.written.empty());
    EXPECT_EQ(run.errors, c.errors + kUsageLine);
  }
}

}  // namespace
}  // namespace quarvel::test
