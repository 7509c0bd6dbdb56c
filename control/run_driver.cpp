// The run driver. See run_driver.h.
//
// The dialogue, in order: banner and credit line, the report name, the axis,
// the node count pass, the reference node, the element list pass and the
// main scan (main_scan: the scan hands acceleration blocks to their reader
// and the first stress header to the stress collection pass), the closing
// diagnostic, the checks that the run found something to write, and the
// transfer files.
//
// Standard output carries the dialogue, byte for byte the same whatever the
// answers' source; reasons, warnings and the closing summary go to standard
// error.
#include "control/run_driver.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "control/answers.h"
#include "control/diagnostics.h"
#include "control/line_window.h"
#include "control/main_scan.h"
#include "control/report_stream.h"
#include "control/run_options.h"
#include "control/run_snapshot.h"
#include "control/run_state.h"
#include "control/run_tables.h"
#include "control/token_slots.h"
#include "output/transfer_files.h"
#include "readers/node_count.h"
#include "readers/node_record.h"

namespace quarvel {

namespace {

constexpr const char* kVersion = "1.0";

constexpr const char* kReportPrompt = "\n\n Enter input filename \n";
constexpr const char* kAxisPrompt = "\n Select excitation axis \n  1=X  2=Y  3=Z \n";
constexpr const char* kNodePrompt = "\n What is the reference node? \n";

constexpr const char* kUsage =
    "usage: quarvel [--stress-column K] [--gravity G] [REPORT AXIS NODE] | --help | --version";

void printHelp() {
  std::printf(
      "quarvel %s: transfer functions of bar stresses from a complex frequency response report\n"
      "\n"
      "Usage:\n"
      "  quarvel                    asks for the three answers on standard input\n"
      "  quarvel REPORT AXIS NODE   takes them from the arguments\n"
      "  quarvel --help | --version\n"
      "The options below stand before the answers, in either form.\n"
      "\n"
      "The answers:\n"
      "  REPORT  the solver's text report of a complex frequency-response run\n"
      "          (magnitude/phase or real/imaginary output, acceleration blocks\n"
      "          before stress blocks)\n"
      "  AXIS    the excitation axis: 1, 2, 3 or X, Y, Z\n"
      "  NODE    the reference node, whose acceleration along AXIS is the input\n"
      "\n"
      "Options:\n"
      "  --stress-column K  the column of each element's first line that holds the\n"
      "                     stress, 2 to 9 (default 8; the identifier is column 1)\n"
      "  --gravity G        the acceleration of gravity in the report's unit:\n"
      "                     in (386.0, the default), ft (32.174), mm (9806.65),\n"
      "                     m (9.80665) or a positive number\n"
      "\n"
      "quarvel writes one transfer file per bar element of the report's first stress\n"
      "block into the current directory: <id>_stressHH.dat, one row per frequency\n"
      "with the frequency, (G x stress / reference acceleration)^2, the stress\n"
      "and the reference acceleration. Messages and a closing summary go to\n"
      "standard error. At a terminal an answer that is not valid is asked again.\n"
      "\n"
      "Exit status: 0 when every transfer file is written; 1 when the report cannot\n"
      "be read, an answer is not valid, there is nothing to write or a file cannot\n"
      "be written; 2 for arguments that are not understood.\n",
      kVersion);
}

struct AnswerOrigin {
  std::span<const char* const> arguments;  // REPORT AXIS NODE, or empty
  bool typed = false;                      // at a terminal: ask again

