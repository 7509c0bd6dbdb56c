// One run of quarvel-random. See random_run.h.
#include "random/random_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <fstream>
#include <numeric>
#include <string>
#include <system_error>
#include <vector>

#include "output/transfer_file_name.h"
#include "random/campaign.h"
#include "random/campaign_file.h"
#include "random/fatigue.h"
#include "random/input_profile.h"
#include "random/html_report.h"
#include "random/random_report.h"
#include "random/random_summary.h"
#include "random/run_record.h"
#include "random/spectral_moments.h"
#include "random/sweep_resolution.h"
#include "random/text_input.h"
#include "random/transfer_reader.h"
#include "random/utf8_path.h"

namespace quarvel::random {

namespace fs = std::filesystem;

namespace {

// The picture draws at most this many response densities, taken from the ranked list, highest RMS
// stress first.
constexpr std::size_t kPictureCurves = 10;

// One *_stressHH.dat file of the folder: its file name, the integer element id read from that
// name, and its full path.
struct TransferFile {
  std::string name;
  long long id;
  fs::path path;
};

// The *_stressHH.dat files of the directory in element order, and the
// names among them that hold no integer identifier. False when the
// directory cannot be listed.
bool listTransferFiles(const fs::path& dir, std::vector<TransferFile>& files, std::vector<std::string>& odd) {
  // The error_code overload is used so that a folder that cannot be listed gives false instead of
  // an exception.
  std::error_code ec;
  fs::directory_iterator entries(dir, ec);
  if (ec) return false;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = textOf(entry.path().filename());
    // Names without the transfer suffix are dropped first. An entry that has the suffix but is a
    // directory is dropped on the next line.
    if (!hasTransferFileSuffix(name)) continue;
    if (entry.is_directory(ec)) continue;
    // Names whose id parses are kept as files. The others are collected in `odd`, and readFolder
    // later reports them as skipped.
    if (std::optional<long long> id = elementIdOf(name)) files.push_back({name, *id, entry.path()});
    else odd.push_back(name);
  }
  // Sorting the odd names keeps their skip notes in the same order on every system.
  std::sort(odd.begin(), odd.end());
  std::sort(files.begin(), files.end(), [](const TransferFile& x, const TransferFile& y) {
    // Equal ids fall back to the file name, so the element order is fully defined and the same on
    // every run.
    return x.id != y.id ? x.id < y.id : x.name < y.name;
  });
  return true;
}

// With a run record: keeps exactly the files it lists, and names the
// others in one warning. False, with the message given, when a listed file
// is missing or its row count is not the recorded one.
bool keepRecordedFiles(const RunRecord& record, std::vector<TransferFile>& files, std::vector<std::string>& odd,
                       std::FILE* err) {
  // `kept` collects the listed files in the sorted order they arrive in, so element order survives
  // the filtering.
  std::vector<TransferFile> kept;
  // With a record, the names without an integer id are not read at all. They start the list of
  // stale names in the warning.
  std::vector<std::string> stale = odd;
  std::string text;
  // A failed read or a wrong row count returns at once, before the stale warning, and readFolder
  // then fails the whole run.
  for (TransferFile& file : files) {
    const auto listed = std::find_if(record.files.begin(), record.files.end(),
                                     [&](const RecordedTransferFile& r) { return r.name == file.name; });
    if (listed == record.files.end()) {
      stale.push_back(file.name);
      continue;
    }
    if (!readWholeFile(file.path, text)) {
      std::fprintf(err, "quarvel-random: %s, listed in %s, cannot be read\n", file.name.c_str(), kRunRecordName);
      return false;
    }
    // The text is parsed here only to count its rows. readFolder reads and parses the file again
    // for its sweep.
    const std::size_t rows = readTransferText(text).rows;
    // For example, a record that lists 100 rows for a file that now has 99 stops the run and names
    // both counts.
    if (rows != listed->rows) {
      std::fprintf(err, "quarvel-random: %s has %zu row%s, %s lists %zu: it was changed after the run\n",
                   file.name.c_str(), rows, rows == 1 ? "" : "s", kRunRecordName, listed->rows);
      return false;
    }
    kept.push_back(std::move(file));
  }
  // This second pass checks the other direction: every name the record lists must have been kept
  // from the folder's listing.
  for (const RecordedTransferFile& listed : record.files) {
    const bool present = std::any_of(kept.begin(), kept.end(), [&](const TransferFile& f) { return f.name == listed.name; });
    if (!present) {
      std::fprintf(err, "quarvel-random: %s, listed in %s, is missing\n", listed.name.c_str(), kRunRecordName);
      return false;
    }
  }
  // The stale warning is printed only after both checks pass, so a run that fails shows no stale
  // warning.
  if (!stale.empty()) {
    std::sort(stale.begin(), stale.end());
    std::string names;
    for (const std::string& name : stale) names += (names.empty() ? "" : ", ") + name;
    std::fprintf(err, "quarvel-random: warning: %zu stale transfer file%s not from the last run: %s\n", stale.size(),
                 stale.size() == 1 ? "" : "s", names.c_str());
  }
  // On success the caller's list holds only the recorded files. Clearing `odd` means readFolder
  // adds no "not an integer" notes for names already named as stale.
  files = std::move(kept);
  odd.clear();
  return true;
}

// Frequencies are printed with %g, so 2000 prints as "2000" and 0.5 as "0.5".
std::string hz(double f) { return numberText(f, "%g"); }

// The line that says which part of the input has no response, when the
// sweeps do not cover the profile's band; empty when they do.
std::string uncoveredNote(const InputProfile& profile, double low, double high, bool sameSweeps) {
  // The wording depends on whether every usable sweep had the same ends and the same number of
  // frequencies.
  const char* sweep = sameSweeps ? "the sweep" : "the sweeps' common band";
  // Overlap needs low below the profile's top and high above its bottom. A sweep from 2000 to 3000
  // Hz against a 20 to 2000 Hz profile only touches it at one frequency, so it counts as no
  // response at all.
  if (!(low < profile.highest() && high > profile.lowest()))
    return " no response at all: " + std::string(sweep) + " (" + hz(low) + " to " + hz(high) +
           " Hz) misses the input's band (" + hz(profile.lowest()) + " to " + hz(profile.highest()) + " Hz)";
  std::string parts;
  double uncovered = 0.0;
  // Each uncovered end of the profile adds its own mean square. Both ends can be uncovered at
  // once, and their parts are then joined with "and".
  if (low > profile.lowest()) {
    parts = "from " + hz(profile.lowest()) + " to " + hz(low) + " Hz";
    uncovered += profile.meanSquare(profile.lowest(), low);
  }
  if (high < profile.highest()) {
    parts += (parts.empty() ? "" : " and ") + std::string("from ") + hz(high) + " to " + hz(profile.highest()) + " Hz";
    uncovered += profile.meanSquare(high, profile.highest());
  }
  // When the common band covers the whole profile, the empty text tells the caller to add no note.
  if (parts.empty()) return {};
  // The uncovered mean square is expressed as a percentage of the whole profile's mean square. For
  // example, 0.1 uncovered out of 4.0 in all gives 2.5%.
  const double share = 100.0 * uncovered / profile.meanSquare(profile.lowest(), profile.highest());
  return " no response " + parts + ", outside " + sweep + " (" + hz(low) + " to " + hz(high) + " Hz): " +
         numberText(share, "%.3g") + "% of the input's mean square; the results are unconservative";
}

// The legend text of a curve: the element's label and its RMS stress in %.3e.
std::string rmsTitle(const ElementResult& r) { return r.label + " (" + numberText(r.response.rms(), "%.3e") + ")"; }

// Writes `content` to `path` and says so on `out`, or says on `err` that it
// cannot; false then.
bool writeOutput(const fs::path& path, const std::string& content, std::FILE* out, std::FILE* err) {
  // Binary mode writes the content's line feeds unchanged on every system.
  std::ofstream file(path, std::ios::binary);
  file << content;
  // The stream is closed before its state is checked, so a failure to flush on close also counts
  // as a failed write.
  file.close();
  if (!file) {
    std::fprintf(err, "quarvel-random: cannot write %s\n", path.generic_string().c_str());
    return false;
  }
  std::fprintf(out, " wrote %s\n", path.generic_string().c_str());
  return true;
}

// A folder's transfer files read and their response worked out.
struct FolderResults {
  // Index k of `results` and index k of `sweeps` belong to the same element. coarseNote and the
  // picture rely on that pairing.
  std::vector<ElementResult> results;  // in element order
  std::vector<Sweep> sweeps;           // the same order
  std::vector<std::string> skipNotes;  // console lines for the files and rows left out
  std::vector<std::string> bandNotes;  // console lines about the sweeps: the band not covered, too coarse
  std::string sweepText;               // "6 elements, sweep 20 to 2000 Hz (154 frequencies)"
  // Empty when the folder has no run record. The files and the units line then go without it.
  std::optional<RunRecord> record;
};

// `read` means at least one element has a result.
enum class FolderStatus {
  read,
  failed,      // nothing to read: said on `err` already
  noneUsable,  // every transfer file skipped: the skip notes say why, `error` says it
};

// The line about sweeps too coarse for their resonances, or empty.
std::string coarseNote(const FolderResults& folder) {
  // `coarse` counts the elements with an under-resolved resonance. `worst` keeps the peak with the
  // fewest half-power points among them.
  std::size_t coarse = 0;
  std::optional<ResonancePeak> worst;
  std::string worstLabel;
  for (std::size_t k = 0; k < folder.sweeps.size(); ++k) {
    const std::optional<ResonancePeak> peak = leastResolvedPeak(folder.sweeps[k]);
    // An element with no peak found, or whose least resolved peak has enough points, does not
    // count as coarse.
    if (!peak || peak->points >= kHalfPowerPoints) continue;
    ++coarse;
    // The fewest points wins, and a tie goes to the higher value. Peaks of 2 points at values 5
    // and 8 name the one at 8, while a 1-point peak beats both.
    if (!worst || peak->points < worst->points || (peak->points == worst->points && peak->value > worst->value)) {
      worst = peak;
      worstLabel = folder.results[k].label;
    }
  }
  if (coarse == 0) return {};
  // The leading space matches the other console lines. reportSource strips it when the line
  // becomes a report warning.
  return " warning: " + std::to_string(coarse) + (coarse == 1 ? " element has" : " elements have") +
         " a resonance with fewer than " + std::to_string(kHalfPowerPoints) +
         " sweep points in its half-power band (the fewest: " + std::to_string(worst->points) +
         (worst->points == 1 ? " point" : " points") + ", at " + hz(worst->frequency) + " Hz in element " +
         worstLabel + "); RMS stress and damage then depend on the interpolation between the points";
}

// Reads the folder's transfer files (those its run record lists, when it
// has one) and works out each element's response to `profile` (none:
// the sweeps only), with the margins and damages of `options`.
FolderStatus readFolder(const std::string& directory, const InputProfile* profile, const Options& options,
                        FolderResults& folder, std::FILE* err, std::string& error) {
  // The text path goes through pathOf before any filesystem call, and the messages keep the text
  // as given.
  const fs::path dir = pathOf(directory);
  std::error_code ec;
  // With the error_code overload, a path that does not exist is simply "not a directory".
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(err, "quarvel-random: not a directory: %s\n", directory.c_str());
    return FolderStatus::failed;
  }
  std::vector<TransferFile> files;
  std::vector<std::string> odd;
  if (!listTransferFiles(dir, files, odd)) {
    std::fprintf(err, "quarvel-random: cannot list the directory %s\n", directory.c_str());
    return FolderStatus::failed;
  }
  // A run record that is present but malformed fails the run. An absent one only leaves `record`
  // empty.
  RunRecordReading recordReading = readRunRecord(dir);
  if (!recordReading.error.empty()) {
    std::fprintf(err, "quarvel-random: %s in %s\n", recordReading.error.c_str(), directory.c_str());
    return FolderStatus::failed;
  }
  folder.record = std::move(recordReading.record);
  // Without a record, the warning about files of earlier runs appears once, and only when there is
  // some candidate file.
  if (folder.record) {
    if (!keepRecordedFiles(*folder.record, files, odd, err)) return FolderStatus::failed;
  } else if (!files.empty() || !odd.empty()) {
    std::fprintf(err,
                 "quarvel-random: warning: no %s in %s: transfer files of earlier runs cannot be told from the "
                 "last run's\n",
                 kRunRecordName, directory.c_str());
  }
  // `found` includes the odd names. A folder holding only names without an integer id therefore
  // ends as noneUsable with skip notes, not as failed here.
  const std::size_t found = files.size() + odd.size();
  if (found == 0) {
    std::fprintf(err, "quarvel-random: no transfer files (*_stressHH.dat) in %s\n", directory.c_str());
    return FolderStatus::failed;
  }
  for (const std::string& name : odd) folder.skipNotes.push_back(" skipped " + name + ": the element id is not an integer");

