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

// The x86-64 processors that have them lay out four fields at a time, with
// the AVX2 instructions, chosen when the program runs: the build targets
// processors without them.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUARVEL_WIDE_NUMBER_FIELDS 1
#include <immintrin.h>

#include "control/processor_features.h"
#endif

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

// The fast path's bounds: magnitudes the power table scales, their
// decimal exponent from the binary one, kept + kRounder rounding kept to an
// integer, and the margin from a half within which the two-step rounding
// is left to decide.
constexpr std::uint64_t kLeastFast = std::bit_cast<std::uint64_t>(1e-290);
constexpr std::uint64_t kMostFast = std::bit_cast<std::uint64_t>(1e290);
constexpr int kLog10Of2Times2To18 = 78913;  // floor(binary * log10(2)) = (binary * this) >> 18
constexpr double kRounder = 0x1p52;
constexpr double kRoundingMargin = 0.5 - 1e-6;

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
  if (magnitudeBits - kLeastFast <= kMostFast - kLeastFast) {  // one test for both ends: below kLeastFast wraps round
    const double magnitude = std::bit_cast<double>(magnitudeBits);
    const int binary = static_cast<int>(magnitudeBits >> 52) - 1023;  // a normal number here
    const int decimal = (binary * kLog10Of2Times2To18) >> 18;  // floor(binary * log10(2)): the exponent or one less
    // Scaled to 10^4 up to 10^6; the estimate is one short for about half
    // the values, at random, and then the tenth is taken, chosen without a
    // branch that would mostly be guessed wrong.
    const double scaled = magnitude * powersOfTen.of[kPowerRange + 4 - decimal];
    const bool over = scaled >= 100000.0;
    const double kept = over ? scaled * 0.1 : scaled;
    // kept + 2^52 holds kept's nearest integer in its low mantissa bits
    // (kept is below 2^20), and what is left of kept is its distance from
    // that integer: near a half it is too close to call.
    const double rounded = kept + kRounder;
    const double distance = kept - (rounded - kRounder);
    if ((std::fabs(distance) < kRoundingMargin) & (scaled >= 9999.5)) {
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

namespace {

#if defined(QUARVEL_WIDE_NUMBER_FIELDS)

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i lanes64(std::uint64_t value) {
  return _mm256_set1_epi64x(static_cast<long long>(value));
}

// Quotients by multiplication, exact for the ranges they are used on
// (n * multiplier below 2^64, n below 2^32).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i quotient(__m256i n, std::uint64_t multiplier, int shift) {
  return _mm256_srli_epi64(_mm256_mul_epu32(n, lanes64(multiplier)), shift);
}
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i remainder(__m256i n, __m256i q, std::uint64_t divisor) {
  return _mm256_sub_epi64(n, _mm256_mul_epu32(q, lanes64(divisor)));
}

// The fast path of formatNumberField() for four values at once, in the
// same operations on the same doubles, so the same text; a value it does
// not take (outside the power table's range, near a rounding half, zero,
// not finite) goes to formatNumberField() alone.
[[gnu::target("avx2")]] void formatFourFields(const double* values, char* field, std::size_t stride) {
  const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
  const __m256i magnitudeBits = _mm256_andnot_si256(lanes64(std::uint64_t{1} << 63), bits);
  const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi64(lanes64(kLeastFast), magnitudeBits),  // signed: both
                                          _mm256_cmpgt_epi64(magnitudeBits, lanes64(kMostFast)));  // below 2^63
  // floor((biased - 1023) * log10(2)), taken as ((biased * 78913 + 12353) >> 18) - 308 so that
  // the shifted number is never negative (308 * 2^18 - 1023 * 78913 = 12353).
  static_assert(308 * (1 << 18) - 1023 * kLog10Of2Times2To18 == 12353);
  const __m256i biased = _mm256_srli_epi64(magnitudeBits, 52);
  const __m256i decimal =
      _mm256_sub_epi64(_mm256_srli_epi64(_mm256_add_epi64(_mm256_mul_epu32(biased, lanes64(kLog10Of2Times2To18)),
                                                          lanes64(12353)),
                                         18),
                       lanes64(308));
  // Scaled to 10^4 up to 10^6 (a lane outside the range reads the table's first power, and is not taken).
  const __m256i powerIndex = _mm256_andnot_si256(outside, _mm256_sub_epi64(lanes64(kPowerRange + 4), decimal));
  alignas(32) std::uint64_t powerAt[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(powerAt), powerIndex);
  const __m256d power = _mm256_setr_pd(powersOfTen.of[powerAt[0]], powersOfTen.of[powerAt[1]],
                                       powersOfTen.of[powerAt[2]], powersOfTen.of[powerAt[3]]);
  const __m256d scaled = _mm256_mul_pd(_mm256_castsi256_pd(magnitudeBits), power);
  const __m256d over = _mm256_cmp_pd(scaled, _mm256_set1_pd(100000.0), _CMP_GE_OQ);
  const __m256d kept = _mm256_blendv_pd(scaled, _mm256_mul_pd(scaled, _mm256_set1_pd(0.1)), over);
  const __m256d rounded = _mm256_add_pd(kept, _mm256_set1_pd(kRounder));
  const __m256d distance = _mm256_sub_pd(kept, _mm256_sub_pd(rounded, _mm256_set1_pd(kRounder)));
  const __m256d clear = _mm256_and_pd(
      _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), distance), _mm256_set1_pd(kRoundingMargin), _CMP_LT_OQ),
      _mm256_cmp_pd(scaled, _mm256_set1_pd(9999.5), _CMP_GE_OQ));
  const __m256i taken = _mm256_andnot_si256(outside, _mm256_castpd_si256(clear));
  const auto takenLanes = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(taken)));
  if (takenLanes != 0) {
    // writeDigits(), lane by lane: the five digits, a carry into a sixth
    // moving the exponent, then the head word and the exponent's text.
    __m256i digits = _mm256_sub_epi64(_mm256_castpd_si256(rounded), _mm256_castpd_si256(_mm256_set1_pd(kRounder)));
    __m256i exponent = _mm256_sub_epi64(decimal, _mm256_castpd_si256(over));  // over: all ones, -1
    const __m256i carry = _mm256_cmpeq_epi64(digits, lanes64(100'000));
    digits = _mm256_blendv_epi8(digits, lanes64(10'000), carry);
    exponent = _mm256_sub_epi64(exponent, carry);
    // The digits (below 10^5) by 10^4, the rest (below 10^4) by 100, and
    // each pair (below 100) by 10.
    const __m256i first = quotient(digits, 109'951'163, 40);
    const __m256i rest = remainder(digits, first, 10'000);
    const __m256i high = quotient(rest, 5243, 19);
    const __m256i low = remainder(rest, high, 100);
    const __m256i highTens = quotient(high, 103, 10), lowTens = quotient(low, 103, 10);
    const __m256i highOnes = remainder(high, highTens, 10), lowOnes = remainder(low, lowTens, 10);
    // " 0.0000e" with the digits added in, and the sign: '-' is ' ' + 13.
    constexpr std::uint64_t kBlank = std::uint64_t{' '} | std::uint64_t{'0'} << 8 | std::uint64_t{'.'} << 16 |
                                     std::uint64_t{'0'} << 24 | std::uint64_t{'0'} << 32 | std::uint64_t{'0'} << 40 |
                                     std::uint64_t{'0'} << 48 | std::uint64_t{'e'} << 56;
    __m256i head = _mm256_add_epi64(lanes64(kBlank), _mm256_mul_epu32(_mm256_srli_epi64(bits, 63), lanes64('-' - ' ')));
    head = _mm256_add_epi64(head, _mm256_slli_epi64(first, 8));
    head = _mm256_add_epi64(head, _mm256_slli_epi64(highTens, 24));
    head = _mm256_add_epi64(head, _mm256_slli_epi64(highOnes, 32));
    head = _mm256_add_epi64(head, _mm256_slli_epi64(lowTens, 40));
    head = _mm256_add_epi64(head, _mm256_slli_epi64(lowOnes, 48));
    alignas(32) std::uint64_t heads[4];
    alignas(32) std::uint64_t exponentAt[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(heads), head);
    _mm256_store_si256(reinterpret_cast<__m256i*>(exponentAt), _mm256_add_epi64(exponent, lanes64(kMostExponent)));
    for (std::size_t k = 0; k < 4; ++k) {
      if ((takenLanes >> k & 1) == 0) continue;
      const std::uint32_t tail = kExponentTexts[exponentAt[k]];
      std::memcpy(field + k * stride, &heads[k], sizeof heads[k]);
      std::memcpy(field + k * stride + sizeof heads[k], &tail, sizeof tail);
    }
  }
  if (takenLanes != 0xF)
    for (std::size_t k = 0; k < 4; ++k)
      if ((takenLanes >> k & 1) == 0) formatNumberField(values[k], field + k * stride);
}

bool wideFieldsWanted = true;  // the tests may turn them off
const bool wideFieldsRun = processorHasAvx2();

#endif

}  // namespace

void formatNumberFields(const double* values, std::size_t count, char* firstField, std::size_t stride) {
  std::size_t k = 0;
#if defined(QUARVEL_WIDE_NUMBER_FIELDS)
  if (wideFieldsRun && wideFieldsWanted)
    for (; k + 4 <= count; k += 4) formatFourFields(values + k, firstField + k * stride, stride);
#endif
  for (; k < count; ++k) formatNumberField(values[k], firstField + k * stride);
}

bool wideNumberFieldsInUse() {
#if defined(QUARVEL_WIDE_NUMBER_FIELDS)
  return wideFieldsRun && wideFieldsWanted;
#else
  return false;
#endif
}

void useWideNumberFieldsForTests(bool wide) {
#if defined(QUARVEL_WIDE_NUMBER_FIELDS)
  wideFieldsWanted = wide;
#else
  (void)wide;
#endif
}

}  // namespace quarvel
