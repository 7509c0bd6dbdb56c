// The line window and the line tests. See line_window.h.
#include "control/line_window.h"

#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "control/report_markers.h"
#include "control/report_stream.h"
#include "control/scan_witness.h"

namespace quarvel {

LineWindow lineWindow;

namespace {

// Reads the next report line into `slot`; false (slot untouched) at the end.
bool readLineInto(LineSlot& slot) {
  static_assert(kLineSlotPadded >= kLineReadSpace);
  std::size_t length = 0;
  if (readReportLine(slot.text, length) < 0) return false;
  slot.length = static_cast<std::uint8_t>(length);
  if (length == 0 || slot.text[length - 1] != '\n') ++scanWitness.linesCutShort;
  return true;
}

}  // namespace

bool advance() {
  std::uint8_t* order = lineWindow.order;
  std::uint8_t oldest = order[kOldestLine];
  order[kOldestLine] = order[kFrequencyLine];
  order[kFrequencyLine] = order[kLineBeforeNewest];
  order[kLineBeforeNewest] = order[kNewestLine];
  order[kNewestLine] = oldest;  // the dropped slot's storage takes the new line
  LineSlot& newest = windowSlot(kNewestLine);
  if (readLineInto(newest)) return true;
  const LineSlot& previous = windowSlot(kLineBeforeNewest);  // at the end, the newest slot keeps its line
  std::memcpy(newest.text, previous.text, previous.length + 1u);
  newest.length = previous.length;
  return false;
}

bool readSlot(WindowSlot place) {
  assert((place == kOldestLine || place == kFrequencyLine) && "the newer lines are the window's own");
  LineSlot& slot = windowSlot(place);
  if (!readLineInto(slot)) return false;
  if (scanWitness.watching && containsMarker(slot, kStressHeader)) ++scanWitness.headerSlotLines;
  return true;
}

bool containsMarker(const LineSlot& line, std::string_view marker) {
  return line.view().find(marker) != std::string_view::npos;
}

bool isNumericLine(const LineSlot& line) { return isNumericText(line.text, line.length); }

bool isNumericText(const char* text, std::size_t length) {
  static_assert(sizeof(LineSlot) >= kLineSlotSize + 16, "a slot's last loads stay in the slot");
#if defined(__SSE2__)
  // 16 bytes at a time: where an E stands, and where a sign stands one
  // byte later (the byte after each block is looked at on its own).
  const __m128i capitalE = _mm_set1_epi8('E'), minus = _mm_set1_epi8('-'), plus = _mm_set1_epi8('+');
  for (std::size_t offset = 0; offset + 1 < length; offset += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + offset));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + offset + 1));
    const __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(next, minus), _mm_cmpeq_epi8(next, plus));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(block, capitalE), sign)));
    const std::size_t left = length - 1 - offset;  // places whose next byte is in the text
    if (left < 16) found &= (1u << left) - 1;
    if (found != 0) return true;
  }
  return false;
#else
  const char* p = text;
  const char* end = text + length;
  while (end - p >= 2) {
    const void* hit = std::memchr(p, 'E', static_cast<std::size_t>(end - p - 1));
    if (hit == nullptr) return false;
    p = static_cast<const char*>(hit) + 1;
    if (*p == '-' || *p == '+') return true;
  }
  return false;
#endif
}

}  // namespace quarvel
