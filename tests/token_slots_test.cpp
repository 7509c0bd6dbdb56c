// Token parses and the conversions of tokens to numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "control/fixed_fields.h"
#include "control/line_window.h"
#include "control/report_markers.h"
#include "control/token_slots.h"
#include "tests/unit_fixture.h"

namespace quarvel::test {
namespace {

TEST(Tokens, SlotsPersistAcrossParses) {
  tokenSlots = TokenSlots{};
  parsePairLine(lineOf("1 2 3 4 5 6 7 8 9 10\n"));  // the tenth token is ignored
  EXPECT_STREQ(tokenSlots.token(9), "9");
  parseFrequencyLine(lineOf("\ta  b\r\n"));
  EXPECT_STREQ(tokenSlots.token(1), "a");
  EXPECT_STREQ(tokenSlots.token(2), "b");
  EXPECT_STREQ(tokenSlots.token(3), "3");  // left by the earlier parse
  parseFrequencyLine(lineOf("x1 x2 x3 x4 x5 x6 x7 x8 x9\n"));
  EXPECT_STREQ(tokenSlots.token(8), "x8");
  EXPECT_STREQ(tokenSlots.token(9), "9");  // the frequency shape stops at eight
  parseFrequencyLine(lineOf("   \r\n"));
  EXPECT_STREQ(tokenSlots.token(1), "x1");
}

TEST(Tokens, LongTokensAreCutToNineteenCharacters) {
  tokenSlots = TokenSlots{};
  parsePairLine(lineOf("abcdefghijklmnopqrstuvwxyz next\n"));
  EXPECT_STREQ(tokenSlots.token(1), "abcdefghijklmnopqrs");
  EXPECT_STREQ(tokenSlots.token(2), "next");  // the cut-off tail is not a token
}

TEST(Tokens, BlockFrequencyIsTokenSeven) {
  tokenSlots = TokenSlots{};
  EXPECT_EQ(blockFrequency(), 0.0);  // never written
  parseFrequencyLine(lineOf("  FORCED RESPONSE SUBCASE 1 AT FREQUENCY 2.5E+01\n"));
  EXPECT_EQ(blockFrequency(), 25.0);
  parseFrequencyLine(lineOf("one two three four five six\n"));
  EXPECT_EQ(blockFrequency(), 25.0);  // six tokens leave T7 alone
}

TEST(Conversions, RealValue) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1.5D+02", 150.0},  {"1.5d2", 150.0},      {"12.5Hz", 12.5},   {"hertz", 0.0},
      {"-2.5E-01", -0.25}, {"+3", 3.0},           {".5", 0.5},        {"5.", 5.0},
      {"  7.0", 7.0},      {"1.0E", 1.0},         {"1.0E+", 1.0},     {"2e3x", 2000.0},
      {"-", 0.0},          {".", 0.0},            {"0x10", 0.0},      {"inf", 0.0},
      {"nan", 0.0},        {"1E999", HUGE_VAL},   {"-1E999", -HUGE_VAL},
      {"1E-999", 0.0},     {"4.9406564584124654E-324", 4.9406564584124654e-324},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(realValue(c.text), c.value);
  }
  EXPECT_TRUE(std::signbit(realValue("-0.0")));
}

TEST(Conversions, IntegerValue) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"101", 101},         {"-7", -7},          {"+5", 5},         {"12abc", 12},
      {"abc", 0},           {"-", 0},            {" 42", 42},       {"1.5E+01", 1},
      {"2147483647", 2147483647}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(integerValue(c.text), c.value);
  }
}

// A pair's first line taken in a fixed-width layout must be one that every
// candidate test passes, and its tokens must be the ones the general parse
// finds: pair lines with fields of every width and mantissa, those that fit
// no layout (fields too narrow for their numbers) among them, in a random
// order, then the same with one byte changed, dropped or added.
TEST(Tokens, FixedWidthPairLinesParseAsTheGeneralParseDoes) {
  for (const bool wide : {true, false}) {  // the field checks 32 bytes at a time where the processor can, and 16
    useWideFieldChecksForTests(wide);
    SCOPED_TRACE(wide && wideFieldChecksInUse() ? "32 bytes at a time" : "16 bytes at a time");
    std::mt19937 random(3);
    const std::string replacements = " -+Ee.09SFMx\t\r\n";
    LayoutTally tally;
    for (int i = 0; i < 12000; ++i) {
      const int width = 12 + static_cast<int>(random() % LayoutTally::kWidths);
      const int digits = 3 + static_cast<int>(random() % LayoutTally::kMantissas);
      char identifier[32];
      std::snprintf(identifier, sizeof identifier, "%*u", 1 + static_cast<int>(random() % 20),
                    static_cast<unsigned>(random() % (i % 5 == 0 ? 4000000000u : 100000u)));
      std::string text = identifier + fixedRealFields(random, 8, width, digits) + (i % 7 == 0 ? "\r\n" : "\n");
      if (i % 3 != 0) changeOneByte(text, random, replacements);
      SCOPED_TRACE(text);
      const LineSlot line = lineOf(text.substr(0, kLineSlotSize - 1));
      SolverPairLine layout;
      if (!isSolverPairLine(reinterpret_cast<const unsigned char*>(line.text), line.length, layout)) {
        ++tally.refused;
        continue;
      }
      tally.take(width, digits);
      EXPECT_FALSE(containsMarker(line, kMaximumMarker));
      EXPECT_FALSE(containsMarker(line, kVonMisesMarker));
      EXPECT_TRUE(isNumericLine(line));
      EXPECT_EQ(line.view().find_first_of("SF"), std::string_view::npos);
      tokenSlots = TokenSlots{};
      parsePairLine(line);
      const TokenSlots general = tokenSlots;
      tokenSlots = TokenSlots{};
      parseSolverPairLine(reinterpret_cast<const unsigned char*>(line.text), layout);
      for (int token = 1; token <= kTokenSlotCount; ++token)
        EXPECT_EQ(tokenSlots.view(token), general.view(token)) << "T" << token;
    }
    tally.expectEveryLayoutThatFitsTaken();
  }
  useWideFieldChecksForTests(true);
}

}  // namespace
}  // namespace quarvel::test