  // `commonLow` and `commonHigh` narrow to the intersection of all usable sweeps. The `first`
  // values decide whether all sweeps are the same.
  double commonLow = 0.0, commonHigh = 0.0;  // the band every sweep covers
  double firstLow = 0.0, firstHigh = 0.0;
  std::size_t firstSize = 0;
  bool sameSweeps = true;
  std::string text;
  // `place` is the index among all listed files, skipped ones included. It stays fixed for an
  // element when earlier files are skipped, and it picks the curve's colour and dash.
  for (std::size_t place = 0; place < files.size(); ++place) {
    const TransferFile& file = files[place];
    if (!readWholeFile(file.path, text)) {
      folder.skipNotes.push_back(" skipped " + file.name + ": it cannot be read");
      continue;
    }
    TransferReading reading = readTransferText(text);
    // A note can come from a usable reading too, for rows left out. An unusable reading is noted
    // and then passed over.
    if (std::string skipped = skipNote(file.name, reading); !skipped.empty()) folder.skipNotes.push_back(skipped);
    if (!reading.usable()) continue;
    const Sweep& sweep = reading.sweep;
    // The first and last frequency of the sweep are taken as its band.
    const double low = sweep.frequency.front(), high = sweep.frequency.back();
    // The first usable file seeds the band. This test uses `results.empty()` rather than place 0
    // because earlier files may have been skipped.
    if (folder.results.empty()) {
      commonLow = firstLow = low;
      commonHigh = firstHigh = high;
      firstSize = sweep.size();
    } else {
      // For example, sweeps of 2 to 200 Hz and 5 to 150 Hz give a common band of 5 to 150 Hz, and
      // sameSweeps becomes false.
      commonLow = std::max(commonLow, low);
      commonHigh = std::min(commonHigh, high);
      sameSweeps = sameSweeps && low == firstLow && high == firstHigh && sweep.size() == firstSize;
    }
    ElementResult r;
    // 13 is the length of "_stressHH.dat", so "1234_stressHH.dat" gets the label "1234".
    r.label = file.name.substr(0, file.name.size() - 13);
    r.id = file.id;
    r.file = file.path;
    r.place = place;
    // Without a profile the response and the verdicts keep their defaults, and only the sweep is
    // used.
    if (profile != nullptr) {
      r.response = responseOf(sweep, *profile);
      addVerdicts(r, options);
    }
    folder.results.push_back(std::move(r));
    folder.sweeps.push_back(std::move(reading.sweep));
  }
  // The error text is left for the caller to print after it has shown the skip notes.
  if (folder.results.empty()) {
    error = "no usable transfer file in " + directory + " (" + std::to_string(found) + " found, all skipped)";
    return FolderStatus::noneUsable;
  }

