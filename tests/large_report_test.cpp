// The report stream on a report over 4 GB: it opens (its size does not fit
// 32 bits), is read to its last byte and rewinds to its first. The file is
// sparse, so it takes next to no disk space.
#include <gtest/gtest.h>

#include <cstdint>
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

TEST(LargeReport, ReadToItsEndPastFourGigabytesAndRewound) {
  TemporaryFile file;
  const fs::path& path = file.path;
  const std::string head = "first line\n", tail = "last line\n";
  const std::uintmax_t size = (std::uintmax_t{1} << 32) + 4096;
  std::ofstream(path, std::ios::binary) << head;
  fs::resize_file(path, size - tail.size());  // a hole of NUL bytes
  std::ofstream(path, std::ios::binary | std::ios::app) << tail;
  ASSERT_EQ(fs::file_size(path), size);

  ASSERT_TRUE(openReport(path.string().c_str()));
  std::uintmax_t read = 0;
  std::string last;  // the end of the last block read
  while (std::size_t available = refillReport(kReportBufferSize)) {
    read += available;
    last.assign(reinterpret_cast<const char*>(reportStream.limit) - (available < 64 ? available : 64),
                reinterpret_cast<const char*>(reportStream.limit));
    reportStream.position = reportStream.limit;  // the whole block consumed
  }
  EXPECT_EQ(read, size);
  EXPECT_TRUE(last.ends_with(std::string(8, '\0') + tail));
  EXPECT_FALSE(reportStream.readFailed);

  rewindReport();
  char line[kLineReadSpace];
  std::size_t length = 0;
  ASSERT_EQ(readReportLine(line, length), static_cast<int>(head.size()));
  EXPECT_EQ(std::string(line), head);
  EXPECT_FALSE(reportStream.readFailed);
}

}  // namespace
}  // namespace quarvel::test
