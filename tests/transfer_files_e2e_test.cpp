// End-to-end tests of the transfer files: names, sizes, repeated
// identifiers, runs with nothing to write, non-finite transfer values, and
// files that cannot be created or written, with the system's reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/e2e_harness.h"
#include "tests/report_builder.h"

namespace quarvel::test {
namespace {

namespace fs = std::filesystem;

TEST(TransferFiles, OneFilePerListPositionInListOrder) {
  const std::string report = accelerationBlock("1.000000E+01", {{1, 0.0, 0.0, 2.0}}) +
                             accelerationBlock("2.000000E+01", {{1, 0.0, 0.0, 4.0}}) +
                             stressBlock("1.000000E+01", {{7, 10.0}, {-5, 1.0}, {7, 10.0}, {9, 0.5}}) +
                             stressBlock("2.000000E+01", {{7, 20.0}, {-5, 2.0}, {7, 20.0}, {9, 0.5}});
  RunOutcome run = runOnReport(report, "report.rpt 3 1\n");
  EXPECT_NE(run.output.find(" File: 7_stressHH.dat opened. \n File: -5_stressHH.dat opened. \n"
                            " File: 7_stressHH.dat opened. \n File: 9_stressHH.dat opened. \n"),
            std::string::npos);
  EXPECT_EQ(run.exitStatus, 0);
  ASSERT_EQ(run.written.size(), 3u);  // 7 is written twice, the second time over the first
  EXPECT_EQ(run.written["7_stressHH.dat"],
            transferRows({{"1.0000e+001", "3.7249e+006", "1.0000e+001", "2.0000e+000"},
                          {"2.0000e+001", "3.7249e+006", "2.0000e+001", "4.0000e+000"}}));
  EXPECT_EQ(run.written["-5_stressHH.dat"],
            transferRows({{"1.0000e+001", "3.7249e+004", "1.0000e+000", "2.0000e+000"},
                          {"2.0000e+001", "3.7249e+004", "2.0000e+000", "4.0000e+000"}}));
  expectWellFormedRows(run.written["7_stressHH.dat"]);
  // 7 is one file, however many positions list it.
  EXPECT_EQ(run.errors, std::string("quarvel: wrote 3 transfer files of 2 rows each in ") + kRunFolder + "\n");
}

// A run that has nothing to write says what is missing and leaves the files
// of an earlier run as they are.
TEST(TransferFiles, NothingToWriteKeepsTheEarlierFiles) {
  const struct {
    const char* name;
    std::string report;
    const char* answers;
    std::string errors;
  } cases[] = {
      // listed in the first block, which is refused, and in no later one
      {"no row for the reference node",
       accelerationBlock("0.000000E+00", {{1, 0.1, 0.2, 1.0}, {99, 0.3, 0.4, 1.5}}) +
           accelerationBlock("1.000000E+01", {{1, 0.1, 0.2, 2.0}, {2, 0.3, 0.4, 2.5}}) +
           accelerationBlock("2.000000E+01", {{1, 0.1, 0.2, 4.0}, {2, 0.3, 0.4, 4.5}}) +
           stressBlock("0.000000E+00", {{101, 400.0}}) + stressBlock("1.000000E+01", {{101, 200.0}}),
       "report.rpt 3 99\n",
       "quarvel: node 99 is not in any of the 2 accepted acceleration blocks (the first block listed 2 nodes)\n"},
      {"no element listed",
       accelerationBlock("1.000000E+01", {{1, 0.0, 0.0, 2.0}}) + stressBlock("1.000000E+01", {}),
       "report.rpt 3 1\n", "quarvel: the first stress block of report.rpt lists no element\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    sandbox.writeFile("101_stressHH.dat", "rows of an earlier run\n");
    sandbox.writeFile("other.dat", "left alone\n");
    sandbox.writeFile("report.rpt", c.report);
    RunOutcome run = runQuarvel(sandbox, c.answers);
    EXPECT_NE(run.output.find("\n\n ref 2    i="), std::string::npos);
    EXPECT_EQ(run.output.find("_stressHH.dat"), std::string::npos);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.written.empty());
    EXPECT_EQ(sandbox.readFile("101_stressHH.dat"), "rows of an earlier run\n");
    EXPECT_EQ(sandbox.readFile("other.dat"), "left alone\n");
    EXPECT_EQ(run.errors, c.errors + "quarvel: no transfer file written; the files of earlier runs are kept\n");
  }
}

// A zero reference acceleration makes the transfer value infinite, or NaN
// where the stress is zero too; the rows keep their width, and the run
// warns once.
TEST(TransferFiles, ZeroReferenceAccelerationWritesInfinityAndNan) {
  const std::string report = accelerationBlock("1.000000E+01", {{1, 0.5, 0.5, 0.0}}) +
                             accelerationBlock("2.000000E+01", {{1, 0.5, 0.5, 0.0}}) +
                             accelerationBlock("3.000000E+01", {{1, 0.5, 0.5, 2.0}}) +
                             stressBlock("1.000000E+01", {{7, 10.0}, {8, 1.0}}) +
                             stressBlock("2.000000E+01", {{7, 0.0}, {8, 1.0}}) +
                             stressBlock("3.000000E+01", {{7, 1.0}, {8, 1.0}});
  RunOutcome run = runOnReport(report, "report.rpt 3 1\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.written["7_stressHH.dat"],
            transferRows({{"1.0000e+001", "inf", "1.0000e+001", "0.0000e+000"},
                          {"2.0000e+001", "nan", "0.0000e+000", "0.0000e+000"},
                          {"3.0000e+001", "3.7249e+004", "1.0000e+000", "2.0000e+000"}}));
  expectWellFormedRows(run.written["7_stressHH.dat"]);
  EXPECT_EQ(run.errors, std::string("quarvel: warning: 2 of 3 rows have a zero reference acceleration: "
                                    "their transfer values are inf or nan\n"
                                    "quarvel: wrote 2 transfer files of 3 rows each in ") +
                            kRunFolder + "\n");
}

// The system's reason when a directory has the name of a file to create.
#ifdef _WIN32
const char* const kDirectoryInTheWay = "cannot create 101_stressHH.dat: Permission denied";
#else
const char* const kDirectoryInTheWay = "cannot create 101_stressHH.dat: Is a directory";
#endif

// A file that cannot be created or written is reported, the other files are
// still written, and the run's exit status says it failed.
TEST(TransferFiles, FailuresAreReportedAndTheOtherFilesWritten) {
  const struct {
    const char* name;
    void (*block)(const fs::path& file);
    const char* message;
    const char* reason;
  } cases[] = {
      {"a directory in the way", [](const fs::path& file) { fs::create_directory(file); },
       " Failed to open file: 101_stressHH.dat \n", kDirectoryInTheWay},
      {"a full disk", [](const fs::path& file) { fs::create_symlink("/dev/full", file); },
       " File: 101_stressHH.dat opened. \n Failed to write file: 101_stressHH.dat \n",
       "cannot write 101_stressHH.dat: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
#ifdef _WIN32
    if (std::string(c.name) == "a full disk") continue;  // Windows has no device that is always full
#endif
    Sandbox sandbox;
    sandbox.writeFile("report.rpt", typicalReport());
    c.block(sandbox.dir() / "101_stressHH.dat");
    RunOutcome run = runQuarvel(sandbox, "report.rpt 3 1\n");
    EXPECT_NE(run.output.find(std::string("\n ref 2    i=21 \n") + c.message + " File: 102_stressHH.dat opened. \n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.written["102_stressHH.dat"].size(), 112u);
    EXPECT_EQ(run.errors, std::string("quarvel: ") + c.reason + "\n" +
                              "quarvel: wrote 1 of 2 transfer files, of 2 rows each, in " + kRunFolder + "\n" +
                              kNoRecord);
    EXPECT_FALSE(run.runRecord.has_value());
  }
}

// A folder the run may not write in: every file is refused with the
// system's reason, and the run fails. Root writes anywhere, so under root
// the run is made as nobody.
TEST(TransferFiles, ReadOnlyFolderGivesTheSystemsReason) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder's permission bits do not stop creating files in it on Windows";
#endif
  if (const std::string why = whyNobodyCannotRun(); !why.empty()) GTEST_SKIP() << why;
  Sandbox sandbox;
  sandbox.writeFile("report.rpt", typicalReport());
  fs::permissions(sandbox.dir(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  RunOutcome run = runQuarvel(sandbox, "report.rpt 3 1\n", {.arguments = {}, .asNobodyUnderRoot = true});
  EXPECT_NE(run.output.find("\n ref 2    i=21 \n Failed to open file: 101_stressHH.dat \n"
                            " Failed to open file: 102_stressHH.dat \n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(run.written.empty());
  EXPECT_EQ(run.errors, std::string("quarvel: cannot create 101_stressHH.dat: Permission denied\n"
                                    "quarvel: cannot create 102_stressHH.dat: Permission denied\n"
                                    "quarvel: wrote 0 of 2 transfer files, of 2 rows each, in ") +
                            kRunFolder + "\n" + kNoRecord);
}

TEST(TransferFiles, ManyRowsGoOutWhole) {
  // More rows than one write holds (18724 rows fill the 1 MiB a lane lays
  // them out in): the rows on both sides of a write's end must be exact.
  std::string report;
  const int frequencies = 19000;
  for (int i = 1; i <= frequencies; ++i) report += accelerationBlock(solverReal(i), {{1, 0.0, 0.0, 1.0}});
  for (int i = 1; i <= frequencies; ++i) report += stressBlock(solverReal(i), {{3, 2.0 * i}});
  RunOutcome run = runOnReport(report, "report.rpt 3 1\n");
  const std::string& file = run.written["3_stressHH.dat"];
  ASSERT_EQ(file.size(), 56u * frequencies);
  expectWellFormedRows(file);
  EXPECT_EQ(file.substr(56 * 18723, 56), "  1.8724e+004  2.0894e+014  3.7448e+004  1.0000e+000  \r\n");
  EXPECT_EQ(file.substr(56 * 18724, 56), "  1.8725e+004  2.0897e+014  3.7450e+004  1.0000e+000  \r\n");
  EXPECT_EQ(file.substr(56 * 18999, 56), "  1.9000e+004  2.1515e+014  3.8000e+004  1.0000e+000  \r\n");
}

}  // namespace
}  // namespace quarvel::test
