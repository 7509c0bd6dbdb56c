// Fixed-width fields: the solver prints its reals in fields of 15 bytes,
// "   1.234567E+00" or "  -1.234567E+00", side by side. This unit tells at
// once whether a run of such fields stands at a place, so that the readers
// can take the solver's own layout in one step; anything else goes to the
// exact scans, which read the same text the same way, only slower.
#pragma once

#include <cstddef>

namespace quarvel {

inline constexpr std::size_t kFixedFieldWidth = 15;
inline constexpr std::size_t kMostFixedFields = 8;

// The bytes isFixedFieldRun() loads from its start for a run of `count`
// fields: whole 16-byte blocks covering the fields and the byte after them.
constexpr std::size_t fixedFieldRunLoadBytes(std::size_t count) {
  return (count * kFixedFieldWidth + 1 + 15) / 16 * 16;
}

// True when `count` fields (1 to kMostFixedFields) stand at `start`, each
// two blanks, a blank or sign, a digit, a point, six digits, e or E, a
// sign and two digits, and the byte after them is no digit (it would
// lengthen the last exponent). A plus as the mantissa's sign and a small e
// end a field where the exact scan ends it too, so they are taken as well.
// Loads fixedFieldRunLoadBytes(count) bytes from `start`.
bool isFixedFieldRun(const unsigned char* start, std::size_t count);

}  // namespace quarvel
