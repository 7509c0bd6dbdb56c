// What report.html shows of a run. See random_report.h.
#include "random/random_report.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "random/curve_thinning.h"
#include "random/spectral_moments.h"

namespace quarvel::random {

namespace {

// Returns the largest |H|² of a sweep, or 0 for an empty one, which then ranks with the lowest
// peaks in worstFirst.
double peakTransfer(const Sweep& sweep) {
  return sweep.value.empty() ? 0.0 : *std::max_element(sweep.value.begin(), sweep.value.end());
}

// A curve with its points thinned for drawing.
ReportCurve drawnCurve(std::string title, std::size_t place, const std::vector<double>& frequency,
                       const std::vector<double>& value) {
  ReportCurve curve;
  curve.title = std::move(title);
  curve.place = place;
  // Each kept index takes its frequency and value together, so the two vectors stay paired.
  // `frequency` must be at least as long as `value`.
  for (std::size_t i : thinnedIndices(value)) {
    curve.frequency.push_back(frequency[i]);
    curve.value.push_back(value[i]);
  }
  return curve;
}

// With rootOfValue each density is replaced by its square root, which turns a cumulative mean
// square into the RMS drawn on the cumulative chart.
ReportCurve drawnCurve(std::string title, std::size_t place, const std::vector<DensityPoint>& points,
                       bool rootOfValue = false) {
  std::vector<double> frequency, value;
  for (const DensityPoint& p : points) {
    frequency.push_back(p.frequency);
    value.push_back(rootOfValue ? std::sqrt(p.density) : p.density);
  }
  return drawnCurve(std::move(title), place, frequency, value);
}

std::string number(double value, const char* format) { return numberText(value, format); }

}  // namespace

// Returns the indices into results, and by the same index into sweeps, so both must be of equal
// length and in the same order. stable_sort keeps the input order among equal keys.
std::vector<std::size_t> worstFirst(const ReportSource& source) {
  std::vector<std::size_t> order(source.results.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (source.profile != nullptr) {
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return byRms(source.results[x], source.results[y]); });
  } else {
    // Without a profile there is no RMS, so the order is by descending peak transfer value, with
    // ties broken by byElement.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      const double px = peakTransfer(source.sweeps[x]), py = peakTransfer(source.sweeps[y]);
      return px != py ? px > py : byElement(source.results[x], source.results[y]);
    });
  }
  return order;
}

// Pools the points of all sweeps and keeps the largest value at each frequency; it does not
// interpolate between sweeps. E.g. (10,2),(20,5) and (10,3) sort to (10,2),(10,3),(20,5) and give
// the envelope (10,3),(20,5).
Sweep envelopeOf(const std::vector<Sweep>& sweeps) {
  std::vector<std::pair<double, double>> points;
  for (const Sweep& sweep : sweeps)
    for (std::size_t i = 0; i < sweep.size(); ++i) points.emplace_back(sweep.frequency[i], sweep.value[i]);
  std::sort(points.begin(), points.end());
  Sweep envelope;
  for (const auto& [frequency, value] : points) {
    if (!envelope.frequency.empty() && envelope.frequency.back() == frequency) {
      envelope.value.back() = std::max(envelope.value.back(), value);  // sorted: the last is the highest
    } else {
      envelope.frequency.push_back(frequency);
      envelope.value.push_back(value);
    }
  }
  return envelope;
}

