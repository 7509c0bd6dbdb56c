// Token slots, parses and token conversions. See token_slots.h.
#include "control/token_slots.h"

#include "control/character_classes.h"
#include "control/decimal_number.h"
#include "control/fixed_fields.h"
#include "control/report_stream.h"
#include "control/scan_witness.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarvel {

TokenSlots tokenSlots;

namespace {

// One bit per character of a line: set where the character is not white
// space, for the characters of its text only.
struct TokenBits {
  std::uint64_t word[(kLineSlotPadded + 63) / 64] = {};
};

TokenBits tokenBits(const LineSlot& line) {
  TokenBits bits;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i four = _mm_set1_epi8(4);
  const std::size_t blocks = (line.length + 15u) / 16u;  // the text's: the words past them stay clear
  for (std::size_t w = 0; w * 4 < blocks; ++w) {
    std::uint64_t word = 0;  // built in a register, stored once
    for (std::size_t block = 4 * w; block < 4 * w + 4 && block < blocks; ++block) {
      __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(line.text + 16 * block));
      __m128i fromTab = _mm_sub_epi8(c, tab);  // tab to carriage return map to 0..4
      __m128i space =
          _mm_or_si128(_mm_cmpeq_epi8(c, blank), _mm_cmpeq_epi8(_mm_min_epu8(fromTab, four), fromTab));
      word |= static_cast<std::uint64_t>(~_mm_movemask_epi8(space) & 0xFFFF) << (16 * (block % 4));
    }
    bits.word[w] = word;
  }
#else
  for (std::size_t i = 0; i < line.length; ++i)
    if (!isSpace(line.text[i])) bits.word[i / 64] |= std::uint64_t{1} << (i % 64);
#endif
  for (std::size_t i = line.length; i < std::size(bits.word) * 64; i += 64 - i % 64)  // past the text
    bits.word[i / 64] &= (std::uint64_t{1} << (i % 64)) - 1;
  return bits;
}

// The first position at or after `from` whose bit is clear: the end of the
// token that covers `from`. The bits past the text are clear, so there is one.
std::size_t tokenEndFrom(const TokenBits& bits, std::size_t from) {
  std::size_t w = from / 64;
  std::uint64_t clear = ~bits.word[w] & (~std::uint64_t{0} << (from % 64));
  while (clear == 0) clear = ~bits.word[++w];
  return w * 64 + static_cast<std::size_t>(std::countr_zero(clear));
}

void parseTokens(const LineSlot& line, int count) {
  // Where the first `count` tokens start and end (one past), from the edges
  // of the bit mask: a start is a set bit after a clear one, an end the
  // reverse. The text's end is clear, so every token found has its end.
  const TokenBits bits = tokenBits(line);
  std::size_t starts[kTokenSlotCount];
  std::size_t ends[kTokenSlotCount];
  int started = 0;
  int ended = 0;
  std::uint64_t carry = 0;  // the last bit of the previous word
  for (std::size_t w = 0; w < std::size(bits.word) && ended < count; ++w) {
    std::uint64_t word = bits.word[w];
    std::uint64_t before = (word << 1) | carry;
    carry = word >> 63;
    for (std::uint64_t edge = word & ~before; edge != 0 && started < count; edge &= edge - 1)
      starts[started++] = w * 64 + static_cast<std::size_t>(std::countr_zero(edge));
    for (std::uint64_t edge = ~word & before; edge != 0 && ended < started; edge &= edge - 1)
      ends[ended++] = w * 64 + static_cast<std::size_t>(std::countr_zero(edge));
  }
  if (ended > scanWitness.highestTokenFilled) scanWitness.highestTokenFilled = ended;
  for (int k = 0; k < ended; ++k) {  // fewer tokens: the later slots keep their text
    std::size_t start = starts[k];
    std::size_t length = ends[k] - start;
    if (length > kTokenSlotSize - 1) length = kTokenSlotSize - 1;  // cut; the rest is dropped
    // Whole 16 bytes for the common short token: the slot and the padded
    // line both have room, and the NUL then cuts it to length.
    if (length <= 16 && start + 16 <= kLineSlotPadded) std::memcpy(tokenSlots.slot[k], line.text + start, 16);
    else std::memcpy(tokenSlots.slot[k], line.text + start, length);
    tokenSlots.slot[k][length] = '\0';
    tokenSlots.length[k] = static_cast<std::uint8_t>(length);
  }
}

}  // namespace

