// Formatted number reads on the report stream. See report_numbers.h.
//
// Each read has a fast path that works on the buffered bytes alone, which
// the sentinel ends, and one slow path from the same position for a number
// that reaches the end of the buffer and may go on in the report: it tops
// the buffer up and scans again, and a number too long for that streams
// past. The fast paths come first.
#include "control/report_numbers.h"

#include "control/character_classes.h"
#include "control/decimal_number.h"
#include "control/fixed_fields.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarvel {

namespace {

// The first byte at or after p that is not white space. Stops at the
// sentinel at the latest; the wide loads may read up to 15 bytes past it,
// into the buffer's padding.
inline const unsigned char* pastWhiteSpace(const unsigned char* p) {
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), four = _mm_set1_epi8(4);
  for (;; p += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i control = _mm_sub_epi8(c, tab);  // tab to carriage return: 0 to 4
    const __m128i space = _mm_or_si128(_mm_cmpeq_epi8(c, blank), _mm_cmpeq_epi8(_mm_min_epu8(control, four), control));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(space)) & 0xFFFFu;
    if (other != 0) return p + std::countr_zero(other);
  }
#else
  while (isSpace(*p)) ++p;
  return p;
#endif
}

// Numbers longer than this many bytes (a hostile report) are converted from
// a condensed copy instead of in place: see convertLongReal().
constexpr std::size_t kInPlaceNumberLimit = 4096;

Scan scanIntegerAcrossRefill(std::int32_t& value);
Scan scanRealAcrossRefill(double* value);
Scan convertLongReal(double* value);

// The number of decimal digits at p, eight bytes at a time. Stops at the
// sentinel at the latest, which is no digit.
inline std::size_t digitRun(const unsigned char* p) {
  std::size_t run = 0;
  for (;;) {
    std::uint64_t v;
    std::memcpy(&v, p + run, 8);
    const std::size_t digits = leadingDigitBytes(v);
    run += digits;
    if (digits < 8) return run;
  }
}

// Solvers print their reals as d.dddE+dd, with an optional sign and a
// mantissa of a few digits. This recognises that shape in one go, and with
// it the end of the number: the byte after the exponent's two digits must
// not be a third digit. Returns the length, or 0 for anything else (which
// the general scan then reads).
inline std::size_t fixedShapeRealLength(const unsigned char* start) {
  // The shape and the byte after it lie in one 16-byte load, which must
  // lie in the buffer: the byte after the number is then one the report has.
  if (reportStream.limit - start < 17) return 0;
  const std::size_t sign = (*start == '-' || *start == '+') ? 1 : 0;
  const unsigned char* p = start + sign;
#if defined(__SSE2__)
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i offset = _mm_sub_epi8(c, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(digit));
#else
  unsigned digits = 0;
  for (unsigned i = 0; i < 16; ++i) digits |= isDigit(p[i]) ? 1u << i : 0u;
#endif
  // d . ddd e s d d and no digit after: a digit first, the mantissa's run
  // from the third byte (1 to 9 digits, so that all fits), then the letter.
  if ((digits & 1u) == 0 || p[1] != '.') return 0;
  const unsigned mantissa = static_cast<unsigned>(std::countr_one(digits >> 2));
  if (mantissa == 0 || mantissa > 9) return 0;
  const unsigned letter = 2 + mantissa;
  if (((digits >> (letter + 1)) & 0xFu) != 0x6u) return 0;  // a sign, two digits, no third
  if ((p[letter] | 0x20) != 'e' || (p[letter + 1] != '+' && p[letter + 1] != '-')) return 0;
  return sign + letter + 4;
}

// Sentinel of realLength(): the number reaches the end of the buffered
// bytes, and the report may have more of it.
constexpr std::size_t kRunsOn = std::numeric_limits<std::size_t>::max();

// The real-number grammar of decimalPrefix() (without its d exponent),
// measured in the buffer: an optional sign, digits with an optional point
// (at least one digit in all), and an optional exponent, e or E with an
// optional sign and at least one digit (without digits the letter is not
// part of the number). Returns the length of the number at `start` in the
// buffer, 0 when none begins there, or kRunsOn when the scan reached the
// end of the buffered bytes before the report's end. The scan stops at the
// sentinel at the latest.
inline std::size_t realLength(const unsigned char* start) {
  if (std::size_t length = fixedShapeRealLength(start)) return length;  // the solvers' shape, in one go
  const unsigned char* p = start;
  if (*p == '+' || *p == '-') ++p;
  std::size_t digits = digitRun(p);
  p += digits;
  if (*p == '.') {
    std::size_t fraction = digitRun(++p);
    p += fraction;
    digits += fraction;
  }
  const unsigned char* furthest = p;  // the byte that ended the scan
  if (digits != 0 && (*p == 'e' || *p == 'E')) {
    const unsigned char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    std::size_t exponent = digitRun(q);
    q += exponent;
    if (exponent != 0) p = q;
    furthest = q;
  }
  if (furthest >= reportStream.limit && !reportStream.endOfFile) return kRunsOn;
  return digits == 0 ? 0 : static_cast<std::size_t>(p - start);
}

