// Element pairs: the two successive numeric lines that give one bar element
// in a stress block. The first line (the candidate) gives the identifier in
// T1 and the stress in the stress token (T8 unless another column is
// chosen); the second line is only tested, except in a real/imaginary block,
// where it gives the stress's imaginary part. The rules that find pairs are
// shared by the element list pass and the stress collection pass; each pass
// states its own end markers and exclusions.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "control/line_window.h"
#include "control/token_slots.h"

namespace quarvel {

struct PairRules {
  bool endAtVonMises;     // "VON MISES STRESS" ends the block as "MAXIMUM" does
  bool passOverSOrF;      // candidates with a capital S or F are not pairs
};

inline constexpr PairRules kListingRules{true, false};
inline constexpr PairRules kCollectingRules{false, true};

// A block's title lines are the first lines read after its header. Where a
// pass reads them as candidates (the stress collection), the pair search
// tests them for the block's form as it goes; the test changes nothing in
// which lines are candidates or second lines.
inline constexpr int kTitleLines = 4;
struct BlockTitles {
  int read = kTitleLines;      // title lines read so far: start at 0 to test them
  bool realImaginary = false;  // one of them holds "REAL/IMAGINARY"
  // When set, the title lines are also copied here, in the order read, for
  // a look at the column heading above the block's first pair.
  LineSlot* kept = nullptr;
  int readBeforePair = 0;  // title lines read before the last pair's first line
};

// Reads lines until a pair is found (returns true, with the candidate in
// kPairFirstLine, its second line in kPairSecondLine and the candidate parsed into
// T1..T9) or the block ends (returns false): at an end marker on a
// candidate or at the end of the report.
bool nextElementPair(const PairRules& rules, BlockTitles& titles);

// The stress collection's quick way through a block: the pairs of the
// solver's layout read where the report stream holds them. nextBufferedPair()
// takes the next pair when its first line is a pair line in the fields of
// the shape last taken and its second line one under it
// (control/token_slots.h), and a line read would find each whole in the
// buffer without a refill, and once the block's title lines are read: it
// then passes over both lines. The window, the token slots and the title
// count stay as they were; rereadBufferedPair() reads the last pair taken so
// again, as nextElementPair() would read it, which leaves them as reading
// every pair that way would have.
// Where the read-ahead's thread has found the pair already
// (readers/pairs_ahead.h), `ahead` gives its identifier, row and stress, and
// `secondLine` and `layout` are not set.
struct PairAhead;
struct BufferedPair {
  const unsigned char* firstLine = nullptr;
  const unsigned char* secondLine = nullptr;
  SolverPairLine layout;
  const PairAhead* ahead = nullptr;
};
bool nextBufferedPair(const BlockTitles& titles, BufferedPair& pair);
void rereadBufferedPair(const BufferedPair& pair, const PairRules& rules, BlockTitles& titles);

// The stress of a pair in a real/imaginary block: the magnitude of its
// real and imaginary parts. Not hypot: this form gives the same last bit on
// every platform.
inline double pairMagnitude(double real, double imaginary) { return std::sqrt(real * real + imaginary * imaginary); }

// What a buffered pair gives the stress collection, converted from the
// places its layout gives, as a line read and its tokens would give it: the
// identifier (T1), its stress row (RunTables::kNoRow when it is not
// listed) and, for a listed one, the value of the first line's token
// `token` and, when `withMagnitude`, the magnitude of that and the value
// under it on the second line.
struct PairStress {
  std::int32_t identifier;
  std::uint32_t row;
  double real;
  double magnitude;
};
void takePairStress(const unsigned char* firstLine, const unsigned char* secondLine, const SolverPairLine& layout,
                    int token, bool withMagnitude, PairStress& stress);

// The word of a pair's second line that stands under the first line's
// token `token` (2..9): its (token - 1)-th white-space-separated word, as
// the second line has no identifier, cut to a token's length. Empty when
// the line has fewer words.
std::string_view secondLineWord(const LineSlot& secondLine, int token);

}  // namespace quarvel
