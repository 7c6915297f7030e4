/*
 * Builds the stock valuation and receipt report Tables, and the facility and department name
 * look-ups, from the tables the store catalogue defines. A costing system selects, through
 * costColumns, which item cost and value columns are read, or which suffix picks the receive
 * lines' Old/New columns. Both costColumns and costingName fall back to FIFO after their switch.
 * Each query first checks that its table exists and returns an empty result when it does not. The
 * money, number, integer and text readers turn NULL cells into zero or an empty string, so every
 * row holds one typed Value per declared column.
 */
#include "reporting/ReportQueries.h"

#include "costing/LedgerTypes.h"
#include "store/Catalogue.h"

namespace arvo::reporting {

namespace {

// Column names per costing system: item cost and value, receive line values.
struct CostColumns {
    // Columns of tInventoryItemList that hold the cost per unit and the total value of one
    // valuation.
    const char* itemCost;
    const char* itemTotal;
    const char* suffix;  // of the receive lines' Old/New fields
};

// Only LIFO and Average return inside the switch; FIFO, and any other value, reaches the FIFO
// columns after it. For example, Average gives AVGCostPerUnit, AvgTotalAmount and the suffix Avg,
// so receiveRows reads NewCostPerAvg.
CostColumns costColumns(Costing c) {
    switch (c) {
    case Costing::LIFO: return {"LIFOCostPerUnit", "LIFOTotalAmount", "Lifo"};
    case Costing::Average: return {"AVGCostPerUnit", "AvgTotalAmount", "Avg"};
    case Costing::FIFO: break;
    }
    return {"FIFOCostPerUnit", "FIFOTotalAmount", "Fifo"};
}

// Money is stored as whole units; a NULL cell reads as zero units, so the cell stays Money rather
// than becoming empty.
Value money(const db::Statement& st, int col) {
    return Money::fromUnits(st.isNull(col) ? 0 : st.getInt(col));
}
Value number(const db::Statement& st, int col) { return st.isNull(col) ? 0.0 : st.getDouble(col); }
Value integer(const db::Statement& st, int col) { return st.isNull(col) ? std::int64_t(0) : st.getInt(col); }
Value text(const db::Statement& st, int col) { return st.isNull(col) ? std::string() : st.getText(col); }

// Maps each id to its name. A missing table gives an empty map, a NULL name becomes the empty
// string, and an id read twice keeps the name of the last row. The table and column names are
// joined into the SQL text, so only names written in the code belong in these arguments.
NameMap names(db::Database& db, const char* table, const char* id, const char* name) {
    NameMap out;
    const auto& def = store::table(table);
    if (!db.tableExists(def.name)) return out;
    auto st = db.prepare(std::string("SELECT ") + id + ", " + name + " FROM " + def.quotedName());
    while (st.step()) out[st.getInt(0)] = st.isNull(1) ? std::string() : st.getText(1);
    return out;
}

}  // namespace

const char* costingName(Costing costing) {
    switch (costing) {
    case Costing::LIFO: return "LIFO";
    case Costing::Average: return "AVG";
    case Costing::FIFO: break;
    }
    return "FIFO";
}

// A nullopt facility binds NULL, which makes ?1 IS NULL true so every facility is read. COALESCE
// sorts items with no department together with department 0. The cells pushed below follow
// t.columns, one per selected column.
Table valuationRows(db::Database& db, Costing costing, std::optional<std::int64_t> facility) {
    Table t;
    t.columns = {"DepartmentID", "ItemID", "FacilityID", "ItemName", "QuantityOnHand", "CostPerUnit", "TotalAmount"};
    const auto& items = store::table("tInventoryItemList");
    if (!db.tableExists(items.name)) return t;
    const CostColumns c = costColumns(costing);
    auto st = db.prepare(std::string("SELECT DepartmentID, ItemID, FacilityID, ItemName, QuantityOnHand, ") +
                         c.itemCost + ", " + c.itemTotal + " FROM " + items.quotedName() +
                         " WHERE ?1 IS NULL OR FacilityID = ?1"
                         " ORDER BY COALESCE(DepartmentID, 0), ItemID, FacilityID");
    st.bind(1, facility);
    while (st.step())
        t.rows.push_back({integer(st, 0), number(st, 1), integer(st, 2), text(st, 3), number(st, 4), money(st, 5),
                          money(st, 6)});
    return t;
}

Table receiveRows(db::Database& db, Costing costing, std::int64_t ledgerId) {
    Table t;
    t.columns = {"ItemID", "ItemName",  "Facility", "ReceiveQ", "TotalAmount", "NewCostPer",
                 "OldCostPer", "NewAmt", "OldAmt", "OldQty", "NewQty", "DateTime"};
    const auto& ledger = store::table("tInventoryLedger");
    std::optional<std::int64_t> type;
    std::optional<Timestamp> when;
    if (db.tableExists(ledger.name)) {
        // The header is read before the lines. A missing ledger table or a missing row leaves type
        // empty, and that is reported as a nonexistent entry before the entry type is checked.
        auto h = db.prepare("SELECT EntryType, DateTime FROM " + ledger.quotedName() + " WHERE LedgerID = ?1");
        h.bind(1, ledgerId);
        if (h.step()) {
            type = h.getOptInt(0);
            when = h.getOptInt(1);
        }
    }
    if (!type) throw ReportError("Ledger entry " + std::to_string(ledgerId) + " does not exist");
    if (*type != static_cast<int>(arvo::costing::EntryType::Receive))
        throw ReportError("Ledger entry " + std::to_string(ledgerId) + " is not a receipt");

    const auto& lines = store::table("tInventoryLedgerReceiveList");
    const auto& items = store::table("tInventoryItemList");
    if (!db.tableExists(lines.name)) return t;
    // The suffix picks one valuation's Old/New columns; for example, Lifo selects NewCostPerLifo,
    // OldCostPerLifo, NewAmtLifo and OldAmtLifo.
    const std::string s = costColumns(costing).suffix;
    // A line whose item record has gone still prints (with an empty name):
    // the report must show every line the entry holds.
    const bool haveItems = db.tableExists(items.name);
    auto st = db.prepare("SELECT r.ItemID, " + std::string(haveItems ? "i.ItemName" : "NULL") +
                         ", r.Facility, r.ReceiveQ, r.TotalAmount, r.NewCostPer" + s + ", r.OldCostPer" + s +
                         ", r.NewAmt" + s + ", r.OldAmt" + s + ", r.OldQty, r.NewQty FROM " + lines.quotedName() +
                         " r" +
                         (haveItems ? " LEFT JOIN " + items.quotedName() +
                                          " i ON i.ItemID = r.ItemID AND i.FacilityID = r.Facility"
                                    : std::string()) +
                         " WHERE r.LedgerID = ?1 ORDER BY r.Facility, r.ItemID, r.LineNumber");
    // LineNumber keeps the lines of the same facility and item in their entry order. The entry's
    // DateTime is repeated in every row as a When cell, or as an empty cell when the header gave
    // none.
    st.bind(1, ledgerId);
    while (st.step()) {
        t.rows.push_back({number(st, 0), text(st, 1), integer(st, 2), number(st, 3), money(st, 4), money(st, 5),
                          money(st, 6), money(st, 7), money(st, 8), number(st, 9), number(st, 10),
                          when ? Value(When{*when}) : Value()});
    }
    return t;
}

// Gives nullopt when the ledger table or the row is missing; otherwise it gives what getOptInt
// reads from DateTime.
OptTimestamp ledgerEntryTime(db::Database& db, std::int64_t ledgerId) {
    const auto& ledger = store::table("tInventoryLedger");
    if (!db.tableExists(ledger.name)) return std::nullopt;
    auto st = db.prepare("SELECT DateTime FROM " + ledger.quotedName() + " WHERE LedgerID = ?1");
    st.bind(1, ledgerId);
    return st.step() ? st.getOptInt(0) : std::nullopt;
}

NameMap facilityNames(db::Database& db) {
    return names(db, "tInventoryFacilityList", "FacilityID", "FacilityName");
}
NameMap departmentNames(db::Database& db) {
    return names(db, "tInventoryDepartmentList", "DepartmentID", "DepartmentName");
}

}  // namespace arvo::reporting
