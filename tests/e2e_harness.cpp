// End-to-end harness. See e2e_harness.h.
#include "tests/e2e_harness.h"

#include <gtest/gtest.h>

#include "tests/report_builder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "tests/os_support.h"

namespace quarvel::test {

namespace fs = std::filesystem;


namespace {

// Drops the credit line: the text between the banner and the first prompt.
std::string withoutCreditLine(const std::string& output) {
  // Returns the output unchanged when it does not start with the banner or has no filename prompt
  // after it; otherwise it keeps the banner and everything from the prompt on, dropping whatever
  // lay between.
  const std::string banner = kBanner;
  const std::string prompt = "\n\n Enter input filename \n";
  if (output.compare(0, banner.size(), banner) != 0) return output;
  std::size_t next = output.find(prompt, banner.size());
  if (next == std::string::npos) return output;
  return banner + output.substr(next);
}

// The quarvel that runs as nobody, found once: a copy that nobody can reach,
// removed at the end of the tests.
struct NobodysProgram {
  fs::path program;
  std::string whyNot;
  NobodysProgram() { program = programForNobody(QUARVEL_BINARY, whyNot); }
  // The folder is removed only when the copy is not the tested binary itself, so an empty path or
  // a fallback to QUARVEL_BINARY never deletes the build's own folder.
  ~NobodysProgram() {
    std::error_code ignored;
    if (!program.empty() && program != fs::path(QUARVEL_BINARY)) fs::remove_all(program.parent_path(), ignored);
  }
};

const NobodysProgram& nobodysProgram() {
  // A function-local static: built on the first call only, and destroyed at program exit, so the
  // copy outlives every test that uses it.
  static const NobodysProgram found;
  return found;
}

}  // namespace

std::string whyNobodyCannotRun() { return nobodysProgram().whyNot; }

RunOutcome runQuarvel(Sandbox& sandbox, const std::string& answers, const RunOptions& options) {
  fs::path program = QUARVEL_BINARY;
  if (options.asNobodyUnderRoot) {
    program = nobodysProgram().program;
    // An empty program path means no copy could be made; the run fails loudly instead of quietly
    // running as the current user.
    if (program.empty()) throw std::runtime_error("quarvel cannot run as nobody: " + whyNobodyCannotRun());
  }
  ChildRun child{program, options.arguments, {}, {}, {}, {}, {}, options.asNobodyUnderRoot};
  const ProgramRun console = sandbox.runProgram(child, answers);
  RunOutcome outcome;
  outcome.exitStatus = console.exitStatus;
  outcome.output = withoutCreditLine(console.output);
  outcome.errors = console.errors;
  std::error_code unresolved;
  // The program may name the folder resolved or as given, so both spellings become kRunFolder; the
  // resolved one goes first, and a failure to resolve only skips that step.
  const fs::path resolved = fs::canonical(sandbox.dir(), unresolved);
  if (!unresolved) outcome.errors = replaced(outcome.errors, resolved.string(), kRunFolder);
  outcome.errors = replaced(outcome.errors, sandbox.dir().string(), kRunFolder);
  // The run record is kept apart, so `written` holds transfer files and any other changed files
  // only.
  for (auto& [name, content] : sandbox.changedFiles()) {
    if (name == "quarvel-run.txt") outcome.runRecord = std::move(content);
    else outcome.written[name] = std::move(content);
  }
  return outcome;
}

std::string diagnosticOf(const RunOutcome& run) {
  const std::string marker = "\n\n ref 2    i=";
  // rfind picks the last diagnostic; for "...\n\n ref 2    i=21 \n" the value is "21".
  std::size_t at = run.output.rfind(marker);
  if (at == std::string::npos) return "(none)";
  std::size_t end = run.output.find(" \n", at + marker.size());
  // Without a closing " \n", end is npos and substr clamps, returning the rest of the output.
  return run.output.substr(at + marker.size(), end - at - marker.size());
}

std::string openingDialogue(const std::string& reportName) {
  return std::string(kBanner) + "\n\n Enter input filename \n" + " File: " + reportName + " opened. \n" +
         "\n Select excitation axis \n" + kAxisPrompt;
}

std::string between(const std::string& text, const std::string& after, const std::string& before) {
  std::size_t start = text.find(after);
  if (start == std::string::npos) return "<missing start>";
  start += after.size();
  const std::size_t end = text.find(before, start);
  if (end == std::string::npos) return "<missing end>";
  return text.substr(start, end - start);
}

std::string fileMessages(const std::vector<long>& ids) {
  std::string text;
  for (long id : ids) text += " File: " + transferFileName(id) + " opened. \n";
  return text;
}

std::string summary(int files, int rows, const std::string& gravity) {
  // Plurals follow the counts: summary(1, 1, "9.81") gives "quarvel: wrote 1 transfer file of 1
  // row each in <dir>; gravity 9.81\n".
  return "quarvel: wrote " + std::to_string(files) + " transfer file" + (files == 1 ? "" : "s") + " of " +
         std::to_string(rows) + " row" + (rows == 1 ? "" : "s") + " each in " + kRunFolder +
         (gravity.empty() ? "" : "; gravity " + gravity) + "\n";
}

void expectWellFormedRows(const std::string& file) {
  ASSERT_EQ(file.size() % 56, 0u);
  for (std::size_t at = 0; at < file.size(); at += 56) {
    ASSERT_EQ(file.substr(at + 52, 4), "  \r\n") << "row " << at / 56;
    // Finding the row's first CR at offset 54 also proves that no stray CR comes earlier in the
    // row.
    ASSERT_EQ(file.find('\r', at), at + 54) << "row " << at / 56;
  }
}

void expectTypicalTransferFiles(const RunOutcome& run) {
  EXPECT_EQ(run.exitStatus, 0);
  ASSERT_EQ(run.written.size(), 2u);
  EXPECT_EQ(run.written.at("101_stressHH.dat"), typicalTransferFile(101));
  EXPECT_EQ(run.written.at("102_stressHH.dat"), typicalTransferFile(102));
}

std::string numberField(double value) {
  // Catches -0.0 as well, which "%.4e" would print with a minus sign.
  if (value == 0.0) return "0.0000e+000";
  char text[32];
  std::snprintf(text, sizeof text, "%.4e", value);
  std::string s = text;
  std::size_t e = s.find('e');
  std::string exponent = s.substr(e + 2);
  // Pads the exponent digits after the sign: 12345 prints "1.2345e+04", which becomes
  // "1.2345e+004"; 0.3 becomes "3.0000e-001".
  if (exponent.size() < 3) exponent = std::string(3 - exponent.size(), '0') + exponent;
  return s.substr(0, e + 2) + exponent;
}

RunOutcome runOnReport(const std::string& report, const std::string& answers) {
  // Each call gets a fresh sandbox, so earlier runs leave no files behind.
  Sandbox sandbox;
  sandbox.writeFile("report.rpt", report);
  return runQuarvel(sandbox, answers);
}

}  // namespace quarvel::test
