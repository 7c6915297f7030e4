/*
 * Builds the Top and Low Usage tables with one grouped SQL query over the sales lines, their
 * ledger entries and the item records. usageRows checks the options, picks the column set
 * according to consolidation, and turns the sort number into an ORDER BY. It then widens the date
 * range to whole days through wholeDays and binds the range, the facility bounds and the limit.
 * Finally it reads each result row into typed cells.
 */
#include "reporting/UsageReports.h"


#include "store/Catalogue.h"

namespace arvo::reporting {

std::pair<Timestamp, Timestamp> wholeDays(Timestamp from, Timestamp to) {
    // Days begin at local midnight: whole days of the stored day count.
    const auto dayStart = [](Timestamp t) { return t - ((t % kMsPerDay) + kMsPerDay) % kMsPerDay; };
    // The end is exclusive: it is the start of the day after to's day.
    return {dayStart(from), dayStart(to) + kMsPerDay};
}

Table usageRows(db::Database& db, const UsageOptions& o) {
    // The options are checked before any table is touched, so bad options throw even against an
    // empty database.
    if (o.to < o.from) throw ReportError("The date range ends before it starts");
    if (o.facilities && o.facilities->to < o.facilities->from)
        throw ReportError("The facility range ends before it starts");
    if (o.limit && *o.limit < 1) throw ReportError("The number of items must be at least 1");

    Table t;
    t.columns = o.consolidated
                    ? std::vector<std::string>{"ItemID", "ItemName", "SUM OF SalesQty", "SUM OF SalesAmt"}
                    : std::vector<std::string>{"ItemID",       "FacilityID",      "ItemName",
                                               "FacilityName", "SUM OF SalesQty", "SUM OF SalesAmt"};
    const auto& ledger = store::table("tInventoryLedger");
    const auto& sales = store::table("tInventoryLedgerSalesList");
    const auto& items = store::table("tInventoryItemList");
    const auto& facilities = store::table("tInventoryFacilityList");
    // Without any of the three joined tables there is nothing to sum, and the empty Table still
    // carries its columns. The facility table is optional; without it, facility names read as
    // empty.
    for (const auto* def : {&ledger, &sales, &items})
        if (!db.tableExists(def->name)) return t;
    const bool names = db.tableExists(facilities.name);

    // Amount or quantity, most or least first; ties by facility (when
    // asked) and item, so the order never depends on the engine.
    const bool byQuantity = o.sort == 2 || o.sort == 3;
    const bool byFacility = !o.consolidated && (o.sort == 1 || o.sort == 3);
    const char* dir = o.top ? " DESC" : " ASC";
    // Sorts 0 and 1 order by amount, 2 and 3 by quantity; 1 and 3 put the facility first, but only
    // per facility. For example, top with sort 3 per facility gives qty DESC, s.FacilityID,
    // s.ItemID, s.FacilityID. Consolidated top with sort 0 gives amt DESC, s.ItemID.
    std::string order = std::string(byQuantity ? "qty" : "amt") + dir + (byFacility ? ", s.FacilityID" : "") +
                        ", s.ItemID" + (o.consolidated ? "" : ", s.FacilityID");

    const std::string facilityName =
        names ? "(SELECT f.FacilityName FROM " + facilities.quotedName() + " f WHERE f.FacilityID = s.FacilityID)"
              : std::string("NULL");
    // Consolidated rows group by item alone, so FacilityID and FacilityName come back NULL, and
    // MIN picks one name when facilities hold different ones. The inner join on items drops sales
    // whose item record is gone, and a NULL ItemStatus counts as active.
    const std::string sql =
        std::string("SELECT s.ItemID, ") + (o.consolidated ? "NULL, MIN(i.ItemName), NULL" : "s.FacilityID, i.ItemName, " + facilityName) +
        ", SUM(s.SalesQty) AS qty, SUM(s.SalesAmt) AS amt FROM " + sales.quotedName() + " s JOIN " +
        ledger.quotedName() + " l ON l.LedgerID = s.LedgerID JOIN " + items.quotedName() +
        " i ON i.ItemID = s.ItemID AND i.FacilityID = s.FacilityID"
        " WHERE l.DateTime >= ?1 AND l.DateTime < ?2 AND COALESCE(i.ItemStatus, 0) = 0"
        " AND (?3 IS NULL OR s.FacilityID BETWEEN ?3 AND ?4)"
        " GROUP BY s.ItemID" + (o.consolidated ? "" : ", s.FacilityID") + " ORDER BY " + order +
        " LIMIT ?5";
    auto st = db.prepare(sql);
    const auto [from, to] = wholeDays(o.from, o.to);
    st.bind(1, from);
    st.bind(2, to);
    // A NULL ?3 turns the facility filter off; ?4 is only compared when ?3 is set.
    st.bind(3, o.facilities ? std::optional<std::int64_t>(o.facilities->from) : std::nullopt);
    st.bind(4, o.facilities ? std::optional<std::int64_t>(o.facilities->to) : std::nullopt);
    // With no limit, -1 is bound to LIMIT ?5.
    st.bind(5, std::int64_t{o.limit ? *o.limit : -1});
    while (st.step()) {
        // Cell positions follow the SELECT: 0 item, 1 facility, 2 item name, 3 facility name, 4
        // quantity and 5 amount. NULL sums read as zero, and the item id is read as a double like
        // the ItemID field.
        const Value item = st.getDouble(0);
        const Value name = st.isNull(2) ? std::string() : st.getText(2);
        const Value qty = st.isNull(4) ? 0.0 : st.getDouble(4);
        const Value amt = Money::fromUnits(st.isNull(5) ? 0 : st.getInt(5));
        if (o.consolidated)
            t.rows.push_back({item, name, qty, amt});
        else
            t.rows.push_back({item, st.getInt(1), name, st.isNull(3) ? std::string() : st.getText(3), qty, amt});
    }
    return t;
}

}  // namespace arvo::reporting
