// The run record: quarvel-run.txt beside the transfer files, saying which
// run wrote them. quarvel-random reads it to take exactly that run's files
// (random/run_record reads the same format).
//
// The format: text lines "key = value", CR LF, in this order; a line that
// begins with '#' is a comment. No time of the run: the same run writes the
// same record.
//
//   # quarvel run record: the run that wrote the transfer files beside it
//   quarvel_version = 1.0
//   report = /home/jane/plate.rpt           absolute path of the report
//   report_size = 48213                     bytes
//   report_modified = 2026-12-12T09:41:07Z  UTC, to the second
//   axis = 3                                1 = X, 2 = Y, 3 = Z
//   reference_node = 1
//   gravity = 386                           the scale of the transfer value
//   stress_column = 8                       the word of a pair's first line read as the stress
//   subcase = 2                             only when one was asked for
//   form = magnitude-phase                  or real-imaginary
//   transfer_files = 2                      how many transfer_file lines follow
//   transfer_file = 101_stressHH.dat 20     the name and its row count
//   transfer_file = 102_stressHH.dat 20
//
// The record is removed before the first transfer file is opened and
// written after the last one closed, so a record always describes files
// that were all written whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarvel {

inline constexpr const char* kRunRecordName = "quarvel-run.txt";

struct RecordedFile {
  std::string name;
  std::int64_t rows = 0;
};

struct RunRecord {
  std::string version;
  std::string reportPath;
  std::uintmax_t reportSize = 0;
  std::string reportModified;  // "YYYY-MM-DDTHH:MM:SSZ", or empty when unknown
  std::int32_t axis = 0;
  std::int32_t referenceNode = 0;
  double gravity = 0.0;
  int stressColumn = 0;
  std::optional<std::string> subcase;
  std::string form;
  std::vector<RecordedFile> files;
};

// The record's text.
std::string runRecordText(const RunRecord& record);

// A modification time as the record writes it: UTC, to the second.
std::string utcTimeText(std::filesystem::file_time_type time);

// Removes the record in `folder`; a missing one is no failure. False with
// the system's `reason` when it stays.
bool removeRunRecord(const std::filesystem::path& folder, std::string& reason);

// Writes the record into `folder`; false with `reason` when it could not be
// written whole (what was written is then removed).
bool writeRunRecord(const std::filesystem::path& folder, const RunRecord& record, std::string& reason);

}  // namespace quarvel
