// The input profile: the built-in profiles' levels, the log-log density,
// the profile file and its line-numbered errors.
#include "random/input_profile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarvel::random {
namespace {

// Parses the text under the file name p.asd and expects a profile back. On failure the error is
// printed through the expectation and an empty InputProfile is returned, so the calling test goes
// on and fails on its own checks instead of throwing from value().
InputProfile parsed(const std::string& text) {
  ProfileLoad load = parseProfile(text, "p.asd");
  EXPECT_TRUE(load.profile.has_value()) << load.error;
  return load.profile.value_or(InputProfile{});
}

// The counterpart of parsed: it expects the parse to fail and returns the message, which each test
// compares in full, file name and line number included.
std::string errorOf(const std::string& text) {
  ProfileLoad load = parseProfile(text, "p.asd");
  EXPECT_FALSE(load.profile.has_value());
  return load.error;
}

TEST(RandomInputProfile, BuiltInProfilesHaveTheirPublishedLevels) {
  // Published: 14.1, 10.0 and 6.06 Grms.
  EXPECT_NEAR(builtInProfile("gevs-qual")->grms(), 14.14, 0.005);
  // The tolerances are much tighter than the printed 14.1, 10.0 and 6.06. They pin the integral of
  // the built-in breakpoints themselves, so a change to any of them shows here.
  EXPECT_NEAR(builtInProfile("gevs-accept")->grms(), 9.995, 0.0005);
  EXPECT_NEAR(builtInProfile("navmat")->grms(), 6.058, 0.0005);
  // Lookup is by the whole name: "gevs" alone, a prefix of two built-in names, finds nothing.
  EXPECT_FALSE(builtInProfile("gevs").has_value());
  // The same order appears in the list of built-ins at the end of the load error in the last test.
  EXPECT_EQ(builtInProfileNames(), (std::vector<std::string>{"gevs-qual", "gevs-accept", "navmat"}));
}

TEST(RandomInputProfile, MeanSquareOfAFlatBandAndOfARampWorkedByHand) {
  const InputProfile gevs = *builtInProfile("gevs-qual");
  // Between 50 and 800 Hz gevs-qual is flat at 0.16 g^2/Hz, so the area is 0.16 x 750 = 120 g^2.
  EXPECT_NEAR(gevs.meanSquare(50.0, 800.0), 0.16 * 750.0, 1e-9);
  EXPECT_NEAR(gevs.meanSquare(100.0, 200.0), 16.0, 1e-12);
  // Both bands lie wholly outside the profile's 20 to 2000 Hz, where the density is zero, so the
  // integral is exactly 0 and is compared with EXPECT_EQ.
  EXPECT_EQ(gevs.meanSquare(1.0, 20.0), 0.0);
  EXPECT_EQ(gevs.meanSquare(2000.0, 3000.0), 0.0);
  // 3 dB/octave up: G = 0.01 f / 10 from 10 to 40 Hz, area 0.001 (40^2 - 10^2) / 2.
  const InputProfile ramp = parsed("10 0.01\n40 0.04\n");
  // The limits 0 and 100 reach past both breakpoints, and only 10 to 40 Hz counts: 0.001 x (1600 -
  // 100) / 2 = 0.75.
  EXPECT_NEAR(ramp.meanSquare(0.0, 100.0), 0.75, 1e-14);
  EXPECT_NEAR(ramp.grms(), std::sqrt(0.75), 1e-14);
}

TEST(RandomInputProfile, DensityIsLogLogBetweenBreakpointsAndZeroOutside) {
  const InputProfile navmat = *builtInProfile("navmat");
  // Just outside either end the density is zero: the end slopes are not extended beyond the
  // breakpoints.
  EXPECT_EQ(navmat.densityAt(19.99), 0.0);
  EXPECT_EQ(navmat.densityAt(2000.01), 0.0);
  // At a breakpoint the stated density comes back exactly, hence EXPECT_EQ rather than a
  // tolerance.
  EXPECT_EQ(navmat.densityAt(20.0), 0.01);
  EXPECT_EQ(navmat.densityAt(2000.0), 0.007);
  EXPECT_EQ(navmat.densityAt(200.0), 0.04);
  // Between breakpoints the density is a power law, so a point one octave up from 20 Hz on this +3
  // dB/oct rise has twice the density.
  EXPECT_NEAR(navmat.densityAt(40.0), 0.02, 1e-15);  // 0.01 (f / 20)^1: doubles per octave
}

TEST(RandomInputProfile, FileWithCommentsBlankLinesCommasAndCrLf) {
  // One text with every accepted form: a comment line, a blank line, CRLF endings, leading blanks
  // and tabs, a trailing comment, a comma as separator, an exponent and a leading plus sign.
  const InputProfile p = parsed("# a test profile\r\n\r\n  20 0.026   # start\r\n50,0.16\r\n\t800\t1.6e-1\r\n2000 +0.026");
  ASSERT_EQ(p.points.size(), 4u);
  EXPECT_EQ(p.points[2].frequency, 800.0);
  EXPECT_EQ(p.points[2].density, 0.16);
  EXPECT_EQ(p.points[3].density, 0.026);
  // The profile takes its name from the name passed to parseProfile, not from anything in the
  // text.
  EXPECT_EQ(p.name, "p.asd");
  EXPECT_FALSE(p.builtIn);
}

TEST(RandomInputProfile, MalformedFilesNameTheLineAndWhatIsWrong) {
  // Frequencies must rise strictly. The message cites both the offending line and the line of the
  // breakpoint before it.
  EXPECT_EQ(errorOf("20 0.026\n50 0.16\n30 0.1\n"),
            "p.asd line 3: the frequency 30 is not above the previous breakpoint's (line 2)");
  EXPECT_EQ(errorOf("20 0.026\n\n# c\n20 0.1\n"),
            "p.asd line 4: the frequency 20 is not above the previous breakpoint's (line 1)");
  EXPECT_EQ(errorOf("20 0.026\n50 0\n"), "p.asd line 2: the density must be finite and above 0, found 0");
  EXPECT_EQ(errorOf("20 -0.1\n50 1\n"), "p.asd line 1: the density must be finite and above 0, found -0.1");
  EXPECT_EQ(errorOf("20 0.1\n50 inf\n"), "p.asd line 2: the density must be finite and above 0, found inf");
  // A frequency of 0 is refused just as a density of 0 is. Both must be finite and above 0, as the
  // log-log interpolation needs.
  EXPECT_EQ(errorOf("0 0.1\n50 1\n"), "p.asd line 1: the frequency must be finite and above 0, found 0");
  EXPECT_EQ(errorOf("20 0.1\nfifty 1\n"), "p.asd line 2: the frequency 'fifty' is not a number");
  EXPECT_EQ(errorOf("20 0.1\n50 1g\n"), "p.asd line 2: the density '1g' is not a number");
  EXPECT_EQ(errorOf("20 0.1 3\n"),
            "p.asd line 1: expected two numbers, a frequency in Hz and a density in g^2/Hz, found 3 fields");
  EXPECT_EQ(errorOf("20\n"),
            "p.asd line 1: expected two numbers, a frequency in Hz and a density in g^2/Hz, found 1 fields");
  // A text of comments only and an empty text give the same message, with no line number.
  EXPECT_EQ(errorOf("# nothing\n\n"), "p.asd: no breakpoint; a profile needs at least two");
  EXPECT_EQ(errorOf(""), "p.asd: no breakpoint; a profile needs at least two");
  // A single breakpoint is named by its line, here 2 because the first line is blank.
  EXPECT_EQ(errorOf("\n20 0.1\n# end\n"), "p.asd line 2: the only breakpoint; a profile needs at least two");
}

// The published tables as they print them, levels and slopes both, and
// with the slopes alone: the built-in breakpoints to the tables' rounding.
TEST(RandomInputProfile, PublishedTablesWithTheirSlopesGiveTheBuiltInBreakpoints) {
  const struct {
    const char* builtIn;
    const char* table;
    // This is 0 where the table states every level, so the parsed densities must then match the
    // built-in ones exactly.
    double rounding;  // half a unit of the table's last digit
  } cases[] = {
      {"gevs-qual", "20 0.026\n20-50 +6 dB/oct\n50-800 0.16\n800-2000 -6 dB/oct\n2000 0.026\noverall 14.1 grms\n", 0.0},
      {"gevs-qual", "20-50 +6dB/oct\n50-800 0.16\n800-2000 -6dB/oct\n", 0.0005},
      {"gevs-accept", "20 0.013\n20-50 +6dB/oct\n50-800 0.08\n800-2000 -6dB/oct\n2000 0.013\noverall 10.0 Grms\n", 0.0},
      {"gevs-accept", "20-50 +6dB/oct\n50-800 0.08\n800-2000 -6dB/oct\n", 0.0005},
      {"navmat", "20-80 +3dB/oct\n80-350 0.04\n350-2000 -3dB/oct\noverall 6.06 grms\n", 0.0005},
      {"navmat", "20 0.01\n20-80 +3dB/octave\n80 0.04\n350 0.04\n350-2000 -3dB/oct\n2000 0.007\n", 0.0},
  };
  // Each table must give as many breakpoints as the built-in profile, the same frequencies
  // exactly, and the densities within the case's rounding.
  for (const auto& c : cases) {
    const InputProfile table = parsed(c.table);
    const InputProfile builtIn = *builtInProfile(c.builtIn);
    ASSERT_EQ(table.points.size(), builtIn.points.size()) << c.table;
    for (std::size_t n = 0; n < table.points.size(); ++n) {
      EXPECT_EQ(table.points[n].frequency, builtIn.points[n].frequency) << c.table;
      EXPECT_NEAR(table.points[n].density, builtIn.points[n].density, c.rounding) << c.table;
    }
    // An empty note means the table's overall line, where it has one, agrees with the level its
    // breakpoints give.
    EXPECT_EQ(overallNote(table), "") << c.table;
  }
  // A slope alone gives the level from the rounded one at its other end:
  // 0.16 / 10^(6 log2(2.5) / 10) = 0.025761, which the table rounds to 0.026.
  EXPECT_NEAR(parsed("20-50 +6dB/oct\n50-800 0.16\n").points[0].density, 0.0257610242, 1e-10);
}

TEST(RandomInputProfile, SlopesAtEitherEndInTheMiddleAndInAChain) {
  // +3 dB/oct doubles per octave, -6 dB/oct quarters.
  InputProfile p = parsed("10-40 +3dB/oct\n40-160 0.04\n160-320 -6dB/oct\n");
  ASSERT_EQ(p.points.size(), 4u);
  // Two octaves at +3 dB/oct make 6 dB, so the level at 10 Hz is 0.04 / 10^0.6. One octave at -6
  // dB/oct takes 320 Hz down by the same 6 dB.
  EXPECT_NEAR(p.points[0].density, 0.04 / std::pow(10.0, 0.6), 1e-15);
  EXPECT_NEAR(p.points[3].density, 0.04 / std::pow(10.0, 0.6), 1e-15);
  // In the middle, between two stated levels: checked, the levels kept.
  p = parsed("10 0.01\n10-40 +3dB/oct\n40-160 0.04\n");
  // Here both ends have stated levels, and the slope is only checked against them. From 0.01 to
  // 0.04 over two octaves is the 6 dB that +3 dB/oct gives.
  EXPECT_EQ(p.points[0].density, 0.01);
  EXPECT_EQ(p.points[1].density, 0.04);
  // A chain of slopes takes the one level along: 100 Hz, then 50, then 25.
  p = parsed("25-50 +6dB/oct\n50-100 -3dB/oct\n100 0.02\n");
  ASSERT_EQ(p.points.size(), 3u);
  // The level at 100 Hz is carried down the chain. The -3 dB/oct band from 50 to 100 Hz puts 50 Hz
  // 3 dB higher, at 0.02 x 10^0.3. The +6 dB/oct band from 25 to 50 Hz then puts 25 Hz 6 dB below
  // that.
  EXPECT_NEAR(p.points[1].density, 0.02 * std::pow(10.0, 0.3), 1e-15);
  EXPECT_NEAR(p.points[0].density, 0.02 * std::pow(10.0, 0.3) / std::pow(10.0, 0.6), 1e-15);
  // Bands with a gap between them: log-log across it, as between breakpoints.
  p = parsed("20-50 0.01\n100-200 0.04\n");
  // Each band gives a breakpoint at each of its ends, so two bands give four.
  EXPECT_EQ(p.points.size(), 4u);
  // 70.71 Hz is the geometric mean of 50 and 100 Hz. There, log-log interpolation between 0.01 and
  // 0.04 gives their geometric mean, 0.02.
  EXPECT_NEAR(p.densityAt(70.7106781186548), 0.02, 1e-12);
}

TEST(RandomInputProfile, StandardLinesThatCannotBeResolvedNameTheLine) {
  // In the slope case, +3 dB/oct over 20 to 50 Hz is 3 log2(2.5) = 3.97 dB, while 10 log10(0.16 /
  // 0.026) = 7.89 dB. The 3.92 dB between them is far past the 0.5 dB allowed.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"20-50 +6dB/oct\n80 0.1\n100 0.1\n",
       "p.asd line 1: the slope +6 dB/oct from 20 to 50 Hz has a level at neither end: give the density at 20 or 50 Hz"},
      {"20 0.026\n20-50 +3dB/oct\n50-800 0.16\n",
       "p.asd line 2: the slope +3 dB/oct from 20 to 50 Hz gives +3.97 dB over its band, but the levels at its ends "
       "(0.026 and 0.16 g^2/Hz) give +7.89 dB: more than 0.5 dB apart"},
      {"20-60 0.1\n50-800 0.16\n", "p.asd line 2: the band 50-800 Hz overlaps the band 20-60 Hz (line 1)"},
      {"50-800 0.16\n20-50 +6dB/oct\n",
       "p.asd line 2: the band 20-50 Hz comes before the band 50-800 Hz (line 1): write the bands in increasing frequency"},
      {"20 0.1\n60 0.1\n50-800 0.16\n",
       "p.asd line 3: the band 50-800 Hz starts below the previous breakpoint, 60 Hz (line 2)"},
      {"20-60 0.1\n50 0.16\n", "p.asd line 2: the frequency 50 is below the end of the band 20-60 Hz (line 1)"},
      {"20-50 0.1\n50-80 0.2\n", "p.asd line 2: the level 0.2 at 50 Hz differs from line 1's 0.1 g^2/Hz"},
      {"50-20 0.1\n", "p.asd line 1: the band 50-20 does not go up: 20 is not above 50"},
      {"20-x 0.1\n", "p.asd line 1: the band '20-x' is not two frequencies above 0 in Hz, such as 20-50"},
      {"20-50 +6dB\n", "p.asd line 1: '+6dB' is neither a density in g^2/Hz nor a slope such as +6dB/oct"},
      {"20-50 0\n", "p.asd line 1: the density must be finite and above 0, found 0"},
      {"20-50 x dB/oct\n", "p.asd line 1: the slope 'x' is not a number of dB/oct"},
      {"20 1\n50 1\noverall 3\n", "p.asd line 3: expected 'overall X grms' with X above 0"},
      {"overall 1 grms\n20 1\n50 1\noverall 2 grms\n", "p.asd line 4: a second overall level (the first is on line 1)"},
      {"overall 1 grms\n", "p.asd: no breakpoint; a profile needs at least two"},
  };
  // Every message is compared whole, so a change of wording fails here just as a change of rule
  // does.
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text;
  // 1e-3-like exponents are numbers, not bands.
  EXPECT_EQ(parsed("2e1-5e1 1e-2\n").points[1].frequency, 50.0);
}

