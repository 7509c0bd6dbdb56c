// Pairs ahead: the element pairs the read-ahead's thread finds in each chunk
// of the report it reads, while the stress collection still works on the
// chunk before. The collection spends most of its time on pairs in the
// solver's layout, and the thread would otherwise wait idle for its next
// read: so it makes the collection's quick test of each pair it meets
// (solverPairLineLength() and solverSecondLineLength(), control/token_slots.h)
// and converts the pair's identifier, stress row and stress, and the
// collection, when it comes to a pair so noted, only takes them.
//
// What the thread notes for a pair is what the same test and conversions
// give for the same bytes in the same field shape; the collection takes it
// only where its next byte is the pair's first and the shape it would test
// is the noted one, and the bytes stay where they are, untouched, for as
// long as the stream reads that chunk. So a pair taken from here is taken
// as if the collection had tested and converted it itself. The thread is
// stopped when the stream wants the chunk; the pairs it did not reach are
// tested by the collection, as they always were.
#pragma once

#include <cstdint>

#include "control/fixed_fields.h"
#include "readers/element_pair.h"

namespace quarvel {

struct PairAhead {
  std::uint32_t firstLine;      // the first line's offset in its chunk
  std::uint8_t firstLength;     // of each line, its line feed included
  std::uint8_t secondLength;
  std::uint8_t fieldWidth;      // the shape of the pair's fields
  std::uint8_t mantissaDigits;
  PairStress stress;            // with the magnitude, as the block's form is not known here
};

// From the start of the stress collection to its end: the thread looks for
// pairs in each chunk it reads, with the stress token and the element list
// as they stand at the start.
void startLookingForPairs();
void stopLookingForPairs();

// The pair the thread found with its first line at `place`, the next byte
// the stream hands out, in fields of `shape`; null when it found none
// there (or none in that shape).
const PairAhead* pairAheadAt(const unsigned char* place, FixedFieldShape shape);

// For the tests: how many pairs pairAheadAt() has given since the program
// started.
std::uint64_t pairsAheadTakenForTests();

}  // namespace quarvel
