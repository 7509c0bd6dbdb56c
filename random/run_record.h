// The run record that quarvel writes beside its transfer files,
// quarvel-run.txt, read back: which run wrote the folder's transfer files
// and with what settings.
//
// The format: text lines "key = value" (LF or CR LF; blanks around the key
// and the value do not count); blank lines and lines that begin with '#'
// are passed over. The keys quarvel writes, in its order:
//
//   quarvel_version  the writer's version
//   report           the report's absolute path
//   report_size      its size in bytes
//   report_modified  its modification time, UTC, "YYYY-MM-DDTHH:MM:SSZ"
//   axis             1, 2 or 3 (X, Y, Z)
//   reference_node   the node whose acceleration is the input
//   gravity          the scale of the transfer value: stress units per
//                    acceleration unit times this, squared (386 for inches
//                    per second squared per g)
//   stress_column    the word of a stress pair's first line taken as stress
//   subcase          present only when a subcase was asked for
//   form             magnitude-phase or real-imaginary
//   transfer_files   how many transfer_file lines follow
//   transfer_file    "<name> <rows>", once per transfer file written
//
// A key this reader does not know is kept in `others`, so that a newer
// writer's record still reads.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::random {

inline constexpr const char* kRunRecordName = "quarvel-run.txt";

struct RecordedTransferFile {
  std::string name;  // "<id>_stressHH.dat"
  std::size_t rows = 0;
};

struct RunRecord {
  std::string version;
  std::string report;
  std::string reportSize;
  std::string reportModified;
  std::optional<int> axis;
  std::optional<long long> referenceNode;
  std::optional<double> gravity;
  std::optional<int> stressColumn;
  std::optional<std::string> subcase;
  std::string form;
  std::vector<RecordedTransferFile> files;
  std::map<std::string, std::string> others;  // keys not known here
};

// A record, or the message that says what is wrong with it.
struct RunRecordReading {
  std::optional<RunRecord> record;
  std::string error;  // "quarvel-run.txt line N: what"
};

// Parses a record's text. The files must be as many as transfer_files says,
// each name a transfer file name and each row count a whole number; every
// known key but transfer_file at most once.
RunRecordReading parseRunRecord(std::string_view text);

// The record in `folder`: nullopt in `record` and an empty error when there
// is none.
RunRecordReading readRunRecord(const std::filesystem::path& folder);

}  // namespace quarvel::random
