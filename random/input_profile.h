// The input profile: an acceleration spectral density G(f) in g^2/Hz, given
// by breakpoints. Between two breakpoints G is a straight line in log-log (a
// power law), as test standards mean it; below the first and above the
// last breakpoint it is 0.
//
// A profile file is written as test standards write one, a line each
// (spaces, tabs or a comma between the words):
//   20 0.026              a breakpoint: frequency in Hz, density in g^2/Hz
//   50-800 0.16           a flat band between two breakpoints
//   20-50 +6dB/oct        a slope between two breakpoints ("+6 dB/oct" too)
//   overall 14.1 grms     the overall level the other lines should give
// "#" starts a comment that runs to the end of the line; blank lines are
// allowed. Lines go up in frequency: a band starts at or above the end of
// the line before it, a breakpoint lies above the one before it. Where both
// ends of a slope have a level, the levels govern and the slope is only
// checked against them (published tables round both: within 0.5 dB over
// the band); where one end has none, the slope gives it. Frequencies and
// densities are finite and above 0; at least two breakpoints. The overall
// level is a check, not a scale. Lines may end in LF or CR LF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::random {

struct Breakpoint {
  double frequency;  // Hz
  double density;    // g^2/Hz
};

// An "overall X grms" line: the level the profile should give.
struct StatedOverall {
  double grms;
  std::size_t line;
};

struct InputProfile {
  std::string name;                // a built-in name, or the file as given
  bool builtIn = false;
  std::vector<Breakpoint> points;  // at least two, frequencies increasing
  double levelDb = 0.0;            // the shift applied to the densities as written
  std::optional<StatedOverall> statedOverall = std::nullopt;  // an "overall" line

  double lowest() const { return points.front().frequency; }
  double highest() const { return points.back().frequency; }

  // G(f): log-log between breakpoints, 0 outside [lowest, highest].
  double densityAt(double frequency) const;

  // The integral of G from `from` to `to` (g^2), exact, 0 where the range
  // leaves the band.
  double meanSquare(double from, double to) const;

  // The overall level: the square root of the integral over the band.
  double grms() const;
};

// The profile with every density times 10^(dB / 10): "+3dB" doubles the
// mean square to within 0.25 % (10^0.3 = 1.995), as published tables round it.
InputProfile shiftedBy(InputProfile profile, double db);

// The warning when the profile's overall level lies more than 3 % from the
// one its "overall" line states (compared before any shift); else empty.
std::string overallNote(const InputProfile& profile);

// A level shift written "+3dB", "-1.5dB" or "2dB" (a "dB" of any case).
std::optional<double> parseLevel(std::string_view word);

// "+3 dB", "-1.5 dB": a level shift as the console writes it.
std::string levelText(double db);

// A profile, or the message that says what is wrong with it.
struct ProfileLoad {
  std::optional<InputProfile> profile;
  std::string error;  // "FILE line N: what", or "cannot read FILE"
};

// Parses a profile file's text; `name` names the file in messages.
ProfileLoad parseProfile(std::string_view text, const std::string& name);

// The built-in test profiles: gevs-qual, gevs-accept, navmat.
std::optional<InputProfile> builtInProfile(std::string_view name);
const std::vector<std::string>& builtInProfileNames();

// A built-in profile by name (a file of that name is reached as ./NAME),
// else the file at that path.
ProfileLoad loadProfile(const std::string& nameOrPath);

}  // namespace quarvel::random
