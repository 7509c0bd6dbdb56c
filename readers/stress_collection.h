// The stress collection pass: called by the main scan at the first stress
// header, it reads the rest of the report and fills the stress table from
// every stress block whose frequency is accepted, the first one included.
// Column `stressColumn` moves on after each pair of the element at the last
// list position, so column j belongs to the j-th collected frequency.
// A pair's stress is the chosen token of its first line (stressToken); in a
// real/imaginary block, a block with "REAL/IMAGINARY" among the first four
// lines read after its header, it is the magnitude of that real part and of
// the imaginary part under it on the second line.
// Acceleration headers it passes are counted in lateAccelerationBlocks.
// With --subcase only the headers of that subcase are headers to it; the
// subcases of all the headers it passes are noted (subcasesSeen).
#pragma once

namespace quarvel {

void collectStresses();

// For the tests: every pair read one line after the other (true), or, as
// the program runs, the pairs the buffer holds in the solver's layout taken
// where they stand (false). Both give the same run.
void readPairsOneByOneForTests(bool oneByOne);

}  // namespace quarvel
