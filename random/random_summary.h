// What quarvel-random shows and writes: the profile and the table on the
// console, random.csv, and the picture random.png (drawn by gnuplot when it
// is on PATH).
#pragma once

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
  Response response;
  std::optional<double> margin;  // with --allowable
  std::optional<Damage> damage;  // with --sn and --duration
};

// Element identifier order, then RMS stress order (highest first, equal RMS
// stresses in identifier order).
bool byElement(const ElementResult& x, const ElementResult& y);
bool byRms(const ElementResult& x, const ElementResult& y);

// The profile's breakpoints, band and overall level.
void printProfile(std::FILE* out, const InputProfile& profile);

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
  std::vector<DensityPoint> points;
};

// The full path of `program` found on PATH, or an empty path.
std::filesystem::path findOnPath(const std::string& program);

// Draws `curves` and the profile into `png` with the gnuplot at `gnuplot`;
// on failure, false and what went wrong in `error`.
bool drawPicture(const std::filesystem::path& gnuplot, const std::filesystem::path& png,
                 const std::vector<Curve>& curves, const std::string& title, const InputProfile& profile,
                 std::string& error);

// `value` printed with the printf `format` (one double); inf, -inf and nan
// as such on every platform.
std::string numberText(double value, const char* format);

}  // namespace quarvel::random
