// The report layer: banded layouts described as data, laid out into pages
// once, then painted on any paged device (PDF, printer, print preview),
// written as plain text (for tests and terminals), or exported as a table
// (CSV, Excel). Qt Gui only, never Widgets, so arvoinv renders without a
// display.
//
// Usage (a report of a core query, to PDF and Excel):
//
//   using namespace arvo::report;
//   Report r = ValuationReport::build(db, Costing::FIFO);   // report/StockReports.h
//   writePdf(r, "valuation.pdf");                   // paginate + paint
//   writeXlsx(r, "valuation.xlsx");                 // typed cells, frozen header row
//   Document d = paginate(r, pageLayoutOf(r.layout));
//   std::string text = renderText(d);              // "--- Page 1 of 2 ---" ...
//
// A layout of one's own (tests/report/report_test.cpp runs this example):
//
//   Layout l;
//   l.title.lines.push_back(Line{{Cell::label("On Hand", 200)}}.asBold());
//   l.columnHeader.lines.push_back(Line{{Cell::label("Item ID", 70), Cell::label("On Hand", 80).right()}});
//   l.detail.lines.push_back(Line{{Cell::field("ItemID", 70, Format::ItemId).exportAs("Item ID"),
//                                  Cell::field("QuantityOnHand", 80, Format::Quantity).right().exportAs("On Hand")}});
//   Group dept;
//   dept.keys = {"DepartmentID"};
//   dept.footer.lines.push_back(Line{{Cell::label("Dept Totals:", 70),
//                                     Cell::total("QuantityOnHand", Scope::Group, 80, Format::Quantity).right()}});
//   l.groups.push_back(dept);
//   Report r{l, rows};   // rows: a reporting::Table ordered by DepartmentID
//
// Paging: the page header opens every page, the title follows it on the
// first page only, the column header follows on every page; a band (all its
// lines) never splits across pages; when a page breaks inside a group, the
// group headers are printed again at the top of the new page; the page
// footer closes every page. A report without rows prints its headers, one
// line of Layout::emptyText and its summary.
//
// Totals: money is summed exactly in Money; quantities as 64-bit integers of
// thousandths (each quantity rounded to 0.001, ties to even), integers as
// integers. Scope::Running is the sum of the rows so far (in the summary: of
// every row), Scope::Group the sum of the rows of the innermost group around
// the band (in a group footer: of that group; in a group header 0, as none of
// its rows has been read yet).
//
// Progress: painting and the exports report through the installed frontend
// ("Printing Report", "Exporting Report").
//
// Errors: ReportError for an unknown column, a file that cannot be written
// (the message names the file; an earlier file of that name is left as it
// was) or a device that cannot be painted on.
#pragma once

#include <QLocale>
#include <QPageLayout>
#include <QRectF>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reporting/ReportRows.h"

class QPagedPaintDevice;

namespace arvo::report {

using reporting::NameMap;
using reporting::ReportError;
using reporting::Table;
using reporting::Value;
using reporting::When;

enum class Format {
    Text,      // as it is (numbers in their plain form)
    Integer,   // 1234
    ItemId,    // a PLU number held as a double: 14 digits, no separators
    Quantity,  // 1,234.5000
    Money2,    // $1,234.57
    Money4,    // $1,234.5678
    Date,      // the locale's short date
    DateTime,  // the locale's short date and time
};

enum class Align { Left, Center, Right };
enum class Scope { Running, Group };

// One row of the data as an expression sees it.
class RowRef {
public:
    RowRef(const Table& t, const std::vector<Value>& row) : table_(t), row_(row) {}
    const Value& operator[](const std::string& column) const { return row_[table_.column(column)]; }

private:
    const Table& table_;
    const std::vector<Value>& row_;
};

struct Cell {
    enum class Kind { Text, Constant, Field, Lookup, Expression, Total, PageNumber, PrintedAt };

    Kind kind = Kind::Text;
    std::string text;   // Text; the lead text of PageNumber ("Page: ") and PrintedAt ("Printed: ")
    std::string column;  // Field, Lookup (the key), Total (the column summed)
    double width = 60;  // points
    Align align = Align::Left;
    Format format = Format::Text;
    Scope scope = Scope::Running;
    std::string caption;  // the column's heading in table exports; "" = not exported
    std::function<std::optional<std::string>(const Value&)> lookup;
    std::string notFound;  // what a look-up that finds nothing shows
    std::function<Value(const RowRef&)> expression;
    Value constant;  // Constant: a value formatted like a field's (a date in a heading)

