// The report stream: the report's file, its buffer, line reads and skips.
// See report_stream.h.
#include "control/report_stream.h"

#include "control/read_ahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <bit>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarvel {

namespace {

// The two chunk areas: room for the unread bytes a refill carries over
// (fewer than it wants, so fewer than kReportBufferSize), a chunk, and the
// padding the wide loads may reach. Only the pages used are ever touched.
constexpr std::size_t kCarryRoom = kReportBufferSize;
constexpr std::size_t kAreaSize = kCarryRoom + kReportBufferSize + 16;
alignas(64) unsigned char chunkAreas[2][kAreaSize];
int currentArea = 0;
ChunkLook chunkLook = nullptr;  // the pass's, given to each read-ahead
bool aheadLooked = false;       // the read in flight takes a look after it
int lookedArea = -1;            // the area whose chunk the buffer ends in, when it was looked at
unsigned char* chunkPlace(int area) { return chunkAreas[area] + kCarryRoom; }

ReportStream emptyStream() {
  ReportStream s;
  s.buffer = chunkPlace(0);
  s.position = s.limit = s.buffer;
  return s;
}

}  // namespace

ReportStream reportStream = emptyStream();

namespace {

// Why a name did not open, from the errno the open left: a name that
// exists but is no regular file (a folder on Windows, a socket) is said to
// be that, whatever the system's code for it.
int whyNotOpened(const char* name) {
  const int openError = errno;
#if defined(_WIN32)
  struct _stat64 info {};
  const bool other = _stat64(name, &info) == 0 && (info.st_mode & _S_IFMT) != _S_IFREG;
#else
  struct stat info {};
  const bool other = stat(name, &info) == 0 && !S_ISREG(info.st_mode);
#endif
  return other ? kNotARegularFile : openError;
}

// Opens `name` for binary reading when it is a regular file. The run rewinds
// the report and reads it to its end, so a directory, a pipe, a device or a
// socket is refused. The test is made on the opened file, and the open does
// not block: a FIFO with no writer would otherwise hold the run at open.
// `failure` receives why a name is refused.
std::FILE* openRegularFile(const char* name, int& failure) {
  auto refuse = [&failure](int reason) -> std::FILE* {
    failure = reason != 0 ? reason : EIO;  // a failure never reads as success
    return nullptr;
  };
#if defined(_WIN32)
  std::FILE* file = std::fopen(name, "rb");
  struct _stat64 info {};
  if (file == nullptr) return refuse(whyNotOpened(name));
  if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {  // NUL, AUX and the like
    std::fclose(file);
    return refuse(kNotARegularFile);
  }
  return file;
#else
  int descriptor = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return refuse(whyNotOpened(name));
  struct stat info {};
  const bool described = fstat(descriptor, &info) == 0;
  if (!described || !S_ISREG(info.st_mode)) {
    const int reason = described ? kNotARegularFile : errno;
    close(descriptor);
    return refuse(reason);
  }
  const int flags = fcntl(descriptor, F_GETFL);
  std::FILE* file = nullptr;
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      (file = fdopen(descriptor, "rb")) == nullptr) {
    const int reason = errno;
    close(descriptor);
    return refuse(reason);
  }
  return file;
#endif
}

// The injected fault (a test hook): none unless a test sets one.
ReadFault injectedFault = ReadFault::None;
std::int64_t injectedFaultOffset = 0;
bool injectedFaultMet = false;  // a read has stopped at the offset

// The size and modification time of the open report, or false when the
// system cannot say.
bool describeOpenReport(std::int64_t& size, std::int64_t& modified) {
#if defined(_WIN32)
  struct _stat64 info {};
  if (_fstat64(_fileno(reportStream.file), &info) != 0) return false;
  modified = static_cast<std::int64_t>(info.st_mtime);
#else
  struct stat info {};
  if (fstat(fileno(reportStream.file), &info) != 0) return false;
  modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
#endif
  size = static_cast<std::int64_t>(info.st_size);
  if (injectedFault == ReadFault::CutShort && injectedFaultMet && size > injectedFaultOffset) size = injectedFaultOffset;
  return true;
}