// Fills a ReportRun with facts, warnings, a worst-first table and charts. A null profile means
// --no-asd: transfer peaks and curves only.
ReportRun runReport(const ReportSource& source) {
  const Options& options = *source.options;
  const InputProfile* profile = source.profile;
  const std::vector<ElementResult>& results = source.results;
  ReportRun run;
  run.heading = profile != nullptr ? "Random vibration response of the transfer files in " + source.directory
                                   : "Transfer values of the files in " + source.directory;
  // runName is set for a campaign's runs, so each of their sections is headed by the run's name.
  if (!source.runName.empty()) run.heading = "Run " + source.runName + ": " + run.heading;
  run.facts.push_back({"transfer files", source.directory});
  run.facts.push_back({"elements", source.sweepText});
  for (ReportFact& fact : recordFacts(source.record, options.stressUnit)) run.facts.push_back(std::move(fact));
  if (profile != nullptr) {
    std::string points;
    for (const Breakpoint& p : profile->points)
      points += (points.empty() ? "" : ", ") + number(p.frequency, "%g") + " Hz " + number(p.density, "%g");
    run.facts.push_back({"input profile", profile->name + (profile->builtIn ? " (built in)" : "") +
                                              (profile->levelDb != 0.0 ? " " + levelText(profile->levelDb) : "")});
    run.facts.push_back({"breakpoints (Hz g\u00b2/Hz)", points});
    run.facts.push_back({"band and overall level", number(profile->lowest(), "%g") + " to " +
                                                       number(profile->highest(), "%g") + " Hz, " +
                                                       number(profile->grms(), "%.4g") + " Grms"});
  } else {
    run.facts.push_back({"input profile", "none (--no-asd): the transfer curves only"});
  }
  // These facts need a profile, matching the table's columns below, which are likewise built only
  // in the profile branch.
  if (options.allowable && profile != nullptr) run.facts.push_back({"margin of safety", marginText(options)});
  if (options.duration && profile != nullptr) {
    run.facts.push_back({"duration", number(*options.duration, "%g") + " s"});
    run.facts.push_back({"peak stress", "expected over the duration, Davenport's peak factor from nu0 T "
                                        "(n/a for nu0 T <= e)"});
  }
  if (options.sn && options.duration && profile != nullptr) run.facts.push_back({"S-N curve", snCurveText(*options.sn)});
  run.warnings = source.warnings;

  // The table, worst first.
  const std::vector<std::size_t> order = worstFirst(source);
  // Evaluates `value` for each index in `order`, so every column lines up row by row with
  // run.elements and run.elementIds.
  auto column = [&](std::string heading, std::string format, auto value) {
    ReportColumn c{std::move(heading), std::move(format), {}};
    for (std::size_t k : order) c.values.push_back(value(k));
    run.columns.push_back(std::move(c));
  };
  for (std::size_t k : order) {
    run.elements.push_back(results[k].label);
    run.elementIds.push_back(static_cast<double>(results[k].id));
  }
  if (profile != nullptr) {
    run.tableNote = "Worst first: highest 3-sigma stress.";
    column("RMS stress", "%.4e", [&](std::size_t k) { return results[k].response.rms(); });
    column("3 sigma", "%.4e", [&](std::size_t k) { return 3.0 * results[k].response.rms(); });
    column("nu0 (Hz)", "%.2f", [&](std::size_t k) { return results[k].response.zeroCrossingRate(); });
    column("peak (Hz)", "%.2f", [&](std::size_t k) { return results[k].response.peakFrequency; });
    if (options.allowable)
      column("margin", "%.3f", [&](std::size_t k) { return results[k].margin.value_or(NAN); });
    if (options.duration)  // n/a (no value) where nu0 T is at or below e
      column("peak stress", "%.4e", [&](std::size_t k) { return results[k].peakStress.value_or(NAN); });
    if (options.duration && options.allowable)
      column("peak margin", "%.3f", [&](std::size_t k) { return results[k].peakMargin.value_or(NAN); });
    if (options.sn && options.duration) {
      // The run's methods, as in random.csv: a damage and a life column each.
      const double seconds = *options.duration;
      // An element without a damage result gives NaN for every method.
      auto damage = [&](std::size_t k, FatigueMethod method) {
        return results[k].damage ? results[k].damage->of(method) : NAN;
      };
      for (FatigueMethod method : options.methods)
        column("damage " + std::string(nameOf(method).title), "%.3e", [&](std::size_t k) { return damage(k, method); });
      for (FatigueMethod method : options.methods)  // in hours, as the console gives it
        column("life " + std::string(nameOf(method).title) + " (h)", "%.3e",
               [&](std::size_t k) { return lifeSeconds(damage(k, method), seconds) / 3600.0; });
    }
  } else {
    run.tableNote = "Worst first: highest peak transfer value.";
    column("peak transfer value", "%.4e", [&](std::size_t k) { return peakTransfer(source.sweeps[k]); });
    column("at (Hz)", "%.2f", [&](std::size_t k) {
      const Sweep& s = source.sweeps[k];
      // max_element returns the first of equal maxima, so ties report the lowest such frequency;
      // an empty sweep gives NaN.
      return s.size() == 0 ? NAN
                           : s.frequency[static_cast<std::size_t>(std::max_element(s.value.begin(), s.value.end()) -
                                                                  s.value.begin())];
    });
    column("frequencies", "%.0f", [&](std::size_t k) { return static_cast<double>(source.sweeps[k].size()); });
  }

  // The charts.
  const std::size_t shown = std::min(options.plotTop, order.size());
  // E.g. --plot-top 20 over 57 elements gives "the 20 worst of 57 elements", and 1 of 1 gives "1
  // element".
  const std::string which = shown < order.size() ? "the " + std::to_string(shown) + " worst of " +
                                                       std::to_string(order.size()) + " elements"
                                                 : std::to_string(shown) + (shown == 1 ? " element" : " elements");
  if (profile != nullptr) {
    ReportChart input{"Input profile " + profile->name + " (" + number(profile->grms(), "%.4g") + " Grms)",
                      "Acceleration density (g\u00b2/Hz)", {}};
    // The profile is drawn from its breakpoints unthinned, since log-log straight lines need no
    // more points.
    ReportCurve curve{"input profile", 0, true, {}, {}};
    for (const Breakpoint& p : profile->points) {
      curve.frequency.push_back(p.frequency);
      curve.value.push_back(p.density);
    }
    input.curves.push_back(std::move(curve));
    run.charts.push_back(std::move(input));
  }
  const std::string unit = options.stressUnit;
  // The unit is put in parentheses in the axis label exactly when squaredUnit wraps it, so a unit
  // of several words stays grouped before "/g".
  const bool oneWord = squaredUnit(unit, true).front() != '(';
  ReportChart transfer{"Transfer values: " + which + " and the envelope of all",
                       "Transfer value |H|\u00b2 ((" + (oneWord ? unit : "(" + unit + ")") + "/g)\u00b2)", {}};
  // The envelope covers every sweep, not only the plotted ones, so its label counts all elements.
  const Sweep envelope = envelopeOf(source.sweeps);
  transfer.curves.push_back(drawnCurve("envelope (" + std::to_string(order.size()) + ")", 0, envelope.frequency,
                                       envelope.value));
  transfer.curves.back().emphasised = true;
  for (std::size_t n = 0; n < shown; ++n) {
    const std::size_t k = order[n];
    transfer.curves.push_back(drawnCurve(results[k].label, results[k].place, source.sweeps[k].frequency,
                                         source.sweeps[k].value));
  }
  run.charts.push_back(std::move(transfer));
  if (profile != nullptr) {
    ReportChart density{"Response stress density: " + which,
                        "Response stress density (" + squaredUnit(unit, true) + "/Hz)", {}};
    for (std::size_t n = 0; n < shown; ++n) {
      const std::size_t k = order[n];
      density.curves.push_back(drawnCurve(results[k].label, results[k].place,
                                          responseDensity(source.sweeps[k], *profile)));
    }
    run.charts.push_back(std::move(density));
    // The cumulative chart shows the worst element only and is skipped when there are no elements,
    // where order.front() would be invalid.
    if (!order.empty()) {
      const std::size_t k = order.front();
      ReportChart cumulative{"Cumulative RMS stress of the worst element, " + results[k].label +
                                 ", from the band's low end",
                             "RMS stress up to the frequency (" + unit + ")", {}};
      cumulative.curves.push_back(
          drawnCurve(results[k].label, results[k].place, cumulativeMeanSquare(source.sweeps[k], *profile), true));
      run.charts.push_back(std::move(cumulative));
    }
  }
  return run;
}

