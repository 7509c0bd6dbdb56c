// Fatigue damage against values worked by hand and by an independent
// script (fatigue_reference.py: each estimator from its paper's formulas,
// its amplitude density integrated numerically against the S-N curve).
#include "random/fatigue.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "random/transfer_reader.h"

namespace quarvel::random {
namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();  // no slope below the knee: an endurance limit

// Two flat blocks: 1 stress^2/Hz from 9 to 11 Hz and 0.25 from 95 to 105 Hz.
const SpectralMoments kTwoBlocks{4.5, 270.0, 25221.5, 251270712.9};

// Every method's damage in 1000 s, from fatigue_reference.py --table: three
// spectra, each with a plain curve, an endurance limit at 1.5 sigma and a
// knee at 2 sigma with slope 7 below it.
struct ReferenceCase {
  SpectralMoments moments;  // m0, m1, m2, m4, m0.75, m1.5
  SnCurve sn;
  std::array<double, kFatigueMethods.size()> damage;  // in the table's order
};
const ReferenceCase kReference[] = {
    // narrow peak: alpha1 0.999221, alpha2 0.996943, alpha0.75 0.999558, b 0.560645; k = 4, C = 1e12, T = 1000 s
    {{153.27072120118991, 30605.184330619475, 6120791.7479207356, 245932253243.78827, 8140.4185845211165, 432730.92072145848},
     {4.0, 1000000000000.0, 0.0, kNone},
     {0.0375562818893072, 0.0400270157841, 0.037470327760266, 0.0374054098257762, 0.035395871402627, 0.0373821491504957, 0.0375231193434741}},
    // narrow peak: alpha1 0.999221, alpha2 0.996943, alpha0.75 0.999558, b 0.560645; k = 4, C = 1e12, Se = 18.5704, T = 1000 s
    {{153.27072120118991, 30605.184330619475, 6120791.7479207356, 245932253243.78827, 8140.4185845211165, 432730.92072145848},
     {4.0, 1000000000000.0, 18.5704, kNone},
     {0.0336252736791575, 0.0368206482178004, 0.0335350227164309, 0.0334669198583608, 0.0316909929085516, 0.0334424758888118, 0.0335955822500958}},
    // narrow peak: alpha1 0.999221, alpha2 0.996943, alpha0.75 0.999558, b 0.560645; k = 4, C = 1e12, knee 24.7605, k2 = 7, T = 1000 s
    {{153.27072120118991, 30605.184330619475, 6120791.7479207356, 245932253243.78827, 8140.4185845211165, 432730.92072145848},
     {4.0, 1000000000000.0, 24.7605, 7.0},
     {0.0322545311193574, 0.0372214446779709, 0.032165100905383, 0.0320974779013892, 0.0303991017805694, 0.0320785171345847, 0.0322260500687112}},
    // wide band: alpha1 0.870302, alpha2 0.74911, alpha0.75 0.907777, b 0.571776; k = 4, C = 1e12, T = 1000 s
    {{1980.0, 1999800.0, 2666664000.0, 6399999999360000.0, 341685.92238096433, 71553459.73824047},
     {4.0, 1000000000000.0, 0.0, kNone},
     {36.3975307296859, 38.7920332825651, 28.0944064067197, 27.3633221301037, 28.994377335233, 31.7904570308178, 29.9937153564705}},
    // wide band: alpha1 0.870302, alpha2 0.74911, alpha0.75 0.907777, b 0.571776; k = 4, C = 1e12, Se = 66.7458, T = 1000 s
    {{1980.0, 1999800.0, 2666664000.0, 6399999999360000.0, 341685.92238096433, 71553459.73824047},
     {4.0, 1000000000000.0, 66.7458, kNone},
     {32.5878207823771, 35.6845940965182, 24.1730366785883, 23.0581423419428, 25.9595514683241, 28.1567857627999, 26.8542893168602}},
    // wide band: alpha1 0.870302, alpha2 0.74911, alpha0.75 0.907777, b 0.571776; k = 4, C = 1e12, knee 88.9944, k2 = 7, T = 1000 s
    {{1980.0, 1999800.0, 2666664000.0, 6399999999360000.0, 341685.92238096433, 71553459.73824047},
     {4.0, 1000000000000.0, 88.9944, 7.0},
     {31.2593461487205, 36.0730116838547, 23.2721719212226, 22.0297071245582, 24.9012847662616, 27.0281546552484, 25.7595477445235}},
    // two modes: alpha1 0.801442, alpha2 0.750056, alpha0.75 0.840591, b 0.263228; k = 4, C = 1e12, T = 1000 s
    {{4.5, 270.0, 25221.5, 251270712.9, 90.294069919246254, 2564.1059631335686},
     {4.0, 1000000000000.0, 0.0, kNone},
     {1.21281403355997e-5, 1.29260203679279e-5, 6.77789689868975e-6, 6.96304987904758e-6, 9.66171649124384e-6, 1.05975910892992e-5, 8.56967178350402e-6}},
    // two modes: alpha1 0.801442, alpha2 0.750056, alpha0.75 0.840591, b 0.263228; k = 4, C = 1e12, Se = 3.18198, T = 1000 s
    {{4.5, 270.0, 25221.5, 251270712.9, 90.294069919246254, 2564.1059631335686},
     {4.0, 1000000000000.0, 3.18198, kNone},
     {1.08586964673382e-5, 1.18905803867761e-5, 5.23090573863977e-6, 5.41008413208643e-6, 8.65043146177491e-6, 9.38636718289522e-6, 7.672690300972e-6}},
    // two modes: alpha1 0.801442, alpha2 0.750056, alpha0.75 0.840591, b 0.263228; k = 4, C = 1e12, knee 4.24264, k2 = 7, T = 1000 s
    {{4.5, 270.0, 25221.5, 251270712.9, 90.294069919246254, 2564.1059631335686},
     {4.0, 1000000000000.0, 4.24264, 7.0},
     {1.04160314606327e-5, 1.20200104473058e-5, 4.98506448034045e-6, 5.13832941062094e-6, 8.29778846152618e-6, 9.0101000451535e-6, 7.35990584164528e-6}},
};

TEST(RandomFatigue, EveryMethodOnThreeSpectraAndThreeCurvesAgainstTheIndependentScript) {
  for (std::size_t n = 0; n < std::size(kReference); ++n) {
    const ReferenceCase& c = kReference[n];
    const Damage d = damageOf(c.moments, c.sn, 1000.0);
    for (const FatigueMethodName& method : kFatigueMethods) {
      const double expected = c.damage[static_cast<std::size_t>(method.method)];
      EXPECT_NEAR(d.of(method.method) / expected, 1.0, 1e-9) << "case " << n << ", " << method.name;
      EXPECT_EQ(damageBy(method.method, c.moments, c.sn, 1000.0), d.of(method.method));
    }
  }
}

TEST(RandomFatigue, NarrowBandWithSlopeTwoIsTwiceTheMeanSquarePerCycle) {
  // k = 2: Gamma(2) = 1 and E[S^2] = 2 sigma^2, so D = nu0 T 2 m0 / C.
  const SpectralMoments m{4.0, 0.0, 400.0, 0.0};  // nu0 = 10 Hz
  EXPECT_NEAR(narrowBandDamage(m, {2.0, 1000.0}, 50.0), 10.0 * 50.0 * 8.0 / 1000.0, 1e-12);
}

TEST(RandomFatigue, SteinbergWeighsTheThreeBandsAsPublished) {
  // k = 1: (0.683 + 2 0.271 + 3 0.0433) sigma = 1.3549 sigma.
  const SpectralMoments m{4.0, 0.0, 400.0, 0.0};  // sigma 2, nu0 10 Hz
  EXPECT_NEAR(steinbergDamage(m, {1.0, 100.0}, 3.0), 10.0 * 3.0 * 1.3549 * 2.0 / 100.0, 1e-12);
  // An endurance limit between 1 and 2 sigma: the 1-sigma band does nothing.
  EXPECT_NEAR(steinbergDamage(m, {1.0, 100.0, 3.0}, 3.0), 10.0 * 3.0 * (2.0 * 0.271 + 3.0 * 0.0433) * 2.0 / 100.0,
              1e-12);
  // A knee at 3 sigma = 6, slope 2 below: the 1 and 2 sigma bands have N = 100 6^-1 (S / 6)^-2.
  const double below = 6.0 / 100.0 / 36.0;
  EXPECT_NEAR(steinbergDamage(m, {1.0, 100.0, 6.0, 2.0}, 3.0),
              10.0 * 3.0 * (0.683 * below * 4.0 + 0.271 * below * 16.0 + 0.0433 * 6.0 / 100.0), 1e-12);
}

TEST(RandomFatigue, TwoBlocksAgainstTheIndependentScript) {
  const SnCurve sn{3.0, 1e9};
  const Damage d = damageOf(kTwoBlocks, sn, 1000.0);
  EXPECT_NEAR(d.of(FatigueMethod::narrowBand) / 0.00268707113027, 1.0, 1e-9);
  EXPECT_NEAR(d.of(FatigueMethod::steinberg) / 0.0028729947077046, 1.0, 1e-9);
  EXPECT_NEAR(d.of(FatigueMethod::dirlik) / 0.00177494319462, 1.0, 1e-9);
}

TEST(RandomFatigue, NoResponseNoDamageAndAnInfiniteLife) {
  const SpectralMoments none{};
  const Damage d = damageOf(none, {6.0, 1e20}, 3600.0);
  for (double value : d.values) EXPECT_EQ(value, 0.0);
  EXPECT_EQ(lifeSeconds(0.0, 3600.0), std::numeric_limits<double>::infinity());
  EXPECT_EQ(lifeSeconds(0.5, 3600.0), 7200.0);
}

TEST(RandomFatigue, ALineSpectrumFallsBackToNarrowBand) {
  // All of R at 50 Hz: m_j = m0 50^j; alpha2 = 1, Dirlik's and
  // Tovo-Benasciutti's parameters are 0 / 0, and the limit is narrow-band.
  const SpectralMoments line{2.0, 100.0, 5000.0, 12500000.0, 2.0 * std::pow(50.0, 0.75), 2.0 * std::pow(50.0, 1.5)};
  for (const SnCurve& sn : {SnCurve{4.0, 1e6}, SnCurve{4.0, 1e6, 2.0}, SnCurve{4.0, 1e6, 2.0, 9.0}}) {
    const double narrow = narrowBandDamage(line, sn, 10.0);
    for (const FatigueMethodName& method : kFatigueMethods) {
      if (method.method == FatigueMethod::steinberg) continue;
      EXPECT_NEAR(damageBy(method.method, line, sn, 10.0) / narrow, 1.0, 1e-12) << method.name << " " << sn.knee;
    }
  }
}

TEST(RandomFatigue, EveryBandwidthMethodTendsToNarrowBandForOneSharpPeak) {
  // A lightly damped single degree of freedom (Q = 50, fn = 200 Hz) under
  // a flat input from 100 to 400 Hz: alpha2 above 0.99. Wirsching-Light's
  // factor goes with sqrt(1 - alpha2^2), 0.1 here: it is looser.
  const double fn = 200.0, zeta = 0.01;
  Sweep s;
  for (double f = 100.0; f <= 400.0; f += 0.25) {
    const double r = f / fn;
    s.frequency.push_back(f);
    s.value.push_back(1.0 / (std::pow(1.0 - r * r, 2) + std::pow(2.0 * zeta * r, 2)));
  }
  const InputProfile p{"flat", false, {{100.0, 0.01}, {400.0, 0.01}}};
  const SpectralMoments m = responseOf(s, p).moments;
  ASSERT_GT(m.m2 / std::sqrt(m.m0 * m.m4), 0.99);
  for (double k : {3.0, 6.0, 9.0}) {
    const SnCurve sn{k, 1e12};
    const double narrow = narrowBandDamage(m, sn, 100.0);
    for (FatigueMethod method : {FatigueMethod::dirlik, FatigueMethod::tovoBenasciutti, FatigueMethod::zhaoBaker,
                                 FatigueMethod::alpha075})
      EXPECT_NEAR(damageBy(method, m, sn, 100.0) / narrow, 1.0, 0.03) << k << " " << nameOf(method).name;
  }
}

TEST(RandomFatigue, ASecondSlopeEqualToTheFirstIsThePlainCurveExactly) {
  for (const ReferenceCase& c : kReference) {
    const SnCurve plain{c.sn.k, c.sn.c};
    const SnCurve same{c.sn.k, c.sn.c, 3.0 * std::sqrt(c.moments.m0), c.sn.k};
    for (const FatigueMethodName& method : kFatigueMethods)
      EXPECT_EQ(damageBy(method.method, c.moments, same, 1000.0), damageBy(method.method, c.moments, plain, 1000.0))
          << method.name;
  }
}

TEST(RandomFatigue, AnEnduranceLimitFarAboveEveryAmplitudeLeavesNoDamage) {
  // At 60 sigma the Rayleigh tails are below the smallest double; Dirlik's
  // and Zhao-Baker's slower tails leave a trace, 1e-100 of the plain damage.
  for (const ReferenceCase& c : kReference) {
    const SnCurve plain{c.sn.k, c.sn.c};
    const SnCurve high{c.sn.k, c.sn.c, 60.0 * std::sqrt(c.moments.m0)};
    for (const FatigueMethodName& method : kFatigueMethods)
      EXPECT_LT(damageBy(method.method, c.moments, high, 1000.0), 1e-90 * damageBy(method.method, c.moments, plain, 1000.0))
          << method.name;
  }
}

TEST(RandomFatigue, TheCurveIsContinuousAtTheKnee) {
  const SnCurve sn{5.0, 1e15, 40.0, 9.0};
  EXPECT_NEAR(sn.cycleDamage(40.0 * (1.0 - 1e-12)) / sn.cycleDamage(40.0), 1.0, 1e-10);
  EXPECT_NEAR(sn.cycleDamage(20.0) / sn.cycleDamage(40.0) / std::pow(0.5, 9.0), 1.0, 1e-14);
  EXPECT_NEAR(sn.cycleDamage(80.0) / sn.cycleDamage(40.0) / std::pow(2.0, 5.0), 1.0, 1e-14);
  EXPECT_EQ(SnCurve({5.0, 1e15, 40.0}).cycleDamage(39.9), 0.0);
  EXPECT_EQ(sn.cycleDamage(0.0), 0.0);
}

TEST(RandomFatigue, TheMethodTableNamesEachMethodOnce) {
  std::string names;
  for (const FatigueMethodName& method : kFatigueMethods) {
    EXPECT_EQ(fatigueMethodNamed(method.name), method.method);
    EXPECT_EQ(&nameOf(method.method), &method);
    names += std::string(method.name) + "/" + std::string(method.column) + " ";
  }
  EXPECT_EQ(names,
            "narrowband/narrowband steinberg/steinberg dirlik/dirlik tovo-benasciutti/tovo_benasciutti "
            "wirsching-light/wirsching_light zhao-baker/zhao_baker alpha075/alpha075 ");
  EXPECT_FALSE(fatigueMethodNamed("Dirlik"));
  EXPECT_FALSE(fatigueMethodNamed("all"));
}

TEST(RandomFatigue, LargeStressesAndConstantsDoNotOverflowAlone) {
  // sigma^k = 1e300 and C = 1e300 would each be near the limit; their ratio is 1.
  const SpectralMoments m{1e20, 0.0, 1e22, 0.0};  // sigma 1e10, nu0 10 Hz
  const double d = narrowBandDamage(m, {30.0, 1e300}, 1.0);
  EXPECT_NEAR(d / (10.0 * std::pow(std::sqrt(2.0), 30.0) * std::tgamma(16.0)), 1.0, 1e-10);
  EXPECT_NEAR(narrowBandDamage(m, {30.0, 1e300, 1e10, 40.0}, 1.0) / d, 1.0, 0.5);  // finite, and of that order
  // A knee so far above a tiny response that (knee / sigma)^2 overflows:
  // no damage above it, and the second slope's closed form below.
  const SpectralMoments tiny{1e-300, 0.0, 1e-298, 0.0};  // sigma 1e-150, nu0 10 Hz
  EXPECT_EQ(narrowBandDamage(tiny, {3.0, 1e9, 1e10}, 1.0), 0.0);
  EXPECT_EQ(dirlikDamage(SpectralMoments{1e-300, 1e-299, 1e-298, 1e-295}, {3.0, 1e9, 1e10}, 1.0), 0.0);
  const double below = narrowBandDamage(tiny, {3.0, 1e9, 1e10, 1.0}, 1.0);
  EXPECT_NEAR(below / (10.0 * 1e10 * 1e10 / 1e9 * std::sqrt(2.0) * 1e-150 * std::tgamma(1.5)), 1.0, 1e-12);
}

}  // namespace
}  // namespace quarvel::random
