// Text input shared by the transfer files, the profile file and the
// options: a whole file, the words of a line, a number in a word.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::random {

// The whole content of a file; false when it cannot be opened or read (a
// directory included).
bool readWholeFile(const std::filesystem::path& path, std::string& content);

// The words of `line`, split at any of the characters in `separators`.
std::vector<std::string_view> splitWords(std::string_view line, std::string_view separators);

// The number that is the whole word: decimal or scientific notation with an
// optional sign, or inf, infinity, nan (any case, optional sign); nullopt
// for anything else.
std::optional<double> parseNumber(std::string_view word);

}  // namespace quarvel::random
