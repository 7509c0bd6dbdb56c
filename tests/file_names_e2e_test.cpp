// End-to-end: file names in any script, through both programs. A report in
// a folder whose name mixes Latin and CJK letters is named by an argument
// and by an answer, quarvel runs inside that folder, and quarvel-random
// reads that folder with a profile of such a name. The programs take and
// print names as UTF-8 on every system; on Windows their manifest makes
// UTF-8 their code page, which these tests check under Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/e2e_harness.h"
#include "tests/os_support.h"
#include "tests/report_builder.h"

namespace quarvel::test {
namespace {

namespace fs = std::filesystem;

std::string utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }
fs::path pathOf(const std::string& utf8Text) { return fs::path(std::u8string(utf8Text.begin(), utf8Text.end())); }

const std::string kFolder = utf8(u8"Jürgen 日本");
const std::string kReport = utf8(u8"plätte.rpt");
const std::string kProfile = utf8(u8"prüf 日本.asd");

struct Outcome {
  int exitStatus = -1;
  std::string output, errors;
};

// A scratch folder holding kFolder/kReport, the typical report.
class FileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = makeUniqueDirectory("quarvel-names-");
    folder_ = root_ / pathOf(kFolder);
    fs::create_directory(folder_);
    std::ofstream(folder_ / pathOf(kReport), std::ios::binary) << typicalReport();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  Outcome start(const char* program, const std::vector<std::string>& arguments, const fs::path& where,
              const std::string& answers) {
    const fs::path input = root_ / "stdin.txt", output = root_ / "stdout.txt", errors = root_ / "stderr.txt";
    std::ofstream(input, std::ios::binary) << answers;
    ChildRun child{program, arguments, where, input, output, errors, {}, false};
    child.environment["PATH"] = (root_ / "no-programs").string();  // no gnuplot: no picture
    Outcome outcome;
    outcome.exitStatus = runChild(child);
    outcome.output = consoleText(slurp(output));
    outcome.errors = consoleText(slurp(errors));
    return outcome;
  }

  // The transfer files in `where`, as a run's outcome holds them.
  static RunOutcome transferFiles(const Outcome& run, const fs::path& where) {
    RunOutcome files;
    files.exitStatus = run.exitStatus;
    for (long id : {101L, 102L}) {
      const fs::path file = where / transferFileName(id);
      if (fs::exists(file)) files.written[transferFileName(id)] = slurp(file);
    }
    return files;
  }

  fs::path root_, folder_;
};

TEST_F(FileNames, ReportNamedByAnArgumentInAnyScript) {
  const std::string name = kFolder + "/" + kReport;
  Outcome run = start(QUARVEL_BINARY, {name, "3", "1"}, root_, "");
  EXPECT_NE(run.output.find(" File: " + name + " opened. \n"), std::string::npos) << run.output;
  expectTypicalTransferFiles(transferFiles(run, root_));
}

TEST_F(FileNames, RunInAFolderNamedInAnyScript) {
  Outcome run = start(QUARVEL_BINARY, {}, folder_, kReport + "\n3\n1\n");
  EXPECT_NE(run.output.find(" File: " + kReport + " opened. \n"), std::string::npos) << run.output;
  // The closing summary names the folder as the system spells it, ending in its name.
  EXPECT_NE(run.errors.find(kFolder + "\n"), std::string::npos) << run.errors;
  expectTypicalTransferFiles(transferFiles(run, folder_));
}

TEST_F(FileNames, RandomResponseOfAFolderAndAProfileNamedInAnyScript) {
  ASSERT_EQ(start(QUARVEL_BINARY, {}, folder_, kReport + "\n3\n1\n").exitStatus, 0);
  std::ofstream(folder_ / pathOf(kProfile), std::ios::binary) << "10 0.01\n1000 0.01\n";
  const std::string profile = kFolder + "/" + kProfile;
  Outcome random = start(QUARVEL_RANDOM_BINARY, {"--asd", profile, kFolder}, root_, "");
  EXPECT_EQ(random.exitStatus, 0) << random.errors;
  EXPECT_NE(random.output.find(" transfer files in " + kFolder + "\n"), std::string::npos) << random.output;
  EXPECT_NE(random.output.find(" input profile " + profile + "\n"), std::string::npos) << random.output;
  EXPECT_NE(random.output.find(" wrote " + kFolder + "/random.csv\n"), std::string::npos) << random.output;
  EXPECT_TRUE(fs::is_regular_file(folder_ / "random.csv"));
}

}  // namespace
}  // namespace quarvel::test
