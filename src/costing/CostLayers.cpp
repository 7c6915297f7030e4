#include "costing/CostLayers.h"

#include <algorithm>
#include <optional>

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
    sqlUpdate_ = "UPDATE " + t + " SET Quantity = ?1, Amount = ?2 WHERE HistoryID = ?3";
    sqlDelete_ = "DELETE FROM " + t + " WHERE HistoryID = ?1";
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
}

std::vector<Layer> tInventoryItemHistoryList::layers(double item) {
    OpenTable();
    std::vector<Layer> out;
    auto& st = statements_.get(sqlSelectItem_);
    st.bind(1, item);
    StepGuard guard(st);
    while (st.step())
        out.push_back({st.getInt(0), st.getDouble(1), st.getDouble(2), Money::fromUnits(st.getInt(3)),
                       Money::fromUnits(st.getInt(4))});
    return out;
}

std::vector<Layer> tInventoryItemHistoryList::allLayers() {
    OpenTable();
    std::vector<Layer> out;
    auto st = db_.prepare("SELECT HistoryID, ItemID, Quantity, Amount, CostPerUnit FROM " + def_.quotedName() +
                          " ORDER BY HistoryID");
    while (st.step())
        out.push_back({st.getInt(0), st.getDouble(1), st.getDouble(2), Money::fromUnits(st.getInt(3)),
                       Money::fromUnits(st.getInt(4))});
    return out;
}

Money tInventoryItemHistoryList::ReceiveItems(bool fromFirst, double quantity, Money amount, double item) {
    OpenTable();
    const Money cost = amount.divQty(quantity);
    statements_.get(sqlInsert_).bindAll(item, quantity, amount.units(), cost.units()).run();
    if (!fromFirst) return cost;  // the item's last layer is the one just added
    auto& st = statements_.get(sqlFirstCost_);
    st.bind(1, item);
    StepGuard guard(st);
    return st.step() ? Money::fromUnits(st.getInt(0)) : cost;
}

Money tInventoryItemHistoryList::SellItems(double& quantity, Money& amount, bool fromFirst, bool oneLayer,
                                           double item) {
    OpenTable();
    // Layers are read one at a time in the consuming direction, only as far
    // as the removal reaches (plus the one after, whose cost is returned);
    // the writes follow once the cursor is closed.
    auto& st = statements_.get(fromFirst ? sqlSelectItem_ : sqlSelectItemDesc_);
    st.bind(1, item);
    std::optional<Layer> cur;
    auto next = [&] {
        if (st.step())
            cur = Layer{st.getInt(0), st.getDouble(1), st.getDouble(2), Money::fromUnits(st.getInt(3)),
                        Money::fromUnits(st.getInt(4))};
        else
            cur.reset();
    };
    next();
    if (!cur || cur->Quantity <= 0) {
        st.reset();
        amount = Money();
        return cur ? cur->CostPerUnit : Money();
    }
    std::vector<std::int64_t> used;
    std::optional<Layer> partly;
    Money result;
    for (;;) {
        Layer& l = *cur;
        if (exceedsScaled(quantityUnits(l.Quantity), quantity)) {
            // The layer covers the rest.
            l.Quantity -= quantity;
            l.Amount = l.CostPerUnit.mulQty(l.Quantity);
            amount = Money::linear(amount, l.CostPerUnit, -quantity);
            quantity = 0;
            partly = l;
            result = l.CostPerUnit;
            break;
        }
        quantity -= l.Quantity;
        amount -= l.Amount;
        used.push_back(l.HistoryID);
        next();
        if (oneLayer || !cur) {
            result = cur ? cur->CostPerUnit : Money();
            break;
        }
    }
    st.reset();
    for (std::int64_t id : used) statements_.get(sqlDelete_).bind(1, id).run();
    if (partly) statements_.get(sqlUpdate_).bindAll(partly->Quantity, partly->Amount.units(), partly->HistoryID).run();
    return result;
}

void tInventoryItemHistoryList::GetNegAdjust(Money& costPerUnit, Money& amount, double quantity, bool fromFirst,
                                             double item) {
    std::vector<Layer> rows = layers(item);
    if (!fromFirst) std::reverse(rows.begin(), rows.end());
    amount = Money();
    costPerUnit = Money();
    for (const Layer& l : rows) {
        if (quantity >= l.Quantity) {
            amount = Money::linear(amount, l.CostPerUnit, l.Quantity);
            quantity -= l.Quantity;
        } else {
            costPerUnit = l.CostPerUnit;
            amount = Money::linear(amount, l.CostPerUnit, quantity);
            return;
        }
    }
    // Past the end: the cost of the layer there.
    if (!rows.empty()) costPerUnit = rows.back().CostPerUnit;
}

}  // namespace arvo::costing
