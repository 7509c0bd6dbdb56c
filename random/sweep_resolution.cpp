// The points in each resonance's half-power band. See sweep_resolution.h.
#include "random/sweep_resolution.h"

namespace quarvel::random {

std::optional<ResonancePeak> leastResolvedPeak(const Sweep& sweep) {
  const std::vector<double>& v = sweep.value;
  std::optional<ResonancePeak> least;
  for (std::size_t i = 1; i + 1 < v.size(); ++i) {
    if (!(v[i] > v[i - 1] && v[i] >= v[i + 1] && v[i] > 0.0)) continue;
    const double half = v[i] / 2.0;
    bool closed = true;
    std::size_t low = i, high = i;
    while (closed && low > 0 && v[low - 1] >= half) {
      --low;
      closed = v[low] <= v[i];
    }
    while (closed && high + 1 < v.size() && v[high + 1] >= half) {
      ++high;
      closed = v[high] <= v[i];
    }
    // The band must end at a point below half on each side.
    if (!closed || low == 0 || high + 1 == v.size()) continue;
    const ResonancePeak peak{sweep.frequency[i], v[i], high - low + 1};
    if (!least || peak.points < least->points || (peak.points == least->points && peak.value > least->value))
      least = peak;
  }
  return least;
}

}  // namespace quarvel::random
