// The element list pass. See element_list.h.
#include "readers/element_list.h"

#include <cstdio>

#include "control/line_window.h"
#include "control/report_markers.h"
#include "control/report_stream.h"
#include "control/run_state.h"
#include "control/run_tables.h"
#include "control/token_slots.h"
#include "readers/block_header.h"
#include "readers/element_pair.h"

namespace quarvel {

namespace {

// Lists the block whose header is in slot 3.
void listBlock() {
  std::printf("\n %s \n", windowSlot(kNewestLine).text);
  openBlock();  // its title lines are passed over here, not read as candidates
  BlockTitles passedOver;
  while (nextElementPair(kListingRules, passedOver)) {
    std::int32_t identifier = pairIdentifier();
    std::printf(" %ld \n", static_cast<long>(identifier));
    appendElement(identifier);
  }
  indexElementList();
  std::printf("\n\n %lld elements detected \n\n", static_cast<long long>(runTables.elementCount()));
}

}  // namespace

void printElementsTitle() { std::printf("\n\n elements \n"); }

bool listElements() {
  printElementsTitle();
  lineCounter = 0;
  if (!findBlockHeader(kStressHeader)) return false;
  listBlock();
  rewindReport();
  return true;
}

void listElementsAtHeader() {
  printElementsTitle();
  listBlock();
}

}  // namespace quarvel
