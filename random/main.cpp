// quarvel-random: the random vibration response of the transfer files that
// quarvel writes. For an input acceleration spectral density it gives, per
// element, the RMS and 3-sigma stress, the margin of safety and the fatigue
// damage, on the console, in random.csv and in a picture.
//
//   options          the command line
//   input_profile    the profile: breakpoints, built-ins, log-log density
//   transfer_reader  one transfer file and its skip rules
//   run_record       quarvel-run.txt: which files the last quarvel run wrote
//   power_law        exact integrals of the log-log pieces
//   spectral_moments the response density and its moments on the union grid
//   fatigue          the S-N curve, the fatigue methods and their damage
//   sweep_resolution the sweep points in each resonance's half-power band
//   random_summary   the margins and peaks, the console table, random.csv and the picture
//   campaign_file    a campaign file: several runs in one call
//   campaign         a campaign's totals: the governing run, the Miner sums, campaign.csv
//   html_report, random_report  report.html
//   random_run       one run or a campaign, in that order
#include <cstdio>
#include <string>
#include <vector>

#include "control/utf8_console.h"
#include "random/options.h"
#include "random/random_run.h"

int main(int argc, char** argv) {
  quarvel::useUtf8Console();
  using namespace quarvel::random;
  const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quarvel-random: %s\n\n%s", parsed.error.c_str(), usageText().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(usageText().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (parsed.options.version) {
    std::printf("quarvel-random %s\n", kRandomVersion);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return runRandom(parsed.options, stdout, stderr);
}
