// End-to-end tests of the output folder and the run record: quarvel writes
// quarvel-run.txt beside its transfer files, and quarvel-random takes from
// a folder exactly the files the record lists. So a model re-run with fewer
// elements in the same folder cannot lend the old elements to the margins;
// a record that no longer matches its files is an error; and a run that
// fails leaves no record that vouches for files it may have overwritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e_harness.h"
#include "tests/os_support.h"
#include "tests/report_builder.h"

namespace quarvel::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitStatus = -1;
  std::string output, errors;
};

// Runs `program` in `where` with no input and no gnuplot on PATH.
Outcome start(const char* program, const std::vector<std::string>& arguments, const fs::path& where) {
  const fs::path scratch = makeUniqueDirectory("quarvel-record-io-");
  ChildRun child{program, arguments, where, scratch / "stdin.txt", scratch / "stdout.txt", scratch / "stderr.txt",
                 {}, false};
  std::ofstream(child.input, std::ios::binary) << "";
  child.environment["PATH"] = (scratch / "no-programs").string();
  Outcome outcome;
  outcome.exitStatus = runChild(child);
  outcome.output = consoleText(slurp(child.output));
  outcome.errors = consoleText(slurp(child.errors));
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return outcome;
}

// The record's lines but the report's modification time, which is the
// test's own.
std::string withoutModificationTime(const std::string& record) {
  std::string kept;
  for (std::size_t at = 0; at < record.size();) {
    std::size_t end = record.find('\n', at);
    end = end == std::string::npos ? record.size() : end + 1;
    const std::string line = record.substr(at, end - at);
    if (line.rfind("report_modified = ", 0) != 0) kept += line;
    at = end;
  }
  return kept;
}

const std::string kPlate = std::string(QUARVEL_FIXTURES) + "/plate/plate.rpt";

TEST(RunRecord, OutputFolderGetsTheFilesAndTheRecord) {
  Sandbox sandbox;
  sandbox.writeFile("model.rpt", typicalReport());
  RunOutcome run = runQuarvel(sandbox, "", {.arguments = {"-o", "results/x axis", "model.rpt", "3", "1"}});
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_TRUE(run.written.empty());  // nothing in the current folder
  const fs::path folder = sandbox.dir() / "results" / "x axis";
  EXPECT_EQ(slurp(folder / "101_stressHH.dat"), typicalTransferFile(101));
  EXPECT_EQ(slurp(folder / "102_stressHH.dat"), typicalTransferFile(102));
  const std::string record = slurp(folder / "quarvel-run.txt");
  EXPECT_EQ(withoutModificationTime(record),
            withCrLf("# quarvel run record: the run that wrote the transfer files beside it\n"
                     "quarvel_version = 1.0\n"
                     "report = " +
                     (sandbox.dir() / "model.rpt").string() +
                     "\n"
                     "report_size = " +
                     std::to_string(typicalReport().size()) +
                     "\n"
                     "axis = 3\n"
                     "reference_node = 1\n"
                     "gravity = 386\n"
                     "stress_column = 8\n"
                     "form = magnitude-phase\n"
                     "transfer_files = 2\n"
                     "transfer_file = 101_stressHH.dat 2\n"
                     "transfer_file = 102_stressHH.dat 2\n"));
  EXPECT_NE(record.find("report_modified = "), std::string::npos);
  const std::string shown = (fs::path(kRunFolder) / "results" / "x axis").string();  // as the system writes a path
  EXPECT_EQ(run.errors, "quarvel: wrote 2 transfer files of 2 rows each in " + shown + "\n");

  // The same run again writes the same record: it holds no time of the run.
  runQuarvel(sandbox, "", {.arguments = {"-o", "results/x axis", "model.rpt", "3", "1"}});
  EXPECT_EQ(slurp(folder / "quarvel-run.txt"), record);
}

