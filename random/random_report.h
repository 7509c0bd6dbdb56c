// What report.html shows of one run of quarvel-random, taken from its
// results: the facts, the warnings, the element table worst first, and the
// charts (input profile, transfer curves of the worst elements with the
// envelope of all, their response densities, the cumulative RMS stress of
// the worst). Without a profile, the transfer curves and their peaks only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "random/html_report.h"
#include "random/input_profile.h"
#include "random/options.h"
#include "random/random_summary.h"
#include "random/transfer_reader.h"

namespace quarvel::random {

struct ReportSource {
  std::string directory;
  const InputProfile* profile = nullptr;     // null: transfer curves only
  const Options* options = nullptr;
  std::vector<ElementResult> results;        // in element order
  std::vector<Sweep> sweeps;                 // the same order: each element's full sweep
  std::vector<std::string> warnings;         // the run's notes, as the console says them
  std::string sweepText;                     // "4 elements, sweep 2 to 200 Hz (100 frequencies)"
};

// The element of each row, worst first: highest RMS stress with a profile,
// highest peak transfer value without (equal ones in element order).
std::vector<std::size_t> worstFirst(const ReportSource& source);

// The envelope of the sweeps: at each frequency of any of them, the highest
// transfer value that any has there.
Sweep envelopeOf(const std::vector<Sweep>& sweeps);

ReportRun runReport(const ReportSource& source);

}  // namespace quarvel::random
