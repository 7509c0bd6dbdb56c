// The pair rules. See element_pair.h.
#include "readers/element_pair.h"

#include <cstring>

#include "control/line_window.h"
#include "control/report_stream.h"
#include "control/report_markers.h"
#include "control/token_slots.h"

namespace quarvel {

namespace {

bool holdsCapitalSOrF(const LineSlot& line) {
  return std::memchr(line.text, 'S', line.length) != nullptr || std::memchr(line.text, 'F', line.length) != nullptr;
}

}  // namespace

bool nextElementPair(const PairRules& rules) {
  for (;;) {
    if (!readSlot(0)) return false;
    const LineSlot& candidate = windowSlot(0);
    // The solver's own layout passes every test below; other lines take them.
    SolverPairLine layout;
    const unsigned char* candidateText = lastLineRead();
    const std::int64_t candidatePlace = bufferPlace();
    const bool solverLayout = isSolverPairLine(candidateText, candidate.length, layout);
    if (!solverLayout) {
      // End markers are tested on candidates only, before anything else.
      if (containsMarker(candidate, kMaximumMarker)) return false;
      if (rules.endAtVonMises && containsMarker(candidate, kVonMisesMarker)) return false;
      if (!isNumericLine(candidate)) continue;
      if (rules.passOverSOrF && holdsCapitalSOrF(candidate)) continue;
    }
    if (!readSlot(1)) return false;
    // The second line is consumed with the candidate whatever it holds; it
    // is tested where the stream holds it, as the candidate was.
    if (!isNumericText(reinterpret_cast<const char*>(lastLineRead()), windowSlot(1).length)) continue;
    if (solverLayout) {
      // From the stream's bytes, unless the second line's read moved them.
      const bool stayed = bufferPlace() == candidatePlace;
      parseSolverPairLine(stayed ? candidateText : reinterpret_cast<const unsigned char*>(candidate.text), layout);
    } else {
      parsePairLine(candidate);
    }
    return true;
  }
}

}  // namespace quarvel
