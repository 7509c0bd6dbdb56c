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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "control/answers.h"
#include "control/command_line.h"
#include "control/diagnostics.h"
#include "control/line_window.h"
#include "control/main_scan.h"
#include "control/report_stream.h"
#include "control/run_options.h"
#include "control/run_snapshot.h"
#include "control/run_state.h"
#include "control/run_tables.h"
#include "control/token_slots.h"
#include "output/run_record.h"
#include "output/transfer_files.h"
#include "readers/node_count.h"
#include "readers/node_record.h"
#include "readers/subcase.h"

namespace quarvel {

namespace {

constexpr const char* kVersion = "1.0";

constexpr const char* kReportPrompt = "\n\n Enter input filename \n";
constexpr const char* kAxisPrompt = "\n Select excitation axis \n  1=X  2=Y  3=Z \n";
constexpr const char* kNodePrompt = "\n What is the reference node? \n";

namespace fs = std::filesystem;

void printHelp() {
  std::printf(
      "quarvel %s: transfer functions of bar stresses from a complex frequency response report\n"
      "\n"
      "Usage:\n"
      "  quarvel [OPTIONS]                    asks for the three answers on standard input\n"
      "  quarvel [OPTIONS] REPORT AXIS NODE   takes them from the arguments\n"
      "  quarvel -h | --help | --version\n"
      "\n"
      "Options, before the answers:\n"
      "  -o, --output DIR   write the files into DIR (created when missing) instead\n"
      "                     of the current directory\n"
      "  -q, --quiet        no dialogue on standard output (prompts, node and element\n"
      "                     lists); messages and the summary still go to standard error\n"
      "  --stress-column K  the column of each element's first line that holds the\n"
      "                     stress, 2 to 9 (default 8; the identifier is column 1)\n"
      "  --gravity G        the acceleration of gravity in the report's unit:\n"
      "                     in (386.0, the default), ft (32.174), mm (9806.65),\n"
      "                     m (9.80665) or a positive number\n"
      "  --subcase N        read the blocks of subcase N only: those whose frequency\n"
      "                     line names it (SUBCASE N or SUBCASE = N); a report of\n"
      "                     several excitations holds one subcase for each\n"
      "\n"
      "The answers:\n"
      "  REPORT  the solver's text report of a complex frequency-response run\n"
      "          (magnitude/phase or real/imaginary output, acceleration blocks\n"
      "          before stress blocks)\n"
      "  AXIS    the excitation axis: 1, 2, 3 or X, Y, Z\n"
      "  NODE    the reference node, whose acceleration along AXIS is the input;\n"
      "          one of the nodes of the report's first acceleration block\n"
      "On standard input an answer with blanks is typed in double quotes.\n"
      "\n"
      "quarvel writes one transfer file per bar element of the report's first stress\n"
      "block: <id>_stressHH.dat, one row per frequency with the frequency,\n"
      "(G x stress / reference acceleration)^2, the stress and the reference\n"
      "acceleration; then the run record quarvel-run.txt, which lists them.\n"
      "Messages and a closing summary go to standard error. At a terminal an\n"
      "answer that is not valid is asked again.\n"
      "\n"
      "Exit status: 0 when every transfer file is written; 1 when the report cannot\n"
      "be read, an answer is not valid, there is nothing to write or a file cannot\n"
      "be written; 2 for arguments that are not understood.\n",
      kVersion);
}

struct AnswerOrigin {
  std::vector<std::string> arguments;  // REPORT AXIS NODE, or empty
  bool typed = false;                  // at a terminal: ask again

