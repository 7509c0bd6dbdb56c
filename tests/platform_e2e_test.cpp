// End-to-end tests of what the operating system could change in a run: the
// report is read in binary mode, so a Ctrl-Z byte (the end of a text file
// on Windows) is just a byte. (The devices that are refused as reports, by
// their names on Windows, are in the hostile report tests.)
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e_harness.h"
#include "tests/report_builder.h"

namespace quarvel::test {
namespace {

TEST(PlatformReports, CtrlZByteDoesNotEndTheReport) {
  // In the page titles of the stress blocks, where a text-mode read would
  // stop before the stresses of 10 Hz and 20 Hz.
  std::string report = typicalReport();
  const std::size_t stresses = report.find(kStressHeaderLine);
  for (std::size_t at = report.find("PLATE STUDY", stresses); at != std::string::npos;
       at = report.find("PLATE STUDY", at + 1))
    report[at + 5] = '\x1A';
  RunOutcome run = runOnReport(report, "report.rpt 3 1\n");
  expectTypicalTransferFiles(run);
}

}  // namespace
}  // namespace quarvel::test
