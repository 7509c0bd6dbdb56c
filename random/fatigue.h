// Fatigue damage under a stationary Gaussian stress response, from its
// spectral moments: Miner's sum over an exposure of T seconds, with an S-N
// curve in stress amplitude S, and the methods that give it (their names,
// csv columns and console titles in one table, kFatigueMethods).
//
// Notation: sigma = sqrt(m0), nu0 = sqrt(m2 / m0) (zero up-crossings),
// nu_p = sqrt(m4 / m2) (peaks), the bandwidth parameters
// alpha1 = m1 / sqrt(m0 m2), alpha2 = m2 / sqrt(m0 m4) and
// alpha0.75 = m0.75 / sqrt(m0 m1.5).
//
// The S-N curve: N = C S^-k at and above the knee S_k (everywhere when
// there is none); below it either no damage at all (an endurance limit) or
// a second slope k2, continuous at the knee: N = C S_k^-k (S / S_k)^-k2.
//
// Every density below is a mix of Weibull amplitudes, S = lambda Y^(1/beta)
// with Y exponential: one cycle of them does, on average,
//   lambda^k Gamma(1 + k/beta) / C                              (no knee)
//   [lambda^k Gamma(1 + k/beta) Q(1 + k/beta, x)
//    + S_k^(k-k2) lambda^k2 Gamma(1 + k2/beta) P(1 + k2/beta, x)] / C
// with x = (S_k / lambda)^beta and P, Q the regularised incomplete gamma
// functions (the k2 part is 0 for an endurance limit). Rayleigh amplitudes
// of scale sigma are lambda = sqrt(2) sigma, beta = 2.
//
//   narrowband   every zero up-crossing a cycle with Rayleigh amplitudes:
//                nu0 T cycles of Rayleigh(sigma); with no knee
//                nu0 T / C (sqrt(2) sigma)^k Gamma(1 + k/2)
//   steinberg    Steinberg's three bands: 68.3 %, 27.1 % and 4.33 % of the
//                nu0 T cycles at 1, 2 and 3 sigma, each with N from the
//                curve (no damage from a band below an endurance limit)
//   dirlik       Dirlik (1985), the rainflow amplitude density, with
//                Z = S / sigma, xm = (m1 / m0) sqrt(m2 / m4):
//                  D1 = 2 (xm - alpha2^2) / (1 + alpha2^2)
//                  R  = (alpha2 - xm - D1^2) / (1 - alpha2 - D1 + D1^2)
//                  D2 = (1 - alpha2 - D1 + D1^2) / (1 - R)
//                  D3 = 1 - D1 - D2
//                  Q  = 1.25 (alpha2 - D3 - D2 R) / D1
//                  p(S) = (D1/Q e^(-Z/Q) + D2 Z/R^2 e^(-Z^2/(2 R^2)) + D3 Z e^(-Z^2/2)) / sigma
//                over nu_p T cycles
//   tovo-benasciutti  Benasciutti and Tovo (2005), the rainflow damage as
//                b D_LC + (1 - b) D_RC between the level-crossing damage
//                D_LC (the narrow-band one) and the range-counting damage
//                D_RC (nu_p T cycles of Rayleigh(alpha2 sigma); with no knee
//                alpha2^(k-1) D_LC), with their "method 2" weight
//                  b = (alpha1 - alpha2) [1.112 (1 + alpha1 alpha2 - (alpha1 + alpha2))
//                      e^(2.11 alpha2) + (alpha1 - alpha2)] / (alpha2 - 1)^2
//                held within [0, 1], a weight
//   wirsching-light  Wirsching and Light (1980): lambda(eps, k) D_NB, with
//                eps = sqrt(1 - alpha2^2), a = 0.926 - 0.033 k,
//                b = 1.587 k - 2.323, lambda = a + (1 - a) (1 - eps)^b
//                (fitted for k from 3 to 6; k the slope above the knee)
//   zhao-baker   Zhao and Baker (1992), the general variant: nu_p T cycles
//                of Z with the density
//                  w alpha beta Z^(beta-1) e^(-alpha Z^beta) + (1 - w) Z e^(-Z^2/2)
//                alpha = 8 - 7 alpha2, beta = 1.1 (alpha2 < 0.9) or
//                1.1 + 9 (alpha2 - 0.9), and
//                w = (1 - alpha2) / (1 - sqrt(2/pi) Gamma(1 + 1/beta) alpha^(-1/beta))
//   alpha075     Benasciutti's alpha-0.75 method: alpha0.75^2 D_NB
//
// Each is 0 when sigma is 0. A spectrum with no width (alpha2 = 1 to within
// 1e-9) leaves Dirlik's and Tovo-Benasciutti's parameters at 0 / 0; their
// limit, the narrow-band density, is used. Wirsching-Light and alpha-0.75
// are factors on the narrow-band damage computed over the same curve.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "random/spectral_moments.h"

