// Report builder. See report_builder.h.
#include "tests/report_builder.h"

#include <cstdio>

namespace quarvel::test {

// Every real in the built reports goes through this, so all share one width: "%14.6E" pads to 14
// characters, e.g. 0.001 gives "  1.000000E-03", and 32 bytes hold any double in this form.
std::string solverReal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%14.6E", value);
  return text;
}

std::string blockPreamble(const std::string& frequencyToken) {
  return "     PLATE STUDY                                        PAGE     1\n"
         "     FORCED RESPONSE   SUBCASE 1   AT FREQUENCY   " + frequencyToken + "\n \n";
}

std::string nodeRecordLines(const NodeValues& node) {
  char head[64];
  // The id is right-justified in 10 columns and the code 1 in 7. The line then takes the three
  // given components and three fixed reals, and the continuation line six fixed reals: the 8 + 6
  // fields of a record.
  std::snprintf(head, sizeof head, "   %10ld %7d", node.id, 1);
  return std::string(head) + " " + solverReal(node.x) + " " + solverReal(node.y) + " " + solverReal(node.z) +
         " " + solverReal(0.001) + " " + solverReal(-0.002) + " " + solverReal(0.0) + "\n" +
         "                     " + " " + solverReal(0.5) + " " + solverReal(-0.5) + " " + solverReal(0.25) +
         " " + solverReal(0.0) + " " + solverReal(0.0) + " " + solverReal(0.0) + "\n";
}

std::string accelerationBlock(const std::string& frequencyToken, const std::vector<NodeValues>& nodes) {
  std::string text = blockPreamble(frequencyToken) + kAccelerationHeaderLine +
                     "                                                (MAGNITUDE/PHASE)\n"
                     " \n"
                     "      POINT ID.   CODE      T1             T2             T3\n"
                     " \n";
  // Records follow the header's lines in the order of `nodes`. An empty vector still gives the
  // header and the closing blank line.
  for (const NodeValues& node : nodes) text += nodeRecordLines(node);
  return text + " \n";
}

std::string pairLines(const ElementValues& element) {
  char head[32];
  std::snprintf(head, sizeof head, "   %8ld", element.id);
  std::string first = head;
  // Only the seventh real depends on the element, so the stress is token 8 of the first line,
  // counting the id as token 1.
  const double firstReals[8] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, element.stress, 8.0};
  for (double value : firstReals) first += " " + solverReal(value);
  std::string second = "           ";
  // The second line's reals are 0, -0.125, and so on down to -0.875 for k from 0 to 7.
  for (int k = 0; k < 8; ++k) second += " " + solverReal(-0.125 * k);
  return first + "\n" + second + "\n";
}

std::string pairFirstLine(const ElementValues& element) {
  std::string text = pairLines(element);
  // pairLines ends each of its two lines with a line feed, so the find always succeeds and this
  // keeps the first line with its feed.
  return text.substr(0, text.find('\n') + 1);
}

std::string pairSecondLine(const ElementValues& element) {
  std::string text = pairLines(element);
  return text.substr(text.find('\n') + 1);
}

std::string stressBlockWithBody(const std::string& frequencyToken, const std::string& body, bool closed) {
  std::string text = blockPreamble(frequencyToken) + kStressHeaderLine +
                     "                                                (MAGNITUDE/PHASE)\n"
                     " \n"
                     "    ELEMENT       END-A S1       END-A S2       AXIAL\n"
                     "      ID.\n" +
                     body;
  // With `closed` false, the last pair is followed only by the blank line.
  if (closed) text += kMaximumLine;
  return text + " \n";
}

std::string stressBlock(const std::string& frequencyToken, const std::vector<ElementValues>& elements,
                        bool closed) {
  std::string body;
  for (const ElementValues& element : elements) body += pairLines(element);
  return stressBlockWithBody(frequencyToken, body, closed);
}

std::string typicalReport(const std::string& firstFrequency) {
  // The stresses of elements 101 and 102 at 10 and 20 Hz are the values in typicalTransferFile's
  // stress column.
  return accelerationBlock(firstFrequency, {{1, 0.1, 0.2, 1.0}, {2, 0.3, 0.4, 1.5}, {3, 0.5, 0.6, 1.7}}) +
         accelerationBlock("1.000000E+01", {{1, 0.1, 0.2, 2.0}, {2, 0.3, 0.4, 2.5}, {3, 0.5, 0.6, 2.7}}) +
         accelerationBlock("2.000000E+01", {{1, 0.1, 0.2, 4.0}, {2, 0.3, 0.4, 4.5}, {3, 0.5, 0.6, 4.7}}) +
         stressBlock(firstFrequency, {{101, 400.0}, {102, 300.0}}) +
         stressBlock("1.000000E+01", {{101, 200.0}, {102, 50.0}}) +
         stressBlock("2.000000E+01", {{101, -100.0}, {102, 8.0}}) + "     TOTAL WARNINGS =     0\n";
}

std::string transferRows(const std::vector<Row>& rows) {
  std::string text;
  char line[80];
  for (const Row& row : rows) {
    // Each field is right-justified in 12 columns, and the row ends with CR LF. That is 56 bytes
    // when every string fits in 12 characters.
    std::snprintf(line, sizeof line, " %12s %12s %12s %12s  \r\n", row.frequency, row.transfer, row.stress,
                  row.acceleration);
    text += line;
  }
  return text;
}

}  // namespace quarvel::test

namespace quarvel::test {

std::string typicalTransferFile(long element) {
  // Any id other than 101, not only 102, gets the rows of element 102.
  if (element == 101)
    return transferRows({{"1.0000e+001", "1.4900e+009", "2.0000e+002", "2.0000e+000"},
                         {"2.0000e+001", "9.3123e+007", "-1.0000e+002", "4.0000e+000"}});
  return transferRows({{"1.0000e+001", "9.3123e+007", "5.0000e+001", "2.0000e+000"},
                       {"2.0000e+001", "5.9598e+005", "8.0000e+000", "4.0000e+000"}});
}

std::string sweep(const std::vector<std::string>& frequencies, const std::string& stressBlocks,
                  const std::vector<NodeValues>& nodes) {
  std::string text;
  // All acceleration blocks come first, each holding the same nodes, then the stress blocks
  // exactly as passed.
  for (const std::string& f : frequencies) text += accelerationBlock(f, nodes);
  return text + stressBlocks;
}

std::string sweep(int blocks, const std::vector<NodeValues>& nodes, const std::vector<ElementValues>& elements) {
  std::vector<std::string> frequencies;
  std::string stressBlocks;
  for (int b = 1; b <= blocks; ++b) {
    // Step b's token is solverReal(10 * b), padded to 14, e.g. "  2.000000E+01". Its acceleration
    // and stress blocks share that token, and a `blocks` of zero or less gives an empty text.
    frequencies.push_back(solverReal(10.0 * b));
    stressBlocks += stressBlock(frequencies.back(), elements);
  }
  return sweep(frequencies, stressBlocks, nodes);
}

std::string replaced(std::string text, const std::string& what, const std::string& by) {
  // An empty `what` returns the text unchanged, since the search would otherwise never move past
  // an empty match when `by` is empty.
  if (what.empty()) return text;
  // Searching resumes after the inserted text, so a `by` containing `what` is not replaced again:
  // "a" by "aa" turns "aa" into "aaaa".
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += by.size())
    text.replace(at, what.size(), by);
  return text;
}

std::string withCrLf(const std::string& text) {
  std::string result;
  for (char c : text) {
    // Every LF gains a CR, even one already after a CR, so "\r\n" becomes "\r\r\n".
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

}  // namespace quarvel::test
