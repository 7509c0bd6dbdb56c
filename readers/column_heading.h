// The column heading of a stress block: the label the solver prints over a
// column of the pairs' first lines. Labels are right-aligned over their
// column as the values are, so a label is read by position: the heading's
// text between the end of the first line's previous token and the end of
// the column's token.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "control/line_window.h"

namespace quarvel {

// What a line above a pair holds over token `token` (2..9) of the pair's
// first line `firstLine`.
struct ColumnText {
  bool any = false;   // some text stands over the column
  std::string label;  // that text without its outer blanks, when it lies wholly over the column
};
ColumnText textOverColumn(std::string_view line, std::string_view firstLine, int token);

// The label over token `token` of `firstLine` in the nearest of `linesAbove`
// (oldest first) that has text over the column; empty when none has, when
// that text runs past the column on either side, or when the first line has
// fewer tokens.
std::string columnLabel(std::span<const LineSlot> linesAbove, std::string_view firstLine, int token);

}  // namespace quarvel
