// The shared run state. See run_state.h.
#include "control/run_state.h"

namespace quarvel {

std::int32_t axis = 0;
std::int32_t referenceNode = 0;
std::int64_t lineCounter = 0;
bool runFailed = false;
bool realImaginaryForm = false;
std::int64_t lateAccelerationBlocks = 0;

}  // namespace quarvel
