/*
 * Collects purchase order lines in memory and turns them into stored orders. An Edit or View
 * builder loads the order's stored lines into `lines_` and their outstanding single units into
 * `stored_`. `put`, `remove` and the two bulk rules change only `lines_`; the bulk rules read the
 * item table directly through `scanItems`. `generate` rewrites the lines, splits them into one
 * header per facility and vendor, and moves each item's OnOrder by the difference between `lines_`
 * and `stored_`, all in one transaction. It then resets `stored_` to the written lines, so a later
 * `generate` moves OnOrder only by later changes.
 */
#include "purchasing/OrderBuilder.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "app/Inventory.h"
#include "platform/Database.h"
#include "costing/Season.h"
#include "platform/Frontend.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/ItemValues.h"
#include "store/VendorList.h"

namespace arvo::purchasing {

using costing::inReOrderSeason;
using store::tInventoryPOHeader;
using store::tInventoryPOLine;

namespace {

using Key = std::pair<double, int>;

// A missing start date, or one in the year 1899, means no season. Otherwise both ends are shown as
// month-day, for example "12-01..01-31"; a missing end date is formatted from timestamp 0.
std::string seasonText(OptTimestamp from, OptTimestamp to) {
    if (!from || toQDateTime(*from).date().year() == 1899) return "always";
    auto md = [](OptTimestamp t) { return toQDateTime(t.value_or(0)).date().toString("MM-dd").toStdString(); };
    return md(from) + ".." + md(to);
}

// Uses default stream formatting, so 12 prints as "12" and 2.5 as "2.5".
std::string qtyText(double q) {
    std::ostringstream os;
    os << q;
    return os.str();
}

// The 1e-9 tolerance lets rounding noise such as 2.9999999999 count as whole, while 2.5 does not.
bool isWhole(double q) { return std::abs(q - std::round(q)) < 1e-9; }

// The fields of an item the bulk rules read, straight from one scan of the
// item table.
struct ItemRow {
    double item = 0;
    int facility = 0;
    int status = 0;
    bool standing = false, lowPoint = false;
    double standingQty = 0, reOrderPoint = 0, reOrderQty = 0, reOrderFrom = 0;
    double onHand = 0, onOrder = 0;
    Money defaultCost;
    int primaryVendor = 0;
    OptTimestamp from, to;
    store::tInventoryItem units;  // the order units and DefaultType only
};

// Calls `each` for every item row matching the extra condition; `bind`
// binds its parameters from ?1.
template <class Bind, class Each>
void scanItems(db::Database& db, const std::string& where, Bind bind, Each each) {
    // The base query leaves out statuses 1 and 2, the same ones `put` refuses, and counts a NULL
    // status as 0. `where` must begin with " AND", and the column numbers read below must follow
    // this SELECT list; the ORDER BY fixes the scan order by item, then facility.
    auto st = db.prepare(
        "SELECT ItemID, FacilityID, ItemStatus, Standing, StandingQty, LowPoint, ReOrderPoint, ReOrderQty, "
        "ReOrderFromID, QuantityOnHand, OnOrder, DefaultCost, PrimaryVendorID, DateFrom, DateTo, DefaultType, "
        "ReOrderUnit1, PackageQty1, ReOrderUnit2, PackageQty2, ReOrderUnit3, PackageQty3 "
        "FROM tInventoryItemList WHERE COALESCE(ItemStatus, 0) NOT IN (1, 2)" +
        where + " ORDER BY ItemID, FacilityID");
    // Parameters are bound before the first step.
    bind(st);
    // One row object is reused for every step; each step overwrites all of its fields, so no value
    // carries over from the row before.
    ItemRow r;
    // NULL numbers read as 0 and NULL text as empty, so a missing quantity later fails the "not
    // above 0" checks instead of throwing.
    auto d = [&](int c) { return st.isNull(c) ? 0.0 : st.getDouble(c); };
    auto i = [&](int c) { return st.isNull(c) ? std::int64_t(0) : st.getInt(c); };
    auto t = [&](int c) { return st.isNull(c) ? std::string() : st.getText(c); };
    while (st.step()) {
        r.item = d(0);
        r.facility = static_cast<int>(i(1));
        r.status = static_cast<int>(i(2));
        r.standing = i(3) != 0;
        r.standingQty = d(4);
        r.lowPoint = i(5) != 0;
        r.reOrderPoint = d(6);
        r.reOrderQty = d(7);
        r.reOrderFrom = d(8);
        r.onHand = d(9);
        r.onOrder = d(10);
        // DefaultCost is stored as whole money units.
        r.defaultCost = Money::fromUnits(i(11));
        r.primaryVendor = static_cast<int>(i(12));
        // Dates keep NULL as an empty optional, so `seasonText` and `inReOrderSeason` can tell
        // that no season was set.
        r.from = st.isNull(13) ? OptTimestamp() : OptTimestamp(st.getInt(13));
        r.to = st.isNull(14) ? OptTimestamp() : OptTimestamp(st.getInt(14));
        r.units.DefaultType = static_cast<int>(i(15));
        r.units.ReOrderUnit1 = t(16);
        r.units.PackageQty1 = d(17);
        r.units.ReOrderUnit2 = t(18);
        r.units.PackageQty2 = d(19);
        r.units.ReOrderUnit3 = t(20);
        r.units.PackageQty3 = d(21);
        // `each` gets a reference to the reused row and must copy anything it keeps.
        each(r);
    }
}

// Items already waiting on another open order (not the builder's own):
// a bulk run leaves them to it, so running it again adds nothing.
std::set<Key> onOtherOpenOrders(db::Database& db, int po) {
    // Returns (item, facility) keys from lines of other open orders. Header status is compared
    // without regard to case, and lines marked deleted are left out. The builder's own order is
    // excluded, so its own lines never count as waiting elsewhere.
    std::set<Key> out;
    auto st = db.prepare(
        "SELECT l.ItemID, l.Facility FROM tInventoryPO l JOIN tInventoryPOList h ON h.POID = l.POID "
        "WHERE UPPER(h.Status) = 'OPEN' AND l.POID <> ?1 AND UPPER(COALESCE(l.Status, '')) <> 'DELETED'");
    st.bind(1, po);
    while (st.step()) out.insert({st.getDouble(0), static_cast<int>(st.getInt(1))});
    return out;
}

// Every vendor number, used by the low stock rule to check that a primary vendor exists.
std::set<int> vendorIds(db::Database& db) {
    std::set<int> out;
    auto st = db.prepare("SELECT VendorID FROM tInventoryVendorList");
    while (st.step()) out.insert(static_cast<int>(st.getInt(0)));
    return out;
}

// The order of `single` single units in the item's default unit, rounded up
// to whole units of a package.
std::pair<TOrderUnit, double> inDefaultUnit(const store::tInventoryItem& units, double single) {
    // Example: the default unit is a case of 12 and 30 single units are wanted. 30/12 = 2.5, which
    // rounds up to 3 cases (36 single units). Subtracting 1e-9 keeps an exact 24/12 with rounding
    // noise at 2 cases rather than 3.
    const TOrderUnit u = defaultUnitOf(units);
    if (u.quantity == 1) return {u, single};
    return {u, std::ceil(single / u.quantity - 1e-9)};
}

// `many` is a suffix after the number: 3 gives "3 new items added".
std::string countText(int n, const char* none, const char* one, const char* many) {
    if (n == 0) return none;
    if (n == 1) return one;
    return std::to_string(n) + many;
}

}  // namespace

// The rule is compared by text, not by pointer. Example: "low stock: on hand 4, on order 0,
// re-order point 10, need 7, re-order qty 12, season always". Any other rule, such as "stored",
// prints only the shared part and the season.
std::string Explain::text() const {
    std::string s = std::string(rule) + ": on hand " + qtyText(onHand) + ", on order " + qtyText(onOrder);
    if (std::string_view(rule) == "standing") s += ", standing qty " + qtyText(standingQty);
    if (std::string_view(rule) == "low stock")
        s += ", re-order point " + qtyText(reOrderPoint) + ", need " + qtyText(need) + ", re-order qty " +
             qtyText(reOrderQty);
    return s + ", season " + season;
}

std::string BulkResult::message() const {
    return countText(added, "No new items added", "1 new item added", " new items added");
}

std::string GenerateResult::message() const {
    return countText(newOrders, "No new orders added", "1 new order added", " new orders added");
}

// A New builder reads nothing, so `facility_` and `vendor_` stay 0 and `stored_` stays empty.
OrderBuilder::OrderBuilder(tInventory& inv, int po, Mode mode) : inv_(inv), po_(po), mode_(mode) {
    if (mode_ != Mode::New) load();
}

// Every stored line enters `lines_`, but only lines not marked deleted count in `stored_`. Each
// counts its outstanding single units: (ordered − received), floored at 0, times the unit size.
// Example: 5 cases of 12 with 2 received gives 36. Edit on an order that is no longer open falls
// back to View.
void OrderBuilder::load() {
    auto h = inv_.POList->GetPO(po_);
    if (!h) throw OrderError("PO not found");
    facility_ = h->Facility;
    vendor_ = h->VendorID;
    if (mode_ == Mode::Edit && !isStatus(h->Status, status::Open)) mode_ = Mode::View;
    for (const auto& l : inv_.POList->PO.GetPOLines(po_)) {
        OrderLine o;
        o.item = l.ItemID;
        o.facility = l.Facility;
        o.vendor = l.VendorID;
        o.unit = {l.OrderUnit, unitSize(inv_, l)};
        o.orderQty = l.OrderQty;
        o.cost = l.Cost;
        o.explain.rule = "stored";
        lines_.push_back(o);
        if (!isStatus(l.Status, status::LineDeleted))
            stored_[{l.ItemID, l.Facility}] += std::max(0.0, l.OrderQty - l.ReceivedQty) * o.unit.quantity;
    }
}

// Linear search; returns the first line for the pair.
std::optional<size_t> OrderBuilder::find(double item, int facility) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].item == item && lines_[i].facility == facility) return i;
    return std::nullopt;
}

