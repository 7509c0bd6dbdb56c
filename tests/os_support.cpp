// The operating system's side of the end-to-end harnesses. See os_support.h.
#include "tests/os_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quarvel::test {

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace fs = std::filesystem;

fs::path makeUniqueDirectory(const std::string& prefix) {
  std::random_device entropy;
  std::mt19937_64 names(entropy());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / (prefix + std::to_string(names()));
    if (fs::create_directory(candidate)) return candidate;  // false: the name was taken
  }
  throw std::runtime_error("cannot create a temporary directory");
}

std::string consoleText(std::string written) {
#ifdef _WIN32
  std::size_t kept = 0;
  for (std::size_t i = 0; i < written.size(); ++i)
    if (!(written[i] == '\r' && i + 1 < written.size() && written[i + 1] == '\n')) written[kept++] = written[i];
  written.resize(kept);
#endif
  return written;
}

#ifdef _WIN32

namespace {

// One argument as the C runtime's command-line parser reads it back:
// quoted when it holds white space or a quote, backslashes doubled only
// where they precede a quote.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring text = L"\"";
  for (auto c = argument.begin();; ++c) {
    std::size_t backslashes = 0;
    for (; c != argument.end() && *c == L'\\'; ++c) ++backslashes;
    if (c == argument.end()) {
      text.append(2 * backslashes, L'\\');
      break;
    }
    text.append(*c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    text.push_back(*c);
  }
  text.push_back(L'"');
  return text;
}

std::wstring wide(const std::string& text) {  // UTF-8, the code page the programs' manifests give them
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

// This process's environment with `changes` made, as CreateProcess takes
// it: NAME=value strings, each ending in a NUL, then one more NUL. Names
// compare without regard to case, as Windows compares them.
std::wstring environmentBlock(const std::map<std::string, std::string>& changes) {
  std::map<std::wstring, std::wstring> variables;
  auto key = [](std::wstring name) {
    for (wchar_t& c : name) c = static_cast<wchar_t>(towupper(c));
    return name;
  };
  if (wchar_t* inherited = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
      std::wstring text = entry;
      std::size_t equals = text.find(L'=', 1);  // names such as "=C:" begin with one
      if (equals != std::wstring::npos) variables[key(text.substr(0, equals))] = text;
    }
    FreeEnvironmentStringsW(inherited);
  }
  for (const auto& [name, value] : changes) variables[key(wide(name))] = wide(name) + L"=" + wide(value);
  std::wstring block;
  for (const auto& variable : variables) block += variable.second + L'\0';
  return block + L'\0';
}

// Closes its handle when it goes out of scope.
struct Handle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
  }
};

