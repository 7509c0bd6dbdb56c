// The read-ahead: a worker thread (control/worker_thread.h) that reads the
// report's next chunk from its file while the passes work on the chunk before, so that the system's
// copy of the bytes into memory costs the passes no time. The report
// stream starts a read (where it goes, how much, and the function that
// reads), goes on with its work, and collects the outcome when it needs
// the bytes. While a read is in flight the file belongs to the thread: the
// stream settles it (waits for it, and forgets its bytes) before it seeks
// or closes the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace quarvel {

// What one read of the report's file gave.
struct ChunkRead {
  std::size_t got = 0;    // bytes read; 0 at the file's end or a failure
  bool failed = false;    // the system reported a read error
  bool faultMet = false;  // the read stopped at an injected fault (tests)
};

// Reads up to `room` bytes of `file`, whose position is report offset
// `offset`, into `destination`.
using ChunkReader = ChunkRead (*)(std::FILE* file, unsigned char* destination, std::size_t room, std::int64_t offset);

// Starts a read on the thread. False when no thread can be had: the
// caller then reads for itself, as it does without a read-ahead.
bool startReadAhead(ChunkReader reader, std::FILE* file, unsigned char* destination, std::size_t room,
                    std::int64_t offset);

// Whether a read was started and not yet collected or settled.
bool readAheadPending();

// Waits for the read started last and gives its outcome.
ChunkRead collectReadAhead();

// Waits for a read in flight, if any, and forgets it: its bytes are not
// used, and the file's position is wherever the read left it.
void settleReadAhead();

}  // namespace quarvel
