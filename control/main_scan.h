// The element list pass and the main scan, in the order of their output:
// the listing of the first stress block, " ref 1 ", then the main scan from
// the report's start (the acceleration blocks up to the first stress header,
// then the stress collection).
//
// Both read the acceleration part: the listing searches it for the first
// stress header, the main scan takes its records. So the main scan reads it
// first, silently, and when its reads show that the listing's search would
// end at the same header with the same lines in the window (the usual case),
// the listing is made there and the acceleration part is read once. When
// they do not, the scan is undone and the passes run one after the other.
// The output is the same either way.
#pragma once

namespace quarvel {

// Runs both from where the node count pass stopped; returns whether the
// element list pass found a stress header.
bool listElementsAndScan();

// How listElementsAndScan() works: reading the acceleration part once when
// it can (the program's way), or always in two passes (for checks that the
// two give the same output).
enum class ListingMode { AlongTheMainScan, SeparatePasses };
void setListingMode(ListingMode mode);

}  // namespace quarvel
