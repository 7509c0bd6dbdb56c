// The acceleration block reader. See acceleration_block.h.
#include "readers/acceleration_block.h"

#include <cstdint>

#include "control/run_state.h"
#include "control/run_tables.h"
#include "readers/block_header.h"
#include "readers/node_record.h"

namespace quarvel {

void readAccelerationBlock() {
  const float frequency = openBlock();
  if (!frequencyAccepted(frequency)) return;  // its records stay for the main scan

  for (std::int64_t record = 0; record < runTables.nodeCount; ++record) {
    // A record counts only when both reads convert every field; at the first
    // one that does not, the rest of the block is left to the main scan.
    if (readRecordFirstPart(referenceNode) != kFirstReadFields) return;
    if (readRecordSecondPart() != kSecondReadFields) return;
    if (nodeRecord.nodeId != referenceNode) continue;
    double component = 0.0;  // any axis but 1, 2, 3 stores 0.0
    if (axis == 1) component = nodeRecord.componentX;
    else if (axis == 2) component = nodeRecord.componentY;
    else if (axis == 3) component = nodeRecord.componentZ;
    appendFrequencyEntry(static_cast<double>(frequency), component);
  }
}

}  // namespace quarvel
