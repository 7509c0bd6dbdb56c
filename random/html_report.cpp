// report.html. See html_report.h.
#include "random/html_report.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "random/random_summary.h"
#include "random/report_assets.h"

namespace quarvel::random {

// Each of the five characters with a meaning in HTML markup becomes its entity, and every other
// byte, UTF-8 included, passes unchanged. The result is therefore fit both for element text and
// for double-quoted attribute values, and addRun uses it in both places.
std::string htmlEscaped(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string jsonString(const std::string& text) {
  std::string json = "\"";
  char escape[8];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"') json += "\\\"";
    else if (c == '\\') json += "\\\\";
    else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7f) {
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      json += escape;
    } else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xa8 || static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
      json += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";  // line ends to older parsers
      // Skips the two continuation bytes already written as the escape.
      i += 2;
    } else {
      json += static_cast<char>(c);
    }
  }
  return json + "\"";
}

// JSON has no form for NaN or the infinities, so they become null. The page script's rowsOf turns
// null, like any value of 0 or below, into NaN, which shows as a gap. "%.7g" keeps seven
// significant digits: 1234.56789 gives "1234.568".
std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}

namespace {

// The sort key of a table cell: every digit, and inf and nan as the page's
// script reads them.
std::string sortKey(double value) {
  // Seventeen significant digits bring any double back exactly, so two different values never
  // compare equal once read back. For example, 0.1 is written as 0.10000000000000001.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string numberArray(const std::vector<double>& values) {
  std::string json = "[";
  // An empty vector gives "[]". Values are separated by commas with none before the first.
  for (std::size_t i = 0; i < values.size(); ++i) json.append(i == 0 ? "" : ",").append(jsonNumber(values[i]));
  return json + "]";
}

// Produces the JSON object the page script parses: the first ten palette colours, then one object
// per chart, taken over all runs in order. Each id is "chart-R-C", with R and C both counted from
// 1, and must match the div ids addRun writes for the same run number. firstChart carries the
// comma rule across runs, so runs without charts add nothing.
std::string chartsJson(const std::vector<ReportRun>& runs) {
  std::string json = "{\"colours\":[";
  for (std::size_t k = 0; k < 10; ++k) json.append(k == 0 ? "" : ",").append(jsonString(curveColour(k)));
  json += "],\"charts\":[";
  bool firstChart = true;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t c = 0; c < runs[r].charts.size(); ++c) {
      const ReportChart& chart = runs[r].charts[c];
      json.append(firstChart ? "" : ",\n").append("{\"id\":\"chart-").append(std::to_string(r + 1)).append("-");
      json.append(std::to_string(c + 1)).append("\",\"title\":").append(jsonString(chart.title));
      json.append(",\"yLabel\":").append(jsonString(chart.yLabel)).append(",\"curves\":[");
      firstChart = false;
      for (std::size_t k = 0; k < chart.curves.size(); ++k) {
        const ReportCurve& curve = chart.curves[k];
        json.append(k == 0 ? "" : ",\n").append("{\"title\":").append(jsonString(curve.title));
        // An emphasised curve is drawn in black with dash 0, whatever its place. Dash 0 is the
        // script's dashes[0], null, which means a solid line.
        json.append(",\"colour\":").append(jsonString(curve.emphasised ? "#000000" : curveColour(curve.place)));
        json.append(",\"dash\":").append(std::to_string(curve.emphasised ? 0 : curveDash(curve.place)));
        json.append(",\"emphasised\":").append(curve.emphasised ? "true" : "false");
        json.append(",\"x\":").append(numberArray(curve.frequency)).append(",\"y\":").append(numberArray(curve.value));
        json += "}";
      }
      json += "]}";
    }
  }
  return json + "]}";
}

// The number is formatted by the column's own format, then escaped for the cell.
std::string cellText(double value, const std::string& format) { return htmlEscaped(numberText(value, format.c_str())); }

