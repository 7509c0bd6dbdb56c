// The scan witness: every piece of evidence of how the main scan read the
// acceleration part, which decides whether the element listing may be made
// at the scan's stress header (main_scan.h says why that is sound). The
// line window and the token slots note their reads here as they make them;
// only the main scan reads it.
#pragma once

#include "control/line_window.h"

#include <cstdint>

namespace quarvel {

struct ScanWitness {
  // Noted by every line read, watched or not: reads whose text does not end
  // in a line feed (cut at kLineLimit characters, at the report's end or by
  // a NUL).
  std::int64_t linesCutShort = 0;

  // Noted while `watching` (the main scan's silent read):
  bool watching = false;
  std::int64_t headerSlotLines = 0;  // readSlot() lines that hold the stress header
  int highestTokenFilled = 0;        // the highest token slot a parse has filled; the slots
                                     // above it hold what an earlier pass left there

  // Kept by the main scan itself:
  std::int64_t listingStart = 0;         // where the element list pass's search would begin
  std::int64_t linesCutShortBefore = 0;  // linesCutShort when the watch began
  bool usedAnEarlierPass = false;        // a read used what an earlier pass left in the window
                                         // or the token slots
  int advancesInRow = 0;                 // window reads since the last read of another kind
  std::int64_t headersPassedUnshared = 0;  // stress headers of another subcase passed where the
                                           // listing's search may see another frequency line
  std::int64_t lineStarts[kWindowSlots] = {};  // report offsets of the window's lines, by
                                               // lineCounter % kWindowSlots
};

extern ScanWitness scanWitness;

// A fresh watch of a scan whose listing would begin at `listingStart`.
void startWatch(std::int64_t listingStart);

}  // namespace quarvel
