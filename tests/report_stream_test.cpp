// The formatted numeric reads of the report stream and the record reads
// built on them: how many fields convert, and where the stream is left.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "control/character_classes.h"
#include "control/decimal_number.h"
#include "control/fixed_fields.h"
#include "control/line_window.h"
#include "control/report_numbers.h"
#include "control/report_stream.h"
#include "control/run_state.h"
#include "readers/block_header.h"
#include "readers/node_record.h"
#include "tests/unit_fixture.h"

namespace quarvel::test {
namespace {

// What a line read finds right after the reads: where the stream stopped.
std::string restOfLine() {
  char line[kLineReadSpace];
  std::size_t length = 0;
  return readReportLine(line, length) < 0 ? "<end>" : std::string(line);
}

TEST(FormattedRead, IntegerConversions) {
  const struct {
    std::string text;
    Scan outcome;
    std::int32_t value;
    std::string rest;
  } cases[] = {
      {"  42 x\n", Scan::Converted, 42, " x\n"},
      {"\n\n -7\n", Scan::Converted, -7, "\n"},   // line breaks are white space
      {"+5", Scan::Converted, 5, "<end>"},
      {"12.5\n", Scan::Converted, 12, ".5\n"},
      {"  PAGE 2\n", Scan::NoMatch, 99, "PAGE 2\n"},  // white space is consumed, the text is not
      {"-x\n", Scan::NoMatch, 99, "-x\n"},        // a lone sign stays unread
      {"   \n  ", Scan::EndOfInput, 99, "<end>"},
      {"99999999999 ", Scan::Converted, 2147483647, " "},
      {std::string(3000000, '0') + "17 ", Scan::Converted, 17, " "},  // longer than the buffer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    ReportText file(c.text);
    std::int32_t value = 99;
    EXPECT_EQ(scanInteger(value), c.outcome);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(restOfLine(), c.rest);
  }
}

TEST(FormattedRead, RealConversions) {
  const struct {
    std::string text;
    Scan outcome;
    double value;
    std::string rest;
  } cases[] = {
      {" -1.234567E-03 x", Scan::Converted, -1.234567e-03, " x"},
      {"1.5e+2\n", Scan::Converted, 150.0, "\n"},
      {"7 ", Scan::Converted, 7.0, " "},
      {".5,", Scan::Converted, 0.5, ","},
      {"5.E1 ", Scan::Converted, 50.0, " "},
      {"1.5E+ ", Scan::Converted, 1.5, "E+ "},    // an exponent needs its digits
      {"1.5D+02 ", Scan::Converted, 1.5, "D+02 "},  // D is not an exponent here
      {"INFO\n", Scan::NoMatch, -1.0, "INFO\n"},   // no inf, nan or hex
      {"nan ", Scan::NoMatch, -1.0, "nan "},
      {". ", Scan::NoMatch, -1.0, ". "},
      {"", Scan::EndOfInput, -1.0, "<end>"},
      {"1E400 ", Scan::Converted, HUGE_VAL, " "},
      // The solver's own shape, and its near misses, which the general scan reads.
      {"  -1.234567E-03  2.0", Scan::Converted, -1.234567e-03, "  2.0"},
      {"+1.234567E+03\n", Scan::Converted, 1234.567, "\n"},
      {"1.234567E+123 ", Scan::Converted, 1.234567e123, " "},
      {"1.234567E+0 x", Scan::Converted, 1.234567, " x"},
      {"1.2345678E+01 ", Scan::Converted, 12.345678, " "},
      {"1.234567e-01.5", Scan::Converted, 0.1234567, ".5"},
      {"1.234567E 01 ", Scan::Converted, 1.234567, "E 01 "},
      {"0." + std::string(2000000, '0') + "25e2000000 ", Scan::Converted, 0.25, " "},
      {"1" + std::string(1500000, '0') + "e-1500000 ", Scan::Converted, 1.0, " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    ReportText file(c.text);
    double value = -1.0;
    EXPECT_EQ(scanReal(value), c.outcome);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(restOfLine(), c.rest);
  }
}

TEST(FormattedRead, SkipRealConsumesExactlyWhatScanRealWould) {
  const char* texts[] = {" -1.234567E-03 x", "5.E1 ", "1.5E+ ", "INFO\n", "12"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::string afterScan, afterSkip;
    Scan scanned, skipped;
    {
      ReportText file(text);
      double ignored = 0.0;
      scanned = scanReal(ignored);
      afterScan = restOfLine();
    }
    {
      ReportText file(text);
      skipped = skipReal();
      afterSkip = restOfLine();
    }
    EXPECT_EQ(scanned, skipped);
    EXPECT_EQ(afterScan, afterSkip);
  }
}

TEST(NodeRecordRead, FieldsConvertedAndWhereTheReadStops) {
  const struct {
    const char* text;
    int first;
    int second;
    std::string rest;
  } cases[] = {
      {"1 2 1.0 2.0 3.0 4.0 5.0 6.0\n 1 2 3 4 5 6\n", 8, 6, "\n"},
      {"1 2 1.0 2.0 3.0 4.0 5.0 6.0 1 2 3 4 5 6\nnext\n", 8, 6, "\n"},  // fourteen on one line
      {"1\n2\n1.0 2.0\n3.0 4.0 5.0 6.0 1 2 3\n4 5 6 PAGE\n", 8, 6, " PAGE\n"},
      {"7 word\n", 1, 0, "word\n"},           // the second read stops at once too
      {"7 2 1.0 2.0 X 4.0\n", 4, 0, "X 4.0\n"},
      {"PAGE 3\n", 0, 0, "PAGE 3\n"},
      {"", kRecordEndOfInput, kRecordEndOfInput, "<end>"},
      {"1 2 1.0 2.0 3.0 4.0 5.0 6.0", 8, kRecordEndOfInput, "<end>"},
      {"1 2 1.0 2.0 3.0 4.0 5.0 6.0 1 2", 8, 2, "<end>"},  // input ends after a conversion
  };
  // Converting the components or passing over them stops at the same place.
  for (std::int32_t componentsOf : {1, 7, 999}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " components of " + std::to_string(componentsOf));
      ReportText file(c.text);
      EXPECT_EQ(readRecordFirstPart(componentsOf), c.first);
      EXPECT_EQ(readRecordSecondPart(), c.second);
      EXPECT_EQ(restOfLine(), c.rest);
    }
  }
}

TEST(NodeRecordRead, FieldsNotReachedKeepTheirValues) {
  ReportText file("5 1 10.0 20.0 30.0 0 0 0\n6 1 11.0 word\n");
  ASSERT_EQ(readRecordFirstPart(5), 8);
  EXPECT_EQ(readRecordFirstPart(6), 3);
  EXPECT_EQ(nodeRecord.nodeId, 6);
  EXPECT_EQ(nodeRecord.componentX, 11.0);
  EXPECT_EQ(nodeRecord.componentY, 20.0);  // from the earlier record
  EXPECT_EQ(nodeRecord.componentZ, 30.0);
}

TEST(NodeRecordRead, ComponentsOfOtherNodesAreNotConverted) {
  ReportText file("5 1 10.0 20.0 30.0 0 0 0\n");
  ASSERT_EQ(readRecordFirstPart(6), 8);
  EXPECT_EQ(nodeRecord.nodeId, 5);
  EXPECT_EQ(nodeRecord.componentZ, 0.0);
}

// Numbers that straddle the end of a buffer block are read whole.
TEST(FormattedRead, NumbersAcrossBlockBoundaries) {
  std::string report;
  std::vector<double> expected;
  for (int i = 0; report.size() < 3 * kReportBufferSize; ++i) {
    char text[40];
    if (i % 3 == 0) {
      std::snprintf(text, sizeof text, "\n%d", i);
      expected.push_back(i);
    } else {
      std::snprintf(text, sizeof text, " %14.6E", (i % 2 ? -1.0 : 1.0) * (1.0 + i * 1e-6));
      expected.push_back(std::strtod(text, nullptr));
    }
    report += text;
  }
  ReportText file(report);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i % 3 == 0) {
      std::int32_t value = -1;
      ASSERT_EQ(scanInteger(value), Scan::Converted) << i;
      ASSERT_EQ(value, static_cast<std::int32_t>(i));
    } else {
      double value = 0.0;
      ASSERT_EQ(scanReal(value), Scan::Converted) << i;
      ASSERT_EQ(value, expected[i]) << i;
    }
  }
  double value = 0.0;
  EXPECT_EQ(scanReal(value), Scan::EndOfInput);
}

