// The input profile. See input_profile.h.
#include "random/input_profile.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "random/text_input.h"
#include "random/power_law.h"

namespace quarvel::random {

namespace {

struct BuiltIn {
  const char* name;
  std::vector<Breakpoint> points;
};

const std::vector<BuiltIn>& builtIns() {
  static const std::vector<BuiltIn> profiles = {
      {"gevs-qual", {{20.0, 0.026}, {50.0, 0.16}, {800.0, 0.16}, {2000.0, 0.026}}},
      {"gevs-accept", {{20.0, 0.013}, {50.0, 0.08}, {800.0, 0.08}, {2000.0, 0.013}}},
      {"navmat", {{20.0, 0.01}, {80.0, 0.04}, {350.0, 0.04}, {2000.0, 0.007}}},
  };
  return profiles;
}

std::string lineError(const std::string& name, std::size_t line, const std::string& what) {
  return name + " line " + std::to_string(line) + ": " + what;
}

}  // namespace

double InputProfile::densityAt(double frequency) const {
  if (!(frequency >= lowest() && frequency <= highest())) return 0.0;
  auto next = std::upper_bound(points.begin(), points.end(), frequency,
                               [](double f, const Breakpoint& p) { return f < p.frequency; });
  if (next == points.end()) return points.back().density;  // the last breakpoint itself
  auto prior = std::prev(next);
  return powerLawAt(prior->frequency, prior->density, next->frequency, next->density, frequency);
}

double InputProfile::meanSquare(double from, double to) const {
  from = std::max(from, lowest());
  to = std::min(to, highest());
  double sum = 0.0;
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    const double a = std::max(from, points[k].frequency);
    const double b = std::min(to, points[k + 1].frequency);
    if (!(a < b)) continue;
    const Breakpoint& p = points[k];
    const Breakpoint& q = points[k + 1];
    sum += powerLawMoment(a, powerLawAt(p.frequency, p.density, q.frequency, q.density, a), b,
                          powerLawAt(p.frequency, p.density, q.frequency, q.density, b), 0);
  }
  return sum;
}

double InputProfile::grms() const { return std::sqrt(meanSquare(lowest(), highest())); }

ProfileLoad parseProfile(std::string_view text, const std::string& name) {
  InputProfile profile;
  profile.name = name;
  std::size_t lineNumber = 0;
  std::size_t lastLine = 0;  // the line of the last breakpoint
  while (!text.empty()) {
    ++lineNumber;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> words = splitWords(line, " \t\r,");
    if (words.empty()) continue;
    if (words.size() != 2)
      return {std::nullopt, lineError(name, lineNumber,
                                      "expected two numbers, a frequency in Hz and a density in g^2/Hz, found " +
                                          std::to_string(words.size()) + " fields")};
    std::optional<double> frequency = parseNumber(words[0]);
    std::optional<double> density = parseNumber(words[1]);
    if (!frequency)
      return {std::nullopt, lineError(name, lineNumber, "the frequency '" + std::string(words[0]) + "' is not a number")};
    if (!density)
      return {std::nullopt, lineError(name, lineNumber, "the density '" + std::string(words[1]) + "' is not a number")};
    if (!std::isfinite(*frequency) || *frequency <= 0.0)
      return {std::nullopt, lineError(name, lineNumber,
                                      "the frequency must be finite and above 0, found " + std::string(words[0]))};
    if (!std::isfinite(*density) || *density <= 0.0)
      return {std::nullopt, lineError(name, lineNumber,
                                      "the density must be finite and above 0, found " + std::string(words[1]))};
    if (!profile.points.empty() && *frequency <= profile.points.back().frequency)
      return {std::nullopt, lineError(name, lineNumber,
                                      "the frequency " + std::string(words[0]) +
                                          " is not above the previous breakpoint's (line " +
                                          std::to_string(lastLine) + ")")};
    profile.points.push_back({*frequency, *density});
    lastLine = lineNumber;
  }
  if (profile.points.empty()) return {std::nullopt, name + ": no breakpoint; a profile needs at least two"};
  if (profile.points.size() == 1)
    return {std::nullopt, lineError(name, lastLine, "the only breakpoint; a profile needs at least two")};
  return {std::move(profile), {}};
}

std::optional<InputProfile> builtInProfile(std::string_view name) {
  for (const BuiltIn& b : builtIns())
    if (name == b.name) return InputProfile{b.name, true, b.points};
  return std::nullopt;
}

const std::vector<std::string>& builtInProfileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const BuiltIn& b : builtIns()) all.emplace_back(b.name);
    return all;
  }();
  return names;
}

ProfileLoad loadProfile(const std::string& nameOrPath) {
  if (std::optional<InputProfile> builtIn = builtInProfile(nameOrPath)) return {std::move(builtIn), {}};
  std::string text;
  if (!readWholeFile(nameOrPath, text)) return {std::nullopt, "cannot read the profile " + nameOrPath};
  return parseProfile(text, nameOrPath);
}

}  // namespace quarvel::random
