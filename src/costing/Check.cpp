#include "costing/Check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include "costing/CostLayers.h"
#include "costing/CostingMath.h"
#include "costing/LedgerRows.h"
#include "costing/LedgerTypes.h"
#include "costing/LineKinds.h"
#include "costing/Posting.h"
#include "costing/Recalculate.h"
#include "costing/Snapshots.h"
#include "platform/DateTime.h"
#include "store/Catalogue.h"
#include "store/ItemValues.h"

namespace arvo::costing {

namespace {

using db::Database;

constexpr std::int64_t kMinKey = std::numeric_limits<std::int64_t>::min();

std::string q(const std::string& name) { return Database::quote(name); }

std::string moneyText(Money m) { return m.toString(); }
std::string qtyText(double d) { return itemIdText(d); }

std::string valuesText(const ValueSet& v) {
    return "Qty " + qtyText(v.Qty) + ", FIFO " + moneyText(v.AmtFifo) + " at " + moneyText(v.CostPerFifo) +
           ", LIFO " + moneyText(v.AmtLifo) + " at " + moneyText(v.CostPerLifo) + ", AVG " + moneyText(v.AmtAvg) +
           " at " + moneyText(v.CostPerAvg);
}

bool sameValues(const ValueSet& a, const ValueSet& b) {
    return sameQuantity(a.Qty, b.Qty) && a.CostPerFifo == b.CostPerFifo && a.CostPerLifo == b.CostPerLifo &&
           a.CostPerAvg == b.CostPerAvg && a.AmtFifo == b.AmtFifo && a.AmtLifo == b.AmtLifo && a.AmtAvg == b.AmtAvg;
}

using rows::physicalQuantityAfter;
using rows::readValues;

// ", l.Qty, l.Cost…" of a value set, after the columns before it.
std::string valueColumns(const rows::ValueFields& f) { return ", " + rows::valueColumns(f, "l"); }
std::string valueColumns(const std::string& prefix, const char* amtWord) {
    return valueColumns(rows::valueFields(prefix, amtWord));
}

// One movement of an item at a facility, placed on the ledger's time line.
struct Movement {
    double item = 0;
    int facility = 0;
    // dateTime, then 0 for a line / 1 for an automatic transfer (a line and
    // a transfer of the same moment: the line came first), then the entry's
    // EntryDateTime and LedgerID and the posting order (lines), or the
    // LineNumber (automatic transfers).
    std::int64_t order[8] = {};
    bool partnerMissing = false;
    ValueSet oldSet, newSet;
    const char* table = nullptr;
    std::int64_t ledgerId = 0, key = 0;
    // The line's quantity as it moves this item (+ in, - out; 0: says
    // nothing), and the money a receipt brings.
    int direction = 0;
    double quantity = 0;
    std::optional<Money> amountIn;
};

bool isEmpty(const ValueSet& v) { return sameValues(v, ValueSet{}); }

// The layers of one table as the check reads them.
struct LayerRow {
    std::int64_t id = 0;
    double item = 0;
    double quantity = 0;
    Money amount, costPerUnit;
};

// A layer's unit cost is fixed when it is made, as its amount over its
// quantity; once used in part, its amount is the unit cost times what is
// left. One of the two holds for every layer the posting keeps.
bool costPerUnitFits(const LayerRow& l) {
    if (!(l.quantity > 0)) return true;  // named as a layer of no quantity
    return l.costPerUnit == l.amount.divQty(l.quantity) || l.amount == l.costPerUnit.mulQty(l.quantity);
}

// Where a snapshot generation stands on the ledger's time line: after the
// lines of its newest entry (and what that entry's replenishment pass
// moved), before the next entry.
struct GenerationCut {
    std::int64_t id = 0;
    std::int64_t newest[3] = {};                 // DateTime, EntryDateTime, LedgerID
    std::optional<std::int64_t> nextDateTime;    // of the entry after it
    bool includes(const Movement& m) const {
        if (m.order[1] == 0) {
            const std::int64_t at[3] = {m.order[0], m.order[2], m.order[3]};
            return !std::lexicographical_compare(std::begin(newest), std::end(newest), std::begin(at), std::end(at));
        }
        return !nextDateTime || m.order[0] < *nextDateTime;
    }
};

bool before(const Movement& a, const Movement& b) {
    if (a.item != b.item) return a.item < b.item;
    if (a.facility != b.facility) return a.facility < b.facility;
    return std::lexicographical_compare(std::begin(a.order), std::end(a.order), std::begin(b.order),
                                        std::end(b.order));
}

std::string itemKey(double item, int facility) {
    return "ItemID " + itemIdText(item) + ", FacilityID " + std::to_string(facility);
}

struct ItemRow {
    ValueSet values;
    std::int64_t movements = 0;
    double quantityMoved = 0;
    // Since the item's last arrival into no stock, which started its totals
    // afresh from the new layers: the movements after it and the quantity
    // moved from it on. -1 when no such arrival is known (a recalculation
    // pending, or none recorded).
    std::int64_t movementsSinceEmpty = -1;
    double quantitySinceEmpty = 0;
};

class Checker {
public:
    Checker(Database& db, const CheckOptions& options) : db_(db), options_(options) {}

