// A campaign file: several runs of quarvel-random in one call, one run a
// line, its words separated by blanks:
//
//   DIR PROFILE SECONDS [LEVEL] [NAME]
//
// the folder of transfer files, a profile file or built-in name, the
// duration in seconds, an optional level shift ("+3dB", "-1.5dB") and an
// optional run name ("X-qual"; else the folder's name). '#' starts a
// comment that runs to the end of the line; blank lines are allowed; lines
// may end in LF or CR LF. Relative folders and profile files are relative
// to the campaign file's folder. Run names are unique, also when case is
// ignored, and name a file of their own, NAME.csv, beside campaign.csv.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::random {

struct CampaignRun {
  std::string name;
  std::string directory;  // as written in the file
  std::string folder;     // the folder to read: relative ones joined to the campaign file's
  std::string profile;    // as written in the file: a built-in name or a file
  std::string profilePath;  // the profile to load: a built-in name, or the file joined likewise
  double seconds = 0.0;
  double levelDb = 0.0;
  std::size_t line = 0;
};

struct CampaignReading {
  std::vector<CampaignRun> runs;
  std::string error;  // "FILE line N: what", or "FILE: what"
};

// Parses a campaign file's text; `name` names the file in messages and
// `base` is its folder (UTF-8), to which relative paths are joined.
CampaignReading parseCampaign(std::string_view text, const std::string& name, const std::string& base);

// Reads and parses the campaign file `path`.
CampaignReading readCampaign(const std::string& path);

// The name a run gets from its folder when the line gives none: the
// folder's last part ("axes/x/" gives "x"; "." the folder's own name).
std::string folderRunName(const std::string& folder);

}  // namespace quarvel::random