void parseFrequencyLine(const LineSlot& line) { parseTokens(line, 8); }
void parsePairLine(const LineSlot& line) { parseTokens(line, 9); }

std::string_view lineWord(const LineSlot& line, int number) {
  const TokenBits bits = tokenBits(line);
  int begun = 0;            // words begun so far
  std::uint64_t carry = 0;  // the last bit of the previous word of bits
  for (std::size_t w = 0; w < std::size(bits.word); ++w) {
    const std::uint64_t word = bits.word[w];
    std::uint64_t starts = word & ~((word << 1) | carry);
    carry = word >> 63;
    for (; starts != 0; starts &= starts - 1) {  // a few words a line: no population count needed
      if (++begun < number) continue;
      const std::size_t start = w * 64 + static_cast<std::size_t>(std::countr_zero(starts));
      const std::size_t length = tokenEndFrom(bits, start) - start;
      return {line.text + start, length < kTokenSlotSize - 1 ? length : kTokenSlotSize - 1};
    }
  }
  return {};
}

namespace {

constexpr std::size_t kPairFields = 8;          // the reals of a pair's first line
constexpr std::size_t kLongestIdentifier = 10;  // digits of a 32-bit identifier

// The shape of the pair lines' fields last taken: a report prints its pair
// lines alike, so a line is checked against it first. It decides only
// which check comes first, as each line is confirmed whole.
FixedFieldShape pairFieldShape = kSolverField;

}  // namespace

namespace {

// A pair line's blanks and identifier: where its digits begin and end,
// looked for within `limit` bytes. False unless they are 1 to
// kLongestIdentifier digits.
bool identifierOfPairLine(const unsigned char* text, std::size_t limit, std::size_t& start, std::size_t& end) {
#if defined(__SSE2__)
  // Blanks and digits within the first 16 bytes, found at once: where the
  // digits end there too, so does the identifier.
  if (limit >= 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8(' '))));
    const __m128i offset = _mm_sub_epi8(c, _mm_set1_epi8('0'));
    const auto digits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset)));
    const unsigned first = static_cast<unsigned>(std::countr_one(blanks));
    const unsigned last = first + static_cast<unsigned>(std::countr_one(digits >> first));  // digits >> 16 is 0
    if (last < 16) {
      start = first;
      end = last;
      return end > start && end - start <= kLongestIdentifier;
    }
  }
#endif
  std::size_t i = 0;
  while (i < limit && text[i] == ' ') ++i;
  start = i;
  while (i < limit && isDigit(static_cast<char>(text[i]))) ++i;
  end = i;
  return end > start && end - start <= kLongestIdentifier;
}

// The fields of a pair's line in `shape` at `fields` are a run of it whose
// first exponent is written with a capital E, which with its sign makes the
// line numeric (a field may write its exponent with a small e).
bool isPairFieldRun(const unsigned char* fields, FixedFieldShape shape) {
  return isFixedFieldRun(fields, kPairFields, shape) && fields[shape.exponentLetterPlace()] == 'E';
}

// The line's end after `end` bytes: LF or CR LF. The line's length, or 0.
std::size_t lineLengthAfter(const unsigned char* text, std::size_t end) {
  if (text[end] == '\n') return end + 1;
  return text[end] == '\r' && text[end + 1] == '\n' ? end + 2 : 0;
}

void noteLayout(SolverPairLine& layout, std::size_t identifierStart, std::size_t fieldsStart, FixedFieldShape shape) {
  layout.identifierStart = static_cast<std::uint8_t>(identifierStart);
  layout.fieldsStart = static_cast<std::uint8_t>(fieldsStart);
  layout.fieldWidth = static_cast<std::uint8_t>(shape.width);
  layout.signPlace = static_cast<std::uint8_t>(shape.signPlace());
  layout.mantissaDigits = static_cast<std::uint8_t>(shape.mantissaDigits);
}

}  // namespace

