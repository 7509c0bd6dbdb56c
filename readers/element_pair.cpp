// The pair rules. See element_pair.h.
#include "readers/element_pair.h"

#include <cassert>
#include <cstring>

#include "control/decimal_number.h"
#include "control/line_window.h"
#include "control/report_stream.h"
#include "control/report_markers.h"
#include "control/run_tables.h"
#include "control/token_slots.h"
#include "readers/pairs_ahead.h"

namespace quarvel {

namespace {

bool holdsCapitalSOrF(const LineSlot& line) {
  return std::memchr(line.text, 'S', line.length) != nullptr || std::memchr(line.text, 'F', line.length) != nullptr;
}

// Called for the first kTitleLines lines a block reads, whatever their role.
[[gnu::noinline]] void noteTitleLine(BlockTitles& titles, const LineSlot& line) {
  if (containsMarker(line, kRealImaginaryMarker)) titles.realImaginary = true;
  if (titles.kept != nullptr) titles.kept[titles.read] = line;
  ++titles.read;
}

}  // namespace

bool nextElementPair(const PairRules& rules, BlockTitles& titles) {
  for (;;) {
    const int readBeforeCandidate = titles.read;
    if (!readSlot(kPairFirstLine)) return false;
    const LineSlot& candidate = windowSlot(kPairFirstLine);
    if (titles.read < kTitleLines) noteTitleLine(titles, candidate);
    // The solver's own layout passes every test below; other lines take them.
    SolverPairLine layout;
    const unsigned char* candidateText = lastLineRead();
    const std::uint64_t candidatePlace = bufferPlace();
    const bool solverLayout = isSolverPairLine(candidateText, candidate.length, layout);
    if (!solverLayout) {
      // End markers are tested on candidates only, before anything else.
      if (containsMarker(candidate, kMaximumMarker)) return false;
      if (rules.endAtVonMises && containsMarker(candidate, kVonMisesMarker)) return false;
      if (!isNumericLine(candidate)) continue;
      if (rules.passOverSOrF && holdsCapitalSOrF(candidate)) continue;
    }
    if (!readSlot(kPairSecondLine)) return false;
    if (titles.read < kTitleLines) noteTitleLine(titles, windowSlot(kPairSecondLine));
    // The second line is consumed with the candidate whatever it holds; it
    // is tested where the stream holds it, as the candidate was.
    if (!isNumericText(reinterpret_cast<const char*>(lastLineRead()), windowSlot(kPairSecondLine).length)) continue;
    if (solverLayout) {
      // From the stream's bytes, unless the second line's read moved them.
      const bool stayed = bufferPlace() == candidatePlace;
      parseSolverPairLine(stayed ? candidateText : reinterpret_cast<const unsigned char*>(candidate.text), layout);
    } else {
      parsePairLine(candidate);
    }
    titles.readBeforePair = readBeforeCandidate;
    return true;
  }
}

bool nextBufferedPair(const BlockTitles& titles, BufferedPair& pair) {
  if (titles.read < kTitleLines || reportAvailable() < kLineLimit) return false;
  const unsigned char* const first = nextBufferedByte();
  const FixedFieldShape shape = pairFieldShapeLastTaken();
  if (const PairAhead* ahead = pairAheadAt(first, shape)) {
    if (reportAvailable() - ahead->firstLength < kLineLimit) return false;
    pair.firstLine = first;
    pair.ahead = ahead;
    moveWithinBuffer(first + ahead->firstLength + ahead->secondLength);
    return true;
  }
  const std::size_t firstLength = solverPairLineLength(first, shape, pair.layout);
  if (firstLength == 0 || reportAvailable() - firstLength < kLineLimit) return false;
  const unsigned char* const second = first + firstLength;
  const std::size_t secondLength = solverSecondLineLength(second, pair.layout);
  if (secondLength == 0) return false;
  pair.firstLine = first;
  pair.secondLine = second;
  pair.ahead = nullptr;
  moveWithinBuffer(second + secondLength);
  return true;
}

void rereadBufferedPair(const BufferedPair& pair, const PairRules& rules, BlockTitles& titles) {
  moveWithinBuffer(pair.firstLine);
  [[maybe_unused]] const bool found = nextElementPair(rules, titles);
  assert(found && "a pair taken from the buffer is a pair read again");
}

namespace {

// The identifier of a pair line, its `count` digits (1 to 10) at `digits`:
// what integerValue() gives for them, straight for up to nine digits, which
// cannot pass the limits of 32 bits.
std::int32_t identifierValue(const unsigned char* digits, std::size_t count) {
  if (count > 9) return integerValue({reinterpret_cast<const char*>(digits), count});
  std::int32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = value * 10 + (digits[i] - '0');
  return value;
}

}  // namespace

void takePairStress(const unsigned char* firstLine, const unsigned char* secondLine, const SolverPairLine& layout,
                    int token, bool withMagnitude, PairStress& stress) {
  stress.identifier = identifierValue(firstLine + layout.identifierStart, layout.fieldsStart - layout.identifierStart);
  const std::int64_t row = stressRowOf(stress.identifier);
  stress.row = row < 0 ? RunTables::kNoRow : static_cast<std::uint32_t>(row);
  if (row < 0) return;  // not listed: nothing is stored
  stress.real = fixedShapeValue(pairFieldSignPlace(firstLine, layout, token), layout.mantissaDigits);
  if (withMagnitude)
    stress.magnitude =
        pairMagnitude(stress.real, fixedShapeValue(pairFieldSignPlace(secondLine, layout, token), layout.mantissaDigits));
}

std::string_view secondLineWord(const LineSlot& secondLine, int token) {
  return token >= 2 ? lineWord(secondLine, token - 1) : std::string_view{};
}

}  // namespace quarvel
