// The report stream on a report over 4 GB: it opens (its size does not fit
// 32 bits), reads across the 4 GB mark to its last byte, and rewinds from
// there to its first. The file is sparse, so it takes next to no disk
// space, and the bytes before the mark are passed over with a seek rather
// than read, which would fill 4 GB of page cache with zeros.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "control/report_stream.h"

namespace quarvel::test {
namespace {

namespace fs = std::filesystem;

// A file name of its own in the temporary directory, removed with the object.
struct TemporaryFile {
  fs::path path = fs::temp_directory_path() / ("quarvel-large-" + std::to_string(std::random_device{}()) + ".rpt");
  ~TemporaryFile() {
    closeReport();
    std::error_code ignored;
    fs::remove(path, ignored);
  }
};

// Moves the open report to `offset` with an empty buffer, as if every byte
// before it had been read.
bool passOverTo(std::uint64_t offset) {
  seekReport(static_cast<std::int64_t>(offset));
  return !reportStream.readFailed && reportOffset() == static_cast<std::int64_t>(offset);
}

TEST(LargeReport, ReadAcrossFourGigabytesToItsEndAndRewound) {
  TemporaryFile file;
  const std::string head = "first line\n", tail = "last line\n";
  const std::uint64_t fourGigabytes = std::uint64_t{1} << 32;
  const std::uint64_t size = fourGigabytes + 4096;
  std::ofstream(file.path, std::ios::binary) << head;
  fs::resize_file(file.path, size - tail.size());  // a hole of NUL bytes
  std::ofstream(file.path, std::ios::binary | std::ios::app) << tail;
  ASSERT_EQ(fs::file_size(file.path), size);

  ASSERT_TRUE(openReport(file.path.string().c_str()));
  char line[kLineReadSpace];
  std::size_t length = 0;
  ASSERT_EQ(readReportLine(line, length), static_cast<int>(head.size()));

  const std::uint64_t from = fourGigabytes - kReportBufferSize - 100;  // a block and a bit before the mark
  ASSERT_TRUE(passOverTo(from));
  std::uint64_t read = 0;
  std::string last;  // the end of the last block read
  while (std::size_t available = refillReport(kReportBufferSize)) {
    read += available;
    last.assign(reinterpret_cast<const char*>(reportStream.limit) - (available < 64 ? available : 64),
                reinterpret_cast<const char*>(reportStream.limit));
    reportStream.position = reportStream.limit;  // the whole block consumed
  }
  EXPECT_EQ(read, size - from);
  EXPECT_TRUE(last.ends_with(std::string(8, '\0') + tail));
  EXPECT_FALSE(reportStream.readFailed);

  rewindReport();
  ASSERT_EQ(readReportLine(line, length), static_cast<int>(head.size()));
  EXPECT_EQ(std::string(line), head);
  EXPECT_FALSE(reportStream.readFailed);
}

}  // namespace
}  // namespace quarvel::test
