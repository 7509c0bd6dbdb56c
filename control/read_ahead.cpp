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
  ChunkRead outcome;
};
ReadRequest request;

void runRead(void* work) {
  ReadRequest& r = *static_cast<ReadRequest*>(work);
  r.outcome = r.reader(r.file, r.destination, r.room, r.offset);
}

WorkerThread& readThread() {
  static WorkerThread thread;
  return thread;
}

}  // namespace

bool startReadAhead(ChunkReader reader, std::FILE* file, unsigned char* destination, std::size_t room,
                    std::int64_t offset) {
  request = ReadRequest{reader, file, destination, room, offset, {}};
  return readThread().start(runRead, &request);
}

bool readAheadPending() { return readThread().busy(); }

ChunkRead collectReadAhead() {
  readThread().wait();
  return request.outcome;
}

void settleReadAhead() { readThread().wait(); }

}  // namespace quarvel
