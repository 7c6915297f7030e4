// The report layer on a small layout of its own: paging and groups as plain
// text (the same layout the painter draws), totals, formats, the table
// exports and the files' failure behaviour; one PDF read back as text and
// one workbook read back as XML.
#include <QLocale>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <tuple>

#include "report/Report.h"
#include "support/TestEnv.h"

namespace arvo::report {
namespace {

namespace fs = std::filesystem;
using arvo::test::readFile;
using arvo::test::TempDir;
using arvo::test::writeFile;

// Parses a decimal string into Money, so row amounts keep their exact decimal digits instead of
// passing through a double.
Money M(const char* s) { return Money::parse(s); }

struct Row {
    std::int64_t dept;
    double item;
    const char* name;
    double qty;
    const char* value;
};

// Builds the six columns the stock layout reads. Every row gets the same timestamp, which the XLSX
// test reads back as a day count.
Table stock(const std::vector<Row>& rows) {
    Table t;
    t.columns = {"Dept", "Item", "Name", "Qty", "Value", "When"};
    for (const Row& r : rows)
        t.rows.push_back({r.dept, r.item, std::string(r.name), r.qty, M(r.value), When{makeTimestamp(2024, 3, 1, 9, 30)}});
    return t;
}

// Tall detail lines so that a few rows fill a page.
Layout stockLayout(double detailHeight) {
    // Dept is the only group key, so its header and footer wrap each department. The detail's
    // Running total covers every row so far, the group footer's totals restart per department, and
    // the summary's totals cover the whole report.
    Layout l;
    l.name = "Stock";
    l.pageHeader.lines.push_back(Line{{Cell::printedAt(300), Cell::pageNumber(240)}});
    l.title.lines.push_back(Line{{Cell::label("Stock", 540)}});
    l.columnHeader.lines.push_back(Line{{Cell::label("Item", 100), Cell::label("Name", 140), Cell::label("Qty", 100),
                                         Cell::label("Value", 100), Cell::label("Running", 100)}});
    Line detail{{Cell::field("Item", 100, Format::ItemId).exportAs("Item"), Cell::field("Name", 140).exportAs("Name"),
                 Cell::field("Qty", 100, Format::Quantity).exportAs("Qty"),
                 Cell::field("Value", 100, Format::Money4).exportAs("Value"),
                 Cell::total("Value", Scope::Running, 100, Format::Money4)}};
    // Only the detail line takes the given height; the other bands keep their own line height.
    detail.height = detailHeight;
    l.detail.lines.push_back(detail);
    Group g;
    g.keys = {"Dept"};
    g.header.lines.push_back(Line{{Cell::label("Dept", 40), Cell::field("Dept", 60, Format::Integer).exportAs("Dept")}});
    g.footer.lines.push_back(Line{{Cell::label("Dept total", 240), Cell::total("Qty", Scope::Group, 100, Format::Quantity),
                                   Cell::total("Value", Scope::Group, 100, Format::Money4)}});
    l.groups.push_back(g);
    l.summary.lines.push_back(Line{{Cell::label("Grand total", 240), Cell::total("Qty", Scope::Running, 100, Format::Quantity),
                                    Cell::total("Value", Scope::Running, 100, Format::Money4)}});
    l.pageFooter.lines.push_back(Line{{Cell::label("Stock report", 540)}});
    return l;
}

// The C locale and a fixed printing time keep every golden text independent of the machine and the
// clock.
RenderOptions fixedOptions() {
    RenderOptions o;
    o.locale = QLocale::c();
    o.printedAt = makeTimestamp(2024, 3, 2, 8, 0);
    return o;
}

std::string text(const Report& r) { return renderText(paginate(r, pageLayoutOf(r.layout), fixedOptions())); }

// Two departments, with three rows in the first and two in the second. Values sum to 11.2501 and
// 36.50, or 47.7501 in all. Quantities sum to 13.5 and 3.5.
const std::vector<Row> kRows = {{1, 100, "Widget", 10, "10.00"},
                                {1, 101, "Bolt", 2.5, "1.25"},
                                {1, 102, "Nut", 1, "0.0001"},
                                {2, 200, "Case", 3, "36.00"},
                                {2, 201, "Single", 0.5, "0.50"}};

TEST(ReportPaging, GroupsTotalsAndPagesAsText) {
    // A Letter page holds 720 points between its margins: three tall rows
    // and the first of the second department fit on page 1, the last row
    // goes over with its department's header repeated.
    const Report r{stockLayout(150), stock(kRows)};
    // The running column goes 10, 11.25, 11.2501, 47.2501, 47.7501 and does not restart at the
    // department change. The title prints only on page 1, while the page header, column header and
    // page footer print on both pages.
    EXPECT_EQ(text(r),
              "--- Page 1 of 2 ---\n"
              "page header: Printed: 2 Mar 2024 08:00:00 | Page: 1 of 2\n"
              "title: Stock\n"
              "column header: Item | Name | Qty | Value | Running\n"
              "group header: Dept | 1\n"
              "detail: 100 | Widget | 10.0000 | $10.0000 | $10.0000\n"
              "detail: 101 | Bolt | 2.5000 | $1.2500 | $11.2500\n"
              "detail: 102 | Nut | 1.0000 | $0.0001 | $11.2501\n"
              "group footer: Dept total | 13.5000 | $11.2501\n"
              "group header: Dept | 2\n"
              "detail: 200 | Case | 3.0000 | $36.0000 | $47.2501\n"
              "page footer: Stock report\n"
              "--- Page 2 of 2 ---\n"
              "page header: Printed: 2 Mar 2024 08:00:00 | Page: 2 of 2\n"
              "column header: Item | Name | Qty | Value | Running\n"
              "group header: Dept | 2\n"
              "detail: 201 | Single | 0.5000 | $0.5000 | $47.7501\n"
              "group footer: Dept total | 3.5000 | $36.5000\n"
              "summary: Grand total | 17.0000 | $47.7501\n"
              "page footer: Stock report\n");
}

TEST(ReportPaging, BandsNeverSplitAndHeadersKeepTheirFirstRow) {
    Layout l = stockLayout(12);
    // A two-line detail band of 300 points: two fit on a page, never a half.
    l.detail.lines.push_back(l.detail.lines[0]);
    l.detail.lines[0].height = l.detail.lines[1].height = 150;
    const Report r{l, stock(kRows)};
    const Document d = paginate(r, pageLayoutOf(l), fixedOptions());
    // The paint rect's height is the usable height in points. No placed line may end below it,
    // allowing 1e-9 for floating-point error.
    const double bottom = pageLayoutOf(l).paintRect(QPageLayout::Point).height();
    int details = 0;
    for (const Page& p : d.pages) {
        for (std::size_t i = 0; i < p.lines.size(); ++i) {
            const PlacedLine& line = p.lines[i];
            EXPECT_LE(line.y + line.height, bottom + 1e-9);
            if (line.kind == BandKind::Detail) {
                ++details;
                // Both lines of a band on the same page, one after the other.
                if (details % 2 == 1) {
                    ASSERT_LT(i + 1, p.lines.size());
                    EXPECT_EQ(p.lines[i + 1].kind, BandKind::Detail);
                }
            }
            // A group header is never the last band above the page footer.
            if (line.kind == BandKind::GroupHeader) {
                ASSERT_LT(i + 1, p.lines.size());
                EXPECT_NE(p.lines[i + 1].kind, BandKind::PageFooter);
            }
        }
    }
    // Five rows of two lines each make 10 detail lines. At 300 points a row, those rows need three
    // pages.
    EXPECT_EQ(details, 10);
    EXPECT_EQ(d.pages.size(), 3u);
}

// Without rows no group header or footer appears. The empty line stands where the details would
// be, and the summary totals print as zero.
TEST(ReportPaging, NoRowsPrintsHeadersAnEmptyLineAndZeroTotals) {
    const Report r{stockLayout(12), stock({})};
    EXPECT_EQ(text(r),
              "--- Page 1 of 1 ---\n"
              "page header: Printed: 2 Mar 2024 08:00:00 | Page: 1 of 1\n"
              "title: Stock\n"
              "column header: Item | Name | Qty | Value | Running\n"
              "empty: No records to report.\n"
              "summary: Grand total | 0.0000 | $0.0000\n"
              "page footer: Stock report\n");
}

// The example at the top of report/Report.h, as written there.
TEST(ReportUsage, TheHeaderExampleRuns) {
    Table rows;
    rows.columns = {"DepartmentID", "ItemID", "QuantityOnHand"};
    rows.rows = {{std::int64_t(1), 100.0, 2.5}, {std::int64_t(1), 101.0, 1.0}, {std::int64_t(2), 200.0, 4.0}};

    Layout l;
    l.title.lines.push_back(Line{{Cell::label("On Hand", 200)}}.asBold());
    l.columnHeader.lines.push_back(Line{{Cell::label("Item ID", 70), Cell::label("On Hand", 80).right()}});
    l.detail.lines.push_back(Line{{Cell::field("ItemID", 70, Format::ItemId).exportAs("Item ID"),
                                   Cell::field("QuantityOnHand", 80, Format::Quantity).right().exportAs("On Hand")}});
    Group dept;
    dept.keys = {"DepartmentID"};
    dept.footer.lines.push_back(Line{{Cell::label("Dept Totals:", 70),
                                      Cell::total("QuantityOnHand", Scope::Group, 80, Format::Quantity).right()}});
    l.groups.push_back(dept);
    // The layout has no page header or footer and no group header. So the text holds only the
    // title, the column header, the details and the department footers: 2.5 + 1.0 = 3.5 for
    // department 1 and 4.0 for department 2.
    Report r{l, rows};

    const std::string t = renderText(paginate(r, pageLayoutOf(r.layout), fixedOptions()));
    EXPECT_EQ(t,
              "--- Page 1 of 1 ---\n"
              "title: On Hand\n"
              "column header: Item ID | On Hand\n"
              "detail: 100 | 2.5000\n"
              "detail: 101 | 1.0000\n"
              "group footer: Dept Totals: | 3.5000\n"
              "detail: 200 | 4.0000\n"
              "group footer: Dept Totals: | 4.0000\n");
}

// Money sums exactly to 1,000,000,000,000.0001. Quantities 0.0004 + 0.0006 + ten times 0.1 must
// print as 1.0010, not as a value off in the last place.
TEST(ReportTotals, MoneyIsExactAndQuantitiesAddInThousandths) {
    // 1,000,000,000,000.0001 has no double; ten times 0.1 is not 1 in doubles.
    std::vector<Row> rows = {{1, 1, "a", 0.0004, "1000000000000"}, {1, 2, "b", 0.0006, "0.0001"}};
    for (int i = 0; i < 10; ++i) rows.push_back({1, 3, "c", 0.1, "0"});
    const std::string t = text(Report{stockLayout(12), stock(rows)});
    EXPECT_NE(t.find("summary: Grand total | 1.0010 | $1,000,000,000,000.0001\n"), std::string::npos) << t;
}

struct FormatCase {
    const char* name;
    Value value;
    Format format;
    const char* want;
};
// googletest calls PrintTo to show a parameter, so a failure names the case instead of dumping its
// bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class ReportFormat : public ::testing::TestWithParam<FormatCase> {};
TEST_P(ReportFormat, Formats) {
    EXPECT_EQ(formatValue(GetParam().value, GetParam().format, QLocale::c()), GetParam().want);
}
// Worked cases: 2.345 rounds half to even, giving 2.34 because 4 is even. -0.001 and -0.00001 both
// round to zero and print without a minus sign. The last argument turns each case's name into its
// test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportFormat,
    ::testing::Values(FormatCase{"money4_grouped", M("1234567.891"), Format::Money4, "$1,234,567.8910"},
                      FormatCase{"money4_negative", M("-0.5"), Format::Money4, "-$0.5000"},
                      FormatCase{"money2_half_even", M("2.345"), Format::Money2, "$2.34"},
                      FormatCase{"money2_negative_rounds_to_zero", M("-0.001"), Format::Money2, "$0.00"},
                      FormatCase{"quantity_grouped", Value(-1234.5), Format::Quantity, "-1,234.5000"},
                      FormatCase{"quantity_negative_zero", Value(-0.00001), Format::Quantity, "0.0000"},
                      FormatCase{"item_id_14_digits", Value(99999999999999.0), Format::ItemId, "99999999999999"},
                      FormatCase{"integer", Value(std::int64_t(-42)), Format::Integer, "-42"},
                      FormatCase{"empty", Value(), Format::Money4, ""},
                      FormatCase{"text", Value(std::string("a, b")), Format::Text, "a, b"},
                      FormatCase{"date", Value(When{makeTimestamp(2024, 2, 29, 13, 5)}), Format::Date, "29 Feb 2024"}),
    [](const auto& info) { return std::string(info.param.name); });

// Dept 1 is in the lookup table and prints its name. Dept 2 is not, so it prints the fallback
// text. The second row's running total is 10 + 36 = 46.
TEST(ReportLookups, MissingNamesShowTheirText) {
    Layout l = stockLayout(12);
    l.detail.lines[0].cells.push_back(Cell::lookupIn("Dept", {{1, "Grocery"}}, "Not Found", 80).exportAs("Dept Name"));
    const Report r{l, stock({kRows[0], kRows[3]})};
    const std::string t = text(r);
    EXPECT_NE(t.find("detail: 100 | Widget | 10.0000 | $10.0000 | $10.0000 | Grocery\n"), std::string::npos) << t;
    EXPECT_NE(t.find("detail: 200 | Case | 3.0000 | $36.0000 | $46.0000 | Not Found\n"), std::string::npos) << t;
}

// Group key columns come before the detail columns. Fields holding a comma, quote or newline are
// quoted, with inner quotes doubled, and non-ASCII bytes pass through unchanged. Money prints with
// no currency sign or grouping, so 1234.5 becomes 1234.5000.
TEST(ReportCsv, Rfc4180WithGroupColumnsFirst) {
    TempDir dir;
    std::vector<Row> rows = {{1, 100, "Comma, \"quoted\"", 1.5, "1234.5"}, {2, 200, "Line\nbreak \xc3\xa9", -2, "-0.0001"}};
    Report r{stockLayout(12), stock(rows)};
    r.layout.detail.lines[0].cells.push_back(Cell::field("When", 80, Format::DateTime).exportAs("When"));
    const auto file = (dir.path() / "stock.csv").string();
    writeCsv(r, file);
    EXPECT_EQ(readFile(file),
              "Dept,Item,Name,Qty,Value,When\r\n"
              "1,100,\"Comma, \"\"quoted\"\"\",1.5000,1234.5000,2024-03-01 09:30:00\r\n"
              "2,200,\"Line\nbreak \xc3\xa9\",-2.0000,-0.0001,2024-03-01 09:30:00\r\n");
}

// A total over its group in a table export: the detail's group-scoped total
// restarts with each innermost group, an outer group's header total with
// each of its groups, and the running total never restarts.
TEST(ReportCsv, GroupTotalsAreTakenAtTheirGroupsLevel) {
    TempDir dir;
    Table t;
    t.columns = {"Dept", "Fac", "Qty"};
    for (auto [dept, fac, qty] : {std::tuple{1, 1, 1.0}, {1, 1, 2.0}, {1, 2, 4.0}, {2, 2, 8.0}, {2, 2, 16.0}})
        t.rows.push_back({std::int64_t{dept}, std::int64_t{fac}, qty});
    Layout l;
    Group dept, fac;
    dept.keys = {"Dept"};
    dept.header.lines.push_back(Line{{Cell::field("Dept", 40, Format::Integer).exportAs("Dept"),
                                      Cell::total("Qty", Scope::Group, 60, Format::Quantity).exportAs("Dept So Far")}});
    fac.keys = {"Fac"};
    fac.header.lines.push_back(Line{{Cell::field("Fac", 40, Format::Integer).exportAs("Fac")}});
    l.groups = {dept, fac};
    l.detail.lines.push_back(Line{{Cell::field("Qty", 60, Format::Quantity).exportAs("Qty"),
                                   Cell::total("Qty", Scope::Group, 60, Format::Quantity).exportAs("Fac So Far"),
                                   Cell::total("Qty", Scope::Running, 60, Format::Quantity).exportAs("So Far")}});
    const auto file = (dir.path() / "groups.csv").string();
    writeCsv(Report{l, t}, file);
    // Dept So Far runs 1, 3, 7, then restarts with department 2 at 8 and 24. Fac So Far restarts
    // at facility 2 (4), and again at department 2 (8) although Fac stays 2, because the outer
    // group changed. So Far runs 1, 3, 7, 15, 31.
    EXPECT_EQ(readFile(file),
              "Dept,Dept So Far,Fac,Qty,Fac So Far,So Far\r\n"
              "1,1.0000,1,1.0000,1.0000,1.0000\r\n"
              "1,3.0000,1,2.0000,3.0000,3.0000\r\n"
              "1,7.0000,2,4.0000,4.0000,7.0000\r\n"
              "2,8.0000,2,8.0000,8.0000,15.0000\r\n"
              "2,24.0000,2,16.0000,24.0000,31.0000\r\n");
}

// A report whose third row fails while it is being written.
Report failingOnThirdRow() {
    // Item 102 is the third row of kRows. The computed cell throws while that row is being
    // written, after two rows have already gone out.
    Report r{stockLayout(12), stock(kRows)};
    r.layout.detail.lines[0].cells.push_back(Cell::computed(
                                                 [](const RowRef& row) -> Value {
                                                     if (std::get<double>(row["Item"]) == 102)
                                                         throw ReportError("row 3 failed");
                                                     return row["Qty"];
                                                 },
                                                 50, Format::Quantity)
                                                 .exportAs("Check"));
    return r;
}

struct WriterCase {
    const char* name;
    void (*write)(const Report&, const std::string&);
};
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class ReportFiles : public ::testing::TestWithParam<WriterCase> {};

TEST_P(ReportFiles, AFailedWriteKeepsTheEarlierFileAndLeavesNoTemporary) {
    TempDir dir;
    const auto file = dir.path() / "report.out";
    // A file already at the target path must survive a failed write unchanged.
    writeFile(file, "earlier");
    EXPECT_THROW(GetParam().write(failingOnThirdRow(), file.string()), ReportError);
    EXPECT_EQ(readFile(file), "earlier");
    int entries = 0;
    // Exactly one entry may remain, the earlier file, so no temporary from the failed write is
    // left.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_P(ReportFiles, AFileThatCannotBeWrittenIsNamed) {
    TempDir dir;
    // The parent folder does not exist, so the writer cannot create the file.
    const auto file = (dir.path() / "missing-folder" / "report.out").string();
    try {
        GetParam().write(Report{stockLayout(12), stock(kRows)}, file);
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot write " + file), std::string::npos) << e.what();
    }
}

// writePdf also accepts render options, so it is wrapped in a two-argument lambda to fit the
// function pointer. writeCsv and writeXlsx already fit.
INSTANTIATE_TEST_SUITE_P(Writers, ReportFiles,
                         ::testing::Values(WriterCase{"pdf", [](const Report& r, const std::string& f) { writePdf(r, f); }},
                                           WriterCase{"csv", &writeCsv}, WriterCase{"xlsx", &writeXlsx}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs a shell command and returns everything it wrote to standard output. Standard error is not
// captured, and the result is empty if popen fails.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

TEST(ReportPdf, TextOfEveryPageReadsBack) {
    TempDir dir;
    const auto file = (dir.path() / "stock.pdf").string();
    writePdf(Report{stockLayout(150), stock(kRows)}, file, fixedOptions());
    // pdfinfo and pdftotext must be installed. The file name is single-quoted for the shell.
    const std::string info = run("pdfinfo '" + file + "'");
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    const std::string t = run("pdftotext -layout '" + file + "' -");
    // pdftotext separates pages with a form feed, so its position divides page 1 from page 2.
    const auto page2 = t.find('\f');
    ASSERT_NE(page2, std::string::npos) << t;
    EXPECT_NE(t.find("Page: 1 of 2"), std::string::npos) << t;
    EXPECT_NE(t.find("Page: 2 of 2", page2), std::string::npos) << t;
    EXPECT_LT(t.find("$11.2501"), page2);  // department 1's total on page 1
    EXPECT_GT(t.find("$47.7501"), page2);  // the grand total on page 2
    EXPECT_NE(t.find("Widget"), std::string::npos);
}

TEST(ReportPdf, ALongNameEndsInAnEllipsisAndAnAmountIsNeverCut) {
    TempDir dir;
    const auto file = (dir.path() / "long.pdf").string();
    // The name is far wider than its 140-point cell.
    const std::string longName = "A very long item name that could never fit into its narrow column at all";
    std::vector<Row> rows = {{1, 100, longName.c_str(), 1, "123456789012.3456"}};
    writePdf(Report{stockLayout(12), stock(rows)}, file, fixedOptions());
    const std::string t = run("pdftotext -raw '" + file + "' -");
    // The whole name must not appear, only its start followed by an ellipsis. The amount, by
    // contrast, prints in full with its grouping.
    EXPECT_EQ(t.find(longName), std::string::npos) << t;
    EXPECT_NE(t.find("A very long item"), std::string::npos) << t;
    EXPECT_NE(t.find("\xe2\x80\xa6"), std::string::npos) << t;  // the ellipsis
    EXPECT_NE(t.find("$123,456,789,012.3456"), std::string::npos) << t;
}

TEST(ReportXlsx, CellsAreTypedAndTheHeadingRowFrozen) {
    TempDir dir;
    const auto file = (dir.path() / "stock.xlsx").string();
    Report r{stockLayout(12), stock(kRows)};
    r.layout.detail.lines[0].cells.push_back(Cell::field("When", 80, Format::DateTime).exportAs("When"));
    writeXlsx(r, file);
    // unzip -p writes one member of the archive to standard output, so each XML part is read
    // without extracting files.
    const std::string sheet = run("unzip -p '" + file + "' xl/worksheets/sheet1.xml");
    const std::string styles = run("unzip -p '" + file + "' xl/styles.xml");
    const std::string strings = run("unzip -p '" + file + "' xl/sharedStrings.xml");
    // A split after one row, with A2 as the top-left cell, keeps the heading row frozen while
    // scrolling.
    EXPECT_NE(sheet.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"),
              std::string::npos) << sheet;
    // Row 2: Dept 1, item 100 (numbers), "Widget" (a string), 10 on hand,
    // $10.00 (a number in a currency format), 2024-03-01 09:30 (a day count).
    EXPECT_NE(sheet.find("<c r=\"A2\" s=\"2\"><v>1</v></c>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<c r=\"B2\" s=\"2\"><v>100</v></c>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<c r=\"C2\" t=\"s\">"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<c r=\"D2\" s=\"3\"><v>10</v></c>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<c r=\"E2\" s=\"4\"><v>10</v></c>"), std::string::npos) << sheet;
    // The value is a spreadsheet day count: the whole part counts days, and the fraction 0.3958333
    // is 9.5 / 24, for half past nine.
    EXPECT_NE(sheet.find("<c r=\"F2\" s=\"5\"><v>45352.39583333334</v></c>"), std::string::npos) << sheet;
    // The currency format keeps four decimals, matching Money4, with a separate negative section.
    EXPECT_NE(styles.find("formatCode=\"$#,##0.0000;-$#,##0.0000\""), std::string::npos) << styles;
    EXPECT_NE(styles.find("formatCode=\"yyyy-mm-dd hh:mm:ss\""), std::string::npos) << styles;
    EXPECT_NE(strings.find("<t>Widget</t>"), std::string::npos) << strings;
    EXPECT_NE(sheet.find("<cols>"), std::string::npos);
}

}  // namespace
}  // namespace arvo::report
