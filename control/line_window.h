// The line window: the four most recent report lines, shared by every pass.
// The slots are named by place (WindowSlot), kOldestLine first, kNewestLine
// last. `advance` shifts the window and reads the next line into the newest
// slot; `readSlot` reads a scratch line straight into kOldestLine or
// kFrequencyLine. A line's text ends at its first NUL byte for every copy,
// test and parse, so each slot keeps the length of that text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quarvel {

inline constexpr std::size_t kLineSlotSize = 200;  // 199 characters and a NUL
inline constexpr std::size_t kLineSlotPadded = 208;  // whole 16-byte blocks, for the line copy and token scan

struct LineSlot {
  // A line of up to kLineSlotSize bytes; the bytes past it are only ever
  // loaded in whole blocks by the token scan, which masks them off.
  alignas(16) char text[kLineSlotPadded] = {};
  std::uint8_t length = 0;  // characters before the first NUL

  std::string_view view() const { return {text, length}; }
};

// The window's slots by place, oldest first. When the newest line is a
// block's header, the frequency line two lines before it is in
// kFrequencyLine; the block's readers read their scratch lines into
// kOldestLine and kFrequencyLine.
enum WindowSlot : std::uint8_t { kOldestLine, kFrequencyLine, kLineBeforeNewest, kNewestLine };
inline constexpr int kWindowSlots = 4;
// The scratch slots of an element pair: its first line (the candidate) is
// read into the oldest slot, its second line into the frequency line's,
// whose frequency the block's header has taken by then.
inline constexpr WindowSlot kPairFirstLine = kOldestLine;
inline constexpr WindowSlot kPairSecondLine = kFrequencyLine;
inline constexpr WindowSlot kEveryWindowSlot[kWindowSlots] = {kOldestLine, kFrequencyLine, kLineBeforeNewest,
                                                              kNewestLine};

struct LineWindow {
  // Shifting rotates this order instead of copying three lines: the slot
  // at place i is storage[order[i]].
  std::uint8_t order[kWindowSlots] = {0, 1, 2, 3};
  LineSlot storage[kWindowSlots];
};

extern LineWindow lineWindow;

inline LineSlot& windowSlot(WindowSlot slot) { return lineWindow.storage[lineWindow.order[slot]]; }

// Each slot takes the line of the slot after it, and the next report line
// goes into kNewestLine. At the end of the report kNewestLine keeps its line
// (so kLineBeforeNewest and kNewestLine then hold the same text) and the
// result is false.
bool advance();

// Reads the next report line into kOldestLine or kFrequencyLine without
// shifting. At the end of the report the slot stays as it was and the
// result is false.
bool readSlot(WindowSlot slot);

// True when `marker` occurs anywhere in the line's text (case-sensitive).
bool containsMarker(const LineSlot& line, std::string_view marker);

// A line of numbers in solver notation: it holds "E-" or "E+".
bool isNumericLine(const LineSlot& line);
// The same test of `length` characters of text: for a line just read, where
// the report stream holds it, which is quicker to load than the copy just
// stored in its slot. Up to 16 bytes past the text may be loaded: a slot's
// padding, or the stream's next bytes or padding.
bool isNumericText(const char* text, std::size_t length);

}  // namespace quarvel
