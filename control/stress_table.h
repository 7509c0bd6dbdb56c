// The stress table: the stress values the collection pass takes, by row
// (an element's first list position) and column (the accepted frequency).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace quarvel {

inline constexpr std::size_t kStressRows = 200;
inline constexpr std::size_t kStressColumns = 2000;

// Stress values by row and column; a cell never stored reads 0.0.
//
// A row's first values are cells of one log that all rows share, 16 bytes
// each and linked newest first, so that a report listing a great many
// elements with a value or two each costs little per value. A row that
// gathers kCellsPerRow cells gets a dense row for the values that follow:
// runs of consecutive columns, 8 bytes a value plus one run header per gap.
// The collection pass only ever moves on to higher columns: a store to a
// row's current column overwrites it, and a store to an earlier column is a
// fault (asserted). A row with a value in every column is one run. The nominal rows start out dense,
// with room for the nominal columns, so a run within them allocates nothing
// while it reads: the room of all of them is two blocks, taken at once,
// whose pages the system provides only as values and runs land in them.
class StressTable {
 public:
  static constexpr std::size_t kCellsPerRow = 32;
  // Columns past the largest frequencyCount are never written out.
  static constexpr std::size_t kColumnLimit = 0x7FFFFFFF;

  StressTable();
  // Its nominal rows point into its own blocks: it moves, and is not copied.
  StressTable(StressTable&&) noexcept = default;
  StressTable& operator=(StressTable&&) noexcept = default;
  StressTable(const StressTable&) = delete;
  StressTable& operator=(const StressTable&) = delete;
  void reserveRows(std::size_t rows);  // the rows the element list uses, so they need not grow
  // `column` is at least the row's last stored column.
  void store(std::size_t row, std::size_t column, double value);
  double at(std::size_t row, std::size_t column) const;  // one cell; the writer reads whole rows
  // Every column of a row below columns.size(), 0.0 where nothing was stored.
  void readRow(std::size_t row, std::span<double> columns) const;

  // Test hooks, for the tests; the program never calls them.
  std::size_t runCountForTests() const;  // runs in all dense rows: one per gap
  std::size_t cellCountForTests() const { return cellTotal_; }  // cells in the log

 private:
  struct Run {
    std::size_t firstColumn;
    std::size_t firstValue;  // index of its first value in DenseRow::values
  };
  // A dense row's values in chunks: growing never copies them. The first
  // chunk holds 8 values and each further one twice as many, up to 1024, so
  // a short row takes little, and a long row wastes at most one chunk. A
  // nominal row's first chunks lie in a room it is lent (kNominalValueRoom
  // values, the chunks that hold kStressColumns); the chunks it makes
  // itself are its own.
  class Values {
   public:
    static constexpr std::size_t kChunk = 1024;
    static constexpr std::size_t kSmallChunks = 7;  // 8, 16, ..., 512: 1016 values
    static constexpr std::size_t kSmallTotal = 1016;
    static constexpr std::size_t kNominalChunks = kSmallChunks + (kStressColumns - kSmallTotal + kChunk - 1) / kChunk;
    static constexpr std::size_t kNominalValueRoom = kSmallTotal + (kNominalChunks - kSmallChunks) * kChunk;

    Values() = default;
    Values(Values&& other) noexcept { swap(other); }
    Values& operator=(Values&& other) noexcept {
      Values(std::move(other)).swap(*this);
      return *this;
    }
    Values(const Values&) = delete;
    Values& operator=(const Values&) = delete;
    ~Values();

    void lend(double* room);  // kNominalValueRoom values, for a row that has none yet
    std::size_t size() const { return size_; }
    const double& operator[](std::size_t i) const {
      const std::size_t chunk = chunkOf(i);
      return chunks_[chunk][i - chunkStart(chunk)];
    }
    void push_back(double value) {
      if (room_ == 0) openRoom();
      *tail_++ = value;
      --room_;
      ++size_;
    }
    double& back() { return tail_[-1]; }  // the last value pushed: there is one
    void copyOut(std::size_t first, std::size_t count, double* out) const;  // values first onwards, in order

