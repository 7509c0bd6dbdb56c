// End-to-end tests of the dialogue and the main scan: the prompts and their
// answers, the open messages, stop markers, the window echo at the first
// stress header, the scan bound and the closing diagnostic.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "tests/e2e_harness.h"
#include "tests/report_builder.h"

namespace quarvel::test {
namespace {


TEST(Dialogue, TypicalReportGoldenRun) {
  RunOutcome run = runOnReport(typicalReport(), "report.rpt\n3\n1\n");
  const std::string expected =
      openingDialogue() + "\n\n nodes \n" + "\n " + kAccelerationHeaderLine + " \n" + "\n 1\n 2\n 3" +
      "\n\n 3 nodes detected \n\n" + kNodePrompt + "\n\n elements \n" + "\n " + kStressHeaderLine + " \n" +
      " 101 \n 102 \n" + "\n\n 2 elements detected \n\n" + "\n ref 1 \n" +
      "\n0      PLATE STUDY                                        PAGE     1\n" +
      "\n1      FORCED RESPONSE   SUBCASE 1   AT FREQUENCY   0.000000E+00\n" + "\n2  \n" + "\n3 " +
      kStressHeaderLine + "\n s7: 0.000000E+00" + "\n bar stress \n" + "\n\n ref 2    i=21 \n" +
      " File: 101_stressHH.dat opened. \n" + " File: 102_stressHH.dat opened. \n";
  EXPECT_EQ(run.output, expected);
  expectTypicalTransferFiles(run);
  EXPECT_EQ(run.errors, std::string("quarvel: wrote 2 transfer files of 2 rows each in ") + kRunFolder + "\n");
}

// Nothing to write: the run says what is missing and exits 1.
TEST(Dialogue, ReportWithoutHeadersEndsWithDiagnosticZero) {
  RunOutcome run = runOnReport("first line\nsecond line\n", "report.rpt\n3\n1\n");
  EXPECT_EQ(run.output, openingDialogue() + "\n\n nodes \n" + kNodePrompt + "\n\n elements \n" + "\n ref 1 \n" +
                            "\n\n ref 2    i=0 \n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(run.written.empty());
  EXPECT_EQ(run.errors,
            "quarvel: no acceleration block found in report.rpt\n"
            "quarvel: no transfer file written; the files of earlier runs are kept\n");
}

// The answers are tokens: how they are typed does not matter.
TEST(Dialogue, AnswersAreReadAsTokens) {
  const std::string rowsAxis3Node1 = typicalTransferFile(101);
  const std::string rowsAxis1Node2 =
      transferRows({{"1.0000e+001", "6.6220e+010", "2.0000e+002", "3.0000e-001"},
                    {"2.0000e+001", "1.6555e+010", "-1.0000e+002", "3.0000e-001"}});
  const struct {
    std::string answers;
    std::string rows;
  } cases[] = {
      {"report.rpt\n3\n1\n", rowsAxis3Node1},
      {"report.rpt 3 1\n", rowsAxis3Node1},             // all on one line
      {"\n\n  report.rpt\n\n 3\n\t1", rowsAxis3Node1},  // blank lines answer nothing; no final line feed
      {"report.rpt\n+1 +2\n", rowsAxis1Node2},          // signs are part of a number
      {"report.rpt z 1\n", rowsAxis3Node1},             // a letter for the axis
      {"report.rpt X\n+2\n", rowsAxis1Node2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    RunOutcome run = runOnReport(typicalReport(), c.answers);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.written["101_stressHH.dat"], c.rows);
    EXPECT_NE(run.output.find(kNodePrompt + "\n\n elements \n"), std::string::npos);
  }
}

// The system's reason for a name past its length limit.
#ifdef _WIN32
// The C runtime has no errno of its own for it: a missing file's, with the
// hint that goes with one.
const std::string kNameTooLong = "No such file or directory" + kQuoteHint;
#else
const std::string kNameTooLong = "File name too long";
#endif

TEST(Dialogue, ReportThatCannotBeOpenedEndsTheRun) {
  Sandbox sandbox;
  std::filesystem::create_directory(sandbox.dir() / "folder.rpt");
  const std::string longName(5000, 'n');
  const struct {
    std::string answers;
    std::string name;
    std::string errors;
  } cases[] = {
      {"missing.rpt\n3\n1\n", "missing.rpt", "quarvel: cannot open missing.rpt: No such file or directory" + kQuoteHint + "\n"},
      // a directory opens, but is no report
      {"folder.rpt\n3\n1\n", "folder.rpt", "quarvel: cannot open folder.rpt: not a regular file\n"},
      // any length is taken whole
      {longName + "\n3\n1\n", longName, "quarvel: cannot open " + longName + ": " + kNameTooLong + "\n"},
      {"", "", "quarvel: no report name: the input ended\n"},  // no answer at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    RunOutcome run = runQuarvel(sandbox, c.answers);
    EXPECT_EQ(run.output, std::string(kBanner) + "\n\n Enter input filename \n" + " Failed to open file: " +
                              c.name + " \n");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.written.empty());
    EXPECT_EQ(run.errors, c.errors);
  }
}

// Root reads any file, so under root the run is made as nobody.
TEST(Dialogue, UnreadableReportEndsTheRun) {
#ifdef _WIN32
  GTEST_SKIP() << "permission bits do not deny reading on Windows";
#endif
  if (const std::string why = whyNobodyCannotRun(); !why.empty()) GTEST_SKIP() << why;
  Sandbox sandbox;
  sandbox.writeFile("locked.rpt", typicalReport());
  std::filesystem::permissions(sandbox.dir() / "locked.rpt", std::filesystem::perms::none);
  RunOutcome run = runQuarvel(sandbox, "locked.rpt 3 1\n", {.arguments = {}, .asNobodyUnderRoot = true});
  EXPECT_EQ(run.output, std::string(kBanner) + "\n\n Enter input filename \n" +
                            " Failed to open file: locked.rpt \n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors, "quarvel: cannot open locked.rpt: Permission denied\n");
}

// A read error in the middle of the report is not taken for its end: the
// run says so, keeps earlier transfer files and exits 1.
TEST(Dialogue, ReadErrorIsReportedNotTakenForTheEnd) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file that opens and then fails to read, as /proc/self/mem does";
#endif
  Sandbox sandbox;
  RunOutcome run = runQuarvel(sandbox, "/proc/self/mem 3 1\n");  // opens, but reading offset 0 fails
  EXPECT_NE(run.output.find(" File: /proc/self/mem opened. \n"), std::string::npos);
  EXPECT_NE(run.output.find(" Failed to read file: /proc/self/mem \n"), std::string::npos);
  EXPECT_NE(run.errors.find("quarvel: reading /proc/self/mem failed part-way"), std::string::npos) << run.errors;
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(run.written.empty());
}

TEST(Dialogue, StopMarkerEndsTheMainScan) {
  const std::string report = accelerationBlock("1.000000E+01", {{1, 0.0, 0.0, 2.0}}) +
                             "     TOTAL FATAL ERRORS = 0\n" + stressBlock("1.000000E+01", {{7, 10.0}}) +
                             stressBlock("2.000000E+01", {{7, 20.0}});
  RunOutcome run = runOnReport(report, "report.rpt 3 1\n");
  // Lines the block's reader takes are not counted: the scan read title,
  // frequency line, blank, header, the rest of the last record's line and
  // a blank before the marker.
  EXPECT_NE(run.output.find("\n ref 1 \n\n\nb0:      TOTAL FATAL ERRORS = 0\n\n\n ref 2    i=6 \n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.written["7_stressHH.dat"],
            transferRows({{"1.0000e+001", "0.0000e+000", "0.0000e+000", "2.0000e+000"}}));
}

TEST(Dialogue, WarningsMarkerAlsoStopsAndWinsOverAHeaderOnItsLine) {
  const std::string report = accelerationBlock("1.000000E+01", {{1, 0.0, 0.0, 2.0}}) +
                             "TOTAL WARNINGS" + kAccelerationHeaderLine +
                             stressBlock("1.000000E+01", {{7, 10.0}});
  RunOutcome run = runOnReport(report, "report.rpt 3 1\n");
  EXPECT_NE(run.output.find("\n\nb0: TOTAL WARNINGS" + kAccelerationHeaderLine + "\n\n ref 2    i=6 \n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.written["7_stressHH.dat"].size(), 56u);  // the block after the marker is never read
}

// A stress header on the report's first line: the window shows what the
// element list pass left in it, and T7 comes from its last pair.
TEST(Dialogue, WindowEchoOnTheFirstLineShowsLinesLeftByTheListing) {
  const std::string report = kStressHeaderLine + "\n" + accelerationBlock("1.000000E+01", {{1, 0.0, 0.0, 2.0}}) +
                             stressBlock("1.000000E+01", {{7, 10.0}, {8, 11.0}});
  RunOutcome run = runOnReport(report, "report.rpt 3 1\n");
  const std::string lastSecondLine = pairLines({8, 11.0}).substr(pairLines({8, 11.0}).find('\n') + 1);
  const std::string expectedEcho = "\n ref 1 \n" + std::string("\n0 ") + lastSecondLine + "\n1  \n" + "\n2 " +
                                   kStressHeaderLine + "\n3 " + kStressHeaderLine + "\n s7: 6.000000E+00" +
                                   "\n bar stress \n";
  EXPECT_NE(run.output.find(expectedEcho), std::string::npos) << run.output;
}

// The main scan reads on past the 2,000,000 lines at which it used to stop.
// The acceleration block's header is its line 4; the block reader takes the
// next lines up to the last number of its record (they are not counted), so
// line 5 is the rest of that record's line, line 6 the block's blank line,
// and the filler takes lines 7 to 1,999,997.
TEST(Dialogue, MainScanReadsPastTwoMillionLines) {
  const std::string accelerations = accelerationBlock("1.000000E+01", {{1, 0.0, 0.0, 2.0}});
  std::string filler;
  filler.reserve(4'000'000);
  for (int i = 7; i <= 1'999'997; ++i) filler += "x\n";
  {
    SCOPED_TRACE("the stress header on line 2,000,001");
    const std::string frequencyLine = "     FORCED RESPONSE   SUBCASE 1   AT FREQUENCY   1.000000E+01\n";
    RunOutcome run =
        runOnReport(accelerations + filler + stressBlock("1.000000E+01", {{7, 10.0}}), "report.rpt 3 1\n");
    EXPECT_NE(run.output.find("\n1 " + frequencyLine + "\n2  \n\n3 " + kStressHeaderLine + "\n s7: 1.000000E+01"),
              std::string::npos);
    EXPECT_EQ(diagnosticOf(run), "1");  // the collection's count: the block's blank line
    EXPECT_EQ(run.written["7_stressHH.dat"],
              transferRows({{"1.0000e+001", "3.7249e+006", "1.0000e+001", "2.0000e+000"}}));
  }
  {
    SCOPED_TRACE("a stop marker on line 2,000,002");
    RunOutcome run = runOnReport(accelerations + filler + "x\nx\nx\nx\nTOTAL WARNINGS\n" +
                                     stressBlock("1.000000E+01", {{7, 10.0}}),
                                 "report.rpt 3 1\n");
    EXPECT_NE(run.output.find("\n\nb0: TOTAL WARNINGS\n"), std::string::npos);
    EXPECT_EQ(diagnosticOf(run), "2000001");
    EXPECT_EQ(run.written["7_stressHH.dat"],
              transferRows({{"1.0000e+001", "0.0000e+000", "0.0000e+000", "2.0000e+000"}}));
  }
}

}  // namespace
}  // namespace quarvel::test

namespace quarvel::test {
namespace {

// The example reports against the output kept with the tests: the whole
// dialogue and every transfer file, byte for byte. The bracket is the
// bundled example; the plate, the example of old, keeps the solver's quirks
// (a frequency of 0, a stress header printed twice).
TEST(Dialogue, ExamplesMatchTheirKeptOutput) {
  struct Example {
    std::string report, kept;
    std::vector<std::string> files;
  };
  const std::vector<Example> examples = {
      {QUARVEL_EXAMPLES "/bracket.rpt", QUARVEL_FIXTURES "/bracket/",
       {"101_stressHH.dat", "102_stressHH.dat", "103_stressHH.dat", "104_stressHH.dat", "105_stressHH.dat",
        "106_stressHH.dat"}},
      {QUARVEL_FIXTURES "/plate/plate.rpt", QUARVEL_FIXTURES "/plate/",
       {"101_stressHH.dat", "102_stressHH.dat", "103_stressHH.dat", "104_stressHH.dat"}},
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(example.report);
    RunOutcome run = runOnReport(slurp(example.report), "report.rpt\n3\n1\n");
    EXPECT_EQ(run.output, slurp(example.kept + "stdout.txt"));
    EXPECT_EQ(run.exitStatus, 0);
    ASSERT_EQ(run.written.size(), example.files.size());
    for (const std::string& name : example.files) EXPECT_EQ(run.written[name], slurp(example.kept + name)) << name;
  }
}

}  // namespace
}  // namespace quarvel::test
