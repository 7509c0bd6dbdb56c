// The operating system's side of the end-to-end harnesses: a fresh
// temporary directory, one child process with its standard streams
// redirected to files, run to its end (POSIX systems fork and exec, Windows
// uses CreateProcess), a program's console text as it meant it, and whether
// a Windows build runs under Wine.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quarvel::test {

// The whole content of a file, byte for byte.
std::string slurp(const std::filesystem::path& path);

// A new directory of a unique name, `prefix` and digits, in the temporary
// directory.
std::filesystem::path makeUniqueDirectory(const std::string& prefix);

struct ChildRun {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // after the program name
  std::filesystem::path directory;     // the child's working directory
  std::filesystem::path input;         // read as standard input
  std::filesystem::path output;        // standard output, created or truncated
  std::filesystem::path errors;        // standard error; empty: the test's own
  std::map<std::string, std::string> environment;  // variables set or replaced for the child
  // POSIX, under root: the child runs as the user nobody, to whom file
  // permissions apply. Ignored elsewhere.
  bool asNobodyUnderRoot = false;
};

// Runs the child to its end and returns its exit status: the code it exited
// with, or on POSIX 128 + the signal that ended it. Throws when it cannot
// be started at all.
int runChild(const ChildRun& run);

// A program that a child run with asNobodyUnderRoot can start. Under root
// on POSIX: a copy of `program` in a fresh folder of mode 0755 in the
// temporary directory, since the build folder may lie in a private one (a
// clone in a folder of mode 0700, or in root's home) that nobody cannot
// pass through. Empty, with `whyNot` set, when nobody cannot start even the
// copy (no such user, a temporary directory closed to others). Elsewhere
// `program` itself. The caller removes the copy's folder, its parent.
std::filesystem::path programForNobody(const std::filesystem::path& program, std::string& whyNot);

// A program's standard output or error as the program wrote it. On Windows
// both are in text mode, which turns each line feed into CR LF; taking every
// CR LF back as a line feed undoes exactly that, and keeps a CR the program
// wrote itself. Elsewhere the text is returned as it is.
std::string consoleText(std::string written);

// True when this Windows build runs under Wine, whose file system is far
// slower than Windows's at some things; false on Windows and elsewhere.
bool runningUnderWine();

}  // namespace quarvel::test
