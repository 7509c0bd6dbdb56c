// The transfer file name rule: "<id>_stressHH.dat", the element's
// identifier in decimal. quarvel writes its files under it, and
// quarvel-random, the fuzz target and the tests find them by it. A header
// alone, so that they use the rule without the analysis library.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace quarvel {

inline constexpr std::string_view kTransferFileSuffix = "_stressHH.dat";

inline std::string transferFileName(long long identifier) {
  return std::to_string(identifier) + std::string(kTransferFileSuffix);
}

// Whether the name ends in the rule's suffix (an identifier before it or not).
inline bool hasTransferFileSuffix(std::string_view name) { return name.ends_with(kTransferFileSuffix); }

// The identifier of a name made by the rule; none for any other name.
inline std::optional<long long> transferFileIdentifier(std::string_view name) {
  if (name.size() <= kTransferFileSuffix.size() || !hasTransferFileSuffix(name)) return std::nullopt;
  const std::string_view digits = name.substr(0, name.size() - kTransferFileSuffix.size());
  long long value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace quarvel
