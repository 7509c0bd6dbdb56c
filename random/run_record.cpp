// The run record read back. See run_record.h.
#include "random/run_record.h"

#include <charconv>
#include <cmath>
#include <set>
#include <system_error>

#include "random/text_input.h"
#include "random/transfer_reader.h"

namespace quarvel::random {

namespace {

// Strips spaces and tabs at both ends, and also a trailing carriage return, so CR LF lines read
// like LF ones; a carriage return at the front is kept.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Accepts only text that is wholly a base-10 integer that fits in Integer: from_chars takes no
// leading '+' or blank, so "+3" and "3 " fail, and a value out of range sets an error, so it also
// gives nullopt; for std::size_t, "-1" fails.
template <typename Integer>
std::optional<Integer> wholeNumber(std::string_view text) {
  Integer value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace

// Reads one line at a time and stops at the first bad line. The counted line numbers include blank
// and comment lines, so they match the file as an editor shows it.
RunRecordReading parseRunRecord(std::string_view text) {
  RunRecord record;
  std::optional<std::size_t> declaredFiles;
  // Keys met so far. Only transfer_file may repeat, so a key this reader does not know is also
  // rejected when it is given twice.
  std::set<std::string, std::less<>> seen;
  std::size_t lineNumber = 0;
  // Captures lineNumber by reference, so the message names the line being read when fail is
  // called.
  auto fail = [&](const std::string& what) {
    return RunRecordReading{std::nullopt, std::string(kRunRecordName) + " line " + std::to_string(lineNumber) + ": " +
                                              what};
  };
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // A last line with no '\n' takes the rest of the text. A trailing '\n' leaves the text empty,
    // so the loop ends without counting another line.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("expected key = value");
    const std::string key(trimmed(line.substr(0, equals)));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (key.empty()) return fail("no key before '='");
    if (key != "transfer_file" && !seen.insert(key).second) return fail(key + " given twice");
    std::string quoted = "'";  // appended, not "'" + string: GCC 12 warns falsely on that form (its bug 105329)
    quoted.append(value).append("'");
    if (key == "quarvel_version") {
      record.version = value;
    } else if (key == "report") {
      record.report = value;
    } else if (key == "report_size") {
      record.reportSize = value;
    } else if (key == "report_modified") {
      record.reportModified = value;
    } else if (key == "axis") {
      record.axis = wholeNumber<int>(value);
      if (!record.axis || *record.axis < 1 || *record.axis > 3) return fail("axis " + quoted + " is not 1, 2 or 3");
    } else if (key == "reference_node") {
      record.referenceNode = wholeNumber<long long>(value);
      if (!record.referenceNode) return fail("reference_node " + quoted + " is not an integer");
    } else if (key == "gravity") {
      // Gravity must be finite and above 0: "386" passes, while "0", "-1" and "inf" fail.
      record.gravity = parseNumber(value);
      if (!record.gravity || !std::isfinite(*record.gravity) || *record.gravity <= 0.0)
        return fail("gravity " + quoted + " is not a number above 0");
    } else if (key == "stress_column") {
      record.stressColumn = wholeNumber<int>(value);
      if (!record.stressColumn || *record.stressColumn < 1) return fail("stress_column " + quoted + " is not a word number");
    } else if (key == "subcase") {
      // Kept even when the value is empty, so an empty subcase still differs from one that is
      // absent.
      record.subcase = std::string(value);
    } else if (key == "form") {
      record.form = value;
    } else if (key == "transfer_files") {
      declaredFiles = wholeNumber<std::size_t>(value);
      if (!declaredFiles) return fail("transfer_files " + quoted + " is not a whole number");
    } else if (key == "transfer_file") {
      // The text is split at its last blank: "12_stress01.dat 400" gives the name
      // "12_stress01.dat" and 400 rows. A value with no blank gives no row count and fails.
      const std::size_t blank = value.find_last_of(" \t");
      const std::string_view name = blank == std::string_view::npos ? value : trimmed(value.substr(0, blank));
      const std::optional<std::size_t> rows =
          blank == std::string_view::npos ? std::nullopt : wholeNumber<std::size_t>(value.substr(blank + 1));
      if (!elementIdOf(name) || !rows) return fail("transfer_file " + quoted + " is not '<id>_stressHH.dat <rows>'");
      record.files.push_back({std::string(name), *rows});
    } else {
      // Only the last value is stored, but a repeated unknown key has already failed above.
      record.others[key] = value;
    }
  }
  // These checks run after the whole text is read, so their messages carry no line number.
  if (!declaredFiles) return {std::nullopt, std::string(kRunRecordName) + ": no transfer_files line"};
  if (*declaredFiles != record.files.size())
    return {std::nullopt, std::string(kRunRecordName) + ": transfer_files says " + std::to_string(*declaredFiles) +
                              " but " + std::to_string(record.files.size()) + " transfer_file lines follow"};
  return {std::move(record), {}};
}

RunRecordReading readRunRecord(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kRunRecordName;
  std::error_code error;
  // A missing file gives an empty reading, with no record and no error. An error while checking
  // whether it exists also gives this empty reading.
  if (!std::filesystem::exists(path, error)) return {};
  std::string text;
  if (!readWholeFile(path, text)) return {std::nullopt, std::string("cannot read ") + kRunRecordName};
  return parseRunRecord(text);
}

}  // namespace quarvel::random