// The buffer empty at report offset `offset`, its sentinel in place; at the
// end of input when no report is open or a read has failed (a read error
// stays final).
void resetBuffer(std::int64_t offset) {
  ReportStream& s = reportStream;
  s.bufferStart = offset;
  s.buffer = chunkPlace(currentArea);
  s.position = s.limit = s.buffer;
  s.buffer[0] = '\0';
  ++s.bufferMoves;
  lookedArea = -1;
  s.endOfFile = s.file == nullptr || s.readFailed;
}

// One read of the report's file, on either thread. It touches no state
// but the file: the stream takes the outcome in (takeChunk) when it uses
// the bytes. An injected fault cuts the read at its offset; there a read
// of one byte tells whether the file has more, so that a fault at the
// file's end is never met.
ChunkRead readChunk(std::FILE* file, unsigned char* destination, std::size_t room, std::int64_t offset) {
  bool faulted = false;
  if (injectedFault != ReadFault::None) [[unlikely]] {
    const std::int64_t left = injectedFaultOffset > offset ? injectedFaultOffset - offset : 0;
    if (left < static_cast<std::int64_t>(room)) room = static_cast<std::size_t>(left);
    faulted = room == 0;
  }
  ChunkRead chunk;
  chunk.got = std::fread(destination, 1, faulted ? 1 : room, file);
  if (faulted && chunk.got != 0) {
    chunk.got = 0;
    chunk.faultMet = true;
    chunk.failed = injectedFault == ReadFault::ReadError;
  } else if (chunk.got == 0 && std::ferror(file)) {
    chunk.failed = true;
  }
  return chunk;
}

void takeChunk(const ChunkRead& chunk) {
  ReportStream& s = reportStream;
  if (chunk.faultMet) injectedFaultMet = true;
  if (chunk.failed) s.readFailed = true;
  if (chunk.got == 0) s.endOfFile = true;
}

// The report offset of the file's position: the byte after the buffered ones.
std::int64_t fileOffset() {
  const ReportStream& s = reportStream;
  return s.bufferStart + (s.limit - s.buffer);
}

}  // namespace

bool openReport(const char* name, int* failure) {
  closeReport();
  int reason = 0;
  std::FILE* file = openRegularFile(name, reason);
  if (failure != nullptr) *failure = reason;
  if (file == nullptr) return false;
  reportStream.file = file;
  reportStream.readFailed = false;
  reportStream.sizeAtOpen = reportStream.modifiedAtOpen = 0;
  if (!describeOpenReport(reportStream.sizeAtOpen, reportStream.modifiedAtOpen))
    reportStream.sizeAtOpen = -1;  // not known: the check at the end says so
  resetBuffer(0);
  return true;
}

ReportChangeSeen reportChangeSinceOpen() {
  ReportChangeSeen seen;
  std::int64_t modified = 0;
  if (reportStream.file == nullptr || reportStream.sizeAtOpen < 0 || !describeOpenReport(seen.sizeNow, modified)) {
    seen.change = ReportChange::Unknown;
  } else if (seen.sizeNow < reportStream.sizeAtOpen) {
    seen.change = ReportChange::Shrank;
  } else if (seen.sizeNow != reportStream.sizeAtOpen || modified != reportStream.modifiedAtOpen) {
    seen.change = ReportChange::Changed;
  }
  return seen;
}

void injectReadFaultForTests(ReadFault fault, std::int64_t offset) {
  settleReadAhead();  // the thread reads the fault's settings
  injectedFault = fault;
  injectedFaultOffset = offset;
  injectedFaultMet = false;
}

std::span<unsigned char> spareChunkArea(int area) {
  if (reportStream.file != nullptr) return {};
  assert(!readAheadPending() && (area == 0 || area == 1));
  return {chunkPlace(area), kReportBufferSize};
}

void closeReport() {
  settleReadAhead();
  if (reportStream.file != nullptr) std::fclose(reportStream.file);
  reportStream.file = nullptr;
  resetBuffer(0);
}

