// Runs the real quarvel binary at a pseudo-terminal, as an operator at a
// console would: standard input, output and error are the terminal. POSIX
// only.
#pragma once

#include <filesystem>
#include <string>

namespace quarvel::test {

struct TerminalOutcome {
  std::string console;  // standard output and error as the terminal showed them, in order
  int exitStatus = -1;
};

// Runs quarvel in `dir` with `typed` as the operator's keystrokes, then the
// end-of-input key. The terminal does not echo the keystrokes and passes
// line feeds through as they are, so `console` holds the run's own output
// only. Input is read a line at a time, as a terminal delivers it.
TerminalOutcome runAtTerminal(const std::filesystem::path& dir, const std::string& typed);

}  // namespace quarvel::test
