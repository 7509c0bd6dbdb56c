// The run tables. See run_tables.h.
#include "control/run_tables.h"

#include <bit>
#include <cassert>

namespace quarvel {

RunTables runTables;

namespace {

inline std::size_t hashOf(std::int32_t identifier) {  // Fibonacci hashing: spreads runs of identifiers
  return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(identifier)) *
                                   0x9E3779B97F4A7C15u) >> 32);
}

}  // namespace

RunTables::RunTables() {
  frequencyTable.reserve(kFrequencyCapacity);
  referenceAccelerationTable.reserve(kFrequencyCapacity);
  elementList.reserve(kElementCapacity);
  elementRow.reserve(kElementCapacity);
  elementHash.reserve(2 * std::bit_ceil(kElementCapacity));
}

void appendElement(std::int32_t identifier) {
  // Rows are 32-bit indexes: past 2^32 - 2 list entries (16 GiB of list
  // alone) the list stops growing rather than wrap.
  if (runTables.elementList.size() >= RunTables::kNoRow - 1) return;
  runTables.elementList.push_back(identifier);
}

namespace {

// The slot of an identifier in the element hash: its own, or the empty one
// where it would go.
std::size_t hashSlotOf(const std::vector<std::uint32_t>& hash, std::int32_t identifier) {
  const std::size_t mask = hash.size() - 1;
  std::size_t at = hashOf(identifier) & mask;
  while (hash[at] != RunTables::kNoRow && runTables.elementList[hash[at]] != identifier) at = (at + 1) & mask;
  return at;
}

// Twice the slots, the same rows.
void growElementHash() {
  std::vector<std::uint32_t> bigger(2 * runTables.elementHash.size(), RunTables::kNoRow);
  for (std::uint32_t row : runTables.elementHash)
    if (row != RunTables::kNoRow) bigger[hashSlotOf(bigger, runTables.elementList[row])] = row;
  runTables.elementHash.swap(bigger);
}

}  // namespace

void indexElementList() {
  // One pass over the list: each identifier enters the table at its first
  // position, whose row every later position of it then shares. The table
  // is sized for the nominal list and doubles as distinct identifiers
  // fill half of it, so a list repeating a few identifiers keeps it small.
  RunTables& t = runTables;
  t.elementHash.assign(2 * std::bit_ceil(kElementCapacity), RunTables::kNoRow);
  t.elementRow.assign(t.elementList.size(), 0);
  std::size_t rows = 0;  // one past the last row in use
  std::size_t distinct = 0;
  for (std::size_t p = 0; p < t.elementList.size(); ++p) {
    std::size_t at = hashSlotOf(t.elementHash, t.elementList[p]);
    if (t.elementHash[at] == RunTables::kNoRow) {
      if (2 * ++distinct > t.elementHash.size()) {
        growElementHash();
        at = hashSlotOf(t.elementHash, t.elementList[p]);
      }
      t.elementHash[at] = static_cast<std::uint32_t>(p);
      rows = p + 1;
    }
    t.elementRow[p] = t.elementHash[at];
  }
  t.stressTable.reserveRows(rows);
}

std::int64_t stressRowOf(std::int32_t identifier) {
  const auto& hash = runTables.elementHash;
  if (hash.empty()) return -1;  // not indexed yet
  const std::uint32_t row = hash[hashSlotOf(hash, identifier)];
  return row == RunTables::kNoRow ? std::int64_t{-1} : std::int64_t{row};
}

void appendFrequencyEntry(double frequency, double referenceAcceleration) {
  runTables.frequencyTable.push_back(frequency);
  runTables.referenceAccelerationTable.push_back(referenceAcceleration);
  assert(runTables.frequencyTable.size() == runTables.referenceAccelerationTable.size());
}

void truncateFrequencyEntries(std::size_t rows) {
  if (runTables.frequencyTable.size() > rows) runTables.frequencyTable.resize(rows);
  if (runTables.referenceAccelerationTable.size() > rows) runTables.referenceAccelerationTable.resize(rows);
}

}  // namespace quarvel