// Writes one run's section in this order: the heading, the facts table, the warnings list, one
// empty figure per chart for the script to fill, and the sortable element table. `number` counts
// from 1 and forms the ids "run-N" and "chart-N-C"; these must agree with chartsJson's ids.
void addRun(std::string& page, const ReportRun& run, std::size_t number) {
  const std::string id = std::to_string(number);
  page += "<section class=\"run\" id=\"run-" + id + "\">\n<h2>" + htmlEscaped(run.heading) + "</h2>\n";
  if (!run.facts.empty()) {
    page += "<table class=\"facts\">\n";
    for (const ReportFact& fact : run.facts)
      page += "<tr><th>" + htmlEscaped(fact.name) + "</th><td>" + htmlEscaped(fact.value) + "</td></tr>\n";
    page += "</table>\n";
  }
  if (!run.warnings.empty()) {
    page += "<ul class=\"warnings\">\n";
    for (const std::string& warning : run.warnings) page += "<li>" + htmlEscaped(warning) + "</li>\n";
    page += "</ul>\n";
  }
  for (std::size_t c = 0; c < run.charts.size(); ++c) {
    // The script finds the plot by the chart id and the legend by the same id plus "-legend".
    const std::string chart = "chart-" + id + "-" + std::to_string(c + 1);
    page += "<figure class=\"chart\"><div class=\"plot\" id=\"" + chart + "\"></div><div class=\"legend\" id=\"" +
            chart + "-legend\"></div></figure>\n";
  }
  page += "<h3>Elements</h3>\n<p class=\"note\">" + htmlEscaped(run.tableNote) +
          " Click a heading to sort by it; click again for the other way.</p>\n";
  // An empty data-dir marks a column as unsorted. A click sets "desc" or "asc", and the style
  // draws the matching arrow after the heading.
  page += "<table class=\"elements\">\n<thead><tr><th data-dir=\"\">element</th>";
  for (const ReportColumn& column : run.columns) page += "<th data-dir=\"\">" + htmlEscaped(column.heading) + "</th>";
  page += "</tr></thead>\n<tbody>\n";
  for (std::size_t row = 0; row < run.elements.size(); ++row) {
    // data-i records the row's first position, which the script uses to break ties between equal
    // values. The element cell sorts by its entry in elementIds, and by NaN when that list is
    // shorter than the element list.
    page += "<tr data-i=\"" + std::to_string(row) + "\"><td data-v=\"" +
            sortKey(row < run.elementIds.size() ? run.elementIds[row] : NAN) + "\">" + htmlEscaped(run.elements[row]) +
            "</td>";
    // A column with fewer values than there are rows gets NaN, which sorts last either way. When
    // column.texts has an entry for the row, that text is shown in place of the formatted number,
    // but the row still sorts by value.
    for (const ReportColumn& column : run.columns) {
      const double value = row < column.values.size() ? column.values[row] : NAN;
      const std::string shown = row < column.texts.size() ? htmlEscaped(column.texts[row]) : cellText(value, column.format);
      page += "<td data-v=\"" + sortKey(value) + "\">" + shown + "</td>";
    }
    page += "</tr>\n";
  }
  page += "</tbody>\n</table>\n</section>\n";
}

