// End-to-end tests of the dialogue at a terminal: a report that cannot be
// opened and an axis or node answer that is not valid are asked for again,
// after their message, with the rest of the typed line dropped. The run
// still ends at the end of input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e_harness.h"
#include "tests/report_builder.h"
#include "tests/terminal_runner.h"

namespace quarvel::test {
namespace {

namespace fs = std::filesystem;

const std::string kCreditLine = "\n transfer functions of bar stresses from a complex frequency response report";
const std::string kReportPrompt = "\n\n Enter input filename \n";
const std::string kFullAxisPrompt = "\n Select excitation axis \n" + kAxisPrompt;
const std::string kAxisMessage = "is not 1, 2, 3, X, Y or Z\n";

std::string after(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  return at == std::string::npos ? "<missing>" : text.substr(at + marker.size());
}

TEST(Terminal, InvalidAnswersAreAskedAgain) {
  // The same run from a file, for the parts of the dialogue that do not change.
  const RunOutcome piped = runOnReport(typicalReport(), "report.rpt 3 1\n");
  ASSERT_EQ(piped.exitStatus, 0);

  Sandbox sandbox;
  sandbox.writeFile("report.rpt", typicalReport());
  const TerminalOutcome run = runAtTerminal(sandbox.dir(),
                                            "missing.rpt 3 1\n"  // the 3 and 1 go with the refused name
                                            "report.rpt\n"
                                            "Q 1\n"
                                            "4\n"
                                            "z x 5\n"  // axis Z; "x" is no node, and the 5 goes with it
                                            "1\n");
  std::string console = run.console;
  const std::string folder = fs::canonical(sandbox.dir()).string();
  for (std::size_t at = console.find(folder); at != std::string::npos; at = console.find(folder))
    console.replace(at, folder.size(), kRunFolder);

  const std::string expected =
      std::string(kBanner) + kCreditLine + kReportPrompt + " Failed to open file: missing.rpt \n" +
      "quarvel: cannot open missing.rpt: No such file or directory (a name with blanks must be typed in double quotes)\n" + kReportPrompt +
      " File: report.rpt opened. \n" + kFullAxisPrompt + "quarvel: the axis answer \"Q\" " + kAxisMessage +
      kFullAxisPrompt + "quarvel: the axis answer \"4\" " + kAxisMessage + kFullAxisPrompt +
      between(piped.output, kAxisPrompt, kNodePrompt) + kNodePrompt +
      "quarvel: the reference node answer \"x\" is not an integer\n" + kNodePrompt + after(piped.output, kNodePrompt) +
      piped.errors;
  EXPECT_EQ(console, expected);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(sandbox.readFile("101_stressHH.dat"), typicalTransferFile(101));
  EXPECT_EQ(sandbox.readFile("102_stressHH.dat"), typicalTransferFile(102));
}

// A quoted name with blanks opens; a node the report did not list is asked
// for again, with the range of the listed ones.
TEST(Terminal, QuotedNameAndAnUnlistedNodeAskedAgain) {
  const RunOutcome piped = runOnReport(typicalReport(), "report.rpt 3 1\n");
  ASSERT_EQ(piped.exitStatus, 0);

  Sandbox sandbox;
  sandbox.writeFile("plate run 2.rpt", typicalReport());
  const TerminalOutcome run = runAtTerminal(sandbox.dir(), "\"plate run 2.rpt\" 3\n9\n1\n");
  const std::string console = run.console;
  const std::string opened = " File: plate run 2.rpt opened. \n";
  EXPECT_NE(console.find(opened), std::string::npos) << console;
  EXPECT_EQ(between(console, kNodePrompt, kNodePrompt), "quarvel: node 9 is not among the 3 nodes listed (1 to 3)\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(sandbox.readFile("101_stressHH.dat"), typicalTransferFile(101));
}

TEST(Terminal, EndOfInputStillEndsTheRun) {
  Sandbox sandbox;
  sandbox.writeFile("report.rpt", typicalReport());
  const TerminalOutcome run = runAtTerminal(sandbox.dir(), "report.rpt\nW\n");
  EXPECT_EQ(run.console, std::string(kBanner) + kCreditLine + kReportPrompt + " File: report.rpt opened. \n" +
                             kFullAxisPrompt + "quarvel: the axis answer \"W\" " + kAxisMessage + kFullAxisPrompt +
                             "quarvel: no axis answer: the input ended (expected 1, 2, 3, X, Y or Z)\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_FALSE(fs::exists(sandbox.dir() / "101_stressHH.dat"));
}

}  // namespace
}  // namespace quarvel::test
