// End-to-end harness. See e2e_harness.h.
#include "tests/e2e_harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quarvel::test {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// Drops the credit line: the text between the banner and the first prompt.
std::string withoutCreditLine(const std::string& output) {
  const std::string banner = kBanner;
  const std::string prompt = "\n\n Enter input filename \n";
  if (output.compare(0, banner.size(), banner) != 0) return output;
  std::size_t next = output.find(prompt, banner.size());
  if (next == std::string::npos) return output;
  return banner + output.substr(next);
}

// Every occurrence of `from` replaced by `to`.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

Sandbox::Sandbox() {
  std::string pattern = (fs::temp_directory_path() / "quarvel-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  work_ = root_ / "work";
  fs::create_directory(work_);
}

Sandbox::~Sandbox() {
  std::error_code ignored;
  fs::permissions(work_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

void Sandbox::writeFile(const std::string& name, const std::string& content) {
  std::ofstream out(work_ / name, std::ios::binary);
  out << content;
  before_[name] = content;
}

std::string Sandbox::readFile(const std::string& name) const { return slurp(work_ / name); }

RunOutcome Sandbox::run(const std::string& answers, const RunOptions& options) {
  const fs::path input = root_ / "stdin.txt";
  const fs::path output = root_ / "stdout.txt";
  const fs::path errors = root_ / "stderr.txt";
  {
    std::ofstream in(input, std::ios::binary);
    in << answers;
  }
  std::vector<char*> argv{const_cast<char*>("quarvel")};
  for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const passwd* nobody = options.asNobodyUnderRoot && geteuid() == 0 ? getpwnam("nobody") : nullptr;
  if (options.asNobodyUnderRoot && geteuid() == 0 && nobody == nullptr) throw std::runtime_error("no user nobody");
  const uid_t nobodyUser = nobody != nullptr ? nobody->pw_uid : 0;
  const gid_t nobodyGroup = nobody != nullptr ? nobody->pw_gid : 0;
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int in = open(input.c_str(), O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(work_.c_str()) != 0)
      _exit(127);
    if (nobody != nullptr && (setgroups(0, nullptr) != 0 || setgid(nobodyGroup) != 0 || setuid(nobodyUser) != 0))
      _exit(127);
    execv(QUARVEL_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);

  RunOutcome outcome;
  outcome.output = withoutCreditLine(slurp(output));
  outcome.errors = slurp(errors);
  std::error_code unresolved;
  const fs::path resolved = fs::canonical(work_, unresolved);
  if (!unresolved) outcome.errors = replaceAll(outcome.errors, resolved.string(), kRunFolder);
  outcome.errors = replaceAll(outcome.errors, work_.string(), kRunFolder);
  outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  for (const auto& entry : fs::directory_iterator(work_)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    std::string name = entry.path().filename().string();
    std::string content = slurp(entry.path());
    auto prior = before_.find(name);
    if (prior == before_.end() || prior->second != content) outcome.written[name] = content;
  }
  return outcome;
}

std::string diagnosticOf(const RunOutcome& run) {
  const std::string marker = "\n\n ref 2    i=";
  std::size_t at = run.output.rfind(marker);
  if (at == std::string::npos) return "(none)";
  std::size_t end = run.output.find(" \n", at + marker.size());
  return run.output.substr(at + marker.size(), end - at - marker.size());
}

std::string openingDialogue(const std::string& reportName) {
  return std::string(kBanner) + "\n\n Enter input filename \n" + " File: " + reportName + " opened. \n" +
         "\n Select excitation axis \n" + kAxisPrompt;
}

std::string transferFileName(long id) { return std::to_string(id) + "_stressHH.dat"; }

void expectWellFormedRows(const std::string& file) {
  ASSERT_EQ(file.size() % 56, 0u);
  for (std::size_t at = 0; at < file.size(); at += 56) {
    ASSERT_EQ(file.substr(at + 52, 4), "  \r\n") << "row " << at / 56;
    ASSERT_EQ(file.find('\r', at), at + 54) << "row " << at / 56;
  }
}

std::string numberField(double value) {
  if (value == 0.0) return "0.0000e+000";
  char text[32];
  std::snprintf(text, sizeof text, "%.4e", value);
  std::string s = text;
  std::size_t e = s.find('e');
  std::string exponent = s.substr(e + 2);
  if (exponent.size() < 3) exponent = std::string(3 - exponent.size(), '0') + exponent;
  return s.substr(0, e + 2) + exponent;
}

RunOutcome runOnReport(const std::string& report, const std::string& answers) {
  Sandbox sandbox;
  sandbox.writeFile("report.rpt", report);
  return sandbox.run(answers);
}

}  // namespace quarvel::test
