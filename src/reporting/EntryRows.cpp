/*
 * Turns the lines of one ledger entry into report tables, with one function per line kind. Each
 * function picks its kind out of the LedgerLine variants, sorts those lines stably by a pair of
 * keys, and emits one row per line, with values in the order of its column list. Item names come
 * from ItemNames, a single prepared statement reused across one table. The cost and total helpers
 * pick the value-set field that belongs to the costing system. The code only reads from the
 * database.
 */
#include "reporting/EntryRows.h"

#include <algorithm>
#include <optional>

#include "store/Catalogue.h"

namespace arvo::reporting {

namespace {

using namespace arvo::costing;

// Item names by item and facility, one prepared statement for all lines.
class ItemNames {
public:
    // When the item table is absent, no statement is prepared and every name comes back empty, so
    // every line still gets its row.
    explicit ItemNames(db::Database& db) {
        const auto& items = store::table("tInventoryItemList");
        if (db.tableExists(items.name))
            st_.emplace(db.prepare("SELECT ItemName FROM " + items.quotedName() +
                                   " WHERE ItemID = ?1 AND FacilityID = ?2"));
    }
    std::string operator()(double item, int facility) {
        if (!st_) return {};
        // The statement is reset before re-binding so that one statement serves every line. No
        // row, or a NULL name, gives an empty string.
        st_->reset();
        st_->bindAll(item, facility);
        return st_->step() && !st_->isNull(0) ? st_->getText(0) : std::string();
    }

private:
    std::optional<db::Statement> st_;
};

// Cost per unit under the costing system: LIFO and Average pick their own fields, and FIFO or any
// other value falls through to CostPerFifo.
Value cost(Costing c, const ValueSet& v) {
    switch (c) {
    case Costing::LIFO: return v.CostPerLifo;
    case Costing::Average: return v.CostPerAvg;
    case Costing::FIFO: break;
    }
    return v.CostPerFifo;
}

// The same choice as cost, applied to the amount fields.
Value total(Costing c, const ValueSet& v) {
    switch (c) {
    case Costing::LIFO: return v.AmtLifo;
    case Costing::Average: return v.AmtAvg;
    case Costing::FIFO: break;
    }
    return v.AmtFifo;
}

// A missing timestamp gives an empty Value, so the DateTime cell is null.
Value date(OptTimestamp t) { return t ? Value(When{*t}) : Value(); }

// The lines of one kind, sorted by `key` (stable: the entry's order within a key).
template <class L, class Key>
std::vector<const L*> sorted(const std::vector<LedgerLine>& lines, Key key) {
    // The result holds pointers into `lines`, so it is valid only while `lines` lives unchanged.
    std::vector<const L*> out;
    for (const auto& l : lines)
        if (const auto* x = std::get_if<L>(&l)) out.push_back(x);
    // Lines with equal keys keep their entry order; for example, two receipts of item 5 at
    // facility 2 stay in the order they were entered.
    std::stable_sort(out.begin(), out.end(), [&](const L* a, const L* b) { return key(*a) < key(*b); });
    return out;
}

}  // namespace

Table receiveLineRows(db::Database& db, Costing costing, const std::vector<LedgerLine>& lines, OptTimestamp when) {
    Table t;
    // Each row below lists its values in exactly this column order, so a change to one must be
    // matched in the other.
    t.columns = {"ItemID", "ItemName", "Facility", "ReceiveQ", "TotalAmount", "NewCostPer",
                 "OldCostPer", "NewAmt", "OldAmt", "OldQty", "NewQty", "DateTime"};
    ItemNames names(db);
    // The pair compares facility first: facility 1 with item 9 comes before facility 2 with item
    // 3.
    for (const auto* r : sorted<ReceiveLine>(lines, [](const ReceiveLine& l) { return std::pair(l.Facility, l.ItemID); }))
        t.rows.push_back({r->ItemID, names(r->ItemID, r->Facility), std::int64_t{r->Facility}, r->ReceiveQ,
                          r->TotalAmount, cost(costing, r->New), cost(costing, r->Old), total(costing, r->New),
                          total(costing, r->Old), r->Old.Qty, r->New.Qty, date(when)});
    return t;
}

Table salesLineRows(db::Database& db, const std::vector<LedgerLine>& lines, OptTimestamp when) {
    Table t;
    t.columns = {"ItemID", "ItemName", "FacilityID", "SalesQty", "SalesAmt", "DateTime", "OldQty", "NewQty"};
    ItemNames names(db);
    for (const auto* s : sorted<SalesLine>(lines, [](const SalesLine& l) { return std::pair(l.FacilityID, l.ItemID); }))
        t.rows.push_back({s->ItemID, names(s->ItemID, s->FacilityID), std::int64_t{s->FacilityID}, s->SalesQty,
                          s->SalesAmt, date(when), s->Old.Qty, s->New.Qty});
    return t;
}

Table adjustLineRows(db::Database& db, Costing costing, const std::vector<LedgerLine>& lines) {
    Table t;
    t.columns = {"Facility", "ItemID", "ItemName", "Reason", "AdjustQ", "OldQty", "NewQty", "OldCostPer", "NewCostPer"};
    ItemNames names(db);
    for (const auto* a : sorted<AdjustLine>(lines, [](const AdjustLine& l) { return std::pair(l.Facility, l.ItemID); }))
        t.rows.push_back({std::int64_t{a->Facility}, a->ItemID, names(a->ItemID, a->Facility), a->Reason, a->AdjustQ,
                          a->Old.Qty, a->New.Qty, cost(costing, a->Old), cost(costing, a->New)});
    return t;
}

Table transferLineRows(db::Database& db, const std::vector<LedgerLine>& lines) {
    Table t;
    t.columns = {"ItemID", "ItemName", "FromFacility", "ToFacility", "TransferQty",
                 "FromOldQty", "FromNewQty", "ToOldQty", "ToNewQty"};
    ItemNames names(db);
    // Sorting and the name lookup both use the source facility; no name is read at the
    // destination.
    for (const auto* x :
         sorted<TransferLine>(lines, [](const TransferLine& l) { return std::pair(l.FromFacility, l.ItemID); }))
        t.rows.push_back({x->ItemID, names(x->ItemID, x->FromFacility), std::int64_t{x->FromFacility},
                          std::int64_t{x->ToFacility}, x->TransferQty, x->FromOld.Qty, x->FromNew.Qty, x->ToOld.Qty,
                          x->ToNew.Qty});
    return t;
}

Table superTransferLineRows(db::Database& db, const std::vector<LedgerLine>& lines) {
    Table t;
    t.columns = {"FromItemID", "FromItemName", "ToItemID", "ToItemName", "FacilityID",
                 "TransferQty", "FromOldQty", "FromNewQty", "ToOldQty", "ToNewQty"};
    ItemNames names(db);
    // Sorted by destination item first. Each row reads two names, both at the one facility of the
    // line.
    for (const auto* x : sorted<SuperManualTransferLine>(
             lines, [](const SuperManualTransferLine& l) { return std::pair(l.ToItemID, l.FromItemID); }))
        t.rows.push_back({x->FromItemID, names(x->FromItemID, x->FacilityID), x->ToItemID,
                          names(x->ToItemID, x->FacilityID), std::int64_t{x->FacilityID}, x->TransferQty,
                          x->FromOld.Qty, x->FromNew.Qty, x->ToOld.Qty, x->ToNew.Qty});
    return t;
}

}  // namespace arvo::reporting
