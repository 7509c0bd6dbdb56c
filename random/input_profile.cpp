// The input profile. See input_profile.h.
#include "random/input_profile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "random/text_input.h"
#include "random/power_law.h"
#include "random/utf8_path.h"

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

// A number in a message (the values here are finite).
std::string shortNumber(double value, const char* format = "%g") {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string lineError(const std::string& name, std::size_t line, const std::string& what) {
  return name + " line " + std::to_string(line) + ": " + what;
}

}  // namespace

// The negated test also sends a NaN frequency to 0, since every comparison with NaN is false.
// Callers must keep `points` non-empty, because lowest() and highest() read its front and back.
double InputProfile::densityAt(double frequency) const {
  if (!(frequency >= lowest() && frequency <= highest())) return 0.0;
  // upper_bound finds the first breakpoint strictly above the frequency. With breakpoints 20, 50,
  // 800 and 2000 and f = 50, `next` is 800 and `prior` is 50, so an exact breakpoint is evaluated
  // on the segment that starts at it.
  auto next = std::upper_bound(points.begin(), points.end(), frequency,
                               [](double f, const Breakpoint& p) { return f < p.frequency; });
  // This is reached only when the frequency equals highest(), because the range test above has
  // already passed.
  if (next == points.end()) return points.back().density;  // the last breakpoint itself
  auto prior = std::prev(next);
  return powerLawAt(prior->frequency, prior->density, next->frequency, next->density, frequency);
}

double InputProfile::meanSquare(double from, double to) const {
  // The range is clipped to the band first. If `from` ends up at or above `to`, no segment passes
  // the a < b test and the sum stays 0.
  from = std::max(from, lowest());
  to = std::min(to, highest());
  double sum = 0.0;
  // Writing the test as k + 1 < size avoids the unsigned underflow that size() - 1 would give on
  // an empty vector.
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    // [a, b] is the overlap of the requested range with the segment [p, q]. Segments that miss the
    // range, or only touch it at one point, are skipped.
    const double a = std::max(from, points[k].frequency);
    const double b = std::min(to, points[k + 1].frequency);
    if (!(a < b)) continue;
    const Breakpoint& p = points[k];
    const Breakpoint& q = points[k + 1];
    // Each segment adds powerLawMoment's result for the clipped ends, with the densities at those
    // ends taken from the segment's own power law.
    sum += powerLawMoment(a, powerLawAt(p.frequency, p.density, q.frequency, q.density, a), b,
                          powerLawAt(p.frequency, p.density, q.frequency, q.density, b), 0);
  }
  return sum;
}

// The overall level is taken over the whole band, from the first breakpoint to the last.
double InputProfile::grms() const { return std::sqrt(meanSquare(lowest(), highest())); }

namespace {

std::string hzText(double f) { return shortNumber(f); }

// One line of a profile file, read but not yet joined to the others.
struct Statement {
  // A breakpoint is stored with low == high, which is how the node-building pass tells it from a
  // band or slope.
  enum Kind { kPoint, kBand, kSlope } kind;
  double low, high;        // Hz; equal for a breakpoint
  double value;            // the density (point, band) or dB per octave (slope)
  std::size_t line;
};

// A frequency of the profile: a breakpoint, a band's end or a slope's end;
// level 0 until a line gives it one.
struct Node {
  double frequency;
  double level = 0.0;
  std::size_t line = 0;  // the line that gave the level
};

// Each char is cast to unsigned char before tolower, because passing a negative char value to
// tolower is undefined.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool endsWithIgnoringCase(std::string_view word, std::string_view suffix) {
  return word.size() >= suffix.size() && equalsIgnoringCase(word.substr(word.size() - suffix.size()), suffix);
}

// "20-50": the '-' that is no exponent's sign and not a leading one.
std::optional<std::size_t> rangeDash(std::string_view word) {
  for (std::size_t i = 1; i < word.size(); ++i)
    if (word[i] == '-' && word[i - 1] != 'e' && word[i - 1] != 'E') return i;
  return std::nullopt;
}