    CheckReport run() {
        step("Checking the database file");
        fileCheck();
        step("Checking the tables");
        tableLayouts();
        step("Checking the ledger");
        entries();
        const bool pending = db_.tableExists("RecalculationMarker") && pendingRecalculation(db_).has_value();
        step("Reading the items");
        readItems();
        step("Reading the movements");
        readMovements();
        report_.chainChecked = !pending;
        if (!pending) {
            step("Checking the snapshot generations");
            generations();
            step("Following each item's movements");
            sinceEmpty();
            chains();
        }
        step("Checking the cost layers");
        layers();
        if (!cuts_.empty()) {
            step("Checking the layers of each snapshot generation");
            generationLayers();
        }
        step("Checking the running values");
        runningValues();
        return std::move(report_);
    }

private:
    static constexpr int kSteps = 10;

    void step(const std::string& caption) {
        if (options_.progress) options_.progress(caption, step_, kSteps);
        ++step_;
    }

    void fault(std::string table, std::string key, std::string expected, std::string found) {
        report_.violations.push_back({std::move(table), std::move(key), std::move(expected), std::move(found)});
    }

    bool exists(const std::string& table) { return db_.tableExists(table); }

    void fileCheck() {
        auto st = db_.prepare(options_.full ? "PRAGMA integrity_check" : "PRAGMA quick_check");
        while (st.step()) {
            const std::string line = st.getText(0);
            if (line != "ok") fault("(database file)", "", "ok", line);
        }
    }

    void tableLayouts() {
        std::vector<store::TableDef> defs = store::catalogue();
        for (int f : facilities())
            for (auto m : {store::LayerMethod::FIFO, store::LayerMethod::LIFO}) defs.push_back(store::layerTable(f, m));
        for (const auto& def : defs) {
            if (!exists(def.name)) continue;
            ++report_.tables;
            if (auto problem = store::tableLayoutProblem(db_, def))
                fault(def.name, "(layout)", "as the table check makes it", *problem);
        }
        triggers();
    }

    // No table of ours has a trigger but the journal triggers of the
    // journaled tables, exactly as they are made, and those are there once
    // the table has a journal.
    void triggers() {
        std::map<std::string, std::pair<std::string, std::string>> want;  // name -> (table, statement)
        for (const std::string& table : Snapshots(db_).journaledTables()) {
            if (!exists(Snapshots::journalOf(table))) continue;
            for (auto& [name, sql] : Snapshots::journalTriggers(*journaledTableDef(table)))
                want[name] = {table, std::move(sql)};
        }
        auto st = db_.prepare("SELECT name, tbl_name, sql FROM sqlite_schema WHERE type = 'trigger' ORDER BY name");
        while (st.step()) {
            const std::string name = st.getText(0);
            auto it = want.find(name);
            if (it == want.end()) {
                fault(st.getText(1), "(trigger " + name + ")", "no such trigger", st.getText(2));
                continue;
            }
            if (st.getText(2) != it->second.second)
                fault(it->second.first, "(trigger " + name + ")", it->second.second, st.getText(2));
            want.erase(it);
        }
        for (const auto& [name, w] : want) fault(w.first, "(trigger " + name + ")", w.second, "no such trigger");
    }

