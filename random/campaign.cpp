// A campaign's totals. See campaign.h.
#include "random/campaign.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace quarvel::random {

std::vector<CampaignRow> campaignRows(const std::vector<CampaignRunResults>& runs) {
  // The map keys each element by (id, label), so the rows come out sorted by id and then by label.
  // A key seen for the first time gets a default row with runs == 0.
  std::map<std::pair<long long, std::string>, CampaignRow> rows;  // element order: id, then the label
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const Options& options = runs[k].options;
    for (const ElementResult& r : runs[k].results) {
      CampaignRow& row = rows[{r.id, r.label}];
      const double threeSigma = 3.0 * r.response.rms();
      // runs == 0 means this is the first run that holds the element, so that run always takes the
      // row. After that, only a strictly higher 3 sigma replaces it. Runs are scanned in index
      // order, so with 12.0 in both run 0 and run 1, run 0 stays governing.
      if (row.runs == 0 || threeSigma > row.threeSigma) {
        row.governing = k;
        row.threeSigma = threeSigma;
        row.margin = r.margin;
      }
      row.label = r.label;
      row.id = r.id;
      ++row.runs;
      // A run without a duration adds 0 seconds to the life's total.
      row.seconds += options.duration.value_or(0.0);
      // The Miner sum adds each method's damage over the runs that report one; damages of 0.2 and
      // 0.3 give 0.5. Without any, the row's damage stays empty.
      if (r.damage) {
        Damage sum = row.damage.value_or(Damage{});
        for (std::size_t m = 0; m < sum.values.size(); ++m) sum.values[m] += r.damage->values[m];
        row.damage = sum;
      }
    }
  }
  std::vector<CampaignRow> ordered;
  for (auto& entry : rows) ordered.push_back(std::move(entry.second));
  return ordered;
}

std::vector<CampaignRow> worstFirst(std::vector<CampaignRow> rows) {
  // The sort is stable and descending, so rows with equal 3 sigma keep the element order that
  // campaignRows gives.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CampaignRow& x, const CampaignRow& y) { return x.threeSigma > y.threeSigma; });
  return rows;
}

std::string campaignCsv(const std::vector<CampaignRow>& rows, const std::vector<CampaignRunResults>& runs,
                        const Options& options) {
  // The header's optional columns depend on the same options as each row's columns below, so every
  // line has the same number of fields. All damage columns come before all life columns.
  std::string text = "element,governing_run,three_sigma_stress";
  if (options.allowable) text += ",margin_of_safety";
  if (options.sn) {
    for (FatigueMethod m : options.methods) text.append(",damage_").append(nameOf(m).column);
    for (FatigueMethod m : options.methods) text.append(",life_").append(nameOf(m).column);
  }
  text += ",runs\n";
  constexpr const char* kNumber = "%.10g";
  for (const CampaignRow& row : rows) {
    // row.governing indexes `runs`, so the rows must come from this same runs vector.
    text.append(row.label).append(",").append(runs[row.governing].name);
    auto column = [&](double value) { text.append(",").append(numberText(value, kNumber)); };
    column(row.threeSigma);
    if (options.allowable) column(row.margin.value_or(NAN));
    if (options.sn) {
      const Damage d = row.damage.value_or(Damage{});
      for (FatigueMethod m : options.methods) column(d.of(m));
      // Each method's life comes from its summed damage and the summed seconds of the runs that
      // hold the element.
      for (FatigueMethod m : options.methods) column(lifeSeconds(d.of(m), row.seconds));
    }
    text.append(",").append(std::to_string(row.runs)).append("\n");
  }
  return text;
}

std::string partialNote(const std::vector<CampaignRow>& rows, std::size_t campaignRuns) {
  std::string which;
  std::size_t count = 0;
  for (const CampaignRow& row : rows) {
    if (!row.partial(campaignRuns)) continue;
    // Every partial element is counted, but only the first five are named. With seven partial
    // elements, five are listed, ", ..." follows, and the note says "7 elements are".
    if (++count <= 5)
      which += (which.empty() ? "" : ", ") + row.label + " in " + std::to_string(row.runs) + " of " +
               std::to_string(campaignRuns);
  }
  if (count == 0) return {};
  if (count > 5) which += ", ...";
  return " warning: " + std::to_string(count) + (count == 1 ? " element is" : " elements are") +
         " not in every run (" + which + "): " + (count == 1 ? "its" : "their") +
         " Miner sums are partial, and unconservative";
}

void printCampaignTable(std::FILE* out, const std::vector<CampaignRow>& ranked,
                        const std::vector<CampaignRunResults>& runs, const Options& options) {
  // The starting widths are at least those of the header words "element" and "governing run".
  // Longer labels or run names widen the columns.
  int labelWidth = 7, runWidth = 14;
  for (const CampaignRow& row : ranked) labelWidth = std::max(labelWidth, static_cast<int>(row.label.size()));
  for (const CampaignRunResults& run : runs) runWidth = std::max(runWidth, static_cast<int>(run.name.size()));
  auto methodWidth = [](FatigueMethod m) { return std::max(12, static_cast<int>(nameOf(m).title.size())); };

  // Labels are right-aligned and run names left-aligned.
  std::fprintf(out, "  %*s  %-*s  %11s", labelWidth, "element", runWidth, "governing run", "3 sigma");
  if (options.allowable) std::fprintf(out, "  %9s", "margin");
  if (options.sn)
    for (FatigueMethod m : options.methods) std::fprintf(out, "  %*s", methodWidth(m), std::string(nameOf(m).title).c_str());
  std::fprintf(out, "  %4s\n", "runs");
  // Only the first options.top rows are printed, in the order given, so ranking is up to the
  // caller.
  const std::size_t shown = std::min(options.top, ranked.size());
  bool anyPartial = false;
  for (std::size_t n = 0; n < shown; ++n) {
    const CampaignRow& row = ranked[n];
    const bool partial = row.partial(runs.size());
    anyPartial = anyPartial || partial;
    std::fprintf(out, "  %*s  %-*s  %11s", labelWidth, row.label.c_str(), runWidth, runs[row.governing].name.c_str(),
                 numberText(row.threeSigma, "%.4e").c_str());
    if (options.allowable) std::fprintf(out, "  %9s", numberText(row.margin.value_or(NAN), "%.3f").c_str());
    if (options.sn)
      for (FatigueMethod m : options.methods)
        std::fprintf(out, "  %*s", methodWidth(m),
                     (numberText(row.damage.value_or(Damage{}).of(m), "%.3e") + (partial ? "*" : " ")).c_str());
    std::fprintf(out, "  %4zu\n", row.runs);
  }
  if (shown < ranked.size())
    std::fprintf(out, "  ... %zu more element%s in campaign.csv (--top N shows more rows)\n", ranked.size() - shown,
                 ranked.size() - shown == 1 ? "" : "s");
  // anyPartial counts only the rows shown, so the footnote appears only when a marked row was
  // printed.
  if (anyPartial && options.sn)
    std::fprintf(out, "  * a partial Miner sum: the element is not in every run\n");
}

}  // namespace quarvel::random
