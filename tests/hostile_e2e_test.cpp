// End-to-end tests of hostile and large reports: reports without a single
// header or without a single line feed, NUL bytes, endless input, tables far
// past their nominal sizes, and standard input that ends before the last
// answer. The reports are generated here, in memory, at the sizes that make
// long searches and the table growth matter.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e_harness.h"
#include "tests/os_support.h"
#include "tests/report_builder.h"

namespace quarvel::test {
namespace {

namespace fs = std::filesystem;

const std::string kAnswers = "report.rpt 3 1\n";  // axis Z, reference node 1
const std::string k10 = "1.000000E+01", k20 = "2.000000E+01", k30 = "3.000000E+01";

// The whole console of a run that finds no header: each pass prints its
// title only, and the closing diagnostic shows what the main scan read.
std::string noHeaderOutput(const std::string& reportName, long diagnostic) {
  return openingDialogue(reportName) + "\n\n nodes \n" + kNodePrompt + "\n\n elements \n" + "\n ref 1 \n" +
         "\n\n ref 2    i=" + std::to_string(diagnostic) + " \n";
}

std::string withoutLineFeed(const std::string& line) { return line.substr(0, line.size() - 1); }

// "%.6E", the solver's notation without its padding.
std::string token(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6E", value);
  return text;
}

// An element pair in few bytes: the identifier, six zeros and the stress as
// token 8, then a second line that passes as numeric.
std::string shortPair(long id, double stress) {
  return std::to_string(id) + " 0 0 0 0 0 0 " + token(stress) + "\n0.0E+00\n";
}

// Blocks in few bytes: the frequency line (token 7), a blank line, the bare
// header text; an acceleration block then holds the one record of node 1,
// a stress block its pairs and the end marker.
std::string shortAccelerationBlock(double frequency, double z) {
  return "a b c d e f " + token(frequency) + "\n\nC O M P L E X   A C C E L\n\n\n\n\n1 0 0 0 " + token(z) +
         " 0 0 0 0 0 0 0 0 0\n";
}
std::string shortStressBlock(double frequency, const std::string& pairs) {
  return "a b c d e f " + token(frequency) +
         "\n\nC O M P L E X   S T R E S S E S   I N   B A R   E L E M E N T S\n" + pairs + "MAXIMUM\n";
}

// ---------------------------------------------------------------------------
// Reports in which no header is ever found. The node count search reads the
// whole report; without a header nothing rewinds it, so the element list
// search and the main scan find its end at once. There is nothing to write:
// exit status 1.

TEST(HostileReports, WithoutHeadersTheNodeCountReadsToTheEnd) {
  const struct {
    const char* name;
    std::string report;
  } cases[] = {
      {"12,000,100 line feeds", std::string(12'000'100, '\n')},
      // Every 199 bytes make one line whose text is empty.
      {"4,000,000 NUL bytes", std::string(4'000'000, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunOutcome run = runOnReport(c.report, kAnswers);
    EXPECT_EQ(run.output, noHeaderOutput("report.rpt", 0));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.written.empty());
  }
}

// ---------------------------------------------------------------------------
// A report that is one line of 50,000,000 bytes arrives as lines of 199
// characters: a header text inside one piece is found, one that a piece
// boundary splits is not.

std::string piece(const std::string& report, std::size_t k) { return report.substr(199 * k, 199); }

TEST(HostileReports, OneFiftyMegabyteLine) {
  const std::string acceleration = "C O M P L E X   A C C E L";
  const std::string stress = "C O M P L E X   S T R E S S E S   I N   B A R   E L E M E N T S";
  std::string filler;
  filler.reserve(50'000'000);
  while (filler.size() < 50'000'000 - 1) filler += "abcdefghijklmnopqrstuvwxyz";  // no white space, no digits
  filler.resize(50'000'000 - 1);
  filler += '\n';
  const std::size_t pieces = (filler.size() + 198) / 199;  // 251,257
  const std::size_t accelerationPiece = 1000, stressPiece = pieces / 2;

  auto placed = [&](std::size_t accelerationAt, std::size_t stressAt) {
    std::string report = filler;
    report.replace(accelerationAt, acceleration.size(), acceleration);
    report.replace(stressAt, stress.size(), stress);
    return report;
  };
  {
    SCOPED_TRACE("no header");
    RunOutcome run = runOnReport(filler, kAnswers);
    EXPECT_EQ(run.output, noHeaderOutput("report.rpt", 0));
    EXPECT_EQ(run.exitStatus, 1);  // nothing to write
    EXPECT_TRUE(run.written.empty());
  }
  {
    SCOPED_TRACE("both headers split by a piece boundary");
    RunOutcome run = runOnReport(placed(199 * accelerationPiece - 10, 199 * stressPiece - 30), kAnswers);
    EXPECT_EQ(run.output, noHeaderOutput("report.rpt", 0));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.written.empty());
  }
  {
    // The node count finds no record after the header's four lines, the
    // list no pair; the main scan reads the pieces from the start again,
    // and after the stress header every remaining piece is a line of the
    // collection's header search. No piece holds seven tokens: T7 stays
    // empty, so the first stress block is refused.
    SCOPED_TRACE("both headers inside a piece");
    const std::string report = placed(199 * accelerationPiece + 20, 199 * stressPiece + 30);
    RunOutcome run = runOnReport(report, kAnswers);
    const std::string expected =
        openingDialogue() + "\n\n nodes \n" + "\n " + piece(report, accelerationPiece) + " \n" + "\n\n 0 nodes detected \n\n" +
        kNodePrompt + "\n\n elements \n" + "\n " + piece(report, stressPiece) + " \n" +
        "\n\n 0 elements detected \n\n" + "\n ref 1 \n" + "\n0 " + piece(report, stressPiece - 3) + "\n1 " +
        piece(report, stressPiece - 2) + "\n2 " + piece(report, stressPiece - 1) + "\n3 " +
        piece(report, stressPiece) + "\n s7: " + "\n bar stress \n" + "\n\n ref 2    i=" +
        std::to_string(pieces - stressPiece - 1) + " \n";
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.written.empty());
  }
}

// ---------------------------------------------------------------------------
// NUL bytes: a NUL ends the text of its line for every test, parse and
// echo. The formatted reads of node records stop at it as at any text that
// is no number.

// The typical report with "\0" + `hidden` put at the end of the text of
// every line that passes through the line window, that is every line but
// the node records.
std::string withHiddenTextOnEveryLine(const std::string& report, const std::string& hidden) {
  std::string out;
  out.reserve(report.size() * 2);
  int recordsFollowIn = -1;  // lines until the records of an acceleration block start
  bool inRecords = false;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find('\n', start);
    std::string line = report.substr(start, end - start);
    start = end + 1;
    if (inRecords && line == " ") inRecords = false;
    if (inRecords) {
      out += line + "\n";
      continue;
    }
    out += line + '\0' + hidden + "\n";
    if (line + "\n" == kAccelerationHeaderLine) recordsFollowIn = 5;
    if (recordsFollowIn > 0 && --recordsFollowIn == 0) inRecords = true;
  }
  return out;
}

