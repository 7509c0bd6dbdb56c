// The element list pass and the main scan. See main_scan.h.
#include "control/main_scan.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "control/line_window.h"
#include "control/report_markers.h"
#include "control/report_stream.h"
#include "control/run_state.h"
#include "control/run_tables.h"
#include "control/token_slots.h"
#include "readers/acceleration_block.h"
#include "readers/element_list.h"
#include "readers/node_record.h"
#include "readers/stress_collection.h"

namespace quarvel {

namespace {

ListingMode listingMode = ListingMode::AlongTheMainScan;

// What the main scan's reads of the acceleration part were like, as far as
// the listing made at its stress header depends on them.
struct ScanWitness {
  std::int64_t listingStart = 0;  // where the element list pass's search begins
  // No read of the scan used what an earlier pass left in the window or the
  // token slots: its results are those of a scan after the listing.
  bool independent = true;
  int advancesInRow = 0;  // window reads since the last read of another kind
  std::int64_t lineStarts[4] = {};  // report offsets of the last four, by lineCounter % 4
};

enum class ScanEnd { StressHeader, StopMarker, EndOfReport };

// The main scan up to the first stress header, which it leaves in slot 3.
// With a witness, it also notes what the listing needs to know.
ScanEnd scanAccelerationPart(ScanWitness* witness) {
  for (lineCounter = 0;; ++lineCounter) {
    const std::int64_t lineStart = witness != nullptr ? reportOffset() : 0;
    if (!advance()) return ScanEnd::EndOfReport;
    const LineSlot& line = windowSlot(3);
    if (containsMarker(line, kStopWarnings) || containsMarker(line, kStopFatalErrors)) return ScanEnd::StopMarker;
    if (witness != nullptr) {
      ++witness->advancesInRow;
      witness->lineStarts[lineCounter % 4] = lineStart;
    }
    if (containsMarker(line, kAccelerationHeader)) {
      if (witness != nullptr && lineCounter < 2) witness->independent = false;  // slot 1 predates the scan
      readAccelerationBlock();
      if (witness != nullptr) {
        // Its frequency is T7: left by an earlier pass unless a parse of
        // this scan has filled it.
        if (tokenSlots.highestFilled < kFrequencyToken) witness->independent = false;
        witness->advancesInRow = 0;  // the block's title lines and records were read otherwise
      }
    }
    if (containsMarker(line, kStressHeader)) return ScanEnd::StressHeader;
  }
}

// The line between the listing and the main scan.
void printMainScanStart() {
  std::printf("\n ref 1 \n");  // the frequency table is empty: only the main scan fills it
}

void printWindowEcho() {
  std::printf("\n0 %s", windowSlot(0).text);
  std::printf("\n1 %s", windowSlot(1).text);
  std::printf("\n2 %s", windowSlot(2).text);
  std::printf("\n3 %s", windowSlot(3).text);
}

// The rest of the main scan from where scanAccelerationPart() ended.
void finishMainScan(ScanEnd end) {
  if (end == ScanEnd::StopMarker) {
    std::printf("\n\nb0: %s", windowSlot(3).text);
  } else if (end == ScanEnd::StressHeader) {
    printWindowEcho();
    parseFrequencyLine(windowSlot(1));
    std::printf("\n s7: %s", tokenSlots.token(kFrequencyToken));
    collectStresses();
  }
}

// The two passes one after the other, from where the node count pass stopped.
bool separatePasses() {
  const bool stressBlockFound = listElements();
  printMainScanStart();
  finishMainScan(scanAccelerationPart(nullptr));
  return stressBlockFound;
}

// Whether the listing's search from witness.listingStart would end at the
// header the scan stands on, with the lines it uses in the window: the
// frequency line two before the header (slot 1) and the header (slot 3);
// it reads slot 0 anew and never looks at slot 2. It would when, since the
// scan began:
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
bool listingWouldEndHere(const ScanWitness& witness, std::int64_t piecesCutBefore) {
  if (!witness.independent || witness.advancesInRow < 4) return false;
  const std::int64_t frequencyLineStart = witness.lineStarts[(lineCounter - 2) % 4];  // slot 1's line
  return frequencyLineStart >= witness.listingStart && lineWindow.piecesCutShort == piecesCutBefore &&
         lineWindow.slotWatchHits == 0 && !reportStream.readFailed;
}

}  // namespace

void setListingMode(ListingMode mode) { listingMode = mode; }

bool listElementsAndScan() {
  // A report already found unreadable: the run fails whatever is read, and
  // the passes read what the buffer still holds, which a scan from the
  // report's start would lose.
  if (listingMode == ListingMode::SeparatePasses || reportStream.readFailed) return separatePasses();

  // What the scan changes, kept to undo it.
  assert(runTables.frequencyTable.empty() && "only the main scan fills the frequency table");
  const std::int64_t listingStart = reportOffset();
  const LineWindow windowBefore = lineWindow;
  const TokenSlots tokensBefore = tokenSlots;
  const NodeRecord recordBefore = nodeRecord;
  const bool formBefore = realImaginaryForm;
  const bool failedBefore = reportStream.readFailed;

  ScanWitness witness;
  witness.listingStart = listingStart;
  tokenSlots.highestFilled = 0;
  lineWindow.slotWatch = kStressHeader;
  lineWindow.slotWatchHits = 0;
  const std::int64_t piecesCutBefore = lineWindow.piecesCutShort;
  rewindReport();
  const ScanEnd end = scanAccelerationPart(&witness);
  lineWindow.slotWatch = {};

  const bool linesWhole = lineWindow.piecesCutShort == piecesCutBefore && lineWindow.slotWatchHits == 0;
  if (end == ScanEnd::EndOfReport && linesWhole && !reportStream.readFailed) {
    // No stress header, and the listing's search would meet none either
    // (every line was read whole and tested): the listing finds nothing,
    // and the main scan after it starts at the report's end.
    clearFrequencyEntries();
    realImaginaryForm = formBefore;
    printElementsTitle();
    printMainScanStart();
    lineCounter = 0;
    return false;
  }
  if (end != ScanEnd::StressHeader || !listingWouldEndHere(witness, piecesCutBefore)) {
    // Undone: the passes run as if this scan had not been made.
    clearFrequencyEntries();
    lineWindow = windowBefore;
    tokenSlots = tokensBefore;
    nodeRecord = recordBefore;
    realImaginaryForm = formBefore;
    if (!failedBefore) clearReadFailure();
    seekReport(listingStart);
    return separatePasses();
  }

  // The listing, made at the header; then the main scan goes on from there
  // as it would after a listing made first.
  const std::int64_t afterHeader = reportOffset();
  const LineWindow windowAtHeader = lineWindow;
  const TokenSlots tokensAtHeader = tokenSlots;
  const std::int64_t linesAtHeader = lineCounter;
  const bool formAfterScan = realImaginaryForm;
  realImaginaryForm = false;
  listElementsAtHeader();
  const bool formFromListing = realImaginaryForm;
  if (reportStream.readFailed) {
    // A read error in the listing: after it the main scan would read
    // nothing, so nothing of what this scan found stays.
    clearFrequencyEntries();
    realImaginaryForm = formBefore || formFromListing;
    lineCounter = 0;
    printMainScanStart();
    return true;
  }
  realImaginaryForm = formAfterScan || formFromListing;
  // The slots this scan's parses filled hold their values over the
  // listing's, as when the scan parses after the listing.
  for (int slot = 0; slot < tokensAtHeader.highestFilled; ++slot) {
    std::memcpy(tokenSlots.slot[slot], tokensAtHeader.slot[slot], kTokenSlotSize);
    tokenSlots.length[slot] = tokensAtHeader.length[slot];
  }
  lineWindow = windowAtHeader;
  lineCounter = linesAtHeader;
  seekReport(afterHeader);
  printMainScanStart();
  finishMainScan(ScanEnd::StressHeader);
  return true;
}

}  // namespace quarvel
