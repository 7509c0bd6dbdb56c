// The table and random.csv: orders, columns, and what an element with no
// response shows.
#include "random/random_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/os_support.h"

namespace quarvel::random {
namespace {

// For m0 = 4 the tests below expect rms 2, 3 sigma 6 and 10 Hz for the zero-crossing rate, peak
// rate and peak. The peak density m0 / 5 appears as 0.8. The label must be integer text, since
// std::stoll parses it into the id.
ElementResult element(const std::string& label, double m0) {
  ElementResult r;
  r.label = label;
  r.id = std::stoll(label);
  r.response.moments = {m0, 10.0 * m0, 100.0 * m0, 10000.0 * m0};
  r.response.peakFrequency = 10.0;
  r.response.peakDensity = m0 / 5.0;
  return r;
}

// What printTable() writes, through a file in a directory of its own (in
// binary mode, so the text is the same on every system).
std::string printed(const std::vector<ElementResult>& ranked, const Options& options) {
  // Each call writes into a fresh directory and removes it afterwards. If the file cannot be
  // opened, the returned marker text makes the comparison fail and shows the path.
  const std::filesystem::path folder = test::makeUniqueDirectory("quarvel-random-table-");
  const std::filesystem::path path = folder / "table.txt";
  std::FILE* out = std::fopen(path.string().c_str(), "wb");
  if (out == nullptr) return "<cannot write " + path.string() + ">";
  printTable(out, ranked, options);
  std::fclose(out);
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  std::filesystem::remove_all(folder);
  return text.str();
}

// Options with nothing set give only the seven response columns.
TEST(RandomSummary, CsvColumnsFollowTheOptions) {
  Options options;
  std::vector<ElementResult> results = {element("-3", 4.0), element("12", 1.0)};
  EXPECT_EQ(csvText(results, options),
            "element,rms_stress,three_sigma_stress,zero_crossing_hz,peak_rate_hz,peak_hz,peak_response_asd\n"
            "-3,2,6,10,10,10,0.8\n"
            "12,1,3,10,10,10,0.2\n");
  options.allowable = 9.0;
  options.sn = SnCurve{3.0, 1e9};
  options.duration = 1.0;
  results[0].margin = 0.5;
  // The seven damage slots are matched against the expected columns below: 1/3 narrowband, 2
  // Steinberg, 3 Dirlik, 4 Tovo-Benasciutti, 5 Wirsching-Light, 6 Zhao-Baker and 8 alpha075. Each
  // life is duration / damage, e.g. 1 / (1/3) = 3. Zero damage gives inf.
  results[0].damage = Damage{{1.0 / 3.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0}};
  results[0].peakStress = 4.5;
  results[0].peakMargin = 1.0;
  results[1].margin = 2.0;
  results[1].damage = Damage{};
  // The default methods: the damage columns, then the life in seconds, then
  // the expected peak and its margin (n/a where there is none).
  EXPECT_EQ(csvText(results, options),
            "element,rms_stress,three_sigma_stress,zero_crossing_hz,peak_rate_hz,peak_hz,peak_response_asd,"
            "margin_of_safety,damage_narrowband,damage_steinberg,damage_dirlik,damage_tovo_benasciutti,"
            "life_narrowband,life_steinberg,life_dirlik,life_tovo_benasciutti,peak_stress,peak_margin_of_safety\n"
            "-3,2,6,10,10,10,0.8,0.5,0.3333333333,2,3,4,3,0.5,0.3333333333,0.25,4.5,1\n"
            "12,1,3,10,10,10,0.2,2,0,0,0,0,inf,inf,inf,inf,n/a,n/a\n");
  // --methods: the columns in the order of the list.
  options.allowable.reset();
  // With the allowable reset, the margin and peak-margin columns disappear while peak_stress
  // stays. Lives now use 3600 s, e.g. 3600 / 8 = 450 for alpha075.
  options.duration = 3600.0;
  options.methods = {FatigueMethod::alpha075, FatigueMethod::zhaoBaker, FatigueMethod::wirschingLight,
                     FatigueMethod::narrowBand};
  results.pop_back();
  EXPECT_EQ(csvText(results, options),
            "element,rms_stress,three_sigma_stress,zero_crossing_hz,peak_rate_hz,peak_hz,peak_response_asd,"
            "damage_alpha075,damage_zhao_baker,damage_wirsching_light,damage_narrowband,"
            "life_alpha075,life_zhao_baker,life_wirsching_light,life_narrowband,peak_stress\n"
            "-3,2,6,10,10,10,0.8,8,6,5,0.3333333333,450,600,720,10800,4.5\n");
}

// The margins with a factor of safety and the expected peak over the
// duration: nu0 = 10 Hz here, so nu0 T is 10 T; below e there is no peak.
TEST(RandomSummary, MarginsPeaksAndDamageFromTheOptions) {
  // Margin is allowable / (factor x 3 sigma) - 1 with 3 sigma = 6, e.g. 30 / (1.5 x 6) - 1 =
  // 2.333. The peak factors fit sqrt(2 ln x) + 0.5772 / sqrt(2 ln x) with x = nu0 T, e.g. x = 10
  // gives 2.146 + 0.269 = 2.415. The third case has x = 2.718, just below e.
  const struct {
    double allowable, factor, seconds;
    double margin, peakFactor;  // peakFactor 0: n/a
  } cases[] = {
      {30.0, 1.0, 1.0, 30.0 / 6.0 - 1.0, 2.414943101336343},         // nu0 T = 10
      {30.0, 1.5, 360.0, 30.0 / (1.5 * 6.0) - 1.0, 4.189529014992966},  // nu0 T = 3600
      {30.0, 1.25, 0.2718, 30.0 / (1.25 * 6.0) - 1.0, 0.0},            // nu0 T just below e
  };
  for (const auto& c : cases) {
    Options options;
    options.allowable = c.allowable;
    options.safetyFactor = c.factor;
    options.duration = c.seconds;
    options.sn = SnCurve{3.0, 1e9};
    ElementResult r = element("1", 4.0);  // sigma 2, nu0 10 Hz
    addVerdicts(r, options);
    ASSERT_TRUE(r.margin.has_value());
    EXPECT_NEAR(*r.margin, c.margin, 1e-15) << c.factor;
    ASSERT_TRUE(r.damage.has_value());
    // Damage is compared as a ratio to narrowBandDamage called with the same curve and duration.
    // This checks that addVerdicts takes both from the options.
    EXPECT_NEAR(r.damage->of(FatigueMethod::narrowBand) / narrowBandDamage(r.response.moments, *options.sn, c.seconds),
                1.0, 1e-15);
    if (c.peakFactor == 0.0) {
      EXPECT_FALSE(r.peakStress || r.peakMargin) << c.seconds;
      continue;
    }
    ASSERT_TRUE(r.peakStress && r.peakMargin) << c.seconds;
    EXPECT_NEAR(*r.peakStress, 2.0 * c.peakFactor, 1e-13);
    EXPECT_NEAR(*r.peakMargin, c.allowable / (c.factor * 2.0 * c.peakFactor) - 1.0, 1e-13);
  }
  // No stress at all: an infinite margin; no duration: no peak and no damage.
  Options options;
  // With m0 = 0, 3 sigma is zero, so the margin is infinite. Neither duration nor curve is set, so
  // no peak and no damage are made.
  options.allowable = 10.0;
  ElementResult quiet = element("2", 0.0);
  addVerdicts(quiet, options);
  EXPECT_TRUE(std::isinf(*quiet.margin));
  EXPECT_FALSE(quiet.peakStress || quiet.damage);
}

TEST(RandomSummary, UnitsAndMarginsInWords) {
  // The length word follows the value of 1 g: 386 in, 9806.65 mm, 9.80665 m and 32.174 ft. Any
  // other value gives "report length units", and no value gives a different sentence.
  EXPECT_EQ(unitsLine("psi", 386.0), " units: stress in psi; acceleration in g, 1 g = 386 in/s^2 (quarvel-run.txt)");
  EXPECT_EQ(unitsLine("MPa", 9806.65), " units: stress in MPa; acceleration in g, 1 g = 9806.65 mm/s^2 (quarvel-run.txt)");
  EXPECT_EQ(unitsLine("Pa", 9.80665), " units: stress in Pa; acceleration in g, 1 g = 9.80665 m/s^2 (quarvel-run.txt)");
  EXPECT_EQ(unitsLine("psf", 32.174), " units: stress in psf; acceleration in g, 1 g = 32.174 ft/s^2 (quarvel-run.txt)");
  EXPECT_EQ(unitsLine("report units", 100.0),
            " units: stress in report units; acceleration in g, 1 g = 100 report length units/s^2 (quarvel-run.txt)");
  EXPECT_EQ(unitsLine("report units", std::nullopt),
            " units: stress in report units; acceleration in g (no quarvel-run.txt says what 1 g is in the report's "
            "units)");
  // "psi" stays bare, while a name with a blank or a slash is bracketed. True asks for the
  // superscript two instead of ^2.
  EXPECT_EQ(squaredUnit("psi", false), "psi^2");
  EXPECT_EQ(squaredUnit("report units", true), "(report units)\u00b2");
  EXPECT_EQ(squaredUnit("N/mm2", false), "(N/mm2)^2");
  Options options;
  options.allowable = 25000.0;
  // A safety factor of 1 is left out of the text. The second argument replaces "3 sigma".
  EXPECT_EQ(marginText(options), "25000 / (3 sigma) - 1");
  options.safetyFactor = 1.4;
  EXPECT_EQ(marginText(options, "peak stress"), "25000 / (1.4 x peak stress) - 1");
}

// Columns follow the methods list: Tovo-Benasciutti takes slot 3 (2.0) and Steinberg slot 1 (0.5).
// Life in hours is 7200 / damage / 3600, e.g. 7200 / 0.5 / 3600 = 4. A peak stress is only printed
// when set, so element 22 shows n/a.
TEST(RandomSummary, TableGivesEachMethodsDamageAndThenTheLifeInHours) {
  Options options;
  options.sn = SnCurve{3.0, 1e9};
  options.duration = 7200.0;
  options.methods = {FatigueMethod::tovoBenasciutti, FatigueMethod::steinberg};
  std::vector<ElementResult> r = {element("1", 9.0), element("22", 4.0)};
  r[0].damage = Damage{{1.0, 0.5, 0.0, 2.0, 0.0, 0.0, 0.0}};
  r[1].damage = Damage{};
  r[0].peakStress = 12.5;
  EXPECT_EQ(printed(r, options),
            "  element   rms stress      3 sigma   nu0 (Hz)  peak (Hz)  peak stress  Tovo-Benasciutti    Steinberg\n"
            "        1   3.0000e+00   9.0000e+00      10.00      10.00   1.2500e+01         2.000e+00    5.000e-01\n"
            "       22   2.0000e+00   6.0000e+00      10.00      10.00          n/a         0.000e+00    0.000e+00\n"
            "\n"
            " life in hours (7200 s / damage)\n"
            "  element  Tovo-Benasciutti    Steinberg\n"
            "        1         1.000e+00    4.000e+00\n"
            "       22               inf          inf\n");
}

TEST(RandomSummary, TheCurveInWords) {
  EXPECT_EQ(snCurveText({6.0, 1e44}), "S-N curve N = 1e+44 S^-6 (S the stress amplitude)");
  EXPECT_EQ(snCurveText({6.0, 1e44, 2e5}),
            "S-N curve N = 1e+44 S^-6 (S the stress amplitude), no damage below S = 200000");
  // The fourth value is the slope below the knee. At 10 it is named; equal to the main slope of 6
  // it drops out of the text.
  EXPECT_EQ(snCurveText({6.0, 1e44, 2e5, 10.0}),
            "S-N curve N = 1e+44 S^-6 (S the stress amplitude), slope 10 below the knee at S = 200000");
  EXPECT_EQ(snCurveText({6.0, 1e44, 2e5, 6.0}), "S-N curve N = 1e+44 S^-6 (S the stress amplitude)");
}

TEST(RandomSummary, RmsOrderWithTiesInElementOrder) {
  std::vector<ElementResult> r = {element("5", 1.0), element("-2", 4.0), element("3", 1.0), element("1", 9.0)};
  // "5" comes before "3" in the vector yet ends after it. Equal rms is therefore settled by
  // element, not by stable_sort keeping input order.
  std::stable_sort(r.begin(), r.end(), byRms);
  EXPECT_EQ(r[0].label, "1");
  EXPECT_EQ(r[1].label, "-2");
  EXPECT_EQ(r[2].label, "3");
  EXPECT_EQ(r[3].label, "5");
}

TEST(RandomSummary, TableShowsTheTopRowsAndSaysHowManyMore) {
  Options options;
  // With top 2, only two of the three rows print, then a count of the rest. The count here is 1
  // with singular "element".
  options.top = 2;
  const std::vector<ElementResult> r = {element("1", 9.0), element("2", 4.0), element("3", 1.0)};
  EXPECT_EQ(printed(r, options),
            "  element   rms stress      3 sigma   nu0 (Hz)  peak (Hz)\n"
            "        1   3.0000e+00   9.0000e+00      10.00      10.00\n"
            "        2   2.0000e+00   6.0000e+00      10.00      10.00\n"
            "  ... 1 more element in random.csv (--top N shows more rows)\n");
}

TEST(RandomSummary, NoResponseShowsZerosAndAnInfiniteMargin) {
  Options options;
  options.allowable = 100.0;
  ElementResult quiet;
  quiet.label = "8";
  quiet.id = 8;
  // A default ElementResult has zero moments and rates, so every response column prints as zero.
  // The margin is set here to infinity directly.
  quiet.margin = INFINITY;
  EXPECT_EQ(printed({quiet}, options),
            "  element   rms stress      3 sigma   nu0 (Hz)  peak (Hz)     margin\n"
            "        8   0.0000e+00   0.0000e+00       0.00       0.00        inf\n");
  EXPECT_EQ(csvText({quiet}, options),
            "element,rms_stress,three_sigma_stress,zero_crossing_hz,peak_rate_hz,peak_hz,peak_response_asd,"
            "margin_of_safety\n8,0,0,0,0,0,0,inf\n");
}

TEST(RandomSummary, PictureTextsFromNames) {
  // Control characters, a line feed among them, cannot end a gnuplot string.
  EXPECT_EQ(printableText("p\nsystem \"touch x\"\n#\r\t\x7f\x01 ok \xc3\xa9"),
            "p?system \"touch x\"?#???? ok \xc3\xa9");
  const struct {
    const char* name;
    std::size_t limit;
    const char* shortened;
  } cases[] = {{"plate.asd", 9, "plate.asd"},
               {"plate.asd", 8, "p....asd"},
               {"profiles/qualification/level_a.asd", 20, "profi.../level_a.asd"},
               {"abcdef", 4, "abcdef"}};  // no room for an elision: kept whole
  // "p....asd" is 1 + 3 + 4 = 8 characters. "profi.../level_a.asd" is 5 + 3 + 12 = 20 characters.
  // With a limit of 4 no elision fits, so the name stays whole.
  for (const auto& c : cases) EXPECT_EQ(shortenedName(c.name, c.limit), c.shortened) << c.name;
}

TEST(RandomSummary, LogTicksLabelEveryRange) {
  const struct {
    double low, high;
    std::vector<double> ticks;
  } cases[] = {
      {0.011, 0.044, {0.01, 0.02, 0.03, 0.04, 0.05}},        // within a decade: not two labels only
      {0.01, 0.04, {0.01, 0.02, 0.03, 0.04}},                // ticks at the ends stay the ends
      {0.007, 0.16, {0.005, 0.01, 0.02, 0.05, 0.1, 0.2}},    // a decade and more: 1, 2, 5
      {1e-5, 2.0, {1e-5, 1e-4, 1e-3, 1e-2, 0.1, 1.0, 10.0}},  // many decades: powers of ten
      {0.02, 0.02, {0.02, 0.03}},                            // one value: the tick above too
  };
  for (const auto& c : cases) {
    // The axis ends are the outermost ticks, so the range may widen to the next tick.
    const LogTicks axis = logTicks(c.low, c.high);
    EXPECT_EQ(axis.ticks, c.ticks) << c.low << " to " << c.high;
    EXPECT_EQ(axis.low, c.ticks.front());
    EXPECT_EQ(axis.high, c.ticks.back());
  }
  // A zero low end has no logarithm, so no ticks are given.
  EXPECT_TRUE(logTicks(0.0, 1.0).ticks.empty());
}

TEST(RandomSummary, AnElementsLineStyleFollowsItsPlaceOnly) {
  EXPECT_STREQ(curveColour(0), "#1f77b4");
  EXPECT_STREQ(curveColour(3), "#d62728");
  // Place 13 repeats place 3's colour, and its dash differs (1 against 0). Place 40 returns to
  // dash 0, so the loop below checks the first 40 places for repeated pairs.
  EXPECT_STREQ(curveColour(13), "#d62728");
  EXPECT_EQ(curveDash(3), 0);
  EXPECT_EQ(curveDash(13), 1);
  EXPECT_EQ(curveDash(39), 3);
  EXPECT_EQ(curveDash(40), 0);
  // The first 40 places: no two share both colour and dash.
  for (std::size_t a = 0; a < 40; ++a)
    for (std::size_t b = a + 1; b < 40; ++b)
      EXPECT_FALSE(std::string(curveColour(a)) == curveColour(b) && curveDash(a) == curveDash(b)) << a << " " << b;
}

TEST(RandomSummary, FindsProgramsOnPath) {
#ifdef _WIN32
  EXPECT_FALSE(findOnPath("cmd").empty());  // cmd.exe: on every Windows PATH
#else
  EXPECT_FALSE(findOnPath("sh").empty());
#endif
  // An empty result means the program was not found on PATH.
  EXPECT_TRUE(findOnPath("no-such-program-quarvel").empty());
}

}  // namespace
}  // namespace quarvel::random