// Adds the builder's line and takes away what this order's stored lines already put into OnOrder.
// Example: stored OnOrder 50 includes 36 from this order, and the line is now 4 cases of 12 (48).
// The result is 50 + 48 − 36 = 62, floored at 0.
double OrderBuilder::onOrder(double item, int facility) {
    auto x = inv_.ItemList->GetItem(facility, item);
    if (!x) return 0;
    double now = x->OnOrder;
    if (auto i = find(item, facility)) now += lines_[*i].singleUnits();
    if (auto s = stored_.find({item, facility}); s != stored_.end()) now -= s->second;
    return std::max(0.0, now);
}

// The order of checks decides which message is shown. The inactive check applies only to an item
// that exists; the facility and vendor checks against the order apply only in Edit.
size_t OrderBuilder::put(const OrderLine& in) {
    if (mode_ == Mode::View) throw OrderError("This Purchase Order can only be viewed");
    if (in.item == 0) throw OrderError("Please enter an Item ID");
    if (in.facility == 0) throw OrderError("Please select a facility");
    if (mode_ == Mode::Edit && in.facility != facility_)
        throw OrderError("Cannot add an Item from another Facility to this Purchase Order");
    auto x = inv_.ItemList->GetItem(in.facility, in.item);
    if (x && (x->ItemStatus == 1 || x->ItemStatus == 2)) throw OrderError("This item is inactive or dead.");
    if (in.vendor == 0) throw OrderError("Please select a vendor");
    if (mode_ == Mode::Edit && in.vendor != vendor_)
        throw OrderError("Current Vendor is not listed as a Vendor for this Item");
    // A zero quantity asks for one. A negative or NaN quantity fails the next check, because NaN
    // is not equal to 0.
    if (in.orderQty == 0) throw OrderError("Please enter a quantity");
    if (!std::isfinite(in.orderQty) || in.orderQty < 0) throw OrderError("Please enter a quantity above 0");
    if (in.cost == Money()) throw OrderError("Please enter a cost");
    if (!(in.unit.quantity > 0) || !std::isfinite(in.unit.quantity))
        throw OrderError("Unit of Measure Quantity must be positive");
    // A package is ordered whole: 2.5 cases cannot be delivered.
    if (in.unit.quantity != 1 && !isWhole(in.orderQty))
        throw OrderError("Order whole units of " + in.unit.name + " (" + qtyText(in.unit.quantity) +
                         " single units each)");
    // A replaced line keeps its index, so the row position stays the same.
    if (auto i = find(in.item, in.facility)) {
        lines_[*i] = in;
        return *i;
    }
    lines_.push_back(in);
    return lines_.size() - 1;
}

