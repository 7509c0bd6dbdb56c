// End-to-end harness of quarvel-random. See random_harness.h.
#include "tests/random/random_harness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/os_support.h"

namespace quarvel::test {

namespace fs = std::filesystem;


// Builds the child from the quarvel-random binary, the given arguments and a working folder. It
// leaves the four brace-initialised members empty and passes false as the last member. It then
// runs the child with empty standard input. The result copies the exit status, both streams and
// the map of files the run changed.
RandomRun runRandom(Sandbox& sandbox, const std::vector<std::string>& args, bool gnuplotOnPath,
                    const std::string& subdirectory) {
  // An empty `subdirectory` means the sandbox folder itself. Otherwise the run starts in that
  // folder below it, which must already exist for the child to start there.
  ChildRun child{QUARVEL_RANDOM_BINARY, args, subdirectory.empty() ? sandbox.dir() : sandbox.dir() / subdirectory,
                 {}, {}, {}, {}, false};
  // Replaces PATH for the child only. The child then finds just the programs placed in the
  // sandbox's program folder.
  if (!gnuplotOnPath) child.environment["PATH"] = sandbox.programFolder().string();
  const ProgramRun console = sandbox.runProgram(child, "");  // the run reads nothing from standard input
  RandomRun outcome;
  outcome.exitStatus = console.exitStatus;
  outcome.output = console.output;
  outcome.errors = console.errors;
  // ThroughFolders also reports files in subfolders, so output written under `subdirectory` still
  // appears in `written`.
  outcome.written = sandbox.changedFiles(Sandbox::Depth::ThroughFolders);
  return outcome;
}

namespace {

// " %12.4e" with three exponent digits.
std::string field(double value) {
  // Gives the exponent three digits, e.g. 1.0 prints "1.0000e+00", the digits after "e+" are "00",
  // one '0' is added to give "1.0000e+000", and it is right-aligned in twelve places after a
  // blank. The value must print with an 'e', so non-finite values go through the text overload.
  char text[32];
  std::snprintf(text, sizeof text, "%.4e", value);
  std::string s = text;
  const std::size_t e = s.find('e');
  const std::string digits = s.substr(e + 2);
  // The min keeps a three-digit exponent such as 1e+100 as it is instead of padding it.
  s = s.substr(0, e + 2) + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
  std::snprintf(text, sizeof text, " %12s", s.c_str());
  return text;
}

std::string field(const std::string& word) {
  char text[32];
  std::snprintf(text, sizeof text, " %12s", word.c_str());
  return text;
}

}  // namespace

// Columns three and four are always 1.0. The transfer value comes as text, so "inf" or "-nan"
// appear exactly as given.
std::string transferRow(double frequency, const std::string& transfer) {
  return field(frequency) + field(transfer) + field(1.0) + field(1.0) + "  \r\n";
}

std::string transferRow(double frequency, double transfer) {
  return field(frequency) + field(transfer) + field(1.0) + field(1.0) + "  \r\n";
}

// Rows are concatenated in the order of the vector, with no header.
std::string transferRows(const std::vector<std::pair<double, double>>& rows) {
  std::string text;
  for (const auto& [frequency, transfer] : rows) text += transferRow(frequency, transfer);
  return text;
}

// The first line that starts with `element` followed by a comma gives the value. The comma stops
// "12" from matching a "123," row. If that line has fewer cells, later lines are still searched.
// strtod reads "inf" as infinity and reads text such as "n/a" as 0.
double csvValue(const std::string& csv, const std::string& element, std::size_t column) {
  std::istringstream lines(csv);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, element.size() + 1, element + ",") != 0) continue;
    std::istringstream cells(line);
    std::string cell;
    for (std::size_t c = 0; std::getline(cells, cell, ','); ++c)
      if (c == column) return std::strtod(cell.c_str(), nullptr);
  }
  return NAN;
}

// Asks the POSIX shell; a zero status means `command -v` found gnuplot.
bool gnuplotInstalled() { return std::system("command -v gnuplot > /dev/null 2>&1") == 0; }

}  // namespace quarvel::test
