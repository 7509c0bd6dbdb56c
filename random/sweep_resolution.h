// Whether a sweep resolves its resonances: for each peak of the transfer
// values, the sweep points inside its half-power band. With fewer than
// three, the response there is mostly the interpolation between points,
// and so are the RMS stress and the damage.
//
// A peak is a point above its left neighbour and not below its right one
// (the first point of a plateau). Its half-power band is the run of points
// around it whose transfer value (a square, so a power) is at least half
// the peak's. Only a closed band counts: one that falls below half on both
// sides within the sweep without meeting a higher value (a shoulder of a
// higher peak is no resonance of its own, and a band cut by the sweep's end
// cannot be counted).
#pragma once

#include <cstddef>
#include <optional>

#include "random/transfer_reader.h"

namespace quarvel::random {

// Fewer points than this in a half-power band: the sweep is too coarse.
inline constexpr std::size_t kHalfPowerPoints = 3;

struct ResonancePeak {
  double frequency = 0.0;
  double value = 0.0;       // the transfer value at the peak
  std::size_t points = 0;   // sweep points in its half-power band, the peak's own included
};

// The peak with the fewest points in its half-power band (the highest
// among equals); nullopt when the sweep has no closed peak.
std::optional<ResonancePeak> leastResolvedPeak(const Sweep& sweep);

}  // namespace quarvel::random
