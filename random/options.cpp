// The command line. See options.h.
#include "random/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "random/input_profile.h"
#include "random/text_input.h"

namespace quarvel::random {

namespace {

// A finite number above 0 that is the whole text.
std::optional<double> positive(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Spaces around the text are trimmed above, and whatever parseNumber returns is rejected here
  // unless it is finite and strictly above 0, so "0" and "-2" both give no value.
  std::optional<double> value = parseNumber(text);
  if (!value || !std::isfinite(*value) || *value <= 0.0) return std::nullopt;
  return value;
}

// Builds the message that fail() reports, e.g. invalid("--fs", "x", "a factor of safety above 0")
// gives "invalid value 'x' for --fs: a factor of safety above 0".
std::string invalid(const std::string& option, const std::string& value, const std::string& wanted) {
  return "invalid value '" + value + "' for " + option + ": " + wanted;
}

// The comma-separated fields of `text`.
std::vector<std::string_view> fields(std::string_view text) {
  // Empty fields are kept: "6,,1" gives three fields with an empty middle one, a trailing comma
  // gives an empty last field, and an empty text gives one empty field, so each caller's own
  // checks must reject them.
  std::vector<std::string_view> out;
  while (true) {
    const std::size_t comma = text.find(',');
    // For "6,1e25" the comma is at 1, so "6" is pushed and the text becomes "1e25"; that has no
    // comma, so substr(0, npos) pushes the rest and the loop ends.
    out.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

// The method names in kFatigueMethods order, joined by ", ", for the usage text and the --methods
// error message.
std::string methodNames() {
  std::string names;
  for (const FatigueMethodName& m : kFatigueMethods) names.append(names.empty() ? "" : ", ").append(m.name);
  return names;
}

}  // namespace

std::optional<SnCurve> parseSnCurve(std::string_view text) {
  const std::vector<std::string_view> parts = fields(text);
  // Two to four fields are accepted, and each one must pass positive(), so an empty field or a
  // zero rejects the whole curve.
  if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
  // Slots past the field count stay 0, but they are read only when the count covers them.
  double value[4] = {};
  for (std::size_t n = 0; n < parts.size(); ++n) {
    const std::optional<double> v = positive(parts[n]);
    if (!v) return std::nullopt;
    value[n] = *v;
  }
  // The first two fields are k and C. A third field goes to knee whether it is meant as Se or
  // Sknee, and only a fourth sets k2, e.g. "6,1e25,2e4,10" gives k 6, C 1e25, knee 2e4, k2 10. Any
  // member not set here keeps SnCurve's own default.
  SnCurve sn{value[0], value[1]};
  if (parts.size() >= 3) sn.knee = value[2];
  if (parts.size() == 4) sn.k2 = value[3];
  return sn;
}

// "all" appends every method not yet listed, in kFatigueMethods order, so "dirlik,all" puts dirlik
// first and then the rest. "all,dirlik" fails instead, because dirlik is then already in the list
// and counts as listed twice.
std::vector<FatigueMethod> parseMethods(std::string_view text, std::string& error) {
  std::vector<FatigueMethod> methods;
  for (std::string_view part : fields(text)) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (part == "all") {
      for (const FatigueMethodName& m : kFatigueMethods)
        if (std::find(methods.begin(), methods.end(), m.method) == methods.end()) methods.push_back(m.method);
      continue;
    }
    const std::optional<FatigueMethod> method = fatigueMethodNamed(part);
    if (!method) {
      error = "unknown method '" + std::string(part) + "' in --methods: the methods are " + methodNames() + ", or all";
      // The result is empty and `error` is set; the caller tests `error`, not emptiness.
      return {};
    }
    if (std::find(methods.begin(), methods.end(), *method) != methods.end()) {
      error = "method '" + std::string(part) + "' listed twice in --methods";
      return {};
    }
    methods.push_back(*method);
  }
  return methods;
}

std::string usageText() {
  std::string builtIns;
  // Built-in profile names are joined by ", " for the --asd description.
  for (const std::string& name : builtInProfileNames()) builtIns += (builtIns.empty() ? "" : ", ") + name;
  return "usage: quarvel-random --asd PROFILE [--level dB] [--allowable S [--fs F]]\n"
         "                      [--duration SECONDS] [--sn CURVE [--methods LIST]]\n"
         "                      [--stress-unit NAME] [--top N] [--plot-top N] [DIR]\n"
         "       quarvel-random --campaign FILE [--output DIR] [--allowable S [--fs F]]\n"
         "                      [--sn CURVE [--methods LIST]] [--stress-unit NAME]\n"
         "                      [--top N] [--plot-top N]\n"
         "       quarvel-random --no-asd [--plot-top N] [DIR]\n"
         "\n"
         "Random vibration response of every <id>_stressHH.dat transfer file in DIR\n"
         "(default: the current directory) to an input acceleration spectral density:\n"
         "RMS stress, 3-sigma stress, margin of safety and fatigue damage per element.\n"
         "Writes DIR/random.csv, DIR/report.html (tables and charts for any browser),\n"
         "and DIR/random.png when gnuplot is on PATH.\n"
         "\n"
         "  --asd PROFILE       the input profile (required): a file of breakpoints,\n"
         "                      one 'frequency_Hz g2_per_Hz' pair per line, log-log\n"
         "                      between them (also 'f1-f2 density', 'f1-f2 +NdB/oct' and\n"
         "                      'overall X grms' lines), or a built-in profile: " + builtIns + "\n"
         "  --level dB          a level shift of the profile, e.g. +3dB: every density\n"
         "                      times 10^(dB/10)\n"
         "  --allowable S       allowable stress: margin of safety S / (F x 3 sigma) - 1\n"
         "  --fs F              the factor of safety F in the margins (default 1)\n"
         "  --duration SECONDS  the exposure time: the expected peak stress over it\n"
         "                      (Davenport's peak factor) and, with --sn, the Miner\n"
         "                      damage and the life of each element by each method\n"
         "  --sn CURVE          S-N curve in stress amplitude S: k,C for N = C S^-k;\n"
         "                      k,C,Se for no damage below the amplitude Se;\n"
         "                      k1,C,Sknee,k2 for a slope k2 below the knee\n"
         "  --methods LIST      the fatigue methods, comma-separated, or all:\n"
         "                      " + methodNames() + "\n"
         "                      (default: narrowband,steinberg,dirlik,tovo-benasciutti)\n"
         "  --stress-unit NAME  the stress unit of the report (psi, MPa, ...), for the\n"
         "                      labels only (default: report units)\n"
         "  --campaign FILE     several runs, one a line: DIR PROFILE SECONDS [LEVEL] [NAME]\n"
         "                      (e.g. 'x gevs-qual 120 +3dB X-qual'); writes NAME.csv per\n"
         "                      run, campaign.csv (the worst run and the Miner sum of\n"
         "                      the damages per element) and report.html\n"
         "  --output DIR        the campaign's output folder (default: the current one)\n"
         "  --top N             rows of the console table (default 20)\n"
         "  --plot-top N        elements drawn in the report's charts (default 20)\n"
         "  --no-asd            no profile yet: report.html with the transfer curves\n"
         "                      and their peaks only\n"
         "  -h, --help          this text\n"
         "  --version           the version\n"
         "\n"
         "When DIR holds quarvel-run.txt, the record of the quarvel run that wrote it,\n"
         "exactly the transfer files it lists are read; others are named as stale, and\n"
         "the gravity it records names the acceleration unit.\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  // The have flags record which options were given, separately from their values, because defaults
  // such as safetyFactor 1 or top 20 cannot show whether the option appeared. They drive both the
  // repeat check and the cross-option rules after the loop.
  bool haveProfile = false, haveLevel = false, haveAllowable = false, haveSn = false, haveDuration = false, haveTop = false;
  bool haveMethods = false;
  bool havePlotTop = false;
  bool haveFs = false, haveStressUnit = false, haveCampaign = false, haveOutput = false;
  bool haveDirectory = false, optionsEnded = false;
  // fail stores the message and returns a copy of `parsed`, so each `return fail(...)` ends
  // parsing at the first error.
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // An argument is taken as DIR if it comes after "--", is empty, does not start with '-', or is
    // a lone "-". Only one DIR is allowed.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (haveDirectory) return fail("more than one directory: '" + o.directory + "' and '" + arg + "'");
      o.directory = arg;
      haveDirectory = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --help and --version may repeat and set flags only. The loop still validates every other
    // argument, so "--help --bogus" is an error.
    if (arg == "-h" || arg == "--help") {
      o.help = true;
      continue;
    }
    if (arg == "--no-asd") {
      // --no-asd has no have flag, so it rejects its own repeat through the flag it sets.
      if (o.transferOnly) return fail("--no-asd given twice");
      o.transferOnly = true;
      continue;
    }
    if (arg == "--version") {
      o.version = true;
      continue;
    }
    std::string name = arg, value;
    bool inlineValue = false;
    // Only arguments starting with "--" are split, at their first '=', so "--level=+3dB" becomes
    // name "--level" with value "+3dB", and "--asd=" gives an empty inline value that the --asd
    // branch then rejects.
    if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    bool* seen = nullptr;
    // `seen` points at the option's have flag, so a single lookup serves both the unknown-option
    // error and the repeat check.
    if (name == "--asd") seen = &haveProfile;
    else if (name == "--level") seen = &haveLevel;
    else if (name == "--allowable") seen = &haveAllowable;
    else if (name == "--sn") seen = &haveSn;
    else if (name == "--duration") seen = &haveDuration;
    else if (name == "--top") seen = &haveTop;
    else if (name == "--methods") seen = &haveMethods;
    else if (name == "--plot-top") seen = &havePlotTop;
    else if (name == "--fs") seen = &haveFs;
    else if (name == "--stress-unit") seen = &haveStressUnit;
    else if (name == "--campaign") seen = &haveCampaign;
    else if (name == "--output") seen = &haveOutput;
    else return fail("unknown option '" + arg + "'");
    if (*seen) return fail(name + " given twice");
    *seen = true;
    if (!inlineValue) {
      if (i + 1 == args.size()) return fail(name + " needs a value");
      // Without an inline value, the next argument is consumed whatever it is, so "--asd --level"
      // takes "--level" as the profile.
      value = args[++i];
    }
    if (name == "--asd") {
      if (value.empty()) return fail("--asd needs a profile");
      o.profile = value;
    } else if (name == "--level") {
      std::optional<double> db = parseLevel(value);
      if (!db) return fail(invalid(name, value, "a level in dB, e.g. +3dB or -1.5dB"));
      o.levelDb = *db;
    } else if (name == "--allowable") {
      o.allowable = positive(value);
      if (!o.allowable) return fail(invalid(name, value, "a stress above 0"));
    } else if (name == "--fs") {
      const std::optional<double> factor = positive(value);
      if (!factor) return fail(invalid(name, value, "a factor of safety above 0, e.g. 1.4"));
      o.safetyFactor = *factor;
    } else if (name == "--stress-unit") {
      // The cast makes bytes at or above 0x80 compare as large on platforms where char is signed.
      // UTF-8 unit names therefore pass, and only bytes below 0x20 and DEL count as control
      // characters.
      const bool control = std::any_of(value.begin(), value.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
      });
      if (value.empty() || control) return fail(invalid(name, value, "a unit name such as psi or MPa"));
      o.stressUnit = value;
    } else if (name == "--campaign" || name == "--output") {
      if (value.empty()) return fail(name + (name == "--campaign" ? " needs a file" : " needs a folder"));
      (name == "--campaign" ? o.campaign : o.output) = value;
    } else if (name == "--duration") {
      o.duration = positive(value);
      if (!o.duration) return fail(invalid(name, value, "a time in seconds above 0"));
    } else if (name == "--sn") {
      o.sn = parseSnCurve(value);
      if (!o.sn)
        return fail(invalid(name, value, "k,C or k,C,Se or k1,C,Sknee,k2, each above 0, e.g. 6.0,1e25 or 6,1e25,2e4,10"));
    } else if (name == "--methods") {
      std::string error;
      o.methods = parseMethods(value, error);
      if (!error.empty()) return fail(error);
    } else {  // --top, --plot-top
      std::size_t top = 0;
      const char* end = value.data() + value.size();
      // from_chars into an unsigned type takes no sign or leading space and must consume the whole
      // text, so "+5", " 5", "5x", "0" and a value out of range for size_t all fail the check
      // below.
      auto [stop, error] = std::from_chars(value.data(), end, top);
      const bool rows = name == "--top";
      if (error != std::errc{} || stop != end || value.empty() || top == 0)
        return fail(invalid(name, value, rows ? "a whole number of rows above 0" : "a whole number of elements above 0"));
      (rows ? o.top : o.plotTop) = top;
    }
  }
  // With --help or --version, the cross-option rules are skipped; bad values and unknown options
  // have already failed in the loop.
  if (o.help || o.version) return parsed;
  // This rule holds in every mode: F only scales the margin, which exists only with an allowable.
  if (haveFs && !haveAllowable) return fail("--fs needs --allowable");
  // --no-asd has no profile, so every option that works on the response is refused; --fs is
  // already covered by the rule above.
  if (o.transferOnly) {
    if (haveProfile) return fail("--no-asd and --asd exclude each other");
    if (haveCampaign) return fail("--no-asd and --campaign exclude each other");
    if (haveLevel || haveAllowable || haveSn || haveDuration || haveMethods)
      return fail("--no-asd draws the transfer curves only: --level, --allowable, --sn, --duration and --methods need --asd");
    return parsed;
  }
  // A campaign line carries each run's directory, profile, seconds and level, so the single-run
  // forms of these are refused.
  if (haveCampaign) {
    if (haveProfile || haveLevel || haveDuration)
      return fail("--campaign gives each run's profile, level and duration: no --asd, --level or --duration");
    if (haveDirectory) return fail("--campaign names the folders: no DIR (--output DIR for the results)");
  } else {
    if (haveOutput) return fail("--output is the campaign's folder: it needs --campaign (DIR for one run)");
    if (!haveProfile) return fail("--asd PROFILE is required");
    // Only a single run needs --duration with --sn; a campaign takes its seconds from each line.
    if (haveSn && !haveDuration) return fail("--sn needs --duration");
  }
  // Reached only in the profile and campaign modes, so --methods needs --sn in both.
  if (haveMethods && !haveSn) return fail("--methods needs --sn");
  return parsed;
}

}  // namespace quarvel::random