  bool fromArguments() const { return !arguments.empty(); }
};

// Opens the report named by the operator. At a terminal a name that does
// not open is asked for again; otherwise false ends the run.
bool openNamedReport(const AnswerOrigin& origin, std::string& reportName) {
  for (;;) {
    std::printf("%s", kReportPrompt);
    std::optional<std::string> answer =
        origin.fromArguments() ? std::optional<std::string>(origin.arguments[0]) : readWordAnswer(console);
    reportName = answer.value_or(std::string());
    int failure = 0;
    if (openReport(reportName.c_str(), &failure)) {
      std::printf(" File: %s opened. \n", reportName.c_str());
      return true;
    }
    std::printf(" Failed to open file: %s \n", reportName.c_str());
    if (!answer) {  // no word before the end of the input
      printMessage("no report name: the input ended");
      return false;
    }
    // Only the first word of a name with blanks is taken unless it is quoted.
    const char* hint = !origin.fromArguments() && failure == ENOENT
                           ? " (a name with blanks must be typed in double quotes)"
                           : "";
    printMessage("cannot open %s: %s%s", reportName.c_str(),
                 failure == kNotARegularFile ? "not a regular file" : reasonOf(failure), hint);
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
                                    ? readWholeArgument(question.read, origin.arguments.at(question.argument))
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
  // Without --subcase the blocks are read in order whatever subcase they
  // belong to: one excitation's acceleration blocks, and every stress block.
  if (!subcaseChosen && subcasesSeen.size() > 1)
    printWarning("the report names subcases %s, and its blocks were read in order whatever their subcase "
                 "(the acceleration blocks up to the first stress header, then every stress block): "
                 "--subcase N reads those of one subcase",
                 subcaseListText(subcasesSeen).c_str());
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

// The reference node answer against the nodes the node count pass listed,
// which the operator has just seen. Solvers print the same nodes in every
// block, so a node not among them would be missing from every block read
// later. No node listed: nothing to check against.
bool nodeListed(std::int32_t node) {
  return listedNodes.empty() || std::find(listedNodes.begin(), listedNodes.end(), node) != listedNodes.end();
}

void sayNodeNotListed(std::int32_t node) {
  const auto [lowest, highest] = std::minmax_element(listedNodes.begin(), listedNodes.end());
  const long long count = static_cast<long long>(listedNodes.size());
  printMessage("node %ld is not among the %lld node%s listed (%ld to %ld)", static_cast<long>(node), count,
               count == 1 ? "" : "s", static_cast<long>(*lowest), static_cast<long>(*highest));
}

// Asks for the reference node until the answer is one of the listed nodes
// (at a terminal); otherwise false ends the run.
bool askReferenceNode(const AnswerOrigin& origin) {
  for (;;) {
    if (!askNumber(origin, kNodeQuestion, referenceNode)) return false;
    if (nodeListed(referenceNode)) return true;
    sayNodeNotListed(referenceNode);
    if (!origin.typed) return false;
    discardLine(console);
  }
}

bool reportIsEmpty(const std::string& reportName) {
  std::error_code unknown;
  const std::uintmax_t size = fs::file_size(reportName, unknown);
  return !unknown && size == 0;
}

// Why no frequency entry was found, as far as the acceleration blocks tell.
void sayWhyNoFrequency(const std::string& reportName) {
  const AccelerationBlockTally& tally = accelerationTally;
  if (tally.read == 0) {
    printMessage("no acceleration block before the first stress header of %s", reportName.c_str());
  } else if (tally.refused == tally.read) {
    const std::string word = tally.firstRefusedHasWord ? "is \"" + tally.firstRefusedWord + "\""
                                                       : "is missing (the line has fewer than seven words)";
    const std::string blocks = tally.read == 1 ? std::string("the one acceleration block was")
                                               : "all " + std::to_string(tally.read) + " acceleration blocks were";
    printMessage("%s refused by %s frequency: the seventh word of the %s frequency line (two lines above its "
                 "header) %s, where a frequency of at least 0.001 is expected",
                 blocks.c_str(), tally.read == 1 ? "its" : "their", tally.read == 1 ? "block's" : "first one's",
                 word.c_str());
  } else {
    const long long accepted = static_cast<long long>(tally.read - tally.refused);
    const long long listed = static_cast<long long>(listedNodes.size());
    const std::string blocks = accepted == 1 ? std::string("the one accepted acceleration block")
                                             : "any of the " + std::to_string(accepted) + " accepted acceleration blocks";
    printMessage("node %ld is not in %s (the first block listed %lld node%s)", static_cast<long>(referenceNode),
                 blocks.c_str(), listed, listed == 1 ? "" : "s");
  }
}

// The passes found no acceleration block or no stress block of the subcase
// asked for: says which, and which subcases the report names, from one more
// read of it. Without an acceleration block the stress search had nowhere
// to start; the read tells whether the subcase has stress blocks at all.
void saySubcaseMissing(bool accelerationFound, const std::string& reportName) {
  const SubcaseSurvey survey = surveySubcases();
  const std::string subcase = " of subcase " + std::to_string(chosenSubcase);
  const std::string what = accelerationFound       ? (survey.chosenHasStress
                                                          ? "stress block" + subcase + " after its first acceleration block"
                                                          : "stress block" + subcase)
                           : survey.chosenHasStress ? "acceleration block" + subcase
                                                    : "acceleration or stress block" + subcase;
  const std::string names = survey.named.empty()      ? std::string("no subcase")
                            : survey.named.size() == 1 ? "subcase " + subcaseListText(survey.named)
                                                       : "subcases " + subcaseListText(survey.named);
  printMessage("%s has no %s; it names %s", reportName.c_str(), what.c_str(), names.c_str());
}

// Whether the run found what the transfer files are made of; says what is
// missing when it did not, each finding once.
bool foundWhatToWrite(bool stressBlockFound, const std::string& reportName) {
  bool found = true;
  if (reportIsEmpty(reportName)) {
    printMessage("%s is empty", reportName.c_str());
    found = false;
  } else if (subcaseChosen && (!accelerationHeaderFound || !stressBlockFound)) {
    saySubcaseMissing(accelerationHeaderFound, reportName);
    found = false;
  } else {
    if (!accelerationHeaderFound) {
      // The stress blocks are looked for after the first acceleration
      // block, so without one the report was not searched for them: to
      // say that it holds none would be a guess.
      printMessage("no acceleration block found in %s", reportName.c_str());
      found = false;
    } else if (!stressBlockFound) {
      printMessage("no stress block found in %s", reportName.c_str());
      found = false;
    } else if (runTables.elementList.empty()) {
      printMessage("the first stress block of %s lists no element", reportName.c_str());
      found = false;
    }
    // Without a stress block the main scan reads nothing, and without an
    // acceleration block there is nothing to say about one.
    if (accelerationHeaderFound && stressBlockFound && runTables.frequencyTable.empty()) {
      sayWhyNoFrequency(reportName);
      found = false;
    }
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

// The folder as the summary names it: absolute, without "." and "..".
std::string folderText(const fs::path& folder) {
  std::error_code unknown;
  const fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, unknown);
  if (unknown) return folder.empty() ? std::string("the current directory") : folder.string();
  fs::path normal = absolute.lexically_normal();
  if (normal.has_relative_path() && !normal.has_filename()) normal = normal.parent_path();  // no trailing separator
  return normal.string();
}

void printSummary(const TransferFilesWritten& files, const fs::path& folder) {
  const long long rows = static_cast<long long>(runTables.frequencyCount());
  const std::string where = folderText(folder);
  // The chosen subcase and gravity are named; a run without the options
  // keeps its legacy line.
  std::string scale = subcaseChosen ? "; subcase " + std::to_string(chosenSubcase) : std::string();
  if (gravityChosen) scale += "; gravity " + gravityText(gravity);
  if (files.written == files.listed)
    printMessage("wrote %zu transfer file%s of %lld row%s each in %s%s", files.written,
                 files.written == 1 ? "" : "s", rows, rows == 1 ? "" : "s", where.c_str(), scale.c_str());
  else
    printMessage("wrote %zu of %zu transfer files, of %lld row%s each, in %s%s", files.written, files.listed, rows,
                 rows == 1 ? "" : "s", where.c_str(), scale.c_str());
}

// What the record says about this run.
RunRecord recordOfThisRun(const std::string& reportName, const TransferFilesWritten& files) {
  RunRecord record;
  record.version = kVersion;
  std::error_code unknown;
  const fs::path absolute = fs::absolute(reportName, unknown);
  record.reportPath = unknown ? reportName : absolute.lexically_normal().string();
  const std::uintmax_t size = fs::file_size(reportName, unknown);
  record.reportSize = unknown ? 0 : size;
  const fs::file_time_type modified = fs::last_write_time(reportName, unknown);
  if (!unknown) record.reportModified = utcTimeText(modified);
  record.axis = axis;
  record.referenceNode = referenceNode;
  record.gravity = gravity;
  record.stressColumn = stressToken;
  if (subcaseChosen) record.subcase = std::to_string(chosenSubcase);
  record.form = realImaginaryForm ? "real-imaginary" : "magnitude-phase";
  for (const std::string& name : files.names) record.files.push_back({name, runTables.frequencyCount()});
  return record;
}

// The output folder, made when missing; false with a message when it cannot be.
bool makeOutputFolder(const fs::path& folder) {
  if (folder.empty()) return true;
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error && fs::is_directory(folder, error)) return true;
  printMessage("cannot make the output folder %s: %s", folder.string().c_str(),
               error ? error.message().c_str() : "a file of that name is in the way");
  return false;
}

// The transfer files and, when every one was written, the run record that
// lists them. The record of an earlier run goes first: from then on the
// folder holds no record that lists files this run may overwrite.
void writeResults(const std::string& reportName, const fs::path& folder) {
  std::string reason;
  if (!makeOutputFolder(folder)) {
    printMessage("no transfer file written; the files of earlier runs are kept");
    runFailed = true;
    return;
  }
  if (!removeRunRecord(folder, reason)) {
    printMessage("cannot remove the run record %s: %s; no transfer file written",
                 (folder / kRunRecordName).string().c_str(), reason.c_str());
    runFailed = true;
    return;
  }
  const TransferFilesWritten files = writeTransferFiles(folder);
  printSummary(files, folder);
  if (runFailed) {
    printMessage("no run record written: not every transfer file was written");
    return;
  }
  if (!writeRunRecord(folder, recordOfThisRun(reportName, files), reason)) {
    printMessage("cannot write the run record %s: %s", (folder / kRunRecordName).string().c_str(), reason.c_str());
    runFailed = true;
  }
}

// Standard output goes nowhere: the dialogue is not shown.
bool silenceStandardOutput() {
#if defined(_WIN32)
  constexpr const char* kNullDevice = "NUL";
#else
  constexpr const char* kNullDevice = "/dev/null";
#endif
  return std::freopen(kNullDevice, "w", stdout) != nullptr;
}

}  // namespace

void resetRunState() {
  closeReport();
  injectReadFaultForTests(ReadFault::None, 0);  // a test's fault ends with its run
  restoreRunSnapshot(RunSnapshot{});  // the window, token slots, node record and counters of program start
  runTables = RunTables{};
  axis = referenceNode = 0;
  lineCounter = 0;
  runFailed = false;
  gravity = kLegacyGravity;
  gravityChosen = false;
  stressToken = kLegacyStressToken;
  stressColumnChosen = false;
  chosenSubcase = 0;
  subcaseChosen = false;
  subcasesSeen.clear();
  realImaginaryForm = false;
  shortImaginaryLines = 0;
  stressColumnLabel.clear();
  lateAccelerationBlocks = 0;
  accelerationHeaderFound = false;
  listedNodes.clear();
  accelerationTally = AccelerationBlockTally{};
  console = AnswerSource::standardInput();
}

int runAnalysis(std::span<const char* const> arguments) {
  const CommandLine commandLine = parseCommandLine(arguments);
  switch (commandLine.action) {
    case CommandLine::Action::Help:
      printHelp();
      return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Version:
      std::printf("quarvel %s\n", kVersion);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::UsageError:
      printMessage("%s", commandLine.error.c_str());
      printMessage("%s", usageLine());
      return 2;
    case CommandLine::Action::Run:
      break;
  }
  if (commandLine.quiet && !silenceStandardOutput()) {
    printMessage("--quiet: cannot open the null device");
    return 1;
  }
  const AnswerOrigin origin{commandLine.answers, commandLine.answers.empty() && consoleIsTerminal()};
  const fs::path outputFolder = commandLine.outputFolder ? fs::path(*commandLine.outputFolder) : fs::path();
  if (commandLine.stressColumn) {
    stressToken = *commandLine.stressColumn;
    stressColumnChosen = true;
  }
  if (commandLine.gravity) {
    gravity = *commandLine.gravity;
    gravityChosen = true;
  }
  if (commandLine.subcase) {
    chosenSubcase = *commandLine.subcase;
    subcaseChosen = true;
  }

  std::printf("\n\n quarvel  ver %s    08/19/2004", kVersion);
  std::printf("\n transfer functions of bar stresses from a complex frequency response report");

  std::string reportName;
  if (!openNamedReport(origin, reportName) || !askNumber(origin, kAxisQuestion, axis)) {
    closeReport();
    std::fflush(stdout);
    return 1;
  }

  countNodes();

  if (!askReferenceNode(origin)) {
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
      closeReport();  // the files are written from the tables, in the stream's memory
      writeResults(reportName, outputFolder);
    }
  }
  closeReport();

  if (std::fflush(stdout) != 0 || std::ferror(stdout)) runFailed = true;
  return runFailed ? 1 : 0;
}

}  // namespace quarvel
