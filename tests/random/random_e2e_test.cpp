// End-to-end tests of quarvel-random: the real binary in a fresh temporary
// directory, its console, exit status, random.csv and random.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/random/random_harness.h"

namespace quarvel::test {
namespace {

// random.csv columns.
enum Column : std::size_t {
  // Column 0 is the element id, so the first value column is 1. The rest follow the order of
  // random.csv's header when --allowable and the four default methods are in force.
  kRms = 1,
  kThreeSigma,
  kZeroCrossing,
  kPeakRate,
  kPeakHz,
  kPeakAsd,
  kMargin,
  kNarrowBand,
  kSteinberg,
  kDirlik,
  kTovoBenasciutti,
  // Index 12 only fits the default header. With other --methods or options the columns move, and
  // columnOf finds them by name instead.
  kLifeNarrowBand
};

// The index of the csv's column `name`, from its header.
std::size_t columnOf(const std::string& csv, const std::string& name) {
  // Commas are added at both ends so each name, the first and the last included, can only match as
  // a whole field.
  const std::string header = "," + csv.substr(0, csv.find('\n')) + ",";
  const std::size_t at = header.find("," + name + ",");
  if (at == std::string::npos) return 1000;  // no such column: csvValue gives nan
  // The index is the number of commas up to and including the one that opens the match, less one.
  // In ",element,rms_stress," the match for rms_stress starts at 8, two commas lie in positions 0
  // to 8, and so it is column 1.
  return static_cast<std::size_t>(std::count(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(at) + 1, ',')) - 1;
}

// |H|^2 = 1 from 10 to 3000 Hz.
std::string unitTransfer() {
  // 300 rows, 10 to 3000 Hz in steps of 10, all with |H|^2 = 1. Every response then equals the
  // input, and the RMS stress is the profile's Grms.
  std::vector<std::pair<double, double>> rows;
  for (double f = 10.0; f <= 3000.0; f += 10.0) rows.emplace_back(f, 1.0);
  return transferRows(rows);
}

// Both the usage printed after a bad option and the one printed by --help begin with this text.
const char* kUsageStart = "usage: quarvel-random --asd PROFILE";

// The last line of a run without gnuplot.
#ifdef _WIN32
const char* kNoGnuplot = " no picture: gnuplot.exe is not on PATH\n";
#else
// Tests whose kept console output came from a run with gnuplot replace its last line, the one that
// names random.png, with this one.
const char* kNoGnuplot = " no picture: gnuplot is not on PATH (apt-get install gnuplot-nox)\n";
#endif

// The warning of a run in a folder without a run record.
const std::string kNoRecordWarning =
    "quarvel-random: warning: no quarvel-run.txt in .: transfer files of earlier runs cannot be told from the "
    "last run's\n";

// The README's run of the bundled example: the bracket's transfer files
// under its qualification profile, with the allowable and S-N curve the
// README states, made with gnuplot on PATH; here there is none.
TEST(RandomEndToEnd, BundledExampleMatchesTheReadme) {
  // Each test gets its own sandbox. The transfer files go into its subfolder run and the profile
  // into examples, so ../examples/bracket.asd resolves from run.
  Sandbox box;
  box.copyFiles(QUARVEL_FIXTURES "/bracket", "_stressHH.dat", "run");
  box.writeFile("examples/bracket.asd", slurp(QUARVEL_EXAMPLES "/bracket.asd"));
  RandomRun run = runRandom(box, {"--asd", "../examples/bracket.asd", "--allowable", "25000", "--sn", "6.5,1e34",
                           "--duration", "120", "--stress-unit", "psi"},
                          false, "run");
  // The only text on stderr is the missing-run-record warning, since the copied fixture folder
  // holds no quarvel-run.txt.
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.errors, kNoRecordWarning);
  std::string expected = slurp(QUARVEL_RANDOM_FIXTURES "/bracket_stdout.txt");
  const std::string picture = " wrote ./random.png\n";
  // The kept output must end with the random.png line. Asserting that first keeps the replace
  // below from cutting into other text.
  ASSERT_EQ(expected.substr(expected.size() - picture.size()), picture);
  expected.replace(expected.size() - picture.size(), picture.size(), kNoGnuplot);
  EXPECT_EQ(run.output, expected);
  // Without gnuplot the run writes random.csv and report.html and nothing else.
  ASSERT_EQ(run.written.size(), 2u);
  EXPECT_EQ(run.written.count("run/random.csv"), 1u);
  EXPECT_EQ(run.written.count("run/report.html"), 1u);
}

// The example of old, the plate, under its own profile: far from plausible
// numbers (its input is 1 in/s^2), kept as a second known run.
TEST(RandomEndToEnd, PlateExampleMatchesItsKeptOutput) {
  Sandbox box;
  box.copyFiles(QUARVEL_FIXTURES "/plate", "_stressHH.dat", "run");
  box.writeFile("examples/plate.asd", slurp(QUARVEL_FIXTURES "/plate/plate.asd"));
  RandomRun run = runRandom(box, {"--asd", "../examples/plate.asd", "--allowable", "5e6", "--sn", "6,1e44", "--duration",
                           "120"},
                          false, "run");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.errors, kNoRecordWarning);
  std::string expected = slurp(QUARVEL_RANDOM_FIXTURES "/plate_stdout.txt");
  const std::string picture = " wrote ./random.png\n";
  ASSERT_EQ(expected.substr(expected.size() - picture.size()), picture);
  expected.replace(expected.size() - picture.size(), picture.size(), kNoGnuplot);
  EXPECT_EQ(run.output, expected);
  ASSERT_EQ(run.written.size(), 2u);
  EXPECT_EQ(run.written.count("run/report.html"), 1u);
  const std::string& csv = run.written["run/random.csv"];
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "element,rms_stress,three_sigma_stress,zero_crossing_hz,peak_rate_hz,peak_hz,peak_response_asd,"
            "margin_of_safety,damage_narrowband,damage_steinberg,damage_dirlik,damage_tovo_benasciutti,"
            "life_narrowband,life_steinberg,life_dirlik,life_tovo_benasciutti,peak_stress,peak_margin_of_safety");
  // Rows in element order; the first column of each.
  EXPECT_EQ(csv.find("\n101,"), csv.find('\n'));
  // Rows follow element id: 101 is the first row after the header, and 101 precedes 102 and 103
  // precedes 104.
  EXPECT_LT(csv.find("\n101,"), csv.find("\n102,"));
  EXPECT_LT(csv.find("\n103,"), csv.find("\n104,"));
  // The margin is the allowable over three sigma, less one, with the factor of safety at its
  // default of 1.
  EXPECT_NEAR(csvValue(csv, "104", kMargin), 5e6 / csvValue(csv, "104", kThreeSigma) - 1.0, 1e-9);
  EXPECT_NEAR(csvValue(csv, "104", kThreeSigma) / csvValue(csv, "104", kRms), 3.0, 1e-9);
}

