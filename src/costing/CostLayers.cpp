#include "costing/CostLayers.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "costing/CostingMath.h"
#include "costing/Snapshots.h"

namespace arvo::costing {

tInventoryItemHistoryList::tInventoryItemHistoryList(db::Database& db, int facilityId, store::LayerMethod method)
    : db_(db),
      facility_(facilityId),
      method_(method),
      def_(store::layerTable(facilityId, method)),
      statements_(db) {
    const std::string t = def_.quotedName();
    sqlSelectItem_ = "SELECT HistoryID, ItemID, Quantity, Amount, CostPerUnit FROM " + t +
                     " WHERE ItemID = ?1 ORDER BY HistoryID";
    sqlSelectItemDesc_ = "SELECT HistoryID, ItemID, Quantity, Amount, CostPerUnit FROM " + t +
                         " WHERE ItemID = ?1 ORDER BY HistoryID DESC";
    sqlInsert_ = "INSERT INTO " + t + " (ItemID, Quantity, Amount, CostPerUnit) VALUES (?1, ?2, ?3, ?4)";
    sqlInsertId_ =
        "INSERT INTO " + t + " (HistoryID, ItemID, Quantity, Amount, CostPerUnit) VALUES (?1, ?2, ?3, ?4, ?5)";
    sqlUpdate_ = "UPDATE " + t + " SET Quantity = ?1, Amount = ?2 WHERE HistoryID = ?3";
    sqlDelete_ = "DELETE FROM " + t + " WHERE HistoryID = ?1";
    sqlRewrite_ = "UPDATE " + t + " SET Quantity = ?1, Amount = ?2, CostPerUnit = ?3 WHERE HistoryID = ?4";
    sqlFirstCost_ = "SELECT CostPerUnit FROM " + t + " WHERE ItemID = ?1 ORDER BY HistoryID LIMIT 1";
}

void tInventoryItemHistoryList::OpenTable() {
    if (open_) return;
    store::checkTable(db_, def_);
    Snapshots::ensureJournal(db_, def_);
    open_ = true;
}

void tInventoryItemHistoryList::CloseTable() {
    open_ = false;
    statements_.clear();
    dropWorkingSet();
}

void tInventoryItemHistoryList::readLayers(db::Statement& st, double item, std::vector<Layer>& out) {
    st.bind(1, item);
    StepGuard guard(st);
    while (st.step())
        out.push_back({st.getInt(0), st.getDouble(1), st.getDouble(2), Money::fromUnits(st.getInt(3)),
                       Money::fromUnits(st.getInt(4))});
}

std::vector<Layer> tInventoryItemHistoryList::layers(double item) {
    OpenTable();
    if (ws_) return held(item);
    std::vector<Layer> out;
    readLayers(statements_.get(sqlSelectItem_), item, out);
    return out;
}

std::vector<Layer>& tInventoryItemHistoryList::held(double item) {
    if (auto* e = held_.find(item)) return e->second;
    auto& rows = held_[item];
    if (!wsTableEmpty_) readLayers(statements_.get(sqlSelectItem_), item, rows);
    return rows;
}

void tInventoryItemHistoryList::warm(double item) {
    if (!ws_) return;
    const auto& rows = held(item);
    if (!rows.empty()) __builtin_prefetch(rows.data());
}

void tInventoryItemHistoryList::startFromEmpty(double item) {
    if (!ws_) throw std::logic_error("An item starts from empty only in a working set");
    if (replaced_.count(item) == 0) {
        // What the table holds for the item now (pending changes written first).
        if (held_.find(item)) flush();
        std::vector<Layer> stored;
        if (!wsTableEmpty_) readLayers(statements_.get(sqlSelectItem_), item, stored);
        replaced_.emplace(item, std::move(stored));
    }
    held_[item].clear();
}

// The layers of the items started from empty, over the rows the table held
// for them: the n-th layer takes the n-th stored row's HistoryID (both lists
// are in HistoryID order, and every held layer is newer than every stored
// row, so the order within the item stays), rows left over are deleted and
// layers left over keep their new HistoryIDs for the inserts.
void tInventoryItemHistoryList::rewriteStartedFromEmpty() {
    for (auto& [item, stored] : replaced_) {
        std::vector<Layer>& rows = held_[item];
        size_t k = 0;
        for (; k < stored.size() && k < rows.size(); ++k) {
            Layer& l = rows[k];
            const Layer& o = stored[k];
            l.HistoryID = o.HistoryID;
            if (l.Quantity != o.Quantity || l.Amount != o.Amount || l.CostPerUnit != o.CostPerUnit)
                statements_.get(sqlRewrite_)
                    .bindAll(l.Quantity, l.Amount.units(), l.CostPerUnit.units(), l.HistoryID)
                    .run();
        }
        for (; k < stored.size(); ++k) statements_.get(sqlDelete_).bind(1, stored[k].HistoryID).run();
    }
    replaced_.clear();
}

void tInventoryItemHistoryList::beginWorkingSet() {
    OpenTable();
    if (ws_) return;
    held_.clear();
    changed_.clear();
    removed_.clear();
    lastId_ = stored_ = lastAutoKey(db_, def_.name, "HistoryID");
    auto v = db_.scalar("SELECT EXISTS (SELECT 1 FROM " + def_.quotedName() + ")");
    wsTableEmpty_ = v && std::get<std::int64_t>(*v) == 0;
    ws_ = true;
}

void tInventoryItemHistoryList::flush() {
    if (!ws_) return;
    OpenTable();
    // Each statement is taken once per flush (run() leaves it reset).
    if (!removed_.empty()) {
        auto& del = statements_.get(sqlDelete_);
        for (std::int64_t id : removed_) del.bind(1, id).run();
    }
    removed_.clear();
    rewriteStartedFromEmpty();
    std::sort(changed_.begin(), changed_.end());
    changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
    std::vector<const Layer*> added;
    size_t pending = changed_.size();
    db::Statement* update = pending > 0 ? &statements_.get(sqlUpdate_) : nullptr;
    for (const auto& [item, rows] : held_) {
        for (const Layer& l : rows) {
            if (l.HistoryID > stored_) {
                added.push_back(&l);
            } else if (pending > 0 && std::binary_search(changed_.begin(), changed_.end(), l.HistoryID)) {
                update->bindAll(l.Quantity, l.Amount.units(), l.HistoryID).run();
                --pending;
            }
        }
    }
    changed_.clear();
    std::sort(added.begin(), added.end(), [](const Layer* a, const Layer* b) { return a->HistoryID < b->HistoryID; });
    // New rows go in many to a statement: the table's AUTOINCREMENT key
    // makes every INSERT statement look up and rewrite its sequence row,
    // which costs more than the row itself.
    constexpr size_t kRowsPerInsert = 64;
    size_t done = 0;
    if (added.size() >= kRowsPerInsert) {
        if (sqlInsertMany_.empty()) {
            // The rows after the first take plain "?" parameters, numbered
            // on from ?5 in order: SQLite looks a numbered parameter's name
            // up in a list of all of them when it compiles the statement
            // (which it does again after every schema change), so 320
            // numbered ones cost time in proportion to their square.
            sqlInsertMany_ = sqlInsertId_;
            for (size_t r = 1; r < kRowsPerInsert; ++r) sqlInsertMany_ += ", (?, ?, ?, ?, ?)";
        }
        auto& many = statements_.get(sqlInsertMany_);
        for (; done + kRowsPerInsert <= added.size(); done += kRowsPerInsert) {
            int p = 1;
            for (size_t r = done; r < done + kRowsPerInsert; ++r) {
                const Layer* l = added[r];
                many.bind(p, l->HistoryID).bind(p + 1, l->ItemID).bind(p + 2, l->Quantity);
                many.bind(p + 3, l->Amount.units()).bind(p + 4, l->CostPerUnit.units());
                p += 5;
            }
            many.run();
        }
    }
    if (done < added.size()) {
        auto& insert = statements_.get(sqlInsertId_);
        for (; done < added.size(); ++done) {
            const Layer* l = added[done];
            insert.bindAll(l->HistoryID, l->ItemID, l->Quantity, l->Amount.units(), l->CostPerUnit.units()).run();
        }
    }
    if (lastId_ > stored_) advanceAutoKey(db_, def_.name, lastId_);
    stored_ = lastId_;
    // Only held items gained rows, so an empty table at the start still
    // means no layers for every item not held.
}

void tInventoryItemHistoryList::endWorkingSet() {
    flush();
    dropWorkingSet();
}

void tInventoryItemHistoryList::dropWorkingSet() {
    ws_ = false;
    wsTableEmpty_ = false;
    held_.clear();
    changed_.clear();
    removed_.clear();
    replaced_.clear();
    stored_ = lastId_ = 0;
}

std::vector<Layer> tInventoryItemHistoryList::allLayers() {
    OpenTable();
    flush();
    std::vector<Layer> out;
    auto st = db_.prepare("SELECT HistoryID, ItemID, Quantity, Amount, CostPerUnit FROM " + def_.quotedName() +
                          " ORDER BY HistoryID");
    while (st.step())
        out.push_back({st.getInt(0), st.getDouble(1), st.getDouble(2), Money::fromUnits(st.getInt(3)),
                       Money::fromUnits(st.getInt(4))});
    return out;
}

Money tInventoryItemHistoryList::ReceiveItems(LayerEnd costAt, double quantity, Money amount, double item) {
    OpenTable();
    const Money cost = amount.divQty(quantity);
    if (ws_) {
        auto& rows = held(item);
        rows.push_back({++lastId_, item, quantity, amount, cost});
        return costAt == LayerEnd::Oldest ? rows.front().CostPerUnit : cost;
    }
    statements_.get(sqlInsert_).bindAll(item, quantity, amount.units(), cost.units()).run();
    if (costAt == LayerEnd::Newest) return cost;  // the item's last layer is the one just added
    auto& st = statements_.get(sqlFirstCost_);
    st.bind(1, item);
    StepGuard guard(st);
    return st.step() ? Money::fromUnits(st.getInt(0)) : cost;
}

namespace {

// What a removal did to an item's layers, in the consuming direction.
struct Removal {
    size_t used = 0;              // whole layers consumed (the first ones met)
    std::optional<Layer> partly;  // the layer used in part, with its new quantity and amount
    bool layerLeft = false;       // a layer is current at the end
    bool usedLayer() const { return used > 0 || partly.has_value(); }
};

// The removal rule itself, over the item's layers as `next` yields them in
// the consuming direction (nullopt past the last). Shared by the table and
// the working set, so there is one arithmetic.
template <class Next>
Money removeFromLayers(Next next, double& quantity, Money& amount, bool oneLayer, Removal& out) {
    std::optional<Layer> cur = next();
    if (!cur || cur->Quantity <= 0) {
        amount = Money();
        out.layerLeft = cur.has_value();
        return cur ? cur->CostPerUnit : Money();
    }
    for (;;) {
        Layer& l = *cur;
        // A layer covers the rest exactly when it holds more than the removal
        // by more than arithmetic noise. Its quantity rounded to four
        // decimals decides neither way: the rounded test let a removal of 0.7
        // (6999.99999999999955 ten-thousandths, exactly) "fit inside" a layer
        // of 0.7 and leave a layer of quantity 0, which then blocked every
        // later removal of the item; and it took a layer of 2.00014 (20001
        // when rounded) whole for a removal of 2.0001, so that 0.00004 left
        // the layers while the stock kept it. Transfers between pack sizes
        // meet such quantities all the time and piled the rests up.
        if (l.Quantity > quantity && !sameQuantity(l.Quantity, quantity)) {
            l.Quantity -= quantity;
            l.Amount = l.CostPerUnit.mulQty(l.Quantity);
            amount = Money::linear(amount, l.CostPerUnit, -quantity);
            quantity = 0;
            out.partly = l;
            out.layerLeft = true;
            return l.CostPerUnit;
        }
        // Used up.
        quantity -= l.Quantity;
        amount -= l.Amount;
        ++out.used;
        // What the removal still wants is noise when it reached the layer
        // exactly: the removal is complete. (It is never short by more: a
        // layer larger than the removal beyond noise covers it above.)
        if (sameQuantity(quantity, 0) || quantity < 0) quantity = 0;
        cur = next();
        out.layerLeft = cur.has_value();
        if (oneLayer || !cur || quantity == 0) return cur ? cur->CostPerUnit : Money();
    }
}

}  // namespace

RemovalResult tInventoryItemHistoryList::SellItems(double quantity, Money total, LayerEnd from, LayerReach reach,
                                                   double item) {
    OpenTable();
    const bool fromFirst = from == LayerEnd::Oldest;
    const bool oneLayer = reach == LayerReach::OneLayer;
    RemovalResult out;
    out.uncovered = quantity;
    out.total = total;
    Removal r;
    if (ws_) {
        auto& rows = held(item);
        size_t k = 0;
        auto next = [&]() -> std::optional<Layer> {
            if (k >= rows.size()) return std::nullopt;
            return fromFirst ? rows[k++] : rows[rows.size() - 1 - k++];
        };
        out.costPerUnit = removeFromLayers(next, out.uncovered, out.total, oneLayer, r);
        out.usedLayer = r.usedLayer();
        out.layerLeft = r.layerLeft;
        auto note = [&](const Layer& l, std::vector<std::int64_t>& to) {
            if (l.HistoryID <= stored_) to.push_back(l.HistoryID);
        };
        if (r.partly) {
            Layer& l = fromFirst ? rows[r.used] : rows[rows.size() - 1 - r.used];
            l.Quantity = r.partly->Quantity;
            l.Amount = r.partly->Amount;
            note(l, changed_);
        }
        if (fromFirst) {
            for (size_t i = 0; i < r.used; ++i) note(rows[i], removed_);
            rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(r.used));
        } else {
            for (size_t i = 0; i < r.used; ++i) note(rows[rows.size() - 1 - i], removed_);
            rows.resize(rows.size() - r.used);
        }
        return out;
    }
    // Layers are read one at a time in the consuming direction, only as far
    // as the removal reaches (plus the one after, whose cost is returned);
    // the writes follow once the cursor is closed.
    auto& st = statements_.get(fromFirst ? sqlSelectItem_ : sqlSelectItemDesc_);
    st.bind(1, item);
    std::vector<std::int64_t> used;
    auto next = [&]() -> std::optional<Layer> {
        if (!st.step()) return std::nullopt;
        Layer l{st.getInt(0), st.getDouble(1), st.getDouble(2), Money::fromUnits(st.getInt(3)),
                Money::fromUnits(st.getInt(4))};
        used.push_back(l.HistoryID);
        return l;
    };
    try {
        out.costPerUnit = removeFromLayers(next, out.uncovered, out.total, oneLayer, r);
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    out.usedLayer = r.usedLayer();
    out.layerLeft = r.layerLeft;
    used.resize(r.used);  // the ids met, in order: the first r.used were consumed
    for (std::int64_t id : used) statements_.get(sqlDelete_).bind(1, id).run();
    if (r.partly) statements_.get(sqlUpdate_).bindAll(r.partly->Quantity, r.partly->Amount.units(), r.partly->HistoryID).run();
    return out;
}

RemovalPreview tInventoryItemHistoryList::GetNegAdjust(double quantity, LayerEnd from, double item) {
    std::vector<Layer> rows = layers(item);
    if (from == LayerEnd::Newest) std::reverse(rows.begin(), rows.end());
    RemovalPreview out;
    for (const Layer& l : rows) {
        if (quantity >= l.Quantity) {
            out.amount = Money::linear(out.amount, l.CostPerUnit, l.Quantity);
            quantity -= l.Quantity;
        } else {
            out.costPerUnit = l.CostPerUnit;
            out.amount = Money::linear(out.amount, l.CostPerUnit, quantity);
            return out;
        }
    }
    // Past the end: the cost of the layer there.
    if (!rows.empty()) out.costPerUnit = rows.back().CostPerUnit;
    return out;
}

}  // namespace arvo::costing

namespace arvo::costing {

std::int64_t lastAutoKey(db::Database& db, const std::string& table, const std::string& keyField) {
    std::int64_t last = 0;
    if (db.tableExists("sqlite_sequence")) {
        auto st = db.prepare("SELECT seq FROM sqlite_sequence WHERE name = ?1");
        st.bind(1, table);
        if (st.step()) last = st.getInt(0);
    }
    auto v = db.scalar("SELECT coalesce(max(" + db::Database::quote(keyField) + "), 0) FROM " +
                       db::Database::quote(table));
    if (v) last = std::max(last, std::get<std::int64_t>(*v));
    return last;
}

void advanceAutoKey(db::Database& db, const std::string& table, std::int64_t key) {
    db.prepare("UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2").bindAll(table, key).run();
    db.prepare(
          "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 "
          "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)")
        .bindAll(table, key)
        .run();
}

}  // namespace arvo::costing