TEST(HostileNulBytes, NulHidesTheRestOfEveryLine) {
  // Were any of it seen, the stop marker would end the main scan at once.
  const std::string report = withHiddenTextOnEveryLine(typicalReport(), "TOTAL WARNINGS 9.9E+09");
  RunOutcome clean = runOnReport(typicalReport(), kAnswers);
  RunOutcome run = runOnReport(report, kAnswers);
  const std::string expected =
      openingDialogue() + "\n\n nodes \n" + "\n " + withoutLineFeed(kAccelerationHeaderLine) + " \n" + "\n 1\n 2\n 3" +
      "\n\n 3 nodes detected \n\n" + kNodePrompt + "\n\n elements \n" + "\n " + withoutLineFeed(kStressHeaderLine) +
      " \n" + " 101 \n 102 \n" + "\n\n 2 elements detected \n\n" + "\n ref 1 \n" +
      "\n0      PLATE STUDY                                        PAGE     1" +
      "\n1      FORCED RESPONSE   SUBCASE 1   AT FREQUENCY   0.000000E+00" + "\n2  " + "\n3 " +
      withoutLineFeed(kStressHeaderLine) + "\n s7: 0.000000E+00" + "\n bar stress \n" + "\n\n ref 2    i=21 \n" +
      " File: 101_stressHH.dat opened. \n" + " File: 102_stressHH.dat opened. \n";
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(run.exitStatus, 0);
  ASSERT_EQ(run.written.size(), 2u);
  EXPECT_EQ(run.written, clean.written);
}