TEST(ReportStream, RewindStartsOverAfterTheEnd) {
  ReportText file("a\nb\n");
  char line[kLineReadSpace];
  std::size_t length = 0;
  while (readReportLine(line, length) >= 0) {}
  rewindReport();
  ASSERT_EQ(readReportLine(line, length), 2);
  EXPECT_STREQ(line, "a\n");
}

// The report's file changed between its open and the check: the change
// is told by its size and modification time, and a cut by the size now.
TEST(ReportStream, ChangeSinceOpenIsSeen) {
  namespace fs = std::filesystem;
  const std::string text = "a\nb\nc\n";
  enum class Edit { None, Append, Touch, Cut };
  const struct {
    Edit edit;
    ReportChange change;
    std::int64_t sizeNow;
  } cases[] = {
      {Edit::None, ReportChange::None, 6},
      {Edit::Append, ReportChange::Changed, 8},
      {Edit::Touch, ReportChange::Changed, 6},
      {Edit::Cut, ReportChange::Shrank, 2},
  };
  for (const auto& c : cases) {
    ReportText file(text);
    switch (c.edit) {
      case Edit::None: break;
      case Edit::Append: std::ofstream(file.path(), std::ios::binary | std::ios::app) << "d\n"; break;
      case Edit::Touch: fs::last_write_time(file.path(), fs::last_write_time(file.path()) - std::chrono::hours(1)); break;
      case Edit::Cut: fs::resize_file(file.path(), 2); break;
    }
    const ReportChangeSeen seen = reportChangeSinceOpen();
    EXPECT_EQ(seen.change, c.change) << static_cast<int>(c.edit);
    EXPECT_EQ(seen.sizeNow, c.sizeNow) << static_cast<int>(c.edit);
  }
}

