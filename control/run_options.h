// The values of the options `--stress-column K`, `--gravity G` and
// `--subcase N` (command_line reads the command line), and how the run
// names them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel {

// The units whose standard gravity --gravity takes by name; "in" is the
// legacy 386.0 that every run used before there was a choice.
struct NamedGravity {
  std::string_view name;
  double value;
};
inline constexpr NamedGravity kNamedGravities[] = {
    {"in", 386.0}, {"ft", 32.174}, {"mm", 9806.65}, {"m", 9.80665}};

// K: the column (token) of a pair's first line that holds the stress, a
// decimal integer from 2 to 9. Anything else: none.
std::optional<int> stressColumnOption(std::string_view text);

// N: a subcase, a decimal integer from 1 to 2^31 - 1, digits only.
// Anything else: none.
std::optional<std::int32_t> subcaseOption(std::string_view text);

// G: one of the names above, or a positive finite decimal number (the
// acceleration of gravity in the report's unit). Anything else: none.
std::optional<double> gravityOption(std::string_view text);

// The gravity as the run's messages write it: the shortest text that reads
// back as the same value, and the unit's name when it is a named one
// ("9806.65 (mm)", "386.09").
std::string gravityText(double value);

}  // namespace quarvel