TEST(HostileNulBytes, NulInAHeaderOrARecord) {
  const std::string clean = typicalReport();
  auto withNulAt = [&](std::size_t at) { return clean.substr(0, at) + '\0' + clean.substr(at); };
  const std::string firstRecordOfNode3 = nodeRecordLines({3, 0.5, 0.6, 1.7});
  const struct {
    const char* name;
    std::string report;
    const char* nodes;  // the node count's echo
    long diagnostic;
  } cases[] = {
      // The 0.0 stress header is hidden: the list comes from the 10 Hz block,
      // and the main scan hands over at its header; the collection then
      // counts the blank, the 20 Hz block's four lines, the blank and the
      // stop marker. Both stress blocks are collected as before.
      {"a NUL before the first stress header", withNulAt(clean.find(kStressHeaderLine)),
       "\n 1\n 2\n 3\n\n 3 nodes detected \n\n", 7},
      // The record reads stop at the NUL in front of node 3: every block is
      // read as holding two records, which still include the reference node.
      {"a NUL before the first record of node 3", withNulAt(clean.find(firstRecordOfNode3)),
       "\n 1\n 2\n\n 2 nodes detected \n\n", 21},
  };
  const RunOutcome expected = runOnReport(clean, kAnswers);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunOutcome run = runOnReport(c.report, kAnswers);
    EXPECT_NE(run.output.find(c.nodes), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" 101 \n 102 \n\n\n 2 elements detected \n\n"), std::string::npos) << run.output;
    EXPECT_EQ(diagnosticOf(run), std::to_string(c.diagnostic));
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.written, expected.written);
    EXPECT_EQ(run.written.size(), 2u);
  }
}

// ---------------------------------------------------------------------------
// The collection's header search reads to the end of the report, however
// much the lines it passes over would mean to the other passes: stop markers
// and acceleration headers there end nothing and read nothing. A stress
// block halfway is collected, and so is one past 5,000,000 lines.

TEST(HostileReports, CollectionHeaderSearchOverFiveMillionLines) {
  const std::string filler8 = "TOTAL WARNINGS\n\n\n\nC O M P L E X   A C C E L\n\n\n\n";  // eight lines
  auto filler = [&](long lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 6 + 64);
    for (long i = 0; i + 8 <= lines; i += 8) text += filler8;
    text += std::string(static_cast<std::size_t>(lines % 8), '\n');
    return text;
  };
  // After the first block: its blank (1), the filler, the 20 Hz block's
  // three lines and header (its lines are collected, not counted), its
  // blank, the filler, then the 30 Hz block's header as line 5,000,001,
  // and its blank as the last line.
  const long first = 2'500'000, second = 5'000'001 - 1 - first - 4 - 1 - 4;
  std::string report;
  report.reserve(32'000'000);
  report += accelerationBlock(k10, {{1, 0.0, 0.0, 1.0}}) + accelerationBlock(k20, {{1, 0.0, 0.0, 1.0}}) +
            accelerationBlock(k30, {{1, 0.0, 0.0, 1.0}}) + stressBlock(k10, {{7, 3.0}}) + filler(first) +
            stressBlock(k20, {{7, 5.0}}) + filler(second) + stressBlock(k30, {{7, 6.0}});
  RunOutcome run = runOnReport(report, kAnswers);
  EXPECT_EQ(run.output.find("b0:"), std::string::npos);
  EXPECT_EQ(diagnosticOf(run), "5000002");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.written["7_stressHH.dat"],
            transferRows({{"1.0000e+001", "1.3410e+006", "3.0000e+000", "1.0000e+000"},
                          {"2.0000e+001", "3.7249e+006", "5.0000e+000", "1.0000e+000"},
                          {"3.0000e+001", "5.3639e+006", "6.0000e+000", "1.0000e+000"}}));
}

