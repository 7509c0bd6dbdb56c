// File names as UTF-8 text and as paths. See utf8_path.h.
#include "random/utf8_path.h"

namespace quarvel::random {

std::filesystem::path pathOf(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));  // on POSIX the bytes as they are
}

std::string textOf(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace quarvel::random
