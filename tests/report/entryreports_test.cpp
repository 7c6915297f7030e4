// The printouts of the entry windows and of the physical inventory, each on
// a small store, against its golden text (tests/report/golden/<case>.txt):
// which lines print, in which groups and order, the looked-up names (empty
// or "Not Found" when missing) and the totals. A deliberate change of a
// layout is written back with
// ARVO_UPDATE_GOLDEN=1 build/tests/arvo_report_tests --gtest_filter='*Golden*'
// and reviewed as a diff of the files.
#include <QLocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <gtest/gtest.h>

#include "costing/CostingFixture.h"
#include "entry/EntryDraft.h"
#include "report/EntryReports.h"
#include "report/StockReports.h"
#include "report/FitCheck.h"
#include "store/FacilityList.h"
#include "store/VendorList.h"

namespace arvo::report {
namespace {

using namespace arvo::costing;
using costing::test::M;

ValueSet values(double qty, const char* cost) {
    ValueSet v;
    v.Qty = qty;
    v.CostPerFifo = M(cost);
    v.CostPerLifo = M(cost) + M("1");
    v.CostPerAvg = M(cost) + M("2");
    v.AmtFifo = v.CostPerFifo.mulQty(qty);
    v.AmtLifo = v.CostPerLifo.mulQty(qty);
    v.AmtAvg = v.CostPerAvg.mulQty(qty);
    return v;
}

// Facilities 1 "Main" and 2 "North" (3 has no record), vendor 7 "Acme";
// items 100 "Widget" at 1 and 2, 200 "Gadget" at 1, 300 "Case" at 1 (a
// case of 12 of 301 "Single"), 400 at 1 dead; item 999 has no record.
class EntryReportsTest : public costing::test::CostingTest {
protected:
    EntryReportsTest() {
        setCostingSystem(Costing::FIFO);
        for (int f : {1, 2}) {
            store::tInventoryFacility x;
            x.FacilityId = f;
            x.FacilityName = f == 1 ? "Main" : "North";
            inv->FacilityList->SaveFacility(f, x);
        }
        store::tInventoryVendor v;
        v.VendorId = 7;
        v.VendorName = "Acme";
        inv->VendorList->SaveVendor(7, v);
        auto item = [&](int f, double id, const char* name, int vendor, int dept, int loc, int status = 0) {
            addItem(f, id, [&](store::tInventoryItem& r) {
                r.ItemName = name;
                r.PrimaryVendorID = vendor;
                r.DepartmentID = dept;
                r.LocationID = loc;
                r.ItemStatus = status;
                r.QuantityOnHand = id / 10;
            });
        };
        item(1, 100, "Widget", 7, 2, 5);
        item(2, 100, "Widget", 7, 2, 5);
        item(1, 200, "Gadget", 9, 1, 3);
        item(1, 300, "Case", 7, 1, 4);
        item(1, 301, "Single", 7, 1, 4);
        item(1, 400, "Dead Stock", 7, 1, 4, 2);
    }

