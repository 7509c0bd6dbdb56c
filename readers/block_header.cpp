// Block headers. See block_header.h.
#include "readers/block_header.h"

#include <limits>

#include "control/line_window.h"
#include "control/report_markers.h"
#include "control/report_stream.h"
#include "control/run_state.h"
#include "control/token_slots.h"
#include "readers/subcase.h"

namespace quarvel {

namespace {

// The nearest single-precision value, ties to even; past the largest float
// the value rounds to infinity.
float toSinglePrecision(double value) {
  // The cast alone is undefined past the largest float.
  constexpr double kOverflowBoundary = 3.4028235677973366e38;  // 2^128 - 2^103: rounds up to infinity
  if (value >= kOverflowBoundary) return std::numeric_limits<float>::infinity();
  if (value <= -kOverflowBoundary) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace

bool findHeader(std::string_view marker) {
  // Long stretches without the marker are passed over in bulk; the three
  // lines before each place where it may stand, and that line itself, go
  // through the window as every line once did, so the window ends up the
  // same.
  constexpr int kWindowLinesBefore = 3;
  for (;;) {
    lineCounter += skipLinesWithout(marker, kWindowLinesBefore);
    for (int line = 0; line <= kWindowLinesBefore; ++line, ++lineCounter) {
      if (!advance()) return false;
      if (containsMarker(windowSlot(kNewestLine), marker)) return true;
    }
  }
}

bool findBlockHeader(std::string_view marker) {
  for (;;) {
    if (!findHeader(marker)) return false;
    if (headerOfChosenSubcase()) return true;
    ++lineCounter;
  }
}

float headerFrequency() {
  parseFrequencyLine(windowSlot(kFrequencyLine));
  return toSinglePrecision(blockFrequency());
}

BlockOpening openBlock() {
  BlockOpening block;
  block.frequency = headerFrequency();
  for (int skipped = 0; skipped < 4; ++skipped) {  // titles and blanks
    // Once per block, not per line of a body: the form of the values is
    // stated in these titles.
    if (readSlot(kOldestLine) && containsMarker(windowSlot(kOldestLine), kRealImaginaryMarker)) block.realImaginary = true;
  }
  return block;
}

bool frequencyAccepted(float frequency) { return static_cast<double>(frequency) >= kMinimumFrequency; }

}  // namespace quarvel