   private:
    void swap(Values& other) noexcept;
    void openRoom();  // points tail_ at slot size_, in a chunk made if need be
    static std::size_t chunkSize(std::size_t chunk) { return chunk < kSmallChunks ? std::size_t{8} << chunk : kChunk; }
    static std::size_t chunkStart(std::size_t chunk) {  // the index of a chunk's first value
      return chunk <= kSmallChunks ? (std::size_t{8} << chunk) - 8 : kSmallTotal + (chunk - kSmallChunks) * kChunk;
    }
    static std::size_t chunkOf(std::size_t i) {
      return i < kSmallTotal ? static_cast<std::size_t>(std::bit_width((i >> 3) + 1)) - 1  // 8 << chunk values before
                             : kSmallChunks + (i - kSmallTotal) / kChunk;
    }
    std::size_t capacity() const { return chunkStart(chunks_.size()); }
    std::vector<double*> chunks_;
    std::size_t lentChunks_ = 0;  // the first ones, in a lent room; the others are this row's own
    std::size_t size_ = 0;
    double* tail_ = nullptr;  // slot size_, with room_ slots of its chunk from there on
    std::size_t room_ = 0;
  };
  // A dense row's runs, by column: in a lent room of kNominalRunRoom runs
  // while they fit (a nominal row's columns never need more), then in a
  // block of its own that doubles as it fills.
  static constexpr std::size_t kNominalRunRoom = kStressColumns / 2 + 1;  // every other column missing
  class Runs {
   public:
    Runs() = default;
    Runs(Runs&& other) noexcept { swap(other); }
    Runs& operator=(Runs&& other) noexcept {
      Runs(std::move(other)).swap(*this);
      return *this;
    }
    Runs(const Runs&) = delete;
    Runs& operator=(const Runs&) = delete;
    ~Runs() {
      if (owned_) delete[] data_;
    }

    void lend(Run* room) { data_ = room, capacity_ = kNominalRunRoom; }  // for a row that has none yet
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const Run& operator[](std::size_t r) const { return data_[r]; }
    const Run* begin() const { return data_; }
    const Run* end() const { return data_ + size_; }
    void push_back(const Run& run) {
      if (size_ == capacity_) grow();
      data_[size_++] = run;
    }

   private:
    void swap(Runs& other) noexcept;
    void grow();
    Run* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool owned_ = false;  // data_ is this row's own block
  };
  struct DenseRow {
    Runs runs;  // by column
    Values values;
    std::size_t endColumn = 0;  // one past the last run's last column
    std::size_t runLength(std::size_t r) const {
      return (r + 1 < runs.size() ? runs[r + 1].firstValue : values.size()) - runs[r].firstValue;
    }
    void store(std::size_t column, double value);
    const double* find(std::size_t column) const;  // null where not stored
  };

  static constexpr std::uint32_t kNoCell = 0xFFFFFFFFu;
  struct Cell {
    double value;
    std::uint32_t column;
    std::uint32_t previous;  // the row's cell before this one, or kNoCell
  };
  // Where a row's values are. Its cells come first; once it has
  // kCellsPerRow of them, every later value goes to its dense row, whose
  // values are thus newer than any of its cells.
  struct RowEntry {
    std::uint32_t newestCell = kNoCell;
    std::uint32_t state = 0;  // below kCellsPerRow: its cell count; from it on: kCellsPerRow + its dense row
    bool isDense() const { return state >= kCellsPerRow; }
    std::size_t denseRow() const { return state - kCellsPerRow; }
  };
  static constexpr std::size_t kCellChunk = 4096;  // 64 KiB of cells: the log grows without copying
  Cell& cell(std::uint32_t i) { return cellChunks_[i / kCellChunk][i % kCellChunk]; }
  const Cell& cell(std::uint32_t i) const { return cellChunks_[i / kCellChunk][i % kCellChunk]; }
  void makeDense(RowEntry& entry);

  std::unique_ptr<double[]> nominalValues_;  // kStressRows rooms of Values::kNominalValueRoom
  std::unique_ptr<Run[]> nominalRuns_;       // kStressRows rooms of kNominalRunRoom
  std::vector<RowEntry> rows_;
  std::vector<DenseRow> denseRows_;
  std::vector<std::unique_ptr<Cell[]>> cellChunks_;
  std::size_t cellTotal_ = 0;
};

}  // namespace quarvel
