// The element list pass and the main scan. See main_scan.h.
#include "control/main_scan.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "control/line_window.h"
#include "control/report_markers.h"
#include "control/report_stream.h"
#include "control/scan_witness.h"
#include "control/run_snapshot.h"
#include "control/run_state.h"
#include "control/run_tables.h"
#include "control/token_slots.h"
#include "readers/acceleration_block.h"
#include "readers/element_list.h"
#include "readers/node_record.h"
#include "readers/stress_collection.h"
#include "readers/subcase.h"

namespace quarvel {

namespace {

ListingMode listingMode = ListingMode::AlongTheMainScan;
ListingWay lastListingWay = ListingWay::SeparatePasses;

enum class ScanEnd { StressHeader, StopMarker, EndOfReport };

// A stress header of another subcase, which the scan passes as an ordinary
// line. The listing's search, where it reads this line, passes it too when
// it has the same frequency line in slot 1: when the header and the three
// lines before it were read one after the other through the window and the
// frequency line begins where the search begins or after (as at the header
// where the listing is made, listingWouldEndHere()). A header line wholly
// before the search's start is none of the search's business.
void notePassedStressHeader(ScanWitness& witness) {
  if (reportOffset() <= witness.listingStart) return;  // the line ends before the search begins
  if (witness.advancesInRow >= kWindowSlots &&
      witness.lineStarts[(lineCounter - 2) % kWindowSlots] >= witness.listingStart)
    return;
  ++witness.headersPassedUnshared;
}

// The main scan up to the first stress header, which it leaves in the
// newest slot.
// While the witness watches, it also notes what the listing needs to know.
ScanEnd scanAccelerationPart() {
  ScanWitness& witness = scanWitness;
  for (lineCounter = 0;; ++lineCounter) {
    const std::int64_t lineStart = witness.watching ? reportOffset() : 0;
    if (!advance()) return ScanEnd::EndOfReport;
    const LineSlot& line = windowSlot(kNewestLine);
    if (containsMarker(line, kStopWarnings) || containsMarker(line, kStopFatalErrors)) return ScanEnd::StopMarker;
    if (witness.watching) {
      ++witness.advancesInRow;
      witness.lineStarts[lineCounter % kWindowSlots] = lineStart;
    }
    const bool accelerationHeader = containsMarker(line, kAccelerationHeader);
    const bool stressHeader = containsMarker(line, kStressHeader);
    if (!accelerationHeader && !stressHeader) continue;
    noteSubcaseOfHeader();
    // A header's subcase and frequency are read from slot 1, which holds a
    // line an earlier pass left there until the scan has read two.
    if (witness.watching && lineCounter < 2 && (accelerationHeader || subcaseChosen))
      witness.usedAnEarlierPass = true;
    // Slot 1 is the same for both tests: a block's reader reads into slot 0.
    const bool taken = headerOfChosenSubcase();
    if (accelerationHeader && taken) {
      readAccelerationBlock();
      if (witness.watching) {
        // Its frequency is T7: left by an earlier pass unless a parse of
        // this scan has filled it.
        if (witness.highestTokenFilled < kFrequencyToken) witness.usedAnEarlierPass = true;
        witness.advancesInRow = 0;  // the block's title lines and records were read otherwise
      }
    }
    if (stressHeader) {
      if (taken) return ScanEnd::StressHeader;
      if (witness.watching) notePassedStressHeader(witness);
    }
  }
}

// The line between the listing and the main scan.
void printMainScanStart() {
  std::printf("\n ref 1 \n");  // the frequency table is empty: only the main scan fills it
}

void printWindowEcho() {
  std::printf("\n0 %s", windowSlot(kOldestLine).text);
  std::printf("\n1 %s", windowSlot(kFrequencyLine).text);
  std::printf("\n2 %s", windowSlot(kLineBeforeNewest).text);
  std::printf("\n3 %s", windowSlot(kNewestLine).text);
}

// The rest of the main scan from where scanAccelerationPart() ended.
void finishMainScan(ScanEnd end) {
  if (end == ScanEnd::StopMarker) {
    std::printf("\n\nb0: %s", windowSlot(kNewestLine).text);
  } else if (end == ScanEnd::StressHeader) {
    printWindowEcho();
    parseFrequencyLine(windowSlot(kFrequencyLine));
    std::printf("\n s7: %s", tokenSlots.token(kFrequencyToken));
    collectStresses();
  }
}

// The two passes one after the other, from where the node count pass stopped.
bool separatePasses() {
  lastListingWay = ListingWay::SeparatePasses;
  const bool stressBlockFound = listElements();
  printMainScanStart();
  finishMainScan(scanAccelerationPart());
  return stressBlockFound;
}

// Whether the listing's search from the witness's listing start would end
// at the header the scan stands on, with the lines it uses in the window:
// the frequency line two before the header (slot 1) and the header (slot
// 3); it reads slot 0 anew and never looks at slot 2. It would when, since
// the scan began:
// - every line read ended in a line feed (no line was cut into pieces and
//   no NUL hid part of one): each place where the marker stands was then
//   read whole in one line, every line the scan's window took was tested
//   for it, and no title line read past held it (the watch on readSlot);
// - the header and the three lines before it were read one after the other
//   through the window, and the second of them begins where the search
//   begins or after: the search then reads the same lines from there (the
//   line feed before it ends a line of the search too);
// - and the scan's own results owe nothing to an earlier pass, nor was the
//   report found unreadable on the way.
bool listingWouldEndHere(const ScanWitness& witness) {
  if (witness.usedAnEarlierPass || witness.advancesInRow < kWindowSlots) return false;
  assert(lineCounter >= 3 && "four lines advanced in a row: the ring holds the frequency line's start");
  const std::int64_t frequencyLineStart = witness.lineStarts[(lineCounter - 2) % kWindowSlots];  // kFrequencyLine's
  return frequencyLineStart >= witness.listingStart && witness.linesCutShort == witness.linesCutShortBefore &&
         witness.headerSlotLines == 0 && witness.headersPassedUnshared == 0 && !reportStream.readFailed;
}

}  // namespace

void setListingModeForTests(ListingMode mode) { listingMode = mode; }
ListingWay lastListingWayForTests() { return lastListingWay; }

bool listElementsAndScan() {
  // A report already found unreadable: the run fails whatever is read, and
  // the passes read what the buffer still holds, which a scan from the
  // report's start would lose.
  if (listingMode == ListingMode::SeparatePasses || reportStream.readFailed) return separatePasses();

  // The scan, silent and watched, from the report's start.
  assert(runTables.frequencyTable.empty() && "only the main scan fills the frequency table");
  const RunSnapshot beforeScan = takeRunSnapshot();
  startWatch(beforeScan.reportOffset);
  rewindReport();
  const ScanEnd end = scanAccelerationPart();
  scanWitness.watching = false;
  if (end != ScanEnd::StressHeader || !listingWouldEndHere(scanWitness)) {
    // Undone: the passes run as if this scan had not been made.
    restoreRunSnapshot(beforeScan);
    const bool stressBlockFound = separatePasses();
    lastListingWay = ListingWay::Undone;
    return stressBlockFound;
  }

  // The listing, made at the header; then the main scan goes on from there
  // as it would after a listing made first.
  lastListingWay = ListingWay::AtTheScansHeader;
  const RunSnapshot atHeader = takeRunSnapshot();
  const int tokensFilledByScan = scanWitness.highestTokenFilled;
  realImaginaryForm = false;
  listElementsAtHeader();
  const bool formFromListing = realImaginaryForm;
  if (reportStream.readFailed) {
    // A read error in the listing: after it the main scan would read
    // nothing, so nothing of what this scan found stays; the stream keeps
    // its failure.
    restoreRunSnapshot(beforeScan, ReportPosition::Kept);
    realImaginaryForm = beforeScan.realImaginaryForm || formFromListing;
    lineCounter = 0;  // the main scan's count: no line
    printMainScanStart();
    return true;
  }
  // The slots this scan's parses filled hold their values over the
  // listing's, as when the scan parses after the listing.
  const TokenSlots tokensFromListing = tokenSlots;
  restoreRunSnapshot(atHeader);
  assert(reportOffset() == atHeader.reportOffset && atHeader.reportOffset > scanWitness.listingStart &&
         "the scan resumes right after its header, past where the listing's search began");
  for (int slot = tokensFilledByScan; slot < kTokenSlotCount; ++slot) {
    std::memcpy(tokenSlots.slot[slot], tokensFromListing.slot[slot], kTokenSlotSize);
    tokenSlots.length[slot] = tokensFromListing.length[slot];
  }
  realImaginaryForm = atHeader.realImaginaryForm || formFromListing;
  printMainScanStart();
  finishMainScan(ScanEnd::StressHeader);
  return true;
}

}  // namespace quarvel
