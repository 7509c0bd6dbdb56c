// The command line: every option, both forms, and the errors that end in
// the usage message.
#include "random/options.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarvel::random {
namespace {

// Takes the arguments by value, so each test can pass a braced list of literals straight to
// parseOptions.
ParsedOptions parse(std::vector<std::string> args) { return parseOptions(args); }

TEST(RandomOptions, TheProfileAloneAndEveryOption) {
  ParsedOptions p = parse({"--asd", "navmat"});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.profile, "navmat");
  // With only --asd given, the directory defaults to the current one and the console table to 20
  // rows.
  EXPECT_EQ(p.options.directory, ".");
  EXPECT_EQ(p.options.top, 20u);
  // None of the optional settings is set: allowable, sn and duration stay empty and help stays
  // false.
  EXPECT_FALSE(p.options.allowable || p.options.sn || p.options.duration || p.options.help);

  // Options are mixed in their --name=value form and as two arguments. The bare word run, given
  // first, becomes the directory.
  p = parse({"run", "--asd=plate.asd", "--allowable", "35000", "--sn=6.5,1.2e25", "--duration", "120", "--top=3"});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.directory, "run");
  EXPECT_EQ(p.options.profile, "plate.asd");
  EXPECT_EQ(p.options.allowable, 35000.0);
  ASSERT_TRUE(p.options.sn.has_value());
  EXPECT_EQ(p.options.sn->k, 6.5);
  // The two --sn values fill k and C in that order.
  EXPECT_EQ(p.options.sn->c, 1.2e25);
  EXPECT_EQ(p.options.duration, 120.0);
  EXPECT_EQ(p.options.top, 3u);

  // --level takes a signed dB value. -1.5dB, as the argument after it, is read as the value and
  // not as an option.
  p = parse({"--asd", "x", "--level", "-1.5dB"});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.levelDb, -1.5);

  // --no-asd needs no profile and sets transferOnly. The directory may also come after the
  // options.
  p = parse({"--no-asd", "--plot-top=5", "run"});
  EXPECT_EQ(p.error, "");
  EXPECT_TRUE(p.options.transferOnly);
  EXPECT_EQ(p.options.plotTop, 5u);
  EXPECT_EQ(p.options.directory, "run");
  // --plot-top defaults to 20, as --top does.
  EXPECT_EQ(parse({"--asd", "x"}).options.plotTop, 20u);

  // A duration alone gives the expected peak; --fs and --stress-unit.
  p = parse({"--asd", "x", "--duration", "60", "--allowable=9", "--fs", "1.4", "--stress-unit", "MPa"});
  // --fs is accepted here because --allowable is given, and a duration is accepted without --sn.
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.duration, 60.0);
  EXPECT_EQ(p.options.safetyFactor, 1.4);
  EXPECT_EQ(p.options.stressUnit, "MPa");
  // Without --stress-unit the unit text is "report units"; without --fs the factor of safety is 1.
  EXPECT_EQ(parse({"--asd", "x"}).options.stressUnit, "report units");
  EXPECT_EQ(parse({"--asd", "x"}).options.safetyFactor, 1.0);

  // A campaign: the durations come from its file.
  p = parse({"--campaign", "axes.txt", "--output=out", "--sn", "6,1e25", "--allowable", "9"});
  // With --campaign no --asd or --duration is needed, since each run's profile and duration come
  // from the campaign file, so duration stays empty.
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.campaign, "axes.txt");
  EXPECT_EQ(p.options.output, "out");
  EXPECT_FALSE(p.options.duration.has_value());

  // After -- every argument is positional, so a directory whose name starts with a dash is taken
  // as the directory.
  p = parse({"--asd", "x", "--", "-odd-dir"});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.directory, "-odd-dir");
}

