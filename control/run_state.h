// The run state that every pass shares besides the report stream, the line
// window, the token slots and the tables: the operator's answers and
// options, the line counter of the outer scan that runs, whether the run has
// failed, and what the passes noticed about the report's form.
// All of it is zero at program start, the options at their legacy values;
// the driver's resetRunState() puts it back so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarvel {

// The operator's answers; 0 until answered.
extern std::int32_t axis;           // 1 = X, 2 = Y, 3 = Z
extern std::int32_t referenceNode;  // the node whose acceleration is the input

// The options of the argument form. Without them the run is the legacy one:
// accelerations in in/s^2 and the stress in a pair's eighth token.
inline constexpr double kLegacyGravity = 386.0;  // in/s^2; standard gravity is 386.09, kept as every run used it
inline constexpr int kLegacyStressToken = 8;     // END-B S2 in the solver's bar element layout
inline constexpr int kFirstStressToken = 2;      // token 1 is the element's identifier
inline constexpr int kLastStressToken = 9;
extern double gravity;           // the report's acceleration unit per g: the transfer value's scale
extern bool gravityChosen;       // --gravity was given: the summary names the value
extern int stressToken;          // the token of a pair's first line that holds the stress
extern bool stressColumnChosen;  // --stress-column was given: the run says which column it took
extern std::int32_t chosenSubcase;  // --subcase: the one subcase whose blocks are read
extern bool subcaseChosen;          // --subcase was given; otherwise every block is read

// Lines read by the outer scan of the pass that runs; each pass resets it.
// 64 bits: a report of any size is read to its end.
extern std::int64_t lineCounter;

// Set by any step that fails in a way the operator must see in the exit
// status (a transfer file not written, the report not fully read).
extern bool runFailed;

// Noticed on the way, for the messages at the end of the run:
// values were taken from real/imaginary blocks, as the magnitudes of their
// real and imaginary parts;
extern bool realImaginaryForm;
// second lines of real/imaginary pairs whose stored stress had no word
// under the stress column: their imaginary part was taken as 0;
extern std::int64_t shortImaginaryLines;
// the label over the stress column in the heading above the first pair
// collected, when it can be read by position (empty otherwise);
extern std::string stressColumnLabel;
// acceleration headers that stand after the first stress header, where no
// pass reads acceleration blocks.
extern std::int64_t lateAccelerationBlocks;
// the subcases named by the frequency lines of the acceleration and stress
// headers that the main scan and the stress collection met, in order, each
// once.
extern std::vector<std::int32_t> subcasesSeen;

// What the node count pass found: whether the report has an acceleration
// header at all, and the identifiers of the first block's records, which
// the operator has seen before answering the reference node.
extern bool accelerationHeaderFound;
extern std::vector<std::int32_t> listedNodes;

// The acceleration blocks the main scan handed to their reader, for the
// diagnostics of a run that found no frequency.
struct AccelerationBlockTally {
  std::int64_t read = 0;     // blocks met before the first stress header
  std::int64_t refused = 0;  // of them, refused by their frequency
  std::string firstRefusedWord;  // the seventh word of the first refused one's frequency line
  bool firstRefusedHasWord = false;  // false: that line has fewer than seven words
};
extern AccelerationBlockTally accelerationTally;

}  // namespace quarvel