// Every pass reads on past the 5,000,000 lines at which the header searches
// and the blocks used to end: each header and each pair is found however
// many lines stand before it.
TEST(HostileReports, HeadersAndPairsPastFiveMillionLines) {
  constexpr long kFar = 5'000'001;
  std::string farLines;  // lines that no pass takes for anything
  farLines.reserve(2 * kFar);
  for (long i = 0; i < kFar; ++i) farLines += "x\n";
  const std::string accelerations =
      accelerationBlock(k10, {{1, 0.0, 0.0, 2.0}}) + accelerationBlock(k20, {{1, 0.0, 0.0, 4.0}});
  const std::string rows = transferRows({{"1.0000e+001", "3.7249e+006", "1.0000e+001", "2.0000e+000"},
                                         {"2.0000e+001", "5.3639e+006", "2.4000e+001", "4.0000e+000"}});
  const struct {
    const char* name;
    std::string report;
    std::string diagnostic;
  } cases[] = {
      // The node count's search meets the acceleration header on line 5,000,005.
      {"before the first acceleration header", farLines + accelerations + stressBlock(k10, {{7, 10.0}}) +
                                                   stressBlock(k20, {{7, 24.0}}),
       "6"},
      // The element list's search, and then the main scan, pass over the
      // lines between the acceleration blocks and the first stress header.
      {"before the first stress header", accelerations + farLines + stressBlock(k10, {{7, 10.0}}) +
                                             stressBlock(k20, {{7, 24.0}}),
       "6"},
      // Inside the listed block and inside a collected block, ahead of the pair.
      {"inside stress blocks", accelerations + stressBlockWithBody(k10, farLines + pairLines({7, 10.0})) +
                                   stressBlockWithBody(k20, farLines + pairLines({7, 24.0})),
       "6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunOutcome run = runOnReport(c.report, kAnswers);
    EXPECT_NE(run.output.find("\n\n 1 nodes detected \n\n"), std::string::npos);
    EXPECT_NE(run.output.find(" 7 \n\n\n 1 elements detected \n\n"), std::string::npos);
    EXPECT_EQ(diagnosticOf(run), c.diagnostic);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.written["7_stressHH.dat"], rows);
  }
}

// ---------------------------------------------------------------------------
// Tables far past their nominal sizes.

// 100,000 listed elements, two frequencies: 100,000 files of two rows, in
// list order, each with its own element's stresses.
TEST(HostileTables, HundredThousandListedElements) {
  if (runningUnderWine())
    GTEST_SKIP() << "Wine creates about 150 files a second: 100,000 transfer files take over ten minutes";
  constexpr long kElements = 100'000;
  std::string pairs10, pairs20;
  pairs10.reserve(kElements * 40);
  pairs20.reserve(kElements * 40);
  for (long id = 1; id <= kElements; ++id) {
    pairs10 += shortPair(id, static_cast<double>(id));
    pairs20 += shortPair(id, 3.0 * static_cast<double>(id));
  }
  const std::string report = accelerationBlock(k10, {{1, 0.0, 0.0, 2.0}}) +
                             accelerationBlock(k20, {{1, 0.0, 0.0, 4.0}}) + stressBlockWithBody(k10, pairs10) +
                             stressBlockWithBody(k20, pairs20);
  RunOutcome run = runOnReport(report, kAnswers);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.output.find("\n\n 100000 elements detected \n\n"), std::string::npos);
  EXPECT_EQ(diagnosticOf(run), "6");
  std::string messages;
  for (long id = 1; id <= kElements; ++id) messages += " File: " + transferFileName(id) + " opened. \n";
  ASSERT_GE(run.output.size(), messages.size());
  EXPECT_TRUE(run.output.ends_with(messages));

  ASSERT_EQ(run.written.size(), static_cast<std::size_t>(kElements));
  for (long id = 1; id <= kElements; ++id) {
    auto file = run.written.find(transferFileName(id));
    ASSERT_NE(file, run.written.end()) << transferFileName(id);
    ASSERT_EQ(file->second.size(), 112u) << transferFileName(id);
  }
  const struct {
    long id;
    Row at10, at20;
  } spots[] = {
      {1, {"1.0000e+001", "3.7249e+004", "1.0000e+000", "2.0000e+000"},
       {"2.0000e+001", "8.3810e+004", "3.0000e+000", "4.0000e+000"}},
      {2, {"1.0000e+001", "1.4900e+005", "2.0000e+000", "2.0000e+000"},
       {"2.0000e+001", "3.3524e+005", "6.0000e+000", "4.0000e+000"}},
      {99, {"1.0000e+001", "3.6508e+008", "9.9000e+001", "2.0000e+000"},
       {"2.0000e+001", "8.2142e+008", "2.9700e+002", "4.0000e+000"}},
      {12345, {"1.0000e+001", "5.6767e+012", "1.2345e+004", "2.0000e+000"},
       {"2.0000e+001", "1.2773e+013", "3.7035e+004", "4.0000e+000"}},
      {50000, {"1.0000e+001", "9.3123e+013", "5.0000e+004", "2.0000e+000"},
       {"2.0000e+001", "2.0953e+014", "1.5000e+005", "4.0000e+000"}},
      {99999, {"1.0000e+001", "3.7248e+014", "9.9999e+004", "2.0000e+000"},
       {"2.0000e+001", "8.3809e+014", "3.0000e+005", "4.0000e+000"}},
      {100000, {"1.0000e+001", "3.7249e+014", "1.0000e+005", "2.0000e+000"},
       {"2.0000e+001", "8.3810e+014", "3.0000e+005", "4.0000e+000"}},
  };
  for (const auto& spot : spots) EXPECT_EQ(run.written[transferFileName(spot.id)], transferRows({spot.at10, spot.at20})) << spot.id;
}

