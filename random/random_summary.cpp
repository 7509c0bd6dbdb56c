// The console, random.csv and the picture. See random_summary.h.
#include "random/random_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>
#include <system_error>

#include "random/text_input.h"
#include "random/utf8_path.h"

namespace quarvel::random {

namespace fs = std::filesystem;

// nan and inf are spelled out, so they read the same on every system. `format` must take exactly
// one double.
std::string numberText(double value, const char* format) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

namespace {

// A method's console column: its title, or a number "%.3e" and a sign.
int methodWidth(FatigueMethod method) { return std::max(11, static_cast<int>(nameOf(method).title.size())); }

}  // namespace

// Sorts by the integer id, then by label, so two labels with the same id still have a fixed order.
bool byElement(const ElementResult& x, const ElementResult& y) {
  if (x.id != y.id) return x.id < y.id;
  return x.label < y.label;
}

// A larger m0 ranks first. Equal m0 falls back to element order, so the ranking is total and the
// same on every run.
bool byRms(const ElementResult& x, const ElementResult& y) {
  if (x.response.moments.m0 != y.response.moments.m0) return x.response.moments.m0 > y.response.moments.m0;
  return byElement(x, y);
}

void printProfile(std::FILE* out, const InputProfile& profile) {
  std::fprintf(out, " input profile %s%s\n", profile.name.c_str(), profile.builtIn ? " (built in)" : "");
  // The level line appears only when the profile was shifted.
  if (profile.levelDb != 0.0)
    std::fprintf(out, " level %s: every density x %s\n", levelText(profile.levelDb).c_str(),
                 numberText(std::pow(10.0, profile.levelDb / 10.0), "%.4g").c_str());
  std::fprintf(out, "   frequency (Hz)   density (g^2/Hz)\n");
  for (const Breakpoint& p : profile.points)
    std::fprintf(out, "   %14s   %16s\n", numberText(p.frequency, "%g").c_str(), numberText(p.density, "%g").c_str());
  std::fprintf(out, " band %s to %s Hz, overall %s Grms\n", numberText(profile.lowest(), "%g").c_str(),
               numberText(profile.highest(), "%g").c_str(), numberText(profile.grms(), "%.4g").c_str());
}

// The margin is allowable / (factor × stress) − 1. With allowable 300, factor 1.5 and sigma 20, 3
// sigma is 60 and the margin is 300/90 − 1 ≈ 2.333. A stress of 0 gives an infinite margin.
void addVerdicts(ElementResult& r, const Options& options) {
  const double sigma = r.response.rms();
  const double factor = options.safetyFactor;
  auto margin = [&](double stress) { return stress > 0.0 ? *options.allowable / (factor * stress) - 1.0 : INFINITY; };
  if (options.allowable) r.margin = margin(3.0 * sigma);
  // Without a duration neither damage nor peak stress is worked out.
  if (!options.duration) return;
  if (options.sn) r.damage = damageOf(r.response.moments, *options.sn, *options.duration);
  // nu0 T is, for example, 100 Hz × 60 s = 6000. No peak factor comes back when nu0 T ≤ e, and the
  // peak fields then stay empty.
  const std::optional<double> peakFactor =
      davenportPeakFactor(r.response.zeroCrossingRate() * *options.duration);
  if (peakFactor) {
    r.peakStress = *peakFactor * sigma;
    if (options.allowable) r.peakMargin = margin(*r.peakStress);
  }
}

namespace {

// What 1 g is in the report's units, for the gravities quarvel names.
std::string gravityText(double gravity) {
  // Only these four exact values get a named unit. Any other gravity is printed with ten
  // significant digits.
  const struct {
    double value;
    const char* unit;
  } named[] = {{386.0, "in/s^2"}, {32.174, "ft/s^2"}, {9806.65, "mm/s^2"}, {9.80665, "m/s^2"}};
  for (const auto& n : named)
    if (gravity == n.value) return numberText(gravity, "%g") + " " + n.unit;
  return numberText(gravity, "%.10g") + " report length units/s^2";
}

}  // namespace

std::string unitsLine(const std::string& stressUnit, std::optional<double> gravity) {
  std::string line = " units: stress in " + stressUnit + "; acceleration in g";
  if (gravity) return line + ", 1 g = " + gravityText(*gravity) + " (quarvel-run.txt)";
  return line + " (no quarvel-run.txt says what 1 g is in the report's units)";
}

// A one-word unit is squared as it stands, "MPa" giving "MPa^2". A unit with a space, tab, slash
// or star is bracketed first, "N/mm^2" giving "(N/mm^2)^2". `superscript` writes ² instead of ^2.
std::string squaredUnit(const std::string& unit, bool superscript) {
  const bool oneWord = unit.find_first_of(" \t/*") == std::string::npos;
  return (oneWord ? unit : "(" + unit + ")") + (superscript ? "\u00b2" : "^2");
}

// Without an allowable the number prints as "nan". With factor 1.5 the text reads, for example,
// "300 / (1.5 x peak stress) - 1".
std::string marginText(const Options& options, const char* stress) {
  const std::string allowable = numberText(options.allowable.value_or(NAN), "%g");
  if (options.safetyFactor == 1.0) return allowable + " / (" + stress + ") - 1";
  return allowable + " / (" + numberText(options.safetyFactor, "%g") + " x " + stress + ") - 1";
}

// An infinite second slope means no damage below the knee. A finite one is printed as the slope
// below it.
std::string snCurveText(const SnCurve& sn) {
  std::string text = "S-N curve N = " + numberText(sn.c, "%g") + " S^-" + numberText(sn.k, "%g") + " (S the stress amplitude)";
  if (!sn.hasKnee()) return text;
  if (!std::isfinite(sn.k2)) return text + ", no damage below S = " + numberText(sn.knee, "%g");
  return text + ", slope " + numberText(sn.k2, "%g") + " below the knee at S = " + numberText(sn.knee, "%g");
}

void printTable(std::FILE* out, const std::vector<ElementResult>& ranked, const Options& options) {
  // The label column is at least as wide as the word "element".
  int labelWidth = 7;
  for (const ElementResult& r : ranked) labelWidth = std::max(labelWidth, static_cast<int>(r.label.size()));

  std::fprintf(out, "  %*s  %11s  %11s  %9s  %9s", labelWidth, "element", "rms stress", "3 sigma", "nu0 (Hz)",
               "peak (Hz)");
  if (options.allowable) std::fprintf(out, "  %9s", "margin");
  if (options.duration) std::fprintf(out, "  %11s", "peak stress");
  if (options.duration && options.allowable) std::fprintf(out, "  %11s", "peak margin");
  if (options.sn)
    for (FatigueMethod m : options.methods) std::fprintf(out, "  %*s", methodWidth(m), std::string(nameOf(m).title).c_str());
  std::fprintf(out, "\n");

  // Only `options.top` rows are printed. The rest are counted on the line after the table.
  const std::size_t shown = std::min(options.top, ranked.size());
  for (std::size_t n = 0; n < shown; ++n) {
    const ElementResult& r = ranked[n];
    const Response& s = r.response;
    std::fprintf(out, "  %*s  %11s  %11s  %9s  %9s", labelWidth, r.label.c_str(), numberText(s.rms(), "%.4e").c_str(),
                 numberText(3.0 * s.rms(), "%.4e").c_str(), numberText(s.zeroCrossingRate(), "%.2f").c_str(),
                 numberText(s.peakFrequency, "%.2f").c_str());
    if (r.margin) std::fprintf(out, "  %9s", numberText(*r.margin, "%.3f").c_str());
    if (options.duration) std::fprintf(out, "  %11s", r.peakStress ? numberText(*r.peakStress, "%.4e").c_str() : "n/a");
    if (options.duration && options.allowable)
      std::fprintf(out, "  %11s", r.peakMargin ? numberText(*r.peakMargin, "%.3f").c_str() : "n/a");
    if (r.damage)
      for (FatigueMethod m : options.methods)
        std::fprintf(out, "  %*s", methodWidth(m), numberText(r.damage->of(m), "%.3e").c_str());
    std::fprintf(out, "\n");
  }
  if (shown < ranked.size())
    std::fprintf(out, "  ... %zu more element%s in random.csv (--top N shows more rows)\n", ranked.size() - shown,
                 ranked.size() - shown == 1 ? "" : "s");
  // The life table needs both an S-N curve and a duration.
  if (!options.sn || !options.duration) return;

  // The life of the same rows, in hours: wider than a console beside the damages.
  std::fprintf(out, "\n life in hours (%s s / damage)\n", numberText(*options.duration, "%g").c_str());
  std::fprintf(out, "  %*s", labelWidth, "element");
  for (FatigueMethod m : options.methods) std::fprintf(out, "  %*s", methodWidth(m), std::string(nameOf(m).title).c_str());
  std::fprintf(out, "\n");
  for (std::size_t n = 0; n < shown; ++n) {
    const ElementResult& r = ranked[n];
    std::fprintf(out, "  %*s", labelWidth, r.label.c_str());
    for (FatigueMethod m : options.methods) {
      // Life in hours is lifeSeconds divided by 3600. A row without damage shows nan.
      const double hours = r.damage ? lifeSeconds(r.damage->of(m), *options.duration) / 3600.0 : NAN;
      std::fprintf(out, "  %*s", methodWidth(m), numberText(hours, "%.3e").c_str());
    }
    std::fprintf(out, "\n");
  }
}

// One row per result in the order given. The columns follow the same option tests as the header,
// and numbers use %.10g.
std::string csvText(const std::vector<ElementResult>& results, const Options& options) {
  std::string text = "element,rms_stress,three_sigma_stress,zero_crossing_hz,peak_rate_hz,peak_hz,peak_response_asd";
  if (options.allowable) text += ",margin_of_safety";
  if (options.sn) {
    for (FatigueMethod m : options.methods) text.append(",damage_").append(nameOf(m).column);
    for (FatigueMethod m : options.methods) text.append(",life_").append(nameOf(m).column);
  }
  if (options.duration) text += ",peak_stress";
  if (options.duration && options.allowable) text += ",peak_margin_of_safety";
  text += "\n";
  constexpr const char* kNumber = "%.10g";
  for (const ElementResult& r : results) {
    const Response& s = r.response;
    text += r.label;
    // A comma, then the number: appended one after the other, which also
    // keeps MinGW's GCC 12 from a false -Wrestrict on "," + std::string.
    auto column = [&](double value) { text.append(",").append(numberText(value, kNumber)); };
    for (double value : {s.rms(), 3.0 * s.rms(), s.zeroCrossingRate(), s.peakRate(), s.peakFrequency, s.peakDensity})
      column(value);
    if (options.allowable) column(r.margin.value_or(NAN));
    if (options.sn) {
      // A result without damage writes the values of a default Damage.
      const Damage d = r.damage.value_or(Damage{});
      for (FatigueMethod m : options.methods) column(d.of(m));
      for (FatigueMethod m : options.methods) column(lifeSeconds(d.of(m), options.duration.value_or(NAN)));
    }
    // n/a: nu0 T at or below e, where the peak factor is not defined.
    if (options.duration) r.peakStress ? column(*r.peakStress) : void(text += ",n/a");
    if (options.duration && options.allowable) r.peakMargin ? column(*r.peakMargin) : void(text += ",n/a");
    text += "\n";
  }
  return text;
}

// The search walks PATH in order, splitting at ';' on Windows and ':' elsewhere, and skips empty
// entries. On Windows "name.exe" is tried before the bare name. The first regular file found is
// returned.
fs::path findOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
#ifdef _WIN32
  const char separator = ';';
  const std::string names[] = {program + ".exe", program};
#else
  const char separator = ':';
  const std::string names[] = {program};
#endif
  std::string_view rest = path;
  while (true) {
    const std::size_t end = rest.find(separator);
    const std::string_view entry = rest.substr(0, end);
    if (!entry.empty()) {
      for (const std::string& name : names) {
        std::error_code ignored;
        const fs::path candidate = pathOf(entry) / name;
        if (fs::is_regular_file(candidate, ignored)) return candidate;
      }
    }
    // The last entry has no separator after it, which ends the loop.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

// The colours of tools/quarvel-plot: ten that tell the curves apart.
constexpr const char* kColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                                    "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
constexpr std::size_t kColourCount = std::size(kColours);

// The colour cycles every 10 places, and the dash changes with each further 10. Place 23 gets
// colour 3 and dash 2, and the 40 pairs repeat after that.
const char* curveColour(std::size_t place) { return kColours[place % kColourCount]; }

int curveDash(std::size_t place) { return static_cast<int>(place / kColourCount % 4); }

// Control bytes and DEL become '?'. Bytes from 0x80 up are kept, so UTF-8 text survives.
std::string printableText(const std::string& text) {
  std::string printable = text;
  for (char& c : printable)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return printable;
}

// A third of the kept length goes to the head and the rest to the tail. A 100-character name with
// a limit of 80 keeps 25 characters, then "...", then the last 52. A limit of 5 or less returns
// the name unchanged.
std::string shortenedName(const std::string& name, std::size_t limit) {
  constexpr std::string_view kElision = "...";
  if (name.size() <= limit || limit <= kElision.size() + 2) return name;
  const std::size_t kept = limit - kElision.size();
  const std::size_t head = kept / 3;  // the end, the file's own name, matters most
  return name.substr(0, head) + std::string(kElision) + name.substr(name.size() - (kept - head));
}

LogTicks logTicks(double low, double high) {
  LogTicks axis;
  // A low that is not positive, a high below low, or a high that is not finite gives an axis with
  // no ticks.
  if (!(low > 0.0) || !(high >= low) || !std::isfinite(high)) return axis;
  const double decades = std::log10(high / low);
  const std::vector<double> steps = decades < 1.2   ? std::vector<double>{1, 2, 3, 4, 5, 6, 8}
                                    : decades < 3.0 ? std::vector<double>{1, 2, 5}
                                                    : std::vector<double>{1};
  std::vector<double> candidates;
  for (int power = static_cast<int>(std::floor(std::log10(low))) - 1;
       power <= static_cast<int>(std::ceil(std::log10(high))) + 1; ++power)
    for (double step : steps) {
      // From text, so that 0.2 is the double nearest to 0.2, as a label shows it.
      char text[32];
      std::snprintf(text, sizeof text, "%ge%d", step, power);
      candidates.push_back(std::strtod(text, nullptr));
    }
  std::size_t first = 0, last = candidates.size() - 1;
  while (first + 1 < candidates.size() && candidates[first + 1] <= low) ++first;
  while (last > 0 && candidates[last - 1] >= high) --last;
  // If low and high both equal the same candidate, such as 0.01, the tick above it (0.02) is added
  // so that the axis has a range.
  if (first == last) last = std::min(last + 1, candidates.size() - 1);  // one value alone: the tick above too
  axis.low = candidates[first];
  axis.high = candidates[last];
  axis.ticks.assign(candidates.begin() + static_cast<std::ptrdiff_t>(first),
                    candidates.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  return axis;
}

namespace {

// A string literal of gnuplot: single quotes, a quote written twice, no
// control character (a line feed would end the literal and the command).
// Within single quotes gnuplot substitutes nothing: no backquote, no macro.
std::string gnuplotQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : printableText(text)) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// On POSIX each quote becomes '\'' inside single quotes. On Windows the text is only wrapped in
// double quotes.
std::string shellQuoted(const std::string& text) {
#ifdef _WIN32
  return "\"" + text + "\"";
#else
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
#endif
}

// A fresh private directory for the script, its log and the picture.
fs::path makeScratchDirectory(std::error_code& error) {
  // The attempts are random 64-bit names under the system's temp folder. create_directory returns
  // false without an error when the name exists, so another name is tried.
  const fs::path base = fs::temp_directory_path(error);
  if (error) return {};
  std::random_device seed;
  // Two draws from random_device together seed the 64-bit generator.
  std::mt19937_64 draw((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "quarvel-random-%016llx", static_cast<unsigned long long>(draw()));
    const fs::path dir = base / name;
    if (fs::create_directory(dir, error)) return dir;
    if (error) return {};
  }
  // After 100 names that all exist, the function gives up with file_exists.
  error = std::make_error_code(std::errc::file_exists);
  return {};
}


// The curves and the profile are written into the script as inline data blocks, $e1, $e2 and so
// on, with the profile on the right axis.
std::string pictureScript(const fs::path& png, const std::vector<Curve>& curves, const std::string& title,
                          const InputProfile& profile, const std::string& stressUnit) {
  std::string s;
  auto add = [&s](const std::string& line) { s += line + "\n"; };
  char number[64];
  auto point = [&](double f, double v) {
    std::snprintf(number, sizeof number, "%.9g %.9g", f, v);
    return std::string(number);
  };
  add("set terminal pngcairo size 1200,800 enhanced font ',11'");
  add("set output " + gnuplotQuoted(textOf(png)));
  add("set encoding utf8");
  add("set logscale x");
  add("set autoscale xfix");
  add("set logscale y");
  add("set logscale y2");
  add("set format x '%g'");
  add("set format y '10^{%L}'");
  add("set format y2 '%g'");
  add("set ytics nomirror");
  // The range of the right axis is taken from the profile's breakpoint densities.
  double lowest = profile.points.front().density, highest = lowest;
  for (const Breakpoint& p : profile.points) {
    lowest = std::min(lowest, p.density);
    highest = std::max(highest, p.density);
  }
  // Gnuplot's own ticks on a log axis are the powers of ten alone: a profile
  // within one decade would get two labels. A tenth of room above and below.
  const LogTicks right = logTicks(lowest / 1.1, highest * 1.1);
  std::string ticks;
  for (double tick : right.ticks) ticks.append(ticks.empty() ? "" : ", ").append(numberText(tick, "%.9g"));
  add("set y2range [" + numberText(right.low, "%.9g") + ":" + numberText(right.high, "%.9g") + "]");
  add("set y2tics (" + ticks + ")");
  add("set style line 101 lc rgb '#c0c0c0' lw 1 dt solid");
  add("set style line 102 lc rgb '#e6e6e6' lw 1 dt solid");
  add("set grid xtics ytics mxtics mytics ls 101, ls 102");
  // One line each: a long profile name no longer pushes the title off the picture.
  std::string titled;
  // The title is split at line feeds, each piece is quoted, and the pieces are joined with
  // gnuplot's ."\n". so that no literal holds a line feed.
  for (std::size_t start = 0; start <= title.size();) {
    const std::size_t end = std::min(title.find('\n', start), title.size());
    titled.append(titled.empty() ? "" : ".\"\\n\".").append(gnuplotQuoted(title.substr(start, end - start)));
    start = end + 1;
  }
  add("set title " + titled + " noenhanced");
  add("set xlabel 'Frequency (Hz)'");
  add("set ylabel " + gnuplotQuoted("Response stress density (" + squaredUnit(stressUnit, false) + "/Hz)") +
      " noenhanced");
  add("set y2label 'Input acceleration density (g^2/Hz)' noenhanced");
  add("set key outside right top vertical Left reverse noenhanced title 'Element (RMS stress)' box width 2");

  std::string plot;
  const char* dashes[] = {"solid", "(8,4)", "(2,4)", "(8,4,2,4)"};
  for (std::size_t n = 0; n < curves.size(); ++n) {
    const std::string block = "$e" + std::to_string(n + 1);
    add(block + " << EOD");
    // `gap` starts true, so zeros at the start write no blank line. A blank line in the data
    // breaks the drawn line.
    bool gap = true;
    for (const DensityPoint& p : curves[n].points) {
      if (p.density > 0.0) {
        add(point(p.frequency, p.density));
        gap = false;
      } else if (!gap) {  // 0 has no place on a log axis: a gap in the curve
        add("");
        gap = true;
      }
    }
    add("EOD");
    // The first entry starts the plot command. Later entries are joined with a comma and a
    // backslash continuation.
    plot += (plot.empty() ? "plot " : ", \\\n     ") + block + " using 1:2 with lines lw 1.5 lc rgb '" +
            curveColour(curves[n].place) + "' dt " + dashes[curveDash(curves[n].place)] + " title " +
            gnuplotQuoted(curves[n].title);
  }
  add("$profile << EOD");
  for (const Breakpoint& p : profile.points) add(point(p.frequency, p.density));
  add("EOD");
  plot += (plot.empty() ? "plot " : ", \\\n     ") +
          std::string("$profile using 1:2 axes x1y2 with lines lc rgb 'black' lw 2.5 dt 2 title ") +
          gnuplotQuoted("input profile (right axis)");
  add(plot);
  // Unsetting the output closes the PNG file before gnuplot exits.
  add("unset output");
  return s;
}

}  // namespace

bool drawPicture(const fs::path& gnuplot, const fs::path& png, const std::vector<Curve>& curves,
                 const std::string& title, const InputProfile& profile, const std::string& stressUnit,
                 std::string& error) {
  std::error_code ec;
  // The picture is drawn in the scratch folder and copied to `png` only on success, so a failed
  // run leaves any earlier picture in place.
  const fs::path scratch = makeScratchDirectory(ec);
  if (ec) {
    error = "cannot create a temporary directory: " + ec.message();
    return false;
  }
  const fs::path script = scratch / "random.gp";
  const fs::path log = scratch / "gnuplot.log";
  const fs::path drawn = scratch / "random.png";
  bool done = false;
  {
    std::ofstream out(script, std::ios::binary);
    out << pictureScript(drawn, curves, title, profile, stressUnit);
    out.close();
    // A script that cannot be written sets `error`, and gnuplot is then not run.
    if (!out) error = "cannot write the gnuplot script " + textOf(script);
  }
  if (error.empty()) {
    // gnuplot's output and errors go to the log, which is read back for the error message.
    std::string command =
        shellQuoted(textOf(gnuplot)) + " " + shellQuoted(textOf(script)) + " > " + shellQuoted(textOf(log)) + " 2>&1";
#ifdef _WIN32
    command = "\"" + command + "\"";  // cmd /c strips one pair of quotes
#endif
    // All C streams are flushed before the child process runs, so nothing buffered is written out
    // of order.
    std::fflush(nullptr);
    const int status = std::system(command.c_str());
    std::string messages;
    readWholeFile(log, messages);
    while (!messages.empty() && (messages.back() == '\n' || messages.back() == '\r')) messages.pop_back();
    // Success needs exit status 0 and a drawn file that is not empty.
    if (status != 0 || !fs::is_regular_file(drawn, ec) || fs::file_size(drawn, ec) == 0) {
      error = "gnuplot failed" + (messages.empty() ? std::string() : ":\n" + messages);
    } else {
      fs::copy_file(drawn, png, fs::copy_options::overwrite_existing, ec);
      if (ec) error = "cannot write " + png.generic_string() + ": " + ec.message();
      done = !ec;
    }
  }
  // The scratch folder is removed either way. Only the copy decides `done`.
  fs::remove_all(scratch, ec);
  return done;
}

}  // namespace quarvel::random
