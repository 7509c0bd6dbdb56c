// libFuzzer target: one whole analysis per input, through the product's own
// runAnalysis, in a private working directory. Each input runs both ways
// (tests/both_ways.h): with the acceleration part read once and with the
// passes one after the other; their standard output, standard error, exit
// status and written files must be the same.
//
// Input layout: the bytes before the first NUL (at most 64) are typed after
// the report name, as the axis and reference node answers; everything after
// that NUL is the report. Without a NUL the answers are "3 1" and the whole
// input is the report. Answers that begin with "--subcase=N" (up to the
// first blank) give that option on the command line instead.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/both_ways.h"
#include "tests/os_support.h"

namespace {

std::filesystem::path workDir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  workDir = quarvel::test::makeUniqueDirectory("quarvel-fuzz-");
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(workDir, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size < 65 ? size : 65));
  quarvel::test::InProcessInput input;
  input.standardInput = std::string(quarvel::test::kInProcessReport) + " ";
  const std::size_t nameEnd = input.standardInput.size();  // where the typed answers begin
  const uint8_t* report = data;
  if (split != nullptr) {
    input.standardInput.append(reinterpret_cast<const char*>(data), static_cast<size_t>(split - data));
    report = split + 1;
  } else {
    input.standardInput += "3 1\n";
  }
  // An option first: "--subcase=N", up to the first blank.
  std::string& answers = input.standardInput;
  if (answers.compare(nameEnd, 10, "--subcase=") == 0) {
    const std::size_t end = answers.find_first_of(" \t\r\n", nameEnd);
    input.arguments.push_back(answers.substr(nameEnd, end == std::string::npos ? std::string::npos : end - nameEnd));
    answers.erase(nameEnd, input.arguments.back().size());
  }
  input.report.assign(reinterpret_cast<const char*>(report), size - static_cast<size_t>(report - data));
  if (!quarvel::test::runBothWays(workDir, input).same()) std::abort();  // the two ways must agree
  return 0;
}
