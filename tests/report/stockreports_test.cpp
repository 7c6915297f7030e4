// The valuation against the running value it must equal, and the receive
// report of an entry whose lines run over a page.
#include <QLocale>
#include <gtest/gtest.h>

#include "costing/CostingFixture.h"
#include "report/FitCheck.h"
#include "report/StockReports.h"

namespace arvo::report {
namespace {

using costing::EntryType;
using costing::ReceiveLine;
using costing::test::M;

// Fixture over the costing test store: receive() posts stock for the report builders to read, and
// text() turns a built report into its plain text pages.
class StockReports : public costing::test::CostingTest {
protected:
    // Posts one Receive entry with the given number of lines, each for its own item 1000+i at
    // facility 1, 3 units for $10. Seven lines give $70, and forty give 120 units and $400.
    void receive(int lines) {
        std::vector<costing::LedgerLine> ls;
        for (int i = 0; i < lines; ++i) {
            // Spreads the items over departments 1 to 3; for example, i = 4 gives 1 + 4 % 3 = 2.
            addItem(1, 1000 + i, [i](auto& r) { r.DepartmentID = 1 + i % 3; });
            ReceiveLine l;
            l.Facility = 1;
            l.ItemID = 1000 + i;
            l.ReceiveQ = 3;
            l.TotalAmount = M("10");  // 3.3333 a unit: the values do not divide evenly
            ls.push_back(l);
        }
        post(EntryType::Receive, ls, makeTimestamp(2024, 3, 1, 10, 0));
    }
    // The C locale and a fixed print time keep the rendered text, such as the Printed: header, the
    // same on every machine.
    std::string text(const Report& r) {
        RenderOptions o;
        o.locale = QLocale::c();
        o.printedAt = makeTimestamp(2024, 3, 2, 8, 0);
        return renderText(paginate(r, pageLayoutOf(r.layout), o));
    }
};

TEST_F(StockReports, ValuationShowsTheRunningValueAndSaysWhenItDiffers) {
    receive(7);
    ASSERT_EQ(inv->FIFOValue, M("70"));
    std::string t = text(ValuationReport::build(db(), Costing::FIFO, std::nullopt, inv->FIFOValue));
    EXPECT_NE(t.find("summary: Grand Total Dollars | $70.0000\nsummary: Running Value (FIFO) | $70.0000\n"),
              std::string::npos) << t;
    EXPECT_EQ(t.find("differs"), std::string::npos);

    // A running value that is only 0.0001 away from the $70 grand total is enough to bring up the
    // warning line.
    t = text(ValuationReport::build(db(), Costing::FIFO, std::nullopt, M("70.0001")));
    EXPECT_NE(t.find("summary: The grand total differs from the running value: recalculate the inventory.\n"),
              std::string::npos) << t;

    // One facility's stock is not the running value; none is shown.
    t = text(ValuationReport::build(db(), Costing::FIFO, 1, M("1")));
    EXPECT_EQ(t.find("Running Value"), std::string::npos) << t;
}

TEST_F(StockReports, ReceiveReportRunsOverPagesWithItsTotals) {
    receive(40);
    const std::string t = text(TqrArvoInventoryRptReceiveRpt::build(db(), Costing::Average, lastEntry));
    // The single entry's timestamp serves as both the From and the To date, and forty lines make
    // two pages.
    EXPECT_NE(t.find("page header: Printed: 2 Mar 2024 08:00:00 | From Date: | 1 Mar 2024 | To Date: | 1 Mar 2024 | "
                     "Page: 1 of 2\n"),
              std::string::npos) << t;
    EXPECT_NE(t.find("Page: 2 of 2\ncolumn header: Item ID"), std::string::npos) << t;
    // Item 1039 is the last line (i = 39), and its unit cost is 10 / 3 = 3.3333 at four decimals.
    EXPECT_NE(t.find("group header: 1039 | Item 1039 | 1\n"
                     "detail: 3.0000 | $10.0000 | 0.0000 | 3.0000 | $0.0000 | $3.3333 | $0.0000 | $10.0000 | "
                     "1 Mar 2024 10:00:00\n"),
              std::string::npos) << t;
    // The totals add up the line values, 40 × 3 = 120 and 40 × $10 = $400, rather than the
    // $399.996 that 120 × $3.3333 would give.
    EXPECT_NE(t.find("summary: Total Quantity Received: | 120.0000\nsummary: Total Amount: | $400.0000\n"),
              std::string::npos) << t;
}

// Each layout is checked under all three costing systems, and the valuation is built with its
// difference warning line present.
TEST_F(StockReports, EveryTextFitsItsCell) {
    receive(3);
    for (Costing c : {Costing::FIFO, Costing::LIFO, Costing::Average}) {
        EXPECT_FITS(ValuationReport::build(db(), c, std::nullopt, M("70.0001")));
        EXPECT_FITS(TqrArvoInventoryRptReceiveRpt::build(db(), c, lastEntry));
    }
}

}  // namespace
}  // namespace arvo::report
