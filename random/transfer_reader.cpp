// Reading a transfer file. See transfer_reader.h.
#include "random/transfer_reader.h"

#include <charconv>
#include <cmath>

#include "output/transfer_file_name.h"
#include "random/text_input.h"

namespace quarvel::random {

namespace {

// The next word of `line` from `at` (spaces, tabs and CR separate words);
// empty at the end of the line. Its own class, not white space at large:
// the line feed has ended the row already and separates no words here.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Leaves at just past the word it returns, so each call goes on where the last one stopped.
std::string_view nextWord(std::string_view line, std::size_t& at) {
  while (at < line.size() && isSpace(line[at])) ++at;
  const std::size_t start = at;
  while (at < line.size() && !isSpace(line[at])) ++at;
  return line.substr(start, at - start);
}

}  // namespace

TransferReading readTransferText(std::string_view text) {
  TransferReading reading;
  SkippedRows& skipped = reading.skipped;
  Sweep& sweep = reading.sweep;
  // One row per 56-byte row, plus one so a short text reserves too; longer rows only make the
  // vectors grow again.
  sweep.frequency.reserve(text.size() / 56 + 1);
  sweep.value.reserve(text.size() / 56 + 1);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line feed is still read; the loop ends once nothing follows it.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    std::size_t at = 0;
    const std::string_view first = nextWord(line, at);
    // A line of separators alone is blank and is not counted in rows.
    if (first.empty()) continue;
    ++reading.rows;
    // Any words after the second, such as the stress and reference acceleration columns, are
    // ignored.
    const std::string_view second = nextWord(line, at);
    std::optional<double> frequency = parseNumber(first);
    std::optional<double> value = second.empty() ? std::nullopt : parseNumber(second);
    // The first failing test decides the count, so each row lands under one reason: a row with
    // frequency nan and value inf counts as a non-finite value.
    if (!frequency || !value) {
      ++skipped.unreadable;
    } else if (!std::isfinite(*value)) {
      ++skipped.nonFiniteValue;
    } else if (!std::isfinite(*frequency)) {
      ++skipped.nonFiniteFrequency;
    } else if (*frequency <= 0.0) {
      ++skipped.nonPositiveFrequency;
    } else if (!sweep.frequency.empty() && *frequency <= sweep.frequency.back()) {
      ++skipped.notIncreasing;
    } else if (*value < 0.0) {
      ++skipped.negativeValue;
    } else {
      sweep.frequency.push_back(*frequency);
      sweep.value.push_back(*value);
    }
  }
  return reading;
}

std::optional<long long> elementIdOf(std::string_view fileName) { return transferFileIdentifier(fileName); }

namespace {

std::string counted(std::size_t n, const char* singular, const char* plural) {
  return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

// Reasons in skip-rule order, zero counts left out: 2 unreadable and 1 negative give "2
// unreadable, 1 with a negative transfer value".
std::string reasons(const SkippedRows& s) {
  const struct {
    std::size_t count;
    const char* why;
  } all[] = {
      {s.unreadable, "unreadable"},
      {s.nonFiniteValue, "with a non-finite transfer value"},
      {s.nonFiniteFrequency, "with a non-finite frequency"},
      {s.nonPositiveFrequency, "with a frequency of 0 or below"},
      {s.notIncreasing, "with a frequency not above the previous row's"},
      {s.negativeValue, "with a negative transfer value"},
  };
  std::string text;
  for (const auto& reason : all) {
    if (reason.count == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(reason.count) + " " + reason.why;
  }
  return text;
}

}  // namespace

std::string skipNote(const std::string& fileName, const TransferReading& reading) {
  if (reading.rows == 0) return " skipped empty file " + fileName;
  const std::string why = reasons(reading.skipped);
  // Too few kept rows are noted even when none was skipped: a file of one good row gives "1 usable
  // row of 1, at least 2 needed" with no reasons.
  if (!reading.usable()) {
    std::string note = " skipped file " + fileName + ": " + counted(reading.sweep.size(), "usable row", "usable rows") +
                       " of " + std::to_string(reading.rows) + ", at least 2 needed";
    return why.empty() ? note : note + " (" + why + ")";
  }
  // A usable file with every row kept gets an empty note.
  if (reading.skipped.total() == 0) return {};
  return " skipped " + std::to_string(reading.skipped.total()) + " of " +
         counted(reading.rows, "row", "rows") + " in " + fileName + ": " + why;
}

}  // namespace quarvel::random
