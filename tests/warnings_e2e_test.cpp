// End-to-end tests of the warnings about a report whose result is likely not
// what the operator wants (acceleration blocks after the first stress
// header, zero reference accelerations) and of the note that magnitudes
// were formed from real/imaginary blocks. Each shows once on standard
// error, however often its cause occurs; standard output does not change.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e_harness.h"
#include "tests/report_builder.h"

namespace quarvel::test {
namespace {

const std::string k10 = "1.000000E+01", k20 = "2.000000E+01", k30 = "3.000000E+01";

const std::string kRealImaginaryNote =
    "quarvel: magnitudes were formed from real/imaginary blocks: sqrt(real^2 + imaginary^2)\n";
const std::string kNoFileWritten = "quarvel: no transfer file written; the files of earlier runs are kept\n";

std::string lateBlocksWarning(int count) {
  return "quarvel: warning: " + std::to_string(count) + " acceleration block" + (count == 1 ? " " : "s ") +
         "after the first stress header " + (count == 1 ? "is" : "are") +
         " not read: all acceleration blocks must come before the stress blocks\n";
}

// The block as a solver prints it in real/imaginary form.
std::string realImaginary(std::string block) {
  const std::string form = "(MAGNITUDE/PHASE)";
  block.replace(block.find(form), form.size(), "(REAL/IMAGINARY)");
  return block;
}

TEST(Warnings, EachShowsOnceAndStandardOutputIsUnchanged) {
  const std::string acceleration10 = accelerationBlock(k10, {{1, 0.0, 0.0, 2.0}});
  const std::string acceleration20 = accelerationBlock(k20, {{1, 0.0, 0.0, 4.0}});
  const std::string stress10 = stressBlock(k10, {{7, 10.0}});
  const std::string stress20 = stressBlock(k20, {{7, 20.0}});
  const struct {
    const char* name;
    std::string report;
    std::string errors;
  } cases[] = {
      {"real/imaginary in every block",
       realImaginary(acceleration10) + realImaginary(acceleration20) + realImaginary(stress10) +
           realImaginary(stress20),
       kRealImaginaryNote + summary(1, 2)},
      {"real/imaginary in the first stress block only",
       acceleration10 + acceleration20 + realImaginary(stress10) + stress20, kRealImaginaryNote + summary(1, 2)},
      {"acceleration blocks after the first stress header",
       acceleration10 + acceleration20 + stress10 + accelerationBlock(k30, {{1, 0.0, 0.0, 8.0}}) +
           accelerationBlock(k30, {{1, 0.0, 0.0, 8.0}}) + stress20,
       lateBlocksWarning(2) + summary(1, 2)},
      // They may be the reason the node has no row.
      {"every acceleration block after the first stress header",
       stress10 + acceleration10 + stress20 + acceleration20,
       lateBlocksWarning(2) + "quarvel: no acceleration block before the first stress header of report.rpt\n" + kNoFileWritten},
      {"all three at once",
       realImaginary(acceleration10) + accelerationBlock(k20, {{1, 0.0, 0.0, 0.0}}) + realImaginary(stress10) +
           stress20 + realImaginary(accelerationBlock(k30, {{1, 0.0, 0.0, 0.0}})),
       kRealImaginaryNote + lateBlocksWarning(1) +
           "quarvel: warning: 1 of 2 rows have a zero reference acceleration: their transfer values are inf or "
           "nan\n" +
           summary(1, 2)},
  };
  const std::string magnitudePhase = "(MAGNITUDE/PHASE)", realImaginaryForm = "(REAL/IMAGINARY)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunOutcome run = runOnReport(c.report, "report.rpt 3 1\n");
    EXPECT_EQ(run.errors, c.errors);
    // The same report in magnitude/phase form prints the same dialogue; its
    // files are the same unless magnitudes were formed.
    std::string plain = c.report;
    for (std::size_t at = plain.find(realImaginaryForm); at != std::string::npos; at = plain.find(realImaginaryForm))
      plain.replace(at, realImaginaryForm.size(), magnitudePhase);
    RunOutcome plainRun = runOnReport(plain, "report.rpt 3 1\n");
    EXPECT_EQ(run.output, plainRun.output);
    if (plain == c.report) {
      EXPECT_EQ(run.written, plainRun.written);
    }
    EXPECT_EQ(run.exitStatus, plainRun.exitStatus);
  }
}

}  // namespace
}  // namespace quarvel::test
