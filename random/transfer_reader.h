// One transfer file read for the random response: its frequency and
// transfer value columns, |H(f)|^2, as quarvel writes them (56-byte rows
// ending in CR LF; LF alone is accepted too, and any spacing). The stress
// and reference acceleration columns are not needed.
//
// The skip rules, in this order, each row counted once:
//   - fewer than two numbers: unreadable;
//   - a transfer value inf, -inf, nan or -nan: non-finite transfer value;
//   - a frequency that is not finite;
//   - a frequency of 0 or below;
//   - a frequency not above the previous kept row's;
//   - a negative transfer value (a square is never negative).
// Blank lines are no rows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::random {

// |H(f)|^2 at strictly increasing positive frequencies, every value finite
// and 0 or above.
struct Sweep {
  std::vector<double> frequency;
  std::vector<double> value;

  std::size_t size() const { return frequency.size(); }
};

struct SkippedRows {
  std::size_t unreadable = 0;
  std::size_t nonFiniteValue = 0;
  std::size_t nonFiniteFrequency = 0;
  std::size_t nonPositiveFrequency = 0;
  std::size_t notIncreasing = 0;
  std::size_t negativeValue = 0;

  std::size_t total() const {
    return unreadable + nonFiniteValue + nonFiniteFrequency + nonPositiveFrequency + notIncreasing + negativeValue;
  }
};

struct TransferReading {
  Sweep sweep;
  std::size_t rows = 0;  // lines that are not blank
  SkippedRows skipped;

  // Two rows at least make a sweep that can be integrated.
  bool usable() const { return sweep.size() >= 2; }
};

TransferReading readTransferText(std::string_view text);

// The element identifier of a transfer file name "<id>_stressHH.dat", id an
// integer with an optional '-'; nullopt for any other name.
std::optional<long long> elementIdOf(std::string_view fileName);

// The one console line for a file whose rows were not all usable, or an
// empty string when every row was:
//   " skipped 2 of 100 rows in 7_stressHH.dat: 2 with a non-finite transfer value"
//   " skipped empty file 9_stressHH.dat"
//   " skipped file 5_stressHH.dat: 1 usable row of 3, at least 2 needed (2 with ...)"
std::string skipNote(const std::string& fileName, const TransferReading& reading);

}  // namespace quarvel::random