    // Every facility that has, or may have, layer tables.
    std::set<int> facilities() {
        std::set<int> out;
        for (const char* t : {"tInventoryFacilityList", "tInventoryItemList"}) {
            if (!exists(t)) continue;
            auto st = db_.prepare(std::string("SELECT DISTINCT FacilityID FROM ") + q(t) + " WHERE FacilityID IS NOT NULL");
            while (st.step()) out.insert(static_cast<int>(st.getInt(0)));
        }
        return out;
    }

    void entries() {
        if (!exists("tInventoryLedger")) return;
        {
            auto st = db_.prepare("SELECT count(*) FROM tInventoryLedger");
            st.step();
            report_.entries = st.getInt(0);
        }
        {
            auto st = db_.prepare(
                "SELECT DateTime, group_concat(LedgerID, ', ') FROM tInventoryLedger WHERE DateTime IS NOT NULL "
                "GROUP BY DateTime HAVING count(*) > 1");
            while (st.step())
                fault("tInventoryLedger", "LedgerID " + st.getText(1), "a date and time of its own",
                      "the same DateTime " + formatTimestamp(st.getInt(0), true));
        }
        for (const kinds::LineKind& kind : kinds::lineKinds()) {
            if (!exists(kind.table)) continue;
            auto st = db_.prepare(std::string("SELECT l.LedgerID, l.") + kind.key + ", h.EntryType FROM " +
                                  q(kind.table) +
                                  " l LEFT JOIN tInventoryLedger h ON h.LedgerID = l.LedgerID "
                                  "WHERE h.LedgerID IS NULL OR h.EntryType IS NOT ?1");
            st.bind(1, static_cast<std::int64_t>(kind.type));
            while (st.step()) {
                const std::string key = "LedgerID " + std::to_string(st.getInt(0)) + ", " + kind.key + " " +
                                        std::to_string(st.getInt(1));
                if (st.isNull(2))
                    fault(kind.table, key, "an entry in tInventoryLedger", "no such entry");
                else
                    fault(kind.table, key, "an entry of type " + std::to_string(static_cast<int>(kind.type)),
                          "an entry of type " + std::to_string(st.getInt(2)));
            }
        }
    }

    void readItems() {
        if (!exists("tInventoryItemList")) return;
        store::ItemValues(db_).forEachValuation([&](double item, int facility, const store::ItemValuation& v) {
            ItemRow r;
            r.values = valuesOf(v);
            items_.emplace(std::make_pair(item, facility), r);
        });
        report_.items = static_cast<std::int64_t>(items_.size());
    }