    std::string text(const Report& r) {
        RenderOptions o;
        o.locale = QLocale::c();
        o.printedAt = makeTimestamp(2024, 3, 2, 8, 0);
        return renderText(paginate(r, pageLayoutOf(r.layout), o));
    }
};

Timestamp when() { return makeTimestamp(2024, 3, 1, 10, 0); }

std::vector<LedgerLine> salesLines() {
    auto sale = [](int f, double item, double q, const char* amount, double old) {
        SalesLine s;
        s.FacilityID = f;
        s.ItemID = item;
        s.SalesQty = q;
        s.SalesAmt = M(amount);
        s.Old = values(old, "2");
        s.New = values(old - q, "2");
        return LedgerLine(s);
    };
    // Entered out of order: the report groups by facility, then item.
    return {sale(2, 100, 1.5, "6.00", 4), sale(1, 200, 3, "11.97", 10), sale(1, 100, 2, "-4.00", 1),
            sale(3, 999, 1, "1.00", 0)};
}

std::vector<LedgerLine> adjustLines() {
    auto adjust = [](int f, double item, double q, const char* reason, double old) {
        AdjustLine a;
        a.Facility = f;
        a.ItemID = item;
        a.AdjustQ = q;
        a.Reason = reason;
        a.Old = values(old, "2.5");
        a.New = values(old + q, q > 0 ? "3" : "2.5");
        return LedgerLine(a);
    };
    return {adjust(2, 100, 5, "Found in back", 0), adjust(1, 200, -2, "Damaged", 10), adjust(1, 100, 1, "Recount", 1)};
}

std::vector<LedgerLine> transferLines() {
    auto transfer = [](int from, int to, double item, double q) {
        TransferLine t;
        t.FromFacility = from;
        t.ToFacility = to;
        t.ItemID = item;
        t.TransferQty = q;
        t.FromOld.Qty = 10;
        t.FromNew.Qty = 10 - q;
        t.ToOld.Qty = 1;
        t.ToNew.Qty = 1 + q;
        return LedgerLine(t);
    };
    return {transfer(2, 1, 100, 2.5), transfer(1, 3, 100, 1), transfer(1, 2, 200, 4)};
}

std::vector<LedgerLine> superTransferLines() {
    auto open = [](double from, double to, double q, double toQty) {
        SuperManualTransferLine t;
        t.FromItemID = from;
        t.ToItemID = to;
        t.FacilityID = 1;
        t.TransferQty = q;
        t.FromOld.Qty = 3;
        t.FromNew.Qty = 3 - q;
        t.ToOld.Qty = toQty;
        t.ToNew.Qty = toQty + q * 12;
        return LedgerLine(t);
    };
    return {open(300, 999, 0.25, 0), open(300, 301, 1.5, 2), open(100, 301, 0.0005, 20)};
}

std::vector<PhysicalLine> physicalLines() {
    auto count = [](int f, double item, double counted, double onHand) {
        PhysicalLine p;
        p.FacilityID = f;
        p.ItemID = item;
        p.Old = values(onHand, "2");
        p.New = values(counted, "2.5");
        return p;
    };
    // 200 was counted as it stands: left out, and out of the totals.
    return {count(1, 200, 20, 20), count(1, 100, 12.5, 10), count(2, 100, 3, 4), count(3, 999, 7, 0)};
}

struct GoldenCase {
    const char* name;
    std::function<Report(db::Database&)> build;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

// Each layout on its fixture; the rows come from lines held in memory, as a
// window holds them before OK.
class EntryReportsGolden : public EntryReportsTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(EntryReportsGolden, PrintsAsItsGoldenText) {
    const std::string have = text(GetParam().build(db()));
    const auto golden =
        std::filesystem::path(ARVO_TESTS_SOURCE_DIR) / "report/golden" / (std::string(GetParam().name) + ".txt");
    if (std::getenv("ARVO_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << have;
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << golden;
    const std::string want{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(have, want);
}

// Every heading and value prints whole in its own cell: no text cut at its
// cell's edge or run into the next one.
TEST_P(EntryReportsGolden, EveryTextFitsItsCell) { EXPECT_FITS(GetParam().build(db())); }

INSTANTIATE_TEST_SUITE_P(
    Layouts, EntryReportsGolden,
    ::testing::Values(
        GoldenCase{"sales", [](db::Database& db) {
                       return TqrArvoInventoryRptSalesRpt::build(db, salesLines(), when());
                   }},
        GoldenCase{"adjust-lifo", [](db::Database& db) {
                       return TqrArvoInventoryRptAdjustRpt::build(db, Costing::LIFO, adjustLines(), when());
                   }},
        GoldenCase{"transfer", [](db::Database& db) {
                       return TqrArvoInventoryRptTransferRpt::build(db, transferLines(), when());
                   }},
        GoldenCase{"super-transfer", [](db::Database& db) {
                       return TqrArvoInventoryRptSuperTransferRpt::build(db, superTransferLines(), when());
                   }},
        GoldenCase{"count-form", [](db::Database& db) {
                       return TqrArvoInventoryPhysicalFormRpt::build(db, reporting::CountFormOptions{}, true);
                   }},
        GoldenCase{"count-form-vendor-7-without-on-hand", [](db::Database& db) {
                       reporting::CountFormOptions o;
                       o.sort = reporting::CountFormSort::LocationItem;
                       o.allVendors = false;
                       o.vendorFrom = o.vendorTo = 7;
                       return TqrArvoInventoryPhysicalFormRpt::build(db, o, false);
                   }},
        GoldenCase{"difference", [](db::Database& db) {
                       return TqrArvoInventoryPhysicalDiff::build(reporting::differenceReport(db, physicalLines()));
                   }}),
    [](const ::testing::TestParamInfo<GoldenCase>& i) {
        std::string n = i.param.name;
        for (char& c : n)
            if (c == '-') c = '_';
        return n;
    });

// The two roads to one entry's printout: a receipt previewed from the
// window's lines before OK prints exactly as the posted entry read back,
// whether through the ledger's lines or the report's own query.
TEST_F(EntryReportsTest, AReceiptPrintsTheSameFromItsLinesAndFromTheLedger) {
    addItem(1, 500);
    addItem(1, 600);
    ReceiveLine first;
    first.Facility = 1;
    first.ItemID = 500;
    first.ReceiveQ = 3;
    first.TotalAmount = M("10");
    post(EntryType::Receive, {first}, makeTimestamp(2024, 2, 1));
    std::vector<LedgerLine> lines;
    for (auto [item, q, amount] : {std::tuple(600.0, 3.0, "10"), std::tuple(500.0, 2.0, "9")}) {
        ReceiveLine r;
        r.Facility = 1;
        r.ItemID = item;
        r.ReceiveQ = q;
        r.TotalAmount = M(amount);
        r.Old = entry::itemInfo(*ledger, 1, item)->values;
        r.New = entry::previewReceive(r.Old, r.ReceiveQ, r.TotalAmount);
        lines.push_back(r);
    }
    const std::string previewed = text(TqrArvoInventoryRptReceiveRpt::build(db(), Costing::Average, lines, when()));
    post(EntryType::Receive, lines, when());
    EXPECT_EQ(previewed, text(TqrArvoInventoryRptReceiveRpt::build(db(), Costing::Average, lastEntry)));
    EXPECT_EQ(previewed,
              text(TqrArvoInventoryRptReceiveRpt::build(db(), Costing::Average, ledger->lines(lastEntry), when())));
    // 500: 3 for 10 and 2 for 9 average 3.8000.
    EXPECT_NE(previewed.find("group header: 500 | Item 500 | 1 | Main\n"
                             "detail: 2.0000 | $9.0000 | 3.0000 | 5.0000 | $3.3333 | $3.8000 | $10.0000 | $19.0000"),
              std::string::npos)
        << previewed;
}

}  // namespace arvo::report
