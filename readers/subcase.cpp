// Subcases. See subcase.h.
#include "readers/subcase.h"

#include <algorithm>

#include "control/character_classes.h"
#include "control/report_markers.h"
#include "control/report_stream.h"
#include "control/token_slots.h"
#include "readers/block_header.h"

namespace quarvel {

namespace {

// The next white-space-separated word at or after `at`, which moves past it;
// empty at the line's end.
std::string_view nextWord(std::string_view line, std::size_t& at) {
  while (at < line.size() && isSpace(line[at])) ++at;
  // When `at` has already reached the line's end, `start` equals `at` and the substring is empty,
  // which the caller's loop takes as "no more words".
  const std::size_t start = at;
  while (at < line.size() && !isSpace(line[at])) ++at;
  return line.substr(start, at - start);
}

// Keeps `subcases` ascending with each value once: lower_bound finds the first element not less
// than `subcase`, and it is inserted there only if that element differs. For {1, 3}, adding 2
// inserts before 3, giving {1, 2, 3}; adding 3 again finds 3 and changes nothing.
void addInOrder(std::vector<std::int32_t>& subcases, std::int32_t subcase) {
  const auto place = std::lower_bound(subcases.begin(), subcases.end(), subcase);
  if (place == subcases.end() || *place != subcase) subcases.insert(place, subcase);
}

// The subcase of the header in slot 3 when it is an acceleration or a
// stress header.
std::optional<std::int32_t> subcaseOfBlockHeader() {
  const LineSlot& header = windowSlot(kNewestLine);
  // Headers of any other kind give no subcase, even when the frequency line names one.
  if (!containsMarker(header, kAccelerationHeader) && !containsMarker(header, kStressHeader)) return std::nullopt;
  return subcaseNamed(windowSlot(kFrequencyLine).view());
}

}  // namespace

std::optional<std::int32_t> subcaseNamed(std::string_view frequencyLine) {
  std::size_t at = 0;
  // Only the first word that is exactly "SUBCASE" counts, because both branches after it return; a
  // later "SUBCASE" in the line is never looked at.
  for (std::string_view word = nextWord(frequencyLine, at); !word.empty(); word = nextWord(frequencyLine, at)) {
    if (word != "SUBCASE") continue;
    std::string_view number = nextWord(frequencyLine, at);
    // In the "SUBCASE = 2" form the "=" is its own word and is skipped, so `number` becomes "2".
    if (number == "=") number = nextWord(frequencyLine, at);
    // A line ending at "SUBCASE" or at "SUBCASE =" names no subcase.
    if (number.empty()) return std::nullopt;
    return integerValue(number);
  }
  return std::nullopt;
}

void noteSubcaseOfHeader() {
  if (const std::optional<std::int32_t> subcase = subcaseOfBlockHeader()) addInOrder(subcasesSeen, *subcase);
}

SubcaseSurvey surveySubcases() {
  SubcaseSurvey survey;
  // The survey reads from the report's start, so the counter is reset with it and then counts one
  // step per header found.
  rewindReport();
  lineCounter = 0;
  for (; findHeader(kComplexHeaderStart); ++lineCounter) {
    const std::optional<std::int32_t> subcase = subcaseOfBlockHeader();
    if (!subcase) continue;
    addInOrder(survey.named, *subcase);
    // Only headers of the chosen subcase set the flags; one header can set acceleration and
    // another stress.
    if (*subcase != chosenSubcase) continue;
    if (containsMarker(windowSlot(kNewestLine), kAccelerationHeader)) survey.chosenHasAcceleration = true;
    if (containsMarker(windowSlot(kNewestLine), kStressHeader)) survey.chosenHasStress = true;
  }
  return survey;
}

std::string subcaseListText(const std::vector<std::int32_t>& subcases) {
  std::string text;
  for (std::size_t i = 0; i < subcases.size(); ++i) {
    // ", " goes before each later item, and " and " before the last one. For {1, 2, 3}: i=1 adds
    // ", ", and i=2 has i+1 == 3, so it adds " and ", giving "1, 2 and 3". An empty list gives "".
    if (i > 0) text += i + 1 == subcases.size() ? " and " : ", ";
    text += std::to_string(subcases[i]);
  }
  return text;
}

}  // namespace quarvel
