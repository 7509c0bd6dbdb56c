// The scan witness. See scan_witness.h.
#include "control/scan_witness.h"

namespace quarvel {

ScanWitness scanWitness;

void startWatch(std::int64_t listingStart) {
  // linesCutShort counts every read, watched or not, so it survives the reset; linesCutShortBefore
  // keeps its value at the watch's start for later comparison.
  const std::int64_t cutSoFar = scanWitness.linesCutShort;
  scanWitness = ScanWitness{};
  scanWitness.linesCutShort = cutSoFar;
  scanWitness.linesCutShortBefore = cutSoFar;
  scanWitness.listingStart = listingStart;
  scanWitness.watching = true;
}

}  // namespace quarvel
