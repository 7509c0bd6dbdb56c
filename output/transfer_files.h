// The transfer files: one per element list position, "<id>_stressHH.dat" in
// the output folder, with one 56-byte row per frequency entry:
//   " %12.4e %12.4e %12.4e %12.4e  " CR LF
// holding the frequency, the transfer value (gravity x stress / reference
// acceleration)^2, the stress and the reference acceleration. The gravity
// is the run's (386.0 unless --gravity says otherwise).
#pragma once

#include "output/transfer_file_name.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "control/run_state.h"

namespace quarvel {

inline constexpr double kGravity = kLegacyGravity;
extern const double kGravitySquared;  // kGravity to the power 2, at start-up

inline constexpr std::size_t kTransferRowSize = 56;

// (stress / referenceAcceleration)^2 x gravitySquared.
double transferValue(double stress, double referenceAcceleration, double gravitySquared = kGravitySquared);

// The square of the run's gravity (kGravitySquared for the legacy one).
double runGravitySquared();

// Writes one row of the four values into `row` (kTransferRowSize bytes).
void formatTransferRow(double frequency, double transfer, double stress, double referenceAcceleration,
                       char* row);

// The files' names: transferFileName() of output/transfer_file_name.h.

struct TransferFilesWritten {
  std::size_t written = 0;  // distinct files whose rows were all written
  std::size_t listed = 0;   // distinct files the element list asks for
  std::vector<std::string> names;  // the files written whole, in list order
};

// Writes every transfer file, two at a time on a machine with more than
// one core; the console hears of them afterwards, in list order. A file that cannot be created, written or
// closed is reported on the console, with the system's reason on standard
// error, and sets runFailed; the next list position is written all the
// same. A list position that repeats an identifier writes its file again.
// The files go into `folder`, the current directory when it is empty; the
// console names them without it.
TransferFilesWritten writeTransferFiles(const std::filesystem::path& folder = {});

}  // namespace quarvel
