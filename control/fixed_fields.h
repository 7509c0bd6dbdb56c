// Fixed-width fields: solvers print their reals right-aligned in fields of
// one width, side by side: "   1.234567E+00" or "  -1.234567E+00" (15
// bytes, six digits after the point) in node records and bar stresses,
// "    4.4036E-03" (14 bytes, four digits) in the element stresses of large
// models, and other widths elsewhere. This unit tells at once whether a run
// of fields of one shape stands at a place, and finds the shape of a run
// from its first fields, so that the readers can take such lines in one
// step; anything else goes to the exact scans, which read the same text
// the same way, only slower.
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
  constexpr bool operator==(const FixedFieldShape&) const = default;
};

// The solver's reals: "   1.234567E+00", 15 bytes with six digits after the point.
inline constexpr FixedFieldShape kSolverField{15, 6};
static_assert(kSolverField.signPlace() == 2 && kSolverField.exponentLetterPlace() == 11 &&
              kSolverField.numberLength() == 12);

// The shapes a run may have: fields of 12 to 18 bytes, mantissas of 3 to 8
// digits, and at least one blank before each field's sign place, so that
// no two fields' numbers touch.
inline constexpr std::size_t kNarrowestField = 12;
inline constexpr std::size_t kWidestField = 18;
inline constexpr std::size_t kFewestMantissaDigits = 3;
inline constexpr std::size_t kMostMantissaDigits = 8;
constexpr bool isRunShape(FixedFieldShape shape) {
  return shape.width >= kNarrowestField && shape.width <= kWidestField &&
         shape.mantissaDigits >= kFewestMantissaDigits && shape.mantissaDigits <= kMostMantissaDigits &&
         shape.width >= shape.mantissaDigits + 8;
}
static_assert(isRunShape(kSolverField) && isRunShape({14, 4}) && !isRunShape({12, 5}));

inline constexpr std::size_t kMostFixedFields = 8;

// The bytes isFixedFieldRun() loads from its start for a run of `count`
// fields of `width` bytes: whole 16-byte blocks covering the fields and the
// byte after them, so at most 15 bytes past that byte.
constexpr std::size_t fixedFieldRunLoadBytes(std::size_t count, std::size_t width) {
  return (count * width + 1 + 15) / 16 * 16;
}

// True when `count` fields (1 to kMostFixedFields) of `shape` (a run
// shape) stand at `start`, each its blanks, a blank or sign, a digit, a
// point, the mantissa's digits, e or E, a sign and two digits, and the
// byte after them is no digit (it would lengthen the last exponent). A
// plus as the mantissa's sign and a small e end a field where the exact
// scan ends it too, so they are taken as well. Loads
// fixedFieldRunLoadBytes(count, shape.width) bytes from `start`.
bool isFixedFieldRun(const unsigned char* start, std::size_t count, FixedFieldShape shape);

// Where the processor has the AVX2 instructions, runs of six or eight
// fields are checked 32 bytes at a time, with the same outcome (and no
// byte loaded past the byte after the run). For the tests: whether that is
// so, and a way to check every run 16 bytes at a time instead (false).
bool wideFieldChecksInUse();
void useWideFieldChecksForTests(bool wide);

// The run shape of fields of `width` bytes, the first of which stands at
// `field`: its mantissa's digits follow from the place of its point.
// False when the field has no point where a run shape would have it; the
// run check then confirms every byte. Reads the field's `width` bytes.
bool fixedFieldShapeOfWidth(const unsigned char* field, std::size_t width, FixedFieldShape& shape);

// The run shape of fields whose first number begins at `number` (its sign
// or first digit) and goes on with a second one after blanks: the mantissa
// from the first number, the width from the distance between the two
// exponent letters. False when the text before `limit` holds no two such
// numbers with mantissas alike, or their spacing fits no run shape. Only
// the numbers' shapes are looked at; the run check confirms every byte.
bool fixedFieldShapeAt(const unsigned char* number, const unsigned char* limit, FixedFieldShape& shape);

}  // namespace quarvel
