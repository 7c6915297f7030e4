/*
 * Provides the functions behind entry editing. An EntryDraft keeps the lines of one entry type
 * together with a parallel list of identity strings, so putting a line for the same item and
 * facilities replaces the old one instead of adding a second. postDraft and redateEntry each write
 * through the LedgerService inside one transaction. The facility and item lookups read the tables
 * directly. The preview functions compute the values a line would leave before it is posted, and
 * shownCost and shownTotal pick the figure for the configured costing system.
 */
#include "entry/EntryDraft.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "config/CostingSystem.h"
#include "costing/CostingMath.h"
#include "costing/Recalculate.h"
#include "platform/Database.h"
#include "app/Inventory.h"
#include "store/SuperItemList.h"

namespace arvo::entry {

using namespace arvo::costing;

// Builds the key by which a draft tells lines apart: item and facilities joined with "/". For
// example, a transfer of item 12 from facility 1 to 2 gives itemIdText(12) + "/1/2". Transfers
// include both facilities and super manual transfers both items, so lines differing only in the
// destination stay separate. Quantities and costs are not part of the key.
std::string lineIdentity(const LedgerLine& line) {
    return std::visit(
        [](const auto& l) -> std::string {
            using T = std::decay_t<decltype(l)>;
            if constexpr (std::is_same_v<T, TransferLine>)
                return itemIdText(l.ItemID) + "/" + std::to_string(l.FromFacility) + "/" +
                       std::to_string(l.ToFacility);
            else if constexpr (std::is_same_v<T, SuperManualTransferLine>)
                return itemIdText(l.FromItemID) + "/" + itemIdText(l.ToItemID) + "/" + std::to_string(l.FacilityID);
            else if constexpr (std::is_same_v<T, ReceiveLine> || std::is_same_v<T, AdjustLine>)
                return itemIdText(l.ItemID) + "/" + std::to_string(l.Facility);
            else
                return itemIdText(l.ItemID) + "/" + std::to_string(l.FacilityID);
        },
        line);
}

// A linear search of index_ by the probe's identity alone, so the cost grows with the number of
// lines.
std::optional<size_t> EntryDraft::find(const LedgerLine& probe) const {
    const std::string id = lineIdentity(probe);
    auto it = std::find(index_.begin(), index_.end(), id);
    if (it == index_.end()) return std::nullopt;
    return static_cast<size_t>(it - index_.begin());
}

// Throws logic_error for a line of another entry type. A line with the same identity is
// overwritten in place and keeps its position. Returns that position and whether the line was
// newly added.
std::pair<size_t, bool> EntryDraft::put(const LedgerLine& line) {
    if (entryTypeOf(line) != type_) throw std::logic_error("A line of another kind of entry");
    if (auto i = find(line)) {
        lines_[*i] = line;
        return {*i, false};
    }
    lines_.push_back(line);
    index_.push_back(lineIdentity(line));
    return {lines_.size() - 1, true};
}

// lines_ and index_ must keep the same length and order, so both erase the same position. index
// must be below the line count.
void EntryDraft::remove(size_t index) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    index_.erase(index_.begin() + static_cast<std::ptrdiff_t>(index));
}

void EntryDraft::assign(std::vector<LedgerLine> lines) {
    clear();
    for (auto& l : lines) {
        // The identity is taken before l is moved from.
        index_.push_back(lineIdentity(l));
        lines_.push_back(std::move(l));
    }
}

// Creating the header, adding the lines and committing happen in one transaction, so a failure
// leaves no part of the entry behind. dateTime falls back to at when the header has no time.
PostedEntry postDraft(LedgerService& ledger, const EntryDraft& draft, Timestamp at, const CommitOptions& options) {
    auto& db = ledger.database();
    PostedEntry out;
    try {
        db::Transaction tx(db);
        auto h = ledger.createEntry(draft.type(), std::nullopt, at);
        ledger.addLines(h.LedgerID, draft.lines());
        out.result = commitAndMark(ledger, h.LedgerID, options);
        out.ledgerId = h.LedgerID;
        out.dateTime = h.DateTime.value_or(at);
        tx.commit();
    } catch (...) {
        // The header and lines went with the rollback; so may have the
        // tables the service believes checked.
        ledger.forgetTables();
        throw;
    }
    return out;
}

