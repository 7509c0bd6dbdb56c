// The response of one element: R(f) = |H(f)|^2 G(f), the stress spectral
// density, and its spectral moments m_j, the integrals of f^j R df (j = 0,
// 1, 2 and 4, and the orders 0.75 and 1.5 of the alpha-0.75 estimator).
//
// R exists in the band where both the sweep and the profile do: from the
// higher of their lowest frequencies to the lower of their highest. The
// band is cut at every sweep frequency and every breakpoint inside it (the
// union grid). On each piece G is the profile's power law, and |H|^2 is the
// power law through the two sweep points around it, or the straight line
// through them when either value is 0. R is then a power law, or a
// straight line times a power law, and every moment of every piece is
// integrated exactly.
#pragma once

#include <optional>
#include <vector>

#include "random/input_profile.h"
#include "random/transfer_reader.h"

namespace quarvel::random {

struct SpectralMoments {
  double m0 = 0.0;  // stress^2
  double m1 = 0.0;
  double m2 = 0.0;
  double m4 = 0.0;
  double m075 = 0.0;  // m0.75
  double m15 = 0.0;   // m1.5
};

struct Response {
  SpectralMoments moments;
  double bandLow = 0.0;  // the band; both 0 when sweep and profile miss
  double bandHigh = 0.0;
  double peakFrequency = 0.0;  // where R is highest (0 when R is 0 throughout)
  double peakDensity = 0.0;    // R there, stress^2/Hz

  double rms() const;                // sigma = sqrt(m0)
  double zeroCrossingRate() const;   // nu0 = sqrt(m2 / m0), Hz; 0 when m0 is 0
  double peakRate() const;           // sqrt(m4 / m2), Hz; 0 when m2 is 0
};

Response responseOf(const Sweep& sweep, const InputProfile& profile);

// Davenport's peak factor: the expected largest peak of a stationary
// Gaussian response over nu0 T zero up-crossings, in units of sigma,
//   sqrt(2 ln(nu0 T)) + gamma / sqrt(2 ln(nu0 T))   (gamma = 0.5772..., Euler's),
// an asymptotic result defined for nu0 T above e; nullopt at or below it.
std::optional<double> davenportPeakFactor(double crossings);

// R at every point of the union grid, for drawing: straight lines between
// them on log-log axes are R exactly. A piece where |H|^2 is a straight line
// (next to a zero) is no straight line in log-log: it gets 15 points more,
// evenly spaced.
struct DensityPoint {
  double frequency;
  double density;
};
std::vector<DensityPoint> responseDensity(const Sweep& sweep, const InputProfile& profile);

// The mean square of the response from the band's low end up to each point
// of the union grid, exact piece by piece (its `density` is that running
// m0, stress^2): the last is m0. Empty when sweep and profile miss.
std::vector<DensityPoint> cumulativeMeanSquare(const Sweep& sweep, const InputProfile& profile);

}  // namespace quarvel::random
