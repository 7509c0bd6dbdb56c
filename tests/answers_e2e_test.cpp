// End-to-end tests of the answers from a pipe or a file and from the command
// line: which answers are valid, where an answer that is not valid ends the
// run (right after its prompt, exit status 1, no file written), what
// standard error then says, and the argument forms --help, --version and
// REPORT AXIS NODE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_harness.h"
#include "tests/report_builder.h"

namespace quarvel::test {
namespace {

const std::string kEarlierRows = "rows of an earlier run\n";

// Standard output of a typical report's run up to the node prompt.
std::string upToNodePrompt() {
  return openingDialogue() + "\n\n nodes \n" + "\n " + kAccelerationHeaderLine + " \n" + "\n 1\n 2\n 3" +
         "\n\n 3 nodes detected \n\n" + kNodePrompt;
}

// A typical report and the transfer file of an earlier run, with `answers`
// on standard input or `arguments` on the command line.
RunOutcome runWithEarlierFile(const std::string& answers, const std::vector<std::string>& arguments = {},
                              std::string* earlierAfterRun = nullptr) {
  Sandbox sandbox;
  sandbox.writeFile("report.rpt", typicalReport());
  sandbox.writeFile("101_stressHH.dat", kEarlierRows);
  RunOutcome run = runQuarvel(sandbox, answers, {.arguments = arguments, .asNobodyUnderRoot = false});
  if (earlierAfterRun != nullptr) *earlierAfterRun = sandbox.readFile("101_stressHH.dat");
  return run;
}

const char* const kAxisExpected = "is not 1, 2, 3, X, Y or Z\n";

// A run that stops before the passes are through: standard output up to
// `dialogue`, exit 1, nothing written and the earlier file kept, `errors`
// on standard error.
void expectStoppedRun(const std::string& answers, const std::vector<std::string>& arguments,
                      const std::string& dialogue, const std::string& errors) {
  std::string earlier;
  RunOutcome run = runWithEarlierFile(answers, arguments, &earlier);
  EXPECT_EQ(run.output, dialogue);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(run.written.empty());
  EXPECT_EQ(earlier, kEarlierRows);
  EXPECT_EQ(run.errors, errors);
}

// An axis answer that is not 1, 2, 3 or a letter X, Y, Z ends the run right
// after the axis prompt: no pass runs and the earlier file stays.
TEST(Answers, InvalidAxisEndsTheRunAfterItsPrompt) {
  const struct {
    const char* answers;
    std::string errors;
  } cases[] = {
      {"report.rpt 4 1\n", std::string("quarvel: the axis answer \"4\" ") + kAxisExpected},
      {"report.rpt 0 1\n", std::string("quarvel: the axis answer \"0\" ") + kAxisExpected},
      {"report.rpt -1 1\n", std::string("quarvel: the axis answer \"-1\" ") + kAxisExpected},
      {"report.rpt 99999999999 1\n", std::string("quarvel: the axis answer \"99999999999\" ") + kAxisExpected},
      {"report.rpt Q 1\n", std::string("quarvel: the axis answer \"Q\" ") + kAxisExpected},
      {"report.rpt XY 1\n", std::string("quarvel: the axis answer \"XY\" ") + kAxisExpected},  // one letter only
      {"report.rpt Z1\n", std::string("quarvel: the axis answer \"Z1\" ") + kAxisExpected},   // a word of its own
      {"report.rpt +Z 1\n", std::string("quarvel: the axis answer \"+Z\" ") + kAxisExpected},
      {"report.rpt\n", "quarvel: no axis answer: the input ended (expected 1, 2, 3, X, Y or Z)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    expectStoppedRun(c.answers, {}, openingDialogue(), c.errors);
  }
}

// A reference node answer that is not an integer, or not a listed node,
// ends the run right after the node prompt; the node count pass has run by
// then.
TEST(Answers, InvalidNodeEndsTheRunAfterItsPrompt) {
  const struct {
    const char* answers;
    std::string errors;
  } cases[] = {
      {"report.rpt 3 x\n", "quarvel: the reference node answer \"x\" is not an integer\n"},
      // The axis read takes 3 and leaves the "x" for the node prompt.
      {"report.rpt 3x\n", "quarvel: the reference node answer \"x\" is not an integer\n"},
      {"report.rpt z node1\n", "quarvel: the reference node answer \"node1\" is not an integer\n"},
      {"report.rpt 3 -\n", "quarvel: the reference node answer \"-\" is not an integer\n"},  // a lone sign
      {"report.rpt 3\n", "quarvel: no reference node answer: the input ended (expected an integer)\n"},
      // A node the first acceleration block does not list would only fail
      // after the whole read: it ends the run here.
      {"report.rpt 3 7\n", "quarvel: node 7 is not among the 3 nodes listed (1 to 3)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    expectStoppedRun(c.answers, {}, upToNodePrompt(), c.errors);
  }
}

// REPORT AXIS NODE on the command line: the dialogue prints as for answers
// on standard input, which is not read; a report name may hold blanks.
TEST(Answers, CommandLineAnswersRunTheSameDialogue) {
  const RunOutcome piped = runWithEarlierFile("report.rpt 3 1\n");
  ASSERT_EQ(piped.exitStatus, 0);
  {
    SCOPED_TRACE("the typical answers");
    RunOutcome run = runWithEarlierFile("unread.rpt 1 2\n", {"report.rpt", "Z", "1"});
    EXPECT_EQ(run.output, piped.output);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.written, piped.written);
    EXPECT_EQ(run.errors, piped.errors);
  }
  {
    SCOPED_TRACE("a report name with a blank");
    Sandbox sandbox;
    sandbox.writeFile("plate run 2.rpt", typicalReport());
    RunOutcome run = runQuarvel(sandbox, "", {.arguments = {"plate run 2.rpt", " 3 ", "+1"}, .asNobodyUnderRoot = false});
    EXPECT_EQ(run.output.substr(0, openingDialogue("plate run 2.rpt").size()), openingDialogue("plate run 2.rpt"));
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.written["101_stressHH.dat"], typicalTransferFile(101));
    EXPECT_EQ(run.written["102_stressHH.dat"], typicalTransferFile(102));
  }
}

// An answer that begins with a double quote runs to the next one, blanks
// included, or to the end of its line; the quotes are not part of it.
// Unquoted answers are words, as always.
TEST(Answers, QuotedAnswersMayHoldBlanks) {
  const struct {
    const char* answers;
    bool opens;
  } cases[] = {
      {"\"plate run 2.rpt\" 3 1\n", true},
      {"\"plate run 2.rpt\"\n\"3\"\n\"1\"\n", true},
      {"\"plate run 2.rpt\n3\n1\n", true},  // no closing quote: the rest of the line
      {"plate run 2.rpt\n3\n1\n", false},    // unquoted: the name is "plate"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    Sandbox sandbox;
    sandbox.writeFile("plate run 2.rpt", typicalReport());
    RunOutcome run = runQuarvel(sandbox, c.answers);
    if (c.opens) {
      EXPECT_EQ(run.output.substr(0, openingDialogue("plate run 2.rpt").size()), openingDialogue("plate run 2.rpt"));
      EXPECT_EQ(run.exitStatus, 0) << run.errors;
      EXPECT_EQ(run.written["101_stressHH.dat"], typicalTransferFile(101));
    } else {
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.errors, "quarvel: cannot open plate: No such file or directory" + kQuoteHint + "\n");
    }
  }
}

// --quiet keeps standard output empty; standard error, the files and the
// record are those of the run without it, in both forms.
TEST(Answers, QuietRunsSayOnlyWhatStandardErrorSays) {
  const RunOutcome loud = runWithEarlierFile("report.rpt 3 1\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-q", "report.rpt", "3", "1"}, std::vector<std::string>{"--quiet"}}) {
    SCOPED_TRACE(arguments.size());
    RunOutcome run = runWithEarlierFile("report.rpt 3 1\n", arguments);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.errors, loud.errors);
    EXPECT_EQ(run.written, loud.written);
    EXPECT_TRUE(run.runRecord.has_value());
  }
}

