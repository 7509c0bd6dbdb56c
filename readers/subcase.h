// Subcases: a report of several excitations (X, Y and Z as subcases 1, 2
// and 3 of one run) prints each subcase's blocks in turn, and each block's
// frequency line names its subcase: the first word that is exactly
// "SUBCASE", followed by the number, or by "=" and the number
// ("... SUBCASE 2   AT FREQUENCY ..." and "0   SUBCASE = 2   FREQUENCY = ...").
//
// With --subcase N every header search takes a header line for a header
// only when the frequency line in the window then (slot 1) names subcase N;
// any other header is an ordinary line to it. Without the option every
// header is taken, as it always was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/line_window.h"
#include "control/run_state.h"

namespace quarvel {

// The subcase a frequency line names, read as an identifier is (an optional
// sign and the leading digits; 0 without digits); none when no word is
// exactly "SUBCASE" or nothing follows it.
std::optional<std::int32_t> subcaseNamed(std::string_view frequencyLine);

// Whether the header in window slot 3 opens a block the run reads: always
// without --subcase, with it when the frequency line names the subcase asked for.
inline bool headerOfChosenSubcase() {
  return !subcaseChosen || subcaseNamed(windowSlot(kFrequencyLine).view()) == chosenSubcase;
}

// Adds the subcase that the frequency line of the header in slot 3 names,
// if any, to subcasesSeen (kept in order, each once).
void noteSubcaseOfHeader();

// What one read of the whole report from its start finds: every subcase
// its acceleration and stress headers name, in order, and whether one of
// each kind names the subcase asked for. The window and the line counter
// are left as that read leaves them.
struct SubcaseSurvey {
  std::vector<std::int32_t> named;
  bool chosenHasAcceleration = false;
  bool chosenHasStress = false;
};
SubcaseSurvey surveySubcases();

// A list of subcases as the messages write it: "1", "1 and 2", "1, 2 and 3".
std::string subcaseListText(const std::vector<std::int32_t>& subcases);

}  // namespace quarvel
