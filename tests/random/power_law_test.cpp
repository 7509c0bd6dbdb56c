// Power laws: values through two points, and integrals against closed forms
// worked by hand.
#include "random/power_law.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarvel::random {
namespace {

TEST(RandomPowerLaw, ValuesAtTheEndsAreExactAndInBetweenLogLog) {
  EXPECT_EQ(powerLawAt(20.0, 0.026, 50.0, 0.16, 20.0), 0.026);
  EXPECT_EQ(powerLawAt(20.0, 0.026, 50.0, 0.16, 50.0), 0.16);
  // At the geometric mean frequency, the geometric mean value.
  EXPECT_NEAR(powerLawAt(10.0, 1.0, 1000.0, 100.0, 100.0), 10.0, 1e-12);
  // y = f^2 through (1, 1) and (10, 100).
  EXPECT_NEAR(powerLawAt(1.0, 1.0, 10.0, 100.0, 3.0), 9.0, 1e-12);
}

TEST(RandomPowerLaw, FlatPieceIntegratesToItsAreaAndMoments) {
  EXPECT_NEAR(powerLawMoment(10.0, 2.0, 30.0, 2.0, 0), 40.0, 1e-12);
  EXPECT_NEAR(powerLawMoment(10.0, 2.0, 30.0, 2.0, 1), 2.0 * (900.0 - 100.0) / 2.0, 1e-9);
  EXPECT_NEAR(powerLawMoment(10.0, 2.0, 30.0, 2.0, 4), 2.0 * (std::pow(30.0, 5) - std::pow(10.0, 5)) / 5.0, 1e-3);
}

TEST(RandomPowerLaw, OneOverFIsALogarithm) {
  // y = 5 / f: the integral of y is 5 ln(b / a), of f^-1 y... and f y = 5 is flat.
  EXPECT_NEAR(powerLawMoment(2.0, 2.5, 200.0, 0.025, 0), 5.0 * std::log(100.0), 1e-13);
  EXPECT_NEAR(powerLawMoment(2.0, 2.5, 200.0, 0.025, 1), 5.0 * 198.0, 1e-11);
  // y = f^-2: f y = 1/f, so the first moment is ln(b / a).
  EXPECT_NEAR(powerLawMoment(3.0, 1.0 / 9.0, 7.0, 1.0 / 49.0, 1), std::log(7.0 / 3.0), 1e-15);
}

TEST(RandomPowerLaw, NearlyOneOverFKeepsItsDigits) {
  // y = f^(-1 + e), integral (b^e - a^e) / e, for small e.
  for (double e : {1e-3, 1e-6, 1e-9, -1e-7}) {
    const double a = 20.0, b = 2000.0;
    const double exact = std::pow(a, e) * std::expm1(e * std::log(b / a)) / e;  // (b^e - a^e) / e
    const double got = powerLawMoment(a, std::pow(a, -1.0 + e), b, std::pow(b, -1.0 + e), 0);
    EXPECT_NEAR(got / exact, 1.0, 1e-12) << e;
  }
}

TEST(RandomPowerLaw, SteepSlopesBothWays) {
  // y = f^12 from 1 to 2: (2^13 - 1) / 13; and falling, y = f^-12: (1 - 2^-11) / 11.
  EXPECT_NEAR(powerLawMoment(1.0, 1.0, 2.0, 4096.0, 0), (8192.0 - 1.0) / 13.0, 1e-9);
  EXPECT_NEAR(powerLawMoment(1.0, 1.0, 2.0, 1.0 / 4096.0, 0), (1.0 - 1.0 / 2048.0) / 11.0, 1e-14);
  // A drop over a hundred decades does not overflow.
  const double drop = powerLawMoment(1.0, 1e150, 1.1, 1e-150, 0);
  EXPECT_TRUE(std::isfinite(drop));
  EXPECT_GT(drop, 0.0);
}

TEST(RandomPowerLaw, ManyMomentsAgreeWithOneAtATime) {
  double m[6];
  powerLawMoments(20.0, 0.026, 50.0, 0.16, 5, m);
  for (int j = 0; j <= 5; ++j) EXPECT_NEAR(m[j] / powerLawMoment(20.0, 0.026, 50.0, 0.16, j), 1.0, 1e-13) << j;
  powerLawMoments(20.0, 0.0, 50.0, 0.0, 5, m);
  for (int j = 0; j <= 5; ++j) EXPECT_EQ(m[j], 0.0);
}

}  // namespace
}  // namespace quarvel::random
