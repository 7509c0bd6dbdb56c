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
//
// Why that is sound. The listing's search reads lines until one holds the
// stress header; the scan reads the same bytes, lines through the window
// and records by formatted reads. A record read never consumes the first
// byte of a marker, so every header the search would meet starts a line the scan
// also reads whole, where its window tests it, unless it stands in a line
// read by readSlot() (a block's title or pair line, watched for the header)
// or in a line cut short, at 199 bytes or by a NUL (counted). The scan's
// witness (scan_witness.h) holds that evidence; when it shows neither and
// the header's last four lines were read one after another through the
// window, the search would stop at the same header with the same lines in
// the window, and the listing is made there. The undo and the resume go
// back through one snapshot of the run state (run_snapshot.h).
//
// With --subcase both pass the stress headers of other subcases as
// ordinary lines, each deciding by the frequency line in its own window's
// slot 1. So the search would also pass every header the scan passed where
// it would have the same line there: where the header's last four lines
// were read one after the other through the window from the search's start
// on. The witness counts the passed headers without that evidence, and one
// of them undoes the scan.
#pragma once

namespace quarvel {

// Runs both from where the node count pass stopped; returns whether the
// element list pass found a stress header.
bool listElementsAndScan();

// ---------------------------------------------------------------------------
// Test hooks, for the tests and the fuzz target; the program never calls
// them, and leaves the listing mode as it starts.

// How listElementsAndScan() works: reading the acceleration part once when
// it can (the program's way), or always in two passes (for checks that the
// two give the same output).
enum class ListingMode { AlongTheMainScan, SeparatePasses };
void setListingModeForTests(ListingMode mode);

// How the last listElementsAndScan() ran: the listing made at the scan's
// header (the acceleration part read once), the scan undone, or the passes
// one after the other from the start.
enum class ListingWay { AtTheScansHeader, Undone, SeparatePasses };
ListingWay lastListingWayForTests();

}  // namespace quarvel
