// The stress collection pass. See stress_collection.h.
#include "readers/stress_collection.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>

#include "control/line_window.h"
#include "control/report_markers.h"
#include "control/run_state.h"
#include "control/run_tables.h"
#include "control/token_slots.h"
#include "readers/block_header.h"
#include "readers/column_heading.h"
#include "readers/element_pair.h"
#include "readers/subcase.h"

namespace quarvel {

namespace {

std::int64_t stressColumn = 0;

// The heading over the chosen stress column is looked for above the first
// pair collected, among its block's title lines; only when the column was
// chosen, since only then is its label named.
bool headingSought = false;
LineSlot titleLines[kTitleLines];

// The stress of the pair just found: its stress token, or in a
// real/imaginary block the magnitude of that (the real part) and of the
// word under it on the second line (the imaginary part).
double pairStressValue(bool realImaginary) {
  const double real = realValue(tokenSlots.view(stressToken));
  if (!realImaginary) return real;
  const std::string_view word = secondLineWord(windowSlot(kPairSecondLine), stressToken);
  if (word.empty()) ++shortImaginaryLines;  // no imaginary part: 0
  const double imaginary = realValue(word);
  realImaginaryForm = true;
  // Not hypot: this form gives the same last bit on every platform.
  return std::sqrt(real * real + imaginary * imaginary);
}

void noteColumnHeading(const BlockTitles& titles) {
  headingSought = false;
  const std::span<const LineSlot> above(titleLines, static_cast<std::size_t>(titles.readBeforePair));
  stressColumnLabel = columnLabel(above, windowSlot(kPairFirstLine).view(), stressToken);
}

// Takes the pairs of one block, up to its end marker or the report's end.
// Its first kTitleLines lines, whatever their role, tell its form.
void collectBlock() {
  BlockTitles titles;
  titles.read = 0;
  if (headingSought) titles.kept = titleLines;
  if (runTables.elementList.empty()) {  // nothing is listed: the pairs are only read past
    while (nextElementPair(kCollectingRules, titles)) {}
    return;
  }
  const std::int32_t lastListed = runTables.elementList.back();
  while (nextElementPair(kCollectingRules, titles)) {
    if (headingSought) noteColumnHeading(titles);
    std::int32_t identifier = pairIdentifier();
    std::int64_t row = stressRowOf(identifier);
    if (row < 0) continue;  // not listed: nothing stored, the column stays
    runTables.stressTable.store(static_cast<std::size_t>(row), static_cast<std::size_t>(stressColumn),
                                pairStressValue(titles.realImaginary));
    if (identifier == lastListed) ++stressColumn;
  }
}

}  // namespace

void collectStresses() {
  std::printf("\n bar stress \n");
  stressColumn = 0;
  lineCounter = 0;
  headingSought = stressColumnChosen;
  // The header that called us is the first block's; its lines after the
  // header are taken as candidates too.
  if (frequencyAccepted(headerFrequency())) collectBlock();
  // The search stops at every line that holds the start all complex block
  // headers share and tells the two kinds apart there, so that an
  // acceleration block standing among the stress blocks is noticed at no
  // cost to the lines between headers: they still meet one marker test
  // each, with a shorter marker. Every header line is counted, as findHeader
  // counts the lines it passes.
  for (; findHeader(kComplexHeaderStart); ++lineCounter) {
    const LineSlot& header = windowSlot(kNewestLine);
    noteSubcaseOfHeader();
    if (!headerOfChosenSubcase()) continue;  // another subcase's: an ordinary line
    if (containsMarker(header, kStressHeader)) {
      if (frequencyAccepted(headerFrequency())) collectBlock();
    } else if (containsMarker(header, kAccelerationHeader)) {
      ++lateAccelerationBlocks;  // all acceleration blocks are read before this pass
    }
  }
}

}  // namespace quarvel
