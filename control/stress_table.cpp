// The stress table. See stress_table.h.
#include "control/stress_table.h"

#include <algorithm>
#include <cassert>

namespace quarvel {

StressTable::StressTable() : rows_(kStressRows), denseRows_(kStressRows) {
  for (std::size_t i = 0; i < kStressRows; ++i) {
    rows_[i].state = static_cast<std::uint32_t>(kCellsPerRow + i);
    denseRows_[i].runs.reserve(kStressColumns / 2 + 1);  // every other column missing: the most runs a nominal row can need
    denseRows_[i].values.reserve(kStressColumns);
  }
}

void StressTable::reserveRows(std::size_t rows) {
  if (rows > rows_.size()) rows_.resize(rows);  // exactly: a vector that grows would keep up to twice as many
}

void StressTable::Values::reserve(std::size_t count) {
  chunks_.reserve(kSmallChunks + 2);
  while (capacity() < count) chunks_.push_back(std::make_unique_for_overwrite<double[]>(chunkSize(chunks_.size())));
}

void StressTable::Values::openRoom() {
  if (size_ == capacity()) chunks_.push_back(std::make_unique_for_overwrite<double[]>(chunkSize(chunks_.size())));
  const std::size_t chunkEnd =  // one past the last slot of the chunk that holds slot size_
      size_ < kSmallTotal ? (std::size_t{16} << (std::bit_width((size_ >> 3) + 1) - 1)) - 8
                          : size_ + kChunk - (size_ - kSmallTotal) % kChunk;
  tail_ = &slot(size_);
  room_ = chunkEnd - size_;
}

void StressTable::DenseRow::store(std::size_t column, double value) {
  if (!runs.empty()) {
    assert(column + 1 >= endColumn && "the collection never goes back to an earlier column");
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
  auto after = std::upper_bound(runs.begin(), runs.end(), column,
                                [](std::size_t c, const Run& run) { return c < run.firstColumn; });
  if (after == runs.begin()) return nullptr;
  const std::size_t index = static_cast<std::size_t>(after - runs.begin()) - 1;
  const std::size_t offset = column - runs[index].firstColumn;
  return offset < runLength(index) ? &values[runs[index].firstValue + offset] : nullptr;
}

void StressTable::makeDense(RowEntry& entry) {
  entry.state = static_cast<std::uint32_t>(kCellsPerRow + denseRows_.size());
  denseRows_.emplace_back();
}

void StressTable::store(std::size_t row, std::size_t column, double value) {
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
    if (cellTotal_ < kNoCell) {  // 2^32 - 1 cells at most, so that each has an index
      if (cellTotal_ % kCellChunk == 0) cellChunks_.push_back(std::make_unique_for_overwrite<Cell[]>(kCellChunk));
      const auto index = static_cast<std::uint32_t>(cellTotal_++);
      cell(index) = Cell{value, static_cast<std::uint32_t>(column), entry.newestCell};
      entry.newestCell = index;
      if (++entry.state == kCellsPerRow) makeDense(entry);  // for the values to come
      return;
    }
    makeDense(entry);
  }
  denseRows_[entry.denseRow()].store(column, value);
}

double StressTable::at(std::size_t row, std::size_t column) const {
  if (row >= rows_.size() || column > kColumnLimit) return 0.0;
  const RowEntry& entry = rows_[row];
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
    for (std::size_t k = 0; k < count; ++k) columns[run.firstColumn + k] = dense.values[run.firstValue + k];
  }
}

std::size_t StressTable::runCountForTests() const {
  std::size_t count = 0;
  for (const DenseRow& dense : denseRows_) count += dense.runs.size();
  return count;
}

}  // namespace quarvel
