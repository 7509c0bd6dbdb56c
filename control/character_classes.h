// The character classes that are one rule wherever quarvel reads text: white
// space as standard formatted input knows it (blank, tab, line feed,
// vertical tab, form feed, carriage return) and the decimal digits. An
// overload per character type, so that no caller converts. A reader whose
// rule differs on purpose keeps its own and says why (quarvel-random's
// transfer file rows: a line feed ends a row there, it separates no words).
#pragma once

namespace quarvel {

constexpr bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool isSpace(char c) { return isSpace(static_cast<unsigned char>(c)); }
constexpr bool isSpace(int c) { return c >= 0 && c <= 0xFF && isSpace(static_cast<unsigned char>(c)); }  // EOF is none

constexpr bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool isDigit(char c) { return isDigit(static_cast<unsigned char>(c)); }

}  // namespace quarvel
