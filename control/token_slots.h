// The nine token slots T1..T9 and the conversions of a token to a number.
// The slots are persistent: a parse fills T1 upward with the tokens the line
// holds, up to its shape's count, and leaves the other slots as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "control/fixed_fields.h"
#include "control/line_window.h"

namespace quarvel {

inline constexpr std::size_t kTokenSlotSize = 20;  // 19 characters and a NUL
inline constexpr int kTokenSlotCount = 9;

struct TokenSlots {
  char slot[kTokenSlotCount][kTokenSlotSize] = {};  // slot[0] is T1
  std::uint8_t length[kTokenSlotCount] = {};         // of each slot's text: no scan for its NUL

  const char* token(int number) const { return slot[number - 1]; }  // Tn
  std::string_view view(int number) const { return {slot[number - 1], length[number - 1]}; }
};

extern TokenSlots tokenSlots;

// Fill T1..T8 (the frequency line of a block header) or T1..T9 (the first
// line of an element pair). A token longer than 19 characters keeps its
// first 19; the rest of it is dropped.
void parseFrequencyLine(const LineSlot& line);
void parsePairLine(const LineSlot& line);

// The line's word number `number` (from 1), words being what a parse
// takes as tokens, cut to a token's length as a parse cuts it; empty when
// the line has fewer words. Finds it from the same bit scan as the parse.
std::string_view lineWord(const LineSlot& line, int number);

// Solvers print a pair's first line as blanks, the identifier's digits
// and eight reals in fixed-width fields of one shape (control/fixed_fields.h:
// 12 to 18 bytes wide, 3 to 8 digits after the point), then the line's
// end. Such a line is numeric and holds no letter of an end marker, no S
// and no F, and its tokens stand at known places. isSolverPairLine() tells
// whether the `length` bytes at `text` (a line's text, which may be loaded
// up to 16 bytes past its end) are one, and parseSolverPairLine() then
// fills T1..T9 from the line exactly as parsePairLine() would, without
// looking for the tokens.
struct SolverPairLine {
  std::uint8_t identifierStart = 0;
  std::uint8_t fieldsStart = 0;  // one past the identifier's last digit
  std::uint8_t fieldWidth = 0;
  std::uint8_t signPlace = 0;    // in each field: the place of its sign, after its blanks
  std::uint8_t mantissaDigits = 0;
};
bool isSolverPairLine(const unsigned char* text, std::size_t length, SolverPairLine& layout);
// The shape the test tries first is that of the pair line it took last
// (a report prints its pair lines alike): the program's own, or, for a
// reader on another thread, the one in `lastShape`, which a line taken
// sets to its shape.
bool isSolverPairLine(const unsigned char* text, std::size_t length, SolverPairLine& layout,
                      FixedFieldShape& lastShape);
FixedFieldShape pairFieldShapeLastTaken();
void parseSolverPairLine(const unsigned char* text, const SolverPairLine& layout);

// The sign place of the field that gives token `token` (2..9) of such a
// line, or of the field under it on its second line.
inline const char* pairFieldSignPlace(const unsigned char* line, const SolverPairLine& layout, int token) {
  return reinterpret_cast<const char*>(line) + layout.fieldsStart + (token - 2) * layout.fieldWidth + layout.signPlace;
}

// The same test where the line's end is not yet known, for a reader that
// looks at lines where the report stream holds them, kLineLimit bytes of
// which must be there: whether the line at `text` is a pair's first line in
// the fields of `shape`, which a line read would find whole and
// isSolverPairLine() would take in that shape. Its length (its LF
// included), with `layout` set, or 0. It reads only the kLineLimit bytes at
// `text` and the 16 after them.
std::size_t solverPairLineLength(const unsigned char* text, FixedFieldShape shape, SolverPairLine& layout);
// Whether the line at `text` is a second line under such a first line:
// blanks up to the fields, then fields of the same shape in the same
// places, the first with a capital E, and the line's end. Such a line is
// numeric, and its words are the fields' numbers. Its length, or 0.
std::size_t solverSecondLineLength(const unsigned char* text, const SolverPairLine& layout);

// The longest leading decimal number of the text, after leading white space;
// the exponent letter may be E, e, D or d. Text that does not begin a number
// gives 0.0.
double realValue(std::string_view text);

// Optional sign and the leading decimal digits, after leading white space;
// 0 without digits. Saturates at the limits of 32 bits.
std::int32_t integerValue(std::string_view text);

// The tokens that carry meaning, by name:
// a block's frequency, T7 after the frequency line's parse;
inline constexpr int kFrequencyToken = 7;
double blockFrequency();
// an element's identifier, T1 after a pair line's parse (its stress is the
// chosen column's token: see the stress collection).
std::int32_t pairIdentifier();

}  // namespace quarvel