TEST(RandomOptions, TheThreeFormsOfTheCurveAndTheMethods) {
  ParsedOptions p = parse({"--asd", "a", "--sn", "6,1e25", "--duration", "1"});
  ASSERT_EQ(p.error, "");
  // Two values give no knee: knee stays 0 and hasKnee is false. Without --methods the list is
  // defaultFatigueMethods().
  EXPECT_EQ(p.options.sn->knee, 0.0);
  EXPECT_FALSE(p.options.sn->hasKnee());
  EXPECT_EQ(p.options.methods, defaultFatigueMethods());

  p = parse({"--asd", "a", "--sn", "6,1e25,2.5e4", "--duration", "1", "--methods", "zhao-baker,narrowband"});
  ASSERT_EQ(p.error, "");
  // Three values give the knee, and k2 is set to infinity.
  EXPECT_EQ(p.options.sn->knee, 2.5e4);
  EXPECT_TRUE(std::isinf(p.options.sn->k2));
  // --methods keeps the order the user writes, not the table's order.
  EXPECT_EQ(p.options.methods, (std::vector<FatigueMethod>{FatigueMethod::zhaoBaker, FatigueMethod::narrowBand}));

  // Blanks around the numbers and commas are accepted. Four values fill k, C, knee and k2 in that
  // order.
  p = parse({"--asd", "a", "--sn= 5 , 1e20 , 3e4 , 9 ", "--duration", "1", "--methods=all"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.sn->k, 5.0);
  EXPECT_EQ(p.options.sn->c, 1e20);
  EXPECT_EQ(p.options.sn->knee, 3e4);
  EXPECT_EQ(p.options.sn->k2, 9.0);
  ASSERT_EQ(p.options.methods.size(), kFatigueMethods.size());
  // all gives every entry of kFatigueMethods, in the table's order.
  for (std::size_t n = 0; n < kFatigueMethods.size(); ++n) EXPECT_EQ(p.options.methods[n], kFatigueMethods[n].method);

  // all after a name: the rest of the table, each once, after it.
  p = parse({"--asd", "a", "--sn", "6,1e25", "--duration", "1", "--methods", "alpha075,all"});
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.options.methods.size(), kFatigueMethods.size());
  // alpha075 comes first as written. all then appends the rest of the table from its start,
  // narrowBand first, without listing alpha075 again.
  EXPECT_EQ(p.options.methods[0], FatigueMethod::alpha075);
  EXPECT_EQ(p.options.methods[1], FatigueMethod::narrowBand);
}

TEST(RandomOptions, HelpNeedsNothingElse) {
  // Help needs no --asd: both --help and -h parse with no error.
  EXPECT_TRUE(parse({"--help"}).options.help);
  EXPECT_EQ(parse({"-h"}).error, "");
  // The usage text begins with the program's form and lists the built-in profiles by name.
  EXPECT_NE(usageText().find("usage: quarvel-random --asd PROFILE"), std::string::npos);
  EXPECT_NE(usageText().find("gevs-qual, gevs-accept, navmat"), std::string::npos);
}