namespace quarvel::random {

struct SnCurve {
  double k;  // slope at and above the knee, above 0
  double c;  // N = c S^-k there, above 0
  double knee = 0.0;  // the amplitude S_k where the curve changes; 0: none, the power law throughout
  double k2 = std::numeric_limits<double>::infinity();  // slope below the knee; infinite: no damage there

  // A knee that changes nothing (none, or k2 = k) is no knee.
  bool hasKnee() const { return knee > 0.0 && k2 != k; }
  // 1 / N(S): the damage of one cycle of amplitude s >= 0.
  double cycleDamage(double s) const;
};

enum class FatigueMethod { narrowBand, steinberg, dirlik, tovoBenasciutti, wirschingLight, zhaoBaker, alpha075 };

// One method: its name on the command line (`--methods`), the csv's name
// for it (damage_<column>, life_<column>) and its console title.
struct FatigueMethodName {
  FatigueMethod method;
  std::string_view name;
  std::string_view column;
  std::string_view title;
};

inline constexpr std::array<FatigueMethodName, 7> kFatigueMethods{{
    {FatigueMethod::narrowBand, "narrowband", "narrowband", "narrow-band"},
    {FatigueMethod::steinberg, "steinberg", "steinberg", "Steinberg"},
    {FatigueMethod::dirlik, "dirlik", "dirlik", "Dirlik"},
    {FatigueMethod::tovoBenasciutti, "tovo-benasciutti", "tovo_benasciutti", "Tovo-Benasciutti"},
    {FatigueMethod::wirschingLight, "wirsching-light", "wirsching_light", "Wirsching-Light"},
    {FatigueMethod::zhaoBaker, "zhao-baker", "zhao_baker", "Zhao-Baker"},
    {FatigueMethod::alpha075, "alpha075", "alpha075", "alpha-0.75"},
}};

const FatigueMethodName& nameOf(FatigueMethod method);
// The method of a `--methods` name, exactly as the table writes it.
std::optional<FatigueMethod> fatigueMethodNamed(std::string_view name);
// Without `--methods`: narrow-band, Steinberg, Dirlik, Tovo-Benasciutti.
std::vector<FatigueMethod> defaultFatigueMethods();

double narrowBandDamage(const SpectralMoments& m, const SnCurve& sn, double seconds);
double steinbergDamage(const SpectralMoments& m, const SnCurve& sn, double seconds);
double dirlikDamage(const SpectralMoments& m, const SnCurve& sn, double seconds);
double tovoBenasciuttiDamage(const SpectralMoments& m, const SnCurve& sn, double seconds);
double wirschingLightDamage(const SpectralMoments& m, const SnCurve& sn, double seconds);
double zhaoBakerDamage(const SpectralMoments& m, const SnCurve& sn, double seconds);
double alpha075Damage(const SpectralMoments& m, const SnCurve& sn, double seconds);
double damageBy(FatigueMethod method, const SpectralMoments& m, const SnCurve& sn, double seconds);

// The damage of every method, by method.
struct Damage {
  std::array<double, kFatigueMethods.size()> values{};
  double of(FatigueMethod method) const { return values[static_cast<std::size_t>(method)]; }
};
Damage damageOf(const SpectralMoments& m, const SnCurve& sn, double seconds);

// The life in seconds, seconds / damage: infinite for no damage.
double lifeSeconds(double damage, double seconds);

}  // namespace quarvel::random
