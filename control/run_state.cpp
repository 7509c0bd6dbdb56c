// The shared run state. See run_state.h.
#include "control/run_state.h"

namespace quarvel {

std::int32_t axis = 0;
std::int32_t referenceNode = 0;
std::int64_t lineCounter = 0;
bool runFailed = false;
// The options start at their legacy values, and each chosen flag stays false until its option is
// given.
double gravity = kLegacyGravity;
bool gravityChosen = false;
int stressToken = kLegacyStressToken;
bool stressColumnChosen = false;
// 0 lies outside the accepted subcases 1 to 2^31 - 1, so it names none; subcaseChosen decides
// whether blocks are filtered.
std::int32_t chosenSubcase = 0;
bool subcaseChosen = false;
bool realImaginaryForm = false;
std::int64_t shortImaginaryLines = 0;
std::string stressColumnLabel;
std::int64_t lateAccelerationBlocks = 0;
std::vector<std::int32_t> subcasesSeen;
bool accelerationHeaderFound = false;
std::vector<std::int32_t> listedNodes;
AccelerationBlockTally accelerationTally;

}  // namespace quarvel