// An argument holds one answer and nothing else; an answer that is not
// valid ends the run as on standard input, and nothing is asked again.
TEST(Answers, InvalidCommandLineAnswerEndsTheRun) {
  const struct {
    std::vector<std::string> arguments;
    std::string output;
    std::string errors;
  } cases[] = {
      {{"missing.rpt", "3", "1"},
       std::string(kBanner) + "\n\n Enter input filename \n Failed to open file: missing.rpt \n",
       "quarvel: cannot open missing.rpt: No such file or directory\n"},
      {{"report.rpt", "3x", "1"}, openingDialogue(), std::string("quarvel: the axis answer \"3x\" ") + kAxisExpected},
      {{"report.rpt", "", "1"}, openingDialogue(), std::string("quarvel: the axis answer \"\" ") + kAxisExpected},
      {{"report.rpt", "3", "1 2"}, upToNodePrompt(), "quarvel: the reference node answer \"1 2\" is not an integer\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + "|" + c.arguments[1] + "|" + c.arguments[2]);
    expectStoppedRun("report.rpt 3 1\n", c.arguments, c.output, c.errors);
  }
}

TEST(Answers, HelpVersionAndUsage) {
  {
    SCOPED_TRACE("--help");
    RunOutcome run = runWithEarlierFile("", {"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    for (const char* part : {"quarvel [OPTIONS] REPORT AXIS NODE", "1, 2, 3 or X, Y, Z", "reference node",
                             "<id>_stressHH.dat", "current directory", "--output DIR", "--quiet", "quarvel-run.txt",
                             "double quotes"})
      EXPECT_NE(run.output.find(part), std::string::npos) << part;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(run.written.empty());
  }
  {
    SCOPED_TRACE("--version");
    RunOutcome run = runWithEarlierFile("", {"--version"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, "quarvel 1.0\n");
    EXPECT_EQ(run.errors, "");
  }
  {
    SCOPED_TRACE("-h");
    RunOutcome run = runWithEarlierFile("", {"-h"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, runWithEarlierFile("", {"--help"}).output);
  }
  // Each names the argument and what is wrong with it.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } notUnderstood[] = {
      {{"report.rpt"}, "expected REPORT AXIS NODE, got 1 argument"},
      {{"report.rpt", "3"}, "expected REPORT AXIS NODE, got 2 arguments"},
      {{"report.rpt", "3", "1", "extra"}, "expected REPORT AXIS NODE, got 4 arguments"},
      {{"-o", "out", "report.rpt"}, "expected REPORT AXIS NODE, got 1 argument"},
      {{"-x"}, "unknown option -x"},
      {{"--outptu", "out"}, "unknown option --outptu"},
      {{"-q", "--bogus=1", "report.rpt", "3", "1"}, "unknown option --bogus=1"},
      {{"-o"}, "-o needs a folder"},
      {{"--output="}, "--output needs a folder, got an empty one"},
      {{"-o", "a", "--output", "b"}, "--output given twice"},
  };
  for (const auto& c : notUnderstood) {
    SCOPED_TRACE(c.error);
    std::string earlier;
    RunOutcome run = runWithEarlierFile("report.rpt 3 1\n", c.arguments, &earlier);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, std::string("quarvel: ") + c.error +
                              "\n" + kUsageLine);
    EXPECT_EQ(earlier, kEarlierRows);
    EXPECT_FALSE(run.runRecord.has_value());
  }
}

}  // namespace
}  // namespace quarvel::test
