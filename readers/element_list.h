// The element list pass: lists the elements of the first stress block (of
// the subcase asked for, subcase.h) after the point where the node count
// pass stopped, then rewinds the report for the main scan. Without a stress
// header it neither lists nor rewinds.
#pragma once

namespace quarvel {

// Returns whether a stress header was found.
bool listElements();

// The same listing when the stress header the pass would find is already
// in window slot 3, with the lines before it that the pass would have: the
// search is left out, and the stream is left after the block's pairs.
void listElementsAtHeader();

// The pass's title, its first output; all it prints when its search finds
// no stress header.
void printElementsTitle();

}  // namespace quarvel
