/*
 * Reads and writes the quantity and valuation columns of tInventoryItemList through SQL of its
 * own. Single-item calls reuse statements cached in member slots through statement(). Calls that
 * scan many rows or splice table names into the SQL prepare a fresh statement each time. Money
 * columns hold integer units, converted by Money::fromUnits on the way in and units() on the way
 * out. readRecord and bindValuation fix the column and parameter positions that the SQL text
 * relies on.
 */
#include "store/ItemValues.h"

namespace arvo::store {

namespace {

// The record's columns in the order readRecord reads them.
constexpr const char* kRecordColumns =
    "ItemID, FacilityID, QuantityOnHand, FIFOTotalAmount, LIFOTotalAmount, AvgTotalAmount, "
    "FIFOCostPerUnit, LIFOCostPerUnit, AVGCostPerUnit, OnOrder, DefaultCost, SalesUnit, LowPoint, "
    "ReOrderPoint, ReOrderQty, ReOrderFromID, DateFrom, DateTo, ItemStatus";

// The valuation from column `first` on: QuantityOnHand, the three totals,
// the three unit costs.
void readValuation(const db::Statement& st, int first, ItemValuation& v) {
    // Positions are relative to `first`, so the same reader serves readRecord and
    // forEachValuation. Both of their SELECTs put the seven valuation columns right after ItemID
    // and FacilityID.
    v.QuantityOnHand = st.getDouble(first);
    v.FIFOTotalAmount = Money::fromUnits(st.getInt(first + 1));
    v.LIFOTotalAmount = Money::fromUnits(st.getInt(first + 2));
    v.AvgTotalAmount = Money::fromUnits(st.getInt(first + 3));
    v.FIFOCostPerUnit = Money::fromUnits(st.getInt(first + 4));
    v.LIFOCostPerUnit = Money::fromUnits(st.getInt(first + 5));
    v.AVGCostPerUnit = Money::fromUnits(st.getInt(first + 6));
}

// The indices follow kRecordColumns one for one: 0 is ItemID, 2 to 8 are the valuation and 18 is
// ItemStatus. Reordering that string without changing these breaks every read.
void readRecord(const db::Statement& st, PostingRecord& x) {
    x.ItemID = st.getDouble(0);
    x.FacilityID = static_cast<int>(st.getInt(1));
    readValuation(st, 2, x);
    x.OnOrder = st.getDouble(9);
    x.DefaultCost = Money::fromUnits(st.getInt(10));
    x.SalesUnit = st.getDouble(11);
    x.LowPoint = st.getInt(12) != 0;
    x.ReOrderPoint = st.getDouble(13);
    x.ReOrderQty = st.getDouble(14);
    x.ReOrderFromID = st.getDouble(15);
    x.DateFrom = st.getOptInt(16);
    x.DateTo = st.getOptInt(17);
    x.ItemStatus = static_cast<int>(st.getInt(18));
}

// Binds the valuation from parameter `first` on, in the order of the
// UPDATE statements below.
void bindValuation(db::Statement& st, int first, const ItemValuation& v) {
    st.bind(first, v.QuantityOnHand)
        .bind(first + 1, v.FIFOTotalAmount.units())
        .bind(first + 2, v.LIFOTotalAmount.units())
        .bind(first + 3, v.AvgTotalAmount.units())
        .bind(first + 4, v.FIFOCostPerUnit.units())
        .bind(first + 5, v.LIFOCostPerUnit.units())
        .bind(first + 6, v.AVGCostPerUnit.units());
}

// Reset after a read that may end early.
struct ResetAfter {
    // Resetting in a destructor means get and exists leave their cached statement reset on every
    // return, including the early false and a throw. The next bind then starts from a reset
    // statement.
    db::Statement& st;
    ~ResetAfter() { st.reset(); }
};

}  // namespace

// Every use binds all of a statement's parameters and leaves it reset (run()
// and a failing step() reset it, reads reset it when they end), so it is not
// reset again here: a replay saves an item per line, and the extra reset
// (with its clearing of ten bindings) showed in its instruction count.
db::Statement& ItemValues::statement(db::Statement& slot, const char* sql) {
    // The slot is prepared only once and later calls ignore `sql`, so each slot must always be
    // passed the same text.
    if (!slot.handle()) slot = db_.prepare(sql);
    return slot;
}

bool ItemValues::get(double item, int facility, PostingRecord& out) {
    static const std::string sql =
        std::string("SELECT ") + kRecordColumns + " FROM tInventoryItemList WHERE ItemID = ?1 AND FacilityID = ?2";
    auto& st = statement(get_, sql.c_str());
    st.bind(1, item).bind(2, facility);
    ResetAfter reset{st};
    if (!st.step()) return false;
    readRecord(st, out);
    return true;
}

void ItemValues::forEachNamedBy(const ItemNaming& n, std::int64_t ledgerId,
                                const std::function<void(const PostingRecord&)>& each) {
    // This statement is not cached, because the table and column names come from `n` and are
    // spliced in quoted; only LedgerID is a parameter. The IN compares the pair (ItemID,
    // FacilityID) with the pairs that the ledger rows name.
    auto st = db_.prepare(std::string("SELECT ") + kRecordColumns +
                          " FROM tInventoryItemList WHERE (ItemID, FacilityID) IN (SELECT " +
                          db::Database::quote(n.item) + ", " + db::Database::quote(n.facility) + " FROM " +
                          db::Database::quote(n.table) + " WHERE LedgerID = ?1)");
    st.bind(1, ledgerId);
    // One record is reused for every row. readRecord sets all of its fields, but `each` must copy
    // it to keep it past the call.
    PostingRecord x;
    while (st.step()) {
        readRecord(st, x);
        each(x);
    }
}

bool ItemValues::save(const PostingRecord& x) {
    auto& st = statement(save_,
                         "UPDATE tInventoryItemList SET QuantityOnHand = ?1, FIFOTotalAmount = ?2, LIFOTotalAmount = ?3, "
                         "AvgTotalAmount = ?4, FIFOCostPerUnit = ?5, LIFOCostPerUnit = ?6, AVGCostPerUnit = ?7, "
                         "OnOrder = ?8 WHERE ItemID = ?9 AND FacilityID = ?10");
    // Parameters 1 to 7 are the valuation, 8 is OnOrder, and 9 and 10 are the key, matching the
    // numbered placeholders above.
    bindValuation(st, 1, x);
    st.bind(8, x.OnOrder).bind(9, x.ItemID).bind(10, x.FacilityID);
    st.run();
    // True only when exactly one row changed, so a missing item gives false.
    return db_.changes() == 1;
}

bool ItemValues::moveOnOrder(double item, int facility, double delta) {
    // COALESCE counts a NULL OnOrder as 0 and MAX floors the sum. OnOrder 5 with delta -8 stores
    // 0; with delta 3 it stores 8.
    auto& st = statement(onOrder_,
                         "UPDATE tInventoryItemList SET OnOrder = MAX(0, COALESCE(OnOrder, 0) + ?1) "
                         "WHERE ItemID = ?2 AND FacilityID = ?3");
    st.bind(1, delta).bind(2, item).bind(3, facility);
    st.run();
    return db_.changes() == 1;
}

bool ItemValues::setValuation(double item, int facility, const ItemValuation& v) {
    auto& st = statement(set_,
                         "UPDATE tInventoryItemList SET QuantityOnHand = ?1, FIFOTotalAmount = ?2, LIFOTotalAmount = ?3, "
                         "AvgTotalAmount = ?4, FIFOCostPerUnit = ?5, LIFOCostPerUnit = ?6, AVGCostPerUnit = ?7 "
                         "WHERE ItemID = ?8 AND FacilityID = ?9");
    bindValuation(st, 1, v);
    st.bind(8, item).bind(9, facility);
    st.run();
    return db_.changes() > 0;
}

bool ItemValues::exists(double item, int facility) {
    auto& st = statement(exists_, "SELECT 1 FROM tInventoryItemList WHERE ItemID = ?1 AND FacilityID = ?2");
    st.bind(1, item).bind(2, facility);
    ResetAfter reset{st};
    return st.step();
}

int ItemValues::resetNamedBy(const std::vector<ItemNaming>& namings) {
    // The early return matters: with no namings the WHERE clause below would be empty and the
    // UPDATE would not parse.
    if (namings.empty()) return 0;
    std::string where;
    // Each naming adds an EXISTS test tied to the outer row through alias l, joined to the others
    // with OR, so an item named by any one table qualifies. Two namings give "EXISTS (...) OR
    // EXISTS (...)".
    for (const ItemNaming& n : namings)
        where += std::string(where.empty() ? "" : " OR ") + "EXISTS (SELECT 1 FROM " + db::Database::quote(n.table) +
                 " l WHERE l." + db::Database::quote(n.item) + " = tInventoryItemList.ItemID AND l." +
                 db::Database::quote(n.facility) + " = tInventoryItemList.FacilityID)";
    db_.exec(
        "UPDATE tInventoryItemList SET QuantityOnHand = 0, FIFOTotalAmount = 0, LIFOTotalAmount = 0, "
        "AvgTotalAmount = 0, FIFOCostPerUnit = 0, LIFOCostPerUnit = 0, AVGCostPerUnit = 0 WHERE " +
        where);
    return db_.changes();
}

void ItemValues::forEachValuation(const std::function<void(double item, int facility, const ItemValuation&)>& each) {
    auto st = db_.prepare(
        "SELECT ItemID, FacilityID, QuantityOnHand, FIFOTotalAmount, LIFOTotalAmount, AvgTotalAmount, "
        "FIFOCostPerUnit, LIFOCostPerUnit, AVGCostPerUnit FROM tInventoryItemList");
    ItemValuation v;
    while (st.step()) {
        readValuation(st, 2, v);
        each(st.getDouble(0), static_cast<int>(st.getInt(1)), v);
    }
}

ItemValuation ItemValues::totals() {
    // coalesce turns the NULL that sum gives over an empty table into 0. An aggregate without
    // GROUP BY always returns one row.
    auto st = db_.prepare(
        "SELECT coalesce(sum(FIFOTotalAmount), 0), coalesce(sum(LIFOTotalAmount), 0), "
        "coalesce(sum(AvgTotalAmount), 0) FROM tInventoryItemList");
    ItemValuation v;
    if (st.step()) {
        v.FIFOTotalAmount = Money::fromUnits(st.getInt(0));
        v.LIFOTotalAmount = Money::fromUnits(st.getInt(1));
        v.AvgTotalAmount = Money::fromUnits(st.getInt(2));
    }
    return v;
}

// An empty statement has no handle, so statement() prepares each slot again on its next use.
void ItemValues::clear() {
    get_ = {};
    save_ = {};
    set_ = {};
    exists_ = {};
    onOrder_ = {};
}

}  // namespace arvo::store
