// quarvel: transfer functions of bar stresses from a complex frequency
// response report. The operator answers three prompts on standard input, or
// gives the answers as arguments; the run reads the report in passes and
// writes one transfer file per listed bar element into the current
// directory:
//
//   control/  the dialogue, the report stream, the line window, the tables
//   readers/  the passes that find blocks in the report and take values
//   output/   the transfer files and their number field
#include <cstddef>
#include <span>

#include "control/run_driver.h"
#include "control/utf8_console.h"

int main(int argc, char** argv) {
  quarvel::useUtf8Console();
  if (argc < 2) return quarvel::runAnalysis();  // argc may even be 0
  const char* const* arguments = argv + 1;
  return quarvel::runAnalysis(std::span<const char* const>(arguments, static_cast<std::size_t>(argc - 1)));
}
