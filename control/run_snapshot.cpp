// The run state's snapshot. See run_snapshot.h.
#include "control/run_snapshot.h"

#include "control/report_stream.h"
#include "control/run_state.h"
#include "control/run_tables.h"

namespace quarvel {

RunSnapshot takeRunSnapshot() {
  // Every small piece is copied whole; of the frequency tables only their row count is kept.
  RunSnapshot snapshot;
  snapshot.reportOffset = reportOffset();
  snapshot.readFailed = reportStream.readFailed;
  snapshot.window = lineWindow;
  snapshot.tokens = tokenSlots;
  snapshot.record = nodeRecord;
  snapshot.lineCounter = lineCounter;
  snapshot.realImaginaryForm = realImaginaryForm;
  snapshot.accelerationTally = accelerationTally;
  snapshot.subcasesSeen = subcasesSeen;
  snapshot.frequencyRows = runTables.frequencyTable.size();
  return snapshot;
}

void restoreRunSnapshot(const RunSnapshot& snapshot, ReportPosition position) {
  if (position == ReportPosition::Restored) {
    // A failure already present when the snapshot was taken stays set; only one met since is
    // cleared.
    if (!snapshot.readFailed) clearReadFailure();
    seekReport(snapshot.reportOffset);
  }
  lineWindow = snapshot.window;
  tokenSlots = snapshot.tokens;
  nodeRecord = snapshot.record;
  lineCounter = snapshot.lineCounter;
  realImaginaryForm = snapshot.realImaginaryForm;
  accelerationTally = snapshot.accelerationTally;
  subcasesSeen = snapshot.subcasesSeen;
  // This only shrinks: at 5 rows in the snapshot, 8 rows now become 5, but 3 rows now stay 3.
  truncateFrequencyEntries(snapshot.frequencyRows);
}

}  // namespace quarvel
