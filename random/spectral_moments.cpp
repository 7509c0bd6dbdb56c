// The response of one element. See spectral_moments.h.
#include "random/spectral_moments.h"

#include <algorithm>
#include <cmath>

#include "random/power_law.h"

namespace quarvel::random {

namespace {

// One piece [a, b] of the union grid: |H|^2 and G at both ends, and
// whether |H|^2 is the straight line there (an end of its sweep interval
// is 0) rather than a power law.
struct Piece {
  double a, b;
  double ha, hb;
  double ga, gb;
  bool linear;
};

// |H|^2 at f in the sweep interval i (f_i <= f <= f_i+1).
double transferAt(const Sweep& s, std::size_t i, double f, bool linear) {
  const double f0 = s.frequency[i], f1 = s.frequency[i + 1];
  const double h0 = s.value[i], h1 = s.value[i + 1];
  if (f == f0) return h0;
  if (f == f1) return h1;
  if (linear) return (h0 * (f1 - f) + h1 * (f - f0)) / (f1 - f0);
  return powerLawAt(f0, h0, f1, h1, f);
}

double profileAt(const InputProfile& p, std::size_t k, double f) {
  const Breakpoint& lo = p.points[k];
  const Breakpoint& hi = p.points[k + 1];
  return powerLawAt(lo.frequency, lo.density, hi.frequency, hi.density, f);
}

// Index of the interval [x_i, x_i+1] of the increasing `xs` that holds f,
// for xs.front() <= f < xs.back().
std::size_t intervalOf(const std::vector<double>& xs, double f) {
  auto next = std::upper_bound(xs.begin(), xs.end(), f);
  return static_cast<std::size_t>(next - xs.begin()) - 1;
}

template <typename Visit>
void forEachPiece(const Sweep& sweep, const InputProfile& profile, Visit visit) {
  if (sweep.size() < 2) return;
  const double low = std::max(sweep.frequency.front(), profile.lowest());
  const double high = std::min(sweep.frequency.back(), profile.highest());
  if (!(low < high)) return;
  std::vector<double> breaks(profile.points.size());
  for (std::size_t k = 0; k < breaks.size(); ++k) breaks[k] = profile.points[k].frequency;
  std::size_t i = intervalOf(sweep.frequency, low);
  std::size_t k = intervalOf(breaks, low);
  // Each piece starts where the last one ended, with the same values there
  // (a grid point's values are the same from either side).
  double a = low;
  bool linear = sweep.value[i] == 0.0 || sweep.value[i + 1] == 0.0;
  double ha = transferAt(sweep, i, a, linear);
  double ga = profileAt(profile, k, a);
  while (a < high) {
    const double b = std::min({sweep.frequency[i + 1], breaks[k + 1], high});
    linear = sweep.value[i] == 0.0 || sweep.value[i + 1] == 0.0;
    const double hb = transferAt(sweep, i, b, linear);
    const double gb = profileAt(profile, k, b);
    visit(Piece{a, b, ha, hb, ga, gb, linear});
    if (b == sweep.frequency[i + 1]) ++i;
    if (b == breaks[k + 1]) ++k;
    a = b;
    ha = hb;
    ga = gb;
  }
}

// Adds the piece's integrals of f^j R, j = 0, 1, 2, 4, 0.75 and 1.5.
void addPieceMoments(const Piece& p, SpectralMoments& m) {
  double r[6];
  double fractional[2];  // orders 0.75 and 1.5
  constexpr double kOrders[2] = {0.75, 1.5};
  if (!p.linear) {
    powerLawMoments(p.a, p.ha * p.ga, p.b, p.hb * p.gb, 4, r);
    for (int n = 0; n < 2; ++n) fractional[n] = powerLawMoment(p.a, p.ha * p.ga, p.b, p.hb * p.gb, kOrders[n]);
  } else {
    // |H|^2 = (ha (b - f) + hb (f - a)) / (b - a): with g[j] the integral
    // of f^j G, that of f^j R is (ha (b g[j] - g[j+1]) + hb (g[j+1] - a g[j])) / (b - a).
    auto lineTimesProfile = [&p](double gj, double gNext) {
      const double falling = p.ha == 0.0 ? 0.0 : p.ha * (p.b * gj - gNext);
      const double rising = p.hb == 0.0 ? 0.0 : p.hb * (gNext - p.a * gj);
      return std::max(0.0, (falling + rising) / (p.b - p.a));
    };
    double g[6];
    powerLawMoments(p.a, p.ga, p.b, p.gb, 5, g);
    for (int j = 0; j < 5; ++j) r[j] = lineTimesProfile(g[j], g[j + 1]);
    for (int n = 0; n < 2; ++n)
      fractional[n] = lineTimesProfile(powerLawMoment(p.a, p.ga, p.b, p.gb, kOrders[n]),
                                       powerLawMoment(p.a, p.ga, p.b, p.gb, kOrders[n] + 1.0));
  }
  m.m0 += r[0];
  m.m1 += r[1];
  m.m2 += r[2];
  m.m4 += r[4];
  m.m075 += fractional[0];
  m.m15 += fractional[1];
}

void notePeak(Response& r, double frequency, double density) {
  if (density > r.peakDensity) {
    r.peakDensity = density;
    r.peakFrequency = frequency;
  }
}

// Points that draw a straight-line piece of |H|^2 next to a zero.
constexpr int kLineSamples = 16;

}  // namespace

double Response::rms() const { return std::sqrt(moments.m0); }

double Response::zeroCrossingRate() const {
  return moments.m0 > 0.0 ? std::sqrt(moments.m2 / moments.m0) : 0.0;
}

std::optional<double> davenportPeakFactor(double crossings) {
  constexpr double kEuler = 0.57721566490153286061;
  if (!(crossings > std::exp(1.0)) || !std::isfinite(crossings)) return std::nullopt;
  const double root = std::sqrt(2.0 * std::log(crossings));
  return root + kEuler / root;
}

double Response::peakRate() const { return moments.m2 > 0.0 ? std::sqrt(moments.m4 / moments.m2) : 0.0; }

Response responseOf(const Sweep& sweep, const InputProfile& profile) {
  Response r;
  bool first = true;
  forEachPiece(sweep, profile, [&](const Piece& p) {
    if (first) {
      r.bandLow = p.a;
      first = false;
    }
    r.bandHigh = p.b;
    addPieceMoments(p, r.moments);
    notePeak(r, p.a, p.ha * p.ga);
    if (p.linear && p.ha != p.hb && p.ga != p.gb) {
      // (alpha + beta f) G(f), G = ga (f / a)^g, is level where
      // f = -g alpha / ((1 + g) beta): a peak of R may lie inside the piece.
      const double g = std::log(p.gb / p.ga) / std::log(p.b / p.a);
      const double beta = (p.hb - p.ha) / (p.b - p.a);
      const double alpha = p.ha - beta * p.a;
      const double f = g == -1.0 ? 0.0 : -g * alpha / ((1.0 + g) * beta);
      if (f > p.a && f < p.b) {
        const double h = (p.ha * (p.b - f) + p.hb * (f - p.a)) / (p.b - p.a);
        notePeak(r, f, h * powerLawAt(p.a, p.ga, p.b, p.gb, f));
      }
    }
    notePeak(r, p.b, p.hb * p.gb);
  });
  return r;
}

std::vector<DensityPoint> responseDensity(const Sweep& sweep, const InputProfile& profile) {
  std::vector<DensityPoint> points;
  forEachPiece(sweep, profile, [&](const Piece& p) {
    if (points.empty()) points.push_back({p.a, p.ha * p.ga});
    if (p.linear) {
      for (int n = 1; n < kLineSamples; ++n) {
        const double f = p.a + (p.b - p.a) * n / kLineSamples;
        const double h = (p.ha * (p.b - f) + p.hb * (f - p.a)) / (p.b - p.a);
        points.push_back({f, h * powerLawAt(p.a, p.ga, p.b, p.gb, f)});
      }
    }
    points.push_back({p.b, p.hb * p.gb});
  });
  return points;
}

std::vector<DensityPoint> cumulativeMeanSquare(const Sweep& sweep, const InputProfile& profile) {
  std::vector<DensityPoint> points;
  SpectralMoments running;
  forEachPiece(sweep, profile, [&](const Piece& p) {
    if (points.empty()) points.push_back({p.a, 0.0});
    addPieceMoments(p, running);
    points.push_back({p.b, running.m0});
  });
  return points;
}

}  // namespace quarvel::random
