// The acceleration block reader. See acceleration_block.h.
#include "readers/acceleration_block.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "control/line_window.h"

#include "control/run_state.h"
#include "control/run_tables.h"
#include "readers/block_header.h"
#include "readers/node_record.h"

namespace quarvel {

namespace {

// The reference acceleration of the record just read: the component along
// the axis, or in a real/imaginary block the magnitude of its real part
// (the first read's) and imaginary part (the second read's).
double referenceAcceleration(bool realImaginary) {
  double real = 0.0;  // any axis but 1, 2, 3 stores 0.0
  double imaginary = 0.0;
  if (axis == 1) {
    real = nodeRecord.componentX;
    imaginary = nodeRecord.imaginaryX;
  } else if (axis == 2) {
    real = nodeRecord.componentY;
    imaginary = nodeRecord.imaginaryY;
  } else if (axis == 3) {
    real = nodeRecord.componentZ;
    imaginary = nodeRecord.imaginaryZ;
  }
  if (!realImaginary) return real;
  // Not hypot: this form gives the same last bit on every platform.
  return std::sqrt(real * real + imaginary * imaginary);
}

// The seventh white-space-separated word of a line; false when it has fewer.
bool seventhWord(std::string_view line, std::string& word) {
  constexpr auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t at = 0;
  for (int number = 1;; ++number) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at == line.size()) return false;
    std::size_t end = at;
    while (end < line.size() && !isBlank(line[end])) ++end;
    if (number == 7) {
      word.assign(line.substr(at, end - at));
      return true;
    }
    at = end;
  }
}

}  // namespace

void readAccelerationBlock() {
  const BlockOpening block = openBlock();
  ++accelerationTally.read;
  if (!frequencyAccepted(block.frequency)) {  // its records stay for the main scan
    if (accelerationTally.refused++ == 0)
      accelerationTally.firstRefusedHasWord = seventhWord(windowSlot(kFrequencyLine).view(), accelerationTally.firstRefusedWord);
    return;
  }

  for (std::int64_t record = 0; record < runTables.nodeCount; ++record) {
    // A record counts only when both reads convert every field; at the first
    // one that does not, the rest of the block is left to the main scan.
    if (readRecordFirstPart(referenceNode) != kFirstReadFields) return;
    const bool reference = nodeRecord.nodeId == referenceNode;
    if (readRecordSecondPart(block.realImaginary && reference) != kSecondReadFields) return;
    if (!reference) continue;
    if (block.realImaginary) realImaginaryForm = true;
    appendFrequencyEntry(static_cast<double>(block.frequency), referenceAcceleration(block.realImaginary));
  }
}

}  // namespace quarvel
