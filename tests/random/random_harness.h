// End-to-end harness of quarvel-random: runs the real binary in a sandbox
// (a fresh temporary directory) with the given arguments, and hands back its
// standard output and error, exit status and the files it wrote there.
// Also the transfer file rows that quarvel would write, for building
// inputs.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/os_support.h"
#include "tests/sandbox.h"

namespace quarvel::test {

struct RandomRun {
  std::string output;  // standard output
  std::string errors;  // standard error
  int exitStatus = -1;
  std::map<std::string, std::string> written;  // files created or changed by the run
};

// Runs quarvel-random in the sandbox's working directory, or in the folder
// `subdirectory` of it, with nothing on standard input. Unless
// `gnuplotOnPath`, PATH names the sandbox's program folder only, empty
// unless addProgram() filled it, so the run cannot find the machine's
// gnuplot and its output is the same on every machine.
RandomRun runRandom(Sandbox& sandbox, const std::vector<std::string>& args, bool gnuplotOnPath = false,
                    const std::string& subdirectory = "");

// One transfer file row as quarvel writes it: " %12.4e" four times, with
// three exponent digits, then two blanks and CR LF. A transfer value given
// as text ("inf", "-nan") is written as such, right-aligned.
std::string transferRow(double frequency, const std::string& transfer);
std::string transferRow(double frequency, double transfer);

// The rows of (frequency, transfer value) pairs.
std::string transferRows(const std::vector<std::pair<double, double>>& rows);

// The number in column `column` (0 = element) of the csv row of `element`;
// NaN when absent.
double csvValue(const std::string& csv, const std::string& element, std::size_t column);

// True when gnuplot is on this machine's PATH.
bool gnuplotInstalled();

}  // namespace quarvel::test
