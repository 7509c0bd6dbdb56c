// The console's code pages on Windows. The programs take and give file
// names in UTF-8 (their manifest makes UTF-8 the process code page), so the
// console they run in is switched to UTF-8 for the run, and back at exit,
// so that a name in any script shows as typed. Elsewhere nothing changes.
#pragma once

namespace quarvel {

// Call once, first thing in main().
void useUtf8Console();

}  // namespace quarvel
