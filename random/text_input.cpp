// Text input. See text_input.h.
#include "random/text_input.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace quarvel::random {

// A directory is refused before opening, its error code ignored, so it gives false like any file
// that cannot be read; content is cleared only once the file has opened, so a failed open leaves
// it untouched.
bool readWholeFile(const std::filesystem::path& path, std::string& content) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  content.clear();
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) content.append(buffer, static_cast<std::size_t>(in.gcount()));
  // The loop ends at end of file, which also sets failbit, so only badbit marks a failed read.
  return !in.bad();
}

// Runs of separators give no empty words; the views point into line's text and live no longer than
// it.
std::vector<std::string_view> splitWords(std::string_view line, std::string_view separators) {
  std::vector<std::string_view> words;
  std::size_t at = line.find_first_not_of(separators);
  while (at != std::string_view::npos) {
    std::size_t end = line.find_first_of(separators, at);
    words.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    at = end == std::string_view::npos ? end : line.find_first_not_of(separators, end);
  }
  return words;
}

std::optional<double> parseNumber(std::string_view word) {
  // from_chars takes a leading '-' but not '+'.
  if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  double value = 0.0;
  const char* end = word.data() + word.size();
  auto [stop, error] = std::from_chars(word.data(), end, value);
  // Here stop still lies past the digits, so trailing text is still refused below; strtod turns
  // 1e400 into infinity.
  if (error == std::errc::result_out_of_range) {
    // Too large in magnitude is infinite, too small is zero: let the callers'
    // range checks speak.
    std::string copy(word);
    value = std::strtod(copy.c_str(), nullptr);
  } else if (error != std::errc{}) {
    return std::nullopt;
  }
  if (stop != end) return std::nullopt;
  return value;
}

}  // namespace quarvel::random