// Erases by position, which shifts the indexes of every later line.
void OrderBuilder::remove(double item, int facility) {
    if (mode_ == Mode::View) throw OrderError("This Purchase Order can only be viewed");
    auto i = find(item, facility);
    if (!i) throw OrderError("Item not found in Table");
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*i));
}

// The line is counted in `added` only when it is really appended.
bool OrderBuilder::addBulk(OrderLine line, BulkResult& result) {
    if (find(line.item, line.facility)) return false;
    lines_.push_back(std::move(line));
    ++result.added;
    return true;
}

// Returns the session's database, which the bulk rules query directly.
db::Database& OrderBuilder::beginBulk() {
    if (mode_ == Mode::View) throw OrderError("This Purchase Order can only be viewed");
    // The tables a bulk run reads, checked before the first read.
    inv_.ItemList->OpenTable();
    inv_.VendorList->OpenTable();
    inv_.POList->OpenTable();
    inv_.POList->PO.OpenTable();
    return inv_.session().db();
}

// In Edit only the facility is forced; the vendor filter still comes from the argument. ?2 is
// bound only when a facility narrows the scan. Checks run in this order: season, already in the
// builder (silent), waiting on another open order, then standing quantity.
BulkResult OrderBuilder::addStanding(int vendor, int facility, Progress* progress) {
    auto& db = beginBulk();
    BulkResult result;
    const Timestamp today = today_.value_or(nowTimestamp());
    const auto waiting = onOtherOpenOrders(db, po_);
    if (mode_ == Mode::Edit) facility = facility_;
    long long n = 0;
    if (progress) progress->setRange(0, inv_.ItemList->access().count());
    scanItems(
        db, " AND Standing <> 0 AND PrimaryVendorID = ?1" + std::string(facility ? " AND FacilityID = ?2" : ""),
        [&](db::Statement& st) {
            st.bind(1, vendor);
            if (facility) st.bind(2, facility);
        },
        [&](const ItemRow& r) {
            if (progress) progress->setPosition(++n);
            // A failure on one item becomes a skipped entry, so the scan goes on.
            try {
                if (!inReOrderSeason(r.from, r.to, today)) return;
                if (find(r.item, r.facility)) return;
                if (waiting.count({r.item, r.facility}))
                    return result.skipped.push_back({r.item, r.facility, "already on an open order"});
                if (!(r.standingQty > 0) || !std::isfinite(r.standingQty))
                    return result.skipped.push_back({r.item, r.facility, "standing quantity is not above 0"});
                OrderLine l;
                l.item = r.item;
                l.facility = r.facility;
                l.vendor = r.primaryVendor;
                // The standing quantity is converted to the default unit and rounded up to whole
                // packages.
                std::tie(l.unit, l.orderQty) = inDefaultUnit(r.units, r.standingQty);
                l.cost = r.defaultCost;
                // On order comes from `onOrder()`, which looks the item up again and includes the
                // builder's lines.
                l.explain = {"standing", r.onHand, onOrder(r.item, r.facility), r.reOrderPoint, r.reOrderQty,
                             r.standingQty, 0, seasonText(r.from, r.to)};
                addBulk(std::move(l), result);
            } catch (const std::exception& e) {
                result.skipped.push_back({r.item, r.facility, e.what()});
            }
        });
    return result;
}