// A four-element model, then a two-element one in the same folder: the two
// old transfer files stay on disk, and quarvel-random leaves them out.
TEST(RunRecord, StaleFilesOfAnEarlierModelAreLeftOut) {
  Sandbox sandbox;
  sandbox.writeFile("model.rpt", typicalReport());
  ASSERT_EQ(runQuarvel(sandbox, "", {.arguments = {kPlate, "3", "1"}}).exitStatus, 0);
  ASSERT_EQ(runQuarvel(sandbox, "", {.arguments = {"model.rpt", "3", "1"}}).exitStatus, 0);
  ASSERT_TRUE(fs::exists(sandbox.dir() / "104_stressHH.dat"));

  Outcome random = start(QUARVEL_RANDOM_BINARY, {"--asd", "navmat"}, sandbox.dir());
  EXPECT_EQ(random.exitStatus, 0) << random.errors;
  EXPECT_NE(random.output.find(" 2 elements, sweep"), std::string::npos) << random.output;
  EXPECT_NE(random.errors.find("quarvel-random: warning: 2 stale transfer files not from the last run: "
                               "103_stressHH.dat, 104_stressHH.dat\n"),
            std::string::npos)
      << random.errors;
  const std::string csv = slurp(sandbox.dir() / "random.csv");
  EXPECT_NE(csv.find("\n101,"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("\n103,"), std::string::npos) << csv;
}

TEST(RunRecord, ARecordThatNoLongerMatchesItsFilesIsAnError) {
  const struct {
    const char* name;
    void (*change)(const fs::path& folder);
    std::string error;
  } cases[] = {
      {"a listed file removed", [](const fs::path& folder) { fs::remove(folder / "102_stressHH.dat"); },
       "quarvel-random: 102_stressHH.dat, listed in quarvel-run.txt, is missing\n"},
      {"a listed file cut to one row",
       [](const fs::path& folder) { fs::resize_file(folder / "102_stressHH.dat", 56); },
       "quarvel-random: 102_stressHH.dat has 1 row, quarvel-run.txt lists 2: it was changed after the run\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    sandbox.writeFile("model.rpt", typicalReport());
    ASSERT_EQ(runQuarvel(sandbox, "", {.arguments = {"model.rpt", "3", "1"}}).exitStatus, 0);
    c.change(sandbox.dir());
    Outcome random = start(QUARVEL_RANDOM_BINARY, {"--asd", "navmat"}, sandbox.dir());
    EXPECT_EQ(random.exitStatus, 1);
    EXPECT_NE(random.errors.find(c.error), std::string::npos) << random.errors;
    EXPECT_FALSE(fs::exists(sandbox.dir() / "random.csv"));
  }
}

// A run that ends before it writes (a bad answer, nothing to write) leaves
// the last good record alone; a run that starts writing removes it first,
// and writes a new one only when every file was written.
TEST(RunRecord, AFailedRunNeverLeavesARecordThatLies) {
  Sandbox sandbox;
  sandbox.writeFile("model.rpt", typicalReport());
  sandbox.writeFile("empty.rpt", "");
  ASSERT_EQ(runQuarvel(sandbox, "", {.arguments = {"model.rpt", "3", "1"}}).exitStatus, 0);
  const std::string good = sandbox.readFile("quarvel-run.txt");

  for (const std::string answers : {"model.rpt\n9\n", "model.rpt\n3\n77\n", "empty.rpt\n3\n1\n"}) {
    SCOPED_TRACE(answers);
    RunOutcome run = runQuarvel(sandbox, answers);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(sandbox.readFile("quarvel-run.txt"), good);
  }

  // 102's file cannot be created: 101's is rewritten, and the old record,
  // which vouched for the old 101, is gone.
  fs::remove(sandbox.dir() / "102_stressHH.dat");
  fs::create_directory(sandbox.dir() / "102_stressHH.dat");
  RunOutcome run = runQuarvel(sandbox, "", {.arguments = {"model.rpt", "3", "1"}});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_FALSE(fs::exists(sandbox.dir() / "quarvel-run.txt"));
  EXPECT_NE(run.errors.find(kNoRecord), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace quarvel::test