  const std::size_t n = folder.results.size();
  const std::string elements = std::to_string(n) + (n == 1 ? " element" : " elements");
  // The sweep text takes one of three forms: one shared sweep, differing sweeps with a common
  // band, or differing sweeps with none in common.
  if (sameSweeps)
    folder.sweepText = elements + ", sweep " + hz(firstLow) + " to " + hz(firstHigh) + " Hz (" +
                       std::to_string(firstSize) + " frequencies)";
  else if (commonLow <= commonHigh)
    folder.sweepText = elements + ", sweeps that differ, " + hz(commonLow) + " to " + hz(commonHigh) + " Hz in common";
  else
    folder.sweepText = elements + ", sweeps that differ, with no frequency in common";
  if (profile != nullptr) {
    // When the sweeps share no frequency, uncoveredNote is not asked, because it has no common
    // band to measure.
    if (commonLow > commonHigh)
      folder.bandNotes.push_back(" some elements have no response over part of the input's band; the results are "
                                 "unconservative");
    else if (std::string uncovered = uncoveredNote(*profile, commonLow, commonHigh, sameSweeps); !uncovered.empty())
      folder.bandNotes.push_back(uncovered);
  }
  // The resolution check runs with or without a profile, since it needs only the sweeps.
  if (std::string coarse = coarseNote(folder); !coarse.empty()) folder.bandNotes.push_back(coarse);
  return FolderStatus::read;
}