// Records the old time and position, changes the time, then reads the new position. Recalculation
// is raised only when the entry moved. Everything runs under one transaction.
Redated redateEntry(LedgerService& ledger, std::int64_t ledgerId, Timestamp at) {
    auto& db = ledger.database();
    Redated r;
    db::Transaction tx(db);
    auto h = ledger.header(ledgerId);
    if (!h) throw PostingError("There is no ledger entry " + std::to_string(ledgerId));
    // A header without a time takes at as its old time.
    r.oldTime = h->DateTime.value_or(at);
    r.oldPosition = ledger.position(ledgerId);
    // Setting the same time is skipped. Otherwise SetLedgerDateTime's result is kept as the new
    // time, which need not equal at.
    r.newTime = h->DateTime == at ? at : ledger.SetLedgerDateTime(ledgerId, at);
    r.newPosition = ledger.position(ledgerId);
    if (r.moved()) raiseRecalculationForRedate(ledger, ledgerId, r.oldTime, r.newTime);
    tx.commit();
    return r;
}

std::vector<FacilityChoice> facilitiesOfItem(LedgerService& ledger, double item) {
    ledger.count();  // the item table is checked
    auto& db = ledger.database();
    std::vector<FacilityChoice> out;
    // Without a facility table, the query selects NULL for every name, and each choice gets an
    // empty name.
    const bool names = db.tableExists("tInventoryFacilityList");
    auto st = db.prepare(names ? "SELECT i.FacilityID, f.FacilityName FROM tInventoryItemList i "
                                 "LEFT JOIN tInventoryFacilityList f ON f.FacilityID = i.FacilityID "
                                 "WHERE i.ItemID = ?1 ORDER BY i.FacilityID"
                               : "SELECT FacilityID, NULL FROM tInventoryItemList WHERE ItemID = ?1 "
                                 "ORDER BY FacilityID");
    st.bind(1, item);
    while (st.step()) out.push_back({static_cast<int>(st.getInt(0)), st.isNull(1) ? "" : st.getText(1)});
    return out;
}

std::vector<FacilityChoice> allFacilities(LedgerService& ledger) {
    auto& db = ledger.database();
    std::vector<FacilityChoice> out;
    if (!db.tableExists("tInventoryFacilityList")) return out;
    auto st = db.prepare("SELECT FacilityID, FacilityName FROM tInventoryFacilityList ORDER BY FacilityID");
    while (st.step()) out.push_back({static_cast<int>(st.getInt(0)), st.isNull(1) ? "" : st.getText(1)});
    return out;
}

// Returns nullopt when posting has no such item at that facility. If the item table has no
// matching row, the name fields stay empty and the price stays zero.
std::optional<ItemInfo> itemInfo(LedgerService& ledger, int facility, double item) {
    auto x = ledger.posting().GetItem(facility, item);
    if (!x) return std::nullopt;
    ItemInfo out;
    out.status = store::itemState(x->ItemStatus);
    out.salesUnit = x->SalesUnit;
    out.defaultCost = x->DefaultCost;
    out.values = x->values();
    auto st = ledger.database().prepare(
        "SELECT ItemName, MfgsID, Price1 FROM tInventoryItemList WHERE ItemID = ?1 AND FacilityID = ?2");
    st.bindAll(item, facility);
    if (st.step()) {
        out.name = st.isNull(0) ? "" : st.getText(0);
        out.mfgId = st.isNull(1) ? "" : st.getText(1);
        out.price1 = st.isNull(2) ? Money() : Money::fromUnits(st.getInt(2));
    }
    return out;
}

// Returns the other items under the same super item at the same facility, each listed once and in
// ascending order. The list is empty when the item has no super item there.
std::vector<double> otherKids(tInventory& inventory, double item, int facility) {
    auto& kids = inventory.SuperItemList->SuperKidsList;
    std::vector<double> out;
    auto super = kids.SuperItemOf(item, facility);
    if (!super) return out;
    for (const auto& k : kids.GetKidsOf(*super))
        if (k.FacilityID == facility && k.ItemID != item &&
            std::find(out.begin(), out.end(), k.ItemID) == out.end())
            out.push_back(k.ItemID);
    std::sort(out.begin(), out.end());
    return out;
}

