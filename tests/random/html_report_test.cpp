// report.html's parts: the escapes that keep names text, the thinning that
// keeps a curve's peaks, and the page's structure for a small run.
#include "random/html_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "random/curve_thinning.h"
#include "random/random_report.h"

namespace quarvel::random {
namespace {

TEST(HtmlReport, NamesStayText) {
  const struct {
    const char* text;
    const char* html;
    const char* json;
  } cases[] = {
      {"plate.asd", "plate.asd", "\"plate.asd\""},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
       "\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
      {"a&b \"c\" 'd'", "a&amp;b &quot;c&quot; &#39;d&#39;", "\"a\\u0026b \\\"c\\\" 'd'\""},
      {"p\nsystem \"x\"\r\t\\", "p\nsystem &quot;x&quot;\r\t\\", "\"p\\u000asystem \\\"x\\\"\\u000d\\u0009\\\\\""},
      {"\xe2\x80\xa8 \xe2\x80\xa9 \xc3\xa9", "\xe2\x80\xa8 \xe2\x80\xa9 \xc3\xa9", "\"\\u2028 \\u2029 \xc3\xa9\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(htmlEscaped(c.text), c.html) << c.text;
    EXPECT_EQ(jsonString(c.text), c.json) << c.text;
  }
  EXPECT_EQ(jsonNumber(1.0 / 3.0), "0.3333333");
  EXPECT_EQ(jsonNumber(2.5e-12), "2.5e-12");
  EXPECT_EQ(jsonNumber(INFINITY), "null");
  EXPECT_EQ(jsonNumber(NAN), "null");
}

TEST(CurveThinning, ShortCurvesWholeLongOnesKeepEveryTurn) {
  EXPECT_EQ(thinnedIndices({1, 2, 3}, 2), (std::vector<std::size_t>{0, 2}));  // a straight rise: its ends
  EXPECT_EQ(thinnedIndices({5, 4, 3, 2, 1}, 5).size(), 5u);
  // A peak, a dip and a plateau in a rising line of 11 points, limit 6:
  // the ends, the peak (3), the dip (5), the plateau's ends (7, 8), nothing more.
  EXPECT_EQ(thinnedIndices({0, 1, 2, 9, 3, 1, 4, 6, 6, 7, 8}, 6),
            (std::vector<std::size_t>{0, 3, 5, 7, 8, 10}));
  // A smooth resonance of 4000 points: at most 2000 kept, its peak among them.
  std::vector<double> curve;
  for (int i = 0; i < 4000; ++i) curve.push_back(1.0 / (std::pow((i - 1234.0) / 40.0, 2.0) + 0.01));
  const std::vector<std::size_t> kept = thinnedIndices(curve);
  EXPECT_LE(kept.size(), kDrawnPointLimit);
  EXPECT_GT(kept.size(), kDrawnPointLimit - 10);  // the even steps may meet a point already kept
  EXPECT_EQ(kept.front(), 0u);
  EXPECT_EQ(kept.back(), 3999u);
  EXPECT_NE(std::find(kept.begin(), kept.end(), 1234u), kept.end());
  // Noise with more turns than the limit: every turn kept all the same.
  std::vector<double> noise;
  for (int i = 0; i < 3000; ++i) noise.push_back(i % 2 == 0 ? 1.0 : 2.0);
  EXPECT_EQ(thinnedIndices(noise).size(), 3000u);
}

TEST(HtmlReport, EnvelopeTakesTheHighestAtEveryFrequency) {
  const Sweep a{{1, 2, 3}, {5, 1, 7}};
  const Sweep b{{2, 2.5, 3}, {4, 9, 6}};
  const Sweep e = envelopeOf({a, b});
  EXPECT_EQ(e.frequency, (std::vector<double>{1, 2, 2.5, 3}));
  EXPECT_EQ(e.value, (std::vector<double>{5, 4, 9, 7}));
}

// A page for two elements with hostile names: the structure the browser
// test relies on, and no way out of the data's script element.
TEST(HtmlReport, PageHoldsTablesChartsAndDataAsText) {
  ReportRun run;
  run.heading = "Run in <b>folder</b>";
  run.facts = {{"input profile", "p\n</script><script>alert(1)</script>"}};
  run.warnings = {"skipped x&y_stressHH.dat"};
  run.tableNote = "Worst first.";
  run.elements = {"7", "-3"};
  run.elementIds = {7, -3};
  run.columns = {{"RMS stress", "%.4e", {2.0, 1.0}},
                 {"margin", "%.3f", {INFINITY, NAN}},
                 {"governing run", "%.0f", {1.0, 0.0}, {"<Y>", "X"}}};  // shown by name, sorted by number
  run.charts = {{"Transfer </script>", "value", {{"</script><img src=x onerror=alert(1)>", 3, false, {1, 2}, {1, 0}}}}};
  const std::string page = reportHtml("title <i>", {run});
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<title>title &lt;i&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("<h2>Run in &lt;b&gt;folder&lt;/b&gt;</h2>"), std::string::npos);
  EXPECT_NE(page.find("<td>p\n&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;</td>"), std::string::npos);
  EXPECT_NE(page.find("<li>skipped x&amp;y_stressHH.dat</li>"), std::string::npos);
  EXPECT_NE(page.find("<tr data-i=\"0\"><td data-v=\"7\">7</td><td data-v=\"2\">2.0000e+00</td>"
                      "<td data-v=\"Infinity\">inf</td><td data-v=\"1\">&lt;Y&gt;</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<td data-v=\"NaN\">nan</td>"), std::string::npos);
  EXPECT_NE(page.find("<div class=\"plot\" id=\"chart-1-1\"></div>"), std::string::npos);
  EXPECT_NE(page.find("\"colour\":\"#d62728\",\"dash\":0"), std::string::npos);
  EXPECT_NE(page.find("\"x\":[1,2],\"y\":[1,0]"), std::string::npos);
  // One closing tag per script element: the library, the data, the page's own.
  std::size_t closings = 0;
  for (std::size_t at = page.find("</script"); at != std::string::npos; at = page.find("</script", at + 1)) ++closings;
  EXPECT_EQ(closings, 3u);
  EXPECT_NE(page.find("MIT"), std::string::npos);  // the library's licence notice
  EXPECT_NE(page.find("Permission is hereby granted"), std::string::npos);
}

}  // namespace
}  // namespace quarvel::random
