// The read-ahead thread. See read_ahead.h.
//
// One thread, made at the first read and kept for the life of the program,
// waits for a request, reads, and hands the outcome back. The stream never
// has more than one read in flight, so one request slot suffices.
#include "control/read_ahead.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace quarvel {

namespace {

class ReadAheadThread {
 public:
  ~ReadAheadThread() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quitting_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  bool start(ChunkReader reader, std::FILE* file, unsigned char* destination, std::size_t room, std::int64_t offset) {
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { serve(); });
      } catch (const std::system_error&) {
        return false;  // no thread: the caller reads for itself
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      request_ = Request{reader, file, destination, room, offset};
      requested_ = true;
      done_ = false;
    }
    wake_.notify_all();
    pending_ = true;
    return true;
  }

  bool pending() const { return pending_; }

  ChunkRead collect() {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return done_; });
    pending_ = false;
    return outcome_;
  }

 private:
  struct Request {
    ChunkReader reader = nullptr;
    std::FILE* file = nullptr;
    unsigned char* destination = nullptr;
    std::size_t room = 0;
    std::int64_t offset = 0;
  };

  void serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return requested_ || quitting_; });
      if (quitting_) return;
      requested_ = false;
      const Request request = request_;
      lock.unlock();  // the read itself runs unlocked
      const ChunkRead outcome = request.reader(request.file, request.destination, request.room, request.offset);
      lock.lock();
      outcome_ = outcome;
      done_ = true;
      wake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;  // a request or quitting for the thread, done for the stream
  Request request_;
  ChunkRead outcome_;
  bool requested_ = false;
  bool done_ = false;
  bool quitting_ = false;
  bool pending_ = false;  // the stream's own view: touched by its thread only
  std::thread thread_;    // last: made after the members it uses, joined before they go
};

ReadAheadThread& readAheadThread() {
  static ReadAheadThread thread;
  return thread;
}

}  // namespace

bool startReadAhead(ChunkReader reader, std::FILE* file, unsigned char* destination, std::size_t room,
                    std::int64_t offset) {
  return readAheadThread().start(reader, file, destination, room, offset);
}

bool readAheadPending() { return readAheadThread().pending(); }

ChunkRead collectReadAhead() { return readAheadThread().collect(); }

void settleReadAhead() {
  if (readAheadThread().pending()) readAheadThread().collect();
}

}  // namespace quarvel