TEST(RandomEndToEnd, FlatTransferUnderEachBuiltInProfileGivesItsGrms) {
  const struct {
    const char* profile;
    double grms;
  } cases[] = {{"gevs-qual", 14.14}, {"gevs-accept", 9.995}, {"navmat", 6.058}};
  for (const auto& c : cases) {
    // A fresh sandbox for each profile, so one run's outputs cannot carry into the next.
    Sandbox box;
    box.writeFile("1_stressHH.dat", unitTransfer());
    RandomRun run = runRandom(box, {"--asd", c.profile});
    ASSERT_EQ(run.exitStatus, 0) << c.profile << run.errors;
    const double rms = csvValue(run.written["random.csv"], "1", kRms);
    // With |H|^2 = 1 the RMS stress equals the profile's overall level, here checked to 0.05% of
    // it.
    EXPECT_NEAR(rms, c.grms, 0.0005 * c.grms) << c.profile;
    EXPECT_NE(run.output.find(" input profile " + std::string(c.profile) + " (built in)\n"), std::string::npos);
    // The unit sweep spans 10 to 3000 Hz, wider than each profile's band, so no "no response" line
    // is printed.
    EXPECT_EQ(run.output.find("no response"), std::string::npos);
  }
}

// Two peaks, |H|^2 straight between its points, under a flat 0.04 g^2/Hz:
// the moments and damages of expected_values.py (exact moments of the
// piecewise linear density; damages by quadrature of the densities).
TEST(RandomEndToEnd, TwoPeakDamagesAgainstTheIndependentScript) {
  Sandbox box;
  // |H|^2 rises from 0 at 40 Hz to 4e6 on 45 to 55 Hz and falls to 0 at 60 Hz. The second peak is
  // 1e6 on 320 to 360 Hz.
  box.writeFile("5_stressHH.dat", transferRows({{10, 0}, {40, 0}, {45, 4e6}, {55, 4e6}, {60, 0}, {300, 0},
                                                {320, 1e6}, {360, 1e6}, {380, 0}, {1000, 0}}));
  box.writeFile("flat.asd", "10 0.04\n1000 0.04\n");
  RandomRun run = runRandom(box, {"--asd", "flat.asd", "--sn", "4,1e20", "--duration", "3600", "--allowable", "10000"});
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const std::string& csv = run.written["random.csv"];
  // The values come from the independent script. The moments' results are compared absolutely, and
  // the damages relatively to 1e-8.
  EXPECT_NEAR(csvValue(csv, "5", kRms), 2190.89023002, 1e-5);
  EXPECT_NEAR(csvValue(csv, "5", kZeroCrossing), 243.366150755, 1e-6);
  EXPECT_NEAR(csvValue(csv, "5", kPeakRate), 338.856480188, 1e-6);
  // 10000 / (3 x 2190.89) - 1 = 0.5215.
  EXPECT_NEAR(csvValue(csv, "5", kMargin), 10000.0 / (3.0 * 2190.89023002) - 1.0, 1e-8);
  EXPECT_NEAR(csvValue(csv, "5", kNarrowBand) / 1.61486096066, 1.0, 1e-8);
  EXPECT_NEAR(csvValue(csv, "5", kSteinberg) / 1.72109862611, 1.0, 1e-8);
  EXPECT_NEAR(csvValue(csv, "5", kDirlik) / 0.963017711511, 1.0, 1e-8);
  EXPECT_NEAR(csvValue(csv, "5", kTovoBenasciutti) / 0.987959063124, 1.0, 1e-8);
  // The life is the duration over the damage: 3600 / 1.615 = 2229 s.
  EXPECT_NEAR(csvValue(csv, "5", kLifeNarrowBand) / (3600.0 / 1.61486096066), 1.0, 1e-8);
  // The highest density is on the first plateau, from 45 Hz: 4e6 x 0.04.
  EXPECT_EQ(csvValue(csv, "5", kPeakHz), 45.0);
  // The plateau holds 4e6 x 0.04 = 160000 from 45 to 55 Hz, and the reported frequency is 45,
  // where it starts.
  EXPECT_EQ(csvValue(csv, "5", kPeakAsd), 160000.0);

  // Every method, over a curve with a knee at 2500 and slope 7 below it.
  run = runRandom(box, {"--asd", "flat.asd", "--sn", "4,1e20,2500,7", "--duration", "3600", "--methods", "all"});
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  // The console states the S-N curve with its second slope and its knee.
  EXPECT_NE(run.output.find(" Miner damage in 3600 s, S-N curve N = 1e+20 S^-4 (S the stress amplitude), slope 7 "
                            "below the knee at S = 2500\n"),
            std::string::npos);
  const std::string& all = run.written["random.csv"];
  const struct {
    const char* column;
    double damage;
  } methods[] = {{"narrowband", 1.59811887866},       {"steinberg", 1.67602126199},
                 {"dirlik", 0.935547208575},          {"tovo_benasciutti", 0.961935093915},
                 {"wirsching_light", 1.27164147566},  {"zhao_baker", 1.37169297458},
                 {"alpha075", 1.15608100237}};
  // With --methods all the damage and life columns no longer sit at the fixed indices, so columnOf
  // finds each by name.
  for (const auto& m : methods) {
    EXPECT_NEAR(csvValue(all, "5", columnOf(all, std::string("damage_") + m.column)) / m.damage, 1.0, 1e-8) << m.column;
    EXPECT_NEAR(csvValue(all, "5", columnOf(all, std::string("life_") + m.column)) / (3600.0 / m.damage), 1.0, 1e-8)
        << m.column;
  }
}

TEST(RandomEndToEnd, SkipRulesGiveOneLinePerFile) {
  Sandbox box;
  box.writeFile("1_stressHH.dat", unitTransfer());
  // In file 2 the rows at 5 Hz (nan) and 20 Hz (inf) are non-finite, and the row at 15 Hz follows
  // 20 Hz without rising above it. 10, 20 and 3000 Hz remain.
  box.writeFile("2_stressHH.dat", transferRow(5.0, "nan") + transferRow(10.0, 1.0) + transferRow(20.0, "inf") +
                                      transferRow(20.0, 1.0) + transferRow(15.0, 1.0) + transferRow(3000.0, 1.0));
  box.writeFile("3_stressHH.dat", "");
  // The 0 Hz row is refused, leaving one usable row where at least two are needed.
  box.writeFile("4_stressHH.dat", transferRow(0.0, 1.0) + transferRow(100.0, 1.0));
  box.writeFile("x_stressHH.dat", unitTransfer());
  // A file of four blank-separated columns with LF endings is read like the others and counts as
  // element 6.
  box.writeFile("6_stressHH.dat", "  1.0000e+001  1.0000e+000  1.0000e+000  1.0000e+000  \n"
                                  "  3.0000e+003  1.0000e+000  1.0000e+000  1.0000e+000  \n");  // LF only: fine
  RandomRun run = runRandom(box, {"--asd", "navmat"});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  // One line is printed for each file skipped or trimmed. The count of 3 elements then covers 1, 2
  // and 6.
  EXPECT_NE(run.output.find("\n skipped x_stressHH.dat: the element id is not an integer\n"
                            " skipped 3 of 6 rows in 2_stressHH.dat: 2 with a non-finite transfer value, "
                            "1 with a frequency not above the previous row's\n"
                            " skipped empty file 3_stressHH.dat\n"
                            " skipped file 4_stressHH.dat: 1 usable row of 2, at least 2 needed "
                            "(1 with a frequency of 0 or below)\n"
                            " 3 elements, sweeps that differ, 10 to 3000 Hz in common\n"),
            std::string::npos)
      << run.output;
  const std::string& csv = run.written["random.csv"];
  EXPECT_NEAR(csvValue(csv, "1", kRms), 6.058, 0.0005);
  EXPECT_NEAR(csvValue(csv, "2", kRms), 6.058, 0.0005);
  EXPECT_NEAR(csvValue(csv, "6", kRms), 6.058, 0.0005);
  // The skipped elements 3 and 4 still get a row in random.csv, with nan as their RMS stress.
  EXPECT_TRUE(std::isnan(csvValue(csv, "3", kRms)));
  EXPECT_TRUE(std::isnan(csvValue(csv, "4", kRms)));
}

