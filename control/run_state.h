// The run state that every pass shares besides the report stream, the line
// window, the token slots and the tables: the operator's answers, the line
// counter of the outer scan that runs, whether the run has failed, and what
// the passes noticed about the report's form.
// All of it is zero at program start; the driver's resetRunState() puts it
// back so.
#pragma once

#include <cstdint>

namespace quarvel {

// The operator's answers; 0 until answered.
extern std::int32_t axis;           // 1 = X, 2 = Y, 3 = Z
extern std::int32_t referenceNode;  // the node whose acceleration is the input

// Lines read by the outer scan of the pass that runs; each pass resets it.
// 64 bits: a report of any size is read to its end.
extern std::int64_t lineCounter;

// Set by any step that fails in a way the operator must see in the exit
// status (a transfer file not written, the report not fully read).
extern bool runFailed;

// Noticed on the way, for the warnings at the end of the run:
// a block's title lines say REAL/IMAGINARY (the report is not in
// magnitude/phase form, so the values read are real parts);
extern bool realImaginaryForm;
// acceleration headers that stand after the first stress header, where no
// pass reads acceleration blocks.
extern std::int64_t lateAccelerationBlocks;

}  // namespace quarvel
