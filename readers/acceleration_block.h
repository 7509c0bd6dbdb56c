// The acceleration block reader: called by the main scan at each
// acceleration header, it appends the block's frequency and the reference
// node's acceleration along the chosen axis, once for every complete record
// of the reference node, when the block's frequency is accepted. In a
// real/imaginary block that acceleration is the magnitude
// sqrt(re^2 + im^2) of the axis's real part (among the record's first six
// reals) and imaginary part (among its last six).
#pragma once

namespace quarvel {

void readAccelerationBlock();

}  // namespace quarvel
