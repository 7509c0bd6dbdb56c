// Fixed-width fields. See fixed_fields.h.
#include "control/fixed_fields.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "control/character_classes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The x86 processors that have them check a run 32 bytes at a time, with
// the AVX2 instructions, chosen when the program runs: the build targets
// processors without them.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define QUARVEL_WIDE_FIELD_CHECKS 1
#include <immintrin.h>

#include "control/processor_features.h"
#endif

namespace quarvel {

namespace {

constexpr std::size_t kLayoutBytes = fixedFieldRunLoadBytes(kMostFixedFields, kWidestField);

// What each byte of a run of one shape may be, by its place in its field: a
// digit, or one of up to three characters.
struct FieldLayout {
  alignas(16) unsigned char digitPlace[kLayoutBytes] = {};  // 0xFF where a digit must stand
  alignas(16) unsigned char allowed[3][kLayoutBytes] = {};  // elsewhere, the characters allowed
};

constexpr FieldLayout layoutOf(FixedFieldShape shape) {
  FieldLayout layout;
  for (std::size_t i = 0; i < kLayoutBytes; ++i) {
    const std::size_t at = i % shape.width;
    const char* choices = at == shape.signPlace()             ? " -+"
                          : at == shape.pointPlace()          ? "..."
                          : at == shape.exponentLetterPlace() ? "eEe"
                          : at == shape.exponentSignPlace()   ? "+-+"
                                                              : "   ";
    const bool digit = shape.isDigitPlace(at);
    layout.digitPlace[i] = digit ? 0xFF : 0x00;
    for (std::size_t k = 0; k < 3; ++k)
      layout.allowed[k][i] = static_cast<unsigned char>(digit ? '0' : choices[k]);  // a '0' there is a digit anyway
  }
  return layout;
}

constexpr std::size_t kWidths = kWidestField - kNarrowestField + 1;
constexpr std::size_t kMantissas = kMostMantissaDigits - kFewestMantissaDigits + 1;

// Every run shape's layout, by width and mantissa (those of no run shape
// stay empty and are never used).
using Layouts = std::array<std::array<FieldLayout, kMantissas>, kWidths>;
constexpr Layouts kFieldLayouts = [] {
  Layouts layouts{};
  for (std::size_t w = 0; w < kWidths; ++w)
    for (std::size_t m = 0; m < kMantissas; ++m)
      if (const FixedFieldShape shape{kNarrowestField + w, kFewestMantissaDigits + m}; isRunShape(shape))
        layouts[w][m] = layoutOf(shape);
  return layouts;
}();

const FieldLayout& layoutFor(FixedFieldShape shape) {
  assert(isRunShape(shape));
  return kFieldLayouts[shape.width - kNarrowestField][shape.mantissaDigits - kFewestMantissaDigits];
}

// Past the sign and the mantissa of a number "d.ddd" followed by e or E at
// `p`: the place of its exponent letter, with `digits` set to the digits
// after the point; null when the text there is not such a number.
const unsigned char* exponentLetterOf(const unsigned char* p, const unsigned char* limit, std::size_t& digits) {
  if (p < limit && (*p == '-' || *p == '+')) ++p;
  if (limit - p < 3 || !isDigit(p[0]) || p[1] != '.') return nullptr;
  const unsigned char* q = p + 2;
  while (q < limit && isDigit(*q)) ++q;
  if (q == limit || (*q | 0x20) != 'e') return nullptr;
  digits = static_cast<std::size_t>(q - (p + 2));
  return q;
}

}  // namespace

namespace {

// The check of `count` fields of `width` bytes against `layout`. Called
// with constant counts and widths, it unrolls into a few loads per run.
inline bool checkRun(const unsigned char* start, std::size_t count, std::size_t width, const FieldLayout& layout) {
  const std::size_t bytes = count * width;  // the byte after them ends the run
  const std::size_t loads = fixedFieldRunLoadBytes(count, width) / 16;
#if defined(__SSE2__)
  // Per block of 16 bytes: which are digits, and which fit their place.
  auto check = [start, &layout](std::size_t load, __m128i& digit) {
    auto table = [load](const unsigned char* row) {
      return _mm_load_si128(reinterpret_cast<const __m128i*>(row + 16 * load));
    };
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + 16 * load));
    const __m128i offset = _mm_sub_epi8(c, _mm_set1_epi8('0'));
    digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    return _mm_or_si128(_mm_and_si128(digit, table(layout.digitPlace)),
                        _mm_or_si128(_mm_cmpeq_epi8(c, table(layout.allowed[0])),
                                     _mm_or_si128(_mm_cmpeq_epi8(c, table(layout.allowed[1])),
                                                  _mm_cmpeq_epi8(c, table(layout.allowed[2])))));
  };
  __m128i digit;
  __m128i whole = _mm_set1_epi8(-1);  // every byte of the full blocks fits its place
  for (std::size_t load = 0; load + 1 < loads; ++load) whole = _mm_and_si128(whole, check(load, digit));
  // The last block holds the run's end: its fields' bytes must fit, the
  // byte after them must be no digit, and the rest is not looked at.
  const std::size_t last = loads - 1;
  const unsigned fits = static_cast<unsigned>(_mm_movemask_epi8(check(last, digit)));
  const unsigned end = 1u << (bytes - 16 * last);  // the byte after the run
  const unsigned misfits = ~fits & (end - 1);
  const unsigned lengthened = static_cast<unsigned>(_mm_movemask_epi8(digit)) & end;
  return (static_cast<unsigned>(_mm_movemask_epi8(whole)) ^ 0xFFFFu) == 0 && misfits == 0 && lengthened == 0;
#else
  (void)loads;
  for (std::size_t i = 0; i < bytes; ++i) {
    const unsigned char c = start[i];
    const bool fits = (isDigit(c) && layout.digitPlace[i] != 0) || c == layout.allowed[0][i] ||
                      c == layout.allowed[1][i] || c == layout.allowed[2][i];
    if (!fits) return false;
  }
  return !isDigit(start[bytes]);
#endif
}

