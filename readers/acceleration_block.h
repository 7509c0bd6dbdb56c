// The acceleration block reader: called by the main scan at each
// acceleration header, it appends the block's frequency and the reference
// node's acceleration along the chosen axis, once for every complete record
// of the reference node, when the block's frequency is accepted.
#pragma once

namespace quarvel {

void readAccelerationBlock();

}  // namespace quarvel
