// Formatted number reads on the report stream: integers and reals that skip
// white space the way standard formatted input does, line breaks included,
// and a run of six fixed-width reals passed in one step. They
// take their bytes from the stream's buffer at its position and leave the
// position exactly where the conversion stopped, so that a line read after
// them begins there. The real-number grammar is decimalPrefix()'s
// (decimal_number.h), without its d exponent.
#pragma once

#include "control/report_stream.h"

#include <cstdint>

namespace quarvel {

// Outcome of one conversion of a formatted read.
enum class Scan { Converted, NoMatch, EndOfInput };

// Each of these first skips white space, line breaks included (the skipped
// bytes are consumed, as in standard formatted input). Then it converts the
// longest number at the position; when the text there does not begin a
// number, nothing more is consumed and the result is NoMatch. EndOfInput
// means the report ended before any character of a number.
//   integer: optional sign, decimal digits (saturated to 32 bits)
//   real:    optional sign, digits with an optional point, optional exponent
//            e or E with optional sign and digits; no hex, inf or nan
Scan scanInteger(std::int32_t& value);
Scan scanReal(double& value);
Scan skipReal();  // same rules as scanReal, without converting

// Solvers print a node record's reals six to a line, each in a field of
// one width: "   1.234567E+00" or "  -1.234567E+00", or the narrower and
// wider shapes of control/fixed_fields.h (12 to 18 bytes). When the text
// after the white space at the position is exactly such a run of six
// fields, this passes over all six at once, as six calls of skipReal()
// would, and returns true. Otherwise (any other layout, or the run is not
// whole in the window) it returns false and the stream has not moved.
inline constexpr int kFixedWidthRealsPerLine = 6;
bool skipFixedWidthReals();

}  // namespace quarvel
