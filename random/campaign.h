// A campaign's totals: per element, the run that governs (the highest 3
// sigma stress over the runs that hold it) with its 3 sigma and margin, the
// Miner sum of each method's damage over those runs and the life over
// their total duration; campaign.csv and the console table of them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "random/fatigue.h"
#include "random/options.h"
#include "random/random_summary.h"

namespace quarvel::random {

// One run's results, with the options it ran under (its duration among them).
struct CampaignRunResults {
  std::string name;
  Options options;
  std::vector<ElementResult> results;  // in element order
};

struct CampaignRow {
  std::string label;
  long long id = 0;
  std::size_t governing = 0;        // the run with the highest 3 sigma stress
  double threeSigma = 0.0;          // its 3 sigma stress
  std::optional<double> margin;     // its margin, with --allowable
  std::optional<Damage> damage;     // the Miner sum over the runs that hold the element, with --sn
  double seconds = 0.0;             // the duration of those runs, for the life
  std::size_t runs = 0;             // how many runs hold the element

  bool partial(std::size_t campaignRuns) const { return runs < campaignRuns; }
};

// One row per element of any run, in element order. Equal 3 sigma
// stresses: the first run governs.
std::vector<CampaignRow> campaignRows(const std::vector<CampaignRunResults>& runs);

// Worst first: the highest 3 sigma stress, equal ones in element order.
std::vector<CampaignRow> worstFirst(std::vector<CampaignRow> rows);

// campaign.csv:
// element,governing_run,three_sigma_stress[,margin_of_safety][,damage_<m>...,life_<m>...],runs
std::string campaignCsv(const std::vector<CampaignRow>& rows, const std::vector<CampaignRunResults>& runs,
                        const Options& options);

// The warning about elements missing from some runs, or empty:
// " warning: 1 element is not in every run (7: 2 of 3 runs); its Miner sums are partial and unconservative"
std::string partialNote(const std::vector<CampaignRow>& rows, std::size_t campaignRuns);

// The console table of the rows as given, its first options.top, a partial
// Miner sum marked with '*' and explained below it.
void printCampaignTable(std::FILE* out, const std::vector<CampaignRow>& ranked,
                        const std::vector<CampaignRunResults>& runs, const Options& options);

}  // namespace quarvel::random