  bool fromArguments() const { return !arguments.empty(); }
};

// Opens the report named by the operator. At a terminal a name that does
// not open is asked for again; otherwise false ends the run.
bool openNamedReport(const AnswerOrigin& origin, std::string& reportName) {
  for (;;) {
    std::printf("%s", kReportPrompt);
    reportName = origin.fromArguments() ? std::string(origin.arguments[0]) : readWordAnswer(console);
    int failure = 0;
    if (openReport(reportName.c_str(), &failure)) {
      std::printf(" File: %s opened. \n", reportName.c_str());
      return true;
    }
    std::printf(" Failed to open file: %s \n", reportName.c_str());
    if (!origin.fromArguments() && reportName.empty()) {  // no word before the end of the input
      printMessage("no report name: the input ended");
      return false;
    }
    printMessage("cannot open %s: %s", reportName.c_str(),
                 failure == kNotARegularFile ? "not a regular file" : reasonOf(failure));
    if (!origin.typed) return false;
    discardLine(console);
  }
}

// The two questions answered by a number.
struct NumberQuestion {
  const char* prompt;
  NumberAnswer (*read)(AnswerSource&);
  std::size_t argument;  // its position among REPORT AXIS NODE
  const char* answerName;
  const char* expected;  // what a valid answer is
};

constexpr NumberQuestion kAxisQuestion{kAxisPrompt, readAxisAnswer, 1, "axis answer", "1, 2, 3, X, Y or Z"};
constexpr NumberQuestion kNodeQuestion{kNodePrompt, readNodeAnswer, 2, "reference node answer", "an integer"};

// Asks `question`. At a terminal an answer that is not valid is asked for
// again; otherwise false ends the run.
bool askNumber(const AnswerOrigin& origin, const NumberQuestion& question, std::int32_t& value) {
  for (;;) {
    std::printf("%s", question.prompt);
    const NumberAnswer answer = origin.fromArguments()
                                    ? readWholeArgument(question.read, origin.arguments[question.argument])
                                    : question.read(console);
    if (answer.kind == AnswerKind::Valid) {
      value = answer.value;
      return true;
    }
    if (answer.kind == AnswerKind::EndOfInput) {
      printMessage("no %s: the input ended (expected %s)", question.answerName, question.expected);
      return false;
    }
    printMessage("the %s \"%s\" is not %s", question.answerName, answer.text.c_str(), question.expected);
    if (!origin.typed) return false;
    discardLine(console);
  }
}

void warnAboutTheReportsForm() {
  if (stressColumnChosen) {
    if (stressColumnLabel.empty())
      printMessage("stress taken from column %d of each element's first line", stressToken);
    else
      printMessage("stress taken from column %d of each element's first line, headed \"%s\"", stressToken,
                   stressColumnLabel.c_str());
  }
  if (realImaginaryForm)
    printMessage("magnitudes were formed from real/imaginary blocks: sqrt(real^2 + imaginary^2)");
  if (shortImaginaryLines > 0)
    printWarning("%lld second line%s of real/imaginary pairs %s no word under column %d: imaginary part "
                 "taken as 0",
                 static_cast<long long>(shortImaginaryLines), shortImaginaryLines == 1 ? "" : "s",
                 shortImaginaryLines == 1 ? "has" : "have", stressToken);
  if (lateAccelerationBlocks > 0)
    printWarning("%lld acceleration block%s after the first stress header %s not read: "
                 "all acceleration blocks must come before the stress blocks",
                 static_cast<long long>(lateAccelerationBlocks), lateAccelerationBlocks == 1 ? "" : "s",
                 lateAccelerationBlocks == 1 ? "is" : "are");
}

// A report that changed while it was read, but not shorter: a solver may
// still be writing it. It was read to the end it had then.
void warnAboutAChangedReport(const ReportChangeSeen& change, const std::string& reportName) {
  if (change.change == ReportChange::Changed)
    printWarning("%s changed while it was read (a program may still be writing it); it was read to its end",
                 reportName.c_str());
  else if (change.change == ReportChange::Unknown)
    printWarning("cannot tell whether %s changed while it was read", reportName.c_str());
}

// Whether the run found what the transfer files are made of; says what is
// missing when it did not.
bool foundWhatToWrite(bool stressBlockFound, const std::string& reportName) {
  bool found = true;
  if (!stressBlockFound) {
    printMessage("no stress block found in %s", reportName.c_str());
    found = false;
  } else if (runTables.elementList.empty()) {
    printMessage("the first stress block of %s lists no element", reportName.c_str());
    found = false;
  }
  if (runTables.frequencyTable.empty()) {
    printMessage("node %ld is not in any accepted acceleration block", static_cast<long>(referenceNode));
    found = false;
  }
  if (!found) printMessage("no transfer file written; the files of earlier runs are kept");
  return found;
}

void warnAboutZeroAccelerations() {
  std::int64_t zeroRows = 0;
  for (double acceleration : runTables.referenceAccelerationTable) zeroRows += acceleration == 0.0 ? 1 : 0;
  if (zeroRows > 0)
    printWarning("%lld of %lld rows have a zero reference acceleration: their transfer values are inf or nan",
                 static_cast<long long>(zeroRows), static_cast<long long>(runTables.frequencyCount()));
}

void printSummary(const TransferFilesWritten& files) {
  std::error_code unknown;
  const std::filesystem::path folder = std::filesystem::current_path(unknown);
  const long long rows = static_cast<long long>(runTables.frequencyCount());
  const std::string where = unknown ? std::string("the current directory") : folder.string();
  // The chosen gravity is named; a run without the option keeps its legacy line.
  const std::string scale = gravityChosen ? "; gravity " + gravityText(gravity) : std::string();
  if (files.written == files.listed)
    printMessage("wrote %zu transfer file%s of %lld row%s each in %s%s", files.written,
                 files.written == 1 ? "" : "s", rows, rows == 1 ? "" : "s", where.c_str(), scale.c_str());
  else
    printMessage("wrote %zu of %zu transfer files, of %lld row%s each, in %s%s", files.written, files.listed, rows,
                 rows == 1 ? "" : "s", where.c_str(), scale.c_str());
}

}  // namespace

void resetRunState() {
  closeReport();
  injectReadFault(ReadFault::None, 0);
  restoreRunSnapshot(RunSnapshot{});  // the window, token slots, node record and counters of program start
  runTables = RunTables{};
  axis = referenceNode = 0;
  lineCounter = 0;
  runFailed = false;
  gravity = kLegacyGravity;
  gravityChosen = false;
  stressToken = kLegacyStressToken;
  stressColumnChosen = false;
  realImaginaryForm = false;
  shortImaginaryLines = 0;
  stressColumnLabel.clear();
  lateAccelerationBlocks = 0;
  console = AnswerSource::standardInput();
}

int runAnalysis(std::span<const char* const> arguments) {
  // --help and --version stand alone.
  if (arguments.size() == 1 && std::string_view(arguments[0]) == "--help") {
    printHelp();
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (arguments.size() == 1 && std::string_view(arguments[0]) == "--version") {
    std::printf("quarvel %s\n", kVersion);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (!takeOptions(arguments)) {
    printMessage("%s", kUsage);
    return 2;
  }
  if (!arguments.empty() && arguments.size() != 3) {
    printMessage("%s", kUsage);
    return 2;
  }
  const AnswerOrigin origin{arguments, arguments.empty() && consoleIsTerminal()};

  std::printf("\n\n quarvel  ver %s    08/19/2004", kVersion);
  std::printf("\n transfer functions of bar stresses from a complex frequency response report");

  std::string reportName;
  if (!openNamedReport(origin, reportName) || !askNumber(origin, kAxisQuestion, axis)) {
    closeReport();
    std::fflush(stdout);
    return 1;
  }

  countNodes();

  if (!askNumber(origin, kNodeQuestion, referenceNode)) {
    closeReport();
    std::fflush(stdout);
    return 1;
  }

  const bool stressBlockFound = listElementsAndScan();

  std::printf("\n\n ref 2    i=%lld \n", static_cast<long long>(lineCounter));
  warnAboutTheReportsForm();
  const ReportChangeSeen change = reportChangeSinceOpen();
  if (reportStream.readFailed || change.change == ReportChange::Shrank) {
    // The tables hold only part of the report: keep whatever transfer files
    // exist rather than replace them with incomplete ones.
    std::printf(" Failed to read file: %s \n", reportName.c_str());
    if (reportStream.readFailed)
      printMessage("reading %s failed part-way; no transfer file written, the files of earlier runs are kept",
                   reportName.c_str());
    else
      printMessage("%s was cut from %lld to %lld bytes while it was read; no transfer file written, the files of "
                   "earlier runs are kept",
                   reportName.c_str(), static_cast<long long>(reportStream.sizeAtOpen),
                   static_cast<long long>(change.sizeNow));
    runFailed = true;
  } else {
    warnAboutAChangedReport(change, reportName);
    if (!foundWhatToWrite(stressBlockFound, reportName)) {
      runFailed = true;
    } else {
      warnAboutZeroAccelerations();
      printSummary(writeTransferFiles());
    }
  }
  closeReport();

  if (std::fflush(stdout) != 0 || std::ferror(stdout)) runFailed = true;
  return runFailed ? 1 : 0;
}

}  // namespace quarvel
