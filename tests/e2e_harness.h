// End-to-end harness: runs the real quarvel binary in a sandbox (a fresh
// temporary directory) with the given standard input, and hands back its
// standard output, exit status and every file it left in that directory.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "output/transfer_file_name.h"
#include "tests/os_support.h"
#include "tests/sandbox.h"

namespace quarvel::test {

struct RunOutcome {
  std::string output;                          // standard output, credit line removed
  int exitStatus = -1;
  std::map<std::string, std::string> written;  // files created or changed by the run, but the record
  std::string errors;                          // standard error; the run's folder reads "<dir>"
  std::optional<std::string> runRecord;        // quarvel-run.txt when the run created or changed it
};

struct RunOptions {
  std::vector<std::string> arguments;  // after the program name
  // Under root the run is made as the user nobody, to whom file
  // permissions apply, with a copy of quarvel that nobody can reach;
  // otherwise as the user running the tests. A test that sets it first
  // skips when whyNobodyCannotRun() gives a reason.
  bool asNobodyUnderRoot = false;
};

// Empty when a run with asNobodyUnderRoot can be made here; otherwise why
// not, for the test to skip with.
std::string whyNobodyCannotRun();

// The placeholder that stands for a run's folder in RunOutcome::errors.
inline constexpr const char* kRunFolder = "<dir>";

// Runs quarvel in the sandbox's working directory with `answers` on
// standard input (then end of input).
RunOutcome runQuarvel(Sandbox& sandbox, const std::string& answers, const RunOptions& options = {});

// The value of the closing diagnostic "ref 2    i=N" in a run's output, or
// "(none)" when the run did not get that far.
std::string diagnosticOf(const RunOutcome& run);


// One call: a sandbox holding `report.rpt`, answered with `answers`.
RunOutcome runOnReport(const std::string& report, const std::string& answers);

// The driver's fixed banner, as it opens standard output.
inline constexpr const char* kBanner = "\n\n quarvel  ver 1.0    08/19/2004";

// What a report name that does not open from standard input adds to the
// system's reason.
inline const std::string kQuoteHint = " (a name with blanks must be typed in double quotes)";

// The message of a run that did not write every transfer file.
inline const std::string kNoRecord = "quarvel: no run record written: not every transfer file was written\n";

// The line after a usage error.
inline const std::string kUsageLine =
    "quarvel: usage: quarvel [-o DIR] [-q] [--stress-column K] [--gravity G] [--subcase N] [REPORT AXIS NODE] | -h "
    "| --help | --version\n";

// The dialogue's fixed texts.
inline const std::string kAxisPrompt = "  1=X  2=Y  3=Z \n";
inline const std::string kNodePrompt = "\n What is the reference node? \n";

// Standard output from the banner to the axis prompt, for a report that
// opens (credit line removed, as in RunOutcome::output).
std::string openingDialogue(const std::string& reportName = "report.rpt");

// The text between the first `after` in `text` and the next `before`, or
// "<missing start>" or "<missing end>".
std::string between(const std::string& text, const std::string& after, const std::string& before);

// The console lines that announce the transfer files of `ids`, in order.
std::string fileMessages(const std::vector<long>& ids);

// The closing message of a run that wrote `files` files of `rows` rows, with
// the gravity the run names when it is not the legacy one.
std::string summary(int files, int rows, const std::string& gravity = "");

// Checks that a transfer file is whole rows of 56 bytes, each ending in its
// one CR LF.
void expectWellFormedRows(const std::string& file);

// Checks a run of the typical report that completed: exit status 0 and
// exactly its two transfer files, each as typicalTransferFile() gives it.
void expectTypicalTransferFiles(const RunOutcome& run);

// The number field of a value with at most five significant digits, which
// needs no rounding: "%.4e" with a three-digit exponent.
std::string numberField(double value);

}  // namespace quarvel::test
