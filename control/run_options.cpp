// The command line's options. See run_options.h.
#include "control/run_options.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "control/decimal_number.h"
#include "control/diagnostics.h"
#include "control/run_state.h"

namespace quarvel {

std::optional<int> stressColumnOption(std::string_view text) {
  int column = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), column);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (column < kFirstStressToken || column > kLastStressToken) return std::nullopt;
  return column;
}

std::optional<double> gravityOption(std::string_view text) {
  for (const NamedGravity& unit : kNamedGravities)
    if (text == unit.name) return unit.value;
  // The report's own number rule, without its D exponent.
  double value = 0.0;
  const char* const end = text.data() + text.size();
  if (decimalPrefix(text.data(), end, false, value) != end || text.empty()) return std::nullopt;
  if (!std::isfinite(value) || !(value > 0.0)) return std::nullopt;
  return value;
}

std::string gravityText(double value) {
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);  // shortest round trip
  std::string text(digits, error == std::errc{} ? end : digits);
  for (const NamedGravity& unit : kNamedGravities)
    if (value == unit.value) return text + " (" + std::string(unit.name) + ")";
  return text;
}

namespace {

struct OptionRule {
  std::string_view name;
  const char* expected;      // what a valid value is, for the message
  bool (*take)(std::string_view value);  // false: not valid
};

bool takeStressColumn(std::string_view value) {
  const std::optional<int> column = stressColumnOption(value);
  if (!column) return false;
  stressToken = *column;
  stressColumnChosen = true;
  return true;
}

bool takeGravity(std::string_view value) {
  const std::optional<double> chosen = gravityOption(value);
  if (!chosen) return false;
  gravity = *chosen;
  gravityChosen = true;
  return true;
}

constexpr OptionRule kOptions[] = {
    {"--stress-column", "a column from 2 to 9", takeStressColumn},
    {"--gravity", "in, ft, mm, m or a positive number", takeGravity},
};

}  // namespace

bool takeOptions(std::span<const char* const>& arguments) {
  while (!arguments.empty()) {
    const std::string_view argument = arguments.front();
    const OptionRule* rule = nullptr;
    std::optional<std::string_view> value;
    for (const OptionRule& option : kOptions) {
      if (argument == option.name) {
        rule = &option;
      } else if (argument.starts_with(option.name) && argument[option.name.size()] == '=') {
        rule = &option;
        value = argument.substr(option.name.size() + 1);
      }
      if (rule != nullptr) break;
    }
    if (rule == nullptr) return true;  // the answers begin here
    arguments = arguments.subspan(1);
    if (!value) {
      if (arguments.empty()) {
        printMessage("%.*s needs a value: %s", static_cast<int>(rule->name.size()), rule->name.data(),
                     rule->expected);
        return false;
      }
      value = arguments.front();
      arguments = arguments.subspan(1);
    }
    if (!rule->take(*value)) {
      printMessage("%.*s \"%.*s\" is not valid: expected %s", static_cast<int>(rule->name.size()),
                   rule->name.data(), static_cast<int>(value->size()), value->data(), rule->expected);
      return false;
    }
  }
  return true;
}

}  // namespace quarvel
