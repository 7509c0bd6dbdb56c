// quarvel's command line. See command_line.h.
#include "control/command_line.h"

#include <string_view>

#include "control/run_options.h"

namespace quarvel {

namespace {

// The command line holds all three answers or none of them.
constexpr std::size_t kAnswerCount = 3;

// Every caller returns this result at once, so parsing stops at the first error and the other
// fields do not matter.
CommandLine usageError(std::string message) {
  CommandLine line;
  line.action = CommandLine::Action::UsageError;
  line.error = std::move(message);
  return line;
}

// A lone "-" is not an option, so it ends the options as the first answer.
bool isOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

const char* usageLine() {
  return "usage: quarvel [-o DIR] [-q] [--stress-column K] [--gravity G] [--subcase N] [REPORT AXIS NODE] | -h | "
         "--help | --version";
}

// Options are scanned until "--" or the first non-option; the second loop then takes every
// remaining argument as an answer, continuing from the same index.
CommandLine parseCommandLine(std::span<const char* const> arguments) {
  CommandLine line;
  bool help = false, version = false;
  std::size_t i = 0;
  for (; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--") {
      ++i;
      break;
    }
    if (!isOption(argument)) break;  // the first answer
    // Help and version are only noted here, so a later bad option still makes a usage error:
    // "--help --bogus" reports the unknown option.
    if (argument == "-h" || argument == "--help") {
      help = true;
      continue;
    }
    if (argument == "--version") {
      version = true;
      continue;
    }
    if (argument == "-q" || argument == "--quiet") {
      line.quiet = true;
      continue;
    }
    // The options that take a value.
    std::string_view name = argument;
    std::optional<std::string_view> value;
    // Only a long form is split at '=': "--gravity=9.81" gives name "--gravity" and value "9.81",
    // while "-o=x" keeps its whole text as the name and ends as an unknown option.
    if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    if (name == "-o" || name == "--output") {
      if (!value) {
        if (i + 1 == arguments.size()) return usageError(std::string(name) + " needs a folder");
        value = arguments[++i];
      }
      if (value->empty()) return usageError(std::string(name) + " needs a folder, got an empty one");
      // Unlike the layout options, a second folder is refused rather than replacing the first.
      if (line.outputFolder) return usageError(std::string(name) + " given twice");
      line.outputFolder = std::string(*value);
      continue;
    }
    // The options of the report's layout, unit and subcase.
    const bool column = name == "--stress-column", subcase = name == "--subcase";
    if (column || subcase || name == "--gravity") {
      const char* expected = column    ? "a column from 2 to 9"
                             : subcase ? "a positive integer"
                                       : "in, ft, mm, m or a positive number";
      if (!value) {
        if (i + 1 == arguments.size()) return usageError(std::string(name) + " needs a value: " + expected);
        value = arguments[++i];
      }
      bool valid = false;
      // The field takes the parsed optional even when it is empty, but an invalid value returns a
      // usage error anyway.
      if (column) valid = (line.stressColumn = stressColumnOption(*value)).has_value();
      else if (subcase) valid = (line.subcase = subcaseOption(*value)).has_value();
      else valid = (line.gravity = gravityOption(*value)).has_value();
      if (!valid)
        return usageError(std::string(name) + " \"" + std::string(*value) + "\" is not valid: expected " + expected);
      continue;
    }
    return usageError("unknown option " + std::string(argument));
  }
  // With both flags, help wins over version, and neither looks at the answers.
  if (help) {
    line.action = CommandLine::Action::Help;
    return line;
  }
  if (version) {
    line.action = CommandLine::Action::Version;
    return line;
  }
  for (; i < arguments.size(); ++i) line.answers.emplace_back(arguments[i]);
  // Two answers give "expected REPORT AXIS NODE, got 2 arguments".
  if (!line.answers.empty() && line.answers.size() != kAnswerCount)
    return usageError("expected REPORT AXIS NODE, got " + std::to_string(line.answers.size()) +
                      (line.answers.size() == 1 ? " argument" : " arguments"));
  return line;
}

}  // namespace quarvel
