// Column labels read by position. See column_heading.h.
#include "readers/column_heading.h"

#include <cstddef>

namespace quarvel {

namespace {

inline bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }  // as the token parse has it

// One past the end of token `token` (from 1) of the line, or 0 when the line
// has fewer tokens.
std::size_t tokenEnd(std::string_view line, int token) {
  std::size_t i = 0;
  for (int k = 1; k <= token; ++k) {
    while (i < line.size() && isSpace(line[i])) ++i;
    if (i == line.size()) return 0;
    while (i < line.size() && !isSpace(line[i])) ++i;
  }
  return i;
}

bool textAt(std::string_view line, std::size_t i) { return i < line.size() && !isSpace(line[i]); }

}  // namespace

ColumnText textOverColumn(std::string_view line, std::string_view firstLine, int token) {
  ColumnText over;
  const std::size_t begin = tokenEnd(firstLine, token - 1);
  const std::size_t end = tokenEnd(firstLine, token);
  if (begin == 0 || end == 0) return over;
  std::size_t first = begin;
  while (first < end && !textAt(line, first)) ++first;
  if (first == end) return over;  // blank over the column (or the line ends before it)
  over.any = true;
  // A word that runs on past either edge belongs to a label that is not the
  // column's alone.
  if ((first == begin && textAt(line, begin - 1)) || (textAt(line, end - 1) && textAt(line, end))) return over;
  std::size_t last = end;
  while (!textAt(line, last - 1)) --last;
  over.label.assign(line.substr(first, last - first));
  return over;
}

std::string columnLabel(std::span<const LineSlot> linesAbove, std::string_view firstLine, int token) {
  for (std::size_t i = linesAbove.size(); i-- > 0;) {
    ColumnText over = textOverColumn(linesAbove[i].view(), firstLine, token);
    if (over.any) return over.label;
  }
  return {};
}

}  // namespace quarvel
