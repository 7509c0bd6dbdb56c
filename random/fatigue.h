// Fatigue damage under a stationary Gaussian stress response, from its
// spectral moments: Miner's sum over an exposure of T seconds, with an S-N
// curve N = C S^-k in stress amplitude S. sigma = sqrt(m0),
// nu0 = sqrt(m2 / m0), peak rate nu_p = sqrt(m4 / m2).
//
//   narrow-band  every zero up-crossing a cycle with Rayleigh amplitudes:
//                nu0 T / C (sqrt(2) sigma)^k Gamma(1 + k/2)
//   Steinberg    three bands at 1, 2 and 3 sigma, 68.31%, 27.18% and 4.33%
//                of the nu0 T cycles:
//                nu0 T / C (0.6831 sigma^k + 0.2718 (2 sigma)^k + 0.0433 (3 sigma)^k)
//   Dirlik       the rainflow amplitude density of Dirlik (1985), with
//                Z = S / sigma, gamma = m2 / sqrt(m0 m4),
//                xm = (m1 / m0) sqrt(m2 / m4):
//                  D1 = 2 (xm - gamma^2) / (1 + gamma^2)
//                  R  = (gamma - xm - D1^2) / (1 - gamma - D1 + D1^2)
//                  D2 = (1 - gamma - D1 + D1^2) / (1 - R)
//                  D3 = 1 - D1 - D2
//                  Q  = 1.25 (gamma - D3 - D2 R) / D1
//                  p(S) = (D1/Q e^(-Z/Q) + D2 Z/R^2 e^(-Z^2/(2 R^2)) + D3 Z e^(-Z^2/2)) / sigma
//                and nu_p T cycles, whose damage integrates in closed form:
//                nu_p T / C sigma^k (D1 Q^k Gamma(1 + k) + 2^(k/2) Gamma(1 + k/2) (D2 |R|^k + D3))
//
// Each is 0 when sigma is 0. For a spectrum with no width at all (gamma =
// 1, to within 1e-9) Dirlik's parameters are 0 / 0; their limit, the
// Rayleigh distribution alone (D3 = 1), is used.
#pragma once

#include "random/spectral_moments.h"

namespace quarvel::random {

struct SnCurve {
  double k;  // slope, above 0
  double c;  // N = c S^-k, above 0
};

struct Damage {
  double narrowBand = 0.0;
  double steinberg = 0.0;
  double dirlik = 0.0;
};

double narrowBandDamage(const SpectralMoments& m, SnCurve sn, double seconds);
double steinbergDamage(const SpectralMoments& m, SnCurve sn, double seconds);
double dirlikDamage(const SpectralMoments& m, SnCurve sn, double seconds);
Damage damageOf(const SpectralMoments& m, SnCurve sn, double seconds);

}  // namespace quarvel::random