// Takes the number of `length` bytes at the position, converting it when
// `value` is set.
Scan takeReal(std::size_t length, double* value) {
  if (length == 0) return Scan::NoMatch;  // the white space is consumed, the text is not
  if (length > kInPlaceNumberLimit) return convertLongReal(value);
  const char* begin = reinterpret_cast<const char*>(reportStream.position);
  if (value != nullptr) *value = decimalValue(begin, begin + length);
  reportStream.position += length;
  return Scan::Converted;
}

// The fast path: the number lies whole in the buffer.
inline Scan scanRealInBuffer(double* value) {
  assert(*reportStream.limit == '\0' && "the sentinel ends every fast scan");
  const unsigned char* start = pastWhiteSpace(reportStream.position);
  const std::size_t length = start < reportStream.limit ? realLength(start) : kRunsOn;
  if (length == kRunsOn) {
    reportStream.position = start <= reportStream.limit ? start : reportStream.limit;
    return scanRealAcrossRefill(value);
  }
  reportStream.position = start;
  return takeReal(length, value);
}

// The slow paths.

// Skips white space. Returns EndOfInput when the report ends first.
Scan skipSpace() {
  for (;;) {
    const unsigned char* p = reportStream.position;
    const unsigned char* end = reportStream.limit;
    while (p < end && isSpace(*p)) ++p;
    reportStream.position = p;
    if (p < end) return Scan::Converted;
    if (refillReport(1) == 0) return Scan::EndOfInput;
  }
}

// The byte `offset` places past the position, or -1 past the end of the
// report. Tops the buffer up when needed, which may move it.
inline int peekAt(std::size_t offset) {
  if (offset >= reportAvailable() && refillReport(offset + 1) <= offset) return -1;
  return reportStream.position[offset];
}

Scan scanIntegerAcrossRefill(std::int32_t& value) {
  if (Scan space = skipSpace(); space != Scan::Converted) return space;
  std::size_t n = 0;
  int c = peekAt(0);
  bool negative = c == '-';
  if (c == '+' || c == '-') c = peekAt(++n);
  if (c < 0 || !isDigit(static_cast<unsigned char>(c))) return Scan::NoMatch;
  std::int64_t magnitude = 0;
  constexpr std::int64_t kCap = std::int64_t{1} << 32;  // beyond every 32-bit value
  while (c >= 0 && isDigit(static_cast<unsigned char>(c))) {
    if (magnitude < kCap) magnitude = magnitude * 10 + (c - '0');
    // Consume as we go, so that a run of digits longer than the buffer works.
    reportStream.position += n + 1;
    n = 0;
    c = peekAt(0);
  }
  value = saturatedInt32(negative, magnitude);
  return Scan::Converted;
}

// A real number too long to convert in place: its digits stream past while
// a condensed form keeps what decides the value: the first 800 significant
// digits, a sticky 1 when any later digit is not zero, and the decimal
// exponent. Correct rounding to a double never needs more than 767 digits.
Scan convertLongReal(double* value) {
  std::string digits;
  bool negative = false;
  bool sticky = false;
  std::int64_t exponent = 0;  // power of ten to apply to 0.<digits>
  bool seenNonZero = false;
  auto take = [&](bool beforePoint) {
    int c = reportStream.position[0];
    ++reportStream.position;
    if (!seenNonZero && c == '0') {
      if (!beforePoint) --exponent;  // leading zeros after the point scale down
      return;
    }
    seenNonZero = true;
    if (beforePoint) ++exponent;
    if (digits.size() < 800) digits.push_back(static_cast<char>(c));
    else if (c != '0') sticky = true;
  };
  int c = peekAt(0);
  if (c == '+' || c == '-') { negative = c == '-'; ++reportStream.position; c = peekAt(0); }
  while (c >= 0 && isDigit(static_cast<unsigned char>(c))) { take(true); c = peekAt(0); }
  if (c == '.') {
    ++reportStream.position;
    c = peekAt(0);
    while (c >= 0 && isDigit(static_cast<unsigned char>(c))) { take(false); c = peekAt(0); }
  }
  if (c == 'e' || c == 'E') {
    std::size_t e = 1;
    int d = peekAt(e);
    bool negativeExponent = false;
    if (d == '+' || d == '-') { negativeExponent = d == '-'; d = peekAt(++e); }
    if (d >= 0 && isDigit(static_cast<unsigned char>(d))) {
      reportStream.position += e;
      std::int64_t written = 0;
      while (d >= 0 && isDigit(static_cast<unsigned char>(d))) {
        if (written < 100000000) written = written * 10 + (d - '0');
        ++reportStream.position;
        d = peekAt(0);
      }
      exponent += negativeExponent ? -written : written;
    }
  }
  if (value == nullptr) return Scan::Converted;
  if (digits.empty()) { *value = negative ? -0.0 : 0.0; return Scan::Converted; }
  if (sticky) digits.push_back('1');
  if (exponent > 100000) exponent = 100000;
  if (exponent < -100000) exponent = -100000;
  std::string text = "0." + digits + "e" + std::to_string(exponent);
  *value = decimalValue(text.data(), text.data() + text.size());
  if (negative) *value = -*value;
  return Scan::Converted;
}

