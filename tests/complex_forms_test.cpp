// Unit tests of the rules behind the complex forms and the options: the
// second line's word under a column, the label read by position over a
// column, and the option values.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "control/line_window.h"
#include "control/run_options.h"
#include "readers/column_heading.h"
#include "readers/element_pair.h"

namespace quarvel::test {
namespace {

LineSlot slotOf(const std::string& text) {
  LineSlot slot;
  std::memcpy(slot.text, text.data(), text.size());
  slot.length = static_cast<std::uint8_t>(text.size());
  return slot;
}

TEST(SecondLineWord, TheWordUnderAColumn) {
  const std::string second = "              1.0E+00  -2.0E+00\t3.0E+00   4.0E+00  5.0E+00  6.0E+00  7.0E+00  8.0E+00\r\n";
  const struct {
    int token;
    const char* word;
  } cases[] = {{2, "1.0E+00"}, {3, "-2.0E+00"}, {4, "3.0E+00"}, {8, "7.0E+00"}, {9, "8.0E+00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(secondLineWord(slotOf(second), c.token), c.word);
  }
  EXPECT_EQ(secondLineWord(slotOf("   1.0E+00  2.0E+00\n"), 8), "");  // too few words
  EXPECT_EQ(secondLineWord(slotOf(""), 2), "");
  // A word longer than a token slot is cut as a token would be.
  EXPECT_EQ(secondLineWord(slotOf(" " + std::string(30, '9') + "\n"), 2), std::string(19, '9'));
}

TEST(SecondLineWord, WordsAcrossTheScanWordsAndStaleBytes) {
  // Words straddling bytes 64 and 128, and a last word that ends the text
  // while the slot still holds an earlier, longer line's bytes past it.
  std::string second = std::string(60, ' ') + "1.5E+00 " + std::string(56, ' ') + "-2.5E-01\t" + "3.5E+02";
  LineSlot slot = slotOf(second + "777777777");
  slot.length = static_cast<std::uint8_t>(second.size());
  EXPECT_EQ(secondLineWord(slot, 2), "1.5E+00");
  EXPECT_EQ(secondLineWord(slot, 3), "-2.5E-01");
  EXPECT_EQ(secondLineWord(slot, 4), "3.5E+02");
  EXPECT_EQ(secondLineWord(slot, 5), "");
  // The longest line a slot holds, its last word ending at its last byte.
  const std::string longest = std::string(190, ' ') + "9.0E+00X";
  ASSERT_EQ(longest.size(), kLineSlotSize - 2);
  EXPECT_EQ(secondLineWord(slotOf(longest + "1"), 2), "9.0E+00X1");
}

TEST(ColumnHeading, LabelsReadByPosition) {
  const std::string first = "        101   1.200000E+02   6.000000E+01   6.000000E+01   1.200000E+02\n";
  const struct {
    const char* heading;
    int token;
    bool any;
    const char* label;
  } cases[] = {
      {"    ELEMENT       END-A S1       END-A S2       END-A S3       END-A S4\n", 2, true, "END-A S1"},
      {"    ELEMENT       END-A S1       END-A S2       END-A S3       END-A S4\n", 5, true, "END-A S4"},
      {"    ELEMENT       END-A S1       END-A S2         AXIAL\n", 4, true, "AXIAL"},
      {"      ID.\n", 2, false, ""},                             // nothing over the column
      {"    ELEMENT       END-A S1\n", 3, false, ""},            // the line ends before it
      {"                         LONG LABEL OVER TWO\n", 3, true, ""},  // runs past the left edge
      {"                    RUNS ON PAST\n", 2, true, ""},        // runs past the right edge
      {"    ELEMENT       END-A S1       END-A S2\n", 6, false, ""},  // the first line has 5 tokens
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.heading) + std::to_string(c.token));
    const ColumnText over = textOverColumn(c.heading, first, c.token);
    EXPECT_EQ(over.any, c.any);
    EXPECT_EQ(over.label, c.label);
  }
  // The nearest line with text over the column is the heading.
  const std::vector<LineSlot> above = {slotOf("        (REAL/IMAGINARY)\n"), slotOf(" \n"),
                                       slotOf("    ELEMENT       END-A S1       END-A S2\n"), slotOf("      ID.\n")};
  EXPECT_EQ(columnLabel(above, first, 3), "END-A S2");
  EXPECT_EQ(columnLabel(above, first, 5), "");
}

TEST(RunOptions, StressColumnValues) {
  const struct {
    const char* text;
    std::optional<int> column;
  } cases[] = {{"2", 2}, {"8", 8}, {"9", 9}, {"08", 8}, {"1", std::nullopt}, {"10", std::nullopt},
               {"", std::nullopt}, {"+3", std::nullopt}, {"3 ", std::nullopt}, {"x", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(stressColumnOption(c.text), c.column);
  }
}

TEST(RunOptions, GravityValuesAndTheirText) {
  const struct {
    const char* text;
    std::optional<double> gravity;
    const char* said;
  } cases[] = {
      {"in", 386.0, "386 (in)"},          {"ft", 32.174, "32.174 (ft)"},   {"mm", 9806.65, "9806.65 (mm)"},
      {"m", 9.80665, "9.80665 (m)"},      {"386.0", 386.0, "386 (in)"},    {"386.09", 386.09, "386.09"},
      {"9.81e3", 9810.0, "9810"},         {"0", std::nullopt, ""},         {"-1", std::nullopt, ""},
      {"inf", std::nullopt, ""},          {"nan", std::nullopt, ""},       {"1e400", std::nullopt, ""},
      {"1e-400", std::nullopt, ""},       {"IN", std::nullopt, ""},        {"", std::nullopt, ""},
      {"1,5", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> gravity = gravityOption(c.text);
    EXPECT_EQ(gravity, c.gravity);
    if (gravity) {
      EXPECT_EQ(gravityText(*gravity), c.said);
    }
  }
}

}  // namespace
}  // namespace quarvel::test
