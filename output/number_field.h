// The number field of the transfer files: one 64-bit real in 12 characters.
//
// Finite values are written in scientific notation with one digit, a point,
// four digits, "e", the exponent's sign and exactly three exponent digits,
// right-aligned: " 1.0000e+001", "-2.5000e+000". Zero of either sign is
// " 0.0000e+000". The rounding to five significant digits takes two steps,
// both half away from zero: first to 17 significant digits, then to five.
// Non-finite values are "inf", "-inf" or "nan", right-aligned in the field.
#pragma once

#include <cstddef>

namespace quarvel {

inline constexpr std::size_t kNumberFieldWidth = 12;

// Writes exactly kNumberFieldWidth characters at `field` (no NUL).
void formatNumberField(double value, char* field);

// The fields of `count` values, the k-th at firstField + k * stride: the
// text formatNumberField() writes for each, and nothing between the fields.
// Where the processor has the AVX2 instructions, four values are laid out at
// a time.
void formatNumberFields(const double* values, std::size_t count, char* firstField, std::size_t stride);

// For the tests: whether formatNumberFields() lays out four values at a
// time, and a way to have it write every field one by one instead (false).
bool wideNumberFieldsInUse();
void useWideNumberFieldsForTests(bool wide);

}  // namespace quarvel
