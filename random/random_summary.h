// What quarvel-random shows and writes: the profile and the table on the
// console, random.csv, and the picture random.png (drawn by gnuplot when it
// is on PATH).
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "random/fatigue.h"
#include "random/input_profile.h"
#include "random/options.h"
#include "random/spectral_moments.h"

namespace quarvel::random {

struct ElementResult {
  std::string label;  // the identifier as the file name writes it
  long long id = 0;
  std::filesystem::path file;
  std::size_t place = 0;  // among the directory's transfer files in identifier order: picks its colour
  Response response;
  std::optional<double> margin;  // with --allowable: allowable / (F x 3 sigma) - 1
  std::optional<Damage> damage;  // with --sn and a duration
  std::optional<double> peakStress;  // with a duration: Davenport's expected peak; none when nu0 T <= e
  std::optional<double> peakMargin;  // with it and --allowable: allowable / (F x peak) - 1
};

// The margins, peak stress and damage of `r` from its response, under the
// options (a duration from --duration or a campaign's run).
void addVerdicts(ElementResult& r, const Options& options);

// Element identifier order, then RMS stress order (highest first, equal RMS
// stresses in identifier order).
bool byElement(const ElementResult& x, const ElementResult& y);
bool byRms(const ElementResult& x, const ElementResult& y);

// The profile's breakpoints, band and overall level.
void printProfile(std::FILE* out, const InputProfile& profile);

// The units: the stress as --stress-unit names it; the acceleration in g,
// and what 1 g is in the report's units when quarvel's run record gives
// the gravity it used.
//   " units: stress in psi; acceleration in g, 1 g = 386 in/s^2 (quarvel-run.txt)"
std::string unitsLine(const std::string& stressUnit, std::optional<double> gravity);
// A stress unit squared, for a label: "psi^2", "(report units)^2"; with
// `superscript`, the sign "\u00b2" instead of "^2".
std::string squaredUnit(const std::string& unit, bool superscript);

// The margin's formula: "25000 / (3 sigma) - 1", "25000 / (1.4 x 3 sigma) - 1".
std::string marginText(const Options& options, const char* stress = "3 sigma");

// The S-N curve in words, for the console.
std::string snCurveText(const SnCurve& sn);

// The table, in the order given, its first options.top rows; with --sn,
// the life of the same rows in hours below it.
void printTable(std::FILE* out, const std::vector<ElementResult>& ranked, const Options& options);

// random.csv: a header, then one row per element in the order given.
std::string csvText(const std::vector<ElementResult>& results, const Options& options);

// One curve of the picture.
struct Curve {
  std::string title;
  std::size_t place = 0;  // the element's place, for its colour and dash
  std::vector<DensityPoint> points;
};

// The colour and dash of an element's curve, the same in every picture and
// in tools/quarvel-plot: ten colours by its place among the directory's
// transfer files in identifier order, then, past ten, a dash pattern by the
// tens of that place, so that up to 40 elements never share a line style.
const char* curveColour(std::size_t place);
int curveDash(std::size_t place);  // 0 solid, 1 dashed, 2 dotted, 3 dash-dot

// Text from a file or folder name made safe for a picture's title: control
// characters (a line feed among them) become '?'.
std::string printableText(const std::string& text);

// A long name shortened in its middle to at most `limit` characters, its
// end kept: "first part...end part".
std::string shortenedName(const std::string& name, std::size_t limit);

// The labelled ticks of a log axis that spans [low, high]: 1, 2, 3, 4, 5, 6
// and 8 times the powers of ten within about a decade, 1, 2 and 5 within
// three, the powers of ten alone beyond; the range is widened to the ticks
// around it.
struct LogTicks {
  double low = 0.0;
  double high = 0.0;
  std::vector<double> ticks;
};
LogTicks logTicks(double low, double high);

// The full path of `program` found on PATH, or an empty path.
std::filesystem::path findOnPath(const std::string& program);

// Draws `curves` and the profile into `png` with the gnuplot at `gnuplot`;
// on failure, false and what went wrong in `error`. Each curve has a point
// above 0 (a log axis has no place for the others). A line feed in `title`
// starts a new line of it. Every text reaches gnuplot as a string literal
// with no control character.
bool drawPicture(const std::filesystem::path& gnuplot, const std::filesystem::path& png,
                 const std::vector<Curve>& curves, const std::string& title, const InputProfile& profile,
                 const std::string& stressUnit, std::string& error);

// `value` printed with the printf `format` (one double); inf, -inf and nan
// as such on every platform.
std::string numberText(double value, const char* format);

}  // namespace quarvel::random
