// One run of quarvel-random: the profile, every transfer file of the
// directory, the response of each element, the console, random.csv and
// the picture; or, with --campaign, each run of the campaign file in turn,
// then its totals (NAME.csv per run, campaign.csv, report.html).
#pragma once

#include <cstdio>

#include "random/options.h"

namespace quarvel::random {

// Exit status: 0 done; 1 no transfer file to use, or an output not
// written; 2 a profile or a campaign file that cannot be read or is
// malformed.
int runRandom(const Options& options, std::FILE* out, std::FILE* err);

}  // namespace quarvel::random