HANDLE openInherited(const fs::path& path, bool forWriting) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return CreateFileW(path.c_str(), forWriting ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherited, forWriting ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int runChild(const ChildRun& run) {
  // A path baked in by a cross build may lack a drive: the absolute form
  // takes the current one, as every other file access here does.
  const fs::path program = fs::absolute(run.program);
  Handle input{openInherited(run.input, false)};
  Handle output{openInherited(run.output, true)};
  Handle errors;
  if (!run.errors.empty()) {
    errors.handle = openInherited(run.errors, true);
  } else if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(),
                              &errors.handle, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    errors.handle = INVALID_HANDLE_VALUE;  // no standard error to pass on: the child has none
  }
  if (input.handle == INVALID_HANDLE_VALUE || output.handle == INVALID_HANDLE_VALUE ||
      (!run.errors.empty() && errors.handle == INVALID_HANDLE_VALUE))
    throw std::runtime_error("cannot open the child's standard streams");

  std::wstring commandLine = quoted(program.wstring());
  for (const std::string& argument : run.arguments) commandLine += L" " + quoted(wide(argument));
  std::wstring environment;
  if (!run.environment.empty()) environment = environmentBlock(run.environment);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.handle;
  startup.hStdOutput = output.handle;
  startup.hStdError = errors.handle;

  // The child lives in a job that ends with this process: a test killed on
  // a time-out takes its child along instead of leaving it running.
  Handle job{CreateJobObjectW(nullptr, nullptr)};
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job.handle != nullptr)
    SetInformationJobObject(job.handle, JobObjectExtendedLimitInformation, &limits, sizeof limits);

  PROCESS_INFORMATION process{};
  const DWORD flags = CREATE_SUSPENDED | (environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT);
  // Under Wine a process start now and then fails for no reason of ours
  // while the machine is busy: a few more tries, then the system's error.
  DWORD startError = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) Sleep(200u * static_cast<DWORD>(attempt));
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                       environment.empty() ? nullptr : environment.data(), run.directory.c_str(), &startup,
                       &process)) {
      startError = 0;
      break;
    }
    startError = GetLastError();
    std::fprintf(stderr, "CreateProcess failed for %s (error %lu)\n", program.string().c_str(),
                 static_cast<unsigned long>(startError));
  }
  if (startError != 0)
    throw std::runtime_error("CreateProcess failed for " + program.string() + " (error " +
                             std::to_string(startError) + ")");
  Handle child{process.hProcess};
  Handle thread{process.hThread};
  if (job.handle != nullptr) AssignProcessToJobObject(job.handle, child.handle);
  ResumeThread(thread.handle);
  WaitForSingleObject(child.handle, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(child.handle, &status);
  return static_cast<int>(status);
}

fs::path programForNobody(const fs::path& program, std::string&) { return program; }

bool runningUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

#else

int runChild(const ChildRun& run) {
  std::vector<std::string> words{run.program.filename().string()};
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const passwd* nobody = run.asNobodyUnderRoot && geteuid() == 0 ? getpwnam("nobody") : nullptr;
  if (run.asNobodyUnderRoot && geteuid() == 0 && nobody == nullptr) throw std::runtime_error("no user nobody");
  const uid_t nobodyUser = nobody != nullptr ? nobody->pw_uid : 0;
  const gid_t nobodyGroup = nobody != nullptr ? nobody->pw_gid : 0;

  std::fflush(nullptr);  // nothing buffered here is written twice
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int in = open(run.input.c_str(), O_RDONLY);
    int out = open(run.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(127);
    if (!run.errors.empty()) {
      int err = open(run.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0 || dup2(err, 2) < 0) _exit(127);
    }
    if (chdir(run.directory.c_str()) != 0) _exit(127);
    for (const auto& [name, value] : run.environment)
      if (setenv(name.c_str(), value.c_str(), 1) != 0) _exit(127);
    if (nobody != nullptr && (setgroups(0, nullptr) != 0 || setgid(nobodyGroup) != 0 || setuid(nobodyUser) != 0))
      _exit(127);
    execv(run.program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

fs::path programForNobody(const fs::path& program, std::string& whyNot) {
  if (geteuid() != 0) return program;
  if (getpwnam("nobody") == nullptr) {
    whyNot = "the tests run as root and there is no user nobody to run quarvel as";
    return {};
  }
  const fs::path folder = makeUniqueDirectory("quarvel-nobody-");
  const fs::path copy = folder / program.filename();
  std::error_code failed;
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec, failed);
  if (!failed) fs::copy_file(program, copy, failed);
  if (!failed)
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec, failed);
  if (failed) {
    fs::remove_all(folder, failed);
    whyNot = "cannot copy " + program.string() + " to a folder the user nobody can reach";
    return {};
  }
  // The proof: nobody starts the copy. A start that fails exits 127.
  ChildRun probe{copy, {"--version"}, folder, "/dev/null", "/dev/null", "/dev/null", {}, true};
  if (runChild(probe) != 0) {
    fs::remove_all(folder, failed);
    whyNot = "the user nobody cannot run a program in the temporary directory " +
             fs::temp_directory_path().string() + " (closed to other users)";
    return {};
  }
  return copy;
}

bool runningUnderWine() { return false; }

#endif

}  // namespace quarvel::test
