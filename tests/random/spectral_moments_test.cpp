// The response on the union grid: band limits, the pieces of |H|^2 (power
// law or straight line next to a zero), and known answers.
#include "random/spectral_moments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quarvel::random {
namespace {

InputProfile flat(double low, double high, double g) { return InputProfile{"flat", false, {{low, g}, {high, g}}}; }

Sweep sweepOf(std::vector<double> f, std::vector<double> h) { return Sweep{std::move(f), std::move(h)}; }

// f from `low` to `high` in steps of `step`, |H|^2 = 1.
Sweep unitSweep(double low, double high, double step) {
  Sweep s;
  for (double f = low; f <= high + 1e-9; f += step) {
    s.frequency.push_back(f);
    s.value.push_back(1.0);
  }
  return s;
}

TEST(RandomSpectralMoments, FlatResponseUnderEachBuiltInProfileGivesItsGrms) {
  for (const char* name : {"gevs-qual", "gevs-accept", "navmat"}) {
    const InputProfile p = *builtInProfile(name);
    const Response r = responseOf(unitSweep(10.0, 3000.0, 10.0), p);
    EXPECT_NEAR(r.rms() / p.grms(), 1.0, 1e-14) << name;
    EXPECT_EQ(r.bandLow, 20.0);
    EXPECT_EQ(r.bandHigh, 2000.0);
  }
}

TEST(RandomSpectralMoments, FlatTimesFlatGivesClosedFormMoments) {
  // R = 0.5 from 10 to 30 Hz: m_j = 0.5 (30^(j+1) - 10^(j+1)) / (j + 1).
  const Response r = responseOf(sweepOf({5.0, 12.5, 30.0, 50.0}, {2.0, 2.0, 2.0, 2.0}), flat(10.0, 30.0, 0.25));
  EXPECT_NEAR(r.moments.m0, 10.0, 1e-12);
  EXPECT_NEAR(r.moments.m1, 0.5 * (900.0 - 100.0) / 2.0, 1e-10);
  EXPECT_NEAR(r.moments.m2, 0.5 * (27000.0 - 1000.0) / 3.0, 1e-8);
  EXPECT_NEAR(r.moments.m4, 0.5 * (24300000.0 - 100000.0) / 5.0, 1e-4);
  EXPECT_NEAR(r.moments.m075 / (0.5 * (std::pow(30.0, 1.75) - std::pow(10.0, 1.75)) / 1.75), 1.0, 1e-14);
  EXPECT_NEAR(r.moments.m15 / (0.5 * (std::pow(30.0, 2.5) - std::pow(10.0, 2.5)) / 2.5), 1.0, 1e-14);
  EXPECT_NEAR(r.zeroCrossingRate(), std::sqrt(r.moments.m2 / 10.0), 1e-12);
  EXPECT_NEAR(r.peakRate(), std::sqrt(r.moments.m4 / r.moments.m2), 1e-12);
  EXPECT_EQ(r.bandLow, 10.0);
  EXPECT_EQ(r.bandHigh, 30.0);
}

TEST(RandomSpectralMoments, PowerLawOfTheSweepIsKeptAcrossABreakpoint) {
  // |H|^2 = f^2 / 100 through (10, 1) and (100, 100) only; G = 1 from 20
  // to 50 and 1/f-shaped above... here flat 1 with a breakpoint at 40.
  // m0 = (50^3 - 20^3) / 300.
  const InputProfile p{"p", false, {{20.0, 1.0}, {40.0, 1.0}, {50.0, 1.0}}};
  const Response r = responseOf(sweepOf({10.0, 100.0}, {1.0, 100.0}), p);
  EXPECT_NEAR(r.moments.m0, (125000.0 - 8000.0) / 300.0, 1e-10);
  EXPECT_EQ(r.peakFrequency, 50.0);
  EXPECT_NEAR(r.peakDensity, 25.0, 1e-12);
}

TEST(RandomSpectralMoments, FractionalOrdersOfAStraightLineNextToAZero) {
  // |H|^2 from 0 at 10 Hz to 1 at 20 Hz, a straight line, under G = 1:
  // R = (f - 10) / 10, m_j = [f^(j+2) / (j+2) - 10 f^(j+1) / (j+1)] / 10 from 10 to 20.
  const Response r = responseOf(sweepOf({10.0, 20.0}, {0.0, 1.0}), flat(10.0, 20.0, 1.0));
  auto exact = [](double j) {
    auto f = [j](double x) { return (std::pow(x, j + 2.0) / (j + 2.0) - 10.0 * std::pow(x, j + 1.0) / (j + 1.0)) / 10.0; };
    return f(20.0) - f(10.0);
  };
  EXPECT_NEAR(r.moments.m0 / exact(0.0), 1.0, 1e-13);
  EXPECT_NEAR(r.moments.m075 / exact(0.75), 1.0, 1e-13);
  EXPECT_NEAR(r.moments.m15 / exact(1.5), 1.0, 1e-13);
  EXPECT_NEAR(r.moments.m4 / exact(4.0), 1.0, 1e-13);
}

TEST(RandomSpectralMoments, IntegrandOneOverFIsALogarithm) {
  // |H|^2 = 1 and G = 0.1 (20 / f) from 20 to 2000: m0 = 2 ln(100), m1 = 0.1 * 20 * 1980.
  const InputProfile p{"p", false, {{20.0, 0.1}, {2000.0, 0.001}}};
  const Response r = responseOf(unitSweep(10.0, 3000.0, 10.0), p);
  EXPECT_NEAR(r.moments.m0, 2.0 * std::log(100.0), 1e-13);
  EXPECT_NEAR(r.moments.m1, 2.0 * 1980.0, 1e-9);
}

TEST(RandomSpectralMoments, AZeroEndMakesTheSweepIntervalAStraightLine) {
  // |H|^2 from 0 at 10 Hz to 4 at 20 Hz, straight; G = 1: m0 = 20,
  // m1 = integral of 0.4 (f - 10) f = 0.4 (20^3 - 10^3) / 3 - 4 (20^2 - 10^2) / 2.
  const Response r = responseOf(sweepOf({10.0, 20.0}, {0.0, 4.0}), flat(1.0, 100.0, 1.0));
  EXPECT_NEAR(r.moments.m0, 20.0, 1e-12);
  EXPECT_NEAR(r.moments.m1, 0.4 * 7000.0 / 3.0 - 4.0 * 300.0 / 2.0, 1e-10);
  EXPECT_EQ(r.peakFrequency, 20.0);
  // The same line cut by a breakpoint at 15 Hz gives the same integral.
  const InputProfile cut{"p", false, {{1.0, 1.0}, {15.0, 1.0}, {100.0, 1.0}}};
  EXPECT_NEAR(responseOf(sweepOf({10.0, 20.0}, {0.0, 4.0}), cut).moments.m0, 20.0, 1e-12);
  // Both ends 0: no response.
  EXPECT_EQ(responseOf(sweepOf({10.0, 20.0}, {0.0, 0.0}), flat(1.0, 100.0, 1.0)).moments.m0, 0.0);
}

TEST(RandomSpectralMoments, PeakOfALineTimesAFallingProfileLiesInside) {
  // |H|^2 = f - 10 (0 at 10, 90 at 100), G = 1000 / f^2 from 10 to 100:
  // R = 1000 (f - 10) / f^2, highest at f = 20 where R = 25.
  const InputProfile p{"p", false, {{10.0, 10.0}, {100.0, 0.1}}};
  const Response r = responseOf(sweepOf({10.0, 100.0}, {0.0, 90.0}), p);
  EXPECT_NEAR(r.peakFrequency, 20.0, 1e-9);
  EXPECT_NEAR(r.peakDensity, 25.0, 1e-12);
  // m0 = 1000 (ln 10 - 10 (1/10 - 1/100)) = 1000 (ln 10 - 0.9).
  EXPECT_NEAR(r.moments.m0, 1000.0 * (std::log(10.0) - 0.9), 1e-9);
}

TEST(RandomSpectralMoments, BandIsWhereSweepAndProfileBothExist) {
  const Sweep s = unitSweep(100.0, 200.0, 10.0);
  const Response narrower = responseOf(s, flat(50.0, 400.0, 0.5));
  EXPECT_EQ(narrower.bandLow, 100.0);
  EXPECT_EQ(narrower.bandHigh, 200.0);
  EXPECT_NEAR(narrower.moments.m0, 50.0, 1e-12);
  const Response apart = responseOf(s, flat(300.0, 400.0, 0.5));
  EXPECT_EQ(apart.moments.m0, 0.0);
  EXPECT_EQ(apart.rms(), 0.0);
  EXPECT_EQ(apart.zeroCrossingRate(), 0.0);
  EXPECT_EQ(apart.peakRate(), 0.0);
  EXPECT_EQ(apart.peakFrequency, 0.0);
  EXPECT_TRUE(responseDensity(s, flat(300.0, 400.0, 0.5)).empty());
  // Touching at one frequency only: no band either.
  EXPECT_EQ(responseOf(s, flat(200.0, 400.0, 0.5)).moments.m0, 0.0);
}

TEST(RandomSpectralMoments, DensityIsGivenOnTheUnionGrid) {
  const InputProfile p{"p", false, {{15.0, 1.0}, {25.0, 2.0}, {60.0, 2.0}}};
  const std::vector<DensityPoint> d = responseDensity(sweepOf({10.0, 20.0, 30.0, 40.0}, {1.0, 1.0, 3.0, 3.0}), p);
  ASSERT_EQ(d.size(), 5u);
  const double expected[] = {15.0, 20.0, 25.0, 30.0, 40.0};
  for (std::size_t n = 0; n < d.size(); ++n) EXPECT_EQ(d[n].frequency, expected[n]);
  EXPECT_EQ(d[0].density, 1.0);
  EXPECT_EQ(d[3].density, 6.0);
  EXPECT_EQ(d[4].density, 6.0);
}

TEST(RandomSpectralMoments, DensityOfAStraightLinePieceHasPointsInside) {
  // |H|^2 from 0 at 10 Hz to 4 at 20 Hz, G = 1: R = 0.4 (f - 10), drawn
  // with 15 points inside the piece.
  const std::vector<DensityPoint> d = responseDensity(sweepOf({10.0, 20.0}, {0.0, 4.0}), flat(1.0, 100.0, 1.0));
  ASSERT_EQ(d.size(), 17u);
  for (const DensityPoint& p : d) EXPECT_NEAR(p.density, 0.4 * (p.frequency - 10.0), 1e-12) << p.frequency;
  EXPECT_EQ(d[8].frequency, 15.0);
}

// The transmissibility of a single degree of freedom, fn = 100 Hz, Q = 10,
// sampled at 0.5 Hz from 1 to 20,000 Hz under a flat 0.04 g^2/Hz: the
// mean square is (pi / 2) fn (Q + 1 / Q) G over an unbounded band.
TEST(RandomSpectralMoments, SingleDegreeOfFreedomMeanSquare) {
  const double fn = 100.0, q = 10.0, zeta = 1.0 / (2.0 * q), g = 0.04;
  Sweep s;
  for (int n = 2; n <= 40000; ++n) {
    const double f = 0.5 * n, r = f / fn;
    s.frequency.push_back(f);
    s.value.push_back((1.0 + std::pow(2.0 * zeta * r, 2)) / (std::pow(1.0 - r * r, 2) + std::pow(2.0 * zeta * r, 2)));
  }
  const Response r = responseOf(s, flat(1.0, 20000.0, g));
  const double exact = std::numbers::pi / 2.0 * fn * (q + 1.0 / q) * g;
  EXPECT_NEAR(r.moments.m0 / exact, 1.0, 0.005);
  EXPECT_NEAR(r.zeroCrossingRate() / fn, 1.0, 0.1);
  // Against quadrature of the continuous curve over the same band
  // (expected_values.py): m0 63.41997, nu0 106.1299 (the tail above fn
  // raises nu0). The power-law pieces between 0.5 Hz samples fall short of
  // the resonance's curvature by about 0.04%.
  EXPECT_NEAR(r.moments.m0 / 63.4199687656, 1.0, 1e-3);
  EXPECT_NEAR(r.zeroCrossingRate() / 106.129939998, 1.0, 1e-4);
  EXPECT_EQ(r.peakFrequency, 100.0);
}

}  // namespace
}  // namespace quarvel::random
