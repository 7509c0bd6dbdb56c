// The character classes that are one rule wherever quarvel reads text: white
// space as standard formatted input knows it (blank, tab, line feed,
// vertical tab, form feed, carriage return) and the decimal digits. An
// overload per character type, so that no caller converts. A reader whose
// rule differs on purpose keeps its own and says why (quarvel-random's
// transfer file rows: a line feed ends a row there, it separates no words).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace quarvel {

constexpr bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool isSpace(char c) { return isSpace(static_cast<unsigned char>(c)); }
constexpr bool isSpace(int c) { return c >= 0 && c <= 0xFF && isSpace(static_cast<unsigned char>(c)); }  // EOF is none

constexpr bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool isDigit(char c) { return isDigit(static_cast<unsigned char>(c)); }

// How many of eight characters, loaded little-endian into `eight` (the
// first in the lowest byte), are decimal digits before the first that is
// not: 0 to 8, the digits of a number in one step.
constexpr std::size_t leadingDigitBytes(std::uint64_t eight) {
  // Per byte: zero exactly when it is '0'..'9' (no carry crosses bytes).
  const std::uint64_t other = ((eight & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u) |
                              (((eight & 0x0F0F0F0F0F0F0F0Fu) + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u);
  const std::uint64_t flagged = (other | ((other & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu)) & 0x8080808080808080u;
  return flagged == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(flagged)) / 8;
}

}  // namespace quarvel