    void readMovements() {
        // Per side of every kind of line: the item and facility, the place
        // (kPlace terms), the key, the Old and New sets and whether the
        // line's other item is missing.
        constexpr int kPlace = 7, kKey = 2 + kPlace, kOld = kKey + 1, kNew = kOld + rows::kValueColumns,
                      kOtherMissing = kNew + rows::kValueColumns, kQuantity = kOtherMissing + 1,
                      kAmountIn = kQuantity + 1;
        for (const kinds::LineKind& kind : kinds::lineKinds()) {
            if (!exists(kind.table) || !exists("tInventoryLedger")) continue;
            for (size_t side = 0; side < kind.sides.size(); ++side) {
                const kinds::SideInfo& s = kind.sides[side];
                std::string sql = "SELECT l." + q(s.item) + ", l." + q(s.facility) +
                                  ", coalesce(h.DateTime, ?1), coalesce(h.EntryDateTime, ?1), h.LedgerID, " +
                                  kind.orderTerms("l") + ", l." + q(kind.key) + valueColumns(*s.before) +
                                  valueColumns(*s.after);
                if (const std::string other = kind.otherSideIs(side, "i", "l"); !other.empty())
                    sql += ", NOT EXISTS (SELECT 1 FROM tInventoryItemList i WHERE " + other + ")";
                else
                    sql += ", 0";
                sql += kind.quantity ? ", l." + q(kind.quantity) : std::string(", NULL");
                sql += kind.amountIn ? ", l." + q(kind.amountIn) : std::string(", NULL");
                sql += " FROM " + q(kind.table) + " l JOIN tInventoryLedger h ON h.LedgerID = l.LedgerID";
                auto st = db_.prepare(sql);
                st.bind(1, kMinKey);
                while (st.step()) {
                    Movement m;
                    m.item = st.getDouble(0);
                    m.facility = static_cast<int>(st.getInt(1));
                    m.order[0] = st.getInt(2);
                    m.order[1] = 0;
                    m.order[2] = st.getInt(3);
                    m.order[3] = st.getInt(4);
                    for (int k = 0; k < 4; ++k) m.order[4 + k] = static_cast<std::int64_t>(st.getDouble(5 + k) * 1);
                    m.key = st.getInt(kKey);
                    m.ledgerId = st.getInt(4);
                    m.oldSet = readValues(st, kOld);
                    m.newSet = readValues(st, kNew);
                    if (kind.countIsInput) m.newSet.Qty = physicalQuantityAfter(m.oldSet.Qty, m.newSet.Qty);
                    m.partnerMissing = st.getInt(kOtherMissing) != 0;
                    m.table = kind.table;
                    if (kind.quantity && !st.isNull(kQuantity)) {
                        m.direction = s.direction;
                        m.quantity = st.getDouble(kQuantity);
                    }
                    if (kind.amountIn) m.amountIn = Money::fromUnits(st.getInt(kAmountIn));
                    add(m);
                    if (side == 0) ++report_.lines;
                }
            }
        }
        const char* autoTable = "tInventorySuperAutoTransferList";
        if (exists(autoTable)) {
            for (const std::string side : {"From", "To"}) {
                auto st = db_.prepare("SELECT l." + side + "ItemID, l.FacilityID, coalesce(l.DateTime, ?1), l.LineNumber" +
                                      valueColumns(side + "Old", "TotalAmt") + valueColumns(side + "New", "TotalAmt") +
                                      " FROM " + q(autoTable) + " l");
                st.bind(1, kMinKey);
                while (st.step()) {
                    Movement m;
                    m.item = st.getDouble(0);
                    m.facility = static_cast<int>(st.getInt(1));
                    m.order[0] = st.getInt(2);
                    m.order[1] = 1;
                    m.order[2] = st.getInt(3);
                    m.key = st.getInt(3);
                    m.oldSet = readValues(st, 4);
                    m.newSet = readValues(st, 11);
                    m.table = autoTable;
                    add(m);
                    if (side == "From") ++report_.autoTransfers;
                }
            }
        }
        std::sort(moves_.begin(), moves_.end(), before);
    }

    void add(const Movement& m) {
        auto it = items_.find({m.item, m.facility});
        if (it == items_.end()) return;  // an item no longer there: nothing to follow
        ++it->second.movements;
        it->second.quantityMoved += std::fabs(m.newSet.Qty - m.oldSet.Qty);
        moves_.push_back(m);
    }

    static std::string movementKey(const Movement& m) {
        std::string k = itemKey(m.item, m.facility);
        if (m.ledgerId) k += ", LedgerID " + std::to_string(m.ledgerId);
        return k + ", line " + std::to_string(m.key);
    }

    void chains() {
        for (size_t i = 0; i < moves_.size();) {
            size_t j = i;
            const double item = moves_[i].item;
            const int facility = moves_[i].facility;
            std::optional<ValueSet> prev;
            for (; j < moves_.size() && moves_[j].item == item && moves_[j].facility == facility; ++j) {
                const Movement& m = moves_[j];
                if (m.partnerMissing) {
                    // Passed over by a replay: either way is sound.
                    if (prev && !sameValues(m.oldSet, *prev)) continue;
                } else {
                    if (prev && !sameValues(m.oldSet, *prev))
                        fault(m.table, movementKey(m), "Old " + valuesText(*prev), "Old " + valuesText(m.oldSet));
                    // Before its first movement an item holds nothing: a
                    // replay starts it from empty.
                    if (!prev && !isEmpty(m.oldSet))
                        fault(m.table, movementKey(m), "Old " + valuesText(ValueSet{}) + " (the item's first movement)",
                              "Old " + valuesText(m.oldSet));
                    lineArithmetic(m);
                }
                for (size_t g = 0; g < cuts_.size(); ++g)
                    if (cuts_[g].includes(m)) {
                        auto& at = valuesAt_[g][{item, facility}];
                        at.values = m.newSet;
                        ++at.movements;
                        at.quantityMoved += std::fabs(m.newSet.Qty - m.oldSet.Qty);
                    }
                prev = m.newSet;
            }
            const ItemRow& row = items_.at({item, facility});
            if (prev && !sameValues(row.values, *prev))
                fault("tInventoryItemList", itemKey(item, facility), "as after its last movement: " + valuesText(*prev),
                      valuesText(row.values));
            i = j;
        }
    }

