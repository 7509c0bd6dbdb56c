// Decimal text to double. See decimal_number.h.
//
// Most numbers in a report have few digits and a small exponent: their
// digits fit a double exactly, and so does the power of ten, so one
// multiplication or division gives the correctly rounded value. The others
// are written out in a plain form and go to std::from_chars.
#include "control/decimal_number.h"

#include "control/character_classes.h"

#include <charconv>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace quarvel {

namespace {

constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactDigits = 15;  // below 2^53 whatever they are

// The general conversion of a checked number: its digits and exponent are
// copied out ("D" becomes "e", "+" signs dropped) for std::from_chars.
double generalValue(const char* begin, const char* digitsEnd, const char* exponent, const char* end) {
  std::string text(begin, digitsEnd);
  if (exponent != nullptr) {
    text += 'e';
    const char* p = exponent + 1;
    if (*p == '+') ++p;
    text.append(p, end);
  }
  double value = 0.0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) value = std::strtod(text.c_str(), nullptr);  // inf, or the underflowed value
  return value;
}

}  // namespace

namespace {

constexpr std::uint64_t kDigitScale[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The value of eight digits loaded little-endian, the first the most
// significant, each already less '0' (0 to 9 per byte), in three steps of
// pairing neighbours.
inline std::uint64_t eightDigitsValue(std::uint64_t digits) {
  digits = digits * 10 + (digits >> 8);  // pairs of digits in every other byte
  constexpr std::uint64_t kPairs = 0x000000FF000000FFu;
  return (((digits & kPairs) * (100 + (1000000ULL << 32))) + (((digits >> 16) & kPairs) * (1 + (10000ULL << 32)))) >> 32;
}

// The mantissa of d.ddd: its first digit `first` (0 to 9) and the
// `digits` digits after the point (1 to 8), which are the first bytes of
// `eight`, loaded little-endian. Less '0' first: the bytes past the digits
// may borrow, but only from bytes above them, which the shift drops with
// them.
inline std::uint64_t pointMantissa(std::uint64_t first, std::uint64_t eight, std::size_t digits) {
  const std::uint64_t values = (eight - 0x3030303030303030u) << (8 * (8 - digits));
  return first * kDigitScale[digits] + eightDigitsValue(values);
}

// mantissa * 10^scale with its sign, when both the mantissa (of at most
// kExactDigits digits) and the power fit a double exactly: then one
// multiplication or division rounds it correctly. False for another power.
inline bool exactValue(std::uint64_t mantissa, int scale, bool negative, double& value) {
  double magnitude = 0.0;
  if (mantissa == 0) magnitude = 0.0;
  else if (scale >= 0 && scale <= 22) magnitude = static_cast<double>(mantissa) * kExactPowers[scale];
  else if (scale < 0 && scale >= -22) magnitude = static_cast<double>(mantissa) / kExactPowers[-scale];
  else return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

// The solvers' shape, d.ddd with up to kExactDigits digits and an exponent
// of e or E, a sign and digits, converted in one straight pass: its
// digits fit a double whatever they are, so it is the exact case below
// whenever its power of ten is exact too. Returns the number's end, or
// null for any other text (or power), which the general scan then reads.
inline const char* solverShapePrefix(const char* p, const char* end, bool negative, double& value) {
  if (end - p < 6 || !isDigit(p[0]) || p[1] != '.') return nullptr;
  std::uint64_t mantissa = static_cast<std::uint64_t>(p[0] - '0');
  const char* q = p + 2;
  const char* const digitsEnd = end - q > kExactDigits - 1 ? q + (kExactDigits - 1) : end;
  if (end - q >= 8) {  // up to seven digits after the point in one go, with the byte after them
    std::uint64_t eight;
    std::memcpy(&eight, q, 8);
    const std::size_t digits = leadingDigitBytes(eight);
    if (digits > 0 && digits < 8) {
      mantissa = pointMantissa(mantissa, eight, digits);
      q += digits;
    }
  }
  while (q < digitsEnd && isDigit(*q)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q++ - '0');
  const int fraction = static_cast<int>(q - (p + 2));
  // The exponent's letter, sign and digits, all within the text.
  if (fraction == 0 || end - q < 3 || (*q != 'E' && *q != 'e') || (q[1] != '+' && q[1] != '-') || !isDigit(q[2]))
    return nullptr;
  const bool negativeExponent = q[1] == '-';
  int exponent = 0;
  const char* r = q + 2;
  for (; r < end && isDigit(*r) && r - q < 6; ++r) exponent = exponent * 10 + (*r - '0');
  if (r < end && isDigit(*r)) return nullptr;  // a long exponent
  if (!exactValue(mantissa, (negativeExponent ? -exponent : exponent) - fraction, negative, value)) return nullptr;
  return r;
}

}  // namespace

double fixedShapeValue(const char* signPlace, std::size_t mantissaDigits) {
  const char* const digit = signPlace + 1;
  std::uint64_t eight;  // the digits after the point, then the exponent's letter and more
  std::memcpy(&eight, digit + 2, 8);
  const std::uint64_t mantissa = pointMantissa(static_cast<std::uint64_t>(digit[0] - '0'), eight, mantissaDigits);
  const char* const letter = digit + 2 + mantissaDigits;
  const int exponent = (letter[2] - '0') * 10 + (letter[3] - '0');
  const int scale = (letter[1] == '-' ? -exponent : exponent) - static_cast<int>(mantissaDigits);
  double value = 0.0;
  if (!exactValue(mantissa, scale, signPlace[0] == '-', value))  // an inexact power: the general scan
    decimalPrefix(signPlace[0] == ' ' ? digit : signPlace, letter + 4, true, value);
  return value;
}

const char* decimalPrefix(const char* begin, const char* end, bool dExponent, double& value) {
  const char* p = begin;
  bool negative = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-')) ++p;
  if (const char* after = solverShapePrefix(p, end, negative, value)) return after;
  const char* digitsBegin = p;

  std::uint64_t mantissa = 0;
  int significant = 0;  // digits in the mantissa, leading zeros aside
  int scale = 0;        // power of ten of the mantissa's last digit
  int digits = 0;
  bool exact = true;
  for (; p < end && isDigit(*p); ++p, ++digits) {
    if (mantissa == 0 && *p == '0') continue;
    if (++significant > kExactDigits) exact = false, ++scale;
    else mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  if (p < end && *p == '.') {
    for (++p; p < end && isDigit(*p); ++p, ++digits) {
      if (mantissa == 0 && *p == '0') {
        --scale;
        continue;
      }
      if (++significant > kExactDigits) exact = false;
      else mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0'), --scale;
    }
  }
  if (digits == 0) return begin;
  const char* digitsEnd = p;

  const char* exponentMark = nullptr;
  if (p < end && (*p == 'e' || *p == 'E' || (dExponent && (*p == 'd' || *p == 'D')))) {
    const char* q = p + 1;
    bool negativeExponent = q < end && *q == '-';
    if (q < end && (*q == '+' || *q == '-')) ++q;
    if (q < end && isDigit(*q)) {  // an exponent counts only with its digits
      exponentMark = p;
      int exponent = 0;
      for (; q < end && isDigit(*q); ++q)
        if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
      scale += negativeExponent ? -exponent : exponent;
      p = q;
    }
  }

  if (!exact || !exactValue(mantissa, scale, negative, value)) {  // a mantissa of digits beyond zero
    const double magnitude = generalValue(digitsBegin, digitsEnd, exponentMark, p);
    value = negative ? -magnitude : magnitude;
  }
  return p;
}

}  // namespace quarvel
