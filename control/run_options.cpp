// The command line's options. See run_options.h.
#include "control/run_options.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "control/character_classes.h"
#include "control/decimal_number.h"
#include "control/run_state.h"

namespace quarvel {

// The whole text must parse as one int: "8x" stops early at the 'x' and out-of-int text reports an
// error, and both give none. A parsed "-3" or "10" is then refused by the 2 to 9 range.
std::optional<int> stressColumnOption(std::string_view text) {
  int column = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), column);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (column < kFirstStressToken || column > kLastStressToken) return std::nullopt;
  return column;
}

std::optional<std::int32_t> subcaseOption(std::string_view text) {
  std::int32_t subcase = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), subcase);
  // from_chars accepts a leading '-' for an int, so the first character must be a digit to hold
  // the header's "digits only"; "-4" fails here, not at the range check.
  if (text.empty() || !isDigit(text.front()) || error != std::errc{} || end != text.data() + text.size())
    return std::nullopt;  // a sign, other text, or beyond 32 bits
  // "0" parses cleanly but is not a subcase, so the smallest accepted value is 1.
  if (subcase < 1) return std::nullopt;
  return subcase;
}

std::optional<double> gravityOption(std::string_view text) {
  // Names are tried before numbers, so "m" gives 9.80665 rather than failing as an unreadable
  // number.
  for (const NamedGravity& unit : kNamedGravities)
    if (text == unit.name) return unit.value;
  // The report's own number rule, without its D exponent.
  double value = 0.0;
  const char* const end = text.data() + text.size();
  // The number must use up the whole text; "9.8x" leaves the prefix short of the end and is
  // refused.
  if (decimalPrefix(text.data(), end, false, value) != end || text.empty()) return std::nullopt;
  // Zero, negatives and infinities are refused: "0" and "-9.8" give none.
  if (!std::isfinite(value) || !(value > 0.0)) return std::nullopt;
  return value;
}

std::string gravityText(double value) {
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);  // shortest round trip
  // If to_chars fails, the text is empty and only a unit's name can follow.
  std::string text(digits, error == std::errc{} ? end : digits);
  for (const NamedGravity& unit : kNamedGravities)
    if (value == unit.value) return text + " (" + std::string(unit.name) + ")";
  return text;
}

}  // namespace quarvel