// The runs the readers check, six reals of a node record's line and eight
// of a pair line, with the width a constant of each case.
template <std::size_t kCount>
bool checkRunOf(const unsigned char* start, FixedFieldShape shape, const FieldLayout& layout) {
  static_assert(kWidestField - kNarrowestField == 6, "a case per width");
  switch (shape.width) {
    case 12: return checkRun(start, kCount, 12, layout);
    case 13: return checkRun(start, kCount, 13, layout);
    case 14: return checkRun(start, kCount, 14, layout);
    case 15: return checkRun(start, kCount, 15, layout);
    case 16: return checkRun(start, kCount, 16, layout);
    case 17: return checkRun(start, kCount, 17, layout);
    default: return checkRun(start, kCount, 18, layout);
  }
}

#if defined(QUARVEL_WIDE_FIELD_CHECKS)

// Which of the 32 bytes at start + at are digits, and which fit their
// place in the run.
[[gnu::target("avx2"), gnu::always_inline]] inline void fitWide(const unsigned char* start, std::size_t at,
                                                                 const FieldLayout& layout, __m256i& fits,
                                                                 __m256i& digit) {
  const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start + at));
  const __m256i offset = _mm256_sub_epi8(c, _mm256_set1_epi8('0'));
  digit = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(9)), offset);
  const __m256i digitPlace = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(layout.digitPlace + at));
  const __m256i allowed0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(layout.allowed[0] + at));
  const __m256i allowed1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(layout.allowed[1] + at));
  const __m256i allowed2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(layout.allowed[2] + at));
  fits = _mm256_or_si256(_mm256_and_si256(digit, digitPlace),
                         _mm256_or_si256(_mm256_cmpeq_epi8(c, allowed0),
                                         _mm256_or_si256(_mm256_cmpeq_epi8(c, allowed1), _mm256_cmpeq_epi8(c, allowed2))));
}