// "+6dB/oct", "-3dB/octave", or the number alone when `unit` is the next
// word ("+6 dB/oct").
std::optional<double> slopeValue(std::string_view word) {
  // This handles the unit written onto the number. The part before the unit goes to parseNumber,
  // so "+6dB/oct" is read from "+6".
  for (std::string_view unit : {"dB/octave", "dB/oct"})
    if (endsWithIgnoringCase(word, unit)) return parseNumber(word.substr(0, word.size() - unit.size()));
  return std::nullopt;
}

bool isSlopeUnit(std::string_view word) { return equalsIgnoringCase(word, "dB/oct") || equalsIgnoringCase(word, "dB/octave"); }

// The difference in dB between two levels.
double decibels(double from, double to) { return 10.0 * std::log10(to / from); }

}  // namespace

// Parsing runs in two passes. The first turns each line into a Statement and checks its fields.
// The second orders the statements into frequency nodes, spreads levels along slopes, checks them
// and emits the breakpoints.
ProfileLoad parseProfile(std::string_view text, const std::string& name) {
  InputProfile profile;
  profile.name = name;
  // Every failure returns an empty profile with the message "NAME line N: what".
  auto fail = [&](std::size_t line, const std::string& what) { return ProfileLoad{std::nullopt, lineError(name, line, what)}; };
  std::vector<Statement> statements;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line with no newline gives npos, which takes the rest of the text and ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // The comment is cut off before the line is split; with no '#', find returns npos and the
    // whole line is kept.
    line = line.substr(0, line.find('#'));
    // CR is among the separators, so a CR LF line ending leaves no extra word.
    std::vector<std::string_view> words = splitWords(line, " \t\r,");
    if (words.empty()) continue;

    if (equalsIgnoringCase(words[0], "overall")) {
      // The keyword and "grms" match in any case, and the line must have exactly three words.
      std::optional<double> grms = words.size() == 3 && equalsIgnoringCase(words[2], "grms") ? parseNumber(words[1])
                                                                                             : std::nullopt;
      if (!grms || !std::isfinite(*grms) || *grms <= 0.0)
        return fail(lineNumber, "expected 'overall X grms' with X above 0");
      // A second "overall" line is an error, and the message names the line of the first.
      if (profile.statedOverall)
        return fail(lineNumber, "a second overall level (the first is on line " +
                                    std::to_string(profile.statedOverall->line) + ")");
      profile.statedOverall = StatedOverall{*grms, lineNumber};
      continue;
    }

    const std::optional<std::size_t> dash = rangeDash(words[0]);
    // The band or slope form needs a dash in the first word, followed either by one more word or
    // by a number and the unit as a separate word, as in "20-50 +6 dB/oct". Any other line with a
    // dash falls through to the breakpoint form, which reports a field count.
    if (dash && (words.size() == 2 || (words.size() == 3 && isSlopeUnit(words[2])))) {
      const std::string_view lowWord = words[0].substr(0, *dash), highWord = words[0].substr(*dash + 1);
      std::optional<double> low = parseNumber(lowWord), high = parseNumber(highWord);
      // Only `low` is checked against 0 here. A `high` at or below 0 is caught by the next test,
      // because it cannot be above a positive `low`.
      if (!low || !high || !std::isfinite(*low) || !std::isfinite(*high) || *low <= 0.0)
        return fail(lineNumber, "the band '" + std::string(words[0]) +
                                    "' is not two frequencies above 0 in Hz, such as 20-50");
      if (*high <= *low)
        return fail(lineNumber, "the band " + std::string(words[0]) + " does not go up: " + std::string(highWord) +
                                    " is not above " + std::string(lowWord));
      // The statement starts out as a band and is changed to a slope below when the second word
      // says so.
      Statement s{Statement::kBand, *low, *high, 0.0, lineNumber};
      if (words.size() == 3) {
        s.kind = Statement::kSlope;
        std::optional<double> slope = parseNumber(words[1]);
        if (!slope || !std::isfinite(*slope))
          return fail(lineNumber, "the slope '" + std::string(words[1]) + "' is not a number of dB/oct");
        s.value = *slope;
      } else if (std::optional<double> slope = slopeValue(words[1])) {
        if (!std::isfinite(*slope))
          return fail(lineNumber, "the slope '" + std::string(words[1]) + "' is not a number of dB/oct");
        s.kind = Statement::kSlope;
        s.value = *slope;
      } else {
        std::optional<double> density = parseNumber(words[1]);
        if (!density) {
          return fail(lineNumber, "'" + std::string(words[1]) +
                                      "' is neither a density in g^2/Hz nor a slope such as +6dB/oct");
        }
        if (!std::isfinite(*density) || *density <= 0.0)
          return fail(lineNumber, "the density must be finite and above 0, found " + std::string(words[1]));
        s.value = *density;
      }
      statements.push_back(s);
      continue;
    }

    // A plain breakpoint needs exactly two words. A third word, such as a stray unit, fails here.
    if (words.size() != 2)
      return fail(lineNumber, "expected two numbers, a frequency in Hz and a density in g^2/Hz, found " +
                                  std::to_string(words.size()) + " fields");
    std::optional<double> frequency = parseNumber(words[0]);
    std::optional<double> density = parseNumber(words[1]);
    if (!frequency) return fail(lineNumber, "the frequency '" + std::string(words[0]) + "' is not a number");
    if (!density) return fail(lineNumber, "the density '" + std::string(words[1]) + "' is not a number");
    if (!std::isfinite(*frequency) || *frequency <= 0.0)
      return fail(lineNumber, "the frequency must be finite and above 0, found " + std::string(words[0]));
    if (!std::isfinite(*density) || *density <= 0.0)
      return fail(lineNumber, "the density must be finite and above 0, found " + std::string(words[1]));
    statements.push_back({Statement::kPoint, *frequency, *frequency, *density, lineNumber});
  }

  // The frequencies in order, each statement after the one before it.
  std::vector<Node> nodes;
  struct SlopeSpan {
    std::size_t low;  // node index; the high end is the next node
    double dbPerOctave;
    std::size_t line;
  };
  std::vector<SlopeSpan> slopes;
  // A level of 0 means "not yet given", which is safe because every stated density is above 0.
  // Giving the same level again is accepted, so "50 0.16" followed by "50-800 0.16" shares the
  // node at 50. A different level returns the clash message, and an empty string means success.
  auto giveLevel = [&](Node& node, double level, std::size_t line) -> std::string {
    if (node.level == 0.0) {
      node.level = level;
      node.line = line;
    } else if (node.level != level) {
      return "the level " + shortNumber(level) + " at " + hzText(node.frequency) + " Hz differs from line " +
             std::to_string(node.line) + "'s " + shortNumber(node.level) + " g^2/Hz";
    }
    return {};
  };
  // Each statement is checked only against the one before it. Points must rise strictly. A point
  // may sit at a band's end but not below it. A band may start at the previous point. Bands must
  // neither come earlier nor overlap.
  for (std::size_t n = 0; n < statements.size(); ++n) {
    const Statement& s = statements[n];
    if (n > 0) {
      const Statement& before = statements[n - 1];
      const bool point = s.kind == Statement::kPoint, pointBefore = before.kind == Statement::kPoint;
      const std::string earlier = " (line " + std::to_string(before.line) + ")";
      const std::string band = hzText(s.low) + "-" + hzText(s.high) + " Hz";
      const std::string bandBefore = hzText(before.low) + "-" + hzText(before.high) + " Hz";
      if (point && pointBefore && s.low <= before.high)
        return fail(s.line, "the frequency " + hzText(s.low) + " is not above the previous breakpoint's" + earlier);
      if (point && s.low < before.high)
        return fail(s.line, "the frequency " + hzText(s.low) + " is below the end of the band " + bandBefore + earlier);
      if (!point && pointBefore && s.low < before.high)
        return fail(s.line, "the band " + band + " starts below the previous breakpoint, " + hzText(before.high) +
                                " Hz" + earlier);
      if (!point && !pointBefore && s.high <= before.low)
        return fail(s.line, "the band " + band + " comes before the band " + bandBefore + earlier +
                                ": write the bands in increasing frequency");
      if (!point && !pointBefore && s.low < before.high)
        return fail(s.line, "the band " + band + " overlaps the band " + bandBefore + earlier);
    }
    // A node is reused when a statement starts where the previous one ended. For "20 0.01" then
    // "20-80 +6dB/oct", the node at 20 is shared and only 80 is appended.
    if (nodes.empty() || nodes.back().frequency != s.low) nodes.push_back({s.low});
    // The low node's index is taken before the high node is pushed. For a breakpoint, nodes.back()
    // is then its own node.
    const std::size_t low = nodes.size() - 1;
    if (s.high != s.low) nodes.push_back({s.high});
    std::string clash;
    if (s.kind == Statement::kPoint) clash = giveLevel(nodes.back(), s.value, s.line);
    if (s.kind == Statement::kBand) {
      clash = giveLevel(nodes[low], s.value, s.line);
      if (clash.empty()) clash = giveLevel(nodes.back(), s.value, s.line);
    }
    if (!clash.empty()) return fail(s.line, clash);
    // Slopes give no level here. They are only recorded, to be resolved once all stated levels are
    // in place.
    if (s.kind == Statement::kSlope) slopes.push_back({low, s.value, s.line});
  }
  // This case arises only when there are no statements, for example a file with only an "overall"
  // line, so there is no line to cite.
  if (nodes.empty()) return {std::nullopt, name + ": no breakpoint; a profile needs at least two"};
  // A band or slope always adds two nodes, and rising points each add one. So a single node means
  // a lone breakpoint.
  if (nodes.size() == 1)
    return fail(statements.back().line, "the only breakpoint; a profile needs at least two");

  // A slope with a level at one end gives the other; a chain of slopes
  // passes a level along, so repeat until nothing changes.
  std::vector<bool> derived(slopes.size(), false);
  // Each pass fills at least one end or ends the loop. Once a slope has filled an end, both of its
  // ends have levels and it is skipped from then on, so the loop finishes.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t n = 0; n < slopes.size(); ++n) {
      Node& a = nodes[slopes[n].low];
      Node& b = nodes[slopes[n].low + 1];
      // A slope is skipped when both ends already have levels (they are checked later) or when
      // neither does (a later pass may fill one).
      if ((a.level == 0.0) == (b.level == 0.0)) continue;
      const double octaves = std::log2(b.frequency / a.frequency);
      // For example, +6 dB/oct from 20 to 80 Hz is 2 octaves, or 12 dB, a ratio of 10^1.2 ≈ 15.85.
      // A level of 0.01 at 20 Hz then gives about 0.1585 at 80 Hz.
      const double ratio = std::pow(10.0, slopes[n].dbPerOctave * octaves / 10.0);
      // The whole node is assigned so that its `line` records the slope that gave the level.
      // Derived levels bypass giveLevel.
      if (a.level == 0.0) a = {a.frequency, b.level / ratio, slopes[n].line};
      else b = {b.frequency, a.level * ratio, slopes[n].line};
      derived[n] = changed = true;
    }
  }
  for (std::size_t n = 0; n < slopes.size(); ++n) {
    const Node& a = nodes[slopes[n].low];
    const Node& b = nodes[slopes[n].low + 1];
    const std::string what = "the slope " + shortNumber(slopes[n].dbPerOctave, "%+g") + " dB/oct from " +
                             hzText(a.frequency) + " to " + hzText(b.frequency) + " Hz";
    // After the loop has stopped changing, a slope with one end set would already have filled the
    // other. So a 0 here means neither end has a level.
    if (a.level == 0.0)
      return fail(slopes[n].line, what + " has a level at neither end: give the density at " + hzText(a.frequency) +
                                      " or " + hzText(b.frequency) + " Hz");
    // A derived end agrees with its slope by construction, so the check is skipped for it.
    if (derived[n]) continue;
    // Published tables round both the levels and the slopes: within 0.5 dB
    // over the band, the stated levels govern.
    constexpr double kSlopeTolerance = 0.5;
    const double stated = decibels(a.level, b.level);
    const double sloped = slopes[n].dbPerOctave * std::log2(b.frequency / a.frequency);
    // For example, 0.01 at 20 Hz and 0.04 at 40 Hz give 6.02 dB against +6 dB over one octave, a
    // difference of 0.02, which passes. The 1e-9 keeps a difference of exactly 0.5 from failing on
    // rounding.
    if (std::fabs(stated - sloped) > kSlopeTolerance + 1e-9)
      return fail(slopes[n].line, what + " gives " + shortNumber(sloped, "%+.2f") + " dB over its band, but the levels at its ends (" +
                                      shortNumber(a.level) + " and " + shortNumber(b.level) + " g^2/Hz) give " +
                                      shortNumber(stated, "%+.2f") + " dB: more than 0.5 dB apart");
  }
  // The nodes are already in increasing frequency, so they become the profile's points in order.
  for (const Node& node : nodes) {
    if (node.level == 0.0)  // a slope's end that no level reaches: said above; kept as a guard
      return fail(statements.back().line, "no level at " + hzText(node.frequency) + " Hz");
    profile.points.push_back({node.frequency, node.level});
  }
  return {std::move(profile), {}};
}

