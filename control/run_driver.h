// The run driver: the command line, the console dialogue, the fixed order
// of the passes and the checks before the files are written.
#pragma once

#include <span>

namespace quarvel {

// Runs the whole analysis once; returns the process exit status: 0 for a
// completed run, 1 for a run that failed or wrote no file, 2 for an
// argument list that is not understood.
//
// `arguments` are the command-line arguments after the program name: the
// options (run_options) first, then either nothing, and the three answers
// are read from standard input, or REPORT AXIS NODE, and they are taken from
// there instead. "--help" or "--version" alone: that text, and nothing else
// is done.
int runAnalysis(std::span<const char* const> arguments = {});

// Puts every piece of run state back as it is at program start, so that a
// harness can run several analyses in one process. The program itself runs
// one analysis and never calls it.
void resetRunState();

}  // namespace quarvel
