// The operator's answers. See answers.h.
#include "control/answers.h"

#include "control/character_classes.h"

#include <cstdio>
#include <optional>
#include <utility>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "control/decimal_number.h"

namespace quarvel {

AnswerSource console = AnswerSource::standardInput();

int AnswerSource::get() {
  if (!pushBack_.empty()) {
    int c = static_cast<unsigned char>(pushBack_.back());
    pushBack_.pop_back();
    return c;
  }
  if (!fromText_) return std::getchar();
  if (next_ == text_.size()) return EOF;
  return static_cast<unsigned char>(text_[next_++]);
}

void AnswerSource::unget(int c) {
  if (c != EOF) pushBack_.push_back(static_cast<char>(c));
}

bool consoleIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stdin)) != 0;
#else
  return isatty(fileno(stdin)) != 0;
#endif
}

namespace {

int skipSpace(AnswerSource& source) {
  int c = source.get();
  while (isSpace(c)) c = source.get();
  return c;
}

// A decimal integer with optional sign. When no number stands there, or the
// input has ended, nothing is consumed and the result is false.
bool readInteger(AnswerSource& source, std::int32_t& value, std::string& text) {
  int c = skipSpace(source);
  int sign = 0;
  if (c == '+' || c == '-') {
    sign = c;
    c = source.get();
  }
  if (c < '0' || c > '9') {
    source.unget(c);
    if (sign != 0) source.unget(sign);
    return false;
  }
  text.clear();
  if (sign != 0) text.push_back(static_cast<char>(sign));
  std::int64_t magnitude = 0;
  while (c >= '0' && c <= '9') {
    if (magnitude <= std::int64_t{1} << 32) magnitude = magnitude * 10 + (c - '0');
    text.push_back(static_cast<char>(c));
    c = source.get();
  }
  source.unget(c);
  value = saturatedInt32(sign == '-', magnitude);
  return true;
}

// The word that stands where an answer was expected: the invalid answer,
// or the end of the input.
NumberAnswer notANumber(AnswerSource& source) {
  std::optional<std::string> word = readWordAnswer(source);
  if (!word) return {AnswerKind::EndOfInput, 0, {}};
  return {AnswerKind::Invalid, 0, std::move(*word)};
}

// A quoted answer after its opening quote: up to the closing quote, which
// is consumed, or to the end of the line, which stays unread.
std::string readQuotedRest(AnswerSource& source) {
  std::string word;
  int c = source.get();
  while (c != EOF && c != '"' && c != '\n') {
    word.push_back(static_cast<char>(c));
    c = source.get();
  }
  if (c == '\n') {
    source.unget(c);
    if (!word.empty() && word.back() == '\r') word.pop_back();  // a line typed with CR LF
  }
  return word;
}

// When the next answer is quoted, reads it whole and answers it as one
// argument by `read`; otherwise nullopt, and nothing is consumed but white
// space.
std::optional<NumberAnswer> quotedNumber(NumberAnswer (*read)(AnswerSource&), AnswerSource& source) {
  const int c = skipSpace(source);
  if (c != '"') {
    source.unget(c);
    return std::nullopt;
  }
  return readWholeArgument(read, readQuotedRest(source));
}

}  // namespace

std::optional<std::string> readWordAnswer(AnswerSource& source) {
  int c = skipSpace(source);
  if (c == EOF) return std::nullopt;
  if (c == '"') return readQuotedRest(source);
  std::string word;
  while (c != EOF && !isSpace(c)) {
    word.push_back(static_cast<char>(c));
    c = source.get();
  }
  source.unget(c);
  return word;
}

NumberAnswer readAxisAnswer(AnswerSource& source) {
  if (std::optional<NumberAnswer> quoted = quotedNumber(readAxisAnswer, source)) return *quoted;
  NumberAnswer answer;
  if (readInteger(source, answer.value, answer.text)) {
    answer.kind = answer.value >= 1 && answer.value <= 3 ? AnswerKind::Valid : AnswerKind::Invalid;
    return answer;
  }
  answer = notANumber(source);
  if (answer.kind == AnswerKind::Invalid && answer.text.size() == 1) {
    switch (answer.text[0]) {
      case 'X': case 'x': return {AnswerKind::Valid, 1, {}};
      case 'Y': case 'y': return {AnswerKind::Valid, 2, {}};
      case 'Z': case 'z': return {AnswerKind::Valid, 3, {}};
      default: break;
    }
  }
  return answer;
}

NumberAnswer readNodeAnswer(AnswerSource& source) {
  if (std::optional<NumberAnswer> quoted = quotedNumber(readNodeAnswer, source)) return *quoted;
  NumberAnswer answer;
  if (readInteger(source, answer.value, answer.text)) {
    answer.kind = AnswerKind::Valid;
    return answer;
  }
  return notANumber(source);
}

NumberAnswer readWholeArgument(NumberAnswer (*read)(AnswerSource&), std::string_view argument) {
  AnswerSource source = AnswerSource::argument(argument);
  NumberAnswer answer = read(source);
  if (answer.kind == AnswerKind::Valid && skipSpace(source) == EOF) return answer;
  return {AnswerKind::Invalid, 0, std::string(argument)};
}

void discardLine(AnswerSource& source) {
  for (int c = source.get(); c != EOF && c != '\n';) c = source.get();
}

}  // namespace quarvel
