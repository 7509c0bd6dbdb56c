// The run record. See run_record.h.
#include "output/run_record.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "control/diagnostics.h"

namespace quarvel {

namespace fs = std::filesystem;

namespace {

// The shortest text that reads back as the same double.
std::string shortestText(double value) {
  // std::to_chars without a format or precision gives the shortest text that reads back as the
  // same double, for example 386.0 becomes "386". The longest such text is under 32 characters,
  // and no NUL is written, so the string ends at result.ptr.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void addLine(std::string& text, const char* key, const std::string& value) {
  text += key;
  text += " = ";
  text += value;
  // Values are not escaped, so each line holds exactly one key and its value.
  text += "\r\n";  // CR LF, as the transfer files beside it
}

}  // namespace

// The lines always come in the same order. The transfer_files count comes before the transfer_file
// lines, so a reader knows how many follow. With two files, that is "transfer_files = 2" and then
// one "name rows" line for each.
std::string runRecordText(const RunRecord& record) {
  std::string text = "# quarvel run record: the run that wrote the transfer files beside it\r\n";
  addLine(text, "quarvel_version", record.version);
  addLine(text, "report", record.reportPath);
  addLine(text, "report_size", std::to_string(record.reportSize));
  // An empty reportModified means the time is unknown, so the line is left out rather than written
  // empty.
  if (!record.reportModified.empty()) addLine(text, "report_modified", record.reportModified);
  addLine(text, "axis", std::to_string(record.axis));
  addLine(text, "reference_node", std::to_string(record.referenceNode));
  addLine(text, "gravity", shortestText(record.gravity));
  addLine(text, "stress_column", std::to_string(record.stressColumn));
  if (record.subcase) addLine(text, "subcase", *record.subcase);
  addLine(text, "form", record.form);
  addLine(text, "transfer_files", std::to_string(record.files.size()));
  for (const RecordedFile& file : record.files)
    addLine(text, "transfer_file", file.name + " " + std::to_string(file.rows));
  return text;
}

std::string utcTimeText(fs::file_time_type time) {
  using namespace std::chrono;
  // floor rather than a cast: for a time before the clock's epoch, 1.5 s before it floors to -2 s,
  // so the day below is the previous one and the clock reads 23:59:58 instead of going negative.
  const sys_seconds seconds = floor<std::chrono::seconds>(file_clock::to_sys(time));
  const sys_days day = floor<days>(seconds);
  const year_month_day date{day};
  const hh_mm_ss clock{seconds - day};
  char text[40];
  // A four-digit year gives 20 characters, well within the 40-byte buffer.
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

bool removeRunRecord(const fs::path& folder, std::string& reason) {
  std::error_code error;
  // Only a real error fails here, so calling this with no record present returns true.
  fs::remove(folder / kRunRecordName, error);  // false without error when there is none
  if (!error) return true;
  reason = error.message();
  return false;
}

bool writeRunRecord(const fs::path& folder, const RunRecord& record, std::string& reason) {
  const fs::path path = folder / kRunRecordName;
  const std::string text = runRecordText(record);
  // errno is cleared so that any value read after a failed open or close comes from these calls
  // and not from an earlier one.
  errno = 0;
  // Binary mode writes each "\r\n" unchanged on systems whose text mode would translate line ends.
  std::ofstream file(path, std::ios::binary);
  if (!file) {
    reason = reasonOf(errno);
    return false;
  }
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // The buffered text only reaches the file on close, so a full disk may show only in the stream
  // state checked after this.
  file.close();
  if (file) return true;
  reason = reasonOf(errno);
  // Any error from the removal is ignored, so `reason` keeps the write failure.
  std::error_code ignored;
  fs::remove(path, ignored);  // a part of a record must not pass for one
  return false;
}

}  // namespace quarvel
