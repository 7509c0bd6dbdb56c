// Fatigue damage and the table of methods. See fatigue.h.
#include "random/fatigue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <boost/math/special_functions/gamma.hpp>

namespace quarvel::random {

namespace {

constexpr bool tableInEnumOrder() {
  for (std::size_t n = 0; n < kFatigueMethods.size(); ++n)
    if (static_cast<std::size_t>(kFatigueMethods[n].method) != n) return false;
  return true;
}
static_assert(tableInEnumOrder(), "Damage::of indexes the table by the enum");

// Below this 1 - alpha2 a spectrum has no width: Dirlik's and
// Tovo-Benasciutti's parameters are 0 / 0 there.
constexpr double kNoWidth = 1e-9;

// The incomplete gamma functions report, rather than throw, a value out of
// range; their arguments here are finite and above 0.
using GammaPolicy = boost::math::policies::policy<boost::math::policies::domain_error<boost::math::policies::errno_on_error>,
                                                  boost::math::policies::overflow_error<boost::math::policies::errno_on_error>>;

// The mean damage of one cycle whose amplitude is Weibull, S = lambda
// Y^(1/beta), Y exponential (see fatigue.h). The powers go through
// logarithms so that neither lambda^k nor C overflows alone.
double weibullCycleDamage(double lambda, double beta, const SnCurve& sn) {
  if (!(lambda > 0.0)) return 0.0;
  const double logLambda = std::log(lambda), logC = std::log(sn.c);
  const double above = std::exp(sn.k * logLambda - logC + std::lgamma(1.0 + sn.k / beta));
  if (!sn.hasKnee()) return above;
  const double x = std::pow(sn.knee / lambda, beta);
  const bool farAbove = !std::isfinite(x);  // a knee beyond every amplitude: Q = 0 and P = 1
  double damage = farAbove ? 0.0 : above * boost::math::gamma_q(1.0 + sn.k / beta, x, GammaPolicy());
  if (std::isfinite(sn.k2)) {
    const double shape = 1.0 + sn.k2 / beta;
    damage += std::exp((sn.k - sn.k2) * std::log(sn.knee) + sn.k2 * logLambda - logC + std::lgamma(shape)) *
              (farAbove ? 1.0 : boost::math::gamma_p(shape, x, GammaPolicy()));
  }
  return damage;
}

// Rayleigh amplitudes of scale s: Weibull with lambda = sqrt(2) s, beta = 2.
double rayleighCycleDamage(double s, const SnCurve& sn) { return weibullCycleDamage(std::numbers::sqrt2 * s, 2.0, sn); }

struct Bandwidth {
  double sigma, nu0, peakRate, alpha1, alpha2;
};

// The rates and bandwidth parameters; false when a moment they need is 0.
bool bandwidthOf(const SpectralMoments& m, Bandwidth& b) {
  if (!(m.m0 > 0.0 && m.m2 > 0.0 && m.m4 > 0.0)) return false;
  b.sigma = std::sqrt(m.m0);
  b.nu0 = std::sqrt(m.m2 / m.m0);
  b.peakRate = std::sqrt(m.m4 / m.m2);
  // At most 1, but for rounding; square roots taken apart, so that no
  // product of two moments overflows or underflows.
  b.alpha1 = std::min(1.0, m.m1 / (b.sigma * std::sqrt(m.m2)));
  b.alpha2 = std::min(1.0, m.m2 / (b.sigma * std::sqrt(m.m4)));
  return true;
}

}  // namespace

double SnCurve::cycleDamage(double s) const {
  if (!(s > 0.0)) return 0.0;
  if (!hasKnee() || s >= knee) return std::exp(k * std::log(s) - std::log(c));
  if (!std::isfinite(k2)) return 0.0;
  return std::exp((k - k2) * std::log(knee) + k2 * std::log(s) - std::log(c));
}

const FatigueMethodName& nameOf(FatigueMethod method) { return kFatigueMethods[static_cast<std::size_t>(method)]; }

std::optional<FatigueMethod> fatigueMethodNamed(std::string_view name) {
  for (const FatigueMethodName& entry : kFatigueMethods)
    if (entry.name == name) return entry.method;
  return std::nullopt;
}

std::vector<FatigueMethod> defaultFatigueMethods() {
  return {FatigueMethod::narrowBand, FatigueMethod::steinberg, FatigueMethod::dirlik, FatigueMethod::tovoBenasciutti};
}

double narrowBandDamage(const SpectralMoments& m, const SnCurve& sn, double seconds) {
  if (!(m.m0 > 0.0)) return 0.0;
  const double nu0 = std::sqrt(m.m2 / m.m0);
  return nu0 * seconds * rayleighCycleDamage(std::sqrt(m.m0), sn);
}

double steinbergDamage(const SpectralMoments& m, const SnCurve& sn, double seconds) {
  if (!(m.m0 > 0.0)) return 0.0;
  const double nu0 = std::sqrt(m.m2 / m.m0), sigma = std::sqrt(m.m0);
  return nu0 * seconds *
         (0.683 * sn.cycleDamage(sigma) + 0.271 * sn.cycleDamage(2.0 * sigma) + 0.0433 * sn.cycleDamage(3.0 * sigma));
}

double dirlikDamage(const SpectralMoments& m, const SnCurve& sn, double seconds) {
  Bandwidth w;
  if (!bandwidthOf(m, w)) return 0.0;
  const double gamma = w.alpha2;
  const double xm = (m.m1 / m.m0) * std::sqrt(m.m2 / m.m4);
  const double d1 = 2.0 * (xm - gamma * gamma) / (1.0 + gamma * gamma);
  const double r = (gamma - xm - d1 * d1) / (1.0 - gamma - d1 + d1 * d1);
  const double d2 = (1.0 - gamma - d1 + d1 * d1) / (1.0 - r);
  const double d3 = 1.0 - d1 - d2;
  const double q = 1.25 * (gamma - d3 - d2 * r) / d1;
  const double rayleigh = rayleighCycleDamage(w.sigma, sn);
  // With no width the parameters are 0 / 0; their limit is the Rayleigh
  // density alone, D3 = 1.
  double perCycle = rayleigh;
  if (1.0 - gamma > kNoWidth && std::isfinite(r) && std::isfinite(d2) && std::isfinite(d3)) {
    const double exponential =
        d1 > 0.0 && q > 0.0 && std::isfinite(q) ? d1 * weibullCycleDamage(q * w.sigma, 1.0, sn) : 0.0;
    perCycle = exponential + d2 * rayleighCycleDamage(std::fabs(r) * w.sigma, sn) + d3 * rayleigh;
  }
  return w.peakRate * seconds * perCycle;
}

double tovoBenasciuttiDamage(const SpectralMoments& m, const SnCurve& sn, double seconds) {
  Bandwidth w;
  if (!bandwidthOf(m, w)) return narrowBandDamage(m, sn, seconds);
  const double levelCrossing = w.nu0 * seconds * rayleighCycleDamage(w.sigma, sn);
  if (1.0 - w.alpha2 <= kNoWidth) return levelCrossing;
  const double a1 = w.alpha1, a2 = w.alpha2;
  double b = (a1 - a2) * (1.112 * (1.0 + a1 * a2 - (a1 + a2)) * std::exp(2.11 * a2) + (a1 - a2)) / ((a2 - 1.0) * (a2 - 1.0));
  b = std::clamp(b, 0.0, 1.0);  // a weight: the fit may stray past 1 for nearly narrow spectra
  const double rangeCounting = w.peakRate * seconds * rayleighCycleDamage(a2 * w.sigma, sn);
  return b * levelCrossing + (1.0 - b) * rangeCounting;
}

double wirschingLightDamage(const SpectralMoments& m, const SnCurve& sn, double seconds) {
  const double narrow = narrowBandDamage(m, sn, seconds);
  Bandwidth w;
  if (!bandwidthOf(m, w)) return narrow;
  const double epsilon = std::sqrt(std::max(0.0, 1.0 - w.alpha2 * w.alpha2));
  const double a = 0.926 - 0.033 * sn.k;
  const double b = 1.587 * sn.k - 2.323;
  return (a + (1.0 - a) * std::pow(1.0 - epsilon, b)) * narrow;
}

double zhaoBakerDamage(const SpectralMoments& m, const SnCurve& sn, double seconds) {
  Bandwidth w;
  if (!bandwidthOf(m, w)) return narrowBandDamage(m, sn, seconds);
  const double a2 = std::max(0.0, w.alpha2);
  const double alpha = 8.0 - 7.0 * a2;
  const double beta = a2 < 0.9 ? 1.1 : 1.1 + 9.0 * (a2 - 0.9);
  const double weight =
      (1.0 - a2) / (1.0 - std::sqrt(2.0 / std::numbers::pi) * std::tgamma(1.0 + 1.0 / beta) * std::pow(alpha, -1.0 / beta));
  const double weibull = weibullCycleDamage(w.sigma * std::pow(alpha, -1.0 / beta), beta, sn);
  return w.peakRate * seconds * (weight * weibull + (1.0 - weight) * rayleighCycleDamage(w.sigma, sn));
}

double alpha075Damage(const SpectralMoments& m, const SnCurve& sn, double seconds) {
  const double narrow = narrowBandDamage(m, sn, seconds);
  if (!(m.m0 > 0.0 && m.m15 > 0.0)) return narrow;
  const double alpha = std::min(1.0, m.m075 / (std::sqrt(m.m0) * std::sqrt(m.m15)));
  return alpha * alpha * narrow;
}

double damageBy(FatigueMethod method, const SpectralMoments& m, const SnCurve& sn, double seconds) {
  switch (method) {
    case FatigueMethod::narrowBand: return narrowBandDamage(m, sn, seconds);
    case FatigueMethod::steinberg: return steinbergDamage(m, sn, seconds);
    case FatigueMethod::dirlik: return dirlikDamage(m, sn, seconds);
    case FatigueMethod::tovoBenasciutti: return tovoBenasciuttiDamage(m, sn, seconds);
    case FatigueMethod::wirschingLight: return wirschingLightDamage(m, sn, seconds);
    case FatigueMethod::zhaoBaker: return zhaoBakerDamage(m, sn, seconds);
    case FatigueMethod::alpha075: return alpha075Damage(m, sn, seconds);
  }
  return NAN;  // not reached: every method is above
}

Damage damageOf(const SpectralMoments& m, const SnCurve& sn, double seconds) {
  Damage d;
  for (const FatigueMethodName& entry : kFatigueMethods)
    d.values[static_cast<std::size_t>(entry.method)] = damageBy(entry.method, m, sn, seconds);
  return d;
}

double lifeSeconds(double damage, double seconds) {
  return damage > 0.0 ? seconds / damage : std::numeric_limits<double>::infinity();
}

}  // namespace quarvel::random
