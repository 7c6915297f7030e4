/*
 * Loads and saves the count form's options under the Physical report's settings keys. It lists the
 * items to count, filtered by facility, vendor and item ranges, and builds a physical entry's
 * difference report from tInventoryPhysicalList. A missing main table gives an empty result. A
 * missing facility or vendor table drops its join, and names that are then absent are shown as
 * "Not Found". The report's totals are summed in rounded thousandths.
 */
#include "entry/PhysicalReports.h"

#include <cmath>

#include "config/CostingSystem.h"
#include "config/SettingsKeys.h"

namespace arvo::entry {

namespace {

using namespace arvo::keys;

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
    // A stored sort outside 0 to 4 falls back to item order.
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
    if (!db.tableExists("tInventoryItemList")) return out;
    const bool facilities = db.tableExists("tInventoryFacilityList");
    const bool vendors = db.tableExists("tInventoryVendorList");
    // Each name column is joined only when its table exists; otherwise it selects NULL.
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
    auto st = db.prepare(sql);
    // Binds ?1 to ?9 in order; each "all" flag is bound as an integer so that SQL reads it as true
    // or false.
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
    DifferenceReport out;
    if (!db.tableExists("tInventoryPhysicalList")) return out;
    // The cost column follows the program's costing system; any system other than LIFO or Average
    // reads the FIFO column.
    const char* cost = costingSystem() == Costing::LIFO      ? "p.NewCostPerLifo"
                       : costingSystem() == Costing::Average ? "p.NewCostPerAvg"
                                                             : "p.NewCostPerFifo";
    auto st = db.prepare(std::string("SELECT p.ItemID, p.FacilityID, p.NewQty, p.OldQty, ") + cost +
                         ", i.ItemID IS NOT NULL, i.ItemName FROM tInventoryPhysicalList p "
                         "LEFT JOIN tInventoryItemList i ON i.ItemID = p.ItemID AND i.FacilityID = p.FacilityID "
                         "WHERE p.LedgerID = ?1 ORDER BY p.ItemID, p.FacilityID, p.PhysicalID");
    st.bind(1, ledgerId);
    double count = 0, onHand = 0, difference = 0;
    while (st.step()) {
        DifferenceRow r;
        r.itemId = st.getDouble(0);
        r.facilityId = static_cast<int>(st.getInt(1));
        r.count = st.isNull(2) ? 0 : st.getDouble(2);
        const double old = st.isNull(3) ? 0 : st.getDouble(3);
        // A null cost reads as 0 units of Money.
        r.costPerUnit = Money::fromUnits(st.isNull(4) ? 0 : st.getInt(4));
        r.found = st.getInt(5) != 0;
        if (r.found) {
            // Only found items whose count differs from on hand are listed. Items no longer in the
            // item list are always listed, with the whole count as the difference, no cost
            // difference and 0 on hand.
            if (r.count == old) continue;  // nothing to report
            r.itemName = st.isNull(6) ? "" : st.getText(6);
            r.onHand = old;
            r.difference = r.count - old;
            r.costDiff = r.costPerUnit.mulQty(r.difference);
            // costDiff was set just above, so dereferencing it here is valid.
            out.totalCostDiff += *r.costDiff;
        } else {
            r.difference = r.count;
        }
        // Example: counts of 1.0004 and 2.0004 each round to 1000 and 2000 thousandths, so the
        // total is 3.000 rather than 3.0008.
        count += thousandths(r.count);
        onHand += thousandths(r.onHand);
        difference += thousandths(r.difference);
        out.rows.push_back(std::move(r));
    }
    // Each total is divided back from thousandths once, after the loop.
    out.totalCount = count / 1000;
    out.totalOnHand = onHand / 1000;
    out.totalDifference = difference / 1000;
    return out;
}

}  // namespace arvo::entry
