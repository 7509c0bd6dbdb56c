// The report stream: the one input stream on the report, shared by every
// pass. It owns the report's file (open, the check for a change since open,
// rewind and seek to an offset taken before) and a large read buffer with
// its refill, and offers the reads made line by line: a line read (at most
// 199 characters, up to and including a line feed) and a bulk pass over the
// lines ahead that cannot hold a searched marker. The formatted number
// reads of the node records work on the same buffer and position; they
// live in report_numbers.h.
//
// The hot paths are inline: a read checks the buffer and only calls
// refillReport() when it runs dry, so a line costs a scan of bytes already
// in memory. Every pass sees the same position: a number read leaves the
// stream exactly where its conversion stopped, and the next line read
// begins there.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "control/read_ahead.h"

namespace quarvel {

inline constexpr std::size_t kReportBufferSize = 1u << 20;  // bytes per refill
inline constexpr std::size_t kLineLimit = 199;               // characters per line read

struct ReportStream {
  std::FILE* file = nullptr;
  std::int64_t sizeAtOpen = 0;              // the file's size and modification time when it
  std::int64_t modifiedAtOpen = 0;          // opened (nanoseconds where the system gives them)
  const unsigned char* position = nullptr;  // next byte to hand out
  const unsigned char* limit = nullptr;     // one past the last buffered byte
  const unsigned char* lastLine = nullptr;  // where the last line read began in the buffer
  bool endOfFile = false;                   // the file has no bytes past limit
  bool readFailed = false;                  // a read error ended the input early
  std::int64_t bufferStart = 0;             // the report offset of buffer[0]
  // The buffered bytes begin here, in one of two chunk areas: each refill
  // carries the unread bytes to the front of the other area, where the
  // read-ahead has put the next chunk of the file. A NUL always follows the
  // last buffered byte, so that the number scans stop at the end of the
  // buffer without checking the position each byte; they load digits
  // eight bytes at a time, and the areas have padding for that.
  unsigned char* buffer = nullptr;
  std::uint64_t bufferMoves = 0;  // how often the buffered bytes moved: see bufferPlace()
};

extern ReportStream reportStream;

// Opens the named report for binary reading. Fails for a missing or
// unreadable file and for anything but a regular file (a directory, a pipe,
// a device, a socket); the stream is then left closed. `failure`, when
// given, receives why: the system's errno, or kNotARegularFile.
inline constexpr int kNotARegularFile = -1;
bool openReport(const char* name, int* failure = nullptr);
void closeReport();

// How the report's file has changed since it opened, checked when the run
// has read it: cut shorter than it was (the reads may have met its end
// early), or another size or modification time (a solver still writing
// it), or not known (the system could not say).
enum class ReportChange { None, Changed, Shrank, Unknown };
struct ReportChangeSeen {
  ReportChange change = ReportChange::None;
  std::int64_t sizeNow = 0;
};
ReportChangeSeen reportChangeSinceOpen();

// Back to the first byte; clears the end-of-input state (a read error stays).
void rewindReport();

// The report offset of the next byte a read takes, and a return to an
// offset taken so: reads then go on from there as they did the first time.
// A read error stays.
inline std::int64_t reportOffset() { return reportStream.bufferStart + (reportStream.position - reportStream.buffer); }
void seekReport(std::int64_t offset);

// Forgets a read error, for a pass that is undone and made again from an
// earlier offset: an error that lasts is met again there.
void clearReadFailure();

// Tops the buffer up so that at least `wanted` bytes are available (at most
// kReportBufferSize), moving the unread bytes to the front of the next
// chunk, and starts the read of the chunk after it. Returns
// the bytes now available, which is less than `wanted` only at the end of
// the report.
std::size_t refillReport(std::size_t wanted);

inline std::size_t reportAvailable() {
  return static_cast<std::size_t>(reportStream.limit - reportStream.position);
}

// Reads one line into dest: the next bytes up to and including a line feed,
// but at most kLineLimit of them, followed by a NUL. dest must hold
// kLineReadSpace bytes: the copy moves whole 16-byte blocks, so bytes past
// the NUL are scratch. Returns the number of bytes stored and sets
// textLength to the length of the text before its first NUL byte; returns
// -1 at the end of the report, leaving dest and textLength untouched.
inline constexpr std::size_t kLineReadSpace = 208;
int readReportLine(char* dest, std::size_t& textLength);

// The bytes of the last line read, where the buffer holds them; valid until
// the next read. A check that reads them there, rather than the copy just
// made, need not wait for that copy to land. Up to 16 bytes past the line
// may be loaded: the next line's bytes or the padding.
inline const unsigned char* lastLineRead() { return reportStream.lastLine; }

// The lines ahead where the buffer holds them, for a reader that looks at
// them there before it reads them: the next byte a read takes, and a move of
// that place within the buffered bytes. A reader that passes over lines so
// moves only to the start of a line that has at least kLineLimit bytes
// buffered from it, where a line read would not have refilled the buffer,
// and may move back to one of them to read it after all.
inline const unsigned char* nextBufferedByte() { return reportStream.position; }
inline void moveWithinBuffer(const unsigned char* place) {
  assert(place >= reportStream.buffer && place <= reportStream.limit);
  reportStream.position = place;
}

// The buffer's place: bytes handed out stay where they are in memory for
// as long as this stays the same.
inline std::uint64_t bufferPlace() { return reportStream.bufferMoves; }

// A pass that has the read-ahead's thread look at each chunk it reads
// (ChunkLook in control/read_ahead.h) sets its look here, and null when it
// ends; a look at work is stopped first, so that once this returns no look
// runs but the one set. lookedChunkSlot() is the slot the look was given
// for the chunk the buffered bytes end in, when a look was taken at it,
// and -1 otherwise; it stays true while bufferPlace() stays the same.
void setChunkLook(ChunkLook look);
int lookedChunkSlot();

// The place of each of the stream's two chunks (`area` 0 or 1) as memory
// for a pass that comes after the report is closed: kReportBufferSize
// bytes that reading the report has already brought into the process, so
// the pass takes no more of its own. Empty while a report is open; a
// report opened later reads into them again.
std::span<unsigned char> spareChunkArea(int area);

// For a search that reads lines until one holds `marker`: passes over the
// whole lines ahead that cannot hold it, without reading them one by one,
// and returns how many it passed. It stops ahead of the first line in which
// the marker's bytes occur, of a line longer than a line read takes, or of
// the buffer's last line, and always leaves the last `keep` lines it could
// have passed unread, so that a search that reads them finds the same four
// lines in its window as one that read every line. Each line it counts is
// exactly one line read.
std::int64_t skipLinesWithout(std::string_view marker, int keep);

// ---------------------------------------------------------------------------
// Test hooks, for the tests; the program never calls them.

// A fault injected into the reads of the report's file, as storage engines
// simulate I/O errors in their tests. Once `offset` bytes of the file have
// been read, no read from it gives more: each fails with a read error
// (ReadError), or meets the file's end (CutShort: as when another program
// cuts the report to `offset` bytes; the size check then finds it that
// long). Stays until resetRunState().
enum class ReadFault { None, ReadError, CutShort };
void injectReadFaultForTests(ReadFault fault, std::int64_t offset);

}  // namespace quarvel
