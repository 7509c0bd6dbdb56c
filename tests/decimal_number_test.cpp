// Decimal text to double: the exact fast path against the C library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "control/decimal_number.h"
#include "control/fixed_fields.h"

namespace quarvel::test {
namespace {

double viaLibrary(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
double viaUs(const std::string& text) { return decimalValue(text.data(), text.data() + text.size()); }

TEST(DecimalNumber, AgreesWithTheLibraryOnSolverAndOddShapes) {
  const char* fixed[] = {"1.234567E-03", "-9.999999E+22", "9007199254740993", "0.1", "123456789012345.6",
                         "1e23",         "4.9406564584124654e-324", "1e-400", "1e400", "-0.0e5",
                         "0000000000000000000012.5", "12345678901234567890e-10", ".000001", "5."};
  for (const char* text : fixed) EXPECT_EQ(viaUs(text), viaLibrary(text)) << text;

  std::mt19937_64 random(42);
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    if (random() % 2) text += '-';
    int digits = 1 + static_cast<int>(random() % 20);
    int point = static_cast<int>(random() % static_cast<std::uint64_t>(digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (random() % 3) text += "E" + std::to_string(static_cast<int>(random() % 80) - 40);
    ASSERT_EQ(viaUs(text), viaLibrary(text)) << text;
  }
}

// The solvers' shape d.ddd..E+dd, with any count of digits after the point
// and in the exponent, and what may follow a number in a line: the value
// and the number's end both as the library has them.
TEST(DecimalNumber, SolverShapesEndWhereTheLibraryEndsThem) {
  const char* const after[] = {"", " ", "\n", "E", "e+", ".5", "-1.0E+00", "x"};
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    text += static_cast<char>('0' + random() % 10);
    text += '.';
    const int fraction = static_cast<int>(random() % 17);
    for (int d = 0; d < fraction; ++d) text += static_cast<char>('0' + random() % 10);
    if (random() % 8 != 0) {
      text += random() % 2 ? 'E' : 'e';
      text += random() % 2 ? '-' : '+';
      const int exponentDigits = 1 + static_cast<int>(random() % 5);
      for (int d = 0; d < exponentDigits; ++d) text += static_cast<char>('0' + random() % (d == 0 ? 4 : 10));
    }
    text += after[random() % std::size(after)];
    char* libraryEnd = nullptr;
    const double expected = std::strtod(text.c_str(), &libraryEnd);
    double value = 0.0;
    const char* end = decimalPrefix(text.data(), text.data() + text.size(), false, value);
    ASSERT_EQ(value, expected) << text;
    ASSERT_EQ(end - text.data(), libraryEnd - text.c_str()) << text;
  }
}

// The number of a fixed-width field, read from its known places, must have
// the value the library gives its text: every run shape, signs written or
// not, both exponent letters, zeros of both signs, and powers of ten that a
// double holds exactly and those it does not (which take the general scan).
TEST(DecimalNumber, FixedFieldNumbersReadAsTheLibraryReadsThem) {
  std::mt19937_64 random(11);
  const std::string follows = " -+0123456789.Ee\r\n";
  int shapes = 0;
  for (std::size_t width = kNarrowestField; width <= kWidestField; ++width) {
    for (std::size_t digits = kFewestMantissaDigits; digits <= kMostMantissaDigits; ++digits) {
      const FixedFieldShape shape{width, digits};
      if (!isRunShape(shape)) continue;
      ++shapes;
      for (int i = 0; i < 4000; ++i) {
        const double mantissa = i % 50 == 0 ? 0.0 : std::ldexp(static_cast<double>(random() % 10000000), -20);
        const double value = (random() % 2 ? -mantissa : mantissa) * std::pow(10.0, static_cast<int>(random() % 81) - 40);
        char field[64];
        std::snprintf(field, sizeof field, "%*.*E", static_cast<int>(width), static_cast<int>(digits),
                      i % 50 == 1 ? -0.0 : value);
        std::string text(field);
        ASSERT_EQ(text.size(), width) << text;
        if (text[shape.signPlace()] == ' ' && random() % 4 == 0) text[shape.signPlace()] = '+';
        if (random() % 4 == 0) text[shape.exponentLetterPlace()] = 'e';
        const std::string number = text.substr(text.find_first_not_of(' '));
        for (int k = 0; k < 16; ++k) text += follows[random() % follows.size()];  // what the line goes on with
        const double expected = std::strtod(number.c_str(), nullptr);
        const double read = fixedShapeValue(text.data() + shape.signPlace(), digits);
        ASSERT_EQ(read, expected) << text;
        ASSERT_EQ(std::signbit(read), std::signbit(expected)) << text;
      }
    }
  }
  EXPECT_EQ(shapes, 32);  // every width with every mantissa it has room for
}

}  // namespace
}  // namespace quarvel::test