// The profile is taken by value and returned changed. `levelDb` accumulates each shift so that
// overallNote can undo it.
InputProfile shiftedBy(InputProfile profile, double db) {
  if (db == 0.0) return profile;
  const double factor = std::pow(10.0, db / 10.0);
  for (Breakpoint& p : profile.points) p.density *= factor;
  profile.levelDb += db;
  return profile;
}

std::string overallNote(const InputProfile& profile) {
  if (!profile.statedOverall) return {};
  // The stated level is the profile's as written, before any shift.
  const double grms = profile.grms() / std::pow(10.0, profile.levelDb / 20.0);
  const double stated = profile.statedOverall->grms;
  // The difference is relative to the stated level. For example, 14.5 Grms from the profile
  // against 14.1 stated gives 2.84 %, which is within 3 % and produces no note.
  const double off = grms / stated - 1.0;
  constexpr double kOverallTolerance = 0.03;
  if (std::fabs(off) <= kOverallTolerance) return {};
  return std::string(" ") + lineError(profile.name, profile.statedOverall->line,
                         "the profile gives " + shortNumber(grms, "%.4g") + " Grms, " +
                             shortNumber(100.0 * std::fabs(off), "%.3g") + "% " + (off > 0 ? "above" : "below") +
                             " the overall " + shortNumber(stated) + " Grms stated (more than 3%); the densities are not scaled to it");
}