// Offsets taken while reading a report three buffers long, then returned to
// in another order: each time the reads go on with the line that followed,
// whether the offset is still buffered or must be read again.
TEST(ReportStream, SeekReturnsToAnOffsetTaken) {
  std::string text;
  for (int i = 0; text.size() < 3 * kReportBufferSize; ++i) text += "line " + std::to_string(i) + "\n";
  ReportText file(text);
  char line[kLineReadSpace];
  std::size_t length = 0;
  std::vector<std::pair<std::int64_t, std::string>> marks;  // offset, the line read there
  for (int i = 0;; ++i) {
    const std::int64_t offset = reportOffset();
    if (readReportLine(line, length) < 0) break;
    if (i % 9973 == 0 || i % 9973 == 1) marks.emplace_back(offset, line);
  }
  ASSERT_GT(marks.size(), 6u);
  EXPECT_EQ(reportOffset(), static_cast<std::int64_t>(text.size()));
  std::mt19937 random(3);
  std::shuffle(marks.begin(), marks.end(), random);
  for (const auto& [offset, expected] : marks) {
    seekReport(offset);
    EXPECT_EQ(reportOffset(), offset);
    ASSERT_GE(readReportLine(line, length), 0);
    EXPECT_EQ(std::string(line), expected) << "at offset " << offset;
  }
}

// The readers test a line where the stream holds it for as long as the
// buffer's place stays the same, while the next chunk is read ahead into
// the memory a refill leaves: across a report of several chunks, with
// refills wanting more bytes than a line, every line whose place stayed
// still reads as it did, and the place moves at every refill.
TEST(ReportStream, BytesStayWhereTheyWereWhileTheBufferStays) {
  std::string text;
  for (int i = 0; text.size() < 4 * kReportBufferSize + 1000; ++i)
    text += std::string(static_cast<std::size_t>(i % 37), ' ') + "pair " + std::to_string(i) + "\n";
  ReportText file(text);
  char line[kLineReadSpace];
  std::size_t length = 0;
  std::uint64_t moves = 0;
  int checked = 0;
  for (int i = 0;; ++i) {
    if (readReportLine(line, length) < 0) break;
    const unsigned char* const held = lastLineRead();
    const std::string copy(line);
    const std::uint64_t place = bufferPlace();
    if (i % 5 == 0) refillReport(kReportBufferSize / 2 + static_cast<std::size_t>(i % 1000));  // a large read
    if (readReportLine(line, length) < 0) break;
    if (bufferPlace() != place) {
      ++moves;
      continue;
    }
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(held), copy.size()), copy) << "line " << i;
    ++checked;
  }
  EXPECT_EQ(reportOffset(), static_cast<std::int64_t>(text.size()));
  EXPECT_GT(moves, 4u);
  EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace quarvel::test