std::vector<ReportFact> recordFacts(const std::optional<RunRecord>& record, const std::string& stressUnit) {
  std::vector<ReportFact> facts;
  // Without a record, axis, report and gravity are unknown, so the facts fall back to g as the
  // acceleration unit.
  if (!record) {
    facts.push_back({"quarvel run", "no quarvel-run.txt in the folder: the report, axis and gravity are not known"});
    facts.push_back({"units", "stress in " + stressUnit + "; acceleration in g"});
    return facts;
  }
  facts.push_back({"report", record->report + (record->reportModified.empty() ? "" : ", modified " +
                                                                                         record->reportModified)});
  // Axis 1, 2 and 3 index the letters X, Y and Z.
  if (record->axis) facts.push_back({"axis", std::string(1, "XYZ"[*record->axis - 1])});
  if (record->referenceNode) facts.push_back({"reference node", std::to_string(*record->referenceNode)});
  std::string units = unitsLine(stressUnit, record->gravity);
  // Only the text after the first ": " of the console units line is kept, since the fact has its
  // own "units" label.
  units = units.substr(units.find(':') + 2);
  facts.push_back({"units", units});
  if (record->stressColumn) facts.push_back({"stress column", std::to_string(*record->stressColumn)});
  if (record->subcase) facts.push_back({"subcase", *record->subcase});
  if (!record->form.empty()) facts.push_back({"form", record->form});
  if (!record->version.empty()) facts.push_back({"quarvel run", "quarvel " + record->version + ", " + kRunRecordName});
  return facts;
}

