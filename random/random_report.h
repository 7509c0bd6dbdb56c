// What report.html shows of one run of quarvel-random, taken from its
// results: the facts, the warnings, the element table worst first, and the
// charts (input profile, transfer curves of the worst elements with the
// envelope of all, their response densities, the cumulative RMS stress of
// the worst). Without a profile, the transfer curves and their peaks only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "random/campaign.h"
#include "random/campaign_file.h"
#include "random/html_report.h"
#include "random/input_profile.h"
#include "random/options.h"
#include "random/random_summary.h"
#include "random/run_record.h"
#include "random/transfer_reader.h"

namespace quarvel::random {

struct ReportSource {
  std::string runName;                       // a campaign's run; empty for a run of its own
  std::string directory;
  const InputProfile* profile = nullptr;     // null: transfer curves only
  const Options* options = nullptr;
  std::vector<ElementResult> results;        // in element order
  std::vector<Sweep> sweeps;                 // the same order: each element's full sweep
  std::vector<std::string> warnings;         // the run's notes, as the console says them
  std::string sweepText;                     // "4 elements, sweep 2 to 200 Hz (100 frequencies)"
  std::optional<RunRecord> record;           // quarvel's run record of the folder, when it has one
};

// The element of each row, worst first: highest RMS stress with a profile,
// highest peak transfer value without (equal ones in element order).
std::vector<std::size_t> worstFirst(const ReportSource& source);

// The envelope of the sweeps: at each frequency of any of them, the highest
// transfer value that any has there.
Sweep envelopeOf(const std::vector<Sweep>& sweeps);

ReportRun runReport(const ReportSource& source);

// The facts that quarvel's run record gives: the report, the axis, the
// reference node, the units, the stress column, the subcase and form.
std::vector<ReportFact> recordFacts(const std::optional<RunRecord>& record, const std::string& stressUnit);

// The campaign's own section: its runs, its warnings, and the campaign
// table (the governing run, its 3 sigma and margin, the Miner sums, the
// life and the runs of each element), worst first; no charts.
ReportRun campaignReport(const Options& options, const std::vector<CampaignRun>& lines,
                         const std::vector<CampaignRunResults>& runs, const std::vector<CampaignRow>& rows,
                         const std::vector<InputProfile>& profiles, const std::vector<std::string>& warnings);

}  // namespace quarvel::random
