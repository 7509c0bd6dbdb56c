// A snapshot of the small run state: where the report is read, the line
// window, the token slots, the node record, the line counter, the form the
// passes noticed, the acceleration blocks counted, the subcases seen,
// whether a read has failed, and how many rows the frequency tables hold. Never the tables' contents: rows appended after a
// snapshot are dropped by its row count when it is restored. The main
// scan's undo and its resume after the listing, and resetRunState(), all go
// back to a state through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "control/line_window.h"
#include "control/run_state.h"
#include "control/token_slots.h"
#include "readers/node_record.h"

namespace quarvel {

struct RunSnapshot {
  std::int64_t reportOffset = 0;
  bool readFailed = false;
  LineWindow window;
  TokenSlots tokens;
  NodeRecord record;
  std::int64_t lineCounter = 0;
  bool realImaginaryForm = false;
  AccelerationBlockTally accelerationTally;
  std::vector<std::int32_t> subcasesSeen;
  std::size_t frequencyRows = 0;
};

RunSnapshot takeRunSnapshot();

// Puts the state back as `snapshot` holds it. With the report's position
// (Restored) reads go on from its offset, and a read failure met since is
// forgotten when the snapshot had none (one that lasts is met again); with
// Kept the stream stays where it is, failure and all.
enum class ReportPosition { Restored, Kept };
void restoreRunSnapshot(const RunSnapshot& snapshot, ReportPosition position = ReportPosition::Restored);

}  // namespace quarvel
