// One run of quarvel-random. See random_run.h.
#include "random/random_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "output/transfer_file_name.h"
#include "random/fatigue.h"
#include "random/input_profile.h"
#include "random/html_report.h"
#include "random/random_report.h"
#include "random/random_summary.h"
#include "random/run_record.h"
#include "random/spectral_moments.h"
#include "random/text_input.h"
#include "random/transfer_reader.h"
#include "random/utf8_path.h"

namespace quarvel::random {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPictureCurves = 10;

struct TransferFile {
  std::string name;
  long long id;
  fs::path path;
};

// The *_stressHH.dat files of the directory in element order, and the
// names among them that hold no integer identifier. False when the
// directory cannot be listed.
bool listTransferFiles(const fs::path& dir, std::vector<TransferFile>& files, std::vector<std::string>& odd) {
  std::error_code ec;
  fs::directory_iterator entries(dir, ec);
  if (ec) return false;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = textOf(entry.path().filename());
    if (!hasTransferFileSuffix(name)) continue;
    if (entry.is_directory(ec)) continue;
    if (std::optional<long long> id = elementIdOf(name)) files.push_back({name, *id, entry.path()});
    else odd.push_back(name);
  }
  std::sort(odd.begin(), odd.end());
  std::sort(files.begin(), files.end(), [](const TransferFile& x, const TransferFile& y) {
    return x.id != y.id ? x.id < y.id : x.name < y.name;
  });
  return true;
}

// With a run record: keeps exactly the files it lists, and names the
// others in one warning. False, with the message given, when a listed file
// is missing or its row count is not the recorded one.
bool keepRecordedFiles(const RunRecord& record, std::vector<TransferFile>& files, std::vector<std::string>& odd,
                       std::FILE* err) {
  std::vector<TransferFile> kept;
  std::vector<std::string> stale = odd;
  std::string text;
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
    const std::size_t rows = readTransferText(text).rows;
    if (rows != listed->rows) {
      std::fprintf(err, "quarvel-random: %s has %zu row%s, %s lists %zu: it was changed after the run\n",
                   file.name.c_str(), rows, rows == 1 ? "" : "s", kRunRecordName, listed->rows);
      return false;
    }
    kept.push_back(std::move(file));
  }
  for (const RecordedTransferFile& listed : record.files) {
    const bool present = std::any_of(kept.begin(), kept.end(), [&](const TransferFile& f) { return f.name == listed.name; });
    if (!present) {
      std::fprintf(err, "quarvel-random: %s, listed in %s, is missing\n", listed.name.c_str(), kRunRecordName);
      return false;
    }
  }
  if (!stale.empty()) {
    std::sort(stale.begin(), stale.end());
    std::string names;
    for (const std::string& name : stale) names += (names.empty() ? "" : ", ") + name;
    std::fprintf(err, "quarvel-random: warning: %zu stale transfer file%s not from the last run: %s\n", stale.size(),
                 stale.size() == 1 ? "" : "s", names.c_str());
  }
  files = std::move(kept);
  odd.clear();
  return true;
}

std::string hz(double f) { return numberText(f, "%g"); }

// The line that says which part of the input has no response, when the
// sweeps do not cover the profile's band; empty when they do.
std::string uncoveredNote(const InputProfile& profile, double low, double high, bool sameSweeps) {
  const char* sweep = sameSweeps ? "the sweep" : "the sweeps' common band";
  if (!(low < profile.highest() && high > profile.lowest()))
    return " no response at all: " + std::string(sweep) + " (" + hz(low) + " to " + hz(high) +
           " Hz) misses the input's band (" + hz(profile.lowest()) + " to " + hz(profile.highest()) + " Hz)";
  std::string parts;
  double uncovered = 0.0;
  if (low > profile.lowest()) {
    parts = "from " + hz(profile.lowest()) + " to " + hz(low) + " Hz";
    uncovered += profile.meanSquare(profile.lowest(), low);
  }
  if (high < profile.highest()) {
    parts += (parts.empty() ? "" : " and ") + std::string("from ") + hz(high) + " to " + hz(profile.highest()) + " Hz";
    uncovered += profile.meanSquare(high, profile.highest());
  }
  if (parts.empty()) return {};
  const double share = 100.0 * uncovered / profile.meanSquare(profile.lowest(), profile.highest());
  return " no response " + parts + ", outside " + sweep + " (" + hz(low) + " to " + hz(high) + " Hz): " +
         numberText(share, "%.3g") + "% of the input's mean square; the results are unconservative";
}

