// The stress collection pass. See stress_collection.h.
#include "readers/stress_collection.h"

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
#include "readers/pairs_ahead.h"
#include "readers/subcase.h"

namespace quarvel {

namespace {

std::int64_t stressColumn = 0;
bool buffersPairs = true;  // off only in the tests that read every pair one by one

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
  realImaginaryForm = true;
  return pairMagnitude(real, realValue(word));
}

// A listed element's stress goes to its row, in the current column; the
// last listed element's closes the column.
void storeStress(std::int64_t row, std::int32_t identifier, double stress, std::int32_t lastListed) {
  runTables.stressTable.store(static_cast<std::size_t>(row), static_cast<std::size_t>(stressColumn), stress);
  if (identifier == lastListed) ++stressColumn;
}

// Takes the pairs ahead that the buffer holds in the solver's layout, from
// the fields where they stand, then reads the last of them again the usual
// way, for the window and the token slots. False when it took none.
bool collectBufferedPairs(BlockTitles& titles, std::int32_t lastListed) {
  BufferedPair pair;
  bool taken = false;
  while (nextBufferedPair(titles, pair)) {
    taken = true;
    PairStress converted;
    const PairStress& stress = pair.ahead != nullptr ? pair.ahead->stress : converted;  // the thread's, or here
    if (pair.ahead == nullptr)
      takePairStress(pair.firstLine, pair.secondLine, pair.layout, stressToken, titles.realImaginary, converted);
    if (stress.row == RunTables::kNoRow) continue;  // not listed: nothing stored, the column stays
    if (titles.realImaginary) realImaginaryForm = true;
    storeStress(stress.row, stress.identifier, titles.realImaginary ? stress.magnitude : stress.real, lastListed);
  }
  if (taken) rereadBufferedPair(pair, kCollectingRules, titles);
  return taken;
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
  // The pairs the buffer holds in the solver's layout are taken in one go
  // between the pairs read one by one; after a few tries that take none,
  // the block is read one pair at a time.
  constexpr int kMostBufferedMisses = 8;
  int bufferedMisses = 0;
  for (;;) {
    if (bufferedMisses < kMostBufferedMisses && !headingSought && buffersPairs)
      bufferedMisses = collectBufferedPairs(titles, lastListed) ? 0 : bufferedMisses + 1;
    if (!nextElementPair(kCollectingRules, titles)) return;
    if (headingSought) noteColumnHeading(titles);
    const std::int32_t identifier = pairIdentifier();
    const std::int64_t row = stressRowOf(identifier);
    if (row < 0) continue;  // not listed: nothing stored, the column stays
    storeStress(row, identifier, pairStressValue(titles.realImaginary), lastListed);
  }
}

}  // namespace

void readPairsOneByOneForTests(bool oneByOne) { buffersPairs = !oneByOne; }

void collectStresses() {
  std::printf("\n bar stress \n");
  stressColumn = 0;
  lineCounter = 0;
  headingSought = stressColumnChosen;
  // While the pass reads a chunk, the read-ahead's thread finds the pairs
  // of the next; until the pass ends, however it ends.
  struct PairsAhead {
    bool looking;
    ~PairsAhead() {
      if (looking) stopLookingForPairs();
    }
  } const pairsAhead{buffersPairs && !runTables.elementList.empty()};
  if (pairsAhead.looking) startLookingForPairs();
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