namespace {

// Reads on from report offset `offset`, with the buffer emptied.
void seekFile(std::int64_t offset) {
  ReportStream& s = reportStream;
  if (s.file == nullptr) return;
  settleReadAhead();  // the file is the stream's again
#if defined(_WIN32)
  const bool moved = _fseeki64(s.file, offset, SEEK_SET) == 0;
#else
  const bool moved = fseeko(s.file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
  if (!moved) {
    s.readFailed = true;  // a report we cannot move in: the rest is lost
    s.endOfFile = true;
    s.position = s.limit;
    return;
  }
  std::clearerr(s.file);
  resetBuffer(offset);
}

}  // namespace

void rewindReport() { seekFile(0); }

void seekReport(std::int64_t offset) {
  ReportStream& s = reportStream;
  const std::int64_t buffered = s.limit - s.buffer;
  if (!s.readFailed && offset >= s.bufferStart && offset <= s.bufferStart + buffered) {
    s.position = s.buffer + (offset - s.bufferStart);  // still buffered: no read needed
    return;
  }
  seekFile(offset);
}

void clearReadFailure() {
  ReportStream& s = reportStream;
  if (!s.readFailed) return;
  s.readFailed = false;
  s.endOfFile = s.file == nullptr;  // the read that failed is tried again, if a report is open
  if (s.file != nullptr) std::clearerr(s.file);
}

std::size_t refillReport(std::size_t wanted) {
  ReportStream& s = reportStream;
  std::size_t available = reportAvailable();
  if (available >= wanted || s.endOfFile) return available;
  if (wanted > kReportBufferSize) wanted = kReportBufferSize;
  while (available < wanted && !s.endOfFile) {
    // The next chunk, read ahead or read now, lies in the other area; the
    // unread bytes go just before it.
    const int next = 1 - currentArea;
    const bool readAhead = readAheadPending();
    const ChunkRead chunk =
        readAhead ? collectReadAhead() : readChunk(s.file, chunkPlace(next), kReportBufferSize, fileOffset());
    unsigned char* const carried = chunkPlace(next) - available;
    std::memcpy(carried, s.position, available);
    s.bufferStart += s.position - s.buffer;
    s.buffer = carried;
    s.position = carried;
    available += chunk.got;
    s.limit = carried + available;
    ++s.bufferMoves;
    currentArea = next;
    lookedArea = readAhead && aheadLooked ? next : -1;
    takeChunk(chunk);
  }
  s.buffer[available] = '\0';  // the sentinel
  // The area left behind takes the chunk after this one, while the passes
  // read this one.
  if (!s.endOfFile) {
    const int ahead = 1 - currentArea;
    aheadLooked = startReadAhead(readChunk, s.file, chunkPlace(ahead), kReportBufferSize, fileOffset(), chunkLook,
                                 ahead) &&
                  chunkLook != nullptr;
  }
  return available;
}

void setChunkLook(ChunkLook look) {
  stopChunkLook();
  chunkLook = look;
}

int lookedChunkSlot() { return lookedArea; }

int readReportLine(char* dest, std::size_t& textLength) {
  std::size_t available = reportAvailable();
  if (available < kLineLimit) available = refillReport(kLineLimit);
  if (available == 0) return -1;
  const std::size_t span = available < kLineLimit ? available : kLineLimit;
  const unsigned char* start = reportStream.position;
  std::size_t length = span;
  std::size_t nul = span;
#if defined(__SSE2__)
  // One pass copies the line and finds its line feed and first NUL. The
  // loads may run up to 15 bytes past the buffered data, into the padding.
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  for (std::size_t offset = 0; offset < span; offset += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + offset));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + offset), block);
    const __m128i isFeed = _mm_cmpeq_epi8(block, feed), isNul = _mm_cmpeq_epi8(block, zero);
    if (_mm_movemask_epi8(_mm_or_si128(isFeed, isNul)) == 0) continue;  // the common block: neither
    unsigned inLine = span - offset >= 16 ? 0xFFFFu : (1u << (span - offset)) - 1;
    auto feeds = static_cast<unsigned>(_mm_movemask_epi8(isFeed)) & inLine;
    auto nuls = static_cast<unsigned>(_mm_movemask_epi8(isNul)) & inLine;
    if (nuls != 0 && nul == span) nul = offset + static_cast<std::size_t>(std::countr_zero(nuls));
    if (feeds != 0) {
      length = offset + static_cast<std::size_t>(std::countr_zero(feeds)) + 1;
      break;
    }
  }