// The report's source of one folder's run; the notes become its warnings.
ReportSource reportSource(const std::string& directory, const InputProfile* profile, const Options& options,
                          const FolderResults& folder) {
  // `results` and `sweeps` are copied, but `profile` and `options` are pointers, so the caller
  // must keep them alive while the source is in use.
  ReportSource report;
  report.directory = directory;
  report.profile = profile;
  report.options = &options;
  report.results = folder.results;
  report.sweeps = folder.sweeps;
  report.sweepText = folder.sweepText;
  report.record = folder.record;
  for (const auto* notes : {&folder.skipNotes, &folder.bandNotes})
    for (const std::string& line : *notes) report.warnings.push_back(line.substr(line.find_first_not_of(' ')));
  return report;
}

void printLines(std::FILE* out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
}

// The lines that say what the margins, peaks and damages are.
void printVerdictLines(std::FILE* out, const Options& options, bool campaign) {
  if (options.allowable) std::fprintf(out, " margin of safety = %s\n", marginText(options).c_str());
  if (options.duration && !campaign)
    std::fprintf(out, " expected peak stress in %s s: Davenport's peak factor from nu0 T (n/a for nu0 T <= e)\n",
                 numberText(*options.duration, "%g").c_str());
  if (options.allowable && options.duration && !campaign)
    std::fprintf(out, " peak margin = %s\n", marginText(options, "peak stress").c_str());
  if (options.sn && !campaign && options.duration)
    std::fprintf(out, " Miner damage in %s s, %s\n", numberText(*options.duration, "%g").c_str(),
                 snCurveText(*options.sn).c_str());
  if (options.sn && campaign)
    std::fprintf(out, " Miner damage: the sum over the runs, %s\n", snCurveText(*options.sn).c_str());
  if (options.allowable || options.sn || (options.duration && !campaign)) std::fprintf(out, "\n");
}