// 100,000 frequencies, each with its acceleration block and its stress
// block, two elements: every row carries its own frequency's values.
TEST(HostileTables, HundredThousandStressColumns) {
  constexpr int kFrequencies = 100'000;
  auto acceleration = [](int i) { return 1.0 + 0.25 * (i % 4); };
  std::string report;
  report.reserve(40'000'000);
  for (int i = 1; i <= kFrequencies; ++i) report += shortAccelerationBlock(i, acceleration(i));
  report += stressBlock(token(1), {{7, 1.0}, {8, -2.0}});  // the listed block, collected too
  for (int i = 2; i <= kFrequencies; ++i) report += shortStressBlock(i, shortPair(7, i) + shortPair(8, -2.0 * i));
  RunOutcome run = runOnReport(report, kAnswers);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(run.output.ends_with(" File: 7_stressHH.dat opened. \n File: 8_stressHH.dat opened. \n"));
  ASSERT_EQ(run.written.size(), 2u);
  const std::string& file7 = run.written["7_stressHH.dat"];
  const std::string& file8 = run.written["8_stressHH.dat"];
  ASSERT_EQ(file7.size(), 56u * kFrequencies);
  ASSERT_EQ(file8.size(), 56u * kFrequencies);
  expectWellFormedRows(file7);
  expectWellFormedRows(file8);
  const struct {
    int frequency;
    const char *frequencyField, *transfer7, *stress7, *transfer8, *stress8, *accelerationField;
  } spots[] = {
      {1, "1.0000e+000", "9.5357e+004", "1.0000e+000", "3.8143e+005", "-2.0000e+000", "1.2500e+000"},
      {2, "2.0000e+000", "2.6488e+005", "2.0000e+000", "1.0595e+006", "-4.0000e+000", "1.5000e+000"},
      {1999, "1.9990e+003", "1.9441e+011", "1.9990e+003", "7.7765e+011", "-3.9980e+003", "1.7500e+000"},
      {2000, "2.0000e+003", "5.9598e+011", "2.0000e+003", "2.3839e+012", "-4.0000e+003", "1.0000e+000"},
      {2001, "2.0010e+003", "3.8181e+011", "2.0010e+003", "1.5272e+012", "-4.0020e+003", "1.2500e+000"},
      {10000, "1.0000e+004", "1.4900e+013", "1.0000e+004", "5.9598e+013", "-2.0000e+004", "1.0000e+000"},
      {10001, "1.0001e+004", "9.5377e+012", "1.0001e+004", "3.8151e+013", "-2.0002e+004", "1.2500e+000"},
      {65536, "6.5536e+004", "6.3993e+014", "6.5536e+004", "2.5597e+015", "-1.3107e+005", "1.0000e+000"},
      {99999, "9.9999e+004", "4.8651e+014", "9.9999e+004", "1.9460e+015", "-2.0000e+005", "1.7500e+000"},
      {100000, "1.0000e+005", "1.4900e+015", "1.0000e+005", "5.9598e+015", "-2.0000e+005", "1.0000e+000"},
  };
  for (const auto& s : spots) {
    SCOPED_TRACE(s.frequency);
    const std::size_t at = 56 * static_cast<std::size_t>(s.frequency - 1);
    EXPECT_EQ(file7.substr(at, 56), transferRows({{s.frequencyField, s.transfer7, s.stress7, s.accelerationField}}));
    EXPECT_EQ(file8.substr(at, 56), transferRows({{s.frequencyField, s.transfer8, s.stress8, s.accelerationField}}));
  }
}