    // Finds each item's last arrival into no stock and counts the movements
    // after it. A line that a replay passes over (its other item missing)
    // counts as a movement but never as that arrival.
    void sinceEmpty() {
        for (size_t i = 0; i < moves_.size();) {
            ItemRow& row = items_.at({moves_[i].item, moves_[i].facility});
            size_t j = i;
            for (; j < moves_.size() && moves_[j].item == moves_[i].item && moves_[j].facility == moves_[i].facility;
                 ++j) {
                const Movement& m = moves_[j];
                const double moved = std::fabs(m.newSet.Qty - m.oldSet.Qty);
                const bool fromEmpty = m.oldSet.Qty <= 0 || sameQuantity(m.oldSet.Qty, 0);
                if (fromEmpty && !m.partnerMissing && m.newSet.Qty > 0 && !sameQuantity(m.newSet.Qty, 0)) {
                    row.movementsSinceEmpty = 0;
                    row.quantitySinceEmpty = moved;
                } else if (row.movementsSinceEmpty >= 0) {
                    ++row.movementsSinceEmpty;
                    row.quantitySinceEmpty += moved;
                }
            }
            i = j;
        }
    }

    // What a line's own fields say of its Old and New sets: the quantity
    // moves by the line's quantity; a receipt's amount enters the totals.
    void lineArithmetic(const Movement& m) {
        if (m.direction != 0) {
            const double want = m.oldSet.Qty + m.direction * m.quantity;
            if (!sameQuantity(m.newSet.Qty, want))
                fault(m.table, movementKey(m),
                      "New Qty " + qtyText(want) + " (Old Qty " + (m.direction > 0 ? "+ " : "- ") + qtyText(m.quantity) +
                          ")",
                      "New Qty " + qtyText(m.newSet.Qty));
        }
        if (!m.amountIn) return;
        const Money a = *m.amountIn;
        const ValueSet &o = m.oldSet, &n = m.newSet;
        const Money totals[3][2] = {{o.AmtFifo, n.AmtFifo}, {o.AmtLifo, n.AmtLifo}, {o.AmtAvg, n.AmtAvg}};
        bool fits = true;
        std::string expected;
        if (sameQuantity(m.quantity, 0)) {
            // No measurable quantity can carry money into stock.
            fits = a == Money();
            expected = "an amount of 0 (no measurable quantity received)";
        } else if (sameQuantity(o.Qty, 0)) {
            // Into no stock: the totals start afresh, or (as data posted
            // before that rule was kept) go on from a rounding rest.
            for (const auto& t : totals) fits = fits && (t[1] == a || t[1] == t[0] + a);
            expected = "FIFO, LIFO and AVG totals of " + moneyText(a) + " after the receipt";
        } else if (o.Qty > 0) {
            for (const auto& t : totals) fits = fits && t[1] - t[0] == a;
            expected = "FIFO, LIFO and AVG totals raised by " + moneyText(a);
        }
        // Into a shortage the receipt first covers it; what its amount buys
        // above zero is the layers' own check.
        if (!fits)
            fault(m.table, movementKey(m), expected,
                  "a receipt of " + moneyText(a) + " moving them from " + valuesText(o) + " to " + valuesText(n));
    }

