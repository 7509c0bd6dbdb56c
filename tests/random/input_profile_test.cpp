// The input profile: the built-in profiles' levels, the log-log density,
// the profile file and its line-numbered errors.
#include "random/input_profile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarvel::random {
namespace {

InputProfile parsed(const std::string& text) {
  ProfileLoad load = parseProfile(text, "p.asd");
  EXPECT_TRUE(load.profile.has_value()) << load.error;
  return load.profile.value_or(InputProfile{});
}

std::string errorOf(const std::string& text) {
  ProfileLoad load = parseProfile(text, "p.asd");
  EXPECT_FALSE(load.profile.has_value());
  return load.error;
}

TEST(RandomInputProfile, BuiltInProfilesHaveTheirPublishedLevels) {
  // Published: 14.1, 10.0 and 6.06 Grms.
  EXPECT_NEAR(builtInProfile("gevs-qual")->grms(), 14.14, 0.005);
  EXPECT_NEAR(builtInProfile("gevs-accept")->grms(), 9.995, 0.0005);
  EXPECT_NEAR(builtInProfile("navmat")->grms(), 6.058, 0.0005);
  EXPECT_FALSE(builtInProfile("gevs").has_value());
  EXPECT_EQ(builtInProfileNames(), (std::vector<std::string>{"gevs-qual", "gevs-accept", "navmat"}));
}

TEST(RandomInputProfile, MeanSquareOfAFlatBandAndOfARampWorkedByHand) {
  const InputProfile gevs = *builtInProfile("gevs-qual");
  EXPECT_NEAR(gevs.meanSquare(50.0, 800.0), 0.16 * 750.0, 1e-9);
  EXPECT_NEAR(gevs.meanSquare(100.0, 200.0), 16.0, 1e-12);
  EXPECT_EQ(gevs.meanSquare(1.0, 20.0), 0.0);
  EXPECT_EQ(gevs.meanSquare(2000.0, 3000.0), 0.0);
  // 3 dB/octave up: G = 0.01 f / 10 from 10 to 40 Hz, area 0.001 (40^2 - 10^2) / 2.
  const InputProfile ramp = parsed("10 0.01\n40 0.04\n");
  EXPECT_NEAR(ramp.meanSquare(0.0, 100.0), 0.75, 1e-14);
  EXPECT_NEAR(ramp.grms(), std::sqrt(0.75), 1e-14);
}

TEST(RandomInputProfile, DensityIsLogLogBetweenBreakpointsAndZeroOutside) {
  const InputProfile navmat = *builtInProfile("navmat");
  EXPECT_EQ(navmat.densityAt(19.99), 0.0);
  EXPECT_EQ(navmat.densityAt(2000.01), 0.0);
  EXPECT_EQ(navmat.densityAt(20.0), 0.01);
  EXPECT_EQ(navmat.densityAt(2000.0), 0.007);
  EXPECT_EQ(navmat.densityAt(200.0), 0.04);
  EXPECT_NEAR(navmat.densityAt(40.0), 0.02, 1e-15);  // 0.01 (f / 20)^1: doubles per octave
}

TEST(RandomInputProfile, FileWithCommentsBlankLinesCommasAndCrLf) {
  const InputProfile p = parsed("# a test profile\r\n\r\n  20 0.026   # start\r\n50,0.16\r\n\t800\t1.6e-1\r\n2000 +0.026");
  ASSERT_EQ(p.points.size(), 4u);
  EXPECT_EQ(p.points[2].frequency, 800.0);
  EXPECT_EQ(p.points[2].density, 0.16);
  EXPECT_EQ(p.points[3].density, 0.026);
  EXPECT_EQ(p.name, "p.asd");
  EXPECT_FALSE(p.builtIn);
}

TEST(RandomInputProfile, MalformedFilesNameTheLineAndWhatIsWrong) {
  EXPECT_EQ(errorOf("20 0.026\n50 0.16\n30 0.1\n"),
            "p.asd line 3: the frequency 30 is not above the previous breakpoint's (line 2)");
  EXPECT_EQ(errorOf("20 0.026\n\n# c\n20 0.1\n"),
            "p.asd line 4: the frequency 20 is not above the previous breakpoint's (line 1)");
  EXPECT_EQ(errorOf("20 0.026\n50 0\n"), "p.asd line 2: the density must be finite and above 0, found 0");
  EXPECT_EQ(errorOf("20 -0.1\n50 1\n"), "p.asd line 1: the density must be finite and above 0, found -0.1");
  EXPECT_EQ(errorOf("20 0.1\n50 inf\n"), "p.asd line 2: the density must be finite and above 0, found inf");
  EXPECT_EQ(errorOf("0 0.1\n50 1\n"), "p.asd line 1: the frequency must be finite and above 0, found 0");
  EXPECT_EQ(errorOf("20 0.1\nfifty 1\n"), "p.asd line 2: the frequency 'fifty' is not a number");
  EXPECT_EQ(errorOf("20 0.1\n50 1g\n"), "p.asd line 2: the density '1g' is not a number");
  EXPECT_EQ(errorOf("20 0.1 3\n"),
            "p.asd line 1: expected two numbers, a frequency in Hz and a density in g^2/Hz, found 3 fields");
  EXPECT_EQ(errorOf("20\n"),
            "p.asd line 1: expected two numbers, a frequency in Hz and a density in g^2/Hz, found 1 fields");
  EXPECT_EQ(errorOf("# nothing\n\n"), "p.asd: no breakpoint; a profile needs at least two");
  EXPECT_EQ(errorOf(""), "p.asd: no breakpoint; a profile needs at least two");
  EXPECT_EQ(errorOf("\n20 0.1\n# end\n"), "p.asd line 2: the only breakpoint; a profile needs at least two");
}

TEST(RandomInputProfile, LoadPrefersTheBuiltInNameAndReportsUnreadableFiles) {
  ProfileLoad builtIn = loadProfile("navmat");
  ASSERT_TRUE(builtIn.profile.has_value());
  EXPECT_TRUE(builtIn.profile->builtIn);
  ProfileLoad missing = loadProfile("/nonexistent/dir/p.asd");
  EXPECT_FALSE(missing.profile.has_value());
  EXPECT_EQ(missing.error, "cannot read the profile /nonexistent/dir/p.asd");
  EXPECT_EQ(loadProfile("/").error, "cannot read the profile /");
}

}  // namespace
}  // namespace quarvel::random