// Example with stock: o.Qty 10, r 5 and A 30 give a new quantity of 15, all three totals grow by
// 30, and the LIFO unit cost becomes 6. FIFO keeps the old unit cost because the oldest layer
// stays first, and the average is the new total divided by 15.
ValueSet previewReceive(const ValueSet& o, double r, Money A) {
    ValueSet n;
    n.Qty = o.Qty + r;
    if (n.Qty <= 0) return n;  // every value 0
    const Money unit = r != 0 ? A.divQty(r) : Money();
    if (o.Qty > 0) {
        n.AmtFifo = o.AmtFifo + A;
        n.AmtLifo = o.AmtLifo + A;
        n.AmtAvg = o.AmtAvg + A;
    } else if (o.Qty == 0) {  // stock of none starts the totals afresh, as posting does
        n.AmtFifo = n.AmtLifo = n.AmtAvg = A;
    } else {
        // Stock below zero: the receipt first covers the shortage, and the totals are its cost
        // scaled to the quantity left. For example, o.Qty -2, r 5 and A 30 give 30 × 3 / 5 = 18.
        n.AmtFifo = n.AmtLifo = n.AmtAvg = r != 0 ? A.mulQty(n.Qty).divQty(r) : Money();
    }
    n.CostPerFifo = o.Qty > 0 ? o.CostPerFifo : unit;
    n.CostPerLifo = unit;
    n.CostPerAvg = n.AmtAvg.divQty(n.Qty);
    return n;
}

ValueSet previewRemoval(LedgerService& ledger, int facility, double item, const ValueSet& o, double q) {
    ValueSet n;
    n.Qty = o.Qty - q;
    // Removing all the stock or more leaves every value at zero.
    if (n.Qty <= 0) return n;
    // Asks posting what taking q from the oldest layers (FIFO) and then from the newest (LIFO)
    // would cost. Each result is subtracted from the matching old total.
    const RemovalPreview fifo = ledger.posting().AdjustItem(q, LayerEnd::Oldest, facility, item);
    n.CostPerFifo = fifo.costPerUnit;
    n.AmtFifo = o.AmtFifo - fifo.amount;
    const RemovalPreview lifo = ledger.posting().AdjustItem(q, LayerEnd::Newest, facility, item);
    n.CostPerLifo = lifo.costPerUnit;
    n.AmtLifo = o.AmtLifo - lifo.amount;
    n.CostPerAvg = o.CostPerAvg;
    // Average keeps its unit cost, and its total falls by q at that cost via Money::linear with
    // the negated cost.
    n.AmtAvg = o.Qty > 0 ? Money::linear(o.AmtAvg, -o.CostPerAvg, q) : o.CostPerAvg.mulQty(n.Qty - o.Qty);
    return n;
}

// A given cost sets the unit cost for all three methods; without one, each method keeps its own
// old unit cost. With stock, the total grows by q at that cost. With none, the total is rebuilt as
// cost times the new quantity: o.Qty -3, q 5 and cost 2 give 2 × 2 = 4.
ValueSet previewAddition(const ValueSet& o, double q, std::optional<Money> cost) {
    ValueSet n;
    n.Qty = o.Qty + q;
    auto one = [&](Money oldCost, Money oldTotal, Money& newCost, Money& newTotal) {
        const Money c = cost.value_or(oldCost);
        newTotal = o.Qty > 0 ? Money::linear(oldTotal, c, q) : c.mulQty(n.Qty);
        newCost = c;
    };
    one(o.CostPerFifo, o.AmtFifo, n.CostPerFifo, n.AmtFifo);
    one(o.CostPerLifo, o.AmtLifo, n.CostPerLifo, n.AmtLifo);
    one(o.CostPerAvg, o.AmtAvg, n.CostPerAvg, n.AmtAvg);
    if (o.Qty > 0) n.CostPerFifo = o.CostPerFifo;  // the oldest layer stays first
    // The average unit cost is recomputed from the new total, and only while stock remains.
    if (n.Qty > 0) n.CostPerAvg = n.AmtAvg.divQty(n.Qty);
    return n;
}

// Any costing system other than LIFO and Average shows the FIFO unit cost.
Money shownCost(const ValueSet& v) {
    switch (costingSystem()) {
    case Costing::LIFO: return v.CostPerLifo;
    case Costing::Average: return v.CostPerAvg;
    default: return v.CostPerFifo;
    }
}

// Follows the same choice as shownCost, so a displayed total always matches the displayed unit
// cost's method.
Money shownTotal(const ValueSet& v) {
    switch (costingSystem()) {
    case Costing::LIFO: return v.AmtLifo;
    case Costing::Average: return v.AmtAvg;
    default: return v.AmtFifo;
    }
}

}  // namespace arvo::entry