    void generations() {
        if (!exists("CostingSnapshotGeneration") || !exists("tInventoryLedger")) return;
        Snapshots snapshots(db_);
        const auto& def = store::table("tInventoryLedger");
        const std::string order = store::orderByColumns(def, def.index("Descending"));
        for (const SnapshotGeneration& g : snapshots.generations()) {
            const std::string key = "GenerationID " + std::to_string(g.GenerationID);
            if (g.LedgerCount > report_.entries) {
                fault("CostingSnapshotGeneration", key, "at most " + std::to_string(report_.entries) + " entries",
                      std::to_string(g.LedgerCount) + " entries");
                continue;
            }
            if (g.LedgerCount == 0) continue;
            // The generation's newest entry and the one after it.
            auto st = db_.prepare("SELECT LedgerID, DateTime, coalesce(DateTime, ?2), coalesce(EntryDateTime, ?2) "
                                  "FROM tInventoryLedger ORDER BY " + order + " LIMIT 2 OFFSET ?1");
            const std::int64_t after = report_.entries - g.LedgerCount - 1;
            st.bindAll(std::max<std::int64_t>(after, 0), kMinKey);
            std::optional<std::int64_t> next;
            if (after >= 0 && st.step()) next = st.getInt(2);
            const bool found = st.step();
            const std::optional<std::int64_t> id = found ? std::optional(st.getInt(0)) : std::nullopt;
            const OptTimestamp when = found ? st.getOptInt(1) : std::nullopt;
            if (id != g.NewestLedgerID || when != g.NewestDateTime) {
                fault("CostingSnapshotGeneration", key,
                      "entry " + (g.NewestLedgerID ? std::to_string(*g.NewestLedgerID) : std::string("none")) +
                          " as the " + std::to_string(g.LedgerCount) + "th oldest",
                      id ? "entry " + std::to_string(*id) : std::string("no entry"));
                continue;
            }
            // Its layers are then those the ledger up to that entry made
            // (generationLayers); one rolled by a back-dated commit holds
            // that entry posted out of order, and no replay starts from it.
            if (g.EntryLedgerID && *g.EntryLedgerID != *id) continue;
            GenerationCut cut;
            cut.id = g.GenerationID;
            cut.newest[0] = st.getInt(2);
            cut.newest[1] = st.getInt(3);
            cut.newest[2] = *id;
            cut.nextDateTime = next;
            cuts_.push_back(cut);
        }
        valuesAt_.resize(cuts_.size());
        if (exists("CostingSnapshotMark")) {
            auto st = db_.prepare("SELECT GenerationID, TableName, HighWater FROM CostingSnapshotMark");
            while (st.step()) {
                const std::string table = st.getText(1);
                if (!exists(table)) continue;
                const auto& def2 = table == "tInventorySuperAutoTransferList" ? store::table(table) : layerDefOf(table);
                const std::string keyField = def2.fields.front().name;
                const std::int64_t last = lastAutoKey(db_, table, keyField);
                if (st.getInt(2) > last)
                    fault("CostingSnapshotMark", "GenerationID " + std::to_string(st.getInt(0)) + ", " + table,
                          "a high water of at most " + std::to_string(last), std::to_string(st.getInt(2)));
            }
        }
    }

    store::TableDef layerDefOf(const std::string& table) {
        for (int f : facilities())
            for (auto m : {store::LayerMethod::FIFO, store::LayerMethod::LIFO})
                if (store::layerTableName(f, m) == table) return store::layerTable(f, m);
        return store::layerTable(0, store::LayerMethod::FIFO);
    }

    void layers() {
        for (int f : facilities()) {
            for (auto method : {store::LayerMethod::FIFO, store::LayerMethod::LIFO}) {
                const std::string table = store::layerTableName(f, method);
                LayerSums sums;
                std::vector<LayerRow>* kept = cuts_.empty() ? nullptr : &layerRows_[table];
                if (exists(table)) {
                    auto st = db_.prepare("SELECT HistoryID, ItemID, Quantity, Amount, CostPerUnit FROM " + q(table));
                    while (st.step()) {
                        ++report_.layers;
                        const LayerRow l{st.getInt(0), st.getDouble(1), st.getDouble(2), Money::fromUnits(st.getInt(3)),
                                         Money::fromUnits(st.getInt(4))};
                        layerRow(table, "HistoryID " + std::to_string(l.id), l);
                        auto& s = sums[l.item];
                        s.first += l.quantity;
                        s.second += l.amount;
                        if (kept) kept->push_back(l);
                    }
                }
                const bool fifo = method == store::LayerMethod::FIFO;
                for (const auto& [key, row] : items_)
                    if (key.second == f) layersMatch(table, key.first, "", row, sums, fifo, "the quantity on hand");
            }
        }
    }