std::optional<double> parseLevel(std::string_view word) {
  // The suffix test ignores case, and two characters are cut off before parsing, so "-1.5dB"
  // yields -1.5.
  if (!endsWithIgnoringCase(word, "dB")) return std::nullopt;
  std::optional<double> db = parseNumber(word.substr(0, word.size() - 2));
  if (!db || !std::isfinite(*db)) return std::nullopt;
  return db;
}

// For example, 3 becomes "+3 dB", because %+g always writes the sign.
std::string levelText(double db) { return shortNumber(db, "%+g") + " dB"; }

// Built-in names match exactly and with case. The profile is returned with levelDb 0 and no stated
// overall level.
std::optional<InputProfile> builtInProfile(std::string_view name) {
  for (const BuiltIn& b : builtIns())
    if (name == b.name) {
      InputProfile profile;
      profile.name = b.name;
      profile.builtIn = true;
      profile.points = b.points;
      return profile;
    }
  return std::nullopt;
}

const std::vector<std::string>& builtInProfileNames() {
  // The list is built once, in the same order as builtIns().
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const BuiltIn& b : builtIns()) all.emplace_back(b.name);
    return all;
  }();
  return names;
}

// Built-in names are tried first, so a file named like a built-in is read only through a path such
// as ./NAME.
ProfileLoad loadProfile(const std::string& nameOrPath) {
  if (std::optional<InputProfile> builtIn = builtInProfile(nameOrPath)) return {std::move(builtIn), {}};
  std::string text;
  // errno is cleared so that a value left from an earlier call is not reported. When it stays 0,
  // the message says only that the file cannot be read.
  errno = 0;
  if (!readWholeFile(pathOf(nameOrPath), text)) {
    // The error_code overload of is_directory does not throw; its own error is ignored.
    std::error_code unknown;
    // errno is copied before is_directory runs, since that library call may change it.
    const int error = errno;
    const std::string reason = std::filesystem::is_directory(pathOf(nameOrPath), unknown) ? "it is a directory"
                               : error != 0 ? std::generic_category().message(error)
                                            : "it cannot be read";
    std::string names;
    for (const std::string& name : builtInProfileNames()) names += (names.empty() ? "" : ", ") + name;
    return {std::nullopt, "cannot read the profile " + nameOrPath + ": " + reason +
                              "; nor is it a built-in profile (" + names + ")"};
  }
  // The name or path exactly as the user gave it is used in every parse message.
  return parseProfile(text, nameOrPath);
}

}  // namespace quarvel::random
