// The read-ahead. See read_ahead.h.
#include "control/read_ahead.h"

#include "control/worker_thread.h"

namespace quarvel {

namespace {

// The one read in flight: the stream never starts another before it has
// collected or settled this one.
struct ReadRequest {
  ChunkReader reader = nullptr;
  std::FILE* file = nullptr;
  unsigned char* destination = nullptr;
  std::size_t room = 0;
  std::int64_t offset = 0;
  ChunkLook look = nullptr;
  int slot = 0;
  ChunkRead outcome;
};
ReadRequest request;
std::atomic<bool> stopLook{false};  // set by the stream when it wants the chunk
bool looksFinish = false;           // a test's: the stream waits for the whole look

void runRead(void* work) {
  ReadRequest& r = *static_cast<ReadRequest*>(work);
  r.outcome = r.reader(r.file, r.destination, r.room, r.offset);
  if (r.look != nullptr && r.outcome.got != 0) r.look(r.slot, r.destination, r.outcome.got, stopLook);
}

WorkerThread& readThread() {
  static WorkerThread thread;
  return thread;
}

}  // namespace

bool startReadAhead(ChunkReader reader, std::FILE* file, unsigned char* destination, std::size_t room,
                    std::int64_t offset, ChunkLook look, int slot) {
  request = ReadRequest{reader, file, destination, room, offset, look, slot, {}};
  stopLook.store(false, std::memory_order_relaxed);  // the thread sees it through start()
  return readThread().start(runRead, &request);
}

bool readAheadPending() { return readThread().busy(); }

void stopChunkLook() {
  stopLook.store(true, std::memory_order_relaxed);
  readThread().waitForJob();
}

void finishChunkLooksForTests(bool finish) { looksFinish = finish; }

ChunkRead collectReadAhead() {
  if (!looksFinish) stopLook.store(true, std::memory_order_relaxed);
  readThread().wait();
  return request.outcome;
}

void settleReadAhead() {
  stopLook.store(true, std::memory_order_relaxed);
  readThread().wait();
}

}  // namespace quarvel
