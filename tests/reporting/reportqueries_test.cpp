// The stock report queries: every item record in the layout's order with the
// chosen costing system's values, and every line of one receipt even when
// its item record has gone.
#include <gtest/gtest.h>

#include "costing/CostingFixture.h"
#include "reporting/ReportQueries.h"

namespace arvo::reporting {
namespace {

using costing::EntryType;
using costing::ReceiveLine;
using costing::SalesLine;
using costing::test::M;

// SetUp posts three entries: a receipt of item 100 at facility 1, a four-line receipt, and a sale.
// The tests refer to them as ledger entries 1, 2 and 3.
class ReportQueries : public costing::test::CostingTest {
protected:
    ReceiveLine receive(int fac, double item, double q, const char* amount) {
        ReceiveLine l;
        l.Facility = fac;
        l.ItemID = item;
        l.ReceiveQ = q;
        l.TotalAmount = M(amount);
        return l;
    }
    void SetUp() override {
        addItem(1, 300, [](auto& r) { r.DepartmentID = 2; });
        addItem(2, 100, [](auto& r) { r.DepartmentID = 2; });
        addItem(1, 100, [](auto& r) { r.DepartmentID = 2; });
        addItem(1, 500, [](auto& r) { r.ItemStatus = 2; });  // dead, no department
        post(EntryType::Receive, {receive(1, 100, 10, "10")});
        post(EntryType::Receive, {receive(2, 100, 4, "10"), receive(1, 300, 1, "3"), receive(1, 100, 10, "20"),
                                  receive(1, 500, 2, "1")});
        SalesLine s;
        s.FacilityID = 1;
        s.ItemID = 100;
        s.SalesQty = 15;
        post(EntryType::Sales, {s});
    }

    // Each row written as "department/item/facility" from its first three columns, with a space
    // after each.
    static std::string keys(const Table& t) {
        std::string s;
        for (const auto& r : t.rows)
            s += std::to_string(std::get<std::int64_t>(r[0])) + "/" + std::to_string(int(std::get<double>(r[1]))) +
                 "/" + std::to_string(std::get<std::int64_t>(r[2])) + " ";
        return s;
    }
};

TEST_F(ReportQueries, ValuationTakesEveryRecordInDepartmentItemFacilityOrder) {
    const Table all = valuationRows(db(), Costing::FIFO);
    // Department 0 comes first because item 500 has none; the dead item is listed as well. Rows
    // then sort by item before facility.
    EXPECT_EQ(keys(all), "0/500/1 2/100/1 2/100/2 2/300/1 ");
    const Table one = valuationRows(db(), Costing::FIFO, 2);
    EXPECT_EQ(keys(one), "2/100/2 ");
    // A facility with no records gives no rows.
    EXPECT_TRUE(valuationRows(db(), Costing::FIFO, 9).rows.empty());
}

TEST_F(ReportQueries, ValuationShowsTheChosenCostingSystem) {
    // Item 100 at facility 1: 10 for 10, then 10 for 20, 15 sold.
    struct Case {
        Costing c;
        const char* cost;
        const char* total;
    };
    // 15 are sold from 10 at $1 and then 10 at $2. FIFO sells the $1 units first, leaving 5 at $2
    // = $10; LIFO leaves 5 at $1 = $5; Average is $30 / 20 = $1.50, so 5 × $1.50 = $7.50.
    for (const Case& k : {Case{Costing::FIFO, "2", "10"}, Case{Costing::LIFO, "1", "5"}, Case{Costing::Average, "1.5", "7.5"}}) {
        const Table t = valuationRows(db(), k.c);
        // Row 1 is item 100 at facility 1, given the order checked above.
        const auto& row = t.rows[1];
        EXPECT_EQ(std::get<double>(row[t.column("QuantityOnHand")]), 5);
        EXPECT_EQ(std::get<Money>(row[t.column("CostPerUnit")]), M(k.cost)) << costingName(k.c);
        EXPECT_EQ(std::get<Money>(row[t.column("TotalAmount")]), M(k.total)) << costingName(k.c);
    }
}

TEST_F(ReportQueries, ReceiveRowsKeepEveryLineInFacilityItemOrder) {
    // The record of item 300 is removed before the query, but its receipt line stays, with an
    // empty name.
    inv->ItemList->DeleteItem(1, 300);
    const Table t = receiveRows(db(), Costing::LIFO, 2);
    ASSERT_EQ(t.rows.size(), 4u);
    std::string order;
    for (const auto& r : t.rows)
        order += std::to_string(std::get<std::int64_t>(r[2])) + "/" + std::to_string(int(std::get<double>(r[0]))) + "=" +
                 std::get<std::string>(r[1]) + " ";
    EXPECT_EQ(order, "1/100=Item 100 1/300= 1/500=Item 500 2/100=Item 100 ");
    EXPECT_EQ(std::get<Money>(t.rows[0][t.column("OldAmt")]), M("10"));
    // Item 100 at facility 1 held 10 units worth $10 before this receipt added $20, so it is worth
    // $30 afterwards.
    EXPECT_EQ(std::get<Money>(t.rows[0][t.column("NewAmt")]), M("30"));
    EXPECT_TRUE(std::holds_alternative<When>(t.rows[0][t.column("DateTime")]));
}

TEST_F(ReportQueries, ReceiveRowsRefuseAnEntryThatIsNoReceipt) {
    EXPECT_THROW(receiveRows(db(), Costing::FIFO, 3), ReportError);   // a sale
    EXPECT_THROW(receiveRows(db(), Costing::FIFO, 99), ReportError);  // none
}

}  // namespace
}  // namespace arvo::reporting
