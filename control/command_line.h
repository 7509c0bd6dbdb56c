// quarvel's command line: options first, then either the three answers
// REPORT AXIS NODE or nothing (the answers are then read on standard input).
//
//   quarvel [-o DIR] [-q] [--stress-column K] [--gravity G] [--subcase N] [--] [REPORT AXIS NODE]
//   quarvel -h | --help | --version
//
// A value option also takes the form --option=VALUE; a later
// --stress-column, --gravity or --subcase replaces an earlier one. The first argument
// that is not an option ends the options, so a negative NODE is an answer;
// "--" ends them before a REPORT whose name begins with '-'.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarvel {

struct CommandLine {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::Run;
  std::string error;                        // UsageError: the argument and what is wrong with it
  std::vector<std::string> answers;         // REPORT AXIS NODE, or empty for the dialogue
  std::optional<std::string> outputFolder;  // --output: where the files go
  bool quiet = false;                       // --quiet: no dialogue on standard output
  std::optional<int> stressColumn;          // --stress-column: the stress token of a pair's first line
  std::optional<double> gravity;            // --gravity: the report's acceleration unit per g
  std::optional<std::int32_t> subcase;      // --subcase: the one subcase whose blocks are read
};

// `arguments` are those after the program name.
CommandLine parseCommandLine(std::span<const char* const> arguments);

// One line: the forms of the command line, shown after a usage error.
const char* usageLine();

}  // namespace quarvel
