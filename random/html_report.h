// report.html: one self-contained page that any current browser opens, with
// no network and no file beside it. It holds, per run, the run's facts and
// warnings, the element table (sortable by every column, in the order
// given, worst first) and log-log charts drawn by the embedded dygraphs
// library, with legends, zoom and the values under the cursor.
//
// Every text from the user's files (names of folders, profiles, runs) is
// escaped for HTML; the charts' data is JSON in a script element of its
// own, written so that no text in it can end that element. Opened as
// report.html?selfcheck the page also sorts its tables by every column and
// checks the order. Once drawn, it writes a summary into the element with
// id "report-summary": charts drawn, series per chart, table rows and the
// self-check's outcome.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quarvel::random {

// One line of a run's facts: "axis" = "Z".
struct ReportFact {
  std::string name;
  std::string value;
};

// One column of the element table: a heading and a value per row, shown
// with the printf `format` (or as a text of its own); the page sorts by the
// value itself.
struct ReportColumn {
  std::string heading;
  std::string format;
  std::vector<double> values;
  std::vector<std::string> texts = {};  // when given: the cells' text, sorted by `values`
};

// One curve of a chart. `place` picks its colour and dash as in the
// pictures (curveColour, curveDash); an emphasised curve (an envelope, the
// input profile) is drawn thick and black instead.
struct ReportCurve {
  std::string title;
  std::size_t place = 0;
  bool emphasised = false;
  std::vector<double> frequency;
  std::vector<double> value;  // a value of 0 or below is a gap on the log axis
};

struct ReportChart {
  std::string title;
  std::string yLabel;  // with its unit; the x axis is the frequency in Hz
  std::vector<ReportCurve> curves;
};

struct ReportRun {
  std::string heading;
  std::vector<ReportFact> facts;
  std::vector<std::string> warnings;
  std::string tableNote;              // says what the first order is
  std::vector<std::string> elements;  // the table's first column, one per row
  std::vector<double> elementIds;     // their sort keys
  std::vector<ReportColumn> columns;
  std::vector<ReportChart> charts;
};

// The whole page.
std::string reportHtml(const std::string& title, const std::vector<ReportRun>& runs);

// `text` for HTML text and attribute values: & < > " ' as references.
std::string htmlEscaped(const std::string& text);

// `text` as a JSON string, quotes included, that can stand inside a script
// element: besides " \ and control characters, < > & and the line and
// paragraph separators U+2028 and U+2029 are written as \u escapes.
std::string jsonString(const std::string& text);

// A number for JSON, 7 significant digits; null when not finite.
std::string jsonNumber(double value);

}  // namespace quarvel::random
