// The command line of quarvel-random:
//   quarvel-random --asd PROFILE [--level dB] [--allowable S [--fs F]] [--duration SECONDS]
//                  [--sn CURVE [--methods LIST]] [--stress-unit NAME] [--top N] [--plot-top N] [DIR]
//   quarvel-random --campaign FILE [--output DIR] [--allowable S [--fs F]]
//                  [--sn CURVE [--methods LIST]] [--stress-unit NAME] [--top N] [--plot-top N]
// CURVE is k,C (N = C S^-k), k,C,Se (no damage below the amplitude Se) or
// k1,C,Sknee,k2 (slope k2 below the knee).
//   quarvel-random --no-asd [--plot-top N] [DIR]
//   quarvel-random -h | --help | --version
// Every option also takes the form --option=VALUE; "--" ends the options.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "random/fatigue.h"

namespace quarvel::random {

inline constexpr const char* kDefaultStressUnit = "report units";

struct Options {
  std::string profile;                // --asd: a built-in name or a file
  std::string directory = ".";        // DIR
  double levelDb = 0.0;               // --level: the shift of the profile's densities
  std::optional<double> allowable;    // --allowable
  double safetyFactor = 1.0;          // --fs: margin = allowable / (F x stress) - 1
  std::optional<SnCurve> sn;          // --sn, always with a duration (--duration, or the campaign's)
  std::optional<double> duration;     // --duration, seconds
  std::string stressUnit = kDefaultStressUnit;  // --stress-unit: names the stress, which no file says
  std::string campaign;               // --campaign: a file of runs, one a line
  std::string output = ".";           // --output: the campaign's output folder
  std::vector<FatigueMethod> methods = defaultFatigueMethods();  // --methods: the damage columns, in order
  std::size_t top = 20;               // --top: console table rows
  std::size_t plotTop = 20;           // --plot-top: elements in the report's charts
  bool transferOnly = false;          // --no-asd: no profile, the report of the transfer curves only
  bool help = false;                  // --help or -h
  bool version = false;               // --version
};

struct ParsedOptions {
  Options options;
  std::string error;  // not empty: what is wrong (exit 2 with the usage)
};

// args: the arguments after the program name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// The S-N curve of an --sn value, or what is wrong with it.
std::optional<SnCurve> parseSnCurve(std::string_view text);
// The methods of a --methods value; empty with `error` set when it is wrong.
std::vector<FatigueMethod> parseMethods(std::string_view text, std::string& error);

// The usage text, for --help and after an error.
std::string usageText();

// The program's version, for --version.
inline constexpr const char* kRandomVersion = "1.0";

}  // namespace quarvel::random
