// Fatigue damage against values worked by hand and by an independent
// script (expected_values.py: quadrature of the amplitude densities).
#include "random/fatigue.h"

#include <gtest/gtest.h>

#include <cmath>

#include "random/transfer_reader.h"

namespace quarvel::random {
namespace {

// Two flat blocks: 1 stress^2/Hz from 9 to 11 Hz and 0.25 from 95 to 105 Hz.
const SpectralMoments kTwoBlocks{4.5, 270.0, 25221.5, 251270712.9};

TEST(RandomFatigue, NarrowBandWithSlopeTwoIsTwiceTheMeanSquarePerCycle) {
  // k = 2: Gamma(2) = 1 and E[S^2] = 2 sigma^2, so D = nu0 T 2 m0 / C.
  const SpectralMoments m{4.0, 0.0, 400.0, 0.0};  // nu0 = 10 Hz
  EXPECT_NEAR(narrowBandDamage(m, {2.0, 1000.0}, 50.0), 10.0 * 50.0 * 8.0 / 1000.0, 1e-12);
}

TEST(RandomFatigue, SteinbergWithSlopeOneWeighsTheThreeBands) {
  // k = 1: (0.6831 + 2 0.2718 + 3 0.0433) sigma = 1.3566 sigma.
  const SpectralMoments m{4.0, 0.0, 400.0, 0.0};
  EXPECT_NEAR(steinbergDamage(m, {1.0, 100.0}, 3.0), 10.0 * 3.0 * 1.3566 * 2.0 / 100.0, 1e-12);
}

TEST(RandomFatigue, TwoBlocksAgainstTheIndependentScript) {
  const SnCurve sn{3.0, 1e9};
  const Damage d = damageOf(kTwoBlocks, sn, 1000.0);
  EXPECT_NEAR(d.narrowBand / 0.00268707113027, 1.0, 1e-9);
  EXPECT_NEAR(d.steinberg / 0.0028776399816, 1.0, 1e-9);
  EXPECT_NEAR(d.dirlik / 0.00177494319462, 1.0, 1e-9);
}

TEST(RandomFatigue, NoResponseNoDamage) {
  const SpectralMoments none{};
  const Damage d = damageOf(none, {6.0, 1e20}, 3600.0);
  EXPECT_EQ(d.narrowBand, 0.0);
  EXPECT_EQ(d.steinberg, 0.0);
  EXPECT_EQ(d.dirlik, 0.0);
}

TEST(RandomFatigue, ALineSpectrumFallsBackToRayleighInDirlik) {
  // All of R at 50 Hz: m_j = m0 50^j; gamma = 1, Dirlik's parameters are
  // 0 / 0, and the limit is the narrow-band damage.
  const SpectralMoments line{2.0, 100.0, 5000.0, 12500000.0};
  const SnCurve sn{4.0, 1e6};
  EXPECT_NEAR(dirlikDamage(line, sn, 10.0) / narrowBandDamage(line, sn, 10.0), 1.0, 1e-12);
}

TEST(RandomFatigue, NarrowBandAndDirlikAgreeForOneNarrowPeak) {
  // A lightly damped single degree of freedom (Q = 50, fn = 200 Hz) under
  // a flat input from 100 to 400 Hz: a narrow-band response.
  const double fn = 200.0, zeta = 0.01;
  Sweep s;
  for (double f = 100.0; f <= 400.0; f += 0.25) {
    const double r = f / fn;
    s.frequency.push_back(f);
    s.value.push_back(1.0 / (std::pow(1.0 - r * r, 2) + std::pow(2.0 * zeta * r, 2)));
  }
  const InputProfile p{"flat", false, {{100.0, 0.01}, {400.0, 0.01}}};
  const SpectralMoments m = responseOf(s, p).moments;
  for (double k : {3.0, 6.0, 9.0}) {
    const SnCurve sn{k, 1e12};
    EXPECT_NEAR(dirlikDamage(m, sn, 100.0) / narrowBandDamage(m, sn, 100.0), 1.0, 0.03) << k;
  }
}

TEST(RandomFatigue, LargeStressesAndConstantsDoNotOverflowAlone) {
  // sigma^k = 1e300 and C = 1e300 would each be near the limit; their ratio is 1.
  const SpectralMoments m{1e20, 0.0, 1e22, 0.0};  // sigma 1e10, nu0 10 Hz
  const double d = narrowBandDamage(m, {30.0, 1e300}, 1.0);
  EXPECT_NEAR(d / (10.0 * std::pow(std::sqrt(2.0), 30.0) * std::tgamma(16.0)), 1.0, 1e-10);
}

}  // namespace
}  // namespace quarvel::random