namespace quarvel::test {
namespace {

// Cases for one report: each case's text after the one before and a line
// that ends every number, so that a read from a case's offset sees the
// case as it would see a report of its own.
struct ReportCases {
  std::string text;
  std::vector<std::int64_t> offsets;
  void add(const std::string& caseText) {
    offsets.push_back(static_cast<std::int64_t>(text.size()));
    text += caseText + kCaseEnd;
  }
  static constexpr const char* kCaseEnd = "\n#\n";
};

// Passing over six fields at once must end exactly where six formatted
// reads end, and refuse whatever they would read otherwise: records with
// fields of every width and mantissa in a random order, those too narrow
// for their numbers among them, then the same with one byte changed,
// dropped or added.
TEST(FormattedRead, SixFixedWidthRealsAtOnceMatchSixReads) {
  std::mt19937 random(11);
  const std::string replacements = " -+Ee.0159x\n\t\r";
  ReportCases cases;
  std::vector<std::pair<int, int>> shapes;
  for (int i = 0; i < 12000; ++i) {
    const int width = 12 + static_cast<int>(random() % LayoutTally::kWidths);
    const int digits = 3 + static_cast<int>(random() % LayoutTally::kMantissas);
    std::string text = (i % 3 == 0 ? "\n                     " : "") +
                       fixedRealFields(random, kFixedWidthRealsPerLine, width, digits);
    const std::string tails[] = {"\n", " 7\n", "5\n", "", "E+01\n", ".5\n"};
    text += tails[random() % std::size(tails)];
    if (i % 4 != 0) changeOneByte(text, random, replacements);
    cases.add(text);
    shapes.emplace_back(width, digits);
  }
  ReportText file(cases.text);
  for (const bool wide : {true, false}) {  // the field checks 32 bytes at a time where the processor can, and 16
    useWideFieldChecksForTests(wide);
    SCOPED_TRACE(wide && wideFieldChecksInUse() ? "32 bytes at a time" : "16 bytes at a time");
    LayoutTally tally;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const std::int64_t offset = cases.offsets[i];
      SCOPED_TRACE(cases.text.substr(static_cast<std::size_t>(offset), 120));
      std::int64_t end = -1;  // where six reads end, when all six convert
      seekReport(offset);
      bool allConverted = true;
      for (int field = 0; field < kFixedWidthRealsPerLine; ++field)
        allConverted = allConverted && skipReal() == Scan::Converted;
      if (allConverted) end = reportOffset();
      seekReport(offset);
      if (skipFixedWidthReals()) {
        tally.take(shapes[i].first, shapes[i].second);
        EXPECT_EQ(reportOffset(), end);
      } else {
        ++tally.refused;
        EXPECT_EQ(reportOffset(), offset);  // nothing consumed
      }
    }
    tally.expectEveryLayoutThatFitsTaken();
  }
  useWideFieldChecksForTests(true);
}

// A real read whole at once, in the shape solvers print (d.dddE+dd with
// mantissas of any length), must end where the number grammar ends it and
// give its value: such numbers and their near misses, each after white
// space and before a random tail.
TEST(FormattedRead, RealsOfEveryMantissaEndWhereTheGrammarEnds) {
  std::mt19937 random(17);
  const std::string replacements = " -+Ee.05x\n";
  ReportCases cases;
  for (int i = 0; i < 20000; ++i) {
    char number[64];
    const int digits = static_cast<int>(random() % 12);
    std::snprintf(number, sizeof number, "%*.*E", static_cast<int>(random() % 20), digits,
                  std::ldexp(static_cast<double>(random()), static_cast<int>(random() % 200) - 100) *
                      (random() % 2 == 0 ? -1.0 : 1.0));
    const std::string tails[] = {"\n", " 7", "5", "", "E+01", ".5", "e-3x", "  -2.0E+00"};
    std::string text = std::string(random() % 4, ' ') + number + tails[random() % std::size(tails)];
    if (i % 3 != 0) changeOneByte(text, random, replacements);
    cases.add(text);
  }
  ReportText file(cases.text);
  for (const std::int64_t offset : cases.offsets) {
    const char* const text = cases.text.data() + offset;
    SCOPED_TRACE(cases.text.substr(static_cast<std::size_t>(offset), 40));
    std::size_t start = 0;
    while (isSpace(text[start])) ++start;  // the case's end stops it
    double expected = -1.0;
    const char* const end = decimalPrefix(text + start, cases.text.data() + cases.text.size(), false, expected);
    seekReport(offset);
    double value = -1.0;
    const Scan outcome = scanReal(value);
    if (end == text + start) {
      EXPECT_EQ(outcome, Scan::NoMatch);
      EXPECT_EQ(reportOffset(), offset + static_cast<std::int64_t>(start));
    } else {
      EXPECT_EQ(outcome, Scan::Converted);
      EXPECT_EQ(reportOffset(), end - cases.text.data());
      EXPECT_EQ(value, expected);
    }
  }
}

// The bulk pass of a header search against reading every line: for the
// same reports, each search must find the same line, count the same lines
// and leave the same four lines in the window, and the stream must go on
// from the same place. The reports mix short lines, lines longer than a
// line read, NUL bytes, CR LF, the marker whole, split by a 199-byte piece
// boundary or cut short, and run past the buffer's size.
TEST(HeaderSearch, BulkPassMatchesReadingEveryLine) {
  const std::string marker = "C O M P L E X   S T R E S S E S";
  std::mt19937 random(5);
  auto randomLine = [&]() -> std::string {
    switch (random() % 12) {
      case 0: return std::string(random() % 400, 'x') + "\n";  // may be longer than a line read
      case 1: return std::string(random() % 60, ' ') + marker + "\n";
      case 2: return std::string(199 - 10, '-') + marker + "\n";  // split by the piece boundary
      case 3: return "  C O M P L E X  \n";  // a start that is no marker
      case 4: return std::string("ab\0", 3) + marker + "\n";  // hidden by a NUL
      case 5: return "line\r\n";
      case 6: return "\n";
      default: return "   " + std::to_string(random()) + " 1.234567E+00 -2.5E-01\n";
    }
  };
  for (int report = 0; report < 12; ++report) {
    std::string text;
    const std::size_t size = report % 3 == 0 ? 3 * kReportBufferSize : 20000;
    while (text.size() < size) {
      for (int filler = static_cast<int>(random() % 3000); filler > 0; --filler) text += "   1 2 3.0E+00\n";
      text += randomLine();
    }
    if (report % 2 == 0) text.pop_back();  // no line feed at the end
    SCOPED_TRACE(report);

    // Every line read, as a header search without the bulk pass reads them.
    std::vector<std::string> expected;
    {
      ReportText file(text);
      for (;;) {
        lineCounter = 0;
        bool found = false;
        for (;; ++lineCounter) {
          if (!advance()) break;
          if (containsMarker(windowSlot(kNewestLine), marker)) {
            found = true;
            break;
          }
        }
        std::string state = std::to_string(found) + " " + std::to_string(lineCounter);
        for (WindowSlot slot : kEveryWindowSlot) state += "|" + std::string(windowSlot(slot).view());
        expected.push_back(state);
        if (!found) break;
      }
    }
    ReportText file(text);
    for (const std::string& want : expected) {
      lineCounter = 0;
      bool found = findHeader(marker);
      std::string state = std::to_string(found) + " " + std::to_string(lineCounter);
      for (WindowSlot slot : kEveryWindowSlot) state += "|" + std::string(windowSlot(slot).view());
      ASSERT_EQ(state, want);
    }
  }
}

}  // namespace
}  // namespace quarvel::test
