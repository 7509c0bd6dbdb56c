// The transfer files. See transfer_files.h.
#include "output/transfer_files.h"
#include "output/transfer_file_name.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "control/diagnostics.h"
#include "control/report_stream.h"
#include "control/run_state.h"
#include "control/run_tables.h"
#include "control/worker_thread.h"
#include "output/number_field.h"

namespace quarvel {

const double kGravitySquared = std::pow(kGravity, 2.0);

double transferValue(double stress, double referenceAcceleration, double gravitySquared) {
  double ratio = stress / referenceAcceleration;
  return std::pow(ratio, 2.0) * gravitySquared;
}

double runGravitySquared() { return gravity * gravity; }  // one correctly rounded product: exact for 386.0

void formatTransferRow(double frequency, double transfer, double stress, double referenceAcceleration,
                       char* row) {
  const double values[4] = {frequency, transfer, stress, referenceAcceleration};
  char* p = row;
  for (double value : values) {
    *p++ = ' ';
    formatNumberField(value, p);
    p += kNumberFieldWidth;
  }
  std::memcpy(p, "  \r\n", 4);  // CR LF on every platform
}

namespace {

// Each lane lays out its rows in a chunk place of the report stream, idle
// once the report is closed (1 MiB, so a file of up to 18724 rows goes in
// one write: the system takes fewer, larger writes faster), or where that
// cannot be had in a buffer of its own, one write per 56 KiB of rows.
constexpr std::size_t kRowsPerOwnWrite = 1024;

// The errno of a call that has just failed, never 0: a failure must not
// read as success.
int failureErrno() { return errno != 0 ? errno : EIO; }

// Every file's rows share their frequency and reference acceleration: each
// row is laid out once, with those two fields filled in, and each file then
// fills in its own transfer value and stress.
std::vector<char> sharedRowTemplates() {
  const RunTables& t = runTables;
  std::vector<char> rows(static_cast<std::size_t>(t.frequencyCount()) * kTransferRowSize);
  for (std::size_t i = 0; i < static_cast<std::size_t>(t.frequencyCount()); ++i)
    formatTransferRow(t.frequencyTable[i], 0.0, 0.0, t.referenceAccelerationTable[i], &rows[i * kTransferRowSize]);
  return rows;
}

// Where a lane lays out its rows: the stream's chunk place or a buffer of
// its own. Every file has the same frequencies and reference accelerations,
// so the rows of the templates that the space holds stay there from one
// file to the next, and only the transfer values and stresses are laid out
// again: where a file's rows fit the space, the templates are laid out once
// for all the files of the lane. (Every file of a run has as many rows, so
// the write that starts at a row always takes as many of them.)
struct RowSpace {
  static constexpr std::size_t kNoTemplates = static_cast<std::size_t>(-1);
  std::span<char> rows;
  std::size_t templatesFrom = kNoTemplates;  // the template rows of the write that starts there stand in `rows`
};

// Writes the rows of list position p, reading its stresses into
// `stresses` and laying them out in `space`, as many rows a write as it
// holds: the rows' templates, then each field column of a block of rows in
// one go; returns 0, or the errno of a write that failed.
int writeRows(std::FILE* file, std::size_t position, const std::vector<char>& templates,
              std::vector<double>& stresses, RowSpace& space, double gravitySquared) {
  const RunTables& t = runTables;
  const std::size_t rows = static_cast<std::size_t>(t.frequencyCount());
  const std::size_t rowsPerWrite = space.rows.size() / kTransferRowSize;
  t.stressTable.readRow(t.elementRow[position], stresses);
  constexpr std::size_t kTransferField = 1 + kNumberFieldWidth + 1;  // offsets in a row
  constexpr std::size_t kStressField = kTransferField + kNumberFieldWidth + 1;
  constexpr std::size_t kBlockRows = 256;  // transfer values at a time, on the stack
  double transfers[kBlockRows];
  for (std::size_t first = 0; first < rows; first += rowsPerWrite) {
    const std::size_t count = std::min(rowsPerWrite, rows - first);
    if (space.templatesFrom != first) {
      std::memcpy(space.rows.data(), &templates[first * kTransferRowSize], count * kTransferRowSize);
      space.templatesFrom = first;
    }
    for (std::size_t done = 0; done < count; done += kBlockRows) {
      const std::size_t block = std::min(kBlockRows, count - done);
      const std::size_t row = first + done;
      for (std::size_t i = 0; i < block; ++i)
        transfers[i] = transferValue(stresses[row + i], t.referenceAccelerationTable[row + i], gravitySquared);
      char* const out = space.rows.data() + done * kTransferRowSize;
      formatNumberFields(transfers, block, out + kTransferField, kTransferRowSize);
      formatNumberFields(&stresses[row], block, out + kStressField, kTransferRowSize);
    }
    if (std::fwrite(space.rows.data(), kTransferRowSize, count, file) != count) return failureErrno();
  }
  return 0;
}

// What writing one list position's file came to: the errno of a create
// that failed, or of a write, flush or close that failed, 0 for none.
struct PositionOutcome {
  int createError = 0;
  int writeError = 0;
};

// The files are written by two lanes at once, each on a thread of its
// own: formatting the rows and handing them to the system is most of the
// work, and the files are independent. The lanes take the stress rows, that
// is the distinct identifiers, one after the other from a shared count, as
// each is free (the system may give one lane less time than the other), and
// write every list position of the row they take, in list order, so that
// the positions of one identifier, which write the same file, are written
// in the order of the list. The console is told afterwards, in list order.
constexpr unsigned kMostWriteLanes = 2;

unsigned writeLaneCount(std::size_t positions) {
  const unsigned cores = std::thread::hardware_concurrency();
  unsigned lanes = cores == 0 ? 1 : (cores < kMostWriteLanes ? cores : kMostWriteLanes);
  return positions < lanes ? 1 : lanes;
}

// The list positions grouped by stress row: the rows in the order of their
// first positions (a row is its identifier's first position), each row's
// positions in list order. The k-th row's positions are
// positions[rowStart[k]] up to positions[rowStart[k + 1]].
struct PositionsByRow {
  std::vector<std::size_t> positions;
  std::vector<std::size_t> rowStart;
  std::size_t rows() const { return rowStart.size() - 1; }
};

PositionsByRow positionsByRow() {
  const RunTables& t = runTables;
  const std::size_t count = t.elementList.size();
  std::vector<std::size_t> next(count, 0);  // per row: how many positions it has, then where its next one goes
  for (std::size_t p = 0; p < count; ++p) ++next[t.elementRow[p]];
  PositionsByRow byRow{std::vector<std::size_t>(count), {}};
  std::size_t start = 0;
  for (std::size_t row = 0; row < count; ++row) {
    if (t.elementRow[row] != row) continue;  // a repeat: no row of its own
    byRow.rowStart.push_back(start);
    start += std::exchange(next[row], start);
  }
  byRow.rowStart.push_back(start);
  for (std::size_t p = 0; p < count; ++p) byRow.positions[next[t.elementRow[p]]++] = p;
  return byRow;
}

// What the lanes share: the files to write and what they are written
// from, the count of rows taken so far (a lane takes the next row by adding
// one), and the outcome of every position, each written by the lane that
// took its row.
struct WriteWork {
  const std::filesystem::path* folder;
  const std::vector<char>* templates;
  double gravitySquared;
  PositionsByRow byRow;
  std::atomic<std::size_t> rowsTaken{0};
  std::vector<PositionOutcome>* outcomes;
};

void writeLane(WriteWork& work, int lane) {
  const RunTables& t = runTables;
  std::vector<double> stresses(static_cast<std::size_t>(t.frequencyCount()));  // one row at a time
  const std::span<unsigned char> spare = spareChunkArea(lane);
  std::vector<char> ownRows(spare.empty() ? kRowsPerOwnWrite * kTransferRowSize : 0);
  RowSpace rowSpace{
      spare.empty() ? std::span<char>(ownRows) : std::span<char>(reinterpret_cast<char*>(spare.data()), spare.size())};
  for (std::size_t r; (r = work.rowsTaken.fetch_add(1)) < work.byRow.rows();) {
    for (std::size_t k = work.byRow.rowStart[r]; k < work.byRow.rowStart[r + 1]; ++k) {
      const std::size_t p = work.byRow.positions[k];
      PositionOutcome& outcome = (*work.outcomes)[p];
      const std::string name = transferFileName(t.elementList[p]);
      std::FILE* file = std::fopen((*work.folder / name).string().c_str(), "wb");  // create or truncate; we write the CR ourselves
      if (file == nullptr) {
        outcome.createError = failureErrno();
        continue;
      }
      int error = writeRows(file, p, *work.templates, stresses, rowSpace, work.gravitySquared);
      if (std::fflush(file) != 0 && error == 0) error = failureErrno();
      if (std::fclose(file) != 0 && error == 0) error = failureErrno();  // a full disk may only show here
      outcome.writeError = error;
    }
  }
}

void secondLaneJob(void* work) { writeLane(*static_cast<WriteWork*>(work), 1); }

WorkerThread& writeThread() {
  static WorkerThread thread;
  return thread;
}

// Runs the lanes: one here and, when there are two, one on the worker
// thread, or here too when no thread can be had.
void writeAllLanes(const std::filesystem::path& folder, const std::vector<char>& templates, double gravitySquared,
                   std::vector<PositionOutcome>& outcomes) {
  static_assert(kMostWriteLanes == 2, "one lane here, one on the worker thread");
  WriteWork work{&folder, &templates, gravitySquared, positionsByRow(), {}, &outcomes};
  const bool second = writeLaneCount(outcomes.size()) == 2 && writeThread().start(secondLaneJob, &work);
  writeLane(work, 0);
  if (second) writeThread().wait();
}

// How the file of one distinct identifier stands. A later list position
// with the same identifier writes the file again, and its outcome is the
// one that counts.
enum class FileState : unsigned char {
  NotWritten,    // not yet reached
  WrittenWhole,  // created, every row written, closed
  Failed,        // the last attempt could not create, write or close it
};

}  // namespace

TransferFilesWritten writeTransferFiles(const std::filesystem::path& folder) {
  const RunTables& t = runTables;
  std::vector<PositionOutcome> outcomes(t.elementList.size());
  writeAllLanes(folder, sharedRowTemplates(), runGravitySquared(), outcomes);
  // Per stress row, that is per distinct identifier, how its file stands.
  std::vector<FileState> fileState(t.elementList.size(), FileState::NotWritten);
  for (std::size_t p = 0; p < t.elementList.size(); ++p) {
    FileState& state = fileState[t.elementRow[p]];
    const std::string nameText = transferFileName(t.elementList[p]);
    const char* const name = nameText.c_str();
    const PositionOutcome& outcome = outcomes[p];
    if (outcome.createError != 0) {
      std::printf(" Failed to open file: %s \n", name);
      printMessage("cannot create %s: %s", name, reasonOf(outcome.createError));
      runFailed = true;
      state = FileState::Failed;
      continue;
    }
    std::printf(" File: %s opened. \n", name);
    if (outcome.writeError != 0) {
      std::printf(" Failed to write file: %s \n", name);
      printMessage("cannot write %s: %s", name, reasonOf(outcome.writeError));
      runFailed = true;
      state = FileState::Failed;
    } else {
      state = FileState::WrittenWhole;
    }
  }
  TransferFilesWritten files;
  for (std::size_t p = 0; p < t.elementList.size(); ++p) {
    if (t.elementRow[p] != p) continue;  // a repeat of an earlier position's identifier
    ++files.listed;
    if (fileState[p] != FileState::WrittenWhole) continue;
    ++files.written;
    files.names.push_back(transferFileName(t.elementList[p]));
  }
  return files;
}

}  // namespace quarvel
