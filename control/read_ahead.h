// The read-ahead: a worker thread (control/worker_thread.h) that reads the
// report's next chunk from its file while the passes work on the chunk before, so that the system's
// copy of the bytes into memory costs the passes no time. The report
// stream starts a read (where it goes, how much, and the function that
// reads), goes on with its work, and collects the outcome when it needs
// the bytes. While a read is in flight the file belongs to the thread: the
// stream settles it (waits for it, and forgets its bytes) before it seeks
// or closes the file.
//
// After its read the thread may also take a look at the chunk (see
// ChunkLook), for a pass that would rather the thread did part of its work
// than wait idle; the look is cut short as soon as the stream wants the
// chunk.
#pragma once

#include <atomic>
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

// A look at the `got` bytes a read put at `chunk`, taken on the thread
// after the read: it reads those bytes and its own state, nothing else the
// passes change, and returns soon after `stop` is set. `slot` tells which
// of the stream's two chunk places the chunk is in.
using ChunkLook = void (*)(int slot, const unsigned char* chunk, std::size_t got, const std::atomic<bool>& stop);

// Starts a read on the thread, and after it the look, if one is given.
// False when no thread can be had: the caller then reads for itself, as it
// does without a read-ahead, and takes no look.
bool startReadAhead(ChunkReader reader, std::FILE* file, unsigned char* destination, std::size_t room,
                    std::int64_t offset, ChunkLook look = nullptr, int slot = 0);

// Whether a read was started and not yet collected or settled.
bool readAheadPending();

// Waits for the read started last and gives its outcome; its look, if it
// is still at work, is stopped first.
ChunkRead collectReadAhead();

// Stops the look of the read in flight, if any, and waits for it to end;
// the read stays to be collected.
void stopChunkLook();

// For the tests: each look runs to its chunk's end before its read is
// collected (true), or, as the program runs, stops when the stream wants
// the chunk (false).
void finishChunkLooksForTests(bool finish);

// Waits for a read in flight, if any, and forgets it: its bytes are not
// used, and the file's position is wherever the read left it.
void settleReadAhead();

}  // namespace quarvel
