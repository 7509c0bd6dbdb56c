// Fixed-width fields. See fixed_fields.h.
#include "control/fixed_fields.h"

#include <cassert>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarvel {

namespace {

constexpr std::size_t kLayoutBytes = fixedFieldRunLoadBytes(kMostFixedFields);

// What each byte of a run may be, by its place in its field: a digit, or
// one of up to three characters.
struct FieldLayout {
  alignas(16) unsigned char digitPlace[kLayoutBytes] = {};  // 0xFF where a digit must stand
  alignas(16) unsigned char allowed[3][kLayoutBytes] = {};  // elsewhere, the characters allowed
};

constexpr FieldLayout kFieldLayout = [] {
  FieldLayout layout;
  for (std::size_t i = 0; i < kLayoutBytes; ++i) {
    constexpr FixedFieldShape shape = kSolverField;
    const std::size_t at = i % shape.width;
    const char* choices = at == shape.signPlace()           ? " -+"
                          : at == shape.pointPlace()        ? "..."
                          : at == shape.exponentLetterPlace() ? "eEe"
                          : at == shape.exponentSignPlace() ? "+-+"
                                                            : "   ";
    const bool digit = shape.isDigitPlace(at);
    layout.digitPlace[i] = digit ? 0xFF : 0x00;
    for (std::size_t k = 0; k < 3; ++k)
      layout.allowed[k][i] = static_cast<unsigned char>(digit ? '0' : choices[k]);  // a '0' there is a digit anyway
  }
  return layout;
}();

}  // namespace

bool isFixedFieldRun(const unsigned char* start, std::size_t count) {
  assert(count >= 1 && count <= kMostFixedFields);
  const std::size_t bytes = count * kFixedFieldWidth;  // the byte after them ends the run
  const std::size_t loads = fixedFieldRunLoadBytes(count) / 16;
#if defined(__SSE2__)
  // Per block of 16 bytes: which are digits, and which fit their place.
  auto check = [start](std::size_t load, __m128i& digit) {
    auto table = [load](const unsigned char* row) {
      return _mm_load_si128(reinterpret_cast<const __m128i*>(row + 16 * load));
    };
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + 16 * load));
    const __m128i offset = _mm_sub_epi8(c, _mm_set1_epi8('0'));
    digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    return _mm_or_si128(_mm_and_si128(digit, table(kFieldLayout.digitPlace)),
                        _mm_or_si128(_mm_cmpeq_epi8(c, table(kFieldLayout.allowed[0])),
                                     _mm_or_si128(_mm_cmpeq_epi8(c, table(kFieldLayout.allowed[1])),
                                                  _mm_cmpeq_epi8(c, table(kFieldLayout.allowed[2])))));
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
    const bool isDigit = c >= '0' && c <= '9';
    const bool fits = (isDigit && kFieldLayout.digitPlace[i] != 0) || c == kFieldLayout.allowed[0][i] ||
                      c == kFieldLayout.allowed[1][i] || c == kFieldLayout.allowed[2][i];
    if (!fits) return false;
  }
  return !(start[bytes] >= '0' && start[bytes] <= '9');
#endif
}

}  // namespace quarvel
