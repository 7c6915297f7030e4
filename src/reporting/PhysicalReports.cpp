/*
 * Reads the rows of the physical count reports. The first is the count form, whose options are
 * kept in settings. The second is the difference report, which compares counted quantities with
 * those on hand. countFormRows builds a single query whose joins depend on which lookup tables
 * exist, and it filters by facility, vendor and item ranges unless the matching "all" flag is set.
 * differenceReport has two entry points: one reads a stored entry's lines by ledger ID and passes
 * them to the other. That one sorts the lines, looks up item names, skips lines whose count
 * matches stock, and sums its totals in thousandths.
 */
#include "reporting/PhysicalReports.h"

#include <algorithm>
#include <cmath>

#include "config/CostingSystem.h"
#include "config/SettingsKeys.h"

namespace arvo::reporting {

namespace {

using namespace arvo::keys;

// The settings keys for the physical report's options; load reads and save writes the same set.
constexpr auto kSort = reportKey(report::Physical, suffix::Sort);
constexpr auto kFacilityAll = reportKey(report::Physical, suffix::FacilityAll);
constexpr auto kFacilityFrom = reportKey(report::Physical, suffix::FacilityFrom);
constexpr auto kFacilityTo = reportKey(report::Physical, suffix::FacilityTo);
constexpr auto kVendorAll = reportKey(report::Physical, suffix::VendorAll);
constexpr auto kVendorFrom = reportKey(report::Physical, suffix::VendorFrom);
constexpr auto kVendorTo = reportKey(report::Physical, suffix::VendorTo);
constexpr auto kPluAll = reportKey(report::Physical, suffix::PLUAll);
constexpr auto kPluFrom = reportKey(report::Physical, suffix::PLUFrom);
constexpr auto kPluTo = reportKey(report::Physical, suffix::PLUTo);

// Maps each sort to an ORDER BY clause built only from fixed strings. The default branch covers
// Item and any other value.
const char* orderOf(CountFormSort s) {
    switch (s) {
    case CountFormSort::DepartmentLocationItem: return "i.DepartmentID, i.LocationID, i.ItemID, i.FacilityID";
    case CountFormSort::LocationItem: return "i.LocationID, i.ItemID, i.FacilityID";
    case CountFormSort::VendorItem: return "i.PrimaryVendorID, i.ItemID, i.FacilityID";
    case CountFormSort::FacilityVendorItem: return "i.FacilityID, i.PrimaryVendorID, i.ItemID";
    default: return "i.ItemID, i.FacilityID";
    }
}

// Sums as the printout does: in thousandths.
double thousandths(double q) { return std::round(q * 1000); }

}  // namespace

CountFormOptions CountFormOptions::load() {
    CountFormOptions o;
    const int sort = read(kSort);
    // Only stored values 0 to 4 are cast to a sort; anything else, such as 7, falls back to Item.
    o.sort = sort >= 0 && sort <= 4 ? static_cast<CountFormSort>(sort) : CountFormSort::Item;
    o.allFacilities = read(kFacilityAll);
    o.facilityFrom = read(kFacilityFrom);
    o.facilityTo = read(kFacilityTo);
    o.allVendors = read(kVendorAll);
    o.vendorFrom = read(kVendorFrom);
    o.vendorTo = read(kVendorTo);
    o.allPlus = read(kPluAll);
    o.pluFrom = read(kPluFrom);
    o.pluTo = read(kPluTo);
    return o;
}

void CountFormOptions::save() const {
    // The sort is stored as its integer, the form load reads back.
    write(kSort, static_cast<int>(sort));
    write(kFacilityAll, allFacilities);
    write(kFacilityFrom, facilityFrom);
    write(kFacilityTo, facilityTo);
    write(kVendorAll, allVendors);
    write(kVendorFrom, vendorFrom);
    write(kVendorTo, vendorTo);
    write(kPluAll, allPlus);
    write(kPluFrom, pluFrom);
    write(kPluTo, pluTo);
}

std::vector<CountFormRow> countFormRows(db::Database& db, const CountFormOptions& o) {
    std::vector<CountFormRow> out;
    // Without the item table, the result is an empty list rather than a query error.
    if (!db.tableExists("tInventoryItemList")) return out;
    // When the facility or vendor table is missing, its name column is selected as NULL, which
    // reads back as "Not Found".
    const bool facilities = db.tableExists("tInventoryFacilityList");
    const bool vendors = db.tableExists("tInventoryVendorList");
    std::string sql =
        "SELECT i.ItemID, i.ItemName, i.FacilityID, " +
        std::string(facilities ? "f.FacilityName" : "NULL") + ", i.PrimaryVendorID, " +
        (vendors ? "v.VendorName" : "NULL") +
        ", i.DepartmentID, i.LocationID, i.QuantityOnHand FROM tInventoryItemList i " +
        (facilities ? "LEFT JOIN tInventoryFacilityList f ON f.FacilityID = i.FacilityID " : "") +
        (vendors ? "LEFT JOIN tInventoryVendorList v ON v.VendorID = i.PrimaryVendorID " : "") +
        "WHERE coalesce(i.ItemStatus, 0) = 0 "
        "AND (?1 OR i.FacilityID BETWEEN ?2 AND ?3) "
        "AND (?4 OR coalesce(i.PrimaryVendorID, 0) BETWEEN ?5 AND ?6) "
        "AND (?7 OR i.ItemID BETWEEN ?8 AND ?9) ORDER BY " +
        orderOf(o.sort);
    // A true flag (?1, ?4 or ?7) makes its range test pass for every row, so an "all" option
    // ignores its bounds. A NULL vendor is compared as vendor 0. Only items whose ItemStatus is 0
    // or NULL are read.
    auto st = db.prepare(sql);
    // The "all" flags are bound as integers 0 or 1.
    st.bindAll(static_cast<std::int64_t>(o.allFacilities), o.facilityFrom, o.facilityTo,
               static_cast<std::int64_t>(o.allVendors), o.vendorFrom, o.vendorTo,
               static_cast<std::int64_t>(o.allPlus), o.pluFrom, o.pluTo);
    while (st.step()) {
        CountFormRow r;
        r.itemId = st.getDouble(0);
        r.itemName = st.isNull(1) ? "" : st.getText(1);
        r.facilityId = static_cast<int>(st.getInt(2));
        r.facilityName = st.isNull(3) ? "Not Found" : st.getText(3);
        r.vendorId = static_cast<int>(st.getInt(4));
        r.vendorName = st.isNull(5) ? "Not Found" : st.getText(5);
        r.department = static_cast<int>(st.getInt(6));
        r.location = static_cast<int>(st.getInt(7));
        r.onHand = st.isNull(8) ? 0 : st.getDouble(8);
        out.push_back(std::move(r));
    }
    return out;
}

DifferenceReport differenceReport(db::Database& db, std::int64_t ledgerId) {
    std::vector<costing::PhysicalLine> lines;
    // Without the physical table, the report comes back empty.
    if (!db.tableExists("tInventoryPhysicalList")) return {};
    auto st = db.prepare(
        "SELECT ItemID, FacilityID, NewQty, OldQty, NewCostPerFifo, NewCostPerLifo, NewCostPerAvg "
        "FROM tInventoryPhysicalList WHERE LedgerID = ?1 ORDER BY PhysicalID");
    st.bind(1, ledgerId);
    // Cost columns hold integer units; a NULL reads as zero.
    auto money = [&](int col) { return Money::fromUnits(st.isNull(col) ? 0 : st.getInt(col)); };
    while (st.step()) {
        costing::PhysicalLine p;
        p.ItemID = st.getDouble(0);
        p.FacilityID = static_cast<int>(st.getInt(1));
        p.New.Qty = st.isNull(2) ? 0 : st.getDouble(2);
        p.Old.Qty = st.isNull(3) ? 0 : st.getDouble(3);
        p.New.CostPerFifo = money(4);
        p.New.CostPerLifo = money(5);
        p.New.CostPerAvg = money(6);
        lines.push_back(std::move(p));
    }
    // Passing the stored lines on sends a viewed entry and an entry being entered through the same
    // path.
    return differenceReport(db, lines);
}

DifferenceReport differenceReport(db::Database& db, const std::vector<costing::PhysicalLine>& lines) {
    DifferenceReport out;
    // By item, then facility; lines of one item and facility keep their order.
    std::vector<const costing::PhysicalLine*> sorted;
    for (const auto& l : lines) sorted.push_back(&l);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
        return std::pair(a->ItemID, a->FacilityID) < std::pair(b->ItemID, b->FacilityID);
    });
    std::optional<db::Statement> item;
    if (db.tableExists("tInventoryItemList"))
        item.emplace(db.prepare("SELECT ItemName FROM tInventoryItemList WHERE ItemID = ?1 AND FacilityID = ?2"));
    // The costing system is read once for the whole report.
    const Costing costing = costingSystem();
    double count = 0, onHand = 0, difference = 0;
    for (const auto* p : sorted) {
        DifferenceRow r;
        r.itemId = p->ItemID;
        r.facilityId = p->FacilityID;
        r.count = p->New.Qty;
        const double old = p->Old.Qty;
        // LIFO and Average use their own fields; any other system uses the FIFO cost.
        r.costPerUnit = costing == Costing::LIFO      ? p->New.CostPerLifo
                        : costing == Costing::Average ? p->New.CostPerAvg
                                                      : p->New.CostPerFifo;
        if (item) {
            item->reset();
            item->bindAll(p->ItemID, p->FacilityID);
            // found is true only when the item row exists; the name stays empty when that row's
            // name is NULL.
            r.found = item->step();
            if (r.found && !item->isNull(0)) r.itemName = item->getText(0);
        }
        if (r.found) {
            // A line whose count equals stock is left out of both rows and totals. For example,
            // counted 12 with 12 on hand is skipped; counted 10 with 12 on hand gives a difference
            // of -2 and a cost difference of the unit cost times -2.
            if (r.count == old) continue;  // nothing to report
            r.onHand = old;
            r.difference = r.count - old;
            r.costDiff = r.costPerUnit.mulQty(r.difference);
            out.totalCostDiff += *r.costDiff;
        } else {
            // With no item record, the whole count is the difference; onHand and costDiff are not
            // set here, and nothing is added to totalCostDiff.
            r.difference = r.count;
        }
        // Each quantity is rounded to thousandths before it is added, so 1.2344 and 2.0004 add as
        // 1234 + 2000 = 3234, which gives a total of 3.234.
        count += thousandths(r.count);
        onHand += thousandths(r.onHand);
        difference += thousandths(r.difference);
        out.rows.push_back(std::move(r));
    }
    // Dividing by 1000 turns the sums of thousandths back into quantities.
    out.totalCount = count / 1000;
    out.totalOnHand = onHand / 1000;
    out.totalDifference = difference / 1000;
    return out;
}

}  // namespace arvo::reporting
