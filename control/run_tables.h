// The run tables: what the passes take out of the report and what the
// transfer files are built from. One instance for the run, zero at start.
//
// The nominal capacities are reserved before the report is read, so a run
// within them allocates nothing while reading. Past them the tables grow,
// and they grow only with the values actually stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "control/stress_table.h"

namespace quarvel {

inline constexpr std::size_t kFrequencyCapacity = 10000;
inline constexpr std::size_t kElementCapacity = 100;

struct RunTables {
  RunTables();

  // One entry per accepted frequency of the reference node; the two tables
  // grow together, through appendFrequencyEntry() only.
  std::vector<double> frequencyTable;              // widened single-precision values
  std::vector<double> referenceAccelerationTable;  // same length as frequencyTable
  std::int64_t frequencyCount() const { return static_cast<std::int64_t>(frequencyTable.size()); }

  std::vector<std::int32_t> elementList;  // identifiers in the order first listed
  std::int64_t elementCount() const { return static_cast<std::int64_t>(elementList.size()); }

  // Every list position that holds the same identifier receives the same
  // stress values, so an identifier's values are kept once, in the row of
  // its first position: elementRow[p] is the row that position p reads.
  std::vector<std::uint32_t> elementRow;
  StressTable stressTable;

  std::int64_t nodeCount = 0;

  // Identifier -> row, an open-addressed hash table (a power of two in
  // size, at most half full), for the lookup of every pair the collection
  // reads. A slot holds only the row: its identifier is elementList[row].
  static constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;  // an empty slot
  std::vector<std::uint32_t> elementHash;
};

extern RunTables runTables;

// Appends one identifier to the element list.
void appendElement(std::int32_t identifier);

// Builds elementRow and elementHash once the list is final.
void indexElementList();

// The stress row of an identifier, or -1 when it is not listed.
std::int64_t stressRowOf(std::int32_t identifier);

// Appends one frequency entry and its reference acceleration.
void appendFrequencyEntry(double frequency, double referenceAcceleration);
void truncateFrequencyEntries(std::size_t rows);  // both tables back to their first `rows` rows

}  // namespace quarvel