// The page's own style and script.
constexpr const char* kPageStyle = R"css(
body { font-family: system-ui, -apple-system, "Segoe UI", Roboto, Arial, sans-serif; margin: 1.5em; color: #222; }
h1 { font-size: 1.5em; } h2 { font-size: 1.25em; border-bottom: 1px solid #ccc; } h3 { font-size: 1.1em; }
table { border-collapse: collapse; font-size: 0.9em; }
table.facts th { text-align: left; font-weight: normal; color: #555; padding: 0.1em 1em 0.1em 0; vertical-align: top; }
table.facts td { white-space: pre-wrap; }
table.elements th, table.elements td { border: 1px solid #ddd; padding: 0.2em 0.6em; text-align: right; }
table.elements td { white-space: nowrap; }
table.elements th { background: #f3f3f3; cursor: pointer; user-select: none; position: sticky; top: 0; }
table.elements th[data-dir="desc"]::after { content: " \25BC"; }
table.elements th[data-dir="asc"]::after { content: " \25B2"; }
table.elements tbody tr:nth-child(even) { background: #fafafa; }
ul.warnings { color: #8a4b00; }
figure.chart { display: flex; gap: 1em; margin: 1em 0 2em 0; }
figure.chart .plot { width: 900px; height: 440px; flex: none; }
figure.chart .legend { font-size: 0.8em; min-width: 16em; }
p.note, footer { color: #555; font-size: 0.9em; }
#report-summary { display: none; }
)css";

// The script parses the chart data, hooks a sort onto every heading of every element table, and
// draws each chart. Duplicate curve titles get trailing blanks, so each stays its own series. Once
// every chart has reported its first draw, or at once when there are none, finish writes counts,
// the selfcheck result and the caught errors into the hidden pre and sets data-done="yes". The
// selfcheck sets each heading to the opposite direction before clicking, so that the click yields
// the direction under test.
constexpr const char* kPageScript = R"js(
(function () {
  'use strict';
  var started = performance.now();
  var summary = document.getElementById('report-summary');
  var errors = [];
  window.addEventListener('error', function (e) { errors.push(String(e.message)); });
  var data = JSON.parse(document.getElementById('report-data').textContent);
  var dashes = [null, [8, 4], [2, 4], [8, 4, 2, 4]];
  // dygraphs puts titles and series labels into the page as HTML: the
  // names in them are escaped first.
  function escaped(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
      .replace(/"/g, '&quot;').replace(/'/g, '&#39;');
  }
  var drawn = 0, series = [], selfcheck = 'not run (open with ?selfcheck)';

  // The rows dygraphs draws: every frequency of every curve, each curve's
  // value where it has one (null elsewhere, bridged), NaN for a value of 0
  // or below (a gap on the log axis).
  function rowsOf(chart) {
    var xs = [];
    chart.curves.forEach(function (c) { for (var i = 0; i < c.x.length; ++i) xs.push(c.x[i]); });
    xs.sort(function (a, b) { return a - b; });
    var unique = [], at = new Map();
    xs.forEach(function (x) { if (unique.length === 0 || unique[unique.length - 1] !== x) { at.set(x, unique.length); unique.push(x); } });
    var rows = unique.map(function (x) { var row = new Array(chart.curves.length + 1).fill(null); row[0] = x; return row; });
    chart.curves.forEach(function (c, k) {
      for (var i = 0; i < c.x.length; ++i) rows[at.get(c.x[i])][k + 1] = c.y[i] > 0 ? c.y[i] : NaN;
    });
    return rows;
  }

  function finish() {
    var lines = ['charts drawn: ' + drawn + ' of ' + data.charts.length];
    series.forEach(function (s) { lines.push('series ' + s); });
    document.querySelectorAll('table.elements').forEach(function (t, k) {
      lines.push('table ' + (k + 1) + ' rows: ' + t.tBodies[0].rows.length);
    });
    if (/[?&]selfcheck\b/.test(location.search)) selfcheck = checkSorting();
    lines.push('selfcheck: ' + selfcheck);
    lines.push('script errors: ' + (errors.length ? errors.join(' | ') : 'none'));
    lines.push('drawn in ' + Math.round(performance.now() - started) + ' ms');
    summary.textContent = lines.join('\n');
    summary.setAttribute('data-done', 'yes');
  }

  // The element tables: sorted by a heading's column on its click, the
  // other way on the next; equal values keep the first order.
  function key(row, column) { return parseFloat(row.cells[column].getAttribute('data-v')); }
  function sortTable(table, column, dir) {
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(function (a, b) {
      var x = key(a, column), y = key(b, column);
      if (isNaN(x) !== isNaN(y)) return isNaN(x) ? 1 : -1;  // no value: last either way
      if (x !== y && !isNaN(x)) return dir === 'asc' ? (x < y ? -1 : 1) : (x > y ? -1 : 1);
      return a.getAttribute('data-i') - b.getAttribute('data-i');
    });
    rows.forEach(function (row) { body.appendChild(row); });
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, k) { th.setAttribute('data-dir', k === column ? dir : ''); });
  }
  document.querySelectorAll('table.elements').forEach(function (table) {
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, column) {
      th.addEventListener('click', function () { sortTable(table, column, th.getAttribute('data-dir') === 'desc' ? 'asc' : 'desc'); });
    });
  });

  // Axis labels: three digits, powers of ten beyond 1e-3 to 1e5 ("4e11").
  function tick(v) {
    var a = Math.abs(v);
    if (a === 0 || (a >= 1e-3 && a < 1e5)) return String(Number(v.toPrecision(3)));
    return Number(v.toPrecision(3)).toExponential().replace('e+', 'e');
  }
  data.charts.forEach(function (chart) {
    var labels = ['Frequency (Hz)'], colors = [], options = {};
    chart.curves.forEach(function (c) {
      var label = escaped(c.title);
      while (labels.indexOf(label) >= 0) label += ' ';
      labels.push(label);
      colors.push(c.colour);
      options[label] = { strokePattern: dashes[c.dash], strokeWidth: c.emphasised ? 2.5 : 1.5 };
    });
    series.push(chart.id + ': ' + chart.curves.length);
    try {
      new Dygraph(document.getElementById(chart.id), rowsOf(chart), {
        labels: labels, colors: colors, series: options,
        title: escaped(chart.title), xlabel: 'Frequency (Hz)', ylabel: escaped(chart.yLabel),
        logscale: true,
        axes: { x: { logscale: true, axisLabelFormatter: tick },
                y: { axisLabelFormatter: tick, axisLabelWidth: 64 } },
        connectSeparatedPoints: true, sigFigs: 4,
        legend: 'always', labelsDiv: document.getElementById(chart.id + '-legend'), labelsSeparateLines: true,
        highlightSeriesOpts: { strokeWidth: 3 },
        drawCallback: function (g, initial) { if (initial && ++drawn === data.charts.length) setTimeout(finish, 0); }
      });
    } catch (e) {
      errors.push(chart.id + ': ' + e.message);
    }
  });

  // ?selfcheck: every column of every table sorted both ways by its own
  // heading's click, the order checked, then the first order restored.
  function checkSorting() {
    var checked = 0, failed = [];
    document.querySelectorAll('table.elements').forEach(function (table, t) {
      var first = Array.prototype.slice.call(table.tBodies[0].rows);
      var heads = table.tHead.rows[0].cells;
      for (var column = 0; column < heads.length; ++column) {
        ['desc', 'asc'].forEach(function (dir) {
          heads[column].setAttribute('data-dir', dir === 'desc' ? '' : 'desc');
          heads[column].click();
          var rows = table.tBodies[0].rows, seenNaN = false;
          for (var i = 1; i < rows.length; ++i) {
            var x = key(rows[i - 1], column), y = key(rows[i], column);
            var bad = isNaN(x) ? !isNaN(y) : !isNaN(y) && (dir === 'desc' ? x < y : x > y);
            if (bad) { failed.push('table ' + (t + 1) + ' column ' + (column + 1) + ' ' + dir); break; }
          }
          if (heads[column].getAttribute('data-dir') !== dir) failed.push('table ' + (t + 1) + ' heading ' + (column + 1));
          ++checked;
        });
      }
      first.forEach(function (row) { table.tBodies[0].appendChild(row); });
      Array.prototype.forEach.call(heads, function (th) { th.setAttribute('data-dir', ''); });
    });
    return failed.length ? 'FAILED ' + failed.join(', ') : 'passed, ' + checked + ' sorts in order';
  }

  if (data.charts.length === 0) setTimeout(finish, 0);
})();
)js";

}  // namespace

// Assembles the whole page as one string. The dygraphs script goes in the head, so Dygraph is
// defined before the page script at the end of the body calls it. Run sections are numbered from
// 1, in the same order chartsJson counts them. Charts and tables get their content only from the
// two scripts.
std::string reportHtml(const std::string& title, const std::vector<ReportRun>& runs) {
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>" + htmlEscaped(title) + "</title>\n<style>\n";
  page += kDygraphsStyle;
  page += kPageStyle;
  page += "</style>\n<script>\n";
  page += kDygraphsScript;
  page += "\n</script>\n</head>\n<body>\n<h1>" + htmlEscaped(title) + "</h1>\n";
  for (std::size_t r = 0; r < runs.size(); ++r) addRun(page, runs[r], r + 1);
  page += "<footer><p>Written by quarvel-random. Charts: drag to zoom, double-click to zoom out, the values under "
          "the cursor in the legend. Drawn with dygraphs (";
  page += htmlEscaped(kDygraphsVersion);
  page += "), MIT licence: its notice is in this page's first script.</p></footer>\n";
  // The style hides this element; finish fills it once drawing is done.
  page += "<pre id=\"report-summary\"></pre>\n";
  // Content of type application/json is not run by the browser; the page script reads it with
  // JSON.parse. Because jsonString escapes '<', '>' and '&', nothing in the data can close this
  // element.
  page += "<script type=\"application/json\" id=\"report-data\">" + chartsJson(runs) + "</script>\n";
  page += "<script>";
  // This script comes last, so the data, the summary, the plot divs and the tables it looks up by
  // id or selector are all already in the document.
  page += kPageScript;
  page += "</script>\n</body>\n</html>\n";
  return page;
}

}  // namespace quarvel::random
