/*
 * Backs the purchase order windows: it lists, finalizes, deletes, summarizes, prints and receives
 * orders whose headers and lines live in the POList store. A line's quantities are kept in its own
 * order unit, while OnOrder and ledger quantities are single units, so every path that crosses
 * between them multiplies or divides by unitSize. Each operation that writes opens one
 * db::Transaction and commits it only at the end, so a throw before commit leaves nothing saved.
 * Receiving runs line changes, validation, posting and the Received Qty updates in that order. On
 * any later failure it restores the ledger's in-memory running values, which the rollback does not
 * reach.
 */
#include "purchasing/PurchaseOrders.h"

#include <algorithm>
#include <cmath>

#include "app/Inventory.h"
#include "costing/Ledger.h"
#include "costing/Posting.h"
#include "platform/Database.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/ItemValues.h"
#include "store/VendorList.h"

namespace arvo::purchasing {

using namespace arvo::costing;
using store::tInventoryPOHeader;
using store::tInventoryPOLine;

namespace {

// Works on a copy, one byte at a time; casting to unsigned char first keeps std::toupper defined
// for bytes above 127.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Returns a copy of the stored header, so callers change their copy and write it back with SavePO;
// an unknown order throws OrderError before anything is written.
tInventoryPOHeader headerOf(tInventory& inv, int po) {
    auto h = inv.POList->GetPO(po);
    if (!h) throw OrderError("PO not found");
    return *h;
}

// What is still to come on a line, in its own unit (never below 0).
double openQty(const tInventoryPOLine& l) { return std::max(0.0, l.OrderQty - l.ReceivedQty); }

}  // namespace

// Both sides are upper-cased, so "pending" or "PENDING" in the store matches status::Pending.
bool isStatus(const std::string& value, const char* status) { return upper(value) == upper(status); }

// ---- Order units

std::vector<TOrderUnit> orderUnitsOf(const store::tInventoryItem& x) {
    // Index 0 is always Single Unit, and empty unit names are skipped, so indices shift: with
    // ReOrderUnit1 empty and ReOrderUnit2 named, DefaultType 1 selects unit 2. Sizes are copied
    // unchecked; defaultUnitOf checks them.
    std::vector<TOrderUnit> out{{SingleUnit, 1}};
    const std::pair<const std::string*, double> units[] = {
        {&x.ReOrderUnit1, x.PackageQty1}, {&x.ReOrderUnit2, x.PackageQty2}, {&x.ReOrderUnit3, x.PackageQty3}};
    for (const auto& [name, qty] : units)
        if (!name->empty()) out.push_back({*name, qty});
    return out;
}

TOrderUnit defaultUnitOf(const store::tInventoryItem& x) {
    const auto units = orderUnitsOf(x);
    // DefaultType 0, a negative value, or one past the listed units gives Single Unit; with two
    // named units the valid range is 1 to 2.
    if (x.DefaultType <= 0 || x.DefaultType >= static_cast<int>(units.size())) return units.front();
    const TOrderUnit& u = units[static_cast<size_t>(x.DefaultType)];
    // The negated test also catches NaN, which fails every comparison, so zero, negative, NaN or
    // infinite sizes all fall back to Single Unit.
    if (!(u.quantity > 0) || !std::isfinite(u.quantity)) return units.front();
    return u;
}

// Names are tried in order 1, 2, 3 and the first match wins. An empty unit skips the match, so an
// empty ReOrderUnitN never pairs with an empty line unit. Example: unit equals ReOrderUnit2 with
// PackageQty2 12 gives 12; PackageQty2 0 gives 1.
double unitSize(const store::tInventoryItem& x, const std::string& unit) {
    double size = 1;
    if (!unit.empty()) {
        if (unit == x.ReOrderUnit1) size = x.PackageQty1;
        else if (unit == x.ReOrderUnit2) size = x.PackageQty2;
        else if (unit == x.ReOrderUnit3) size = x.PackageQty3;
    }
    // A unit without a usable size counts single units rather than nothing.
    return size > 0 && std::isfinite(size) ? size : 1;
}

// The item is looked up at the line's own facility, not the order header's facility.
double unitSize(tInventory& inv, const tInventoryPOLine& line) {
    auto x = inv.ItemList->GetItem(line.Facility, line.ItemID);
    return x ? unitSize(*x, line.OrderUnit) : 1;
}

// ---- Look-ups of the windows

std::vector<Choice> facilitiesOfItem(tInventory& inv, double item) {
    // The LEFT JOIN keeps a facility that stocks the item but has no row in the facility list; it
    // comes back with an empty name instead of being dropped.
    inv.ItemList->OpenTable();
    inv.FacilityList->OpenTable();
    std::vector<Choice> out;
    auto st = inv.session().db().prepare(
        "SELECT i.FacilityID, f.FacilityName FROM tInventoryItemList i "
        "LEFT JOIN tInventoryFacilityList f ON f.FacilityID = i.FacilityID WHERE i.ItemID = ?1 ORDER BY i.FacilityID");
    st.bind(1, item);
    while (st.step()) out.push_back({static_cast<int>(st.getInt(0)), st.isNull(1) ? "" : st.getText(1)});
    return out;
}

std::vector<Choice> vendorsOfItem(tInventory& inv, const store::tInventoryItem& x) {
    std::vector<Choice> out;
    // Zero means unset. A vendor set in two slots appears once, and ids that GetVendor does not
    // find are left out; the order stays primary, secondary, tertiary.
    for (int id : {x.PrimaryVendorID, x.SecondaryVendorID, x.TertiaryVendorID}) {
        if (id == 0) continue;
        if (std::any_of(out.begin(), out.end(), [&](const Choice& c) { return c.id == id; })) continue;
        if (auto v = inv.VendorList->GetVendor(id)) out.push_back({id, v->VendorName});
    }
    return out;
}

std::vector<Choice> allVendors(tInventory& inv) {
    std::vector<Choice> out;
    // The identifier comes from the vendor record, not the container key, in the container's
    // iteration order.
    for (const auto& [id, v] : inv.VendorList->GetVendorObjectList()) out.push_back({v.VendorId, v.VendorName});
    return out;
}

// ---- The list

const char* viewCaption(View v) {
    // A value outside the enum's cases falls through to an empty caption.
    switch (v) {
    case View::All: return "View All Orders";
    case View::Open: return "View Open Orders";
    case View::Pending: return "View Pending Orders";
    case View::Received: return "View Received Orders";
    case View::Deleted: return "View Deleted Orders";
    case View::Modified: return "View Modified Items";
    }
    return "";
}

// Matching ignores case, and the stored status text "User Delete" also selects the Deleted view;
// any other name gives no view.
std::optional<View> viewFromName(const std::string& name) {
    const std::string n = upper(name);
    if (n == "ALL") return View::All;
    if (n == "OPEN") return View::Open;
    if (n == "PENDING") return View::Pending;
    if (n == "RECEIVED") return View::Received;
    if (n == "DELETED" || n == "USER DELETE") return View::Deleted;
    if (n == "MODIFIED") return View::Modified;
    return std::nullopt;
}

// The deleted filter runs before the view test, so View::Deleted with viewDeleted false always
// returns an empty list.
std::vector<tInventoryPOHeader> listOrders(tInventory& inv, View v, bool viewDeleted) {
    std::vector<tInventoryPOHeader> out;
    for (auto& [id, h] : inv.POList->GetPOObjectList()) {
        const bool deleted = isStatus(h.Status, status::UserDelete);
        if (deleted && !viewDeleted) continue;
        bool take = false;
        switch (v) {
        case View::All: take = true; break;
        case View::Open: take = isStatus(h.Status, status::Open); break;
        case View::Pending: take = isStatus(h.Status, status::Pending); break;
        case View::Received: take = isStatus(h.Status, status::Received); break;
        case View::Deleted: take = deleted; break;
        // Modified ignores status, so an Open, Pending or Received order with ItemsModified set is
        // listed.
        case View::Modified: take = h.ItemsModified; break;
        }
        if (take) out.push_back(std::move(h));
    }
    // Reverses the store's iteration order; newest first holds only if that order is oldest first.
    std::reverse(out.begin(), out.end());  // newest first
    return out;
}

// Only Open becomes Pending. A refusal throws before SavePO, and the uncommitted transaction
// leaves the header as it was.
void finalizeOrder(tInventory& inv, int po) {
    db::Transaction tx(inv.session().db());
    auto h = headerOf(inv, po);
    if (!isStatus(h.Status, status::Open)) throw OrderError("Only open orders can be finalized");
    h.Status = status::Pending;
    inv.POList->SavePO(po, h);
    tx.commit();
}

// A Pending order records the reason; an Open order keeps its old Reason even when one is passed.
void deleteOrder(tInventory& inv, int po, const std::string& reason) {
    auto& db = inv.session().db();
    db::Transaction tx(db);
    auto h = headerOf(inv, po);
    const bool pending = isStatus(h.Status, status::Pending);
    if (!isStatus(h.Status, status::Open) && !pending)
        throw OrderError("Only Open and Pending orders can be deleted");
    if (pending) h.Reason = reason;
    h.Status = status::UserDelete;
    inv.POList->SavePO(po, h);
    // What a line still had to bring is no longer on order; what it brought
    // already left OnOrder when it was received. A missing item is skipped.
    store::ItemValues values(db);
    for (const auto& l : inv.POList->PO.GetPOLines(po)) {
        if (isStatus(l.Status, status::LineDeleted)) continue;
        // Example: 5 cases ordered, 2 received, case size 12, gives (5 - 2) x 12 = 36 single units
        // leaving OnOrder.
        const double open = openQty(l) * unitSize(inv, l);
        if (open > 0) values.moveOnOrder(l.ItemID, l.Facility, -open);
    }
    tx.commit();
}

// Rereads the stored header by edited.POID and copies only the six ship-to fields, so any other
// edits in the passed header are dropped.
void saveShipTo(tInventory& inv, const tInventoryPOHeader& edited) {
    db::Transaction tx(inv.session().db());
    auto h = headerOf(inv, edited.POID);
    if (!isStatus(h.Status, status::Open)) throw OrderError("Only open orders can change their ship-to");
    h.ShipName = edited.ShipName;
    h.ShipAdd1 = edited.ShipAdd1;
    h.ShipAdd2 = edited.ShipAdd2;
    h.ShipCity = edited.ShipCity;
    h.ShipState = edited.ShipState;
    h.ShipZip = edited.ShipZip;
    inv.POList->SavePO(h.POID, h);
    tx.commit();
}

// Only Open and Pending orders count. Each amount uses the full Order Qty, received part included,
// rounded to a whole number first.
Summary summarize(tInventory& inv) {
    Summary s;
    for (const auto& [id, h] : inv.POList->GetPOObjectList()) {
        const bool open = isStatus(h.Status, status::Open);
        if (!open && !isStatus(h.Status, status::Pending)) continue;
        (open ? s.openCount : s.pendingCount)++;
        Money amount;
        for (const auto& l : inv.POList->PO.GetPOLines(h.POID)) {
            if (isStatus(l.Status, status::LineDeleted)) continue;
            // The cost is per single unit, the quantity in the line's unit.
            amount += l.Cost.mulQty(std::round(l.OrderQty) * unitSize(inv, l));
        }
        (open ? s.openAmount : s.pendingAmount) += amount;
    }
    return s;
}

// ---- The printed order

PrintedOrder printedOrder(tInventory& inv, int po) {
    // A missing vendor or facility leaves that address with empty fields rather than failing.
    PrintedOrder p;
    p.header = headerOf(inv, po);
    if (auto v = inv.VendorList->GetVendor(p.header.VendorID))
        p.vendor = {v->VendorName, v->Address1, v->Address2, v->City, v->StateAb, v->Zip};
    if (auto f = inv.FacilityList->GetFacility(p.header.Facility))
        p.facility = {f->FacilityName, f->Address1, f->Address2, f->City, f->StateAb, f->Zip};
    const auto& h = p.header;
    p.shipTo = {h.ShipName, h.ShipAdd1, h.ShipAdd2, h.ShipCity, h.ShipState, h.ShipZip};
    for (const auto& l : inv.POList->PO.GetPOLines(po)) {
        if (isStatus(l.Status, status::LineDeleted)) continue;
        PrintedLine r;
        r.item = l.ItemID;
        r.unit = l.OrderUnit;
        r.orderQty = l.OrderQty;
        r.cost = l.Cost;
        // Looked up at the order's facility, as the order is printed for it.
        if (auto x = inv.ItemList->GetItem(h.Facility, l.ItemID)) {
            r.name = x->ItemName;
            r.mfgId = x->MfgsID;
            r.unitSize = unitSize(*x, l.OrderUnit);
        } else {
            // The name marks the missing item; mfgId stays empty and unitSize stays 1, so the
            // amount is Order Qty x Cost.
            r.name = "Not Found";
        }
        // Example: 4 cases of 6 at 2.00 a single unit gives 4 x 6 x 2.00 = 48.00.
        r.amount = l.Cost.mulQty(l.OrderQty * r.unitSize);
        p.total += r.amount;
        p.lines.push_back(std::move(r));
    }
    return p;
}

// ---- Receiving

std::vector<LedgerLine> openReceiveLines(tInventory& inv, LedgerService& ledger, int po) {
    // Each line's existence and values come from the ledger's posting tables, while unitSize reads
    // the inventory item list.
    std::vector<LedgerLine> out;
    for (const auto& l : inv.POList->PO.GetPOLines(po)) {
        if (isStatus(l.Status, status::LineDeleted)) continue;
        auto x = ledger.posting().GetItem(l.Facility, l.ItemID);
        if (!x) continue;  // nothing can be posted for a missing item
        const double q = openQty(l) * unitSize(inv, l);
        // Skips lines that are fully received or over-received, and those whose remainder only
        // differs from 0 within sameQuantity's tolerance.
        if (!(q > 0) || sameQuantity(q, 0)) continue;
        ReceiveLine r;
        r.Facility = l.Facility;
        r.ItemID = l.ItemID;
        r.ReceiveQ = q;
        r.TotalAmount = l.Cost.mulQty(q);
        r.Old = x->values();
        // The preview starts from the item's current values alone, not from other lines in this
        // draft.
        r.New = entry::previewReceive(r.Old, q, r.TotalAmount);
        out.emplace_back(r);
    }
    return out;
}

namespace {

// Remove takes the whole open remainder off OnOrder and records it, in the line's unit, as
// ChangedQty. Modify stores old minus new as ChangedQty and moves OnOrder by minus that times the
// unit size. Example, case size 12: 10 to 6 cases gives ChangedQty 4 and OnOrder -48; 10 to 12
// cases gives ChangedQty -2 and OnOrder +24.
void applyChange(tInventory& inv, store::ItemValues& values, tInventoryPOHeader& h, const LineChange& c) {
    auto line = inv.POList->PO.GetPOLine(h.POID, c.item, c.facility);
    if (!line || isStatus(line->Status, status::LineDeleted)) throw OrderError("Item not found in Table");
    const double size = unitSize(inv, *line);
    if (c.kind == LineChange::Remove) {
        // The line's own item at the line's facility stops waiting for what
        // the line still had to bring, in single units.
        values.moveOnOrder(c.item, c.facility, -openQty(*line) * size);
        line->Status = status::LineDeleted;
        line->ChangedQty = openQty(*line);
        h.ItemsDeleted = true;
    } else {
        if (!std::isfinite(c.newOrderQty) || c.newOrderQty < 0)
            throw OrderError("The order quantity must be a number of 0 or more");
        line->ChangedQty = line->OrderQty - c.newOrderQty;
        line->OrderQty = c.newOrderQty;
        line->QtyModified = true;
        values.moveOnOrder(c.item, c.facility, -line->ChangedQty * size);
        h.ItemsModified = true;
    }
    line->Reason = c.reason;
    inv.POList->PO.SavePOLine(h.POID, c.item, c.facility, *line);
}

// saved is taken before any work, so a failure can return the running values to their state before
// the call.
ReceiptResult receive(tInventory& inv, LedgerService& ledger, int po, const entry::EntryDraft& draft,
                      const std::vector<LineChange>& changes, Timestamp at, bool full) {
    auto& db = inv.session().db();
    const auto saved = ledger.posting().runningValues();
    bool postedOnce = false;
    try {
        db::Transaction tx(db);
        auto h = headerOf(inv, po);
        if (!isStatus(h.Status, status::Pending)) throw OrderError("Only pending orders can be received");
        if (draft.type() != EntryType::Receive) throw OrderError("A purchase order is received by a receive entry");
        store::ItemValues values(db);
        // Changes run before draft validation, so a line removed here cannot be received in the
        // same call.
        for (const auto& c : changes) applyChange(inv, values, h, c);
        // Every line received must be a line of the order still to come.
        for (const auto& l : draft.lines()) {
            // std::get throws std::bad_variant_access for a line that is not a ReceiveLine; the
            // catch below passes it on.
            const auto& r = std::get<ReceiveLine>(l);
            auto line = inv.POList->PO.GetPOLine(po, r.ItemID, r.Facility);
            if (!line || isStatus(line->Status, status::LineDeleted))
                throw OrderError("Can not receive this item to this facility");
        }
        entry::EntryDraft toPost(EntryType::Receive);
        for (const auto& l : draft.lines())
            if (std::get<ReceiveLine>(l).ReceiveQ != 0) toPost.put(l);  // a line received with nothing moves nothing

        CommitOptions options;
        options.purchaseOrder = true;
        ReceiptResult out;
        // postedOnce is set after posting, so any later throw restores the ledger's running
        // values, which a database rollback does not reset.
        out.posted = entry::postDraft(ledger, toPost, at, options);
        postedOnce = true;

        const Timestamp now = nowTimestamp();
        for (const auto& l : toPost.lines()) {
            const auto& r = std::get<ReceiveLine>(l);
            // Every line in toPost was checked to exist on the order above, so the result is
            // dereferenced unchecked.
            auto line = *inv.POList->PO.GetPOLine(po, r.ItemID, r.Facility);
            // What arrived is in single units; the line counts its own unit.
            line.ReceivedQty += r.ReceiveQ / unitSize(inv, line);
            // Snaps a near-equal total to Order Qty, so a division remainder does not leave the
            // line slightly open.
            if (sameQuantity(line.ReceivedQty, line.OrderQty)) line.ReceivedQty = line.OrderQty;
            line.ReceiveDate = now;
            inv.POList->PO.SavePOLine(po, r.ItemID, r.Facility, line);
        }
        double left = 0;
        for (const auto& l : inv.POList->PO.GetPOLines(po))
            if (!isStatus(l.Status, status::LineDeleted)) left += openQty(l);
        // full marks the order Received even when lines were skipped, for example because their
        // item was missing from the ledger.
        out.orderReceived = full || !(left > 0) || sameQuantity(left, 0);
        if (out.orderReceived) {
            h.Status = status::Received;
            h.ReceiveDate = now;
        }
        inv.POList->SavePO(po, h);
        tx.commit();
        return out;
    } catch (...) {
        // Reloading totals is best effort; its own errors are swallowed so the original exception
        // is the one rethrown.
        if (postedOnce) {
            // The entry went with the rollback: the running values go back too.
            ledger.posting().setRunningValues(saved);
            try {
                inv.loadTotals();
            } catch (...) {
            }
            ledger.forgetTables();
        }
        throw;
    }
}

}  // namespace

ReceiptResult receiveOrder(tInventory& inv, LedgerService& ledger, int po, const entry::EntryDraft& draft,
                           const std::vector<LineChange>& changes, Timestamp at) {
    // The order is marked Received only when nothing is left open.
    return receive(inv, ledger, po, draft, changes, at, false);
}

// The status is checked before openReceiveLines builds the draft; receive checks it again inside
// its transaction.
ReceiptResult receiveFull(tInventory& inv, LedgerService& ledger, int po, Timestamp at) {
    {
        auto h = inv.POList->GetPO(po);
        if (!h) throw OrderError("Not Found");
        if (!isStatus(h->Status, status::Pending)) throw OrderError("Only pending orders can be received");
    }
    entry::EntryDraft draft(EntryType::Receive);
    draft.assign(openReceiveLines(inv, ledger, po));
    // Passing no changes and full true marks the order Received even if some lines yielded no
    // receive line.
    return receive(inv, ledger, po, draft, {}, at, true);
}

}  // namespace arvo::purchasing