TEST(RandomInputProfile, OverallIsACheckAndTheLevelShiftIsExact) {
  // Stating 4.45 Grms against 4.4497 from the breakpoints is well within the 3% the note allows,
  // so the note is empty.
  InputProfile p = parsed("20-2000 0.01\noverall 4.45 grms\n");  // sqrt(19.8) = 4.4497
  EXPECT_EQ(overallNote(p), "");
  p = parsed("20-2000 0.01\noverall 4 grms\n");
  // 4.4497 / 4 = 1.112, which is 11.2% above and past 3%. The note starts with a blank and only
  // reports: the densities stay as parsed.
  EXPECT_EQ(overallNote(p), " p.asd line 2: the profile gives 4.45 Grms, 11.2% above the overall 4 Grms stated (more "
                            "than 3%); the densities are not scaled to it");
  // The shift keeps the check on the profile as written.
  EXPECT_EQ(overallNote(shiftedBy(parsed("20-2000 0.01\noverall 4.45 grms\n"), 3.0)), "");
  const InputProfile gevs = *builtInProfile("gevs-accept");
  const InputProfile up = shiftedBy(gevs, 3.0);
  // A 3 dB shift multiplies every density, and so the mean square, by 10^0.3, about 1.995.
  EXPECT_NEAR(up.meanSquare(0, 1e4) / gevs.meanSquare(0, 1e4), std::pow(10.0, 0.3), 1e-14);
  EXPECT_EQ(up.levelDb, 3.0);
  // parseLevel needs a number followed by dB in either case, with or without a sign. A bare
  // number, a bare unit or an infinite number give no value.
  EXPECT_EQ(parseLevel("+3dB"), 3.0);
  EXPECT_EQ(parseLevel("-1.5dB"), -1.5);
  EXPECT_EQ(parseLevel("6db"), 6.0);
  EXPECT_FALSE(parseLevel("3").has_value());
  EXPECT_FALSE(parseLevel("dB").has_value());
  EXPECT_FALSE(parseLevel("infdB").has_value());
  // levelText puts a plus sign on positive levels and writes no trailing zeros: 3.0 becomes +3 dB.
  EXPECT_EQ(levelText(3.0), "+3 dB");
  EXPECT_EQ(levelText(-1.5), "-1.5 dB");
}

TEST(RandomInputProfile, LoadPrefersTheBuiltInNameAndReportsUnreadableFiles) {
  // A bare name that matches a built-in profile gives that profile, marked builtIn, with no file
  // read.
  ProfileLoad builtIn = loadProfile("navmat");
  ASSERT_TRUE(builtIn.profile.has_value());
  EXPECT_TRUE(builtIn.profile->builtIn);
  ProfileLoad missing = loadProfile("/nonexistent/dir/p.asd");
  EXPECT_FALSE(missing.profile.has_value());
  const std::string builtIns = "; nor is it a built-in profile (gevs-qual, gevs-accept, navmat)";
  // An unreadable path reports the system's reason and then lists the built-in names, since the
  // argument may have been meant as either.
  EXPECT_EQ(missing.error, "cannot read the profile /nonexistent/dir/p.asd: No such file or directory" + builtIns);
  // A directory is reported as a directory, not with the system's read error.
  EXPECT_EQ(loadProfile("/").error, "cannot read the profile /: it is a directory" + builtIns);
}

}  // namespace
}  // namespace quarvel::random
