// The command line. See options.h.
#include "random/options.h"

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
  std::optional<double> value = parseNumber(text);
  if (!value || !std::isfinite(*value) || *value <= 0.0) return std::nullopt;
  return value;
}

std::string invalid(const std::string& option, const std::string& value, const std::string& wanted) {
  return "invalid value '" + value + "' for " + option + ": " + wanted;
}

}  // namespace

std::string usageText() {
  std::string builtIns;
  for (const std::string& name : builtInProfileNames()) builtIns += (builtIns.empty() ? "" : ", ") + name;
  return "usage: quarvel-random --asd PROFILE [--level dB] [--allowable S] [--sn k,C --duration SECONDS] [--top N] [DIR]\n"
         "\n"
         "Random vibration response of every <id>_stressHH.dat transfer file in DIR\n"
         "(default: the current directory) to an input acceleration spectral density:\n"
         "RMS stress, 3-sigma stress, margin of safety and fatigue damage per element.\n"
         "Writes DIR/random.csv, and DIR/random.png when gnuplot is on PATH.\n"
         "\n"
         "  --asd PROFILE       the input profile (required): a file of breakpoints,\n"
         "                      one 'frequency_Hz g2_per_Hz' pair per line, log-log\n"
         "                      between them (also 'f1-f2 density', 'f1-f2 +NdB/oct' and\n"
         "                      'overall X grms' lines), or a built-in profile: " + builtIns + "\n"
         "  --level dB          a level shift of the profile, e.g. +3dB: every density\n"
         "                      times 10^(dB/10)\n"
         "  --allowable S       allowable stress: margin of safety S / (3 sigma) - 1\n"
         "  --sn k,C            S-N curve N = C S^-k, S the stress amplitude; with\n"
         "  --duration SECONDS  the exposure time, gives the Miner damage by the\n"
         "                      narrow-band, Steinberg and Dirlik methods\n"
         "  --top N             rows of the console table (default 20)\n"
         "  -h, --help          this text\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  bool haveProfile = false, haveLevel = false, haveAllowable = false, haveSn = false, haveDuration = false, haveTop = false;
  bool haveDirectory = false, optionsEnded = false;
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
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
    if (arg == "-h" || arg == "--help") {
      o.help = true;
      continue;
    }
    std::string name = arg, value;
    bool inlineValue = false;
    if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    bool* seen = nullptr;
    if (name == "--asd") seen = &haveProfile;
    else if (name == "--level") seen = &haveLevel;
    else if (name == "--allowable") seen = &haveAllowable;
    else if (name == "--sn") seen = &haveSn;
    else if (name == "--duration") seen = &haveDuration;
    else if (name == "--top") seen = &haveTop;
    else return fail("unknown option '" + arg + "'");
    if (*seen) return fail(name + " given twice");
    *seen = true;
    if (!inlineValue) {
      if (i + 1 == args.size()) return fail(name + " needs a value");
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
    } else if (name == "--duration") {
      o.duration = positive(value);
      if (!o.duration) return fail(invalid(name, value, "a time in seconds above 0"));
    } else if (name == "--sn") {
      const std::size_t comma = value.find(',');
      std::optional<double> k = comma == std::string::npos ? std::nullopt : positive(std::string_view(value).substr(0, comma));
      std::optional<double> c = comma == std::string::npos ? std::nullopt : positive(std::string_view(value).substr(comma + 1));
      if (!k || !c) return fail(invalid(name, value, "k,C with both above 0, e.g. 6.0,1e25"));
      o.sn = SnCurve{*k, *c};
    } else {  // --top
      std::size_t top = 0;
      const char* end = value.data() + value.size();
      auto [stop, error] = std::from_chars(value.data(), end, top);
      if (error != std::errc{} || stop != end || value.empty() || top == 0)
        return fail(invalid(name, value, "a whole number of rows above 0"));
      o.top = top;
    }
  }
  if (o.help) return parsed;
  if (!haveProfile) return fail("--asd PROFILE is required");
  if (haveSn != haveDuration) return fail(haveSn ? "--sn needs --duration" : "--duration needs --sn");
  return parsed;
}

}  // namespace quarvel::random
