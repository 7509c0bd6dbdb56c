// The end-to-end tests' sandbox. See sandbox.h.
#include "tests/sandbox.h"

#include <fstream>

namespace quarvel::test {

namespace fs = std::filesystem;

// The standard streams' files go in root_, beside work_, so they never appear among the files a
// run changed.
Sandbox::Sandbox(const std::string& prefix) {
  root_ = makeUniqueDirectory(prefix);
  work_ = root_ / "work";
  fs::create_directory(work_);
  fs::create_directory(programFolder());
}

// Owner permissions come back on work_ before removal, or remove_all could fail inside it; errors
// go to `ignored` instead of throwing.
Sandbox::~Sandbox() {
  std::error_code ignored;
  fs::permissions(work_, fs::perms::owner_all, fs::perm_options::add, ignored);  // a test may have closed it
  fs::remove_all(root_, ignored);
}

// before_ keeps the last content written per name, which changedFiles() compares against.
void Sandbox::writeFile(const std::string& name, const std::string& content) {
  fs::create_directories((work_ / name).parent_path());
  std::ofstream out(work_ / name, std::ios::binary);
  out << content;
  before_[name] = content;
}

std::string Sandbox::readFile(const std::string& name) const { return slurp(work_ / name); }

// Copies go through writeFile(), so files the run leaves untouched are not reported as changed; an
// empty `to` copies into the working directory itself.
void Sandbox::copyFiles(const fs::path& from, const std::string& suffix, const std::string& to) {
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !name.ends_with(suffix)) continue;
    writeFile(to.empty() ? name : to + "/" + name, slurp(entry.path()));
  }
}

void Sandbox::addProgram(const std::string& name, const std::string& script) {
  const fs::path program = programFolder() / name;
  std::ofstream(program, std::ios::binary) << script;
  // The default replace option sets exactly owner read, write and execute.
  fs::permissions(program, fs::perms::owner_all);
}

ProgramRun Sandbox::runProgram(ChildRun child, const std::string& input) {
  child.input = root_ / "stdin.txt";
  child.output = root_ / "stdout.txt";
  child.errors = root_ / "stderr.txt";
  if (child.directory.empty()) child.directory = work_;
  {
    std::ofstream in(child.input, std::ios::binary);
    in << input;
  }
  ProgramRun run;
  run.exitStatus = runChild(child);
  run.output = consoleText(slurp(child.output));
  run.errors = consoleText(slurp(child.errors));
  return run;
}

std::map<std::string, std::string> Sandbox::changedFiles(Depth depth) const {
  std::map<std::string, std::string> changed;
  auto note = [&](const fs::directory_entry& entry) {
    if (entry.is_symlink() || !entry.is_regular_file()) return;
    std::string name = entry.path().lexically_relative(work_).generic_string();
    std::string content = slurp(entry.path());
    auto prior = before_.find(name);
    // A file is reported when it is new or its bytes differ from what the test wrote; files the
    // run deleted never appear.
    if (prior == before_.end() || prior->second != content) changed[std::move(name)] = std::move(content);
  };
  if (depth == Depth::TopFolder) {
    for (const auto& entry : fs::directory_iterator(work_)) note(entry);
  } else {
    for (const auto& entry : fs::recursive_directory_iterator(work_)) note(entry);
  }
  return changed;
}

}  // namespace quarvel::test
