// The analysis run in process both ways: with the acceleration part read
// once (the listing made at the main scan's stress header) and with the
// passes one after the other. The two must give the same run: the same
// standard output, standard error, exit status and written files. The
// listing-modes test and the fuzz target check that through this unit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "control/main_scan.h"
#include "control/report_stream.h"

namespace quarvel::test {

// The name the report is written under in the run's folder.
inline constexpr const char* kInProcessReport = "r.rpt";

struct InProcessInput {
  std::string report;                  // the report's bytes
  std::vector<std::string> arguments;  // the command line after the program name
  std::string standardInput;           // the answers typed; none: standard input is left alone
  ReadFault fault = ReadFault::None;   // injected into the reads of the report
  std::int64_t faultOffset = 0;
};

// One run's outcome. Messages and files name the run's folder as "FOLDER".
struct InProcessRun {
  int status = 0;
  std::string output, errors;
  std::map<std::string, std::string> files;  // every file the run wrote, by name
  ListingWay way = ListingWay::SeparatePasses;  // how the listing was made
};

// Runs the analysis in process, in `mode`, in `folder`, which must exist
// and hold nothing: the report goes there as kInProcessReport, the
// process's standard output and error go to files beside it for the run,
// and its standard input, when the input has answers to type, comes from
// a third. The run state is reset before and after, and the folder is emptied
// again when the run is over.
InProcessRun runInProcess(ListingMode mode, const std::filesystem::path& folder, const InProcessInput& input);

struct BothWays {
  InProcessRun once;   // the acceleration part read once, where the run can
  InProcessRun twice;  // the passes one after the other

  bool same() const {
    return once.status == twice.status && once.output == twice.output && once.errors == twice.errors &&
           once.files == twice.files;
  }
};

// The same input run both ways in `folder`.
BothWays runBothWays(const std::filesystem::path& folder, const InProcessInput& input);

}  // namespace quarvel::test
