// The node count pass. See node_count.h.
#include "readers/node_count.h"

#include <cstdio>

#include "control/line_window.h"
#include "control/report_markers.h"
#include "control/run_state.h"
#include "control/run_tables.h"
#include "readers/block_header.h"
#include "readers/node_record.h"

namespace quarvel {

void countNodes() {
  std::printf("\n\n nodes \n");
  lineCounter = 0;
  // Without an acceleration header only the title is printed; nodeCount is not reset and no node
  // is listed.
  if (!findBlockHeader(kAccelerationHeader)) return;

  accelerationHeaderFound = true;
  std::printf("\n %s \n", windowSlot(kNewestLine).text);
  openBlock();
  runTables.nodeCount = 0;
  // The first read gives -1 at the report's end and 0 when the identifier does not convert, so the
  // loop stops at the first text that does not start a record; only referenceNode's components are
  // converted.
  while (readRecordFirstPart(referenceNode) > 0) {  // any field converted takes the record
    readRecordSecondPart();
    std::printf("\n %ld", static_cast<long>(nodeRecord.nodeId));
    listedNodes.push_back(nodeRecord.nodeId);
    ++runTables.nodeCount;
  }
  std::printf("\n\n %lld nodes detected \n\n", static_cast<long long>(runTables.nodeCount));
}

}  // namespace quarvel
