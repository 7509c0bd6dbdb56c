// The operator's answers: the source they are read from and the rules that
// read a report name, an excitation axis and a reference node.
//
// On standard input the answers are white-space-separated words, or text
// in double quotes (a name with blanks): what
// follows an answer stays unread for the next prompt, so a script can pipe
// all three on one line. A command-line argument holds one answer and
// nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel {

// Characters with push-back of any depth. An integer read that meets text
// that is not a number leaves the text unread, which needs more push-back
// than stdio promises, so the source keeps its own.
class AnswerSource {
 public:
  static AnswerSource standardInput() { return AnswerSource{}; }
  static AnswerSource argument(std::string_view text) { return AnswerSource{text}; }

  int get();  // the next character, or EOF
  void unget(int c);

 private:
  AnswerSource() = default;
  explicit AnswerSource(std::string_view text) : fromText_(true), text_(text) {}

  bool fromText_ = false;  // false: standard input
  std::string_view text_;
  std::size_t next_ = 0;   // into text_
  std::string pushBack_;   // unread characters, last one first
};

// Standard input, shared by the three prompts of a run.
extern AnswerSource console;

// Whether standard input is a terminal: an operator types the answers, and
// one that is not valid is asked for again.
bool consoleIsTerminal();

enum class AnswerKind {
  Valid,
  Invalid,     // `text` holds the answer as given
  EndOfInput,  // the input ended before any answer
};

struct NumberAnswer {
  AnswerKind kind = AnswerKind::EndOfInput;
  std::int32_t value = 0;  // when Valid
  std::string text;        // when Invalid
};

// The next answer, of any length, or nullopt at the end of the input: a
// white-space-delimited word, or, when it begins with a double quote, the
// text up to the next double quote, blanks included, or to the end of the
// line when no second quote follows (the quotes are not part of it).
std::optional<std::string> readWordAnswer(AnswerSource& source);

// Both number answers may be quoted as a whole; a quoted answer must then
// be the number and nothing else.
//
// The excitation axis: an integer that reads as 1, 2 or 3, or the word X, Y
// or Z in either case. What follows stays unread; an invalid word is
// consumed.
NumberAnswer readAxisAnswer(AnswerSource& source);

// The reference node: a decimal integer with optional sign, saturated to 32
// bits. What follows stays unread; an invalid word is consumed.
NumberAnswer readNodeAnswer(AnswerSource& source);

// An answer given as a command-line argument: `read` must take all of it
// but white space, or the whole argument is the invalid answer.
NumberAnswer readWholeArgument(NumberAnswer (*read)(AnswerSource&), std::string_view argument);

// Drops what is left of the line being read, its line feed included.
void discardLine(AnswerSource& source);

}  // namespace quarvel
