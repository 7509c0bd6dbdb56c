// The analysis run in process both ways. See both_ways.h.
#include "tests/both_ways.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "control/run_driver.h"

namespace quarvel::test {

namespace fs = std::filesystem;

namespace {

// The files the harness itself puts beside the report.
constexpr const char* kOutputFile = "out.txt";
// These harness files are left out of the written files collected after the run.
constexpr const char* kErrorsFile = "err.txt";
constexpr const char* kInputFile = "in.txt";

// Each run's report gets this same fixed modification time.
const fs::file_time_type kReportTime =
    std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1765000000)));

#if defined(_WIN32)
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

InProcessRun runInProcess(ListingMode mode, const fs::path& folder, const InProcessInput& input) {
  // The working directory is restored to this after the run.
  const fs::path home = fs::current_path();
  std::ofstream(folder / kInProcessReport, std::ios::binary) << input.report;
  // One modification time for every run's report: the run record holds it.
  fs::last_write_time(folder / kInProcessReport, kReportTime);
  const bool typed = !input.standardInput.empty();
  if (typed) std::ofstream(folder / kInputFile, std::ios::binary) << input.standardInput;
  // From here on the relative names of the report, the harness files and the files the run writes
  // all resolve inside `folder`.
  fs::current_path(folder);

  // Flushed first, so that output buffered before the run reaches the real streams and not the
  // run's files.
  std::fflush(stdout);
  std::fflush(stderr);
  // Copies of descriptors 1 and 2, used to restore the real streams after the run.
  const int savedOutput = dup(1), savedErrors = dup(2);
#if defined(_WIN32)
  // O_BINARY stops Windows from translating line ends, so the captured bytes are compared exactly
  // as written.
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_BINARY;
#else
  const int flags = O_WRONLY | O_CREAT | O_TRUNC;
#endif
  const int output = open(kOutputFile, flags, 0644), errors = open(kErrorsFile, flags, 0644);
  if (savedOutput < 0 || savedErrors < 0 || output < 0 || errors < 0 || dup2(output, 1) < 0 || dup2(errors, 2) < 0)
    throw std::runtime_error("cannot send the run's standard output and error to files");
  // After dup2, descriptors 1 and 2 hold the files open, so these descriptors are no longer
  // needed.
  close(output);
  close(errors);
  // The answers from a file: reopened, so that nothing of an earlier run is
  // left in the stream's buffer.
  if (typed && std::freopen(kInputFile, "rb", stdin) == nullptr)
    throw std::runtime_error("cannot read the answers from a file");

  // Resetting before the run keeps state from an earlier run out of this one; the reset after the
  // run does the same for the next.
  resetRunState();
  setListingModeForTests(mode);
  injectReadFaultForTests(input.fault, input.faultOffset);
  // These pointers point into `input.arguments`, which outlives the call.
  std::vector<const char*> arguments;
  for (const std::string& argument : input.arguments) arguments.push_back(argument.c_str());
  InProcessRun run;
  run.status = runAnalysis(arguments);
  // Read before the listing mode is set back to its default on the next line.
  run.way = lastListingWayForTests();
  setListingModeForTests(ListingMode::AlongTheMainScan);
  resetRunState();

  // Flushed so that everything the run printed is in the files before the descriptors are switched
  // back.
  std::fflush(stdout);
  std::fflush(stderr);
  if (typed && std::freopen(kNullDevice, "rb", stdin) == nullptr)  // the answers' file is let go
    throw std::runtime_error("cannot reopen standard input");
  dup2(savedOutput, 1);
  dup2(savedErrors, 2);
  close(savedOutput);
  close(savedErrors);
  fs::current_path(home);

  // Replaces every occurrence of the folder's path, so that runs in different folders compare
  // equal. For example, with folder "/tmp/q1", "cannot open /tmp/q1/a" becomes "cannot open
  // FOLDER/a".
  auto withoutFolder = [&folder](std::string text) {
    for (std::size_t at; (at = text.find(folder.string())) != std::string::npos;)
      text.replace(at, folder.string().size(), "FOLDER");
    return text;
  };
  run.output = contentOf(folder / kOutputFile);
  run.errors = withoutFolder(contentOf(folder / kErrorsFile));
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Only regular files outside the harness's own count as files the run wrote.
    const bool harness = name == kInProcessReport || name == kOutputFile || name == kErrorsFile || name == kInputFile;
    if (!harness && entry.is_regular_file()) run.files[name] = withoutFolder(contentOf(entry.path()));  // the run record names it
  }
  // Emptying the folder lets the next run in it start from nothing, as runInProcess requires.
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  return run;
}

// Both runs use the same folder, which the first run leaves empty for the second.
BothWays runBothWays(const fs::path& folder, const InProcessInput& input) {
  BothWays runs;
  runs.once = runInProcess(ListingMode::AlongTheMainScan, folder, input);
  runs.twice = runInProcess(ListingMode::SeparatePasses, folder, input);
  return runs;
}

}  // namespace quarvel::test