    using LayerSums = std::unordered_map<double, std::pair<double, Money>, ItemHash>;

    // What every layer must be: of some quantity, its unit cost its own.
    void layerRow(const std::string& table, const std::string& key, const LayerRow& l) {
        const std::string k = key + ", ItemID " + itemIdText(l.item);
        if (!(l.quantity > 0)) fault(table, k, "a quantity above 0", qtyText(l.quantity));
        if (!costPerUnitFits(l))
            fault(table, k, "a CostPerUnit of " + moneyText(l.amount.divQty(l.quantity)) + " (its Amount over its Quantity)",
                  moneyText(l.costPerUnit));
    }

    // An item with stock has layers holding it, worth its total under the method.
    void layersMatch(const std::string& table, double item, const std::string& keyPrefix, const ItemRow& row,
                     const LayerSums& sums, bool fifo, const std::string& what) {
        if (!(row.values.Qty > 0)) return;
        const std::string key = keyPrefix + itemKey(item, layerFacility(table));
        auto it = sums.find(item);
        const double qty = it == sums.end() ? 0 : it->second.first;
        const Money amount = it == sums.end() ? Money() : it->second.second;
        const Money total = fifo ? row.values.AmtFifo : row.values.AmtLifo;
        if (std::fabs(qty - row.values.Qty) > layerQuantityTolerance(row.movements, row.values.Qty))
            fault(table, key, "layers of " + qtyText(row.values.Qty) + " units (" + what + ")", qtyText(qty) + " units");
        const double apart = std::fabs(static_cast<double>((amount - total).units()));
        // Since the item's stock last rose from none the totals started afresh
        // from the new layers, so the rest allowed is only what the movements
        // after that arrival can leave; without such an arrival (or for a
        // generation's rows) the whole history's.
        const double tolerance = row.movementsSinceEmpty >= 0
                                     ? layerAmountToleranceSinceEmpty(row.movementsSinceEmpty, row.quantitySinceEmpty)
                                     : layerAmountTolerance(row.movements, row.values.Qty + row.quantityMoved);
        if (apart > tolerance)
            fault(table, key,
                  std::string("layers worth ") + moneyText(total) + " (the item's " +
                      (fifo ? "FIFOTotalAmount" : "LIFOTotalAmount") + ")",
                  moneyText(amount));
    }

    static int layerFacility(const std::string& table) { return std::atoi(table.c_str()); }

    // Each generation that a replay may start from holds the layers the
    // ledger made up to its newest entry: taken back in memory (the rows
    // keyed up to its high water, with the journal's old images of the rows
    // changed since), they must hold what the items held then. A journal
    // row, mark or generation altered shows here before a recalculation
    // reverts to it.
    void generationLayers() {
        if (!exists("CostingSnapshotMark")) return;
        std::map<std::string, std::vector<std::pair<std::int64_t, LayerRow>>> journals;
        for (const auto& [table, rows] : layerRows_) {
            const std::string journal = Snapshots::journalOf(table);
            if (!exists(journal)) continue;
            auto st = db_.prepare("SELECT Seq, HistoryID, ItemID, Quantity, Amount, CostPerUnit FROM " + q(journal) +
                                  " ORDER BY Seq");
            auto& out = journals[table];
            while (st.step()) {
                const LayerRow l{st.getInt(1), st.getDouble(2), st.getDouble(3), Money::fromUnits(st.getInt(4)),
                                 Money::fromUnits(st.getInt(5))};
                layerRow(journal, "Seq " + std::to_string(st.getInt(0)), l);
                out.emplace_back(st.getInt(0), l);
            }
        }
        for (size_t g = 0; g < cuts_.size(); ++g) {
            const std::string genKey = "GenerationID " + std::to_string(cuts_[g].id) + ", ";
            for (auto& [table, rows] : layerRows_) {
                std::int64_t highWater = 0, journalMark = 0;
                {
                    auto st = db_.prepare(
                        "SELECT HighWater, JournalMark FROM CostingSnapshotMark WHERE GenerationID = ?1 AND TableName = ?2");
                    st.bindAll(cuts_[g].id, table);
                    if (st.step()) {
                        highWater = st.getInt(0);
                        journalMark = st.getInt(1);
                    }
                }
                // The oldest image after the mark is what the row held then.
                std::unordered_map<std::int64_t, LayerRow> images;
                for (const auto& [seq, l] : journals[table])
                    if (seq > journalMark) images.emplace(l.id, l);
                LayerSums sums;
                auto add = [&](const LayerRow& l) {
                    if (l.id > highWater) return;
                    auto& s = sums[l.item];
                    s.first += l.quantity;
                    s.second += l.amount;
                };
                for (const LayerRow& l : rows)
                    if (!images.count(l.id)) add(l);
                for (const auto& [id, l] : images) add(l);
                const bool fifo = table.find(".FIFOHistory") != std::string::npos;
                const int facility = layerFacility(table);
                for (const auto& [key, row] : valuesAt_[g])
                    if (key.second == facility)
                        layersMatch(table, key.first, genKey, row, sums, fifo, "the quantity after its entry");
            }
        }
    }