// Edit forces both the facility and the vendor. Only items with LowPoint set and no ReOrderFromID
// are scanned. Numbered parameters let ?2 be bound even when ?1 is absent.
BulkResult OrderBuilder::addLowStock(int facility, int vendor, Progress* progress) {
    auto& db = beginBulk();
    if (mode_ == Mode::Edit) {
        facility = facility_;
        vendor = vendor_;
    }
    BulkResult result;
    const Timestamp today = today_.value_or(nowTimestamp());
    const auto waiting = onOtherOpenOrders(db, po_);
    const auto vendors = vendorIds(db);
    // What the builder's lines already change, so that a second run sees them.
    std::map<Key, double> pending;
    // `pending` is the same adjustment that `onOrder()` makes, computed once before the scan
    // instead of once per item.
    for (const auto& l : lines_) pending[{l.item, l.facility}] += l.singleUnits();
    for (const auto& [k, q] : stored_) pending[k] -= q;

    std::string where = " AND LowPoint <> 0 AND COALESCE(ReOrderFromID, 0) = 0";
    if (facility) where += " AND FacilityID = ?1";
    if (vendor) where += " AND PrimaryVendorID = ?2";
    long long n = 0;
    if (progress) progress->setRange(0, inv_.ItemList->access().count());
    scanItems(
        db, where,
        [&](db::Statement& st) {
            if (facility) st.bind(1, facility);
            if (vendor) st.bind(2, vendor);
        },
        [&](const ItemRow& r) {
            // Progress is updated every 256 rows and once more after the scan.
            if (progress && (++n % 256 == 0)) progress->setPosition(n);
            try {
                if (!inReOrderSeason(r.from, r.to, today)) return;
                // Example: re-order point 10 and 4 on hand give need 7; 11 on hand gives 0, so no
                // order.
                const double need = r.reOrderPoint - r.onHand + 1;
                if (!(need > 0)) return;
                const Key key{r.item, r.facility};
                auto p = pending.find(key);
                // Example: 8 already on order covers a need of 7, so nothing is added. Lines added
                // during this run are not in `pending`; the `find` check below keeps them from
                // being added twice.
                const double onOrder = std::max(0.0, r.onOrder + (p == pending.end() ? 0.0 : p->second));
                if (onOrder >= need) return;
                if (find(r.item, r.facility)) return;
                if (r.primaryVendor == 0)
                    return result.skipped.push_back({r.item, r.facility, "no primary vendor"});
                if (!vendors.count(r.primaryVendor))
                    return result.skipped.push_back(
                        {r.item, r.facility, "primary vendor " + std::to_string(r.primaryVendor) + " not found"});
                if (waiting.count(key)) return result.skipped.push_back({r.item, r.facility, "already on an open order"});
                if (!(r.reOrderQty > 0) || !std::isfinite(r.reOrderQty))
                    return result.skipped.push_back({r.item, r.facility, "re-order quantity is not above 0"});
                OrderLine l;
                l.item = r.item;
                l.facility = r.facility;
                l.vendor = r.primaryVendor;
                // The order is the re-order quantity in the default unit, not the need.
                std::tie(l.unit, l.orderQty) = inDefaultUnit(r.units, r.reOrderQty);
                l.cost = r.defaultCost;
                l.explain = {"low stock", r.onHand, onOrder, r.reOrderPoint, r.reOrderQty,
                             0, need, seasonText(r.from, r.to)};
                addBulk(std::move(l), result);
            } catch (const std::exception& e) {
                result.skipped.push_back({r.item, r.facility, e.what()});
            }
        });
    if (progress) progress->setPosition(n);
    return result;
}

