// Fixed-width fields: the solver prints its reals in fields of 15 bytes,
// "   1.234567E+00" or "  -1.234567E+00", side by side. This unit tells at
// once whether a run of such fields stands at a place, so that the readers
// can take the solver's own layout in one step; anything else goes to the
// exact scans, which read the same text the same way, only slower.
#pragma once

#include <cstddef>

namespace quarvel {

// The shape of one fixed-width field, by its width and the digits of its
// mantissa after the point: blanks, a blank or sign, a digit, a point, the
// mantissa's digits, the exponent's letter, its sign and two digits. The
// places below count from the field's first byte; the number itself (its
// sign or first digit to its last) is numberLength() bytes, one more with
// a sign.
struct FixedFieldShape {
  std::size_t width;
  std::size_t mantissaDigits;

  constexpr std::size_t signPlace() const { return width - mantissaDigits - 7; }  // after the blanks
  constexpr std::size_t firstDigitPlace() const { return signPlace() + 1; }
  constexpr std::size_t pointPlace() const { return signPlace() + 2; }
  constexpr std::size_t exponentLetterPlace() const { return pointPlace() + 1 + mantissaDigits; }
  constexpr std::size_t exponentSignPlace() const { return exponentLetterPlace() + 1; }
  constexpr std::size_t numberLength() const { return width - firstDigitPlace(); }  // without a sign
  // Whether a digit stands at `place` of the field.
  constexpr bool isDigitPlace(std::size_t place) const {
    return place == firstDigitPlace() || (place > pointPlace() && place < exponentLetterPlace()) ||
           place > exponentSignPlace();
  }
};

// The solver's reals: "   1.234567E+00", 15 bytes with six digits after the point.
inline constexpr FixedFieldShape kSolverField{15, 6};
inline constexpr std::size_t kFixedFieldWidth = kSolverField.width;
inline constexpr std::size_t kMostFixedFields = 8;
static_assert(kSolverField.signPlace() == 2 && kSolverField.exponentLetterPlace() == 11 &&
              kSolverField.numberLength() == 12);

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