TEST(RandomOptions, BadOptionsAndValuesSayWhatIsWrong) {
  // The cases cover a missing or repeated option, a value that is malformed or out of range, and
  // options that need or exclude others. For example, --top 2.5 and an empty --top both fail as
  // not a whole number.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{}, "--asd PROFILE is required"},
      {{"--asd"}, "--asd needs a value"},
      {{"--asd="}, "--asd needs a profile"},
      {{"--asd", "a", "--asd", "b"}, "--asd given twice"},
      {{"--asd", "a", "--bogus"}, "unknown option '--bogus'"},
      {{"--asd", "a", "-x"}, "unknown option '-x'"},
      {{"--asd", "a", "d1", "d2"}, "more than one directory: 'd1' and 'd2'"},
      {{"--asd", "a", "--allowable", "0"}, "invalid value '0' for --allowable: a stress above 0"},
      {{"--asd", "a", "--allowable", "-3"}, "invalid value '-3' for --allowable: a stress above 0"},
      {{"--asd", "a", "--allowable", "inf"}, "invalid value 'inf' for --allowable: a stress above 0"},
      {{"--asd", "a", "--allowable", "5ksi"}, "invalid value '5ksi' for --allowable: a stress above 0"},
      {{"--asd", "a", "--sn", "6", "--duration", "1"},
       "invalid value '6' for --sn: k,C or k,C,Se or k1,C,Sknee,k2, each above 0, e.g. 6.0,1e25 or 6,1e25,2e4,10"},
      {{"--asd", "a", "--sn", "6,-1", "--duration", "1"},
       "invalid value '6,-1' for --sn: k,C or k,C,Se or k1,C,Sknee,k2, each above 0, e.g. 6.0,1e25 or 6,1e25,2e4,10"},
      {{"--asd", "a", "--sn", "6,1e25,0", "--duration", "1"},
       "invalid value '6,1e25,0' for --sn: k,C or k,C,Se or k1,C,Sknee,k2, each above 0, e.g. 6.0,1e25 or 6,1e25,2e4,10"},
      {{"--asd", "a", "--sn", "6,1e25,2e4,10,3", "--duration", "1"},
       "invalid value '6,1e25,2e4,10,3' for --sn: k,C or k,C,Se or k1,C,Sknee,k2, each above 0, e.g. 6.0,1e25 or "
       "6,1e25,2e4,10"},
      {{"--asd", "a", "--sn", "6,1e25,,10", "--duration", "1"},
       "invalid value '6,1e25,,10' for --sn: k,C or k,C,Se or k1,C,Sknee,k2, each above 0, e.g. 6.0,1e25 or "
       "6,1e25,2e4,10"},
      {{"--asd", "a", "--sn", "6,1e25", "--duration", "1", "--methods", "dirlik,rainflow"},
       "unknown method 'rainflow' in --methods: the methods are narrowband, steinberg, dirlik, tovo-benasciutti, "
       "wirsching-light, zhao-baker, alpha075, or all"},
      {{"--asd", "a", "--sn", "6,1e25", "--duration", "1", "--methods="},
       "unknown method '' in --methods: the methods are narrowband, steinberg, dirlik, tovo-benasciutti, "
       "wirsching-light, zhao-baker, alpha075, or all"},
      {{"--asd", "a", "--sn", "6,1e25", "--duration", "1", "--methods", "dirlik,Dirlik"},
       "unknown method 'Dirlik' in --methods: the methods are narrowband, steinberg, dirlik, tovo-benasciutti, "
       "wirsching-light, zhao-baker, alpha075, or all"},
      {{"--asd", "a", "--sn", "6,1e25", "--duration", "1", "--methods", "dirlik,zhao-baker,dirlik"},
       "method 'dirlik' listed twice in --methods"},
      {{"--asd", "a", "--sn", "6,1e25", "--duration", "1", "--methods", "dirlik", "--methods", "all"},
       "--methods given twice"},
      {{"--asd", "a", "--methods", "all"}, "--methods needs --sn"},
      {{"--asd", "a", "--sn", "6,1e25"}, "--sn needs --duration"},
      {{"--asd", "a", "--fs", "1.4"}, "--fs needs --allowable"},
      {{"--asd", "a", "--allowable", "9", "--fs", "0"}, "invalid value '0' for --fs: a factor of safety above 0, e.g. 1.4"},
      {{"--asd", "a", "--stress-unit", ""}, "invalid value '' for --stress-unit: a unit name such as psi or MPa"},
      {{"--asd", "a", "--stress-unit", "p\nsi"}, "invalid value 'p\nsi' for --stress-unit: a unit name such as psi or MPa"},
      {{"--campaign", "c.txt", "--asd", "a"},
       "--campaign gives each run's profile, level and duration: no --asd, --level or --duration"},
      {{"--campaign", "c.txt", "--duration", "60"},
       "--campaign gives each run's profile, level and duration: no --asd, --level or --duration"},
      {{"--campaign", "c.txt", "run"}, "--campaign names the folders: no DIR (--output DIR for the results)"},
      {{"--campaign="}, "--campaign needs a file"},
      {{"--asd", "a", "--output", "out"}, "--output is the campaign's folder: it needs --campaign (DIR for one run)"},
      {{"--no-asd", "--campaign", "c.txt"}, "--no-asd and --campaign exclude each other"},
      {{"--asd", "a", "--sn", "6,1e25", "--duration", "0"},
       "invalid value '0' for --duration: a time in seconds above 0"},
      {{"--asd", "a", "--top", "0"}, "invalid value '0' for --top: a whole number of rows above 0"},
      {{"--asd", "a", "--level", "3"}, "invalid value '3' for --level: a level in dB, e.g. +3dB or -1.5dB"},
      {{"--asd", "a", "--level=+3dB", "--level", "1dB"}, "--level given twice"},
      {{"--asd", "a", "--top", "2.5"}, "invalid value '2.5' for --top: a whole number of rows above 0"},
      {{"--asd", "a", "--top", ""}, "invalid value '' for --top: a whole number of rows above 0"},
      {{"--asd", "a", "--plot-top", "0"}, "invalid value '0' for --plot-top: a whole number of elements above 0"},
      {{"--no-asd", "--asd", "a"}, "--no-asd and --asd exclude each other"},
      {{"--no-asd", "--no-asd"}, "--no-asd given twice"},
      {{"--no-asd", "--allowable", "5"},
       "--no-asd draws the transfer curves only: --level, --allowable, --sn, --duration and --methods need --asd"},
  };
  // Each case is parsed on its own and the whole error message compared. The arguments joined with
  // blanks name the failing case in the output.
  for (const auto& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(parse(c.args).error, c.error) << joined;
  }
}

}  // namespace
}  // namespace quarvel::random
