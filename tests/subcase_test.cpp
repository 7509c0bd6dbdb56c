// The subcase a block's frequency line names, the option's values and the
// list of subcases as the messages write it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "control/run_options.h"
#include "readers/subcase.h"

namespace quarvel::test {
namespace {

TEST(Subcase, FrequencyLineNamesItsSubcase) {
  constexpr std::optional<std::int32_t> kNone;
  const struct {
    const char* line;
    std::optional<std::int32_t> subcase;
  } cases[] = {
      {"     FORCED RESPONSE   SUBCASE 2   AT FREQUENCY   1.000000E+01\n", 2},
      {"0   SUBCASE = 2   FREQUENCY =  1.000000E+01\r\n", 2},
      {"\tSUBCASE\t7\t\n", 7},
      {"SUBCASE 12X", 12},      // the leading digits, as an identifier
      {"SUBCASE -3", -3},       // a sign, as an identifier
      {"SUBCASE X", 0},         // no digits: 0, which no --subcase asks for
      {"SUBCASE = = 2", 0},     // the word after "=" is the number's
      {"SUBCASE 99999999999", 2147483647},
      {"SUBCASE 1 SUBCASE 2", 1},   // the first
      {"SUBCASES 4 SUBCASE 3", 3},  // exactly the word
      {"SUBCASE=2", kNone},
      {"subcase 2", kNone},
      {"SUBCASE", kNone},
      {"SUBCASE =", kNone},
      {"SUBCASE =  \r\n", kNone},
      {"     FORCED RESPONSE   AT FREQUENCY   1.000000E+01\n", kNone},
      {"", kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(subcaseNamed(c.line), c.subcase);
  }
}

TEST(Subcase, OptionTakesPositiveIntegersOnly) {
  const struct {
    const char* text;
    std::optional<std::int32_t> subcase;
  } cases[] = {
      {"1", 1}, {"3", 3}, {"007", 7}, {"2147483647", 2147483647},
      {"0", std::nullopt}, {"-1", std::nullopt}, {"+1", std::nullopt}, {"1x", std::nullopt},
      {" 1", std::nullopt}, {"1 ", std::nullopt}, {"", std::nullopt}, {"2147483648", std::nullopt},
      {"1.0", std::nullopt}, {"X", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(subcaseOption(c.text), c.subcase);
  }
}

TEST(Subcase, ListText) {
  EXPECT_EQ(subcaseListText({}), "");
  EXPECT_EQ(subcaseListText({2}), "2");
  EXPECT_EQ(subcaseListText({1, 2}), "1 and 2");
  EXPECT_EQ(subcaseListText({-1, 0, 3, 10}), "-1, 0, 3 and 10");
}

}  // namespace
}  // namespace quarvel::test
