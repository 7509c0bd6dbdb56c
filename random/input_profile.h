// The input profile: an acceleration spectral density G(f) in g^2/Hz, given
// by breakpoints. Between two breakpoints G is a straight line in log-log (a
// power law), as test specifications mean it; below the first and above the
// last breakpoint it is 0.
//
// A profile file holds one "frequency_Hz g2_per_Hz" pair per line (spaces,
// tabs or a comma between them). "#" starts a comment that runs to the end
// of the line; blank lines are allowed. Frequencies are finite, above 0 and
// strictly increasing; densities are finite and above 0; at least two
// breakpoints. Lines may end in LF or CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::random {

struct Breakpoint {
  double frequency;  // Hz
  double density;    // g^2/Hz
};

struct InputProfile {
  std::string name;                // a built-in name, or the file as given
  bool builtIn = false;
  std::vector<Breakpoint> points;  // at least two, frequencies increasing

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
