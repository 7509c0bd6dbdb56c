// The stress table. See stress_table.h.
#include "control/stress_table.h"

#include <algorithm>
#include <cassert>

namespace quarvel {

// The two blocks are left uninitialized. Row i starts dense: its state kCellsPerRow + i names
// dense row i, which is lent slice i of each block.
StressTable::StressTable()
    : nominalValues_(std::make_unique_for_overwrite<double[]>(kStressRows * Values::kNominalValueRoom)),
      nominalRuns_(std::make_unique_for_overwrite<Run[]>(kStressRows * kNominalRunRoom)),
      rows_(kStressRows),
      denseRows_(kStressRows) {
  for (std::size_t i = 0; i < kStressRows; ++i) {
    rows_[i].state = static_cast<std::uint32_t>(kCellsPerRow + i);
    denseRows_[i].runs.lend(&nominalRuns_[i * kNominalRunRoom]);
    denseRows_[i].values.lend(&nominalValues_[i * Values::kNominalValueRoom]);
  }
}

// Rows added here hold no cells and state 0, so they start in the shared cell log, not dense.
void StressTable::reserveRows(std::size_t rows) {
  if (rows > rows_.size()) rows_.resize(rows);  // exactly: a vector that grows would keep up to twice as many
}

StressTable::Values::~Values() {
  // Only chunks from lentChunks_ on were made by this row; the lent ones belong to nominalValues_.
  for (std::size_t chunk = lentChunks_; chunk < chunks_.size(); ++chunk) delete[] chunks_[chunk];
}

void StressTable::Values::swap(Values& other) noexcept {
  std::swap(chunks_, other.chunks_);
  std::swap(lentChunks_, other.lentChunks_);
  std::swap(size_, other.size_);
  std::swap(tail_, other.tail_);
  std::swap(room_, other.room_);
}

void StressTable::Values::lend(double* room) {
  assert(chunks_.empty() && "only a row without values is lent a room");
  chunks_.reserve(kNominalChunks);
  // With kStressColumns 2000, kNominalChunks is 7 + 1 = 8 and the room holds 1016 + 1024 = 2040
  // values. tail_ and room_ stay empty, so the first push_back calls openRoom.
  for (std::size_t chunk = 0; chunk < kNominalChunks; ++chunk) chunks_.push_back(room + chunkStart(chunk));
  lentChunks_ = kNominalChunks;
}

void StressTable::Values::openRoom() {
  // A chunk is made only once every existing one is full; otherwise the next lent chunk is used.
  // For size_ 8: chunkOf gives 1, tail_ is chunks_[1] and room_ is 24 - 8 = 16.
  if (size_ == capacity()) {
    auto chunk = std::make_unique_for_overwrite<double[]>(chunkSize(chunks_.size()));
    chunks_.push_back(chunk.get());
    chunk.release();  // the row's own from here on
  }
  const std::size_t chunk = chunkOf(size_);
  tail_ = chunks_[chunk] + (size_ - chunkStart(chunk));
  room_ = chunkStart(chunk + 1) - size_;
}

void StressTable::Values::copyOut(std::size_t first, std::size_t count, double* out) const {
  while (count > 0) {
    // Copies piece by piece across chunk edges: first 5, count 10 takes 3 from chunk 0, then 7
    // from chunk 1.
    const std::size_t chunk = chunkOf(first);
    const std::size_t offset = first - chunkStart(chunk);
    const std::size_t taken = std::min(count, chunkSize(chunk) - offset);
    std::copy_n(chunks_[chunk] + offset, taken, out);
    out += taken;
    first += taken;
    count -= taken;
  }
}

void StressTable::Runs::swap(Runs& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  std::swap(owned_, other.owned_);
}

void StressTable::Runs::grow() {
  // The first owned block holds 4 runs, and each later one twice as many. A lent room of 1001 runs
  // becomes 2002; the lent room is not freed, since it belongs to nominalRuns_.
  const std::size_t capacity = capacity_ == 0 ? 4 : 2 * capacity_;
  auto block = std::make_unique_for_overwrite<Run[]>(capacity);
  std::copy_n(data_, size_, block.get());
  if (owned_) delete[] data_;
  data_ = block.release();
  capacity_ = capacity;
  owned_ = true;
}

void StressTable::DenseRow::store(std::size_t column, double value) {
  if (!runs.empty()) {
    assert(column + 1 >= endColumn && "the collection never goes back to an earlier column");
    // With runs {3,0} and endColumn 5: a store to column 5 extends the run, a second store to 5
    // overwrites it, and a store to 8 opens run {8,2} with endColumn 9.
    if (column == endColumn) {  // the next column: extend the last run
      values.push_back(value);
      ++endColumn;
      return;
    }
    if (column + 1 == endColumn) {  // the current column again: overwrite
      values.back() = value;
      return;
    }
  }
  runs.push_back(Run{column, values.size()});  // past a gap: a new run
  values.push_back(value);
  endColumn = column + 1;
}

const double* StressTable::DenseRow::find(std::size_t column) const {
  // The last run starting at or before `column` is the only one that can hold it; past its length
  // the column lies in a gap.
  auto after = std::upper_bound(runs.begin(), runs.end(), column,
                                [](std::size_t c, const Run& run) { return c < run.firstColumn; });
  if (after == runs.begin()) return nullptr;
  const std::size_t index = static_cast<std::size_t>(after - runs.begin()) - 1;
  const std::size_t offset = column - runs[index].firstColumn;
  return offset < runLength(index) ? &values[runs[index].firstValue + offset] : nullptr;
}

void StressTable::makeDense(RowEntry& entry) {
  // The new dense row's index is its place at the end of denseRows_. A reallocation moves rows by
  // swapping, so lent pointers into the nominal blocks stay valid.
  entry.state = static_cast<std::uint32_t>(kCellsPerRow + denseRows_.size());
  denseRows_.emplace_back();
}

void StressTable::store(std::size_t row, std::size_t column, double value) {
  // Larger columns are dropped, so that each column fits a cell's 32-bit field.
  if (column > kColumnLimit) return;
  if (row >= rows_.size()) rows_.resize(row + 1);
  RowEntry& entry = rows_[row];
  if (!entry.isDense()) {
    if (entry.newestCell != kNoCell) {
      Cell& newest = cell(entry.newestCell);
      assert(column >= newest.column && "the collection never goes back to an earlier column");
      if (newest.column == column) {  // the current column again
        newest.value = value;
        return;
      }
    }
    // A new 4096-cell chunk is added whenever the last one is full or none exists.
    if (cellTotal_ < kNoCell) {  // 2^32 - 1 cells at most, so that each has an index
      if (cellTotal_ % kCellChunk == 0) cellChunks_.push_back(std::make_unique_for_overwrite<Cell[]>(kCellChunk));
      const auto index = static_cast<std::uint32_t>(cellTotal_++);
      cell(index) = Cell{value, static_cast<std::uint32_t>(column), entry.newestCell};
      entry.newestCell = index;
      // The row's cells stay in the log; from the kCellsPerRow-th cell on, its values go to its
      // dense row.
      if (++entry.state == kCellsPerRow) makeDense(entry);  // for the values to come
      return;
    }
    // The log is out of indices, so the row turns dense with fewer cells.
    makeDense(entry);
  }
  denseRows_[entry.denseRow()].store(column, value);
}

double StressTable::at(std::size_t row, std::size_t column) const {
  if (row >= rows_.size() || column > kColumnLimit) return 0.0;
  const RowEntry& entry = rows_[row];
  // Dense values are checked first, since they are newer than any cell.
  if (entry.isDense())
    if (const double* value = denseRows_[entry.denseRow()].find(column)) return *value;  // newer than any cell
  for (std::uint32_t c = entry.newestCell; c != kNoCell; c = cell(c).previous)
    if (cell(c).column == column) return cell(c).value;  // the newest for its column
  return 0.0;
}

void StressTable::readRow(std::size_t row, std::span<double> columns) const {
  std::fill(columns.begin(), columns.end(), 0.0);
  if (row >= rows_.size()) return;
  const RowEntry& entry = rows_[row];
  std::uint32_t chain[kCellsPerRow];  // a row has at most kCellsPerRow cells
  std::size_t length = 0;
  for (std::uint32_t c = entry.newestCell; c != kNoCell; c = cell(c).previous) {
    assert(length < kCellsPerRow && "a row's cell chain is at most kCellsPerRow long");
    chain[length++] = c;
  }
  // The chain is replayed oldest first, then the dense runs are copied over it, since they are
  // newer. Runs are ordered by column: with 10 columns, a run starting at 8 gives only 2 values.
  while (length > 0) {  // oldest first: a later store to a column wins
    const Cell& stored = cell(chain[--length]);
    if (stored.column < columns.size()) columns[stored.column] = stored.value;
  }
  if (!entry.isDense()) return;
  const DenseRow& dense = denseRows_[entry.denseRow()];
  for (std::size_t r = 0; r < dense.runs.size(); ++r) {
    const Run& run = dense.runs[r];
    if (run.firstColumn >= columns.size()) break;
    const std::size_t count = std::min(dense.runLength(r), columns.size() - run.firstColumn);
    dense.values.copyOut(run.firstValue, count, &columns[run.firstColumn]);
  }
}

std::size_t StressTable::runCountForTests() const {
  std::size_t count = 0;
  for (const DenseRow& dense : denseRows_) count += dense.runs.size();
  return count;
}

}  // namespace quarvel
