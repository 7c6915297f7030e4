// The usage layouts on rows of their own: the totals, the scope line, and
// every text whole in its cell with long names and large sums.
#include <QLocale>
#include <gtest/gtest.h>

#include "report/FitCheck.h"
#include "report/UsageReports.h"

namespace arvo::report {
namespace {

// Builds a usage report from the layout for these options and a hand-made table of two identical
// rows; the consolidated table has no FacilityID or FacilityName columns. The 14-digit ids and
// seven-digit sums exercise the widest texts.
Report usage(bool consolidated) {
    reporting::UsageOptions o;
    o.consolidated = consolidated;
    o.from = makeTimestamp(2024, 3, 1);
    o.to = makeTimestamp(2024, 3, 31);
    // The facility range and the limit appear in the title as "Facilities: 2 - 3, top 10 rows".
    o.facilities = reporting::IdRange{2, 3};
    o.limit = 10;
    Table t;
    t.columns = consolidated ? std::vector<std::string>{"ItemID", "ItemName", "SUM OF SalesQty", "SUM OF SalesAmt"}
                             : std::vector<std::string>{"ItemID",       "FacilityID",      "ItemName",
                                                        "FacilityName", "SUM OF SalesQty", "SUM OF SalesAmt"};
    for (int i = 0; i < 2; ++i) {
        const Value id = 12345678901234.0 + i, qty = 123456.5, amt = Money::parse("1234567.8912");
        const Value name = std::string("Arvo Pretzels 10 oz"), facility = std::string("Main Street");
        if (consolidated)
            t.rows.push_back({id, name, qty, amt});
        else
            t.rows.push_back({id, std::int64_t{2 + i}, name, facility, qty, amt});
    }
    return Report{UsageReport::layout(o), t};
}

TEST(UsageLayouts, TotalsAndScopeAsText) {
    RenderOptions r;
    r.locale = QLocale::c();
    r.printedAt = makeTimestamp(2024, 4, 1, 8, 0);
    const std::string t = renderText(paginate(usage(false), pageLayoutOf(usage(false).layout), r));
    EXPECT_NE(t.find("title: Facilities: 2 - 3, top 10 rows\n"), std::string::npos) << t;
    EXPECT_NE(t.find("detail: 12345678901234 | 2 | Arvo Pretzels 10 oz | Main Street | 123,456.5000 | "
                     "$1,234,567.8912\n"),
              std::string::npos)
        << t;
    // Both rows are the same, so the totals double them: 2 × 123,456.5 = 246,913 and 2 ×
    // $1,234,567.8912 = $2,469,135.7824.
    EXPECT_NE(t.find("summary: Totals: | 246,913.0000 | $2,469,135.7824\n"), std::string::npos) << t;
}

TEST(UsageLayouts, EveryTextFitsItsCell) {
    // Checked for both the per-facility and the consolidated layout.
    EXPECT_FITS(usage(false));
    EXPECT_FITS(usage(true));
}

}  // namespace
}  // namespace arvo::report
