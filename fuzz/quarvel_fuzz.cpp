// libFuzzer target: one whole analysis per input, through the product's own
// runAnalysis, in a private working directory. Each input runs twice: with
// the acceleration part read once and with the passes one after the other;
// their standard output and written files must be the same.
//
// Input layout: the bytes before the first NUL (at most 64) are typed after
// the report name, as the axis and reference node answers; everything after
// that NUL is the report. Without a NUL the answers are "3 1" and the whole
// input is the report. When those bytes begin with "--subcase=", their
// first word is given as that option instead.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "control/main_scan.h"
#include "control/run_driver.h"
#include "output/transfer_file_name.h"

namespace {

char workDir[] = "/tmp/quarvel-fuzz-XXXXXX";

bool isTransferFile(const std::string& name) { return quarvel::transferFileIdentifier(name).has_value(); }

// Every file in the working directory, or only the transfer files.
void removeWrittenFiles(bool transferFilesOnly = false) {
  DIR* dir = opendir(".");
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (!transferFilesOnly || isTransferFile(entry->d_name)) unlink(entry->d_name);
  }
  closedir(dir);
}

std::string readFile(const char* name) {
  std::string text;
  if (std::FILE* file = std::fopen(name, "rb")) {
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
    std::fclose(file);
  }
  return text;
}

// The transfer files written, by name, each file's bytes after its name.
std::string writtenFiles() {
  std::string all;
  if (DIR* dir = opendir(".")) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (isTransferFile(name)) all += name + "\n" + readFile(name.c_str()) + "\n";
    }
    closedir(dir);
  }
  return all;
}

bool writeFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdtemp(workDir) == nullptr || chdir(workDir) != 0) std::abort();
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();  // the dialogue goes to files below
  std::atexit([] {
    removeWrittenFiles();
    if (chdir("/") == 0) rmdir(workDir);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size < 65 ? size : 65));
  std::string answers = "r.rpt ";
  const uint8_t* report = data;
  if (split != nullptr) {
    answers.append(reinterpret_cast<const char*>(data), static_cast<size_t>(split - data));
    report = split + 1;
  } else {
    answers += "3 1\n";
  }
  // An option first: "--subcase=N", up to the first blank.
  std::string option;
  if (answers.compare(6, 10, "--subcase=") == 0) {
    const size_t end = answers.find_first_of(" \t\r\n", 6);
    option = answers.substr(6, end == std::string::npos ? std::string::npos : end - 6);
    answers.erase(6, option.size());
  }
  const char* const optionArgument = option.c_str();
  const std::span<const char* const> arguments(&optionArgument, option.empty() ? 0 : 1);
  size_t reportSize = size - static_cast<size_t>(report - data);
  if (!writeFile("r.rpt", report, reportSize) ||
      !writeFile("answers", reinterpret_cast<const uint8_t*>(answers.data()), answers.size()))
    std::abort();
  std::string outputs[2], files[2];
  const quarvel::ListingMode modes[2] = {quarvel::ListingMode::AlongTheMainScan,
                                         quarvel::ListingMode::SeparatePasses};
  for (int run = 0; run < 2; ++run) {
    if (std::freopen("answers", "rb", stdin) == nullptr || std::freopen("output", "wb", stdout) == nullptr)
      std::abort();
    quarvel::resetRunState();
    quarvel::setListingModeForTests(modes[run]);
    quarvel::runAnalysis(arguments);
    std::fflush(stdout);
    outputs[run] = readFile("output");
    files[run] = writtenFiles();
    removeWrittenFiles(true);
  }
  removeWrittenFiles();
  quarvel::setListingModeForTests(quarvel::ListingMode::AlongTheMainScan);
  if (outputs[0] != outputs[1] || files[0] != files[1]) std::abort();  // the two ways must agree
  return 0;
}