    static Cell label(std::string text, double width);
    static Cell constantOf(Value v, double width, Format f);
    static Cell field(std::string column, double width, Format f = Format::Text);
    // Names by identifier; a key missing from the map shows notFound.
    static Cell lookupIn(std::string keyColumn, NameMap names, std::string notFound, double width);
    static Cell lookupBy(std::string keyColumn, std::function<std::optional<std::string>(const Value&)> f,
                         std::string notFound, double width);
    static Cell computed(std::function<Value(const RowRef&)> f, double width, Format fmt);
    static Cell total(std::string column, Scope scope, double width, Format f);
    static Cell pageNumber(double width);  // "Page: n of m"
    static Cell printedAt(double width);   // "Printed: " date and time

    Cell& right() { align = Align::Right; return *this; }
    Cell& center() { align = Align::Center; return *this; }
    Cell& exportAs(std::string heading) { caption = std::move(heading); return *this; }
};

struct Line {
    std::vector<Cell> cells;
    double height = 12;  // points
    bool bold = false;
    bool rule = false;  // a rule above the line
    double fontSize = 8;

    Line& asBold() { bold = true; return *this; }
    Line& withRule() { rule = true; return *this; }
    Line& sized(double points) { fontSize = points; height = points * 1.6; return *this; }
};

// A band is never split across pages.
struct Band {
    std::vector<Line> lines;
    bool empty() const { return lines.empty(); }
    double height() const;
};

// Rows with the same values in `keys` (consecutive rows: the data comes in
// the layout's order) form a group; its header prints before its first row,
// its footer after its last.
struct Group {
    std::vector<std::string> keys;
    Band header;
    Band footer;
};

struct Layout {
    std::string name;  // for window captions and suggested file names
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize::PageSizeId pageSize = QPageSize::Letter;
    double margin = 36;  // points, every side
    Band pageHeader, title, columnHeader, detail, summary, pageFooter;
    std::vector<Group> groups;  // outermost first
    std::string emptyText = "No records to report.";
};

struct Report {
    Layout layout;
    Table rows;
};

struct RenderOptions {
    QLocale locale;                  // dates in the user's locale by default
    std::optional<Timestamp> printedAt;  // "Printed:"; now when not given
};

// A laid-out report: every line of every page with its cells' texts at
// their places (points, from the top left corner of the printable area).
enum class BandKind { PageHeader, Title, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, Empty, PageFooter };

struct PlacedCell {
    double x, width;
    Align align;
    std::string text;
};
struct PlacedLine {
    BandKind kind;
    double y, height, fontSize;
    bool bold, rule;
    std::vector<PlacedCell> cells;
};
struct Page {
    std::vector<PlacedLine> lines;
};
struct Document {
    QPageLayout pageLayout;
    std::vector<Page> pages;
};

// "page header", "detail", ... as the plain text names the bands.
const char* bandName(BandKind kind);

QPageLayout pageLayoutOf(const Layout& layout);
Document paginate(const Report& report, const QPageLayout& page, const RenderOptions& options = {});

// Plain text: "--- Page n of m ---" before each page, then one line per
// laid-out line, "kind: cell | cell | ...", empty cells left out.
std::string renderText(const Document& doc);

// Paints every page on the device, which takes the document's page layout.
// Throws ReportError when the device cannot be painted on.
void paint(const Document& doc, QPagedPaintDevice& device);

// The width of a text as paint() sets it (points) at a line's font size.
double textWidth(const std::string& text, double fontSize, bool bold);

// What would not print cleanly: a text wider than its cell (cut with "…",
// or run into its neighbour), two cells of a line that overlap, a cell
// past the printable width. One message per fault, naming the page, the
// band and the text; none for a document that prints cleanly.
std::vector<std::string> fitFaults(const Document& doc);

// Files: written under a temporary name and renamed when complete.
void writePdf(const Report& report, const std::string& file, const RenderOptions& options = {});
// renderText's pages as a file.
void writeText(const Report& report, const std::string& file, const RenderOptions& options = {});
// RFC 4180: UTF-8, comma separated, CRLF line ends, a heading row; money as
// plain decimals, dates as "YYYY-MM-DD[ HH:MM:SS]".
void writeCsv(const Report& report, const std::string& file);
// One sheet: a bold heading row that stays frozen, typed cells (numbers,
// money with a currency format, dates as dates), column widths from the layout.
void writeXlsx(const Report& report, const std::string& file);

// The columns of the table exports: the group headers' data cells, then the
// detail's, each with a caption. Exposed for the preview's and tests' use.
struct ExportColumn {
    const Cell* cell;
    std::string heading;
};
std::vector<ExportColumn> exportColumns(const Layout& layout);

// One cell's text as the layout prints it.
std::string formatValue(const Value& v, Format f, const QLocale& locale);

}  // namespace arvo::report
