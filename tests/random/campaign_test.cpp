// A campaign's parts that need no folder: the name a run takes from its
// folder, and the totals over runs (the governing run, the Miner sums, the
// partial ones).
#include "random/campaign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "random/campaign_file.h"

namespace quarvel::random {
namespace {

// Each case expects the name to be the folder's last real component, with trailing slashes and "."
// dropped: "./axes/y/." gives "y".
TEST(Campaign, ARunIsNamedAfterItsFolder) {
  const struct {
    const char* folder;
    const char* name;
  } cases[] = {{"x", "x"}, {"axes/x", "x"}, {"axes/x/", "x"}, {"./axes/y/.", "y"}, {"/data/Z-qual", "Z-qual"}};
  for (const auto& c : cases) EXPECT_EQ(folderRunName(c.folder), c.name) << c.folder;
}

// Sets m0 so that three times its square root is threeSigma: 9 gives m0 = 81 / 9 = 9, sigma 3.
// Every method gets the same damage, so each damage column in the CSV holds one value.
ElementResult element(long long id, double threeSigma, double damage) {
  ElementResult r;
  r.id = id;
  r.label = std::to_string(id);
  r.response.moments.m0 = threeSigma * threeSigma / 9.0;
  r.damage = Damage{};
  r.damage->values.fill(damage);
  return r;
}

TEST(Campaign, TheWorstRunGovernsAndTheDamagesAddUp) {
  Options options;
  options.sn = SnCurve{4.0, 1e20};
  std::vector<CampaignRunResults> runs(3);
  runs[0].name = "X";
  runs[0].options.duration = 60.0;
  runs[0].results = {element(1, 6.0, 0.25), element(2, 3.0, 0.5)};
  runs[1].name = "Y";
  runs[1].options.duration = 120.0;
  runs[1].results = {element(1, 9.0, 0.125)};
  runs[2].name = "Z";
  runs[2].options.duration = 30.0;
  runs[2].results = {element(-4, 1.0, 0.0), element(1, 9.0, 0.0)};  // equal to Y's: the first run governs
  const std::vector<CampaignRow> rows = campaignRows(runs);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].label, "-4");  // element order
  EXPECT_EQ(rows[1].label, "1");
  // Y and Z both give element 1 a three sigma of 9; index 1 shows that the earlier run keeps a
  // tie.
  EXPECT_EQ(rows[1].governing, 1u);
  EXPECT_EQ(rows[1].runs, 3u);
  // Element 1 is in all three runs: 60 + 120 + 30 = 210 s, and its damages add to 0.25 + 0.125 + 0
  // = 0.375.
  EXPECT_EQ(rows[1].seconds, 210.0);
  EXPECT_EQ(rows[1].damage->of(FatigueMethod::dirlik), 0.375);
  EXPECT_EQ(rows[2].seconds, 60.0);
  // The expected life is seconds over damage: 210 / 0.375 = 560 for element 1, 60 / 0.5 = 120 for
  // element 2, and inf for zero damage.
  EXPECT_EQ(campaignCsv(rows, runs, options),
            "element,governing_run,three_sigma_stress,damage_narrowband,damage_steinberg,damage_dirlik,"
            "damage_tovo_benasciutti,life_narrowband,life_steinberg,life_dirlik,life_tovo_benasciutti,runs\n"
            "-4,Z,1,0,0,0,0,inf,inf,inf,inf,1\n"
            "1,Y,9,0.375,0.375,0.375,0.375,560,560,560,560,3\n"
            "2,X,3,0.5,0.5,0.5,0.5,120,120,120,120,1\n");
  // Element 1 comes first although element 2's damage, 0.5, is larger; element 1 has the highest
  // three sigma, 9.
  EXPECT_EQ(worstFirst(rows)[0].label, "1");
  // Only the elements found in fewer than all 3 runs are named, each with its count of runs.
  EXPECT_EQ(partialNote(rows, 3),
            " warning: 2 elements are not in every run (-4 in 1 of 3, 2 in 1 of 3): their Miner sums are partial, "
            "and unconservative");
  EXPECT_EQ(partialNote({rows[1]}, 3), "");
  // Seven partial rows: the note counts all seven but names only five, then "...".
  std::vector<CampaignRow> many(7, rows[0]);
  EXPECT_EQ(partialNote(many, 2), " warning: 7 elements are not in every run (-4 in 1 of 2, -4 in 1 of 2, -4 in 1 of 2, "
                                  "-4 in 1 of 2, -4 in 1 of 2, ...): their Miner sums are partial, and unconservative");
}

}  // namespace
}  // namespace quarvel::random
