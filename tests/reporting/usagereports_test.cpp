// The usage reports over a small ledger: which sales count (the whole last
// day, active items, the facility range), the sums per item or per item and
// facility, the orders, the limit after the range, and an empty result.
#include <gtest/gtest.h>

#include "costing/CostingFixture.h"
#include "reporting/UsageReports.h"
#include "store/FacilityList.h"

namespace arvo::reporting {
namespace {

using costing::EntryType;
using costing::SalesLine;
using costing::test::M;

// Facilities 1 "Main", 2 "North" (3 has no record). Items 10, 20, 30 at
// every facility; 40 at 1 is inactive. Sales in March 2024:
//   item 10: 1 @ 5.00 at 1 (1 Mar), 2 @ 10.00 at 2 (31 Mar 23:59:59.500)
//   item 20: 5 @ 2.50 at 1 (15 Mar), 1 @ 0.50 at 3 (15 Mar)
//   item 30: 9 @ 90.00 at 1 (1 Apr, the day after the range)
//   item 40: 7 @ 70.00 at 1 (15 Mar, inactive)
class UsageReports : public costing::test::CostingTest {
protected:
    UsageReports() {
        for (int f : {1, 2}) {
            store::tInventoryFacility x;
            x.FacilityId = f;
            x.FacilityName = f == 1 ? "Main" : "North";
            inv->FacilityList->SaveFacility(f, x);
        }
        for (int f : {1, 2, 3})
            for (double item : {10.0, 20.0, 30.0}) addItem(f, item, [](auto& r) { r.ItemName = "It's " + r.ItemName; });
        addItem(1, 40, [](auto& r) { r.ItemStatus = 1; });
        sell(1, 10, 1, "5", makeTimestamp(2024, 3, 1));
        sell(2, 10, 2, "10", makeTimestamp(2024, 3, 31, 23, 59, 59, 500));
        sell(1, 20, 5, "2.5", makeTimestamp(2024, 3, 15, 12));
        sell(3, 20, 1, "0.5", makeTimestamp(2024, 3, 15, 12));
        sell(1, 30, 9, "90", makeTimestamp(2024, 4, 1));
        sell(1, 40, 7, "70", makeTimestamp(2024, 3, 15));
    }
    void sell(int f, double item, double q, const char* amount, Timestamp at) {
        SalesLine s;
        s.FacilityID = f;
        s.ItemID = item;
        s.SalesQty = q;
        s.SalesAmt = M(amount);
        post(EntryType::Sales, {s}, at);
    }
    // The rows as "item/facility:qty:amount" in their order.
    std::string rows(UsageOptions o) {
        o.from = makeTimestamp(2024, 3, 1);
        o.to = makeTimestamp(2024, 3, 31, 8);  // any time of the last day
        const Table t = usageRows(db(), o);
        std::string out;
        for (const auto& r : t.rows) {
            out += std::to_string(static_cast<int>(std::get<double>(r[t.column("ItemID")])));
            if (!o.consolidated) out += "/" + std::to_string(std::get<std::int64_t>(r[t.column("FacilityID")]));
            out += ":" + std::to_string(static_cast<int>(std::get<double>(r[t.column("SUM OF SalesQty")]))) + ":" +
                   std::get<Money>(r[t.column("SUM OF SalesAmt")]).toString(2) + " ";
        }
        return out;
    }
};

struct UsageCase {
    const char* name;
    bool top, consolidated;
    int sort;
    std::optional<IdRange> facilities;
    std::optional<int> limit;
    const char* want;
};
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageOrders : public UsageReports, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageOrders, RowsInTheirOrder) {
    const UsageCase& c = GetParam();
    UsageOptions o;
    o.top = c.top;
    o.consolidated = c.consolidated;
    o.sort = c.sort;
    o.facilities = c.facilities;
    o.limit = c.limit;
    EXPECT_EQ(rows(o), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageOrders,
    ::testing::Values(
        UsageCase{"top_amount_consolidated", true, true, 0, {}, {}, "10:3:15.00 20:6:3.00 "},
        UsageCase{"top_quantity_consolidated", true, true, 2, {}, {}, "20:6:3.00 10:3:15.00 "},
        UsageCase{"top_amount_per_facility", true, false, 0, {}, {}, "10/2:2:10.00 10/1:1:5.00 20/1:5:2.50 20/3:1:0.50 "},
        UsageCase{"top_quantity_facility_first", true, false, 3, {}, {}, "20/1:5:2.50 10/2:2:10.00 10/1:1:5.00 20/3:1:0.50 "},
        UsageCase{"low_amount_per_facility", false, false, 0, {}, {}, "20/3:1:0.50 20/1:5:2.50 10/1:1:5.00 10/2:2:10.00 "},
        // The limit counts the rows of the range only: facility 1's best
        // rows are not taken in place of facilities 2 and 3.
        UsageCase{"top_one_of_facilities_2_to_3", true, false, 0, IdRange{2, 3}, 1, "10/2:2:10.00 "},
        UsageCase{"consolidated_over_facility_1", true, true, 0, IdRange{1, 1}, {}, "10:1:5.00 20:5:2.50 "},
        UsageCase{"no_facility_in_range", true, true, 0, IdRange{7, 9}, {}, ""}),
    [](const ::testing::TestParamInfo<UsageCase>& i) { return std::string(i.param.name); });

TEST_F(UsageReports, NamesComeFromTheItemAndFacilityRecords) {
    UsageOptions o;
    o.consolidated = false;
    o.from = makeTimestamp(2024, 3, 15);
    o.to = makeTimestamp(2024, 3, 15);
    const Table t = usageRows(db(), o);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(std::get<std::string>(t.rows[0][t.column("ItemName")]), "It's Item 20");
    EXPECT_EQ(std::get<std::string>(t.rows[0][t.column("FacilityName")]), "Main");
    EXPECT_EQ(std::get<std::string>(t.rows[1][t.column("FacilityName")]), "");  // facility 3 has no record
}

TEST_F(UsageReports, RangesThatEndBeforeTheyStartAreRefused) {
    UsageOptions o;
    o.from = makeTimestamp(2024, 3, 2);
    o.to = makeTimestamp(2024, 3, 1);
    EXPECT_THROW(usageRows(db(), o), ReportError);
    o.to = o.from;
    o.facilities = IdRange{3, 2};
    EXPECT_THROW(usageRows(db(), o), ReportError);
    o.facilities.reset();
    o.limit = 0;
    EXPECT_THROW(usageRows(db(), o), ReportError);
}

}  // namespace
}  // namespace arvo::reporting
