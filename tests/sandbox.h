// The sandbox of the end-to-end tests of both programs: a private working
// directory in the temporary directory, removed with the object, where a
// test lays out its inputs, runs a program as a child process, and sees
// which files the run created or changed. The harnesses (e2e_harness for
// quarvel, random/random_harness for quarvel-random) run their program
// through it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/os_support.h"

namespace quarvel::test {

// One child run's console: what it wrote, as consoleText() gives it back.
struct ProgramRun {
  int exitStatus = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

class Sandbox {
 public:
  // The working directory is `work` in a fresh folder whose name begins
  // with `prefix`; beside it, the folder of addProgram()'s programs.
  explicit Sandbox(const std::string& prefix = "quarvel-e2e-");
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& dir() const { return work_; }
  // The folder above dir(), which holds the runs' standard streams.
  const std::filesystem::path& root() const { return root_; }
  // The folder of the programs addProgram() puts in place.
  std::filesystem::path programFolder() const { return root_ / "bin"; }

  // Writes a file of the working directory (its folders made as needed);
  // a run that leaves it as written does not count it as written.
  void writeFile(const std::string& name, const std::string& content);
  std::string readFile(const std::string& name) const;
  // Copies the files of `from` whose names end in `suffix` into the folder
  // `to` of the working directory.
  void copyFiles(const std::filesystem::path& from, const std::string& suffix, const std::string& to = "");
  // Puts an executable script `name` in programFolder() (a stand-in
  // gnuplot, say).
  void addProgram(const std::string& name, const std::string& script);

  // Runs `child.program` with `input` as its standard input (then end of
  // input), its standard streams taken into files beside the working
  // directory. The child's directory is the working directory unless
  // `child.directory` names another. `child.input`, `child.output` and
  // `child.errors` are the sandbox's to set.
  ProgramRun runProgram(ChildRun child, const std::string& input);

  // The files below the working directory that the last run created or
  // changed, by name relative to it ('/' between folders), with their
  // bytes: those of the working directory itself, or with
  // Depth::ThroughFolders also those of its folders. Links are left out.
  enum class Depth { TopFolder, ThroughFolders };
  std::map<std::string, std::string> changedFiles(Depth depth = Depth::TopFolder) const;

 private:
  std::filesystem::path root_;
  std::filesystem::path work_;
  std::map<std::string, std::string> before_;  // files written by the test
};

}  // namespace quarvel::test
