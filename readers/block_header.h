// Block headers: the search for the next header line, the frequency of the
// block a header opens, the four lines that follow it, and the rule that
// says at which frequencies a block is taken.
//
// Every block of the report opens the same way: a frequency line (token 7
// is the block's frequency), a blank line, the header line, then four lines
// of titles and blanks before the block's body.
#pragma once

#include <string_view>

namespace quarvel {

// Frequencies are held in single precision; a block counts from this one up.
inline constexpr double kMinimumFrequency = 0.001;

// Reads lines through the window until slot 3 holds `marker` (true) or the
// report ends (false). Any marker text: the stress collection searches for
// the start that all complex block headers share. Every line read that does not end the search
// advances lineCounter by one; the header line itself is not counted.
bool findHeader(std::string_view marker);

// findHeader() for a block the run reads: a header line of another subcase
// than the one asked for (subcase.h) is an ordinary line, counted and passed.
bool findBlockHeader(std::string_view marker);

// Parses the frequency line of the header in slot 3 (slot 1) into T1..T8
// and returns the block frequency, T7, rounded to single precision.
float headerFrequency();

// How a block opens: its frequency, and whether its values are real and
// imaginary parts ("REAL/IMAGINARY" in one of its title lines) rather than
// magnitudes and phases.
struct BlockOpening {
  float frequency = 0.0f;
  bool realImaginary = false;
};

// headerFrequency(), then the four lines after the header are passed over
// and tested for the block's form: the block's body comes next.
BlockOpening openBlock();

// Whether a block at this frequency is taken: at least kMinimumFrequency.
// NaN is refused. The one rule for acceleration and stress blocks alike.
bool frequencyAccepted(float frequency);

}  // namespace quarvel