// checkRun() 32 bytes at a time. The last load ends with the byte after the
// run, overlapping the one before it, so that nothing past that byte is
// read; the run must be at least 31 bytes long.
template <std::size_t kCount, std::size_t kWidth>
[[gnu::target("avx2")]] inline bool checkRunWide(const unsigned char* start, const FieldLayout& layout) {
  constexpr std::size_t kBytes = kCount * kWidth;  // the byte after them ends the run
  static_assert(kBytes + 1 >= 32);
  constexpr std::size_t kLast = kBytes + 1 - 32;
  __m256i fits, digit;
  __m256i whole = _mm256_set1_epi8(-1);
  for (std::size_t at = 0; at < kLast; at += 32) {
    fitWide(start, at, layout, fits, digit);
    whole = _mm256_and_si256(whole, fits);
  }
  fitWide(start, kLast, layout, fits, digit);
  const auto lastFits = static_cast<std::uint32_t>(_mm256_movemask_epi8(fits));
  const auto lengthened = static_cast<std::uint32_t>(_mm256_movemask_epi8(digit)) >> 31;  // the byte after
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(whole)) == 0xFFFFFFFFu &&
         (lastFits | 0x80000000u) == 0xFFFFFFFFu && lengthened == 0;
}

template <std::size_t kCount>
[[gnu::target("avx2")]] bool checkRunWideOf(const unsigned char* start, FixedFieldShape shape,
                                             const FieldLayout& layout) {
  switch (shape.width) {
    case 12: return checkRunWide<kCount, 12>(start, layout);
    case 13: return checkRunWide<kCount, 13>(start, layout);
    case 14: return checkRunWide<kCount, 14>(start, layout);
    case 15: return checkRunWide<kCount, 15>(start, layout);
    case 16: return checkRunWide<kCount, 16>(start, layout);
    case 17: return checkRunWide<kCount, 17>(start, layout);
    default: return checkRunWide<kCount, 18>(start, layout);
  }
}

bool wideChecksWanted = true;  // the tests may turn them off
const bool wideChecksRun = processorHasAvx2();

#endif

}  // namespace

void useWideFieldChecksForTests(bool wide) {
#if defined(QUARVEL_WIDE_FIELD_CHECKS)
  wideChecksWanted = wide;
#else
  (void)wide;
#endif
}

bool wideFieldChecksInUse() {
#if defined(QUARVEL_WIDE_FIELD_CHECKS)
  return wideChecksWanted && wideChecksRun;
#else
  return false;
#endif
}

bool isFixedFieldRun(const unsigned char* start, std::size_t count, FixedFieldShape shape) {
  assert(count >= 1 && count <= kMostFixedFields);
  const FieldLayout& layout = layoutFor(shape);
#if defined(QUARVEL_WIDE_FIELD_CHECKS)
  if (wideChecksRun && wideChecksWanted) {
    if (count == 6) return checkRunWideOf<6>(start, shape, layout);
    if (count == 8) return checkRunWideOf<8>(start, shape, layout);
  }
#endif
  if (count == 6) return checkRunOf<6>(start, shape, layout);
  if (count == 8) return checkRunOf<8>(start, shape, layout);
  return checkRun(start, count, shape.width, layout);
}

bool fixedFieldShapeOfWidth(const unsigned char* field, std::size_t width, FixedFieldShape& shape) {
  if (width < kNarrowestField || width > kWidestField) return false;
  const void* point = std::memchr(field, '.', width);
  if (point == nullptr) return false;
  const std::size_t pointPlace = static_cast<std::size_t>(static_cast<const unsigned char*>(point) - field);
  if (pointPlace + 5 >= width) return false;  // no room for a mantissa and an exponent after it
  shape = {width, width - 5 - pointPlace};      // the point, the mantissa, then four bytes of exponent
  return isRunShape(shape);
}

bool fixedFieldShapeAt(const unsigned char* number, const unsigned char* limit, FixedFieldShape& shape) {
  std::size_t digits = 0;
  const unsigned char* first = exponentLetterOf(number, limit, digits);
  if (first == nullptr || limit - first < 4) return false;
  const unsigned char* p = first + 4;  // past the exponent's sign and two digits
  while (p < limit && *p == ' ') ++p;
  std::size_t nextDigits = 0;
  const unsigned char* second = exponentLetterOf(p, limit, nextDigits);
  if (second == nullptr || nextDigits != digits) return false;
  shape = {static_cast<std::size_t>(second - first), digits};
  return isRunShape(shape);
}

}  // namespace quarvel
