// Fatigue damage. See fatigue.h.
#include "random/fatigue.h"

#include <cmath>

namespace quarvel::random {

namespace {

// sigma^k / C, taken through logarithms so that neither overflows alone.
double sigmaPowerOverC(double m0, SnCurve sn) { return std::exp(0.5 * sn.k * std::log(m0) - std::log(sn.c)); }

}  // namespace

double narrowBandDamage(const SpectralMoments& m, SnCurve sn, double seconds) {
  if (!(m.m0 > 0.0)) return 0.0;
  const double nu0 = std::sqrt(m.m2 / m.m0);
  return nu0 * seconds * sigmaPowerOverC(m.m0, sn) * std::pow(std::sqrt(2.0), sn.k) * std::tgamma(1.0 + sn.k / 2.0);
}

double steinbergDamage(const SpectralMoments& m, SnCurve sn, double seconds) {
  if (!(m.m0 > 0.0)) return 0.0;
  const double nu0 = std::sqrt(m.m2 / m.m0);
  return nu0 * seconds * sigmaPowerOverC(m.m0, sn) *
         (0.6831 + 0.2718 * std::pow(2.0, sn.k) + 0.0433 * std::pow(3.0, sn.k));
}

double dirlikDamage(const SpectralMoments& m, SnCurve sn, double seconds) {
  if (!(m.m0 > 0.0 && m.m2 > 0.0 && m.m4 > 0.0)) return 0.0;
  const double gamma = m.m2 / std::sqrt(m.m0 * m.m4);
  const double xm = (m.m1 / m.m0) * std::sqrt(m.m2 / m.m4);
  const double d1 = 2.0 * (xm - gamma * gamma) / (1.0 + gamma * gamma);
  const double r = (gamma - xm - d1 * d1) / (1.0 - gamma - d1 + d1 * d1);
  const double d2 = (1.0 - gamma - d1 + d1 * d1) / (1.0 - r);
  const double d3 = 1.0 - d1 - d2;
  const double q = 1.25 * (gamma - d3 - d2 * r) / d1;
  const double k = sn.k;
  const double rayleigh = std::pow(2.0, k / 2.0) * std::tgamma(1.0 + k / 2.0);
  // With no width (gamma = 1, to rounding) the parameters are 0 / 0; their
  // limit is the Rayleigh distribution alone, D3 = 1.
  constexpr double kNoWidth = 1e-9;
  double shape = rayleigh;
  if (1.0 - gamma > kNoWidth && std::isfinite(r) && std::isfinite(d2) && std::isfinite(d3)) {
    const double exponential = d1 > 0.0 && q > 0.0 && std::isfinite(q) ? d1 * std::pow(q, k) * std::tgamma(1.0 + k) : 0.0;
    shape = exponential + rayleigh * (d2 * std::pow(std::fabs(r), k) + d3);
  }
  const double peakRate = std::sqrt(m.m4 / m.m2);
  return peakRate * seconds * sigmaPowerOverC(m.m0, sn) * shape;
}

Damage damageOf(const SpectralMoments& m, SnCurve sn, double seconds) {
  return {narrowBandDamage(m, sn, seconds), steinbergDamage(m, sn, seconds), dirlikDamage(m, sn, seconds)};
}

}  // namespace quarvel::random
