// The charting library that report.html carries: dygraphs, from Debian's
// libjs-dygraphs, read at configure time and compiled in as data (the
// source, report_assets.cpp, is generated in the build directory), so that
// every build, the Windows one included, writes the same page with no file
// beside it. The script starts with the library's MIT licence notice, in a
// comment, so that every report carries it.
#pragma once

namespace quarvel::random {

extern const char kDygraphsScript[];   // dygraph.min.js after its licence notice
extern const char kDygraphsStyle[];    // dygraph.min.css
extern const char kDygraphsVersion[];  // the Debian package's version, for the page's colophon

}  // namespace quarvel::random