// Narrows the list's next identifier to int.
int OrderBuilder::GetNextPOID(tInventory& inv) { return static_cast<int>(inv.POList->nextIdentifier()); }

namespace {

// Probes upward past taken numbers: if 40 and 41 exist, 42 is used. The header is Open, dated now,
// with no ship-to.
int insertHeader(tInventory& inv, int id, int facility, int vendor) {
    while (inv.POList->GetPO(id)) ++id;
    tInventoryPOHeader h;
    h.POID = id;
    h.Status = status::Open;
    h.Facility = facility;
    h.VendorID = vendor;
    h.OrderDate = nowTimestamp();
    inv.POList->SavePO(id, h);
    return id;
}

// The facility's address as the order's ship-to; empty when it is missing.
void shipToFacility(tInventory& inv, tInventoryPOHeader& h) {
    auto f = inv.FacilityList->GetFacility(h.Facility);
    if (!f) f.emplace();
    h.ShipName = f->FacilityName;
    h.ShipAdd1 = f->Address1;
    h.ShipAdd2 = f->Address2;
    h.ShipCity = f->City;
    h.ShipState = f->StateAb;
    h.ShipZip = f->Zip;
}

bool noShipTo(const tInventoryPOHeader& h) {
    return h.ShipName.empty() && h.ShipAdd1.empty() && h.ShipAdd2.empty() && h.ShipCity.empty() &&
           h.ShipState.empty() && h.ShipZip.empty();
}

}  // namespace

// Facility and vendor stay 0 until `generate` sets them from the first group.
int OrderBuilder::newOrder(tInventory& inv) {
    db::Transaction tx(inv.session().db());
    const int id = insertHeader(inv, GetNextPOID(inv), 0, 0);
    tx.commit();
    return id;
}

