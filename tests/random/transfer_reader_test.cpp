// Reading one transfer file: the rows quarvel writes, LF-only rows, and
// the skip rules with their console lines.
#include "random/transfer_reader.h"

#include <gtest/gtest.h>

#include "tests/random/random_harness.h"

namespace quarvel::random {
namespace {

using test::transferRow;

// Rows are the CRLF lines quarvel writes, with four columns each; only the first two reach the
// sweep, as frequency and transfer value, and each row is counted in `rows`.
TEST(RandomTransferReader, ReadsQuarvelRowsExactly) {
  const std::string text = "  1.0000e+001  1.4900e+009  2.0000e+002  2.0000e+000  \r\n"
                           "  2.0000e+001  3.7249e+006  1.0000e+001  2.0000e+000  \r\n";
  TransferReading r = readTransferText(text);
  EXPECT_EQ(r.rows, 2u);
  EXPECT_EQ(r.sweep.frequency, (std::vector<double>{10.0, 20.0}));
  EXPECT_EQ(r.sweep.value, (std::vector<double>{1.49e9, 3.7249e6}));
  EXPECT_TRUE(r.usable());
  // An empty note means the file is usable and nothing was skipped, so the caller prints nothing.
  EXPECT_EQ(skipNote("7_stressHH.dat", r), "");
}

TEST(RandomTransferReader, AcceptsLfOnlyRowsAndBlankLines) {
  const std::string text = "  1.0000e+001  1.4900e+009  2.0000e+002  2.0000e+000  \n\n"
                           "  2.0000e+001  3.7249e+006  1.0000e+001  2.0000e+000";
  TransferReading r = readTransferText(text);
  EXPECT_EQ(r.rows, 2u);
  EXPECT_EQ(r.sweep.value, (std::vector<double>{1.49e9, 3.7249e6}));
}

// Only the rows at 10, 60 and 80 are kept. The second row at 60 is not above 60, and 55 follows
// 60, so both fall under notIncreasing. A value of 0 at 80 is kept and -1 is not.
TEST(RandomTransferReader, SkipRulesCountEachRowOnce) {
  const std::string text = transferRow(10.0, 1.0) + transferRow(20.0, "inf") + transferRow(30.0, "-inf") +
                           transferRow(40.0, "nan") + transferRow(50.0, "-nan") + transferRow(0.0, 2.0) +
                           transferRow(-5.0, 2.0) + transferRow(60.0, 3.0) + transferRow(60.0, 4.0) +
                           transferRow(55.0, 4.0) + "  garbage\r\n" + transferRow(70.0, -1.0) +
                           transferRow(80.0, 0.0);
  TransferReading r = readTransferText(text);
  EXPECT_EQ(r.rows, 13u);
  EXPECT_EQ(r.sweep.frequency, (std::vector<double>{10.0, 60.0, 80.0}));
  EXPECT_EQ(r.sweep.value, (std::vector<double>{1.0, 3.0, 0.0}));
  // Both infinities and both signs of NaN count here, giving 4 in all.
  EXPECT_EQ(r.skipped.nonFiniteValue, 4u);
  EXPECT_EQ(r.skipped.nonPositiveFrequency, 2u);
  EXPECT_EQ(r.skipped.notIncreasing, 2u);
  EXPECT_EQ(r.skipped.unreadable, 1u);
  EXPECT_EQ(r.skipped.negativeValue, 1u);
  // The categories appear in a fixed order, and any category with a zero count, such as
  // nonFiniteFrequency here, is left out of the note.
  EXPECT_EQ(skipNote("7_stressHH.dat", r),
            " skipped 10 of 13 rows in 7_stressHH.dat: 1 unreadable, 4 with a non-finite transfer value, "
            "2 with a frequency of 0 or below, 2 with a frequency not above the previous row's, "
            "1 with a negative transfer value");
}

// A non-finite frequency has its own counter, separate from a non-finite transfer value.
TEST(RandomTransferReader, ARowWithANonFiniteFrequency) {
  TransferReading r = readTransferText("  inf  1.0\n  10  1.0\n  nan 2.0\n  20 2.0\n");
  EXPECT_EQ(r.skipped.nonFiniteFrequency, 2u);
  EXPECT_EQ(r.sweep.size(), 2u);
  EXPECT_EQ(skipNote("1_stressHH.dat", r), " skipped 2 of 4 rows in 1_stressHH.dat: 2 with a non-finite frequency");
}

TEST(RandomTransferReader, EmptyAndTooShortFiles) {
  EXPECT_EQ(skipNote("9_stressHH.dat", readTransferText("")), " skipped empty file 9_stressHH.dat");
  // Text that holds only blank lines is reported as empty, like text with no characters.
  EXPECT_EQ(skipNote("9_stressHH.dat", readTransferText("\r\n  \r\n")), " skipped empty file 9_stressHH.dat");
  EXPECT_EQ(skipNote("5_stressHH.dat", readTransferText(transferRow(10.0, 1.0))),
            " skipped file 5_stressHH.dat: 1 usable row of 1, at least 2 needed");
  // A file with no usable rows gets its skip reasons in parentheses after the count.
  EXPECT_EQ(skipNote("5_stressHH.dat", readTransferText(transferRow(10.0, "nan") + transferRow(20.0, "inf"))),
            " skipped file 5_stressHH.dat: 0 usable rows of 2, at least 2 needed (2 with a non-finite transfer value)");
}

// The identifier is the integer before "_stressHH.dat". A minus sign is kept, while a plus sign,
// any other prefix, or text after ".dat" gives nullopt.
TEST(RandomTransferReader, ElementIdentifiersFromFileNames) {
  EXPECT_EQ(elementIdOf("101_stressHH.dat"), 101);
  EXPECT_EQ(elementIdOf("-7_stressHH.dat"), -7);
  EXPECT_EQ(elementIdOf("_stressHH.dat"), std::nullopt);
  EXPECT_EQ(elementIdOf("x1_stressHH.dat"), std::nullopt);
  EXPECT_EQ(elementIdOf("1_stressHH.dat.bak"), std::nullopt);
  EXPECT_EQ(elementIdOf("+1_stressHH.dat"), std::nullopt);
  // Twenty digits exceed any 64-bit integer, and the result is nullopt rather than a wrapped
  // value.
  EXPECT_EQ(elementIdOf("99999999999999999999_stressHH.dat"), std::nullopt);
}

}  // namespace
}  // namespace quarvel::random