    void runningValues() {
        if (!exists("tInventoryItemList")) return;
        Money sums[3];
        for (const auto& [key, row] : items_) {
            sums[0] += row.values.AmtFifo;
            sums[1] += row.values.AmtLifo;
            sums[2] += row.values.AmtAvg;
        }
        std::optional<db::Statement> st;
        if (exists("tInventory"))
            st = db_.prepare("SELECT FIFOValue, LIFOValue, AVGValue FROM " + q("tInventory") +
                             " ORDER BY rowid DESC LIMIT 1");
        if (!st || !st->step()) {
            // Nothing stored yet is sound only while there is nothing to hold.
            if (sums[0] != Money() || sums[1] != Money() || sums[2] != Money())
                fault("tInventory", "(running values)",
                      "FIFOValue " + moneyText(sums[0]) + ", LIFOValue " + moneyText(sums[1]) + ", AVGValue " +
                          moneyText(sums[2]) + " (the items' sums)",
                      "no row");
            return;
        }
        const Money stored[3] = {Money::fromUnits(st->getInt(0)), Money::fromUnits(st->getInt(1)),
                                 Money::fromUnits(st->getInt(2))};
        const char* names[3] = {"FIFOValue", "LIFOValue", "AVGValue"};
        for (int i = 0; i < 3; ++i)
            if (stored[i] != sums[i])
                fault("tInventory", names[i], moneyText(sums[i]) + " (the items' sum)", moneyText(stored[i]));
    }

    Database& db_;
    const CheckOptions& options_;
    CheckReport report_;
    int step_ = 0;
    std::map<std::pair<double, int>, ItemRow> items_;
    std::vector<Movement> moves_;
    // The generations a replay may start from, and per generation the items'
    // values after its newest entry; the layer rows, kept for them.
    std::vector<GenerationCut> cuts_;
    std::vector<std::map<std::pair<double, int>, ItemRow>> valuesAt_;
    std::map<std::string, std::vector<LayerRow>> layerRows_;
};

}  // namespace

double layerAmountTolerance(std::int64_t movements, double quantityIn) {
    return 3.0 * static_cast<double>(movements + 1) + 0.5 * quantityIn;
}

double layerAmountToleranceSinceEmpty(std::int64_t movements, double quantityIn) {
    return movements == 0 ? 0 : 3.0 * static_cast<double>(movements) + 0.5 * quantityIn;
}

double layerQuantityTolerance(std::int64_t movements, double quantityOnHand) {
    return static_cast<double>(movements + 1) * std::max(1e-9, std::ldexp(std::fabs(quantityOnHand), -40));
}

CheckReport checkDataSet(db::Database& db, const CheckOptions& options) {
    // One committed state throughout, whatever a writer commits meanwhile.
    db::ReadTransaction snapshot(db);
    return Checker(db, options).run();
}

}  // namespace arvo::costing
