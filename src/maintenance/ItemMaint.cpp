/*
 * Answers the item maintenance window's questions against the database and does its writes. Every
 * query goes through the database handle of the inventory's session, and a table that was never
 * made counts as empty, so no check or history part fails on a new data directory. saveItemEdit()
 * runs checkItemEdit() and then saveMaintainedItem(). For a dead item that calls
 * DoDeadItemTableUpdate(), which takes firstFreeDeadItemID() and hands it to renumberItem(). Each
 * writer opens its own db::Transaction, so the outer one spans the inner ones. The season helpers
 * turn month and day pickers into stored timestamps and back.
 */
#include "maintenance/ItemMaint.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "app/Inventory.h"
#include "platform/Database.h"
#include "store/Catalogue.h"
#include "store/ItemList.h"
#include "store/SuperItemList.h"

namespace arvo::maint {

namespace {

// Quoted name of a catalogue table, looked up through its stored name.
std::string q(const char* table) { return store::table(table).quotedName(); }
// Quotes a raw identifier, for names that are built here (per-facility layer tables and their
// journals) rather than looked up in the catalogue.
std::string qi(const std::string& identifier) { return db::Database::quote(identifier); }

// Appended to a table's stored name to give the table that holds its snapshot journal.
constexpr const char* kJournalSuffix = ".SnapshotJournal";

// (facility, item) is a component of a super item.
bool isSuperKid(db::Database& db, int facility, double item) {
    // Without the super kids table no item can be a component, so the query is skipped rather than
    // failing.
    if (!db.tableExists(store::table("tInventorySuperKidsList").name)) return false;
    auto kid = db.prepare("SELECT 1 FROM " + q("tInventorySuperKidsList") + " WHERE ItemID = ?1 AND FacilityID = ?2");
    kid.bindAll(item, facility);
    return kid.step();
}

}  // namespace

// The reasons are collected rather than returned at the first one, so the window can show all of
// them together. Stock and order checks apply to both inactive and dead; the cross-facility
// transfer check applies only when dead is set.
std::vector<std::string> removalReasons(tInventory& inv, int facility, double item, double quantityOnHand, bool dead) {
    std::vector<std::string> reasons;
    if (quantityOnHand > 0) reasons.push_back(" Quantity is greater than zero.");
    if (quantityOnHand < 0) reasons.push_back(" Quantity is negative.");
    db::Database& db = inv.session().db();
    // A table not made yet holds nothing that stops the item.
    auto has = [&db](const char* t) { return db.tableExists(store::table(t).name); };
    // Both the order lines and their headers are needed, because the status lives on the header;
    // either table missing means there can be no open order.
    if (has("tInventoryPO") && has("tInventoryPOList")) {
        // A line not received yet has no receive date or one before its order
        // date; only open and pending orders count.
        auto po = db.prepare("SELECT P.POID FROM " + q("tInventoryPO") + " AS P JOIN " + q("tInventoryPOList") +
                             " AS H ON H.POID = P.POID WHERE P.ItemID = ?1 AND P.Facility = ?2 AND "
                             "(P.\"Receive Date\" IS NULL OR P.\"Receive Date\" < P.\"Order Date\") AND "
                             "H.Status IN ('Open', 'Pending') ORDER BY P.POID LIMIT 1");
        po.bindAll(item, facility);
        // Only the lowest matching POID is named, because of the ORDER BY and LIMIT 1.
        if (po.step()) reasons.push_back("There are items on order in PO # " + std::to_string(po.getInt(0)));
    }
    if (isSuperKid(db, facility, item)) reasons.push_back("This item is in the Super Items table");
    // The comparison is true only when exactly one side is this facility. Facility 3 to 5 matches
    // for facility 3, but a line from 3 to 3 does not, because both sides would be renumbered
    // together.
    if (dead && has("tInventoryLedgerTransferList")) {
        auto tr = db.prepare("SELECT 1 FROM " + q("tInventoryLedgerTransferList") +
                             " WHERE ItemID = ?1 AND (FromFacility = ?2) <> (ToFacility = ?2) LIMIT 1");
        tr.bindAll(item, facility);
        if (tr.step()) reasons.push_back("This item has transfers with another facility");
    }
    return reasons;
}

// Walks the used identifiers from kFirstDeadItemID upward in order and stops at the first gap.
// With 99999999990000 and 99999999990001 in use, the candidate rises twice and then stops at
// 99999999990002, whether a larger value follows or the rows end.
double firstFreeDeadItemID(db::Database& db) {
    auto st =
        db.prepare("SELECT DISTINCT ItemID FROM " + q("tInventoryItemList") + " WHERE ItemID >= ?1 ORDER BY ItemID");
    st.bind(1, kFirstDeadItemID);
    double candidate = kFirstDeadItemID;
    while (st.step()) {
        const double used = st.getDouble(0);
        // A used value above the candidate proves the candidate is free, because the rows come in
        // ascending order.
        if (used > candidate) break;
        if (used == candidate) candidate += 1;
    }
    // Past this bound the identifier leaves the 14-digit range that the rest of the program checks
    // item IDs against.
    if (candidate > 99999999999999.0) throw std::runtime_error("No free item identifier is left for dead items");
    return candidate;
}

// Each step updates a single column, so a table with several item columns appears once per column.
// The facility condition uses ?2, the old identifier ?1 and the new one ?3, all bound in one
// bindAll call.
void renumberItem(db::Database& db, int facility, double oldId, double newId,
                  const std::function<void(const std::string&)>& afterTable) {
    struct Step {
        std::string table;  // as stored
        std::string column;
        std::string where;  // the facility condition, ?2 the facility
    };
    // The facility column's name differs between tables (Facility or FacilityID), which is why
    // each step carries its own condition. A transfer line matches when either end is this
    // facility.
    std::vector<Step> steps{
        {"tInventoryItemList", "ItemID", "FacilityID = ?2"},
        {"tInventoryLedgerReceiveList", "ItemID", "Facility = ?2"},
        {"tInventoryLedgerSalesList", "ItemID", "FacilityID = ?2"},
        {"tInventoryLedgerAdjustList", "ItemID", "Facility = ?2"},
        {"tInventoryPhysicalList", "ItemID", "FacilityID = ?2"},
        {"tInventoryLedgerTransferList", "ItemID", "(FromFacility = ?2 OR ToFacility = ?2)"},
        {"tInventoryPO", "ItemID", "Facility = ?2"},
    };
    // Super transfer rows name the item in up to three columns, and each of them is renumbered.
    for (const char* t : {"tInventorySuperAutoTransferList", "tInventorySuperManualTransferList"})
        for (const char* c : {"ItemID", "FromItemID", "ToItemID"}) steps.push_back({t, c, "FacilityID = ?2"});
    // The layers, and the old images their snapshot journals keep, so that
    // a later recalculation that reverts the layers finds them under the
    // new number too.
    for (auto method : {store::LayerMethod::FIFO, store::LayerMethod::LIFO}) {
        // The layer table's name already belongs to the facility. The condition ?2 = ?2 is
        // therefore true for every row while still naming the facility parameter that every step
        // binds.
        const std::string layers = store::layerTableName(facility, method);
        steps.push_back({layers, "ItemID", "?2 = ?2"});
        steps.push_back({layers + kJournalSuffix, "ItemID", "?2 = ?2"});
    }
    // The super auto transfer journal is renumbered in the same three item columns as the table it
    // journals.
    steps.push_back({std::string("tInventorySuperAutoTransferList") + kJournalSuffix, "ItemID", "FacilityID = ?2"});
    steps.push_back({std::string("tInventorySuperAutoTransferList") + kJournalSuffix, "FromItemID", "FacilityID = ?2"});
    steps.push_back({std::string("tInventorySuperAutoTransferList") + kJournalSuffix, "ToItemID", "FacilityID = ?2"});

    // Every step shares this transaction: a throw from any UPDATE or from afterTable leaves before
    // commit, so no table keeps a partial renumbering.
    db::Transaction tx(db);
    for (const Step& s : steps) {
        // A table not yet made has no rows of the item, so it is skipped rather than being an
        // error.
        if (!db.tableExists(s.table)) continue;
        auto st = db.prepare("UPDATE " + qi(s.table) + " SET " + qi(s.column) + " = ?3 WHERE " + qi(s.column) +
                             " = ?1 AND " + s.where);
        st.bindAll(oldId, facility, newId);
        st.run();
        // Runs after each table, including tables that matched no rows, but not for skipped
        // tables.
        if (afterTable) afterTable(s.table);
    }
    tx.commit();
}

// The free identifier is chosen inside the same transaction as the renumbering, so the search and
// the moves form one unit of work.
double DoDeadItemTableUpdate(db::Database& db, int facility, double item) {
    db::Transaction tx(db);
    const double fresh = firstFreeDeadItemID(db);
    renumberItem(db, facility, item, fresh);
    tx.commit();
    return fresh;
}

// Returns the identifier saved under, which for a dead item is the new one. The caller's record is
// changed in place: ItemID and OldItemID for a dead item.
double saveMaintainedItem(tInventory& inv, store::tInventoryItem& item, int keyFacility, double keyItem, bool dead) {
    db::Database& db = inv.session().db();
    db::Transaction tx(db);
    double saveUnder = item.ItemID;
    int facility = item.FacilityID;
    // The renumbering runs under the key as loaded (keyFacility, keyItem), not under the edited
    // facility, because that is where the item's rows are stored.
    if (dead) {
        const double old = keyItem;
        const double fresh = DoDeadItemTableUpdate(db, keyFacility, old);
        item.OldItemID = old;
        item.ItemID = fresh;
        saveUnder = fresh;
        // The key now points at the renumbered row, so the key-change test below compares against
        // the row's present place. A dead item whose facility is unchanged therefore saves over
        // its own moved row.
        keyItem = fresh;
    }
    // A changed key: the edited row moves to the new key (the window allows
    // that only for an item without a fixed key, which has no rows of its own
    // elsewhere).
    if (keyFacility != facility || keyItem != saveUnder) {
        // Refuses to overwrite another item already at the target key; the throw leaves before
        // commit.
        if (itemExists(inv, facility, saveUnder))
            throw store::KeyViolation("This Item already exists in this Facility");
        // Facility 0 marks a copy whose row loadMaintainedItem() has already taken out, so only a
        // positive facility has an old row to delete.
        if (keyFacility > 0 && itemExists(inv, keyFacility, keyItem)) inv.ItemList->DeleteItem(keyFacility, keyItem);
    }
    // Written under saveUnder, which may differ from the record's ItemID only when that was not
    // replaced by a dead renumbering.
    inv.ItemList->SaveItem(facility, item, saveUnder);
    tx.commit();
    return saveUnder;
}

bool itemExists(tInventory& inv, int facility, double item) {
    auto st = inv.session().db().prepare("SELECT 1 FROM " + q("tInventoryItemList") +
                                         " WHERE FacilityID = ?1 AND ItemID = ?2");
    st.bindAll(facility, item);
    return st.step();
}

// Reading and, for a copy, deleting happen in one transaction, so a copy is never left half taken
// out.
std::optional<store::tInventoryItem> loadMaintainedItem(tInventory& inv, int facility, double item) {
    // A negative identifier is the window's "no item" value (ItemEdit::keyItem starts at -1).
    if (item < 0) return std::nullopt;
    db::Database& db = inv.session().db();
    db::Transaction tx(db);
    auto rec = inv.ItemList->GetItem(facility, item);
    // Deleted only when the read found the row, so a missing copy returns nothing and deletes
    // nothing.
    if (rec && facility == 0) inv.ItemList->DeleteItem(0, item);
    tx.commit();
    return rec;
}

// Each check returns at once, so only the first failing rule is reported, together with the field
// to focus.
std::optional<ItemRefusal> checkItemEdit(tInventory& inv, const ItemEdit& edit) {
    const store::tInventoryItem& e = edit.item;
    using F = ItemField;
    // Written as a negated comparison so that zero, negatives and NaN are all refused.
    if (edit.keyEditable && !(e.ItemID > 0)) return ItemRefusal{"Please enter an Item ID", F::ItemID};
    bool blankName = true;
    // An empty name counts as blank as well as one made only of whitespace; each character is cast
    // to unsigned char before std::isspace.
    for (char c : e.ItemName) blankName = blankName && std::isspace(static_cast<unsigned char>(c));
    if (blankName) return ItemRefusal{"Please enter an Item Name", F::Name};
    if (e.FacilityID <= 0) return ItemRefusal{"Please enter a Facility ID", F::Facility};
    // An order rule needs someone to order from.
    if ((e.Standing || e.LowPoint) && e.PrimaryVendorID == 0 && e.ReOrderFromID == 0)
        return ItemRefusal{"Standing Order or Low Point Order Turned on\rbut no Primary Vendor Selected",
                           F::PrimaryVendor};
    // A season needs both ends.
    if (edit.seasonTo.month > 0 && edit.seasonFrom.month <= 0)
        return ItemRefusal{"From Month is required when To Month is Selected", F::FromMonth};
    // Together with the check above, this ensures seasonDates() never receives a season with only
    // one end.
    if (edit.seasonFrom.month > 0 && edit.seasonTo.month <= 0)
        return ItemRefusal{"To Month is required when From Month is Selected", F::ToMonth};
    // A copy or a new item must not land on an item that exists (it would
    // overwrite it).
    if (!edit.exists && itemExists(inv, e.FacilityID, e.ItemID))
        return ItemRefusal{"This Item already exists in this Facility", F::ItemID};
    // The third member marks this refusal as an information box rather than an error.
    if (e.ReOrderFromID != 0 && reordersFromEachOther(inv, e.FacilityID, e.ItemID, e.ReOrderFromID))
        return ItemRefusal{
            "You are not allowed to have two items re-ordering from each other. Please make appropriate changes.",
            F::ReOrderFrom, true};
    // A negative price or cost is a typing slip that would show and sell at
    // a loss without a word.
    const Money prices[] = {e.Price1, e.Price2, e.Price3, e.Price4, e.Price5, e.Price6};
    // The index n selects the matching field: n = 3 gives Price1 + 2, which is Price3.
    for (int n = 1; n <= 6; ++n)
        if (prices[n - 1] < Money())
            return ItemRefusal{"Price " + std::to_string(n) + " must not be negative",
                               static_cast<F>(static_cast<int>(F::Price1) + n - 1)};
    // Money() is zero, so a default cost of exactly zero is allowed.
    if (e.DefaultCost < Money())
        return ItemRefusal{"Default Cost must not be negative", F::DefaultCost};
    // A super item's replenishment converts quantities through it.
    if (!(e.SalesUnit > 0) && isSuperKid(inv.session().db(), edit.exists ? edit.keyFacility : e.FacilityID,
                                         edit.exists ? edit.keyItem : e.ItemID))
        return ItemRefusal{"Quantity Sold In must be above 0 for an item that belongs to a super item", F::SalesUnit};
    // Every rule passed.
    return std::nullopt;
}

// Nothing is written when a check fails, and then `saved` keeps its default value.
ItemSaveOutcome saveItemEdit(tInventory& inv, const ItemEdit& edit, QDate today, Timestamp now) {
    ItemSaveOutcome out;
    // The checks read the database outside any transaction of this save; saveMaintainedItem()
    // opens its own.
    out.refused = checkItemEdit(inv, edit);
    if (out.refused) return out;
    store::tInventoryItem e = edit.item;
    // Worked out afresh on every save, so a season that has ended moves on
    // to next year.
    const auto [from, to] = seasonDates(edit.seasonFrom, edit.seasonTo, today);
    e.DateFrom = from;
    e.DateTo = to;
    // A status change stamps the loaded identifier as OldItemID and resets the creation date.
    if (e.ItemStatus != edit.loaded.ItemStatus) {
        e.OldItemID = edit.loaded.ItemID;
        e.setDateCreated(now);
    }
    // The comparison includes the recomputed season dates, so a season that has rolled on to next
    // year counts as a change and is saved.
    const bool changed = !(e == edit.loaded) || !edit.exists || edit.dead;
    if (changed) {
        e.DateLastChanged = now;
        // A new row has no stored key, so its own facility and identifier serve as the key.
        const int keyFacility = edit.exists ? edit.keyFacility : e.FacilityID;
        const double keyItem = edit.exists ? edit.keyItem : e.ItemID;
        saveMaintainedItem(inv, e, keyFacility, keyItem, edit.dead);
    }
    // Holds the stamped dates even when nothing was written; for a dead item saveMaintainedItem()
    // has already set the new ItemID in e.
    out.saved = e;
    return out;
}

// The other components of the same super item at this facility, each with its name.
std::vector<std::pair<double, std::string>> reorderSources(tInventory& inv, int facility, double item) {
    std::vector<std::pair<double, std::string>> out;
    db::Database& db = inv.session().db();
    // With no super kids table there are no components and so no sources.
    if (!db.tableExists(store::table("tInventorySuperKidsList").name)) return out;
    // The LEFT JOIN with COALESCE keeps a component that has no item row, with an empty name;
    // K.ItemID <> ?1 leaves out the item itself.
    auto st = db.prepare("SELECT K.ItemID, COALESCE(I.ItemName, '') FROM " + q("tInventorySuperKidsList") +
                         " AS K LEFT JOIN " + q("tInventoryItemList") +
                         " AS I ON I.ItemID = K.ItemID AND I.FacilityID = K.FacilityID WHERE K.SuperItemID = "
                         "(SELECT SuperItemID FROM " +
                         q("tInventorySuperKidsList") +
                         " WHERE ItemID = ?1 AND FacilityID = ?2) AND K.FacilityID = ?2 AND K.ItemID <> ?1 "
                         "ORDER BY K.ItemID, K.FacilityID");
    // ?1 is the item and ?2 the facility, in both the outer query and the subquery.
    st.bindAll(item, facility);
    while (st.step()) out.emplace_back(st.getDouble(0), st.getText(1));
    return out;
}

// Looks only one step ahead: a loop through a third item is not detected here.
bool reordersFromEachOther(tInventory& inv, int facility, double item, double source) {
    // 0 means no re-order source, and so there can be no loop.
    if (source == 0) return false;
    auto other = inv.ItemList->GetItem(facility, source);
    return other && other->ReOrderFromID == item;
}

// February offers 29 days so the 29th can be picked for any year; seasonDates() moves it to the
// 28th in a year without it.
int pickerDays(int month) {
    switch (month) {
        case 0:
            return 0;
        case 2:
            return 29;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

// Example: 1 June to 31 August with today in September gives next year's 1 June to 31 August; on
// 31 August itself it gives this year's. 1 November to 31 March gives this year's 1 November to
// next year's 31 March, whatever today is.
std::pair<OptTimestamp, OptTimestamp> seasonDates(MonthDay from, MonthDay to, QDate today) {
    // Only the From month decides whether a season exists; checkItemEdit() refuses a one-ended
    // season before saving.
    if (from.month == 0) return {std::nullopt, std::nullopt};
    const int y = today.year();
    // 29 February outside a leap year becomes the 28th.
    auto at = [](int year, MonthDay md) {
        const int day = std::min(md.day, QDate(year, md.month, 1).daysInMonth());
        // A picked day of 0 becomes the 1st.
        return makeTimestamp(year, md.month, std::max(day, 1));
    };
    // Equal ends give false, so a season that starts and ends on the same day is treated as
    // wrapping into the next year.
    const bool within = from.month < to.month || (from.month == to.month && from.day < to.day);
    if (within) {
        const Timestamp end = at(y, to);
        // Strictly after the end date, so the end day itself still belongs to this year's season.
        if (today > toQDateTime(end).date()) return {at(y + 1, from), at(y + 1, to)};
        return {at(y, from), end};
    }
    return {at(y, from), at(y + 1, to)};
}

// The inverse of seasonDates() for the pickers: the year is dropped.
MonthDay monthDayOf(OptTimestamp t) {
    if (!t) return {};
    const QDate d = toQDateTime(*t).date();
    // Year 1899 is taken as the zero date and shows as no date, like an invalid date.
    if (!d.isValid() || d.year() == 1899) return {};
    return {d.month(), d.day()};
}

// One statement is built as a UNION ALL of one part per kind of movement, and the item's history
// is read from it in a single pass.
std::vector<HistoryRow> itemHistory(db::Database& db, int facility, double item, Costing costing) {
    // The costing system picks the column suffix, so the cost and total columns read are, for
    // example, NewCostPerFifo and NewAmtFifo.
    const std::string m = costing == Costing::LIFO ? "Lifo" : costing == Costing::Average ? "Avg" : "Fifo";
    const std::string L = q("tInventoryLedger");
    // Each part: date, descriptor, quantity, amount, quantity on hand, cost
    // per unit, total; then a kind and a line number that keep rows of one
    // moment in a stable order.
    std::string sql;
    // Builds one SELECT. The columns read D.<side>Qty, D.<side>CostPer<m> and D.<total><m>, and
    // the movement's date comes from the ledger header unless ownDate is set. An ownDate part
    // needs no ledger header table.
    auto part = [&](const char* table, const std::string& descriptor, const std::string& qty, const std::string& amount,
                    const std::string& side, const std::string& total, const std::string& where, int kind,
                    bool ownDate = false) {
        // A kind of movement whose table was never made has no rows.
        if (!db.tableExists(store::table(table).name) || (!ownDate && !db.tableExists("tInventoryLedger"))) return;
        // Physical count lines have no LineNumber column, so their PhysicalID gives the order
        // within one moment.
        const std::string line = std::string(table) == "tInventoryPhysicalList" ? "D.PhysicalID" : "D.LineNumber";
        // Parts are joined only when there is already an earlier one, so tables that are missing
        // leave no dangling UNION ALL.
        if (!sql.empty()) sql += " UNION ALL ";
        // Every part yields the same nine columns in the same order, which UNION ALL requires and
        // the read loop below relies on.
        sql += std::string("SELECT ") + (ownDate ? "D.DateTime" : "L.DateTime") + ", " + descriptor + ", " + qty +
               ", " + amount + ", D." + side + "Qty, D." + side + "CostPer" + m + ", D." + total + m + ", " +
               std::to_string(kind) + " AS Kind, " + line + " AS Line FROM " + q(table) + " AS D" +
               (ownDate ? "" : " JOIN " + L + " AS L ON L.LedgerID = D.LedgerID") + " WHERE " + where;
    };
    // Quantities leaving the facility are negated (sales, transfers out, super manual transfers
    // out), so each row's quantity is its signed change.
    part("tInventoryLedgerSalesList", "L.Descriptor", "-D.SalesQty", "D.SalesAmt", "New", "NewAmt",
         "D.ItemID = ?1 AND D.FacilityID = ?2", 0);
    part("tInventoryLedgerReceiveList", "L.Descriptor", "D.ReceiveQ", "D.TotalAmount", "New", "NewAmt",
         "D.ItemID = ?1 AND D.Facility = ?2", 1);
    part("tInventoryLedgerAdjustList", "L.Descriptor", "D.AdjustQ", "D.Amount", "New", "NewAmt",
         "D.ItemID = ?1 AND D.Facility = ?2", 2);
    // A transfer line appears twice, once for each end: the From side negated under kind 3 and the
    // To side under kind 4. Each side reads its own on-hand and cost columns.
    part("tInventoryLedgerTransferList", "L.Descriptor", "-D.TransferQty", "NULL", "FromNew", "FromNewTotalAmt",
         "D.ItemID = ?1 AND D.FromFacility = ?2", 3);
    part("tInventoryLedgerTransferList", "L.Descriptor", "D.TransferQty", "NULL", "ToNew", "ToNewTotalAmt",
         "D.ItemID = ?1 AND D.ToFacility = ?2", 4);
    // A physical count's change is the new count less the old one.
    part("tInventoryPhysicalList", "L.Descriptor", "D.NewQty - D.OldQty", "NULL", "New", "NewTotal",
         "D.ItemID = ?1 AND D.FacilityID = ?2", 5);
    // Only super auto transfers carry their own DateTime; their descriptors are fixed texts.
    part("tInventorySuperAutoTransferList", "'Super Auto Transfer From'", "D.FromNewQty - D.FromOldQty", "NULL",
         "FromNew", "FromNewTotalAmt", "D.FromItemID = ?1 AND D.FacilityID = ?2", 6, true);
    part("tInventorySuperAutoTransferList", "'Super Auto Transfer To'", "D.ToNewQty - D.ToOldQty", "NULL", "ToNew",
         "ToNewTotalAmt", "D.ToItemID = ?1 AND D.FacilityID = ?2", 7, true);
    part("tInventorySuperManualTransferList", "'Super Manual Transfer To'", "D.TransferQty", "NULL", "ToNew",
         "ToNewTotalAmt", "D.ToItemID = ?1 AND D.FacilityID = ?2", 8);
    part("tInventorySuperManualTransferList", "'Super Manual Transfer From'", "-D.TransferQty", "NULL", "FromNew",
         "FromNewTotalAmt", "D.FromItemID = ?1 AND D.FacilityID = ?2", 9);
    // No movement tables at all: an empty history rather than an empty statement.
    if (sql.empty()) return {};
    // Orders by date, then kind, then line, so rows of the same moment come out in a stable order.
    sql += " ORDER BY 1, 8, 9";
    auto st = db.prepare(sql);
    // One binding serves every part, since each uses ?1 for the item and ?2 for the facility.
    st.bindAll(item, facility);
    std::vector<HistoryRow> out;
    while (st.step()) {
        HistoryRow r;
        r.DateTime = st.getInt(0);
        r.Descriptor = st.getText(1);
        r.Quantity = st.getDouble(2);
        // Parts that select NULL as the amount leave Amount empty.
        if (!st.isNull(3)) r.Amount = Money::fromUnits(st.getInt(3));
        r.QtyOnHand = st.getDouble(4);
        r.CostPer = Money::fromUnits(st.getInt(5));
        r.TotalAmt = Money::fromUnits(st.getInt(6));
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace arvo::maint
