#include "costing/Posting.h"
#include "costing/Season.h"
#include "costing/CostingMath.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "costing/InventoryTotals.h"
#include "costing/LedgerRows.h"
#include "store/Catalogue.h"

namespace arvo::costing {

namespace {

using store::LayerMethod;

std::string itemText(double item) { return itemIdText(item); }

// Day number of the re-order season: (month - 1) * 31 + day, years ignored.
int seasonDay(Timestamp t) {
    QDate d = toQDateTime(t).date();
    return (d.month() - 1) * 31 + d.day();
}

Money averageCost(Money total, double quantity) { return quantity > 0 ? total.divQty(quantity) : Money(); }

// What of `arriving` units lies above zero once they have covered a
// shortage (`onHand` below zero): nothing when the two cancel but for the
// noise of double arithmetic. Covering a shortage of 0.1 with the 0.1 a
// transfer took from a layer (2.00006 - 1.90006) must not leave a layer of
// 8e-17 units: standing first in the layers it would end a later
// transfer's walk through them at once, and the real layers behind it
// would stay while the stock left.
double aboveShortage(double onHand, double arriving) {
    const double u = onHand + arriving;
    return sameQuantity(u, 0) ? 0 : u;
}

// Whether an item holds no stock: at or below zero, zero within the noise
// of double arithmetic included.
bool noStock(double onHand) { return onHand <= 0 || sameQuantity(onHand, 0); }

// An item with no stock has no layers, so what arrives is all it is worth
// from then on: its six valuation fields start from zero. Neither the
// valuation of a shortage (LIFO's at the default cost) nor a rounding rest
// (the 0.0001 a FIFO total keeps when a sale used its layers up exactly)
// may stay in the totals beside the new layers.
void startAfresh(PostingItem& x) {
    x.FIFOTotalAmount = x.LIFOTotalAmount = x.AvgTotalAmount = Money();
    x.FIFOCostPerUnit = x.LIFOCostPerUnit = x.AVGCostPerUnit = Money();
}

// The average side of a removal of q: what is left keeps the average cost
// per unit. No removal may raise a valuation total, so the default cost
// never values what is left: it could stand in only for an item without
// stock valued before the removal, and that item is left below zero, where
// the average total is 0. (Goods received at no cost keep an average cost
// of 0 and stay worth 0 when part of them is sold.)
void removeAtAverage(PostingItem& x, double q) {
    x.QuantityOnHand = x.QuantityOnHand - q;
    const Money v = x.AVGCostPerUnit.mulQty(x.QuantityOnHand);
    x.AvgTotalAmount = v > Money() ? v : Money();
    if (x.QuantityOnHand <= 0) {
        x.AVGCostPerUnit = Money();
        x.AvgTotalAmount = Money();
    }
}

}  // namespace

ValueSet valuesOf(const store::ItemValuation& x) {
    ValueSet v;
    v.Qty = x.QuantityOnHand;
    v.CostPerFifo = x.FIFOCostPerUnit;
    v.CostPerLifo = x.LIFOCostPerUnit;
    v.CostPerAvg = x.AVGCostPerUnit;
    v.AmtFifo = x.FIFOTotalAmount;
    v.AmtLifo = x.LIFOTotalAmount;
    v.AmtAvg = x.AvgTotalAmount;
    return v;
}

store::ItemValuation valuationOf(const ValueSet& v) {
    store::ItemValuation x;
    x.QuantityOnHand = v.Qty;
    x.FIFOCostPerUnit = v.CostPerFifo;
    x.LIFOCostPerUnit = v.CostPerLifo;
    x.AVGCostPerUnit = v.CostPerAvg;
    x.FIFOTotalAmount = v.AmtFifo;
    x.LIFOTotalAmount = v.AmtLifo;
    x.AvgTotalAmount = v.AmtAvg;
    return x;
}

ValueSet PostingItem::values() const { return valuesOf(*this); }

Money PostingItem::costPerUnit(Costing system) const {
    switch (system) {
    case Costing::LIFO: return LIFOCostPerUnit;
    case Costing::Average: return AVGCostPerUnit;
    default: return FIFOCostPerUnit;
    }
}

PostingContext::PostingContext(InventoryTotals& inventory)
    : inventory_(&inventory), db_(inventory.session().db()), statements_(db_), values_(db_) {}

PostingContext::PostingContext(db::Database& db) : db_(db), statements_(db), values_(db) {}

PostingContext::~PostingContext() = default;

Money& PostingContext::FIFOValue() { return inventory_ ? inventory_->FIFOValue : own_.FIFOValue; }
Money& PostingContext::LIFOValue() { return inventory_ ? inventory_->LIFOValue : own_.LIFOValue; }
Money& PostingContext::AVGValue() { return inventory_ ? inventory_->AVGValue : own_.AVGValue; }

RunningValues PostingContext::runningValues() { return {FIFOValue(), LIFOValue(), AVGValue()}; }

void PostingContext::setRunningValues(const RunningValues& v) {
    FIFOValue() = v.FIFOValue;
    LIFOValue() = v.LIFOValue;
    AVGValue() = v.AVGValue;
}

Costing PostingContext::costing() const { return costing_ ? *costing_ : costingSystem(); }
Timestamp PostingContext::today() const { return today_ ? *today_ : nowTimestamp(); }

void PostingContext::warmLayers(int facility, double item) {
    if (!ws_) return;
    layers(facility, LayerMethod::FIFO).warm(item);
    layers(facility, LayerMethod::LIFO).warm(item);
}

tInventoryItemHistoryList& PostingContext::layers(int facility, LayerMethod method) {
    const int m = method == LayerMethod::FIFO ? 0 : 1;
    // Lists of the usual facility numbers are found by position (a replay
    // asks for them several times per line); the map owns them all.
    const bool indexed = facility >= 0 && facility < kIndexedFacilities;
    const size_t slot = indexed ? static_cast<size_t>(facility) * 2 + static_cast<size_t>(m) : 0;
    if (indexed && slot < layerIndex_.size() && layerIndex_[slot]) return *layerIndex_[slot];
    auto key = std::make_pair(facility, m);
    auto it = layers_.find(key);
    if (it == layers_.end()) {
        it = layers_.emplace(key, std::make_unique<tInventoryItemHistoryList>(db_, facility, method)).first;
        if (ws_) it->second->beginWorkingSet();
    }
    if (indexed) {
        if (layerIndex_.size() <= slot) layerIndex_.resize(slot + 1, nullptr);
        layerIndex_[slot] = it->second.get();
    }
    return *it->second;
}

void PostingContext::forgetTables() {
    for (auto& [key, list] : layers_) list->CloseTable();  // drops their working sets
    ws_ = false;
    heldItems_.clear();
    dirtyItems_.clear();
    autoRows_.clear();
    lastAutoLine_.reset();
    kids_.reset();
    statements_.clear();
    values_.clear();
    itemTablesChecked_ = false;
    endItemCache();
    autoActive_.clear();
    replenishActive_.clear();
}

// ---- Working set

void PostingContext::beginWorkingSet() {
    if (ws_) return;
    ensureItemStatements();
    endItemCache();
    heldItems_.clear();
    dirtyItems_.clear();
    autoRows_.clear();
    lastAutoLine_.reset();
    kids_.reset();
    for (auto& [key, list] : layers_) list->beginWorkingSet();
    ws_ = true;
}

void PostingContext::flush() {
    if (!ws_) return;
    ensureItemStatements();
    std::sort(dirtyItems_.begin(), dirtyItems_.end());
    for (const auto& key : dirtyItems_) {
        HeldItem& h = heldItems_.at(key);
        const PostingItem& x = *h.item;
        if (!values_.save(x))
            throw PostingError("Item " + itemText(x.ItemID) + " does not exist at facility " +
                               std::to_string(x.FacilityID));
        h.dirty = false;
    }
    dirtyItems_.clear();
    for (auto& [key, list] : layers_) list->flush();
    writeAutoRows();
}

// The buffered automatic transfers. Those of items started from empty take
// the LineNumbers of the stored records they replace, oldest first (the
// buffer is in posting order), and are written only where a column differs;
// stored records left over are deleted, and the rest of the buffer is
// inserted with the LineNumbers given out in memory.
void PostingContext::writeAutoRows() {
    constexpr const char* kAuto = "tInventorySuperAutoTransferList";
    auto replaced = replacedAuto_.begin();
    for (auto& row : autoRows_) {
        if (replaced != replacedAuto_.end()) {
            const auto& stored = replaced->second;
            row.front().second = replaced->first;  // LineNumber
            const bool same = std::all_of(row.begin() + 1, row.end(), [&](const auto& field) {
                auto it = stored.find(field.first);
                return it != stored.end() && it->second == field.second;
            });
            if (!same) {
                const rows::Row values(row.begin() + 1, row.end());
                auto& upd = statements_.get(rows::updateSql(db::Database::quote(kAuto), values, {"LineNumber"}));
                rows::bindRow(upd, values);
                upd.bind(static_cast<int>(values.size()) + 1, replaced->first).run();
            }
            ++replaced;
            continue;
        }
        auto& ins = statements_.get(rows::insertSql(kAuto, row));
        rows::bindRow(ins, row);
        ins.run();
    }
    for (; replaced != replacedAuto_.end(); ++replaced)
        statements_.get(std::string("DELETE FROM ") + db::Database::quote(kAuto) + " WHERE LineNumber = ?1")
            .bind(1, replaced->first)
            .run();
    replacedAuto_.clear();
    if (!autoRows_.empty()) advanceAutoKey(db_, kAuto, *lastAutoLine_);
    autoRows_.clear();
}

void PostingContext::startFromEmpty(const std::set<std::pair<double, int>>& items) {
    if (!ws_) throw std::logic_error("Items start from empty only in a working set");
    ensureItemStatements();
    constexpr const char* kAuto = "tInventorySuperAutoTransferList";
    // Records buffered before are written first, so that the stored ones are all there is.
    if (!autoRows_.empty() || !replacedAuto_.empty()) writeAutoRows();
    std::map<int, bool> layerTables;  // by facility: whether its layer tables exist
    for (const auto& [item, facility] : items) {
        if (auto x = GetItem(facility, item)) {
            static_cast<store::ItemValuation&>(*x) = store::ItemValuation{};
            SaveItem(*x);
        }
        auto [known, added] = layerTables.try_emplace(facility, false);
        if (added) known->second = db_.tableExists(store::layerTableName(facility, LayerMethod::FIFO));
        // Without a layer table the facility's items have no layers to replace.
        if (known->second)
            for (auto m : {LayerMethod::FIFO, LayerMethod::LIFO}) layers(facility, m).startFromEmpty(item);
        for (const char* side : {"FromItemID", "ToItemID"}) {
            auto& st = statements_.get(std::string("SELECT * FROM ") + db::Database::quote(kAuto) + " WHERE " + side +
                                       " = ?1 AND FacilityID = ?2");
            st.bindAll(item, facility);
            StepGuard guard(st);
            while (st.step()) {
                std::map<std::string, db::Value, std::less<>> stored;
                std::int64_t line = 0;
                for (int c = 0; c < st.columnCount(); ++c) {
                    std::string name = st.columnName(c);
                    if (name == "LineNumber") line = st.getInt(c);
                    else stored.emplace(std::move(name), st.getValue(c));
                }
                replacedAuto_.emplace(line, std::move(stored));  // a record of two members is kept once
            }
        }
    }
}

void PostingContext::endWorkingSet() {
    if (!ws_) return;
    flush();
    for (auto& [key, list] : layers_) list->endWorkingSet();
    ws_ = false;
    heldItems_.clear();
    lastAutoLine_.reset();
    kids_.reset();
}

void PostingContext::ensureItemStatements() {
    if (itemTablesChecked_) return;
    store::checkTable(db_, store::table("tInventoryItemList"));
    store::checkTable(db_, store::table("tInventorySuperKidsList"));
    store::checkTable(db_, store::table("tInventorySuperAutoTransferList"));
    itemTablesChecked_ = true;
}

// ---- Items

std::optional<PostingItem> PostingContext::GetItem(int facility, double item) {
    if (ws_) {
        if (auto* e = heldItems_.find({item, facility})) return e->second.item;
    }
    if (cacheActive_) {
        auto it = itemCache_.find({item, facility});
        if (it != itemCache_.end()) return it->second;
    }
    ensureItemStatements();
    std::optional<PostingItem> x(std::in_place);
    if (!values_.get(item, facility, *x)) x.reset();
    if (ws_) heldItems_[{item, facility}].item = x;
    if (x && cacheActive_) itemCache_[{item, facility}] = *x;
    return x;
}

bool PostingContext::ItemExists(int facility, double item) {
    if (ws_) {
        if (auto* e = heldItems_.find({item, facility})) return e->second.item.has_value();
    }
    return GetItem(facility, item).has_value();
}

void PostingContext::beginItemCache(const std::string& table, const std::vector<std::pair<std::string, std::string>>& pairs,
                                    std::int64_t ledgerId) {
    if (ws_) return;  // the working set holds the items already
    ensureItemStatements();
    itemCache_.clear();
    cacheActive_ = true;
    for (const auto& [itemField, facilityField] : pairs) {
        values_.forEachNamedBy({table, itemField, facilityField}, ledgerId, [&](const store::PostingRecord& r) {
            PostingItem x;
            static_cast<store::PostingRecord&>(x) = r;
            itemCache_[{x.ItemID, x.FacilityID}] = x;
        });
    }
}

void PostingContext::endItemCache() {
    cacheActive_ = false;
    itemCache_.clear();
}

PostingItem PostingContext::requireItem(int facility, double item) {
    auto x = GetItem(facility, item);
    if (!x)
        throw PostingError("Item " + itemText(item) + " does not exist at facility " + std::to_string(facility));
    return *x;
}

void PostingContext::SaveItem(const PostingItem& x) {
    if (ws_) {
        const auto key = std::make_pair(x.ItemID, x.FacilityID);
        auto* it = heldItems_.find(key);
        if (!it) {
            GetItem(x.FacilityID, x.ItemID);  // holds the record, or that there is none
            it = heldItems_.find(key);
        }
        if (!it->second.item)
            throw PostingError("Item " + itemText(x.ItemID) + " does not exist at facility " +
                               std::to_string(x.FacilityID));
        HeldItem& h = it->second;
        h.item = x;
        if (!h.dirty) {
            h.dirty = true;
            dirtyItems_.push_back(key);
        }
        return;
    }
    ensureItemStatements();
    if (!values_.save(x))
        throw PostingError("Item " + itemText(x.ItemID) + " does not exist at facility " +
                           std::to_string(x.FacilityID));
    if (cacheActive_) itemCache_[{x.ItemID, x.FacilityID}] = x;
}

void PostingContext::storeItem(const PostingItem& before, const PostingItem& after) {
    // The running values are the stock's worth under each method, so they
    // move by exactly what the item's totals moved: never by an amount of
    // the rules' own (which once let them drift from the items when stock
    // went below zero).
    FIFOValue() += after.FIFOTotalAmount - before.FIFOTotalAmount;
    LIFOValue() += after.LIFOTotalAmount - before.LIFOTotalAmount;
    AVGValue() += after.AvgTotalAmount - before.AvgTotalAmount;
    SaveItem(after);
}

// ---- Receiving, sales and adjustments

ItemChange PostingContext::ReceiveItemToHistory(int facility, std::uint8_t purchaseOrder, double item, double q,
                                                Money A) {
    PostingItem x = requireItem(facility, item);
    ItemChange change{x, x};
    const double Q = x.QuantityOnHand;
    // The receipt first covers a shortage; only what lies above zero enters
    // the layers, at the receipt's unit cost.
    double L = q;
    Money A1 = A;
    if (Q < 0) {
        L = aboveShortage(Q, q);
        A1 = mulDiv(A, L, q);
    }
    x.QuantityOnHand = Q + q;
    if (Q >= 0 && sameQuantity(L, 0)) {
        // A receipt of no measurable quantity (a count that differs from the
        // stock by arithmetic noise alone) adds no layer: a layer of 1e-16
        // units would stop a later transfer's walk through the layers.
    } else if (L > 0) {
        if (noStock(Q)) startAfresh(x);
        x.FIFOTotalAmount += A1;
        x.LIFOTotalAmount += A1;
        x.AvgTotalAmount += A1;
        x.FIFOCostPerUnit = FifoList(facility).ReceiveItems(LayerEnd::Oldest, L, A1, item);
        x.LIFOCostPerUnit = LifoList(facility).ReceiveItems(LayerEnd::Newest, L, A1, item);
        x.AVGCostPerUnit = x.AvgTotalAmount.divQty(x.QuantityOnHand);
    } else {
        x.FIFOTotalAmount = x.LIFOTotalAmount = x.AvgTotalAmount = Money();
        x.FIFOCostPerUnit = x.LIFOCostPerUnit = x.AVGCostPerUnit = Money();
    }
    if (purchaseOrder == 1) x.OnOrder = std::max(0.0, x.OnOrder - q);
    storeItem(change.before, x);
    change.after = x;
    return change;
}

ItemChange PostingContext::SellItemFromHistory(int facility, double item, double q) {
    PostingItem x = requireItem(facility, item);
    ItemChange change{x, x};

    const RemovalResult fifo = FifoList(facility).SellItems(q, x.FIFOTotalAmount, LayerEnd::Oldest,
                                                            LayerReach::AsNeeded, item);
    // The cost per unit is the cost of the layer the next removal takes,
    // also of a layer received at no cost; the default cost stands in only
    // when no layer is left.
    x.FIFOCostPerUnit = fifo.layerLeft ? fifo.costPerUnit : x.DefaultCost;
    x.FIFOTotalAmount = fifo.total;

    const RemovalResult lifo = LifoList(facility).SellItems(q, x.LIFOTotalAmount, LayerEnd::Newest,
                                                            LayerReach::AsNeeded, item);
    x.LIFOCostPerUnit = lifo.layerLeft ? lifo.costPerUnit : x.DefaultCost;
    // While layers remain the total is what they hold. Once they ran out,
    // what they could not cover is valued at the default cost; a sale that
    // used them up exactly leaves 0, not the rounding rest of the total.
    x.LIFOTotalAmount = lifo.layerLeft ? lifo.total : x.DefaultCost.mulQty(lifo.uncovered);

    removeAtAverage(x, q);
    storeItem(change.before, x);
    change.after = x;
    return change;
}

ItemChange PostingContext::AdjustItemFromHistory(int facility, double item, double q) {
    PostingItem x = requireItem(facility, item);
    ItemChange change{x, x};

    const RemovalResult fifo = FifoList(facility).SellItems(q, x.FIFOTotalAmount, LayerEnd::Oldest,
                                                            LayerReach::AsNeeded, item);
    x.FIFOCostPerUnit = fifo.costPerUnit;
    x.FIFOTotalAmount = fifo.total;

    const RemovalResult lifo = LifoList(facility).SellItems(q, x.LIFOTotalAmount, LayerEnd::Newest,
                                                            LayerReach::AsNeeded, item);
    x.LIFOCostPerUnit = lifo.costPerUnit;
    x.LIFOTotalAmount = lifo.total;

    removeAtAverage(x, q);
    storeItem(change.before, x);
    change.after = x;
    return change;
}

// ---- Transfers between facilities

TransferChange PostingContext::TransferItemFromHistory(int destination, int source, double item, double q,
                                                       Money c) {
    if (destination == source)
        throw PostingError("Item " + itemText(item) + " cannot be transferred from facility " +
                           std::to_string(source) + " to itself");
    PostingItem S = requireItem(source, item);
    PostingItem D = requireItem(destination, item);
    TransferChange change{S, S, D, D, std::nullopt};
    // Whatever arrives above zero is all a destination without stock is
    // worth, and nothing is while it stays short (as for a receipt).
    if (noStock(D.QuantityOnHand)) startAfresh(D);

    struct Side {
        LayerMethod method;
        LayerEnd end;
        Money PostingItem::*total;
        Money PostingItem::*cost;
    };
    const Side sides[] = {
        {LayerMethod::FIFO, LayerEnd::Oldest, &PostingItem::FIFOTotalAmount, &PostingItem::FIFOCostPerUnit},
        {LayerMethod::LIFO, LayerEnd::Newest, &PostingItem::LIFOTotalAmount, &PostingItem::LIFOCostPerUnit},
    };
    double left = q;
    for (const Side& side : sides) {
        auto& from = layers(source, side.method);
        auto& to = layers(destination, side.method);
        double e = D.QuantityOnHand;
        left = q;
        // Nothing comes from layers when the source has no stock. The walk
        // goes on while it uses layers up, also one that held no measurable
        // quantity (older data may keep such a layer before the real ones).
        bool used = S.QuantityOnHand > 0;
        while (used && left > 0) {
            const RemovalResult r = from.SellItems(left, S.*side.total, side.end, LayerReach::OneLayer, item);
            S.*side.cost = r.costPerUnit;
            used = r.usedLayer;
            const Money moved = S.*side.total - r.total;
            S.*side.total = r.total;
            const double step = left - r.uncovered;
            left = r.uncovered;
            double u = step;
            Money m = moved;
            if (e < 0) {  // the destination is short: only what lies above zero enters its layers
                u = aboveShortage(e, step);
                m = step == 0 ? Money() : mulDiv(moved, u, step);
            }
            if (u > 0) {
                D.*side.total += m;
                D.*side.cost = to.ReceiveItems(side.end, u, m, item);
            }
            e += step;
        }
    }
    if (left > 0) {  // what the source's layers could not cover arrives at the line's cost
        // Like the layered part, it first covers a shortage at the
        // destination: only what lies above zero enters its layers.
        const double e = D.QuantityOnHand + (q - left);
        const double u = e < 0 ? aboveShortage(e, left) : left;
        for (const Side& side : sides) {
            S.*side.cost = Money();
            S.*side.total = Money();
            if (u > 0) {
                // The total moves by exactly what enters the layers.
                const Money o = c.mulQty(u);
                D.*side.total += o;
                D.*side.cost = layers(destination, side.method).ReceiveItems(side.end, u, o, item);
            }
        }
    }

    Money v;
    if (S.QuantityOnHand - q >= 0) {
        v = S.AVGCostPerUnit.mulQty(q);
        S.AvgTotalAmount -= v;
    } else if (S.QuantityOnHand > 0) {
        v = Money::linear(S.AvgTotalAmount, c, std::fabs(S.QuantityOnHand - q));
        S.AvgTotalAmount = Money();
    } else {
        v = c.mulQty(q);
    }
    if (D.QuantityOnHand >= 0) {
        D.AvgTotalAmount += v;
    } else if (q + D.QuantityOnHand > 0) {
        D.AvgTotalAmount = mulDiv(v, q + D.QuantityOnHand, q);
    }

    S.QuantityOnHand -= q;
    D.QuantityOnHand += q;
    S.AVGCostPerUnit = averageCost(S.AvgTotalAmount, S.QuantityOnHand);
    D.AVGCostPerUnit = averageCost(D.AvgTotalAmount, D.QuantityOnHand);
    storeItem(change.toBefore, D);
    storeItem(change.fromBefore, S);
    change.fromAfter = S;
    change.toAfter = D;
    return change;
}

// ---- Transfers between items

TransferChange PostingContext::SuperTransferItem(int facility, std::uint8_t automatic, double toItem,
                                                 double fromItem, double q, Money c) {
    if (toItem == fromItem)
        throw PostingError("Item " + itemText(fromItem) + " cannot be transferred to itself");
    PostingItem F = requireItem(facility, fromItem);
    PostingItem T = requireItem(facility, toItem);
    for (const PostingItem* x : {&F, &T})
        if (!(x->SalesUnit > 0))
            throw PostingError("Item " + itemText(x->ItemID) + " at facility " + std::to_string(facility) +
                               " has no quantity sold in (SalesUnit), so stock cannot be moved between items");
    TransferChange change{F, F, T, T, std::nullopt};
    if (noStock(T.QuantityOnHand)) startAfresh(T);  // as for a transfer between facilities
    (void)automatic;  // the working record is the caller's; both kinds post alike

    struct Side {
        LayerMethod method;
        LayerEnd end;
        Money PostingItem::*total;
        Money PostingItem::*cost;
    };
    const Side sides[] = {
        {LayerMethod::FIFO, LayerEnd::Oldest, &PostingItem::FIFOTotalAmount, &PostingItem::FIFOCostPerUnit},
        {LayerMethod::LIFO, LayerEnd::Newest, &PostingItem::LIFOTotalAmount, &PostingItem::LIFOCostPerUnit},
    };
    auto list = [&](LayerMethod m) -> tInventoryItemHistoryList& { return layers(facility, m); };
    double left = q;
    for (const Side& side : sides) {
        double r = T.QuantityOnHand;
        left = q;
        double got = q;
        bool used = true;  // as in TransferItemFromHistory: on while layers are used up
        while (left > 0 && used) {
            change.workingItem = F.ItemID;
            const RemovalResult rm =
                list(side.method).SellItems(left, F.*side.total, side.end, LayerReach::OneLayer, F.ItemID);
            F.*side.cost = rm.costPerUnit;
            used = rm.usedLayer;
            const Money moved = F.*side.total - rm.total;
            F.*side.total = rm.total;
            const double taken = left - rm.uncovered;  // units of F
            left = rm.uncovered;
            got = taken * F.SalesUnit / T.SalesUnit;  // units of T
            double u = got;
            Money m = moved;
            if (!(r >= 0 || got == 0)) {
                u = aboveShortage(r, got);
                m = mulDiv(moved, u, got);
            }
            if (u > 0) {
                T.*side.total += m;
                change.workingItem = T.ItemID;
                T.*side.cost = list(side.method).ReceiveItems(side.end, u, m, T.ItemID);
            }
            r += got;
        }
    }
    const Money k = mulDiv(c, T.SalesUnit, F.SalesUnit);  // cost per unit of T
    if (left > 0) {
        // What arrives at the line's cost first covers a shortage of T, as
        // the layered part does.
        const double w = left * F.SalesUnit / T.SalesUnit;
        const double e = T.QuantityOnHand + (q - left) * F.SalesUnit / T.SalesUnit;
        const double u = e < 0 ? aboveShortage(e, w) : w;
        for (const Side& side : sides) {
            F.*side.cost = Money();
            F.*side.total = Money();
            if (u > 0) {
                change.workingItem = T.ItemID;
                const Money o = k.mulQty(u);  // into the total exactly what enters the layers
                T.*side.total += o;
                T.*side.cost = list(side.method).ReceiveItems(side.end, u, o, T.ItemID);
            }
        }
    }

    const double p = q * F.SalesUnit / T.SalesUnit;
    Money v;
    if (F.QuantityOnHand - q >= 0) {
        v = F.AVGCostPerUnit.mulQty(q);
        F.AvgTotalAmount -= v;
    } else if (F.QuantityOnHand > 0) {
        v = Money::linear(F.AvgTotalAmount, c, std::fabs(F.QuantityOnHand - q));
        F.AvgTotalAmount = Money();
    }
    if (T.QuantityOnHand >= 0) {
        T.AvgTotalAmount += v;
    } else if (T.QuantityOnHand + p > 0) {
        T.AvgTotalAmount = mulDiv(v, T.QuantityOnHand + p, p);
    }

    F.QuantityOnHand -= q;
    T.QuantityOnHand += p;
    F.AVGCostPerUnit = averageCost(F.AvgTotalAmount, F.QuantityOnHand);
    T.AVGCostPerUnit = averageCost(T.AvgTotalAmount, T.QuantityOnHand);
    storeItem(change.toBefore, T);
    storeItem(change.fromBefore, F);
    change.fromAfter = F;
    change.toAfter = T;
    return change;
}

// ---- Replenishment

bool inReOrderSeason(OptTimestamp from, OptTimestamp to, Timestamp today) {
    if (!from || toQDateTime(*from).date().year() == 1899) return true;
    const int f = seasonDay(*from);
    const int t = seasonDay(to.value_or(0));
    const int n = seasonDay(today);
    if (f <= t) return f <= n && n <= t;
    return n >= f || n <= t;  // a season across the new year
}

bool PostingContext::InReOrderSeason(const PostingItem& x) const { return inReOrderSeason(x.DateFrom, x.DateTo, today()); }

void PostingContext::AutoSuperTransfer(int facility, PassTime& time, double item) {
    const auto key = std::make_pair(item, facility);
    if (autoActive_.empty()) autoTransfers_ = 0;  // a new walk
    if (!autoActive_.insert(key).second) return;  // already being replenished further up: a cycle
    struct Leave {
        std::set<std::pair<double, int>>& set;
        std::pair<double, int> key;
        ~Leave() { set.erase(key); }
    } leave{autoActive_, key};

    ensureItemStatements();
    int transfers = 0;
    double sourceId = 0;
    // Each round is one call of the recursive rule on the same item: it runs
    // again while the item stays low and its source can give.
    for (;;) {
        auto X = GetItem(facility, item);
        if (!X) break;
        if (!(X->QuantityOnHand <= X->ReOrderPoint && X->ReOrderFromID != 0 && X->LowPoint && InReOrderSeason(*X)))
            break;
        if (X->ReOrderFromID == X->ItemID || !(X->SalesUnit > 0) || !(X->ReOrderQty > 0)) break;
        // A source that is itself being replenished further up the walk would
        // hand the stock straight back: a cycle of ReOrderFromID references.
        if (autoActive_.count({X->ReOrderFromID, facility})) break;
        if (++autoTransfers_ > kMaxAutoTransfers) break;
        auto P = GetItem(facility, X->ReOrderFromID);
        if (!P || !(P->SalesUnit > 0)) break;
        if (P->QuantityOnHand * P->SalesUnit / X->SalesUnit < X->ReOrderQty)
            AutoSuperTransfer(facility, time, P->ItemID);  // the source first replenishes itself
        P = GetItem(facility, X->ReOrderFromID);
        if (!P || !(P->QuantityOnHand > 0)) break;
        const double quantity = X->ReOrderQty <= P->QuantityOnHand * P->SalesUnit / X->SalesUnit
                                    ? X->ReOrderQty * X->SalesUnit / P->SalesUnit
                                    : P->QuantityOnHand;
        time.step();

        SuperAutoTransferRecord rec;
        rec.DateTime = time.ms();
        rec.FromItemID = P->ItemID;
        rec.ToItemID = X->ItemID;
        rec.FacilityID = facility;
        rec.FromOld = P->values();
        rec.ToOld = X->values();
        TransferChange ch = SuperTransferItem(facility, 1, X->ItemID, P->ItemID, quantity, Money());
        rec.ItemID = ch.workingItem.value_or(0);
        rec.FromNew = ch.fromAfter.values();
        rec.ToNew = ch.toAfter.values();

        rows::Row row{{"DateTime", rows::timestamp(rec.DateTime)},
                      {"FromItemID", rows::number(rec.FromItemID)},
                      {"ToItemID", rows::number(rec.ToItemID)},
                      {"FacilityID", rows::integer(rec.FacilityID)},
                      {"ItemID", rows::number(rec.ItemID)}};
        rows::addValues(row, rows::fieldsOf("FromOld", "TotalAmt"), rec.FromOld);
        rows::addValues(row, rows::fieldsOf("FromNew", "TotalAmt"), rec.FromNew);
        rows::addValues(row, rows::fieldsOf("ToOld", "TotalAmt"), rec.ToOld);
        rows::addValues(row, rows::fieldsOf("ToNew", "TotalAmt"), rec.ToNew);
        if (ws_) {
            if (!lastAutoLine_) lastAutoLine_ = lastAutoKey(db_, "tInventorySuperAutoTransferList", "LineNumber");
            rec.LineNumber = ++*lastAutoLine_;
            row.insert(row.begin(), {"LineNumber", rows::integer(rec.LineNumber)});
            autoRows_.push_back(std::move(row));
        } else {
            auto& ins = statements_.get(rows::insertSql("tInventorySuperAutoTransferList", row));
            rows::bindRow(ins, row);
            ins.run();
            rec.LineNumber = db_.lastInsertRowId();
        }
        if (onAutoTransfer) onAutoTransfer(rec);
        ++transfers;
        sourceId = P->ItemID;
    }
    if (transfers > 0) AutoSuperTransfer(facility, time, sourceId);  // the source may now be low
}

void PostingContext::CheckAndReplenish(double item, int facility, PassTime& time) {
    const auto key = std::make_pair(item, facility);
    if (!replenishActive_.insert(key).second) return;
    struct Leave {
        std::set<std::pair<double, int>>& set;
        std::pair<double, int> key;
        ~Leave() { set.erase(key); }
    } leave{replenishActive_, key};

    ensureItemStatements();
    std::optional<std::int64_t> superItem;
    {
        auto& st = statements_.get("SELECT SuperItemID FROM tInventorySuperKidsList WHERE ItemID = ?1 AND FacilityID = ?2");
        st.bindAll(item, facility);
        StepGuard guard(st);
        if (st.step()) superItem = st.getInt(0);
    }
    if (!superItem) return;
    std::vector<std::pair<double, int>> kids;
    {
        auto& st = statements_.get(
            "SELECT ItemID, FacilityID FROM tInventorySuperKidsList WHERE SuperItemID = ?1 "
            "ORDER BY SuperItemID, ItemID, FacilityID");
        st.bind(1, *superItem);
        StepGuard guard(st);
        while (st.step()) kids.emplace_back(st.getDouble(0), static_cast<int>(st.getInt(1)));
    }
    for (const auto& [kidItem, kidFacility] : kids) {
        if (kidItem == item) continue;  // the item's own rows, at every facility
        auto K = GetItem(kidFacility, kidItem);
        if (!K || K->ReOrderFromID != item) continue;
        // Each kid is replenished at its own facility, with that facility's layers.
        AutoSuperTransfer(kidFacility, time, kidItem);
        CheckAndReplenish(kidItem, kidFacility, time);
    }
}

bool PostingContext::isSuperKid(double item, int facility) {
    ensureItemStatements();
    if (!ws_) {
        auto& st = statements_.get("SELECT 1 FROM tInventorySuperKidsList WHERE ItemID = ?1 AND FacilityID = ?2");
        st.bindAll(item, facility);
        StepGuard guard(st);
        return st.step();
    }
    if (!kids_) {
        kids_.emplace();
        auto st = db_.prepare("SELECT ItemID, FacilityID FROM tInventorySuperKidsList");
        while (st.step()) kids_->emplace(st.getDouble(0), static_cast<int>(st.getInt(1)));
    }
    return kids_->count({item, facility}) > 0;
}

RemovalPreview PostingContext::AdjustItem(double quantity, LayerEnd from, int facility, double item) {
    return layers(facility, from == LayerEnd::Oldest ? LayerMethod::FIFO : LayerMethod::LIFO)
        .GetNegAdjust(quantity, from, item);
}

}  // namespace arvo::costing