int runCampaign(const Options& options, std::FILE* out, std::FILE* err) {
  // A campaign returns 2 for a faulty campaign file or profile, and 1 for a folder that cannot be
  // used or an output that is not written.
  const CampaignReading campaign = readCampaign(options.campaign);
  if (!campaign.error.empty()) {
    std::fprintf(err, "quarvel-random: %s\n", campaign.error.c_str());
    return 2;
  }
  // Every profile first: a fault of the file is found before any folder is read.
  std::vector<InputProfile> profiles;
  for (const CampaignRun& run : campaign.runs) {
    ProfileLoad load = loadProfile(run.profilePath);
    if (!load.profile) {
      std::fprintf(err, "quarvel-random: %s line %zu: %s\n", options.campaign.c_str(), run.line, load.error.c_str());
      return 2;
    }
    // The profile takes the name as the campaign file writes it, before the run's level shift is
    // applied.
    load.profile->name = run.profile;  // as the campaign file writes it
    // The run's dB level scales every density. printProfile shows the factor 10^(dB/10), for
    // example about 1.995 for +3 dB.
    profiles.push_back(shiftedBy(std::move(*load.profile), run.levelDb));
  }
  const fs::path outputDir = pathOf(options.output);
  std::error_code ec;
  // create_directories also succeeds when the folder exists. The is_directory test catches a path
  // that is an existing file.
  fs::create_directories(outputDir, ec);
  if (ec || !fs::is_directory(outputDir, ec)) {
    std::fprintf(err, "quarvel-random: cannot make the output folder %s\n", options.output.c_str());
    return 1;
  }

  const std::size_t count = campaign.runs.size();
  std::fprintf(out, " quarvel-random: campaign %s, %zu run%s\n\n", options.campaign.c_str(), count,
               count == 1 ? "" : "s");
  std::vector<CampaignRunResults> runs;
  std::vector<FolderResults> folders;
  std::vector<std::string> warnings;  // the campaign's own
  for (std::size_t k = 0; k < count; ++k) {
    const CampaignRun& line = campaign.runs[k];
    const InputProfile& profile = profiles[k];
    // Each run works on its own copy of the options, with its own seconds and level, so its
    // verdicts and damage use that run's duration.
    Options runOptions = options;
    runOptions.duration = line.seconds;
    runOptions.levelDb = line.levelDb;
    FolderResults folder;
    std::string error;
    const FolderStatus status = readFolder(line.folder, &profile, runOptions, folder, err, error);
    // A failed folder has already been reported on `err`. The campaign stops with nothing written.
    if (status == FolderStatus::failed) return 1;
    // The run's header comes before its skip notes, so each note follows the run it belongs to.
    std::fprintf(out, " run %s: %s under %s%s (%s Grms), %s s\n", line.name.c_str(), line.directory.c_str(),
                 profile.name.c_str(), line.levelDb != 0.0 ? (" " + levelText(line.levelDb)).c_str() : "",
                 numberText(profile.grms(), "%.4g").c_str(), numberText(line.seconds, "%g").c_str());
    printLines(out, folder.skipNotes);
    // A run without any usable file also stops the whole campaign, after its skip notes are
    // printed.
    if (status == FolderStatus::noneUsable) {
      std::fprintf(err, "quarvel-random: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(out, " %s\n", folder.sweepText.c_str());
    if (std::string note = overallNote(profile); !note.empty()) std::fprintf(out, "%s\n", note.c_str());
    std::fprintf(out, "%s\n", unitsLine(options.stressUnit, folder.record ? folder.record->gravity : std::nullopt).c_str());
    printLines(out, folder.bandNotes);
    std::fprintf(out, "\n");
    // `runs` gets a copy of the results for the tables. `folders` keeps the sweeps and notes that
    // the report sections need later.
    runs.push_back({line.name, runOptions, folder.results});
    folders.push_back(std::move(folder));
  }

  const std::vector<CampaignRow> rows = campaignRows(runs);
  // The partial note starts with a space on the console. substr(1) drops that space for the
  // report's warning.
  if (std::string note = partialNote(rows, count); !note.empty()) {
    std::fprintf(out, "%s\n\n", note.c_str());
    warnings.push_back(note.substr(1));
  }
  printVerdictLines(out, options, true);
  printCampaignTable(out, worstFirst(rows), runs, options);
  std::fprintf(out, "\n");

  // Writing goes on after a failed output, and any failed write makes the status 1.
  int status = 0;
  for (const CampaignRunResults& run : runs)
    if (!writeOutput(outputDir / pathOf(run.name + ".csv"), csvText(run.results, run.options), out, err)) status = 1;
  if (!writeOutput(outputDir / "campaign.csv", campaignCsv(rows, runs, options), out, err)) status = 1;
  std::vector<ReportRun> sections;
  // The campaign's own section comes first, then one section per run in file order.
  sections.push_back(campaignReport(options, campaign.runs, runs, rows, profiles, warnings));
  for (std::size_t k = 0; k < count; ++k) {
    // The profile pointer refers into `profiles`, which is not changed after loading. Each run's
    // section uses that run's own options.
    ReportSource source = reportSource(campaign.runs[k].directory, &profiles[k], runs[k].options, folders[k]);
    source.runName = runs[k].name;
    sections.push_back(runReport(source));
  }
  if (!writeOutput(outputDir / "report.html", reportHtml("quarvel-random: campaign " + options.campaign, sections), out,
                   err))
    status = 1;
  return status;
}

}  // namespace

int runRandom(const Options& options, std::FILE* out, std::FILE* err) {
  // A campaign file turns the call into a campaign, and the single-run path below is not taken.
  if (!options.campaign.empty()) return runCampaign(options, out, err);
  ProfileLoad load;
  // With transferOnly no profile is loaded, and `load.profile` stays empty.
  if (!options.transferOnly) {
    load = loadProfile(options.profile);
    if (!load.profile) {
      std::fprintf(err, "quarvel-random: %s\n", load.error.c_str());
      return 2;
    }
  }
  // Without a profile (--no-asd) the run reads the sweeps for the report only.
  std::optional<InputProfile> shifted;
  // `shifted` owns the level-shifted profile for the rest of the run. `responseProfile` points
  // into it, or is null without a profile.
  if (load.profile) shifted = shiftedBy(std::move(*load.profile), options.levelDb);
  const InputProfile* responseProfile = shifted ? &*shifted : nullptr;
  const fs::path dir = pathOf(options.directory);
  FolderResults folder;
  std::string error;
  // A failed read has already been reported on `err`.
  const FolderStatus read = readFolder(options.directory, responseProfile, options, folder, err, error);
  if (read == FolderStatus::failed) return 1;

  if (responseProfile != nullptr) {
    std::fprintf(out, " quarvel-random: random vibration response of the transfer files in %s\n\n",
                 options.directory.c_str());
    printProfile(out, *responseProfile);
    if (std::string note = overallNote(*responseProfile); !note.empty()) std::fprintf(out, "%s\n", note.c_str());
  } else {
    std::fprintf(out, " quarvel-random: transfer values of the files in %s (no input profile)\n",
                 options.directory.c_str());
  }
  // The units line and the skip notes are printed before the noneUsable exit, so the user sees why
  // each file was left out.
  std::fprintf(out, "%s\n\n", unitsLine(options.stressUnit, folder.record ? folder.record->gravity : std::nullopt).c_str());
  printLines(out, folder.skipNotes);
  if (read == FolderStatus::noneUsable) {
    std::fprintf(err, "quarvel-random: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(out, " %s\n", folder.sweepText.c_str());
  printLines(out, folder.bandNotes);
  std::fprintf(out, "\n");
  const ReportSource report = reportSource(options.directory, responseProfile, options, folder);
  // Without a profile only report.html is written: no table, no random.csv and no picture.
  if (responseProfile == nullptr)
    return writeOutput(dir / "report.html", reportHtml("quarvel-random: transfer values", {runReport(report)}), out,
                       err)
               ? 0
               : 1;
  const InputProfile& profile = *responseProfile;
  const std::vector<ElementResult>& results = folder.results;
  const std::size_t n = results.size();
  printVerdictLines(out, options, false);

  // `order` holds indices into `results`, sorted by byRms. `ranked` copies the results in that
  // order for the table, and `order` keeps the link back to `folder.sweeps`.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return byRms(results[x], results[y]); });
  std::vector<ElementResult> ranked;
  for (std::size_t k : order) ranked.push_back(results[k]);
  printTable(out, ranked, options);
  std::fprintf(out, "\n");

  // Messages name the outputs with forward slashes on every system.
  int status = writeOutput(dir / "random.csv", csvText(results, options), out, err) ? 0 : 1;
  if (!writeOutput(dir / "report.html", reportHtml("quarvel-random: random vibration response", {runReport(report)}),
                   out, err))
    status = 1;

  // A missing gnuplot is not an error: the status stays as the written files left it.
  const fs::path gnuplot = findOnPath("gnuplot");
  if (gnuplot.empty()) {
#ifdef _WIN32
    std::fprintf(out, " no picture: gnuplot.exe is not on PATH\n");
#else
    std::fprintf(out, " no picture: gnuplot is not on PATH (apt-get install gnuplot-nox)\n");
#endif
    return status;
  }
  std::vector<Curve> curves;
  // Elements with a peak density of 0 are passed over, so the picture can reach below the top ten
  // ranks to find ten curves.
  for (std::size_t k = 0; k < ranked.size() && curves.size() < kPictureCurves; ++k) {
    if (ranked[k].response.peakDensity <= 0.0) continue;
    // order[k] finds the sweep of ranked[k]. `place` fixes the curve's colour and dash.
    curves.push_back({rmsTitle(ranked[k]), ranked[k].place, responseDensity(folder.sweeps[order[k]], profile)});
  }
  if (curves.empty()) {  // every density is 0: a log axis has nothing to show
    std::fprintf(out, " no picture: no element has a response density above 0 to draw\n");
    return status;
  }
  std::string title = "Response stress density: ";
  // With 25 elements and 10 curves the title reads "the 10 highest RMS stresses of 25 elements".
  // When every element is drawn it reads just "25 elements".
  title += curves.size() < n ? "the " + std::to_string(curves.size()) + " highest RMS stresses of " +
                                   std::to_string(n) + " elements"
                             : std::to_string(n) + (n == 1 ? " element" : " elements");
  // The profile's name goes on a second line, with control characters replaced and the name
  // shortened to 80 characters.
  title += "\nunder " + shortenedName(printableText(profile.name), 80) + " (" + numberText(profile.grms(), "%.4g") + " Grms)";
  const fs::path png = dir / "random.png";
  // Console output is flushed before gnuplot is run, so the order of lines on `out` stays as
  // written.
  std::fflush(out);
  // A picture that fails makes the status 1, but the files already written stay.
  if (drawPicture(gnuplot, png, curves, title, profile, options.stressUnit, error)) {
    std::fprintf(out, " wrote %s\n", png.generic_string().c_str());
  } else {
    std::fprintf(err, "quarvel-random: no picture: %s\n", error.c_str());
    status = 1;
  }
  return status;
}

}  // namespace quarvel::random
