// The command line of quarvel-random:
//   quarvel-random --asd PROFILE [--level dB] [--allowable S] [--sn k,C --duration SECONDS] [--top N] [DIR]
// Every option also takes the form --option=VALUE; "--" ends the options.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "random/fatigue.h"

namespace quarvel::random {

struct Options {
  std::string profile;                // --asd: a built-in name or a file
  std::string directory = ".";        // DIR
  double levelDb = 0.0;               // --level: the shift of the profile's densities
  std::optional<double> allowable;    // --allowable
  std::optional<SnCurve> sn;          // --sn, always with duration
  std::optional<double> duration;     // --duration, seconds
  std::size_t top = 20;               // --top: console table rows
  bool help = false;                  // --help or -h
};

struct ParsedOptions {
  Options options;
  std::string error;  // not empty: what is wrong (exit 2 with the usage)
};

// args: the arguments after the program name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// The usage text, for --help and after an error.
std::string usageText();

}  // namespace quarvel::random
