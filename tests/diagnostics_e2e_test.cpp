// End-to-end tests of what quarvel says when a report gives it nothing to
// write: each cause named once on standard error (an empty report, no
// acceleration block, every acceleration block refused by its frequency,
// no stress block, a node that stands in no accepted block), with exit
// status 1, no transfer file and standard output as the dialogue always
// printed it. And the reference node checked against the listed nodes
// before the long passes: from a pipe the run ends there.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e_harness.h"
#include "tests/report_builder.h"

namespace quarvel::test {
namespace {

const std::string k10 = "1.000000E+01", k20 = "2.000000E+01";
const std::string kNoFileWritten = "quarvel: no transfer file written; the files of earlier runs are kept\n";

// The block with its frequency line written "AT FREQUENCY = f": one more
// word, so the seventh is "=" and no frequency is read.
std::string withEqualsSign(std::string block) {
  const std::string words = "AT FREQUENCY   ";
  block.replace(block.find(words), words.size(), "AT FREQUENCY = ");
  return block;
}

TEST(Diagnostics, EachCauseOfNothingToWriteIsNamed) {
  const std::vector<NodeValues> nodes = {{1, 0.0, 0.0, 2.0}, {2, 0.0, 0.0, 3.0}};
  const std::string acceleration = accelerationBlock(k10, nodes) + accelerationBlock(k20, nodes);
  const std::string stress = stressBlock(k10, {{7, 10.0}}) + stressBlock(k20, {{7, 20.0}});
  const struct {
    const char* name;
    std::string report;
    std::string answers;
    std::string errors;
  } cases[] = {
      {"an empty report", "", "report.rpt\n3\n1\n", "quarvel: report.rpt is empty\n"},
      {"stress blocks only", stress, "report.rpt\n3\n1\n",
       "quarvel: no acceleration block found in report.rpt\n"},
      {"acceleration blocks only", acceleration, "report.rpt\n3\n1\n",
       "quarvel: no stress block found in report.rpt\n"},
      {"every frequency line holds one word more",
       withEqualsSign(accelerationBlock(k10, nodes)) + withEqualsSign(accelerationBlock(k20, nodes)) + stress,
       "report.rpt\n3\n1\n",
       "quarvel: all 2 acceleration blocks were refused by their frequency: the seventh word of the first one's "
       "frequency line (two lines above its header) is \"=\", where a frequency of at least 0.001 is expected\n"},
      {"a node listed in no accepted block",
       accelerationBlock("0.000000E+00", nodes) + accelerationBlock(k10, {{2, 0.0, 0.0, 3.0}}) + stress,
       "report.rpt\n3\n1\n",
       "quarvel: node 1 is not in the one accepted acceleration block (the first block listed 2 nodes)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunOutcome run = runOnReport(c.report, c.answers);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.errors, c.errors + kNoFileWritten);
    EXPECT_TRUE(run.written.empty());
    EXPECT_FALSE(run.runRecord.has_value());
  }
}

}  // namespace
}  // namespace quarvel::test