// With no number and no lines, it returns before any write and the transaction is not committed.
// Lines are stable-sorted by facility and vendor. The first group takes the builder's own header;
// each further group gets a new header. Example: (F1,V2), (F1,V1), (F2,V1) become own=F1/V1, then
// new orders for F1/V2 and F2/V1.
GenerateResult OrderBuilder::generate() {
    if (mode_ == Mode::View) throw OrderError("This Purchase Order can only be viewed");
    auto& db = inv_.session().db();
    db::Transaction tx(db);
    GenerateResult result;
    // A builder without a number numbers its own order now, in the same
    // transaction (the command line's runs).
    if (po_ == 0) {
        if (lines_.empty()) return result;
        po_ = insertHeader(inv_, GetNextPOID(inv_), 0, 0);
    }
    auto own = inv_.POList->GetPO(po_);
    if (!own) throw OrderError("PO not found");
    if (!isStatus(own->Status, status::Open)) throw OrderError("Only open orders can be updated");

    std::map<Key, tInventoryPOLine> before;
    // The old stored lines are kept by key before the delete so their fields can be reused.
    for (auto& l : inv_.POList->PO.GetPOLines(po_)) before[{l.ItemID, l.Facility}] = l;
    inv_.POList->PO.DeletePOLines(po_);

    std::vector<OrderLine> lines = lines_;
    std::stable_sort(lines.begin(), lines.end(), [](const OrderLine& a, const OrderLine& b) {
        return std::tie(a.facility, a.vendor) < std::tie(b.facility, b.vendor);
    });
    const Timestamp now = nowTimestamp();
    std::vector<tInventoryPOLine> toWrite;
    toWrite.reserve(lines.size());
    int current = 0;
    std::optional<std::pair<int, int>> group;
    for (const auto& l : lines) {
        if (!group || *group != std::make_pair(l.facility, l.vendor)) {
            group = {l.facility, l.vendor};
            tInventoryPOHeader h;
            if (!current) {
                current = po_;
                h = *own;
                h.Facility = l.facility;
                h.VendorID = l.vendor;
                // The builder's own order keeps a ship-to that was already entered; it is filled
                // from the facility only when all six fields are blank.
                if (noShipTo(h)) shipToFacility(inv_, h);
            } else {
                current = insertHeader(inv_, GetNextPOID(inv_), l.facility, l.vendor);
                h = *inv_.POList->GetPO(current);
                shipToFacility(inv_, h);
            }
            inv_.POList->SavePO(current, h);
            result.orders.push_back(current);
        }
        tInventoryPOLine s;
        auto old = before.find({l.item, l.facility});
        // Only lines staying on the builder's own order reuse the old record; lines moved to new
        // orders start empty.
        if (current == po_ && old != before.end()) s = old->second;  // keeps its dates and history
        s.POID = current;
        s.ItemID = l.item;
        s.Facility = l.facility;
        s.VendorID = l.vendor;
        s.OrderUnit = l.unit.name;
        s.OrderQty = l.orderQty;
        s.Cost = l.cost;
        // An existing order date is kept; new lines are dated now.
        if (!s.OrderDate) s.OrderDate = now;
        toWrite.push_back(std::move(s));
    }
    // The order's stored lines were deleted above: every line is new.
    inv_.POList->PO.InsertPOLines(toWrite);

    // Every item's OnOrder moves by what its lines change, once.
    std::map<Key, double> delta;
    // Example: a stored 36 single units changed to 48 moves OnOrder by +12; a removed line moves
    // it by −36. Zero changes are skipped.
    for (const auto& l : lines_) delta[{l.item, l.facility}] += l.singleUnits();
    for (const auto& [k, q] : stored_) delta[k] -= q;
    store::ItemValues values(db);
    for (const auto& [k, q] : delta)
        if (q != 0) values.moveOnOrder(k.first, k.second, q);
    tx.commit();

    // Edit reports 0 new orders even when lines were written.
    if (mode_ == Mode::New) result.newOrders = static_cast<int>(result.orders.size());
    // What is stored now is what the lines say.
    stored_.clear();
    for (const auto& l : lines_) stored_[{l.item, l.facility}] += l.singleUnits();
    if (mode_ == Mode::New) mode_ = Mode::View;
    return result;
}

// Acts only for a New builder that has a number and whose header is still Open. Otherwise nothing
// is written, though a numbered New builder still ends in View.
void OrderBuilder::abandon(bool keepHeader) {
    if (mode_ != Mode::New || po_ == 0) return;
    db::Transaction tx(inv_.session().db());
    if (auto h = inv_.POList->GetPO(po_); h && isStatus(h->Status, status::Open)) {
        if (keepHeader) {
            h->Status = status::UserCancel;
            inv_.POList->SavePO(po_, *h);
        } else {
            inv_.POList->DeletePO(po_);
        }
    }
    tx.commit();
    mode_ = Mode::View;
}

}  // namespace arvo::purchasing