// ---------------------------------------------------------------------------
// Standard input that ends early: the run stops right after the prompt
// whose answer is missing, with exit status 1, and writes no transfer file,
// so the file of an earlier run stays. (No answer at all is a report name
// that cannot be opened; the dialogue tests cover it.)

TEST(HostileAnswers, InputEndsAtTheAxisOrTheNodePrompt) {
  const std::string report = accelerationBlock(k10, {{0, 0.0, 0.0, 5.0}, {1, 0.0, 0.0, 2.0}}) +
                             accelerationBlock(k20, {{0, 0.0, 0.0, 8.0}, {1, 0.0, 0.0, 4.0}}) +
                             stressBlock(k10, {{7, 10.0}}) + stressBlock(k20, {{7, 20.0}});
  const std::string upToNodePrompt = openingDialogue() + "\n\n nodes \n" + "\n " + kAccelerationHeaderLine + " \n" +
                                     "\n 0\n 1" + "\n\n 2 nodes detected \n\n" + kNodePrompt;
  const std::string earlier = "rows of an earlier run\n";
  const struct {
    const char* answers;
    std::string output;
    std::string errors;
  } cases[] = {
      {"report.rpt", openingDialogue(), "quarvel: no axis answer: the input ended (expected 1, 2, 3, X, Y or Z)\n"},
      {"report.rpt\n3\n", upToNodePrompt,
       "quarvel: no reference node answer: the input ended (expected an integer)\n"},
      {"report.rpt\n3 \n\n  \t", upToNodePrompt,  // white space is no answer
       "quarvel: no reference node answer: the input ended (expected an integer)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    Sandbox sandbox;
    sandbox.writeFile("report.rpt", report);
    sandbox.writeFile("7_stressHH.dat", earlier);
    RunOutcome run = runQuarvel(sandbox, c.answers);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.written.empty());
    EXPECT_EQ(sandbox.readFile("7_stressHH.dat"), earlier);
    EXPECT_EQ(run.errors, c.errors);
  }
}

// ---------------------------------------------------------------------------
// Only a regular file is a report: the run rewinds it and reads it to its
// end. A pipe, a device or a socket is refused at open, as a directory is,
// and a FIFO that no one writes does not hold the run. On Windows the
// devices have names of their own, which take any extension.

TEST(HostileReports, NotARegularFileIsRefused) {
  Sandbox sandbox;
#ifdef _WIN32
  // (CON is one too, but it opens only in a program that has a console.)
  const std::vector<std::string> names = {"NUL", "AUX", "nul.rpt"};
#else
  ASSERT_EQ(mkfifo((sandbox.dir() / "fifo.rpt").c_str(), 0600), 0);
  const std::string socketName = "socket.rpt";
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (sandbox.dir() / socketName).string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::vector<std::string> names = {"fifo.rpt", "/dev/zero", "/dev/null", "socket.rpt"};
#endif
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    RunOutcome run = runQuarvel(sandbox, name + " 3 1\n");
    EXPECT_EQ(run.output, std::string(kBanner) + "\n\n Enter input filename \n" + " Failed to open file: " + name +
                              " \n");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.written.empty());
    EXPECT_EQ(run.errors, "quarvel: cannot open " + name + ": not a regular file\n");
  }
#ifndef _WIN32
  close(listener);
#endif
}

}  // namespace
}  // namespace quarvel::test