std::string rmsTitle(const ElementResult& r) { return r.label + " (" + numberText(r.response.rms(), "%.3e") + ")"; }

// Writes `content` to `path` and says so on `out`, or says on `err` that it
// cannot; false then.
bool writeOutput(const fs::path& path, const std::string& content, std::FILE* out, std::FILE* err) {
  std::ofstream file(path, std::ios::binary);
  file << content;
  file.close();
  if (!file) {
    std::fprintf(err, "quarvel-random: cannot write %s\n", path.generic_string().c_str());
    return false;
  }
  std::fprintf(out, " wrote %s\n", path.generic_string().c_str());
  return true;
}

}  // namespace

int runRandom(const Options& options, std::FILE* out, std::FILE* err) {
  ProfileLoad load;
  if (!options.transferOnly) {
    load = loadProfile(options.profile);
    if (!load.profile) {
      std::fprintf(err, "quarvel-random: %s\n", load.error.c_str());
      return 2;
    }
  }
  // Without a profile (--no-asd) the run reads the sweeps for the report only.
  std::optional<InputProfile> shifted;
  if (load.profile) shifted = shiftedBy(std::move(*load.profile), options.levelDb);
  const InputProfile* responseProfile = shifted ? &*shifted : nullptr;
  const fs::path dir = pathOf(options.directory);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(err, "quarvel-random: not a directory: %s\n", options.directory.c_str());
    return 1;
  }

  std::vector<TransferFile> files;
  std::vector<std::string> odd;
  if (!listTransferFiles(dir, files, odd)) {
    std::fprintf(err, "quarvel-random: cannot list the directory %s\n", options.directory.c_str());
    return 1;
  }
  const RunRecordReading recordReading = readRunRecord(dir);
  if (!recordReading.error.empty()) {
    std::fprintf(err, "quarvel-random: %s in %s\n", recordReading.error.c_str(), options.directory.c_str());
    return 1;
  }
  if (recordReading.record) {
    if (!keepRecordedFiles(*recordReading.record, files, odd, err)) return 1;
  } else if (!files.empty() || !odd.empty()) {
    std::fprintf(err,
                 "quarvel-random: warning: no %s in %s: transfer files of earlier runs cannot be told from the "
                 "last run's\n",
                 kRunRecordName, options.directory.c_str());
  }
  const std::size_t found = files.size() + odd.size();
  if (found == 0) {
    std::fprintf(err, "quarvel-random: no transfer files (*_stressHH.dat) in %s\n", options.directory.c_str());
    return 1;
  }

  if (responseProfile != nullptr) {
    std::fprintf(out, " quarvel-random: random vibration response of the transfer files in %s\n\n",
                 options.directory.c_str());
    printProfile(out, *responseProfile);
    if (std::string note = overallNote(*responseProfile); !note.empty()) std::fprintf(out, "%s\n", note.c_str());
  } else {
    std::fprintf(out, " quarvel-random: transfer values of the files in %s (no input profile)\n",
                 options.directory.c_str());
  }
  std::fprintf(out, "\n");
  // The notes of the run: on the console as they come, and in the report.
  ReportSource report;
  report.directory = options.directory;
  report.profile = responseProfile;
  report.options = &options;
  auto note = [&](const std::string& line) {
    std::fprintf(out, "%s\n", line.c_str());
    report.warnings.push_back(line.substr(line.find_first_not_of(' ')));
  };
  for (const std::string& name : odd) note(" skipped " + name + ": the element id is not an integer");

  std::vector<ElementResult> results;
  double commonLow = 0.0, commonHigh = 0.0;  // the band every sweep covers
  double firstLow = 0.0, firstHigh = 0.0;
  std::size_t firstSize = 0;
  bool sameSweeps = true;
  std::string text;
  for (std::size_t place = 0; place < files.size(); ++place) {
    const TransferFile& file = files[place];
    if (!readWholeFile(file.path, text)) {
      note(" skipped " + file.name + ": it cannot be read");
      continue;
    }
    const TransferReading reading = readTransferText(text);
    if (std::string skipped = skipNote(file.name, reading); !skipped.empty()) note(skipped);
    if (!reading.usable()) continue;
    const Sweep& sweep = reading.sweep;
    const double low = sweep.frequency.front(), high = sweep.frequency.back();
    if (results.empty()) {
      commonLow = firstLow = low;
      commonHigh = firstHigh = high;
      firstSize = sweep.size();
    } else {
      commonLow = std::max(commonLow, low);
      commonHigh = std::min(commonHigh, high);
      sameSweeps = sameSweeps && low == firstLow && high == firstHigh && sweep.size() == firstSize;
    }
    ElementResult r;
    r.label = file.name.substr(0, file.name.size() - 13);
    r.id = file.id;
    r.file = file.path;
    r.place = place;
    if (responseProfile != nullptr) r.response = responseOf(sweep, *responseProfile);
    if (options.allowable) {
      const double threeSigma = 3.0 * r.response.rms();
      r.margin = threeSigma > 0.0 ? *options.allowable / threeSigma - 1.0 : INFINITY;
    }
    if (options.sn && options.duration) r.damage = damageOf(r.response.moments, *options.sn, *options.duration);
    results.push_back(std::move(r));
    report.sweeps.push_back(sweep);
  }
  if (results.empty()) {
    std::fprintf(err, "quarvel-random: no usable transfer file in %s (%zu found, all skipped)\n",
                 options.directory.c_str(), found);
    return 1;
  }

  const std::size_t n = results.size();
  const std::string elements = std::to_string(n) + (n == 1 ? " element" : " elements");
  if (sameSweeps)
    report.sweepText = elements + ", sweep " + hz(firstLow) + " to " + hz(firstHigh) + " Hz (" +
                       std::to_string(firstSize) + " frequencies)";
  else if (commonLow <= commonHigh)
    report.sweepText = elements + ", sweeps that differ, " + hz(commonLow) + " to " + hz(commonHigh) + " Hz in common";
  else
    report.sweepText = elements + ", sweeps that differ, with no frequency in common";
  std::fprintf(out, " %s\n", report.sweepText.c_str());
  if (responseProfile == nullptr) {
    std::fprintf(out, "\n");
    report.results = std::move(results);
    return writeOutput(dir / "report.html", reportHtml("quarvel-random: transfer values", {runReport(report)}), out,
                       err)
               ? 0
               : 1;
  }
  const InputProfile& profile = *responseProfile;
  if (commonLow > commonHigh) {
    note(" some elements have no response over part of the input's band; the results are unconservative");
  } else if (std::string uncovered = uncoveredNote(profile, commonLow, commonHigh, sameSweeps); !uncovered.empty()) {
    note(uncovered);
  }
  std::fprintf(out, "\n");

  if (options.allowable)
    std::fprintf(out, " margin of safety = %s / (3 sigma) - 1\n", numberText(*options.allowable, "%g").c_str());
  if (options.sn && options.duration)
    std::fprintf(out, " Miner damage in %s s, %s\n", numberText(*options.duration, "%g").c_str(),
                 snCurveText(*options.sn).c_str());
  if (options.allowable || options.sn) std::fprintf(out, "\n");

  std::vector<ElementResult> ranked = results;
  std::stable_sort(ranked.begin(), ranked.end(), byRms);
  printTable(out, ranked, options);
  std::fprintf(out, "\n");

  // Messages name the outputs with forward slashes on every system.
  int status = writeOutput(dir / "random.csv", csvText(results, options), out, err) ? 0 : 1;
  report.results = results;
  if (!writeOutput(dir / "report.html", reportHtml("quarvel-random: random vibration response", {runReport(report)}),
                   out, err))
    status = 1;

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
  for (std::size_t k = 0; k < ranked.size() && curves.size() < kPictureCurves; ++k) {
    if (ranked[k].response.peakDensity <= 0.0 || !readWholeFile(ranked[k].file, text)) continue;
    curves.push_back({rmsTitle(ranked[k]), ranked[k].place, responseDensity(readTransferText(text).sweep, profile)});
  }
  if (curves.empty()) {  // every density is 0: a log axis has nothing to show
    std::fprintf(out, " no picture: no element has a response density above 0 to draw\n");
    return status;
  }
  std::string title = "Response stress density: ";
  title += curves.size() < n ? "the " + std::to_string(curves.size()) + " highest RMS stresses of " +
                                   std::to_string(n) + " elements"
                             : std::to_string(n) + (n == 1 ? " element" : " elements");
  title += "\nunder " + shortenedName(printableText(profile.name), 80) + " (" + numberText(profile.grms(), "%.4g") + " Grms)";
  const fs::path png = dir / "random.png";
  std::string error;
  std::fflush(out);
  if (drawPicture(gnuplot, png, curves, title, profile, error)) {
    std::fprintf(out, " wrote %s\n", png.generic_string().c_str());
  } else {
    std::fprintf(err, "quarvel-random: no picture: %s\n", error.c_str());
    status = 1;
  }
  return status;
}

}  // namespace quarvel::random
