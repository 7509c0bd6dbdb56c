// Pairs ahead. See pairs_ahead.h.
#include "readers/pairs_ahead.h"

#include <atomic>
#include <cstring>

#include "control/report_stream.h"
#include "control/run_state.h"
#include "control/run_tables.h"
#include "control/token_slots.h"
#include "readers/element_pair.h"

namespace quarvel {

namespace {

// The most pairs the thread notes in a chunk, 64 KiB of notes: it seldom
// finds more before the stream wants the chunk (on a report of nothing but
// pairs, in about one chunk of ten), and the notes are memory the run keeps.
// A chunk of nothing but pairs of the shortest lines holds 5350.
constexpr std::size_t kMostPairsPerChunk = 2048;

// The bytes the quick tests may read from a pair's first byte: each line's
// kLineLimit and the 16 after them (control/token_slots.h). A pair is only
// looked at where the chunk holds them all.
constexpr std::size_t kPairReach = 2 * kLineLimit + 16;

// The pairs found in the chunk of each of the stream's two chunk places.
// The thread fills a place's list after it has read the place's chunk; the
// collection reads it once the stream has taken that chunk in, and the
// thread's next read into the place comes after the stream has left it.
struct ChunkPairs {
  const unsigned char* chunk = nullptr;
  std::size_t count = 0;
  PairAhead pairs[kMostPairsPerChunk];
};
ChunkPairs chunkPairs[2];

// The look's settings: the stress token as the collection started, and the
// field shape of the last pair found, at first the collection's.
int lookToken = 0;
FixedFieldShape lookShape = kSolverField;

// The look, on the thread: the chunk's lines from the first that starts in
// it, each tested as the first line of a pair, in the shape of the pair
// before it or, when the line is whole in another, that one.
void lookForPairs(int slot, const unsigned char* chunk, std::size_t got, const std::atomic<bool>& stop) {
  ChunkPairs& found = chunkPairs[slot];
  found.chunk = chunk;
  found.count = 0;
  const unsigned char* const end = chunk + got;
  const auto* feed = static_cast<const unsigned char*>(std::memchr(chunk, '\n', got));
  if (feed == nullptr) return;
  FixedFieldShape& shape = lookShape;
  for (const unsigned char* line = feed + 1;
       static_cast<std::size_t>(end - line) >= kPairReach && found.count < kMostPairsPerChunk &&
       !stop.load(std::memory_order_relaxed);) {
    SolverPairLine layout;
    std::size_t firstLength = solverPairLineLength(line, shape, layout);
    if (firstLength == 0) {
      feed = static_cast<const unsigned char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
      if (feed == nullptr) return;
      const auto length = static_cast<std::size_t>(feed + 1 - line);
      if (length <= kLineLimit && isSolverPairLine(line, length, layout, shape))  // fields of another shape
        firstLength = solverPairLineLength(line, shape, layout);
      if (firstLength == 0) {
        line = feed + 1;
        continue;
      }
    }
    const unsigned char* const second = line + firstLength;
    const std::size_t secondLength = solverSecondLineLength(second, layout);
    if (secondLength == 0) {  // its next line may begin a pair
      line = second;
      continue;
    }
    PairAhead& pair = found.pairs[found.count++];
    pair.firstLine = static_cast<std::uint32_t>(line - chunk);
    pair.firstLength = static_cast<std::uint8_t>(firstLength);
    pair.secondLength = static_cast<std::uint8_t>(secondLength);
    pair.fieldWidth = layout.fieldWidth;
    pair.mantissaDigits = layout.mantissaDigits;
    takePairStress(line, second, layout, lookToken, true, pair.stress);
    line = second + secondLength;
  }
}

// Where the collection stands in the pairs of the chunk it reads: reset
// whenever the stream's buffer moves.
struct Cursor {
  std::uint64_t bufferPlace = ~std::uint64_t{0};
  const unsigned char* chunk = nullptr;
  const PairAhead* next = nullptr;
  const PairAhead* end = nullptr;
};
Cursor cursor;
std::uint64_t taken = 0;

void placeCursor() {
  cursor.bufferPlace = bufferPlace();
  const int slot = lookedChunkSlot();
  if (slot < 0) {
    cursor.next = cursor.end = nullptr;
    return;
  }
  const ChunkPairs& found = chunkPairs[slot];
  cursor.chunk = found.chunk;
  cursor.next = found.pairs;
  cursor.end = found.pairs + found.count;
}

}  // namespace

void startLookingForPairs() {
  setChunkLook(nullptr);  // no look runs while its settings change
  lookToken = stressToken;
  lookShape = pairFieldShapeLastTaken();
  cursor = Cursor{};
  setChunkLook(lookForPairs);
}

void stopLookingForPairs() {
  setChunkLook(nullptr);
  cursor = Cursor{};
}

const PairAhead* pairAheadAt(const unsigned char* place, FixedFieldShape shape) {
  if (bufferPlace() != cursor.bufferPlace) [[unlikely]]
    placeCursor();
  // The pairs are in the order of their places, and the collection only
  // moves on, but for a return to a pair it took last (which then comes
  // from here no more).
  while (cursor.next != cursor.end && cursor.chunk + cursor.next->firstLine < place) ++cursor.next;
  if (cursor.next == cursor.end || cursor.chunk + cursor.next->firstLine != place) return nullptr;
  const PairAhead* const pair = cursor.next;
  if (pair->fieldWidth != shape.width || pair->mantissaDigits != shape.mantissaDigits) return nullptr;
  ++taken;
  return pair;
}

std::uint64_t pairsAheadTakenForTests() { return taken; }

}  // namespace quarvel
