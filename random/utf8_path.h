// File names: the program holds them as UTF-8 text (arguments, messages,
// the profile's name), the file functions take std::filesystem::path. On
// Windows a path made from a plain string, or turned back into one, goes
// through the C library's code page, which is not UTF-8 and cannot hold
// every script; these two functions convert as UTF-8 on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quarvel::random {

// The path named by UTF-8 text.
std::filesystem::path pathOf(std::string_view utf8);

// The path's name as UTF-8 text.
std::string textOf(const std::filesystem::path& path);

}  // namespace quarvel::random