TEST(RandomEndToEnd, SweepNarrowerThanTheProfileIsSaidOnce) {
  Sandbox box;
  // The plate fixtures sweep only 2 to 200 Hz, well inside gevs-qual's 20 to 2000 Hz at the top.
  box.copyFiles(QUARVEL_FIXTURES "/plate", "_stressHH.dat");
  RandomRun run = runRandom(box, {"--asd", "gevs-qual"});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  // 200 to 2000 Hz of gevs-qual: 0.16 x 600 + 77.3 of 199.8 g^2.
  EXPECT_NE(run.output.find("\n 4 elements, sweep 2 to 200 Hz (100 frequencies)\n"
                            " no response from 200 to 2000 Hz, outside the sweep (2 to 200 Hz): 86.7% of the "
                            "input's mean square; the results are unconservative\n"),
            std::string::npos)
      << run.output;

  Sandbox inside;
  inside.writeFile("7_stressHH.dat", transferRows({{25.0, 1.0}, {1000.0, 1.0}}));
  run = runRandom(inside, {"--asd", "gevs-qual"});
  // A sweep short of the band at both ends names both missing ranges in one line.
  EXPECT_NE(run.output.find(" no response from 20 to 25 Hz and from 1000 to 2000 Hz, outside the sweep (25 to "
                            "1000 Hz): "),
            std::string::npos)
      << run.output;

  Sandbox apart;
  apart.writeFile("7_stressHH.dat", transferRows({{2000.0, 1.0}, {3000.0, 1.0}}));
  // 2000 to 3000 Hz meets navmat's band only at 2000 Hz, which counts as no response at all, yet
  // the run still exits 0.
  run = runRandom(apart, {"--asd", "navmat", "--allowable", "10"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.output.find(" no response at all: the sweep (2000 to 3000 Hz) misses the input's band (20 to 2000 "
                            "Hz)\n"),
            std::string::npos)
      << run.output;
  // Every response value is 0, and the margin, the allowable over a zero stress, is inf.
  EXPECT_EQ(run.written["random.csv"].substr(run.written["random.csv"].find('\n') + 1), "7,0,0,0,0,0,0,inf\n");
}

TEST(RandomEndToEnd, NoTransferFileOrNoneUsable) {
  Sandbox box;
  box.writeFile("notes.txt", "nothing\n");
  // No transfer file gives exit 1, nothing on stdout and nothing written.
  RandomRun run = runRandom(box, {"--asd", "navmat"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "quarvel-random: no transfer files (*_stressHH.dat) in .\n");
  EXPECT_TRUE(run.written.empty());

  // An empty transfer file is found but skipped, so the run fails with the count of files found.
  // The run-record warning now comes before the failure.
  box.writeFile("3_stressHH.dat", "");
  run = runRandom(box, {"--asd", "navmat"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.output.find("\n skipped empty file 3_stressHH.dat\n"), std::string::npos);
  EXPECT_EQ(run.errors, kNoRecordWarning + "quarvel-random: no usable transfer file in . (1 found, all skipped)\n");
  EXPECT_TRUE(run.written.empty());

  // A directory that is not there also exits 1.
  run = runRandom(box, {"--asd", "navmat", "missing-dir"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors, "quarvel-random: not a directory: missing-dir\n");
}

TEST(RandomEndToEnd, MalformedProfilesNameTheFileAndLine) {
  Sandbox box;
  box.writeFile("1_stressHH.dat", unitTransfer());
  box.writeFile("bad.asd", "# test\n20 0.01\n80 0.04\n60 0.04\n");
  RandomRun run = runRandom(box, {"--asd", "bad.asd"});
  // A bad profile exits 2 before anything is printed or written.
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors,
            "quarvel-random: bad.asd line 4: the frequency 60 is not above the previous breakpoint's (line 3)\n");
  EXPECT_TRUE(run.written.empty());

  box.writeFile("neg.asd", "20 0.01\n80 -0.04\n");
  run = runRandom(box, {"--asd", "neg.asd"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.errors, "quarvel-random: neg.asd line 2: the density must be finite and above 0, found -0.04\n");

  run = runRandom(box, {"--asd", "nowhere.asd"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.errors, "quarvel-random: cannot read the profile nowhere.asd: No such file or directory; nor is it a "
                        "built-in profile (gevs-qual, gevs-accept, navmat)\n");

  // A file named like a built-in profile is reached by its path.
  box.writeFile("navmat", "20 1\n");
  // A bare navmat would load the built-in profile. ./navmat is a path, so the one-breakpoint file
  // is read and refused.
  run = runRandom(box, {"--asd", "./navmat"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.errors, "quarvel-random: ./navmat line 1: the only breakpoint; a profile needs at least two\n");
}

TEST(RandomEndToEnd, BadOptionsGiveTheUsageAndExitTwo) {
  Sandbox box;
  box.writeFile("1_stressHH.dat", unitTransfer());
  // Each argument list fails in option parsing: no arguments, an unknown option, --sn without
  // --duration, a negative --top, a word for --allowable, a zero second slope, and an unknown
  // method.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"--asd", "navmat", "--frobnicate"},
                                             {"--asd", "navmat", "--sn", "6,1e20"},
                                             {"--asd", "navmat", "--top", "-1"},
                                             {"--asd", "navmat", "--allowable", "zero"},
                                             {"--asd", "navmat", "--sn", "6,1e20,3e4,0", "--duration", "60"},
                                             {"--asd", "navmat", "--sn", "6,1e20", "--duration", "60", "--methods",
                                              "dirlik,rainflow"}}) {
    RandomRun run = runRandom(box, args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors.rfind("quarvel-random: ", 0), 0u) << run.errors;
    // The usage follows the error after an empty line, so the two characters before it must both
    // be line feeds.
    const std::size_t usage = run.errors.find(kUsageStart);  // after a blank line
    EXPECT_TRUE(usage != std::string::npos && usage >= 2 && run.errors.compare(usage - 2, 2, "\n\n") == 0)
        << run.errors;
    EXPECT_TRUE(run.written.empty());
  }
  RandomRun run = runRandom(box, {"--asd", "navmat", "--top", "-1"});
  // The first line of stderr is the parser's message with the program's prefix, worded as
  // parseOptions words it.
  EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')),
            "quarvel-random: invalid value '-1' for --top: a whole number of rows above 0");
  run = runRandom(box, {"--asd", "navmat", "--sn", "6,1e20", "--duration", "60", "--methods", "dirlik,rainflow"});
  EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')),
            "quarvel-random: unknown method 'rainflow' in --methods: the methods are narrowband, steinberg, dirlik, "
            "tovo-benasciutti, wirsching-light, zhao-baker, alpha075, or all");

  // Help goes to stdout with exit 0, nothing on stderr and no file written.
  for (const char* help : {"--help", "-h"}) {
    SCOPED_TRACE(help);
    run = runRandom(box, {help});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output.rfind(kUsageStart, 0), 0u);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(run.written.empty());
  }
  run = runRandom(box, {"--version"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, "quarvel-random 1.0\n");
  EXPECT_EQ(run.errors, "");
}

TEST(RandomEndToEnd, TopRowsAndTheRestInTheCsv) {
  Sandbox box;
  for (int id = 1; id <= 25; ++id)
    box.writeFile(std::to_string(id) + "_stressHH.dat", transferRows({{10.0, id * 1.0}, {3000.0, id * 1.0}}));
  RandomRun run = runRandom(box, {"--asd", "navmat"});
  EXPECT_EQ(run.exitStatus, 0);
  // The console lists the 20 highest, elements 25 down to 6, and element 5 is the first one left
  // out.
  EXPECT_NE(run.output.find("\n       25   3.0291e+01"), std::string::npos) << run.output;  // highest first
  EXPECT_NE(run.output.find("\n        6   "), std::string::npos);
  EXPECT_EQ(run.output.find("\n        5   "), std::string::npos);
  EXPECT_NE(run.output.find("\n  ... 5 more elements in random.csv (--top N shows more rows)\n"), std::string::npos);
  // Every element in the csv, in element order.
  const std::string& csv = run.written["random.csv"];
  // The header and all 25 elements make 26 lines.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 26);
  // Element order is numeric: 2 comes before 10, though "10" would come first as text.
  EXPECT_LT(csv.find("\n2,"), csv.find("\n10,"));

  // With --top 25 every element is listed, and no "more elements" line appears.
  run = runRandom(box, {"--asd", "navmat", "--top", "25"});
  EXPECT_NE(run.output.find("\n        1   "), std::string::npos);
  EXPECT_EQ(run.output.find("more element"), std::string::npos);
}

TEST(RandomEndToEnd, DirectoryArgumentGetsTheOutputs) {
  Sandbox box;
  box.copyFiles(QUARVEL_FIXTURES "/plate", "_stressHH.dat", "run");
  // The directory may come before --asd. The outputs go into it, and the printed paths carry its
  // name.
  RandomRun run = runRandom(box, {"run", "--asd", "gevs-accept"});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.output.rfind(" quarvel-random: random vibration response of the transfer files in run\n", 0), 0u);
  EXPECT_NE(run.output.find("\n wrote run/random.csv\n"), std::string::npos);
  ASSERT_EQ(run.written.count("run/random.csv"), 1u);
}

TEST(RandomEndToEnd, WithoutGnuplotThereIsNoPicture) {
  Sandbox box;
  box.writeFile("1_stressHH.dat", unitTransfer());
  RandomRun run = runRandom(box, {"--asd", "navmat"});
  EXPECT_EQ(run.exitStatus, 0);
  // The output from its last blank line on: the two written files and the no-gnuplot line.
  const std::string tail = run.output.substr(run.output.rfind("\n\n"));
  EXPECT_EQ(tail, std::string("\n\n wrote ./random.csv\n wrote ./report.html\n") + kNoGnuplot);
  EXPECT_EQ(run.written.count("random.png"), 0u);
}

TEST(RandomEndToEnd, OutputsThatCannotBeWrittenEndInExitOne) {
  Sandbox box;
  box.writeFile("1_stressHH.dat", unitTransfer());
  // A folder named random.csv makes writing the csv fail.
  std::filesystem::create_directory(box.dir() / "random.csv");  // no file can take its place
  RandomRun run = runRandom(box, {"--asd", "navmat"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors, kNoRecordWarning + "quarvel-random: cannot write ./random.csv\n");
  // The no-gnuplot line is still printed: the run goes on past the failed write and exits 1.
  EXPECT_NE(run.output.find(std::string("\n") + kNoGnuplot), std::string::npos);
}

TEST(RandomEndToEnd, AFailingGnuplotIsReportedAndLeavesNoPicture) {
#ifdef _WIN32
  GTEST_SKIP() << "the stand-in gnuplot is a shell script, which Windows does not run";
#endif
  Sandbox box;
  box.writeFile("1_stressHH.dat", unitTransfer());
  // A picture present before the run.
  box.writeFile("random.png", "an old picture");
  box.addProgram("gnuplot", "#!/bin/sh\necho 'line 3: unknown terminal' >&2\nexit 1\n");
  RandomRun run = runRandom(box, {"--asd", "navmat"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors, kNoRecordWarning + "quarvel-random: no picture: gnuplot failed:\nline 3: unknown terminal\n");
  EXPECT_NE(run.output.find("\n wrote ./random.csv\n"), std::string::npos);
  EXPECT_EQ(run.written.count("random.png"), 0u);  // the old picture is left alone

  // A gnuplot that succeeds without drawing anything.
  Sandbox quiet;
  quiet.writeFile("1_stressHH.dat", unitTransfer());
  // Exit 0 without a random.png still counts as a failure, reported with no message.
  quiet.addProgram("gnuplot", "#!/bin/sh\nexit 0\n");
  run = runRandom(quiet, {"--asd", "navmat"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors, kNoRecordWarning + "quarvel-random: no picture: gnuplot failed\n");
}

// Every element's sweep misses the profile: the numbers are all there, the
// picture has nothing to show, and gnuplot is not asked to draw it.
TEST(RandomEndToEnd, NoResponseToDrawIsSaidAndTheNumbersDecide) {
#ifdef _WIN32
  GTEST_SKIP() << "the stand-in gnuplot is a shell script, which Windows does not run";
#endif
  Sandbox box;
  box.writeFile("7_stressHH.dat", transferRows({{2000.0, 1.0}, {3000.0, 1.0}}));
  box.addProgram("gnuplot", "#!/bin/sh\n: > gnuplot-ran\nexit 1\n");  // shell built-ins only: PATH has no more
  RandomRun run = runRandom(box, {"--asd", "navmat"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, kNoRecordWarning);
  const std::string tail = run.output.substr(run.output.rfind("\n\n"));
  EXPECT_EQ(tail, "\n\n wrote ./random.csv\n wrote ./report.html\n"
                  " no picture: no element has a response density above 0 to draw\n");
  EXPECT_EQ(run.written.count("gnuplot-ran"), 0u);
}

// A profile file named by someone else: its name, line feeds and quotes
// included, is text in the picture's title and never a command.
TEST(RandomEndToEnd, AProfileNameCannotRunCommands) {
#ifdef _WIN32
  GTEST_SKIP() << "file names with line feeds and a stand-in gnuplot script need a POSIX system";
#endif
  // The name holds line feeds, both kinds of quote, a backquote, and lines that begin with system
  // and with !.
  const std::string name = "p\nsystem \"touch pwned\"\n#'\n!touch pwned2\n`touch pwned3`";
  // What reaches gnuplot: the stand-in keeps the script it is given.
  Sandbox box;
  box.writeFile("1_stressHH.dat", unitTransfer());
  box.writeFile(name, "10 0.01\n2000 0.01\n");
  box.addProgram("gnuplot",
                 "#!/bin/sh\nwhile IFS= read -r line; do printf '%s\\n' \"$line\"; done < \"$1\" > script.gp\nexit 1\n");
  RandomRun run = runRandom(box, {"--asd", name});
  EXPECT_EQ(run.exitStatus, 1);
  const std::string& script = run.written["script.gp"];
  // In the title each line feed of the name shows as ?, and the single quote is doubled inside
  // gnuplot's single-quoted string. 4.461 Grms is sqrt(0.01 x 1990).
  EXPECT_NE(script.find("\nset title 'Response stress density: 1 element'.\"\\n\".'under p?system \"touch pwned\"?#''?!touch "
                        "pwned2?`touch pwned3` (4.461 Grms)' noenhanced\n"),
            std::string::npos)
      << script;
  // No line of the script begins with system or !, so no line of the name stands in the script as
  // a command of its own.
  EXPECT_EQ(script.find("\nsystem"), std::string::npos);
  EXPECT_EQ(script.find("\n!"), std::string::npos);

  // And a real gnuplot draws the picture and runs nothing.
  if (!gnuplotInstalled()) GTEST_SKIP() << "gnuplot is not installed";
  Sandbox real;
  real.writeFile("1_stressHH.dat", unitTransfer());
  real.writeFile(name, "10 0.01\n2000 0.01\n");
  // The third argument true is used for the runs here that expect a picture.
  run = runRandom(real, {"--asd", name}, true);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.written.count("random.png"), 1u);
  // None of the files that the name's lines would create exists.
  for (const char* trace : {"pwned", "pwned2", "pwned3"}) EXPECT_FALSE(std::filesystem::exists(real.dir() / trace));
}

// report.html comes with every run, and without a profile too (--no-asd):
// then it holds the transfer curves and their peaks, worst first, and the
// run writes nothing else.
TEST(RandomEndToEnd, ReportWithAndWithoutAProfile) {
  Sandbox box;
  box.writeFile("1_stressHH.dat", transferRows({{10.0, 1.0}, {100.0, 8.0}, {3000.0, 1.0}}));
  box.writeFile("2_stressHH.dat", transferRows({{10.0, 1.0}, {200.0, 9.0}, {3000.0, 1.0}}));
  // --no-asd: no profile, only the transfer values.
  RandomRun run = runRandom(box, {"--no-asd"});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.output, " quarvel-random: transfer values of the files in . (no input profile)\n"
                        " units: stress in report units; acceleration in g (no quarvel-run.txt says what 1 g is in "
                        "the report's units)\n\n"
                        " 2 elements, sweep 10 to 3000 Hz (3 frequencies)\n"
                        " warning: 2 elements have a resonance with fewer than 3 sweep points in its half-power band "
                        "(the fewest: 1 point, at 200 Hz in element 2); RMS stress and damage then depend on the "
                        "interpolation between the points\n\n"
                        " wrote ./report.html\n");
  // Only report.html is written, with no csv and no picture.
  ASSERT_EQ(run.written.size(), 1u);
  const std::string& page = run.written["report.html"];
  EXPECT_NE(page.find("<th data-dir=\"\">peak transfer value</th>"), std::string::npos);
  // Worst first: element 2, with its peak of 9, comes before element 1, with 8.
  EXPECT_LT(page.find("<td data-v=\"2\">2</td><td data-v=\"9\">"), page.find("<td data-v=\"1\">1</td>"));
  EXPECT_NE(page.find("\"title\":\"envelope (2)\""), std::string::npos);
  // Without a profile there is no response density chart.
  EXPECT_EQ(page.find("Response stress density"), std::string::npos);

  // With --plot-top 1 the transfer chart holds the worst element and the envelope of both.
  run = runRandom(box, {"--asd", "navmat", "--plot-top", "1", "--sn", "6,1e20", "--duration", "7200"});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  const std::string& full = run.written["report.html"];
  // A damage and a life column for each of the run's methods, as in random.csv.
  EXPECT_NE(full.find("<th data-dir=\"\">damage narrow-band</th><th data-dir=\"\">damage Steinberg</th>"),
            std::string::npos);
  EXPECT_NE(full.find("<th data-dir=\"\">life Dirlik (h)</th>"), std::string::npos);
  EXPECT_NE(full.find("<title>quarvel-random: random vibration response</title>"), std::string::npos);
  EXPECT_NE(full.find("Transfer values: the 1 worst of 2 elements and the envelope of all"), std::string::npos);
  EXPECT_NE(full.find("<th data-dir=\"\">3 sigma</th>"), std::string::npos);
}

// The margin with a factor of safety, and the expected peak over the
// duration with its margin, after the existing columns: |H|^2 = 1 under a
// flat 0.01 g^2/Hz from 10 to 1000 Hz gives m0 = 9.9 and m2 = 0.01 (1000^3
// - 10^3) / 3, so nu0 = 577.3 Hz; 1 ms is nu0 T = 0.58, below e: n/a.
TEST(RandomEndToEnd, FactorOfSafetyAndTheExpectedPeak) {
  Sandbox box;
  box.writeFile("1_stressHH.dat", transferRows({{10.0, 1.0}, {1000.0, 1.0}}));
  box.writeFile("flat.asd", "10-1000 0.01\n");
  // m0 = 0.01 x 990 = 9.9, and nu0 is sqrt(m2 / m0).
  const double sigma = std::sqrt(9.9), nu0 = std::sqrt(0.01 * (1e9 - 1e3) / 3.0 / 9.9);
  for (const std::string seconds : {"120", "0.001"}) {
    RandomRun run = runRandom(box, {"--asd", "flat.asd", "--allowable", "30", "--fs", "1.25", "--duration", seconds});
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const std::string& csv = run.written["random.csv"];
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "element,rms_stress,three_sigma_stress,zero_crossing_hz,peak_rate_hz,peak_hz,peak_response_asd,"
              "margin_of_safety,peak_stress,peak_margin_of_safety");
    // 30 / (1.25 x 3 x 3.146) - 1 = 1.543.
    EXPECT_NEAR(csvValue(csv, "1", kMargin), 30.0 / (1.25 * 3.0 * sigma) - 1.0, 1e-9);
    EXPECT_NE(run.output.find("\n margin of safety = 30 / (1.25 x 3 sigma) - 1\n expected peak stress in " +
                              seconds + " s: Davenport's peak factor from nu0 T (n/a for nu0 T <= e)\n"
                              " peak margin = 30 / (1.25 x peak stress) - 1\n"),
              std::string::npos)
        << run.output;
    if (seconds == "0.001") {
      // For 0.001 s nu0 T is below e, so the peak stress and its margin, the last two fields, are
      // both n/a.
      EXPECT_EQ(csv.substr(csv.size() - 9), ",n/a,n/a\n");
      EXPECT_NE(run.output.find("          n/a          n/a\n"), std::string::npos) << run.output;
      continue;
    }
    const double root = std::sqrt(2.0 * std::log(nu0 * 120.0));
    // 0.5772 is the Euler-Mascheroni constant. For T = 120 s, nu0 T is about 7e4, the root about
    // 4.72, and the peak about 4.85 sigma, or 15.2.
    const double peak = sigma * (root + 0.5772156649015329 / root);
    // Columns 8 and 9 are peak_stress and peak_margin_of_safety, since this header has no damage
    // columns.
    EXPECT_NEAR(csvValue(csv, "1", 8) / peak, 1.0, 1e-9);
    EXPECT_NEAR(csvValue(csv, "1", 9), 30.0 / (1.25 * peak) - 1.0, 1e-9);
  }
}

// The stress unit from --stress-unit, the acceleration's from quarvel's run
// record, on the console, in the picture and in report.html, which also
// gives the run record's facts; the csv's columns stay as they are.
TEST(RandomEndToEnd, UnitsFromTheOptionAndTheRunRecord) {
  Sandbox box;
  box.writeFile("run/7_stressHH.dat", transferRows({{10.0, 1.0}, {1000.0, 1.0}}));
  // The run record gives the value of g used in the units line. In the report, axis 2 shows as Y.
  box.writeFile("run/quarvel-run.txt", "quarvel_version = 1.0\nreport = /data/bracket.rpt\nreport_size = 10\n"
                                       "report_modified = 2026-01-02T03:04:05Z\naxis = 2\nreference_node = 1\n"
                                       "gravity = 9806.65\nstress_column = 8\nform = magnitude-phase\n"
                                       "transfer_files = 1\ntransfer_file = 7_stressHH.dat 2\n");
  box.addProgram("gnuplot",
                 "#!/bin/sh\nwhile IFS= read -r line; do printf '%s\\n' \"$line\"; done < \"$1\" > script.gp\nexit 1\n");
  RandomRun run = runRandom(box, {"--asd", "navmat", "--stress-unit", "MPa", "run"});
#ifdef _WIN32  // the stand-in gnuplot is a shell script, which fails there with the shell's own words
  EXPECT_EQ(run.errors.rfind("quarvel-random: no picture: gnuplot failed", 0), 0u) << run.errors;
#else
  EXPECT_EQ(run.errors, "quarvel-random: no picture: gnuplot failed\n");
#endif
  // Both units appear: the stress unit from --stress-unit and 1 g from the record's gravity.
  EXPECT_NE(run.output.find("\n band 20 to 2000 Hz, overall 6.058 Grms\n"
                            " units: stress in MPa; acceleration in g, 1 g = 9806.65 mm/s^2 (quarvel-run.txt)\n\n"),
            std::string::npos)
      << run.output;
  // The csv header keeps its column names whatever the units.
  EXPECT_EQ(run.written["run/random.csv"].substr(0, 8), "element,");
#ifndef _WIN32
  const std::string& script = run.written["script.gp"];
  EXPECT_NE(script.find("\nset ylabel 'Response stress density (MPa^2/Hz)' noenhanced\n"), std::string::npos) << script;
  EXPECT_NE(script.find("\nset y2label 'Input acceleration density (g^2/Hz)' noenhanced\n"), std::string::npos);
#endif
  const std::string& page = run.written["run/report.html"];
  for (const char* fact : {"<tr><th>report</th><td>/data/bracket.rpt, modified 2026-01-02T03:04:05Z</td></tr>",
                           "<tr><th>axis</th><td>Y</td></tr>", "<tr><th>reference node</th><td>1</td></tr>",
                           "<tr><th>units</th><td>stress in MPa; acceleration in g, 1 g = 9806.65 mm/s^2 "
                           "(quarvel-run.txt)</td></tr>",
                           "<tr><th>stress column</th><td>8</td></tr>", "<tr><th>form</th><td>magnitude-phase</td></tr>",
                           "\"yLabel\":\"Response stress density (MPa\u00b2/Hz)\"",
                           "\"yLabel\":\"Transfer value |H|\u00b2 ((MPa/g)\u00b2)\""})
    EXPECT_NE(page.find(fact), std::string::npos) << fact;
}

// A sweep too coarse for its resonance: a Q = 30 mode at 100 Hz (half-power
// band 3.3 Hz) swept in 2 Hz steps has one point in its band, and says so
// once; swept in 0.25 Hz steps it has 13, and nothing is said.
TEST(RandomEndToEnd, ACoarseSweepOfAResonanceIsSaidOnce) {
  // mode(step) samples |H|^2 of one resonance at 100 Hz with damping ratio 1/60, that is Q = 30,
  // from 10 to 400 Hz in the given step.
  auto mode = [](double step) {
    std::vector<std::pair<double, double>> rows;
    const double zeta = 1.0 / 60.0;
    // The 1e-9 lets the accumulated steps still reach 400.
    for (double f = 10.0; f <= 400.0 + 1e-9; f += step) {
      const double r = f / 100.0, damping = (2.0 * zeta * r) * (2.0 * zeta * r);
      rows.emplace_back(f, (1.0 + damping) / ((1.0 - r * r) * (1.0 - r * r) + damping));
    }
    return transferRows(rows);
  };
  Sandbox box;
  box.writeFile("coarse/1_stressHH.dat", mode(2.0));
  box.writeFile("coarse/2_stressHH.dat", mode(2.0));
  box.writeFile("fine/1_stressHH.dat", mode(0.25));
  RandomRun run = runRandom(box, {"--asd", "navmat", "coarse"});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  // (400 - 10) / 2 + 1 = 196 frequencies.
  EXPECT_NE(run.output.find("\n 2 elements, sweep 10 to 400 Hz (196 frequencies)\n"
                            " no response from 400 to 2000 Hz"),
            std::string::npos)
      << run.output;
  const std::string warning =
      " warning: 2 elements have a resonance with fewer than 3 sweep points in its half-power band (the fewest: 1 "
      "point, at 100 Hz in element 1); RMS stress and damage then depend on the interpolation between the points\n";
  // The warning follows the unconservative line and closes its block with a blank line.
  EXPECT_NE(run.output.find("unconservative\n" + warning + "\n"), std::string::npos) << run.output;
  // In report.html the warning is a list item, without its leading blank and trailing line feed.
  EXPECT_NE(run.written["coarse/report.html"].find("<li>" + warning.substr(1, warning.size() - 2) + "</li>"),
            std::string::npos);
  run = runRandom(box, {"--no-asd", "coarse"});
  // The same warning appears without a profile.
  EXPECT_NE(run.output.find(warning), std::string::npos) << run.output;

  run = runRandom(box, {"--asd", "navmat", "fine"});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  // Steps of 0.25 Hz put 13 points in the 3.3 Hz band, not fewer than 3, so nothing is said.
  EXPECT_EQ(run.output.find("half-power"), std::string::npos) << run.output;
}

// A campaign of three identical runs: each run's csv is the single run's
// random.csv byte for byte, the Miner sums are three times its damage, the
// life over the three durations is its life, and the transfer folder is
// not written to.
TEST(RandomCampaign, ThreeIdenticalRunsAreThreeTimesOneRun) {
  Sandbox box;
  // One resonant element and one flat element at 4 everywhere.
  box.writeFile("a/1_stressHH.dat", transferRows({{10.0, 1.0}, {90.0, 30.0}, {100.0, 50.0}, {110.0, 30.0},
                                                  {1000.0, 2.0}, {2000.0, 1.0}}));
  box.writeFile("a/2_stressHH.dat", transferRows({{10.0, 4.0}, {2000.0, 4.0}}));
  // The same folder, profile and duration three times, as A, B and C. The file mixes a comment
  // line, CRLF, a tab, runs of blanks and a trailing comment.
  box.writeFile("c.txt", "# three times the same\na navmat 60 A\na navmat 60 B\r\na  navmat\t60  C   # the third\n");
  // Options shared by the campaign and by the single run below, so both compute the same numbers.
  const std::vector<std::string> common = {"--sn", "4,1e20", "--allowable", "30", "--fs", "1.5", "--top", "1"};
  std::vector<std::string> args = {"--campaign", "c.txt", "--output", "out"};
  args.insert(args.end(), common.begin(), common.end());
  RandomRun run = runRandom(box, args);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  // The missing run record is warned about once per run: three times for the one folder.
  EXPECT_EQ(run.errors, "quarvel-random: warning: no quarvel-run.txt in a: transfer files of earlier runs cannot be "
                        "told from the last run's\n"
                        "quarvel-random: warning: no quarvel-run.txt in a: transfer files of earlier runs cannot be "
                        "told from the last run's\n"
                        "quarvel-random: warning: no quarvel-run.txt in a: transfer files of earlier runs cannot be "
                        "told from the last run's\n");
  std::string runBlock;
  for (const char* name : {"A", "B", "C"})
    runBlock += std::string(" run ") + name +
                ": a under navmat (6.058 Grms), 60 s\n"
                " 2 elements, sweeps that differ, 10 to 2000 Hz in common\n"
                " units: stress in report units; acceleration in g (no quarvel-run.txt says what 1 g is in the "
                "report's units)\n\n";
  EXPECT_EQ(run.output, " quarvel-random: campaign c.txt, 3 runs\n\n" + runBlock +
                            " margin of safety = 30 / (1.5 x 3 sigma) - 1\n"
                            " Miner damage: the sum over the runs, S-N curve N = 1e+20 S^-4 (S the stress amplitude)\n\n"
                            "  element  governing run       3 sigma     margin   narrow-band     Steinberg        Dirlik"
                            "  Tovo-Benasciutti  runs\n"
                            "        1  A                4.9567e+01     -0.597    4.805e-10     5.121e-10     3.225e-10 "
                            "        3.195e-10      3\n"
                            "  ... 1 more element in campaign.csv (--top N shows more rows)\n\n"
                            " wrote out/A.csv\n wrote out/B.csv\n wrote out/C.csv\n wrote out/campaign.csv\n"
                            " wrote out/report.html\n");
  // A.csv, B.csv, C.csv, campaign.csv and report.html: five files, all under out.
  EXPECT_EQ(run.written.size(), 5u);  // the outputs alone: nothing in the transfer folder
  const std::string campaign = run.written["out/campaign.csv"];
  const std::string runCsv = run.written["out/A.csv"];
  EXPECT_EQ(run.written["out/B.csv"], runCsv);
  EXPECT_EQ(campaign.substr(0, campaign.find('\n')),
            "element,governing_run,three_sigma_stress,margin_of_safety,damage_narrowband,damage_steinberg,"
            "damage_dirlik,damage_tovo_benasciutti,life_narrowband,life_steinberg,life_dirlik,life_tovo_benasciutti,"
            "runs");

  args = {"--asd", "navmat", "--duration", "60", "a"};
  args.insert(args.end(), common.begin(), common.end());
  run = runRandom(box, args);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const std::string& single = run.written["a/random.csv"];
  // The single run with --duration 60 writes the same bytes as each campaign run's csv.
  EXPECT_EQ(runCsv, single);
  for (const char* element : {"1", "2"}) {
    EXPECT_EQ(csvValue(campaign, element, 2), csvValue(single, element, kThreeSigma)) << element;
    EXPECT_EQ(csvValue(campaign, element, 3), csvValue(single, element, kMargin)) << element;
    for (std::size_t m = 0; m < 4; ++m) {
      // Campaign columns 4 to 7 hold the summed damages, three times one run's. Columns 8 to 11
      // hold the lives: 180 s / (3 D) = 60 / D, one run's life.
      EXPECT_NEAR(csvValue(campaign, element, 4 + m) / csvValue(single, element, kNarrowBand + m), 3.0, 1e-9);
      EXPECT_NEAR(csvValue(campaign, element, 8 + m) / csvValue(single, element, kLifeNarrowBand + m), 1.0, 1e-9);
    }
    // Column 12 is runs: 3 for both elements.
    EXPECT_EQ(csvValue(campaign, element, 12), 3.0);
  }
}

// Runs of one folder at two levels and of a folder that lacks an element,
// the folders relative to the campaign file's: the louder run governs, the
// damages add up over the runs that hold each element, and the element
// missing from a run gets a partial sum, said once and marked.
TEST(RandomCampaign, LevelsFoldersAndAnElementMissingFromARun) {
  Sandbox box;
  const std::string sweep = transferRows({{10.0, 1.0}, {100.0, 50.0}, {1000.0, 2.0}, {2000.0, 1.0}});
  box.writeFile("a/1_stressHH.dat", sweep);
  box.writeFile("a/2_stressHH.dat", transferRows({{10.0, 4.0}, {2000.0, 4.0}}));
  box.writeFile("b/1_stressHH.dat", sweep);
  // The folders are relative to plan/, at levels of +3dB and -0dB, plus a third run with neither
  // level nor name.
  box.writeFile("plan/c.txt", "../a navmat 60 +3dB X-qual  # qualification\n\n../a navmat 120 -0dB X-accept\n"
                              "../b navmat 30\n");
  RandomRun run = runRandom(box, {"--campaign", "plan/c.txt", "--sn", "4,1e20", "--methods", "dirlik", "--output", "o/p"});
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  // +3 dB raises navmat's 6.058 Grms by sqrt(10^0.3) to 8.557.
  EXPECT_NE(run.output.find("\n run X-qual: ../a under navmat +3 dB (8.557 Grms), 60 s\n"), std::string::npos);
  // A run with no name is named after the last part of its folder.
  EXPECT_NE(run.output.find("\n run b: ../b under navmat (6.058 Grms), 30 s\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\n\n warning: 1 element is not in every run (2 in 2 of 3): its Miner sums are partial, and "
                            "unconservative\n\n"),
            std::string::npos)
      << run.output;
  // Element 2 is missing from run b, so its Dirlik sum is starred and the footnote explains the
  // star.
  EXPECT_NE(run.output.find("  element  governing run       3 sigma        Dirlik  runs\n"
                            "        1  X-qual           7.8268e+01    1.015e-09      3\n"
                            "        2  X-qual           5.1344e+01    3.876e-10*     2\n"
                            "  * a partial Miner sum: the element is not in every run\n"),
            std::string::npos)
      << run.output;
  const std::string& campaign = run.written["o/p/campaign.csv"];
  EXPECT_EQ(campaign.substr(0, campaign.find('\n')), "element,governing_run,three_sigma_stress,damage_dirlik,life_dirlik,runs");
  const std::string& qual = run.written["o/p/X-qual.csv"];
  const std::string& accept = run.written["o/p/X-accept.csv"];
  const std::string& b = run.written["o/p/b.csv"];
  // RMS goes with the square root of the mean square, so 3 dB up is sqrt(10^0.3), about 1.413
  // times the -0 dB run's RMS.
  EXPECT_NEAR(csvValue(qual, "1", kRms) / csvValue(accept, "1", kRms), std::sqrt(std::pow(10.0, 0.3)), 1e-9);
  EXPECT_EQ(campaign.substr(campaign.find("\n1,"), 10), "\n1,X-qual,");
  // The run csvs hold only the Dirlik damage, so its column is found by name.
  const std::size_t dirlik = columnOf(qual, "damage_dirlik");
  for (const char* element : {"1", "2"}) {
    const double sum = csvValue(qual, element, dirlik) + csvValue(accept, element, dirlik) +
                       (std::string(element) == "1" ? csvValue(b, element, dirlik) : 0.0);
    EXPECT_NEAR(csvValue(campaign, element, 3) / sum, 1.0, 1e-9) << element;
    // Element 1's runs last 60 + 120 + 30 = 210 s. Element 2 is not in b, so only 60 + 120 = 180 s
    // count.
    const double seconds = std::string(element) == "1" ? 210.0 : 180.0;  // the runs that hold it
    EXPECT_NEAR(csvValue(campaign, element, 4) / (seconds / sum), 1.0, 1e-9) << element;
  }
  // Column 5 is runs: element 2 is in two of the three.
  EXPECT_EQ(csvValue(campaign, "2", 5), 2.0);
  // Neither transfer folder gets a random.csv.
  EXPECT_EQ(run.written.count("a/random.csv") + run.written.count("b/random.csv"), 0u);
}

// Every fault of a campaign file is named with the file, its line and the
// cause, exits 2 and writes nothing.
TEST(RandomCampaign, FaultsOfTheFileAreNamed) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"a navmat\n", "c.txt line 1: expected DIR PROFILE SECONDS [LEVEL] [NAME], found 2 words"},
      {"# axes\n\na navmat 60 +3dB X extra\n", "c.txt line 3: expected DIR PROFILE SECONDS [LEVEL] [NAME], found 6 words"},
      {"a navmat sixty\n", "c.txt line 1: the duration 'sixty' is not a number of seconds above 0"},
      {"a navmat -5\n", "c.txt line 1: the duration '-5' is not a number of seconds above 0"},
      {"a navmat 60 loud X\n", "c.txt line 1: the level 'loud' is not a shift in dB such as +3dB or -1.5dB"},
      {"a navmat 60 A\na gevs-qual 60 A\n",
       "c.txt line 2: the run name 'A' is given twice: give each run a NAME of its own"},
      {"a navmat 60\na gevs-qual 60\n", "c.txt line 2: the run name 'a' is given twice: give each run a NAME of its own"},
      {"a navmat 60 Z-qual\na gevs-qual 60 z-QUAL\n",
       "c.txt line 2: the run names 'Z-qual' and 'z-QUAL' differ in case only, and name one file on many systems: give "
       "each run a NAME of its own"},
      {"a navmat 60 campaign\n", "c.txt line 1: the run name 'campaign' is taken by campaign.csv"},
      {"a navmat 60 x/y\n",
       "c.txt line 1: the run name 'x/y' cannot be a file name: no < > : \" / \\ | ? * or control character"},
      {"missing navmat 60\n", "c.txt line 1: the folder missing is not there, or not a folder"},
      {"a navmat 60\na bad.asd 60 B\n",
       "c.txt line 2: bad.asd line 2: the frequency 10 is not above the previous breakpoint's (line 1)"},
      {"# nothing yet\n\n", "c.txt: no run in it (a line DIR PROFILE SECONDS [LEVEL] [NAME] each)"},
  };
  Sandbox box;
  box.writeFile("a/1_stressHH.dat", unitTransfer());
  box.writeFile("bad.asd", "20 0.01\n10 0.01\n");
  // One sandbox for every case; only c.txt is rewritten each time.
  for (const auto& c : cases) {
    box.writeFile("c.txt", c.text);
    RandomRun run = runRandom(box, {"--campaign", "c.txt", "--output", "out"});
    EXPECT_EQ(run.exitStatus, 2) << c.text;
    EXPECT_EQ(run.errors, std::string("quarvel-random: ") + c.error + "\n") << c.text;
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.written.empty()) << c.text;
  }
  RandomRun run = runRandom(box, {"--campaign", "nowhere.txt"});
  EXPECT_EQ(run.exitStatus, 2);
  // A campaign file that cannot be read also exits 2.
  EXPECT_EQ(run.errors, "quarvel-random: cannot read the campaign file nowhere.txt\n");
}