// The slow path, from the position: white space across refills, then the
// number, with the buffer topped up until the number ends in it. A number
// longer than kInPlaceNumberLimit streams past instead.
Scan scanRealAcrossRefill(double* value) {
  if (Scan space = skipSpace(); space != Scan::Converted) return space;
  for (;;) {
    const std::size_t length = realLength(reportStream.position);
    if (length != kRunsOn) return takeReal(length, value);
    if (reportAvailable() > kInPlaceNumberLimit) return convertLongReal(value);
    refillReport(kInPlaceNumberLimit + 1);
  }
}

}  // namespace

Scan scanInteger(std::int32_t& value) {
  assert(*reportStream.limit == '\0' && "the sentinel ends every fast scan");
  const unsigned char* p = pastWhiteSpace(reportStream.position);
  const unsigned char* start = p;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  std::uint64_t magnitude = 0;
  const unsigned char* digits = p;
  while (isDigit(*p) && p - digits < 10) magnitude = magnitude * 10 + (*p++ - '0');
  if (p >= reportStream.limit || isDigit(*p)) {  // the buffer's end or a long number
    reportStream.position = start <= reportStream.limit ? start : reportStream.limit;
    return scanIntegerAcrossRefill(value);
  }
  if (p == digits) {
    reportStream.position = start;  // the white space is consumed, the text is not
    return Scan::NoMatch;
  }
  value = saturatedInt32(negative, static_cast<std::int64_t>(magnitude));
  reportStream.position = p;
  return Scan::Converted;
}

Scan scanReal(double& value) { return scanRealInBuffer(&value); }
Scan skipReal() { return scanRealInBuffer(nullptr); }

namespace {

// The shape of the node records' fields last taken: the records of a
// report print their reals alike, so a record is checked against it first.
// It decides only which check comes first, as each run is confirmed whole.
FixedFieldShape recordFieldShape = kSolverField;

}  // namespace

bool skipFixedWidthReals() {
  constexpr std::size_t kWanted = kFixedWidthRealsPerLine * kWidestField + 64;  // a row, its end and some white space
  if (reportAvailable() < kWanted) refillReport(kWanted);
  const FixedFieldShape last = recordFieldShape;
  // Most often the position is where the first field begins (right after
  // a record's code): the run is checked there before the white space is
  // looked for, which is where the same run would begin.
  const unsigned char* const position = reportStream.position;
  if (*position == ' ' && reportAvailable() > kFixedWidthRealsPerLine * last.width &&
      isFixedFieldRun(position, kFixedWidthRealsPerLine, last)) {
    reportStream.position = position + kFixedWidthRealsPerLine * last.width;
    return true;
  }
  const unsigned char* const q = pastWhiteSpace(position);
  const std::size_t blanks = static_cast<std::size_t>(q - position);
  // A row of `shape` whose first number begins at q: back over the field's
  // blanks to its first byte; the run's end must lie in the buffer (its
  // loads may reach the padding).
  static_assert(fixedFieldRunLoadBytes(kFixedWidthRealsPerLine, kWidestField) <=
                kFixedWidthRealsPerLine * kWidestField + 1 + 15);
  auto passRow = [q, blanks](FixedFieldShape shape) {
    const std::size_t rowBytes = kFixedWidthRealsPerLine * shape.width;
    const std::size_t back = *q == '-' || *q == '+' ? shape.signPlace() : shape.firstDigitPlace();
    if (back > blanks || reportStream.limit - (q - back) <= static_cast<std::ptrdiff_t>(rowBytes) ||
        !isFixedFieldRun(q - back, kFixedWidthRealsPerLine, shape))
      return false;
    reportStream.position = q - back + rowBytes;
    recordFieldShape = shape;
    return true;
  };
  if (passRow(last)) return true;
  // Fields of another shape: found from the first two numbers, then
  // checked whole as above.
  FixedFieldShape found{};
  return fixedFieldShapeAt(q, reportStream.limit, found) && found != last && passRow(found);
}

}  // namespace quarvel
