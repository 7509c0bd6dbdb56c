// The number field of the transfer files: one double as 12 characters of
// scientific notation, rounded in two half-away steps (to 17 significant
// digits, then to five). See number_field.h.
#include "output/number_field.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quarvel {

namespace {

constexpr std::uint64_t kTen12 = 1'000'000'000'000ULL;  // the 12 of 17 digits dropped for five

// The magnitude rounded to 17 significant digits:
// value = digits * 10^(exponent - 16), digits in [10^16, 10^17).
struct Digits17 {
  std::uint64_t digits;
  int exponent;
};

// std::to_chars rounds to 17 digits correctly, but half to even. That only
// differs from half away for an exact tie (18 significant digits ending in 5)
// whose 17th digit is even: it gives D where half away gives D + 1. Those two
// round to different five digits only when D ends in 499999999999, an odd
// number, so the five digits made from either are the same and the exact tie
// needs no handling of its own.
Digits17 roundTo17(double magnitude) {
  char text[32];  // "d." + 16 digits + "e-324" = 23 characters
  char* end = std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific, 16).ptr;
  *end = '\0';  // stops the exponent scan below; the buffer always suffices

  // "d.dddddddddddddddde[+-]xx[x]"
  auto digits = static_cast<std::uint64_t>(text[0] - '0');
  for (int i = 2; i < 18; ++i) digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
  int exponent = 0;
  for (const char* p = text + 20; *p != '\0'; ++p) exponent = exponent * 10 + (*p - '0');
  return {digits, text[19] == '-' ? -exponent : exponent};
}

// Powers of ten, correctly rounded, from 1e-300 to 1e300; filled at start-up.
constexpr int kPowerRange = 300;
struct PowersOfTen {
  double of[2 * kPowerRange + 1];
  PowersOfTen() {
    char text[16];
    for (int k = -kPowerRange; k <= kPowerRange; ++k) {
      std::snprintf(text, sizeof text, "1e%d", k);
      of[k + kPowerRange] = std::strtod(text, nullptr);
    }
  }
};
const PowersOfTen powersOfTen;

// "00" to "99", as the two bytes of a little-endian word.
constexpr auto kDigitPairs = [] {
  std::array<std::uint16_t, 100> pairs{};
  for (unsigned i = 0; i < 100; ++i) pairs[i] = static_cast<std::uint16_t>(('0' + i / 10) | ('0' + i % 10) << 8);
  return pairs;
}();

// The four bytes after the "e": "+003", "-012", for every decimal exponent
// of a double and the carry past the largest.
constexpr int kMostExponent = 330;
constexpr auto kExponentTexts = [] {
  std::array<std::uint32_t, 2 * kMostExponent + 1> texts{};
  for (int exponent = -kMostExponent; exponent <= kMostExponent; ++exponent) {
    const auto power = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    texts[static_cast<std::size_t>(exponent + kMostExponent)] =
        static_cast<std::uint32_t>(exponent < 0 ? '-' : '+') | ('0' + power / 100) << 8 | ('0' + power / 10 % 10) << 16 |
        static_cast<std::uint32_t>('0' + power % 10) << 24;
  }
  return texts;
}();

// Writes the field of a value rounded to `digits` x 10^(exponent - 4),
// digits in [10^4, 10^5]: d.dddd, then the exponent, in two stores.
void writeDigits(bool negative, std::uint64_t digits, int exponent, char* field) {
  if (digits == 100'000) {  // 9.99995 and the like carry into a new digit
    digits = 10'000;
    ++exponent;
  }
  const auto kept = static_cast<unsigned>(digits);
  const unsigned first = kept / 10000, rest = kept % 10000;
  const std::uint64_t sign = negative ? '-' : ' ';
  const std::uint64_t head = sign | std::uint64_t{'0' + first} << 8 |
                             std::uint64_t{'.'} << 16 | std::uint64_t{kDigitPairs[rest / 100]} << 24 |
                             std::uint64_t{kDigitPairs[rest % 100]} << 40 | std::uint64_t{'e'} << 56;
  const std::uint32_t tail = kExponentTexts[static_cast<std::size_t>(exponent + kMostExponent)];
  static_assert(std::endian::native == std::endian::little, "the words are laid out low byte first");
  std::memcpy(field, &head, sizeof head);
  std::memcpy(field + sizeof head, &tail, sizeof tail);
}

void writeRightAligned(const char* text, std::size_t length, char* field) {
  std::memset(field, ' ', kNumberFieldWidth - length);
  std::memcpy(field + (kNumberFieldWidth - length), text, length);
}

}  // namespace

void formatNumberField(double value, char* field) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const std::uint64_t magnitudeBits = bits & ~(std::uint64_t{1} << 63);

  // The common value, of a magnitude the power table scales, lying clearly
  // away from a rounding boundary: its five digits and exponent straight
  // from the scaled double. The scaling (one or two roundings) is off by a
  // few units in the 16th digit at most, and the rounding to 17 digits
  // moves the value by less than that, so the margin of a millionth of a
  // unit in the fifth digit decides every case it accepts exactly as the
  // two-step rounding does.
  constexpr std::uint64_t kLeast = std::bit_cast<std::uint64_t>(1e-290), kMost = std::bit_cast<std::uint64_t>(1e290);
  if (magnitudeBits - kLeast <= kMost - kLeast) {  // one test for both ends: below kLeast wraps round
    const double magnitude = std::bit_cast<double>(magnitudeBits);
    const int binary = static_cast<int>(magnitudeBits >> 52) - 1023;  // a normal number here
    const int decimal = (binary * 78913) >> 18;  // floor(binary * log10(2)): the exponent or one less
    // Scaled to 10^4 up to 10^6; the estimate is one short for about half
    // the values, at random, and then the tenth is taken, chosen without a
    // branch that would mostly be guessed wrong.
    const double scaled = magnitude * powersOfTen.of[kPowerRange + 4 - decimal];
    const bool over = scaled >= 100000.0;
    const double kept = over ? scaled * 0.1 : scaled;
    // kept + 2^52 holds kept's nearest integer in its low mantissa bits
    // (kept is below 2^20), and what is left of kept is its distance from
    // that integer: near a half it is too close to call.
    constexpr double kRounder = 0x1p52;
    const double rounded = kept + kRounder;
    const double distance = kept - (rounded - kRounder);
    if ((std::fabs(distance) < 0.5 - 1e-6) & (scaled >= 9999.5)) {
      const std::uint64_t whole = std::bit_cast<std::uint64_t>(rounded) - std::bit_cast<std::uint64_t>(kRounder);
      writeDigits(negative, whole, decimal + (over ? 1 : 0), field);
      return;
    }
  }

  if (std::isnan(value)) {  // the sign bit of a NaN is not shown
    writeRightAligned("nan", 3, field);
    return;
  }
  if (std::isinf(value)) {
    if (negative) {
      writeRightAligned("-inf", 4, field);
    } else {
      writeRightAligned("inf", 3, field);
    }
    return;
  }
  if (value == 0) {  // both zeros, without a minus sign
    writeRightAligned("0.0000e+000", 11, field);
    return;
  }
  const Digits17 rounded = roundTo17(std::fabs(value));
  writeDigits(negative, (rounded.digits + kTen12 / 2) / kTen12, rounded.exponent, field);  // half away: drop 12 digits
}

}  // namespace quarvel