// PNG width and height from the IHDR chunk.
std::pair<unsigned, unsigned> pngSize(const std::string& png) {
  auto at = [&](std::size_t i) {
    // at(i) reads four bytes from i as a big-endian unsigned. Each byte goes through unsigned char
    // so that bytes of 0x80 and up do not sign-extend.
    return (static_cast<unsigned>(static_cast<unsigned char>(png[i])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(png[i + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(png[i + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(png[i + 3]));
  };
  // After the 8-byte signature come the chunk's length and type, so IHDR's width is at byte 16 and
  // its height at byte 20. A string shorter than 24 bytes gives 0 x 0.
  return png.size() < 24 ? std::pair<unsigned, unsigned>{0, 0} : std::pair<unsigned, unsigned>{at(16), at(20)};
}

TEST(RandomEndToEnd, PictureOfTheTenHighestAndTheProfile) {
  if (!gnuplotInstalled()) GTEST_SKIP() << "gnuplot is not installed";
  Sandbox box;
  for (int id = 1; id <= 12; ++id)
    box.writeFile(std::to_string(id) + "_stressHH.dat",
                  transferRows({{10.0, id * 1.0}, {100.0, 0.0}, {200.0, id * 2.0}, {3000.0, id * 1.0}}));
  box.writeFile("random.png", "an old picture");
  RandomRun run = runRandom(box, {"--asd", "gevs-qual"}, true);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  // The run reports writing random.png over the old picture, after the csv and the report.
  EXPECT_NE(run.output.find("\n wrote ./random.csv\n wrote ./report.html\n wrote ./random.png\n"), std::string::npos)
      << run.output;
  const std::string& png = run.written["random.png"];
  // The eight bytes of the PNG signature.
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(pngSize(png), (std::pair<unsigned, unsigned>{1200, 800}));
}

TEST(RandomEndToEnd, PictureOfTheBundledExample) {
  if (!gnuplotInstalled()) GTEST_SKIP() << "gnuplot is not installed";
  Sandbox box;
  box.copyFiles(QUARVEL_FIXTURES "/bracket", "_stressHH.dat");
  // The profile is given by an absolute path rather than copied into the sandbox.
  RandomRun run = runRandom(box, {"--asd", QUARVEL_EXAMPLES "/bracket.asd"}, true);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(pngSize(run.written["random.png"]), (std::pair<unsigned, unsigned>{1200, 800}));
}

}  // namespace
}  // namespace quarvel::test