#else
  const void* found = std::memchr(start, '\n', span);
  if (found != nullptr) length = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - start) + 1;
  std::memcpy(dest, start, length);
  const void* firstNul = std::memchr(start, '\0', length);
  if (firstNul != nullptr) nul = static_cast<std::size_t>(static_cast<const unsigned char*>(firstNul) - start);
#endif
  dest[length] = '\0';
  textLength = nul < length ? nul : length;
  reportStream.lastLine = start;
  reportStream.position = start + length;
  return static_cast<int>(length);
}

#if defined(__SSE2__)

namespace {

// Set bits of a word, without the instruction the baseline target lacks
// (std::popcount would be a library call there).
inline int bitCount(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555u);
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((v * 0x0101010101010101u) >> 56);
}

// Bit i set where byte i of the 64 at p equals `wanted`.
inline std::uint64_t bytesEqual64(const unsigned char* p, __m128i wanted) {
  std::uint64_t bits = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, wanted)))) << (16 * k);
  }
  return bits;
}

}  // namespace

std::int64_t skipLinesWithout(std::string_view marker, int keep) {
  if (marker.empty()) return 0;
  if (reportAvailable() < (std::size_t{1} << 16)) refillReport(kReportBufferSize);
  const unsigned char* const begin = reportStream.position;
  const unsigned char* const end = reportStream.limit;
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i first = _mm_set1_epi8(marker[0]);
  const auto longest = static_cast<std::ptrdiff_t>(kLineLimit);  // bytes of one line read, its line feed included
  const unsigned char* lineStart = begin;  // of the first line not passed
  std::int64_t lines = 0;
  // 64 bytes at a time: their line feeds are counted, and a byte that may
  // begin the marker has its line looked at closely. Only lines that end in
  // whole chunks are passed; the rest is left to line reads.
  for (const unsigned char* chunk = begin; end - chunk >= 64; chunk += 64) {
    std::uint64_t feeds = bytesEqual64(chunk, feed);
    std::uint64_t starts = bytesEqual64(chunk, first);
    if (starts == 0) {
      if (feeds == 0) {
        if (chunk + 64 - lineStart > longest) break;  // a long line: its pieces are read one by one
        continue;
      }
      if (chunk + std::countr_zero(feeds) + 1 - lineStart > longest) break;  // the lines after it are shorter than 64
      lines += bitCount(feeds);
      lineStart = chunk + (63 - std::countl_zero(feeds)) + 1;
      continue;
    }
    while (feeds != 0 || starts != 0) {  // in order: a line ends, or the marker may begin
      const int nextFeed = feeds != 0 ? std::countr_zero(feeds) : 64;
      const int nextStart = starts != 0 ? std::countr_zero(starts) : 64;
      if (nextStart < nextFeed) {
        const unsigned char* at = chunk + nextStart;
        if (static_cast<std::size_t>(end - at) < marker.size() || std::memcmp(at, marker.data(), marker.size()) == 0)
          goto done;  // this line is not passed
        starts &= starts - 1;
        continue;
      }
      const unsigned char* lineEnd = chunk + nextFeed + 1;
      if (lineEnd - lineStart > longest) goto done;
      ++lines;
      lineStart = lineEnd;
      feeds &= feeds - 1;
    }
    if (chunk + 64 - lineStart > longest) break;
  }
done:
  if (lines <= keep) return 0;
  const unsigned char* resume = lineStart;  // back to the start of the last `keep` lines passed
  for (int k = 0; k < keep; ++k) {
    --resume;  // the line feed that ends the line before
    while (resume > begin && resume[-1] != '\n') --resume;
  }
  reportStream.position = resume;
  return lines - keep;
}

#else

std::int64_t skipLinesWithout(std::string_view, int) { return 0; }  // every line is read

#endif

}  // namespace quarvel
