// The stress collection takes the pairs of the solver's layout where the
// report's buffer holds them, and reads the rest one line after the other.
// A run must be the same either way: reports of stress blocks in every field
// shape, with lines that fit no shape, stray lines, block ends and read
// faults among the pairs, run in process with every pair read one by one
// and as the program reads them, and standard output, standard error, the
// exit status and every written file are compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "control/main_scan.h"
#include "control/read_ahead.h"
#include "control/report_stream.h"
#include "readers/pairs_ahead.h"
#include "readers/stress_collection.h"
#include "tests/both_ways.h"
#include "tests/os_support.h"
#include "tests/report_builder.h"
#include "tests/unit_fixture.h"

namespace quarvel::test {
namespace {

namespace fs = std::filesystem;

// How the collection reads the pairs: one line after the other, as the
// program does (each chunk's pairs ahead as far as the read-ahead's thread
// gets before the collection wants the chunk), or with the thread let
// through each chunk to its end first, so that every pair it can take comes
// from there.
enum class PairReading { OneByOne, AsTheProgram, EveryPairAhead };

std::uint64_t pairsTakenAheadInWholeLooks = 0;  // over the runs with PairReading::EveryPairAhead

InProcessRun runReadingPairs(PairReading reading, const InProcessInput& input) {
  const fs::path folder = makeUniqueDirectory("quarvel-pairs-");
  readPairsOneByOneForTests(reading == PairReading::OneByOne);
  finishChunkLooksForTests(reading == PairReading::EveryPairAhead);
  const std::uint64_t takenBefore = pairsAheadTakenForTests();
  InProcessRun run = runInProcess(ListingMode::AlongTheMainScan, folder, input);
  if (reading == PairReading::EveryPairAhead) pairsTakenAheadInWholeLooks += pairsAheadTakenForTests() - takenBefore;
  readPairsOneByOneForTests(false);
  finishChunkLooksForTests(false);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return run;
}

void expectSameRunEitherWay(const InProcessInput& input,
                            std::initializer_list<PairReading> readings = {PairReading::AsTheProgram}) {
  const InProcessRun oneByOne = runReadingPairs(PairReading::OneByOne, input);
  for (const PairReading reading : readings) {
    const InProcessRun buffered = runReadingPairs(reading, input);
    SCOPED_TRACE(reading == PairReading::EveryPairAhead ? "every pair ahead" : "as the program reads");
    EXPECT_EQ(buffered.status, oneByOne.status);
    EXPECT_EQ(buffered.output, oneByOne.output);
    EXPECT_EQ(buffered.errors, oneByOne.errors);
    EXPECT_EQ(buffered.files, oneByOne.files);
  }
}

const std::vector<std::int64_t> kIdentifiers = {7, 101, 2024, 99999, 1234567, 4294967295};

// How a report's pairs are printed: the identifier right-aligned in
// `identifierWidth` bytes, then eight reals in fields of `width` bytes with
// `digits` after the point; the second line is blank under the identifier.
struct PairShape {
  int identifierWidth;
  int width;
  int digits;
};

PairShape randomShape(std::mt19937& random, int identifierWidth) {
  return {identifierWidth, 12 + static_cast<int>(random() % 7), 3 + static_cast<int>(random() % 6)};
}

std::string pairIn(std::mt19937& random, std::int64_t identifier, const PairShape& shape) {
  std::string digits = std::to_string(identifier);
  digits.insert(0, static_cast<std::size_t>(std::max(shape.identifierWidth - static_cast<int>(digits.size()), 0)), ' ');
  return digits + fixedRealFields(random, 8, shape.width, shape.digits) + "\n" +
         std::string(static_cast<std::size_t>(shape.identifierWidth), ' ') +
         fixedRealFields(random, 8, shape.width, shape.digits) + "\n";
}

// A block's shape: one of every field width and mantissa, and one block in
// five with lines of 197 to 200 bytes with their LF, about the longest a
// line read takes whole (199). With a `rarity` over 1, such long lines are
// that many times rarer, and fields that touch (no blank before a sign)
// are left out.
PairShape randomBlockShape(std::mt19937& random, int identifierWidth, unsigned rarity) {
  PairShape shape = randomShape(random, identifierWidth);
  while (rarity > 1 && shape.width < shape.digits + 8) shape = randomShape(random, identifierWidth);
  if (random() % (5 * rarity) == 0) shape.identifierWidth = 199 - 8 * shape.width - static_cast<int>(random() % 4);
  return shape;
}

// A block's pairs, one per identifier `rounds` times over, mostly in the
// block's shape; some in another, some with a byte changed, some with a
// stray line or a block's end (MAXIMUM) before them, each `rarity` times
// rarer than in a block that gives each its chance.
std::string blockBody(std::mt19937& random, int rounds, const PairShape& blockShape, int identifierWidth,
                      unsigned rarity) {
  const std::vector<std::string> strays = {" \n", "junk line\n", kMaximumLine, "        101\n"};
  const std::string replacements = " -+Ee.09SFx\t\r\n";
  std::string body;
  for (int round = 0; round < rounds; ++round) {
    for (std::int64_t identifier : kIdentifiers) {
      const PairShape shape =
          random() % (8 * rarity) == 0
              ? randomShape(random, identifierWidth + static_cast<int>(random() % 3))
              : blockShape;
      std::string pair = pairIn(random, identifier, shape);
      if (random() % (12 * rarity) == 0) changeOneByte(pair, random, replacements);
      if (random() % (40 * rarity) == 0) body += strays[random() % strays.size()];
      body += pair;
    }
  }
  return body;
}

// The report's form: real/imaginary or magnitude/phase, LF or CR LF.
std::string inRandomForm(std::mt19937& random, std::string report) {
  if (random() % 2 == 0) report = replaced(report, "(MAGNITUDE/PHASE)", "(REAL/IMAGINARY)");
  return random() % 5 == 0 ? withCrLf(report) : report;
}

// A sweep of three frequencies whose stress blocks hold `rounds` rounds of
// pairs each.
std::string randomReport(std::mt19937& random, int rounds) {
  const int identifierWidth = random() % 2 == 0 ? 10 : 8;
  std::vector<std::string> frequencies;
  std::string stressBlocks;
  for (int b = 1; b <= 3; ++b) {
    frequencies.push_back(solverReal(10.0 * b));
    const PairShape blockShape = randomBlockShape(random, identifierWidth, 1);
    stressBlocks += stressBlockWithBody(frequencies.back(), blockBody(random, rounds, blockShape, identifierWidth, 1), random() % 4 != 0);
  }
  return inRandomForm(random, sweep(frequencies, stressBlocks));
}

// A sweep of `blocks` frequencies whose stress blocks hold a pair of each
// element, as solvers print long sweeps: every pair reaches a transfer
// file. The pairs' shape changes every few hundred blocks, and the pairs
// that stand out are `rarity` times rarer than in randomReport().
std::string longSweep(std::mt19937& random, int blocks, unsigned rarity) {
  const int identifierWidth = random() % 2 == 0 ? 10 : 8;
  std::vector<std::string> frequencies;
  std::string stressBlocks;
  PairShape blockShape{};
  for (int b = 0; b < blocks; ++b) {
    frequencies.push_back(solverReal(1.0 + 0.5 * b));
    if (b % 300 == 0) blockShape = randomBlockShape(random, identifierWidth, rarity);
    stressBlocks += stressBlockWithBody(frequencies.back(), blockBody(random, 1, blockShape, identifierWidth, rarity));
  }
  return inRandomForm(random, sweep(frequencies, stressBlocks));
}

InProcessInput inputFor(std::mt19937& random, const std::string& report) {
  InProcessInput input{report, {kInProcessReport, "3", "1"}, "", ReadFault::None, 0};
  if (random() % 3 == 0) input.arguments.insert(input.arguments.begin(), {"--stress-column", std::to_string(2 + random() % 8)});
  return input;
}

TEST(BufferedPairs, SmallReportsGiveTheRunOfPairsReadOneByOne) {
  std::mt19937 random(5);
  for (int report = 0; report < 120; ++report) {
    const InProcessInput input = inputFor(random, randomReport(random, 1 + static_cast<int>(random() % 4)));
    SCOPED_TRACE(report);
    expectSameRunEitherWay(input);
    if (HasFailure()) {
      ADD_FAILURE() << "report:\n" << input.report;
      return;
    }
  }
}

// Pair lines about as long as the longest line a read takes whole (199
// bytes with the LF or CR LF): one byte longer and a read cuts the line,
// which then makes no pair. They follow pairs of short lines in the same
// fields, of elements not listed, which are taken from the buffer; the
// elements are listed from a first block of short lines, so that the long
// pairs' stresses are stored.
TEST(BufferedPairs, LinesAboutTheLongestALineReadTakes) {
  std::mt19937 random(12);
  for (const bool crLf : {false, true}) {
    for (int length = 196; length <= 201; ++length) {
      const PairShape shortLines{10, 18, 8};
      const PairShape longLines{length - (crLf ? 2 : 1) - 8 * 18, 18, 8};
      std::string firstBlock, laterBlock;
      for (std::int64_t identifier : kIdentifiers) firstBlock += pairIn(random, identifier, shortLines);
      for (std::int64_t unlisted = 5001; unlisted <= 5006; ++unlisted) laterBlock += pairIn(random, unlisted, shortLines);
      for (std::int64_t identifier : kIdentifiers) laterBlock += pairIn(random, identifier, longLines);
      std::string report = sweep({solverReal(10.0), solverReal(20.0)},
                                 stressBlockWithBody(solverReal(10.0), firstBlock) +
                                     stressBlockWithBody(solverReal(20.0), laterBlock));
      report = replaced(report, "(MAGNITUDE/PHASE)", "(REAL/IMAGINARY)");
      SCOPED_TRACE(testing::Message() << "lines of " << length << " bytes" << (crLf ? " with CR LF" : ""));
      expectSameRunEitherWay(inputFor(random, crLf ? withCrLf(report) : report));
    }
  }
}

// Reports larger than the buffer: its refills fall among the pairs at every
// kind of place, and the read-ahead's thread finds the pairs of each chunk
// after the first before the collection comes to them (in shapes that
// change now and then, with a few pairs that stand out); then a read that
// fails or finds the report cut short somewhere in the stress blocks.
TEST(BufferedPairs, ReportsLargerThanTheBufferGiveTheRunOfPairsReadOneByOne) {
  std::mt19937 random(8);
  const std::uint64_t takenBefore = pairsTakenAheadInWholeLooks;
  for (int report = 0; report < 4; ++report) {
    InProcessInput input = inputFor(random, longSweep(random, 3000, report < 2 ? 20 : 1000));
    ASSERT_GT(input.report.size(), 4 * kReportBufferSize);
    SCOPED_TRACE(report);
    expectSameRunEitherWay(input, {PairReading::AsTheProgram, PairReading::EveryPairAhead});
    input.fault = report % 2 == 0 ? ReadFault::ReadError : ReadFault::CutShort;
    input.faultOffset = static_cast<std::int64_t>(input.report.size() / 3 + random() % (input.report.size() / 2));
    expectSameRunEitherWay(input, {PairReading::AsTheProgram, PairReading::EveryPairAhead});
  }
  EXPECT_GT(pairsTakenAheadInWholeLooks, takenBefore + 20000) << "few pairs came from the read-ahead's thread";
}

}  // namespace
}  // namespace quarvel::test
