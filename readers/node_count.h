// The node count pass: finds the first acceleration block of the report
// (of the subcase asked for, subcase.h), echoes and counts its node
// records, and leaves the stream just past them.
#pragma once

namespace quarvel {

void countNodes();

}  // namespace quarvel
