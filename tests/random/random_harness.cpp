// End-to-end harness of quarvel-random. See random_harness.h.
#include "tests/random/random_harness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/os_support.h"

namespace quarvel::test {

namespace fs = std::filesystem;


RandomSandbox::RandomSandbox() {
  root_ = makeUniqueDirectory("quarvel-random-e2e-");
  work_ = root_ / "work";
  fs::create_directory(work_);
  fs::create_directory(root_ / "bin");
}

RandomSandbox::~RandomSandbox() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void RandomSandbox::writeFile(const std::string& name, const std::string& content) {
  fs::create_directories((work_ / name).parent_path());
  std::ofstream out(work_ / name, std::ios::binary);
  out << content;
  before_[name] = content;
}

void RandomSandbox::copyFiles(const fs::path& from, const std::string& suffix, const std::string& to) {
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.size() < suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    writeFile(to.empty() ? name : to + "/" + name, slurp(entry.path()));
  }
}

void RandomSandbox::addProgram(const std::string& name, const std::string& script) {
  const fs::path program = root_ / "bin" / name;
  std::ofstream(program, std::ios::binary) << script;
  fs::permissions(program, fs::perms::owner_all);
}

RandomRun RandomSandbox::run(const std::vector<std::string>& args, bool gnuplotOnPath,
                             const std::string& subdirectory) {
  const fs::path where = subdirectory.empty() ? work_ : work_ / subdirectory;
  const fs::path output = root_ / "stdout.txt";
  const fs::path errors = root_ / "stderr.txt";
  const fs::path noInput = root_ / "stdin.txt";  // empty: the run reads nothing from standard input
  std::ofstream(noInput, std::ios::binary).flush();
  ChildRun child{QUARVEL_RANDOM_BINARY, args, where, noInput, output, errors, {}, false};
  if (!gnuplotOnPath) child.environment["PATH"] = (root_ / "bin").string();

  RandomRun outcome;
  outcome.exitStatus = runChild(child);
  outcome.output = consoleText(slurp(output));
  outcome.errors = consoleText(slurp(errors));
  for (const auto& entry : fs::recursive_directory_iterator(work_)) {
    if (!entry.is_regular_file()) continue;
    std::string name = fs::relative(entry.path(), work_).generic_string();
    std::string content = slurp(entry.path());
    auto prior = before_.find(name);
    if (prior == before_.end() || prior->second != content) outcome.written[name] = content;
  }
  return outcome;
}

namespace {

// " %12.4e" with three exponent digits.
std::string field(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4e", value);
  std::string s = text;
  const std::size_t e = s.find('e');
  const std::string digits = s.substr(e + 2);
  s = s.substr(0, e + 2) + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
  std::snprintf(text, sizeof text, " %12s", s.c_str());
  return text;
}

std::string field(const std::string& word) {
  char text[32];
  std::snprintf(text, sizeof text, " %12s", word.c_str());
  return text;
}

}  // namespace

std::string transferRow(double frequency, const std::string& transfer) {
  return field(frequency) + field(transfer) + field(1.0) + field(1.0) + "  \r\n";
}

std::string transferRow(double frequency, double transfer) {
  return field(frequency) + field(transfer) + field(1.0) + field(1.0) + "  \r\n";
}

std::string transferRows(const std::vector<std::pair<double, double>>& rows) {
  std::string text;
  for (const auto& [frequency, transfer] : rows) text += transferRow(frequency, transfer);
  return text;
}

double csvValue(const std::string& csv, const std::string& element, std::size_t column) {
  std::istringstream lines(csv);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, element.size() + 1, element + ",") != 0) continue;
    std::istringstream cells(line);
    std::string cell;
    for (std::size_t c = 0; std::getline(cells, cell, ','); ++c)
      if (c == column) return std::strtod(cell.c_str(), nullptr);
  }
  return NAN;
}

bool gnuplotInstalled() { return std::system("command -v gnuplot > /dev/null 2>&1") == 0; }

}  // namespace quarvel::test