bool isSolverPairLine(const unsigned char* text, std::size_t length, SolverPairLine& layout,
                      FixedFieldShape& lastShape) {
  std::size_t identifierStart = 0, i = 0;
  // The fields, then LF or CR LF and nothing more: the line's length gives
  // their width (a CR is no field's byte, so one before the LF ends them).
  if (!identifierOfPairLine(text, length, identifierStart, i) || length == 0 || text[length - 1] != '\n') return false;
  const std::size_t end = length - (length >= 2 && text[length - 2] == '\r' ? 2 : 1);
  const std::size_t fieldBytes = end - i;
  if (end < i || fieldBytes % kPairFields != 0) return false;
  const std::size_t width = fieldBytes / kPairFields;
  // The field check loads at most 16 bytes past the line: up to 15 past
  // the byte after the fields, which is the line's own.
  static_assert(fixedFieldRunLoadBytes(kPairFields, kWidestField) <= kPairFields * kWidestField + 1 + 15);
  FixedFieldShape shape = lastShape;
  if (shape.width != width || !isPairFieldRun(text + i, shape)) {
    // Fields of another shape: the line's length gives their width, the
    // first one's point their mantissa.
    FixedFieldShape other{};
    if (!fixedFieldShapeOfWidth(text + i, width, other) || other == shape || !isPairFieldRun(text + i, other))
      return false;
    shape = other;
  }
  lastShape = shape;
  noteLayout(layout, identifierStart, i, shape);
  return true;
}

bool isSolverPairLine(const unsigned char* text, std::size_t length, SolverPairLine& layout) {
  return isSolverPairLine(text, length, layout, pairFieldShape);
}

FixedFieldShape pairFieldShapeLastTaken() { return pairFieldShape; }

std::size_t solverPairLineLength(const unsigned char* text, FixedFieldShape shape, SolverPairLine& layout) {
  std::size_t identifierStart = 0, fieldsStart = 0;
  if (!identifierOfPairLine(text, kLineLimit, identifierStart, fieldsStart)) return 0;
  const std::size_t end = fieldsStart + kPairFields * shape.width;
  if (end + 1 >= kLineLimit) return 0;  // the line, its CR and LF fit a line read
  const std::size_t length = lineLengthAfter(text, end);
  if (length == 0 || !isPairFieldRun(text + fieldsStart, shape)) return 0;
  noteLayout(layout, identifierStart, fieldsStart, shape);
  return length;
}

std::size_t solverSecondLineLength(const unsigned char* text, const SolverPairLine& layout) {
#if defined(__SSE2__)
  if (layout.fieldsStart <= 16) {  // blanks up to the fields, in one test
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8(' '))));
    const unsigned wanted = (1u << layout.fieldsStart) - 1;
    if ((blanks & wanted) != wanted) return 0;
  } else
#endif
    for (std::size_t i = 0; i < layout.fieldsStart; ++i)
      if (text[i] != ' ') return 0;
  const FixedFieldShape shape{layout.fieldWidth, layout.mantissaDigits};
  const std::size_t length = lineLengthAfter(text, layout.fieldsStart + kPairFields * shape.width);
  return length != 0 && isPairFieldRun(text + layout.fieldsStart, shape) ? length : 0;
}

void parseSolverPairLine(const unsigned char* text, const SolverPairLine& layout) {
  // The slot and the text have room for whole 16-byte copies (the text may
  // be loaded 16 bytes past its end, and no token here is longer than 15
  // bytes); the NUL then cuts each token to its length.
  auto take = [text](int slot, std::size_t start, std::size_t length) {
    std::memcpy(tokenSlots.slot[slot], text + start, 16);
    tokenSlots.slot[slot][length] = '\0';
    tokenSlots.length[slot] = static_cast<std::uint8_t>(length);
  };
  scanWitness.highestTokenFilled = kTokenSlotCount;
  take(0, layout.identifierStart, layout.fieldsStart - layout.identifierStart);
  const std::size_t width = layout.fieldWidth;
  const std::size_t signPlace = layout.signPlace;
  for (std::size_t field = 0; field < kPairFields; ++field) {
    const std::size_t start = layout.fieldsStart + field * width;
    const std::size_t blanks = text[start + signPlace] == ' ' ? signPlace + 1 : signPlace;  // a sign belongs to the token
    take(static_cast<int>(field) + 1, start + blanks, width - blanks);
  }
}

double realValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  double value = 0.0;  // also when no number starts here
  decimalPrefix(text.data() + i, text.data() + text.size(), true, value);
  return value;
}

std::int32_t integerValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t magnitude = 0;
  while (i < text.size() && isDigit(text[i])) {
    if (magnitude <= std::int64_t{1} << 32) magnitude = magnitude * 10 + (text[i] - '0');
    ++i;
  }
  return saturatedInt32(negative, magnitude);
}

double blockFrequency() { return realValue(tokenSlots.view(kFrequencyToken)); }
std::int32_t pairIdentifier() { return integerValue(tokenSlots.view(1)); }

}  // namespace quarvel
