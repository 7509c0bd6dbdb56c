// The acceleration part read once: the listing made at the main scan's
// stress header must give the run the output of the two passes one after
// the other. Each report runs both ways, in process, and standard output,
// standard error, the exit status and every written file are compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "control/main_scan.h"
#include "control/report_stream.h"
#include "tests/both_ways.h"
#include "tests/os_support.h"
#include "tests/report_builder.h"

namespace quarvel::test {
namespace {

namespace fs = std::filesystem;

// The run in process, in a fresh folder, on `report` with the answers
// r.rpt, 3 and `node` as arguments. A fault, when given, is injected into
// the reads of the report; a subcase, when given, is asked for with
// --subcase.
struct InjectedFault {
  ReadFault fault = ReadFault::None;
  std::int64_t offset = 0;
};

InProcessInput inputOf(const std::string& report, const char* node, InjectedFault fault, const char* subcase) {
  InProcessInput input{report, {kInProcessReport, "3", node}, "", fault.fault, fault.offset};
  if (subcase != nullptr) input.arguments.insert(input.arguments.begin(), {"--subcase", subcase});
  return input;
}

// A fresh folder for the runs, removed with the object.
struct RunFolder {
  const fs::path path = makeUniqueDirectory("quarvel-modes-");
  ~RunFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

InProcessRun runWith(ListingMode mode, const std::string& report, const char* node, InjectedFault fault = {},
                     const char* subcase = nullptr) {
  const RunFolder folder;
  return runInProcess(mode, folder.path, inputOf(report, node, fault, subcase));
}

// Runs the report both ways; they must give the same run, which is returned.
InProcessRun expectSameRuns(const std::string& report, const char* node = "1", InjectedFault fault = {},
                            const char* subcase = nullptr) {
  const RunFolder folder;
  const BothWays runs = runBothWays(folder.path, inputOf(report, node, fault, subcase));
  EXPECT_EQ(runs.once.status, runs.twice.status);
  EXPECT_EQ(runs.once.output, runs.twice.output);
  EXPECT_EQ(runs.once.errors, runs.twice.errors);
  EXPECT_EQ(runs.once.files, runs.twice.files);
  return runs.once;
}

const std::vector<NodeValues> kNodes = {{1, 0.1, 0.2, 2.0}, {2, 0.3, 0.4, 3.0}, {3, 0.5, 0.6, 4.0}};
const std::vector<ElementValues> kElements = {{101, 200.0}, {102, 50.0}};

std::string withoutLastLine(const std::string& text) {  // the text ends in a line feed
  return text.substr(0, text.rfind('\n', text.size() - 2) + 1);
}

// Reports where the listing can be made at the main scan's header, and
// reports where it cannot (the passes then run one after the other).
TEST(ListingModes, ReportsOfEveryShapeGiveTheSameRun) {
  const std::string longLine = std::string(300, 'x') + "\n";
  const std::string splitHeader = std::string(199 - 20, '-') + kStressHeaderLine;  // cut by a line read
  const std::string nulHeader = std::string("a\0b", 3) + kStressHeaderLine;
  const std::string fewTokens = "     AT FREQUENCY 5.0\n \n";
  const struct {
    const char* what;
    std::string report;
  } cases[] = {
      {"the typical report", typicalReport()},
      {"a longer sweep", sweep(6, kNodes, kElements)},
      // Blocks in real/imaginary form, all or some: magnitudes formed.
      {"real/imaginary blocks", replaced(sweep(3, kNodes, kElements), "(MAGNITUDE/PHASE)", "(REAL/IMAGINARY)")},
      {"a real/imaginary acceleration block among others",
       replaced(accelerationBlock(solverReal(5.0), kNodes), "(MAGNITUDE/PHASE)", "(REAL/IMAGINARY)") + sweep(2, kNodes, kElements)},
      {"real/imaginary stress blocks only",
       sweep(1, kNodes, kElements) + replaced(stressBlock(solverReal(10.0), kElements), "(MAGNITUDE/PHASE)", "(REAL/IMAGINARY)")},
      {"CR LF line ends", withCrLf(sweep(3, kNodes, kElements))},
      {"no stress block", accelerationBlock(solverReal(10.0), kNodes)},
      {"no acceleration block", stressBlock(solverReal(10.0), kElements)},
      {"stress header on the first line", kStressHeaderLine + sweep(2, kNodes, kElements)},
      {"acceleration header on the first line", kAccelerationHeaderLine + sweep(2, kNodes, kElements)},
      {"a frequency line of few tokens", fewTokens + kAccelerationHeaderLine + sweep(2, kNodes, kElements)},
      {"a stop marker before the stress blocks",
       accelerationBlock(solverReal(10.0), kNodes) + "     TOTAL WARNINGS\n" + stressBlock(solverReal(10.0), kElements)},
      {"a long line among the acceleration blocks", accelerationBlock(solverReal(10.0), kNodes) + longLine + sweep(2, kNodes, kElements)},
      {"a stress header cut by a line read", accelerationBlock(solverReal(10.0), kNodes) + splitHeader + sweep(2, kNodes, kElements)},
      {"a stress header behind a NUL", accelerationBlock(solverReal(10.0), kNodes) + nulHeader + sweep(2, kNodes, kElements)},
      {"a stress header among a block's title lines",
       blockPreamble(solverReal(10.0)) + kAccelerationHeaderLine + kStressHeaderLine + " \n \n \n" +
           nodeRecordLines(kNodes[0]) + sweep(2, kNodes, kElements)},
      {"a stress header right after the records",
       accelerationBlock(solverReal(10.0), kNodes).substr(0, accelerationBlock(solverReal(10.0), kNodes).size() - 2) +
           kStressHeaderLine + " \n \n \n \n" + pairLines(kElements[0]) + kMaximumLine},
      {"acceleration and stress header on one line",
       accelerationBlock(solverReal(10.0), kNodes) + blockPreamble(solverReal(20.0)) +
           "C O M P L E X   A C C E L  C O M P L E X   S T R E S S E S\n" + sweep(2, kNodes, kElements)},
      {"a stress block before the acceleration blocks", stressBlock(solverReal(5.0), kElements) + sweep(2, kNodes, kElements)},
      // The frequency (T7) of a block whose frequency line is short is the
      // last parse's: the listing's, when it runs first.
      {"acceleration blocks with short frequency lines", replaced(sweep(3, kNodes, kElements), "FORCED RESPONSE   SUBCASE 1   ", "")},
      {"a stress block with a short frequency line",
       sweep(1, kNodes, kElements) + replaced(stressBlock(solverReal(20.0), kElements), "FORCED RESPONSE   SUBCASE 1   ", "")},
      {"the first stress block with a short frequency line",
       accelerationBlock(solverReal(10.0), kNodes) + accelerationBlock(solverReal(20.0), kNodes) +
           replaced(stressBlock(solverReal(10.0), kElements), "FORCED RESPONSE   SUBCASE 1   ", "")},
      // A stress header where only the listing's search meets it.
      {"a stress header among the title lines of a later block",
       accelerationBlock(solverReal(10.0), kNodes) +
           replaced(accelerationBlock(solverReal(20.0), kNodes), "      POINT ID.   CODE      T1             T2             T3\n",
                    kStressHeaderLine) +
           sweep(2, kNodes, kElements)},
      {"no stress header but among the title lines of a later block",
       accelerationBlock(solverReal(10.0), kNodes) +
           replaced(accelerationBlock(solverReal(20.0), kNodes), "      POINT ID.   CODE      T1             T2             T3\n",
                    kStressHeaderLine + pairLines(kElements[0]))},
      {"a stress header past a line read's length after a record",
       accelerationBlock(solverReal(10.0), kNodes) +
           withoutLastLine(withoutLastLine(accelerationBlock(solverReal(20.0), kNodes))).substr(
               0, withoutLastLine(withoutLastLine(accelerationBlock(solverReal(20.0), kNodes))).size() - 1) +
           std::string(175, '.') + kStressHeaderLine + sweep(2, kNodes, kElements)},
      // The window shows the part of a record's line the scan left.
      {"a stress header four lines after the records",
       accelerationBlock(solverReal(5.0), kNodes) + withoutLastLine(accelerationBlock(solverReal(10.0), kNodes)) +
           stressBlock(solverReal(10.0), kElements).substr(stressBlock(solverReal(10.0), kElements).find('\n') + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectSameRuns(c.report);
    expectSameRuns(c.report, "2");
  }
}

// Blocks of subcase k: their frequency lines name k ("SUBCASE = k" when
// `equals`), or no subcase when k is 0.
std::string ofSubcase(const std::string& blocks, int k, bool equals = false) {
  const std::string by = k == 0   ? "LOAD 1   AT FREQUENCY"
                         : equals ? "SUBCASE = " + std::to_string(k) + "   FREQUENCY"
                                  : "SUBCASE " + std::to_string(k) + "   AT FREQUENCY";
  return replaced(blocks, "SUBCASE 1   AT FREQUENCY", by);
}

// An acceleration block of node 1 alone whose last title line names
// subcase `named` and whose record stands on one line, with no blank line
// after it: a header right behind it has that title line two lines above
// it for the listing's search, and the lines before the block in the
// scan's window, which reads the block's lines otherwise.
std::string blockNamingASubcaseLast(const std::string& frequency, int named) {
  return replaced(accelerationBlock(frequency, {kNodes[0]}), " \n" + nodeRecordLines(kNodes[0]) + " \n",
                  "SUBCASE " + std::to_string(named) +
                      "\n   1 1 0.1 0.2 2.0 0.0 0.0 0.0 0.5 -0.5 0.25 0.0 0.0 0.0\n");
}

// With --subcase the searches pass the headers of other subcases as
// ordinary lines; the scan's witness must see the same headers, decided
// the same way, as the listing's search would.
TEST(ListingModes, SubcaseReportsGiveTheSameRun) {
  const std::string acc10 = accelerationBlock(solverReal(10.0), kNodes);
  const std::string stress10 = stressBlock(solverReal(10.0), kElements);
  // The records' last line glued to a word: the scan's window holds the
  // line's rest after the record, the listing's search the whole line.
  const std::string lastRecordGlued = replaced(acc10, solverReal(0.0) + "\n \n", solverReal(0.0) + "SUBCASE 2\n \n");
  const struct {
    const char* what;
    std::string report;
  } cases[] = {
      {"three subcases", ofSubcase(sweep(3, kNodes, kElements), 1) + ofSubcase(sweep(3, kNodes, kElements), 2, true) + ofSubcase(sweep(3, kNodes, kElements), 3)},
      {"two subcases interleaved",
       ofSubcase(acc10, 1) + ofSubcase(acc10, 2) + ofSubcase(stress10, 1) + ofSubcase(stress10, 2)},
      {"blocks of no subcase among them", ofSubcase(sweep(2, kNodes, kElements), 0) + ofSubcase(sweep(2, kNodes, kElements), 2) + ofSubcase(sweep(2, kNodes, kElements), 1)},
      {"stress blocks of another subcase first", ofSubcase(stress10, 2) + ofSubcase(sweep(2, kNodes, kElements), 1) + ofSubcase(sweep(2, kNodes, kElements), 2)},
      {"a stress header of another subcase on the first line",
       kStressHeaderLine + ofSubcase(sweep(2, kNodes, kElements), 1) + ofSubcase(sweep(2, kNodes, kElements), 2)},
      {"a stress header of another subcase right after the records",
       ofSubcase(acc10, 2) + withoutLastLine(ofSubcase(acc10, 1)) + kStressHeaderLine + ofSubcase(sweep(2, kNodes, kElements), 2) +
           ofSubcase(sweep(2, kNodes, kElements), 1)},
      {"a stress header two lines after records glued to a word",
       ofSubcase(acc10, 2) + withoutLastLine(ofSubcase(lastRecordGlued, 1)) + " \n" + kStressHeaderLine +
           ofSubcase(sweep(2, kNodes, kElements), 2) + ofSubcase(sweep(2, kNodes, kElements), 1)},
      {"the same with the subcase's first block glued",
       withoutLastLine(ofSubcase(lastRecordGlued, 1)) + " \n" + kStressHeaderLine + ofSubcase(sweep(2, kNodes, kElements), 2) +
           ofSubcase(sweep(2, kNodes, kElements), 1)},
      {"CR LF line ends", withCrLf(ofSubcase(sweep(3, kNodes, kElements), 1) + ofSubcase(sweep(3, kNodes, kElements), 2, true))},
      // A stress header right after an acceleration block the scan reads:
      // the scan's window then holds the lines before the block, the
      // listing's search the block's last lines, which here name subcase 2.
      {"a stress header whose frequency line is a block's title line",
       ofSubcase(accelerationBlock(solverReal(10.0), {kNodes[0]}), 2) +
           ofSubcase(blockNamingASubcaseLast(solverReal(20.0), 2), 2) + kStressHeaderLine + " \n \n \n \n" +
           pairLines({7, 70.0}) + kMaximumLine +
           ofSubcase(stressBlock(solverReal(10.0), kElements), 2) + ofSubcase(stressBlock(solverReal(20.0), kElements), 2)},
  };
  for (const auto& c : cases) {
    for (const char* subcase : {"1", "2", "3"}) {
      SCOPED_TRACE(std::string(c.what) + ", subcase " + subcase);
      expectSameRuns(c.report, "1", {}, subcase);
      expectSameRuns(c.report, "2", {}, subcase);
    }
    SCOPED_TRACE(std::string(c.what) + ", no subcase asked for");
    expectSameRuns(c.report);
  }
}

// Random reports of blocks of subcases 1 and 2 and of none, with the
// strays that throw the witness off, each read for both subcases.
TEST(ListingModes, RandomSubcaseReportsGiveTheSameRun) {
  std::mt19937 random(23);
  const std::string acc10 = accelerationBlock(solverReal(10.0), kNodes);
  const std::vector<std::string> strays = {
      " \n",
      "     FORCED RESPONSE   SUBCASE 2   AT FREQUENCY   2.000000E+01\n",
      "0   SUBCASE = 1   FREQUENCY =  3.000000E+01\n",
      kStressHeaderLine,
      kAccelerationHeaderLine,
      nodeRecordLines(kNodes[1]),
      replaced(nodeRecordLines(kNodes[0]), solverReal(0.0) + "\n", solverReal(0.0) + "SUBCASE 1\n"),
      std::string(199 - 10, '-') + kStressHeaderLine,
      std::string(250, 'y') + "\n",
      "     TOTAL FATAL ERRORS\n",
  };
  for (int report = 0; report < 150; ++report) {
    // Half the reports have blocks of one node, as the block above has.
    const std::vector<NodeValues> nodes = report % 2 == 0 ? std::vector<NodeValues>{kNodes[0]} : kNodes;
    std::string text;
    for (int piece = static_cast<int>(random() % 14); piece >= 0; --piece) {
      const double frequency = 5.0 * static_cast<double>(random() % 8);
      const int subcase = static_cast<int>(random() % 3);  // 0: names none
      const bool equals = random() % 2 == 0;
      switch (random() % 7) {
        case 0:
        case 1:
          text += ofSubcase(accelerationBlock(solverReal(frequency), nodes), subcase, equals);
          break;
        case 6:  // then a stress header right behind it
          text += ofSubcase(blockNamingASubcaseLast(solverReal(frequency), subcase), subcase, equals) +
                  kStressHeaderLine + " \n \n \n \n" + pairLines({7, 70.0}) + kMaximumLine;
          break;
        case 2:
        case 3:
          text += ofSubcase(stressBlock(solverReal(frequency), kElements, random() % 4 != 0), subcase, equals);
          break;
        default:
          // Strays, the closing line in one report in five.
          text += strays[random() % (strays.size() - (report % 5 == 1 ? 0 : 1))];
          break;
      }
    }
    if (random() % 5 == 0) text = withCrLf(text);
    SCOPED_TRACE(report);
    const char* node = random() % 3 == 0 ? "2" : "1";
    expectSameRuns(text, node, {}, "1");
    expectSameRuns(text, node, {}, "2");
    if (report % 4 == 0) expectSameRuns(text, node);
    if (HasFailure()) {
      ADD_FAILURE() << "report:\n" << text;
      return;
    }
  }
}

// The listing reads a first stress block without its MAXIMUM line on
// through the blocks after it, past the read buffer; the main scan then
// returns to its header, which is no longer buffered.
TEST(ListingModes, ListingThatReadsFarAheadGivesTheSameRun) {
  std::string report;
  for (int b = 1; b <= 40; ++b) report += accelerationBlock(solverReal(10.0 * b), kNodes);
  for (int b = 1; report.size() < 3 * kReportBufferSize; ++b)
    report += stressBlock(solverReal(10.0 * (b % 40 + 1)), kElements, false);
  expectSameRuns(report);
}

// Reports put together at random from blocks, stray lines and the pieces
// that throw a line read or a header search off.
TEST(ListingModes, RandomReportsGiveTheSameRun) {
  std::mt19937 random(17);
  // The first strays are ordinary lines; the rest cut lines, hide markers,
  // put headers and records where no block has them, or stop the scan.
  constexpr std::size_t kWholeLineStrays = 5;
  const std::vector<std::string> strays = {
      " \n",
      "junk line\n",
      "     AT FREQUENCY 5.0\n",
      kMaximumLine,
      pairLines(kElements[1]),
      std::string(250, 'y') + "\n",
      std::string(199 - 10, '-') + kStressHeaderLine,
      std::string("x\0y", 3) + kStressHeaderLine,
      kStressHeaderLine,
      kAccelerationHeaderLine,
      nodeRecordLines(kNodes[1]),
      "   1 1 0.5 0.5\n",
      "     TOTAL FATAL ERRORS\n",
  };
  for (int report = 0; report < 200; ++report) {
    std::string text;
    for (int piece = static_cast<int>(random() % 12); piece >= 0; --piece) {
      const double frequency = 5.0 * static_cast<double>(random() % 8);
      switch (random() % 6) {
        case 0:
        case 1: text += accelerationBlock(solverReal(frequency), kNodes); break;
        case 2:
        case 3: text += stressBlock(solverReal(frequency), kElements, random() % 4 != 0); break;
        default: {
          // Half the reports keep to whole lines; a stop marker (the last
          // stray) comes into one report in ten.
          const std::size_t kinds = report % 2 == 0 ? kWholeLineStrays : strays.size() - (report % 10 == 1 ? 0 : 1);
          text += strays[random() % kinds];
          break;
        }
      }
    }
    if (random() % 5 == 0) text = withCrLf(text);
    if (report % 2 == 1 && random() % 4 == 0 && !text.empty()) text.resize(random() % text.size());  // cut anywhere
    SCOPED_TRACE(report);
    const char* node = random() % 3 == 0 ? "2" : "1";
    expectSameRuns(text, node);
    // Every third report also in real/imaginary form.
    if (report % 3 == 0) expectSameRuns(replaced(text, "(MAGNITUDE/PHASE)", "(REAL/IMAGINARY)"), node);
    if (HasFailure()) {
      ADD_FAILURE() << "report:\n" << text;
      return;
    }
  }
}

// A read that fails, or a report cut short while it is read, at every
// place of reports where the acceleration part is read once, where that
// read is undone (a header cut by a line read) and where the passes read
// far ahead: the run fails with the reason, writes no transfer file, and
// both ways agree.
TEST(ListingModes, ReadFaultsAnywhereFailTheRun) {
  const std::string cutHeader = std::string(199 - 20, '-') + kStressHeaderLine;
  const struct {
    const char* what;
    std::string report;
  } cases[] = {
      {"the typical report", typicalReport()},
      {"a sweep", sweep(3, kNodes, kElements)},
      {"its CR LF copy", withCrLf(sweep(3, kNodes, kElements))},
      {"a stress header cut by a line read", accelerationBlock(solverReal(10.0), kNodes) + cutHeader + sweep(2, kNodes, kElements)},
  };
  for (const auto& c : cases) {
    const auto size = static_cast<std::int64_t>(c.report.size());
    for (std::int64_t offset = 0; offset < size; offset += 1 + size / 60) {
      SCOPED_TRACE(std::string(c.what) + ", fault at byte " + std::to_string(offset));
      const InProcessRun failed = expectSameRuns(c.report, "1", {ReadFault::ReadError, offset});
      EXPECT_EQ(failed.status, 1);
      EXPECT_TRUE(failed.files.empty());
      EXPECT_TRUE(failed.output.ends_with(" \n Failed to read file: r.rpt \n")) << failed.output;
      EXPECT_TRUE(failed.errors.ends_with(
          "quarvel: reading r.rpt failed part-way; no transfer file written, the files of earlier runs are kept\n"))
          << failed.errors;
      const InProcessRun cut = expectSameRuns(c.report, "1", {ReadFault::CutShort, offset});
      EXPECT_EQ(cut.status, 1);
      EXPECT_TRUE(cut.files.empty());
      EXPECT_TRUE(cut.output.ends_with(" \n Failed to read file: r.rpt \n")) << cut.output;
      EXPECT_TRUE(cut.errors.ends_with("quarvel: r.rpt was cut from " + std::to_string(size) + " to " +
                                       std::to_string(offset) +
                                       " bytes while it was read; no transfer file written, the files of earlier "
                                       "runs are kept\n"))
          << cut.errors;
      if (HasFailure()) return;
    }
  }
}

// A fault past the report's end is never met: the run is the ordinary one.
TEST(ListingModes, FaultPastTheEndChangesNothing) {
  const std::string report = sweep(2, kNodes, kElements);
  const auto size = static_cast<std::int64_t>(report.size());
  const InProcessRun plain = expectSameRuns(report);
  for (ReadFault fault : {ReadFault::ReadError, ReadFault::CutShort}) {
    const InProcessRun run = expectSameRuns(report, "1", {fault, size});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, plain.output);
    EXPECT_EQ(run.errors, plain.errors);
    EXPECT_EQ(run.files, plain.files);
  }
}

// The acceleration part is read once on ordinary reports: a witness that
// always refused would give the same output, only slower.
TEST(ListingModes, SingleReadIsTakenOnOrdinaryReports) {
  const std::string example = slurp(fs::path(QUARVEL_EXAMPLES) / "bracket.rpt");
  const std::string plate = slurp(fs::path(QUARVEL_FIXTURES) / "plate" / "plate.rpt");
  ASSERT_FALSE(example.empty());
  ASSERT_FALSE(plate.empty());
  const struct {
    const char* what;
    std::string report;
  } cases[] = {
      {"the example", example},
      {"the plate example", plate},
      {"a sweep", sweep(4, kNodes, kElements)},
      {"its CR LF copy", withCrLf(sweep(4, kNodes, kElements))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const InProcessRun run = runWith(ListingMode::AlongTheMainScan, c.report, "1");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.way, ListingWay::AtTheScansHeader);
  }
  // And with --subcase on a report of three subcases, for each of them.
  std::string threeSubcases;
  for (int k = 1; k <= 3; ++k) threeSubcases += ofSubcase(sweep(3, kNodes, kElements), k, k == 2);
  for (const char* subcase : {"1", "2", "3"}) {
    SCOPED_TRACE(std::string("subcase ") + subcase);
    const InProcessRun run = runWith(ListingMode::AlongTheMainScan, threeSubcases, "1", {}, subcase);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.way, ListingWay::AtTheScansHeader);
  }
  // And it is undone where it must be: a header cut by a line read.
  const std::string cutHeader = std::string(199 - 20, '-') + kStressHeaderLine;
  EXPECT_EQ(runWith(ListingMode::AlongTheMainScan, accelerationBlock(solverReal(10.0), kNodes) + cutHeader + sweep(2, kNodes, kElements), "1").way,
            ListingWay::Undone);
}

}  // namespace
}  // namespace quarvel::test