ReportRun campaignReport(const Options& options, const std::vector<CampaignRun>& lines,
                         const std::vector<CampaignRunResults>& runs, const std::vector<CampaignRow>& rows,
                         const std::vector<InputProfile>& profiles, const std::vector<std::string>& warnings) {
  ReportRun run;
  run.heading = "Campaign: " + std::to_string(runs.size()) + (runs.size() == 1 ? " run" : " runs");
  double total = 0.0;
  // The loop stops at the shortest of the three vectors, so a missing profile or line never reads
  // past an end.
  for (std::size_t k = 0; k < runs.size() && k < lines.size() && k < profiles.size(); ++k) {
    total += lines[k].seconds;
    run.facts.push_back({"run " + runs[k].name, lines[k].directory + " under " + profiles[k].name +
                                                   (lines[k].levelDb != 0.0 ? " " + levelText(lines[k].levelDb) : "") +
                                                   " (" + number(profiles[k].grms(), "%.4g") + " Grms), " +
                                                   number(lines[k].seconds, "%g") + " s"});
  }
  run.facts.push_back({"total duration", number(total, "%g") + " s"});
  if (options.allowable) run.facts.push_back({"margin of safety", marginText(options) + ", in the governing run"});
  if (options.sn) run.facts.push_back({"Miner damage", "the sum over the runs, " + snCurveText(*options.sn)});
  run.facts.push_back({"units", "stress in " + options.stressUnit + "; acceleration in g"});
  run.warnings = warnings;
  run.tableNote = "Worst first: highest 3-sigma stress over the runs.";
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Rows are ranked by their worst-run 3-sigma stress, highest first; stable_sort keeps the input
  // order among equal values.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return rows[x].threeSigma > rows[y].threeSigma; });
  for (std::size_t k : order) {
    run.elements.push_back(rows[k].label);
    run.elementIds.push_back(static_cast<double>(rows[k].id));
  }
  auto column = [&](std::string heading, std::string format, auto value) {
    ReportColumn c{std::move(heading), std::move(format), {}};
    for (std::size_t k : order) c.values.push_back(value(rows[k]));
    run.columns.push_back(std::move(c));
    // The pointer stays valid only until the next column is pushed, which is why the run names are
    // added to `governing` at once, before any other column.
    return &run.columns.back();
  };
  ReportColumn* governing = column("governing run", "%.0f", [](const CampaignRow& r) { return static_cast<double>(r.governing); });
  // The governing column stores the run's index as its number and the run's name as its text.
  for (std::size_t k : order) governing->texts.push_back(runs[rows[k].governing].name);
  column("3 sigma", "%.4e", [](const CampaignRow& r) { return r.threeSigma; });
  if (options.allowable) column("margin", "%.3f", [](const CampaignRow& r) { return r.margin.value_or(NAN); });
  if (options.sn) {
    for (FatigueMethod method : options.methods)
      column("damage " + std::string(nameOf(method).title), "%.3e",
             [&](const CampaignRow& r) { return r.damage ? r.damage->of(method) : NAN; });
    for (FatigueMethod method : options.methods)
      column("life " + std::string(nameOf(method).title) + " (h)", "%.3e", [&](const CampaignRow& r) {
        // Each row's life uses that row's own seconds, not the campaign's total duration.
        return lifeSeconds(r.damage ? r.damage->of(method) : NAN, r.seconds) / 3600.0;
      });
  }
  // The number of runs in which the element appeared.
  column("runs", "%.0f", [](const CampaignRow& r) { return static_cast<double>(r.runs); });
  return run;
}

}  // namespace quarvel::random
