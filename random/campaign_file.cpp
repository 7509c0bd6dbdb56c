// The campaign file. See campaign_file.h.
#include "random/campaign_file.h"

#include <cmath>
#include <filesystem>
#include <cctype>
#include <map>

#include "random/input_profile.h"
#include "random/text_input.h"
#include "random/utf8_path.h"

namespace quarvel::random {

namespace fs = std::filesystem;

namespace {

// A run name makes a file name, NAME.csv, on every system: no character
// that Windows refuses in one, no control character, no leading dot.
std::string nameFault(const std::string& name) {
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
      return "the run name '" + name + "' cannot be a file name: no < > : \" / \\ | ? * or control character";
  }
  // The empty check comes first, so front() is never read on an empty name.
  if (name.empty() || name.front() == '.') return "the run name '" + name + "' cannot begin with a dot";
  if (name == "campaign") return "the run name 'campaign' is taken by campaign.csv";
  return {};
}

std::string joined(const std::string& base, const std::string& path) {
  const fs::path p = pathOf(path);
  // A relative path is taken against the campaign file's folder. For example, base "plans" and
  // path "runA" give "plans/runA". Absolute paths, or an empty base, are kept as written.
  if (p.is_absolute() || base.empty()) return path;
  return textOf(pathOf(base) / p);
}

}  // namespace

std::string folderRunName(const std::string& folder) {
  fs::path p = pathOf(folder).lexically_normal();
  if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();  // "x/" normalises to "x/"
  std::string name = textOf(p.filename());
  // A folder given as "." or ".." has no name of its own, so the name is taken from the absolute,
  // resolved path instead: "." inside a folder runA gives "runA". Errors are ignored, so the name
  // may stay empty, and nameFault then refuses it.
  if (name.empty() || name == "." || name == "..") {
    std::error_code ignored;
    const fs::path absolute = fs::weakly_canonical(fs::absolute(pathOf(folder), ignored), ignored);
    name = textOf(absolute.filename());
  }
  return name;
}

CampaignReading parseCampaign(std::string_view text, const std::string& name, const std::string& base) {
  CampaignReading reading;
  std::map<std::string, std::string> names;  // each name in lower case, and as written
  std::size_t lineNumber = 0;
  // fail clears the runs already read, so a reading with an error never carries a partial list.
  auto fail = [&](const std::string& what) {
    reading.runs.clear();
    reading.error = name + " line " + std::to_string(lineNumber) + ": " + what;
    return reading;
  };
  while (!text.empty()) {
    // Blank and comment lines are counted too, so error messages point to the line as it stands in
    // the file.
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    line = line.substr(0, line.find('#'));
    // CR is a separator, so files with CR LF line ends read the same.
    const std::vector<std::string_view> words = splitWords(line, " \t\r");
    if (words.empty()) continue;
    if (words.size() < 3)
      return fail("expected DIR PROFILE SECONDS [LEVEL] [NAME], found " + std::to_string(words.size()) +
                  (words.size() == 1 ? " word" : " words"));
    if (words.size() > 5)
      return fail("expected DIR PROFILE SECONDS [LEVEL] [NAME], found " + std::to_string(words.size()) + " words");
    CampaignRun run;
    run.line = lineNumber;
    run.directory = words[0];
    run.folder = joined(base, run.directory);
    run.profile = words[1];
    // A built-in profile name is kept as given, not joined to the campaign file's folder.
    run.profilePath = builtInProfile(run.profile) ? run.profile : joined(base, run.profile);
    const std::optional<double> seconds = parseNumber(words[2]);
    // NaN, infinities, 0 and negative durations are all refused.
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0.0)
      return fail("the duration '" + std::string(words[2]) + "' is not a number of seconds above 0");
    run.seconds = *seconds;
    std::size_t next = 3;
    // A fourth word that reads as a level is taken as the level. Otherwise, with four words it is
    // the NAME, and with five it is an error. "runA p.csv 60 +3dB hot" gives a level and a name,
    // "runA p.csv 60 hot" a name only, and "runA p.csv 60 hot x" fails.
    if (words.size() > next) {
      if (const std::optional<double> db = parseLevel(words[next])) {
        run.levelDb = *db;
        ++next;
      } else if (words.size() == 5) {
        return fail("the level '" + std::string(words[next]) + "' is not a shift in dB such as +3dB or -1.5dB");
      }
    }
    run.name = words.size() > next ? std::string(words[next]) : folderRunName(run.folder);
    if (std::string fault = nameFault(run.name); !fault.empty())
      return fail(fault + (words.size() > next ? "" : " (it is the folder's name: give the run a NAME)"));
    std::string folded = run.name;  // NAME.csv: names that differ in case only are one file on many systems
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The key is the folded name and the value is the name as first written, so the message can
    // show both spellings.
    if (const auto [at, added] = names.emplace(folded, run.name); !added)
      return fail(at->second == run.name
                      ? "the run name '" + run.name + "' is given twice: give each run a NAME of its own"
                      : "the run names '" + at->second + "' and '" + run.name +
                            "' differ in case only, and name one file on many systems: give each run a NAME of its own");
    std::error_code ec;
    // The error_code keeps the check from throwing. Any error reads as the folder not being there.
    if (!fs::is_directory(pathOf(run.folder), ec)) return fail("the folder " + run.directory + " is not there, or not a folder");
    reading.runs.push_back(std::move(run));
  }
  // Only a file with no run lines gets this error. A failed line has already returned.
  if (reading.runs.empty()) reading.error = name + ": no run in it (a line DIR PROFILE SECONDS [LEVEL] [NAME] each)";
  return reading;
}

CampaignReading readCampaign(const std::string& path) {
  std::string text;
  if (!readWholeFile(pathOf(path), text)) return {{}, "cannot read the campaign file " + path};
  // The base is the campaign file's own folder, so relative DIR and PROFILE paths are resolved
  // from there. A bare file name gives an empty base, which leaves them relative to the current
  // directory.
  return parseCampaign(text, path, textOf(pathOf(path).parent_path()));
}

}  // namespace quarvel::random
