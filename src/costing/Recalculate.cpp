#include "costing/Recalculate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "costing/InventoryTotals.h"
#include "costing/LedgerRows.h"
#include "costing/LineKinds.h"
#include "platform/Frontend.h"
#include "platform/StatementCache.h"
#include "store/Catalogue.h"
#include "store/ItemValues.h"

namespace arvo::costing {

namespace {

using db::Database;

constexpr std::int64_t kMinKey = std::numeric_limits<std::int64_t>::min();
constexpr const char* kMarkerTable = "RecalculationMarker";
constexpr const char* kItems = "tInventoryItemList";
constexpr const char* kAuto = "tInventorySuperAutoTransferList";

void ensureMarkerTable(Database& db) {
    db.exec(
        "CREATE TABLE IF NOT EXISTS RecalculationMarker ("
        "ID INTEGER PRIMARY KEY CHECK (ID = 1), FromDateTime INTEGER NOT NULL, RaisedAt INTEGER NOT NULL)");
}

// The place of an entry in the "Descending" order, blanks lowest, as a
// comparable value.
struct EntryKey {
    std::int64_t dateTime = kMinKey;
    std::int64_t entryDateTime = kMinKey;
    std::int64_t ledgerId = 0;
    auto operator<=>(const EntryKey&) const = default;
};

EntryKey keyOf(const LedgerHeader& h) {
    return {h.DateTime.value_or(kMinKey), h.EntryDateTime.value_or(kMinKey), h.LedgerID};
}

using ItemAt = std::pair<double, int>;  // item, facility

std::string q(const std::string& name) { return Database::quote(name); }

using rows::physicalQuantityAfter;
using rows::readValues;
using rows::valueColumns;

// Reads an item's values before a point of the ledger and writes them back.
class ItemReverter {
public:
    explicit ItemReverter(Database& db) : cache_(db), items_(db) {
        // Per side of every kind of line: the line's place on the time line
        // (kPlace terms), its New set, and for a count the quantity before it.
        for (const kinds::LineKind& kind : kinds::lineKinds()) {
            for (size_t side = 0; side < kind.sides.size(); ++side) {
                const kinds::SideInfo& s = kind.sides[side];
                std::string sql = "SELECT coalesce(h.DateTime, ?6), coalesce(h.EntryDateTime, ?6), h.LedgerID, " +
                                  kind.orderTerms("l") + ", " + rows::valueColumns(*s.after, "l") +
                                  (kind.countIsInput ? ", l." + q(s.before->qty) : std::string()) + " FROM " +
                                  q(kind.table) + " l JOIN tInventoryLedger h ON h.LedgerID = l.LedgerID WHERE l." +
                                  q(s.item) + " = ?1 AND l." + q(s.facility) +
                                  " = ?2 AND (coalesce(h.DateTime, ?6), coalesce(h.EntryDateTime, ?6), h.LedgerID) "
                                  "< (?3, ?4, ?5)";
                if (const std::string other = kind.otherSideIs(side, "i", "l"); !other.empty())
                    sql += " AND EXISTS (SELECT 1 FROM tInventoryItemList i WHERE " + other + ")";
                sql += " ORDER BY 1 DESC, 2 DESC, 3 DESC, 4 DESC, 5 DESC, 6 DESC, 7 DESC LIMIT 1";
                lines_.push_back({std::move(sql), kind.countIsInput});
            }
        }
        for (const char* side : {"From", "To"}) {
            autoSql_.push_back(std::string("SELECT coalesce(DateTime, ?3), LineNumber, ") +
                               valueColumns((std::string(side) + "New").c_str(), "TotalAmt", "a") + " FROM " +
                               q(kAuto) + " a WHERE a." + side + "ItemID = ?1 AND a.FacilityID = ?2" +
                               " AND coalesce(a.DateTime, ?3) < ?4 ORDER BY 1 DESC, 2 DESC LIMIT 1");
        }
    }

    // The item's values just before the entry at `start`: the New set of its
    // newest line in an older entry or of its newest automatic transfer,
    // whichever came later; zero when there is neither. Automatic transfers
    // count only when dated before `autoBefore`.
    ValueSet before(const ItemAt& x, const EntryKey& start, std::int64_t autoBefore) {
        using Order = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                 std::int64_t, std::int64_t>;
        std::optional<Order> bestLine;
        ValueSet lineValues;
        for (const LineQuery& line : lines_) {
            auto& st = cache_.get(line.sql);
            st.bind(1, x.first).bind(2, x.second).bind(3, start.dateTime).bind(4, start.entryDateTime);
            st.bind(5, start.ledgerId).bind(6, kMinKey);
            StepGuard guard(st);
            if (!st.step()) continue;
            Order o{st.getInt(0), st.getInt(1), st.getInt(2), st.getInt(3), st.getInt(4), st.getInt(5), st.getInt(6)};
            if (bestLine && !(*bestLine < o)) continue;
            bestLine = o;
            lineValues = readValues(st, kPlace);
            if (line.countIsInput)
                lineValues.Qty = physicalQuantityAfter(st.getDouble(kPlace + rows::kValueColumns), lineValues.Qty);
        }
        std::optional<std::pair<std::int64_t, std::int64_t>> bestAuto;
        ValueSet autoValues;
        for (const auto& sql : autoSql_) {
            auto& st = cache_.get(sql);
            st.bind(1, x.first).bind(2, x.second).bind(3, kMinKey).bind(4, autoBefore);
            StepGuard guard(st);
            if (!st.step()) continue;
            std::pair<std::int64_t, std::int64_t> o{st.getInt(0), st.getInt(1)};
            if (bestAuto && !(*bestAuto < o)) continue;
            bestAuto = o;
            autoValues = readValues(st, 2);
        }
        // An automatic transfer dated after the entry of the line came from
        // that entry's replenishment pass or a later one, so after the line.
        if (bestAuto && (!bestLine || bestAuto->first > std::get<0>(*bestLine))) return autoValues;
        if (bestLine) return lineValues;
        return {};
    }

    // False when the item does not exist at the facility.
    bool write(const ItemAt& x, const ValueSet& v) { return items_.setValuation(x.first, x.second, valuationOf(v)); }

    bool exists(const ItemAt& x) { return items_.exists(x.first, x.second); }

private:
    // The terms that place a line: its entry's DateTime, EntryDateTime and
    // LedgerID, then the four posting order terms.
    static constexpr int kPlace = 7;
    struct LineQuery {
        std::string sql;
        bool countIsInput;
    };
    StatementCache cache_;
    store::ItemValues items_;
    std::vector<LineQuery> lines_;
    std::vector<std::string> autoSql_;
};

// Items named by the lines of one entry.
class EntryItems {
public:
    explicit EntryItems(Database& db) : cache_(db) {}
    void collect(const LedgerHeader& h, std::set<ItemAt>& out) {
        const kinds::LineKind& kind = kinds::lineKind(h.Type);
        for (const kinds::SideInfo& s : kind.sides) {
            auto& st = cache_.get(std::string("SELECT DISTINCT ") + q(s.item) + ", " + q(s.facility) + " FROM " +
                                  q(kind.table) + " WHERE LedgerID = ?1");
            st.bind(1, h.LedgerID);
            StepGuard guard(st);
            while (st.step()) out.emplace(st.getDouble(0), static_cast<int>(st.getInt(1)));
        }
    }

private:
    StatementCache cache_;
};

// Every item that any line or automatic transfer names starts again from
// zero before a replay of the whole ledger; returns the number of items.
int resetMovedItems(Database& db) {
    std::vector<store::ItemNaming> namings;
    for (const kinds::LineKind& kind : kinds::lineKinds())
        for (const kinds::SideInfo& s : kind.sides) namings.push_back({kind.table, s.item, s.facility});
    for (const char* side : {"FromItemID", "ToItemID"}) namings.push_back({kAuto, side, "FacilityID"});
    return store::ItemValues(db).resetNamedBy(namings);
}

// Reads the ledger in the "Descending" order from the newest end, so that a
// run near the newest entries costs the same whatever the ledger's length.
class LedgerReader {
public:
    explicit LedgerReader(Database& db) : db_(db) {
        const auto& def = store::table("tInventoryLedger");
        order_ = " FROM tInventoryLedger ORDER BY " + store::orderByColumns(def, def.index("Descending"));
    }
    std::int64_t count() {
        auto v = db_.scalar("SELECT count(*) FROM tInventoryLedger");
        return v ? std::get<std::int64_t>(*v) : 0;
    }
    // The `n` newest entries, newest first.
    std::vector<LedgerHeader> newest(std::int64_t n) {
        auto st = db_.prepare(kColumns + order_ + " LIMIT ?1");
        st.bind(1, n);
        std::vector<LedgerHeader> out;
        while (st.step()) out.push_back(read(st));
        return out;
    }
    // The entry at a record number (1 = newest).
    std::optional<LedgerHeader> at(std::int64_t position) {
        if (position < 1) return std::nullopt;
        auto st = db_.prepare(kColumns + order_ + " LIMIT 1 OFFSET ?1");
        st.bind(1, position - 1);
        if (!st.step()) return std::nullopt;
        return read(st);
    }
    // The record number of the oldest entry dated at or after `t`; 0 when none is.
    std::int64_t positionFrom(Timestamp t) {
        auto st = db_.prepare("SELECT count(*) FROM tInventoryLedger WHERE DateTime >= ?1");
        st.bind(1, t);
        return st.step() ? st.getInt(0) : 0;
    }

private:
    static LedgerHeader read(const db::Statement& st) {
        LedgerHeader h;
        h.LedgerID = st.getInt(0);
        h.Type = static_cast<EntryType>(st.getInt(1));
        h.Descriptor = st.getText(2);
        h.EntryDateTime = st.getOptInt(3);
        h.DateTime = st.getOptInt(4);
        return h;
    }
    inline static const std::string kColumns = "SELECT LedgerID, EntryType, Descriptor, EntryDateTime, DateTime";
    Database& db_;
    std::string order_;
};

// The generation with the most entries whose layers hold exactly the
// effects of the N oldest entries, N at most `older` (the entries before the
// start).
std::optional<SnapshotGeneration> chooseGeneration(Snapshots& snapshots, LedgerReader& ledger, std::int64_t count,
                                                   std::int64_t older) {
    auto gens = snapshots.generations();
    std::stable_sort(gens.begin(), gens.end(),
                     [](const auto& a, const auto& b) { return a.LedgerCount > b.LedgerCount; });
    for (const auto& g : gens) {
        const std::int64_t n = g.LedgerCount;
        if (n < 0 || n > older) continue;
        // Rolled by the commit of an entry dated before the latest one: the
        // layers hold that entry posted out of order.
        if (g.EntryLedgerID && g.NewestLedgerID && *g.EntryLedgerID != *g.NewestLedgerID) continue;
        if (n == 0) {
            if (!g.NewestLedgerID) return g;
            continue;
        }
        auto nth = ledger.at(count - n + 1);
        if (nth && g.NewestLedgerID && *g.NewestLedgerID == nth->LedgerID && g.NewestDateTime == nth->DateTime)
            return g;
    }
    return std::nullopt;
}

void setPosition(Progress* p, long long n) {
    if (p) p->setPosition(n);
}

// Below this many lines the other replay is over before a reach set is
// worked out.
constexpr std::int64_t kScopedFrom = 2000;

// Where a run starts and which replay it takes.
struct Choice {
    std::int64_t start = 0;  // record number to replay from; 0: nothing
    std::optional<SnapshotGeneration> generation;
    std::optional<ScopePlan> scope;  // set: item-scoped
    RecalcPlan plan;
};

// `explain`: the reach set is worked out in full even where the run would
// not use it, for its figures.
Choice choose(LedgerService& ledger, LedgerReader& reader, std::int64_t count, std::int64_t requested, bool all,
              ItemScope mode, bool explain = false) {
    auto& db = ledger.database();
    Choice c;
    std::int64_t markerStart = 0;
    if (all) {
        c.start = count;
    } else {
        if (requested >= 1) c.start = std::min(requested, count);
        if (auto from = pendingRecalculation(db)) {
            markerStart = reader.positionFrom(*from);
            c.start = std::max(c.start, markerStart);
        }
    }
    c.plan.pending = c.start > 0;
    if (c.start <= 0) return c;
    if (!all) c.generation = chooseGeneration(ledger.snapshots(), reader, count, count - c.start);
    c.plan.fromSnapshots = c.generation.has_value();
    c.plan.fullEntries = count - (c.generation ? c.generation->LedgerCount : 0);
    if (all || mode == ItemScope::Never) return c;
    // The pending items say nothing about entries before the marker.
    if (c.start > markerStart) return c;
    auto seeds = pendingRecalculationItems(db);
    c.plan.itemsKnown = seeds.has_value();
    if (!seeds) return c;
    {
        // Lines of the ledger from the tables' highest rowids: an estimate
        // that costs a few page reads.
        std::int64_t lines = 0;
        for (auto type : {EntryType::Transfer, EntryType::Receive, EntryType::Adjust, EntryType::Sales,
                          EntryType::Physical, EntryType::SuperManualTransfer}) {
            auto v = db.scalar(std::string("SELECT coalesce(max(rowid), 0) FROM ") + Database::quote(detailTableName(type)));
            if (v) lines += std::get<std::int64_t>(*v);
        }
        c.plan.fullLines = count > 0 ? static_cast<std::int64_t>(static_cast<double>(lines) / static_cast<double>(count) *
                                                                 static_cast<double>(c.plan.fullEntries))
                                     : 0;
    }
    const bool small = mode == ItemScope::Cheaper && c.plan.fullLines < kScopedFrom;
    if (small && !explain) return c;
    // Worth it only well below the other replay's lines: its lines are read
    // through an index, one item at a time.
    constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();
    const std::int64_t limit = mode == ItemScope::Always ? kNoLimit : c.plan.fullLines / 4;
    ScopePlan scope = planScope(ledger, *seeds, explain ? kNoLimit : limit);
    c.plan.setComputed = true;
    c.plan.setComplete = !scope.overLimit;
    c.plan.items = static_cast<std::int64_t>(scope.items.size());
    c.plan.lines = scope.lines;
    c.plan.entries = static_cast<std::int64_t>(scope.entries.size());
    if (scope.overLimit || small || scope.lines > limit) return c;
    c.plan.itemScoped = true;
    c.scope = std::move(scope);
    return c;
}

}  // namespace

// ---- Marker

OptTimestamp pendingRecalculation(Database& db) {
    if (!db.tableExists(kMarkerTable)) return std::nullopt;
    auto v = db.scalar("SELECT FromDateTime FROM RecalculationMarker WHERE ID = 1");
    if (!v) return std::nullopt;
    return std::get<std::int64_t>(*v);
}

namespace {
void raiseMarker(Database& db, Timestamp from) {
    ensureMarkerTable(db);
    db.prepare(
          "INSERT INTO RecalculationMarker (ID, FromDateTime, RaisedAt) VALUES (1, ?1, ?2) "
          "ON CONFLICT (ID) DO UPDATE SET FromDateTime = min(FromDateTime, excluded.FromDateTime), "
          "RaisedAt = excluded.RaisedAt")
        .bindAll(from, nowTimestamp())
        .run();
}
}  // namespace

void raiseRecalculation(Database& db, Timestamp from) {
    db::Transaction tx(db);
    raiseMarker(db, from);
    forgetPendingRecalculationItems(db);
    tx.commit();
}

void raiseRecalculation(Database& db, Timestamp from, const ItemSet& items) {
    db::Transaction tx(db);
    // A marker raised by a writer that kept no items (or before items were
    // kept) keeps them unknown.
    if (pendingRecalculation(db) && !pendingRecalculationItems(db)) forgetPendingRecalculationItems(db);
    raiseMarker(db, from);
    addPendingRecalculationItems(db, items);
    tx.commit();
}

void raiseRecalculationForRedate(Database& db, Timestamp oldTime, Timestamp newTime) {
    raiseRecalculation(db, std::min(oldTime, newTime));
}

void raiseRecalculationForRedate(LedgerService& ledger, std::int64_t ledgerId, Timestamp oldTime, Timestamp newTime) {
    raiseRecalculation(ledger.database(), std::min(oldTime, newTime), entryItems(ledger, ledgerId));
}

void clearRecalculation(Database& db) {
    clearPendingRecalculationItems(db);
    if (!db.tableExists(kMarkerTable)) return;
    db.exec("DELETE FROM RecalculationMarker");
}

std::int64_t pendingRecalculationPosition(LedgerService& ledger) {
    auto& db = ledger.database();
    auto from = pendingRecalculation(db);
    if (!from) return -1;
    ledger.count();  // the ledger table exists
    auto st = db.prepare("SELECT count(*) FROM tInventoryLedger WHERE DateTime >= ?1");
    st.bind(1, *from);
    std::int64_t n = st.step() ? st.getInt(0) : 0;
    return n > 0 ? n : -1;
}

CommitResult commitAndMark(LedgerService& ledger, std::int64_t ledgerId, const CommitOptions& options) {
    auto& db = ledger.database();
    const RunningValues saved = ledger.posting().runningValues();
    try {
        db::Transaction tx(db);
        CommitResult r = ledger.commit(ledgerId, options);
        if (r.backdated) {
            auto h = ledger.header(ledgerId);
            raiseRecalculation(db, h && h->DateTime ? *h->DateTime : kMinKey, entryItems(ledger, ledgerId));
        }
        tx.commit();
        return r;
    } catch (...) {
        ledger.posting().setRunningValues(saved);
        ledger.forgetTables();
        throw;
    }
}

// ---- Runs

Recalculation::Recalculation(InventoryTotals& inventory, LedgerService& ledger) : inventory_(inventory), ledger_(ledger) {}

RecalcResult Recalculation::RecalculateInventory(std::int64_t& start) {
    RecalcResult r = run(start, false);
    start = -1;
    return r;
}

RecalcResult Recalculation::recalculatePending() { return run(-1, false); }

RecalcResult Recalculation::recalculateAll() { return run(-1, true); }

RecalcPlan Recalculation::explainPending() {
    ledger_.count();  // the ledger's tables exist
    LedgerReader reader(ledger_.database());
    return choose(ledger_, reader, reader.count(), -1, false, itemScope, true).plan;
}

SnapshotGeneration Recalculation::TakeSnapShots() {
    const std::int64_t count = ledger_.count();
    auto& db = ledger_.database();
    const auto& def = store::table("tInventoryLedger");
    auto st = db.prepare("SELECT LedgerID, DateTime FROM tInventoryLedger ORDER BY " +
                         store::orderByColumns(def, def.index("Descending")) + " LIMIT 1");
    std::optional<std::int64_t> newest;
    OptTimestamp newestTime;
    if (st.step()) {
        newest = st.getInt(0);
        newestTime = st.getOptInt(1);
    }
    return ledger_.snapshots().TakeSnapShots(count, newest, newestTime);
}

std::optional<SnapshotGeneration> Recalculation::RevertToSnapShots(std::int64_t start) {
    ledger_.count();  // the ledger's tables exist
    LedgerReader reader(ledger_.database());
    const std::int64_t count = reader.count();
    start = std::clamp<std::int64_t>(start, 1, std::max<std::int64_t>(count, 1));
    auto g = chooseGeneration(ledger_.snapshots(), reader, count, count - start);
    if (!g || !ledger_.snapshots().revertTo(g->GenerationID)) return std::nullopt;
    return g;
}

void Recalculation::RevertItemValues(int facility, std::int64_t start, double item) {
    auto& db = ledger_.database();
    ledger_.count();
    store::checkTable(db, store::table(kItems));
    store::checkTable(db, store::table(kAuto));
    ItemReverter reverter(db);
    const ItemAt x{item, facility};
    if (!reverter.exists(x)) return;
    ValueSet v;
    if (auto h = LedgerReader(db).at(start)) {
        const EntryKey k = keyOf(*h);
        v = reverter.before(x, k, k.dateTime);
    }
    reverter.write(x, v);
}

RecalcResult Recalculation::run(std::int64_t requested, bool all) {
    auto& db = ledger_.database();
    PostingContext& posting = ledger_.posting();
    Snapshots& snapshots = ledger_.snapshots();
    const RunningValues saved = posting.runningValues();
    RecalcResult result;
    ledger_.count();  // the ledger's tables exist before the run's transaction
    try {
        db::Transaction tx(db);
        LedgerReader reader(db);
        const std::int64_t count = reader.count();
        result.ledgerCount = count;

        // The record number to replay from: the request or the stored
        // marker, whichever lies further back; and which replay.
        Choice choice = choose(ledger_, reader, count, requested, all, itemScope);
        const std::int64_t start = choice.start;
        if (start <= 0) {
            clearRecalculation(db);
            tx.commit();
            return result;
        }
        result.ran = true;
        std::unique_ptr<Progress> progress;
        if (showProgress) progress = makeProgress("Preparing to Recalculate Inventory", 0, 14);
        Progress* bar = progress.get();
        {
            // Entry times are back-filled when the newest entry has none.
            auto newest = reader.newest(1);
            if (!newest.empty() && !newest.front().EntryDateTime) ledger_.backFillEntryDateTimes();
        }
        setPosition(bar, 2);
        store::checkTable(db, store::table(kItems));
        store::checkTable(db, store::table(kAuto));
        setPosition(bar, 11);

        // The running values are the items' totals, stored.
        auto finish = [&] {
            const store::ItemValuation sums = store::ItemValues(db).totals();
            inventory_.FIFOValue = sums.FIFOTotalAmount;
            inventory_.LIFOValue = sums.LIFOTotalAmount;
            inventory_.AVGValue = sums.AvgTotalAmount;
            inventory_.saveTotals();
            clearRecalculation(db);
            tx.commit();
        };

        if (choice.scope) {
            setPosition(bar, 14);
            result.itemScoped = true;
            result.scopeItems = static_cast<std::int64_t>(choice.scope->items.size());
            result.scopeLines = choice.scope->lines;
            result.start = start;
            result.replayed = replayScope(ledger_, *choice.scope, bar);
            finish();
            return result;
        }

        const std::optional<SnapshotGeneration> g = choice.generation;
        const std::int64_t kept = g ? g->LedgerCount : 0;  // the oldest entries the generation holds
        const std::int64_t first = count - kept;           // record number of the first entry replayed
        const std::vector<LedgerHeader> desc = reader.newest(first);
        if (static_cast<std::int64_t>(desc.size()) != first) throw PostingError("The ledger changed during recalculation");
        result.start = first;
        result.generation = g;
        result.fromSnapshots = g.has_value();
        setPosition(bar, 12);

        if (g) {
            // Items that later postings changed: those of the entries to
            // replay and those of the automatic transfers the revert undoes.
            std::set<ItemAt> touched;
            EntryItems items(db);
            for (std::int64_t i = first - 1; i >= 0; --i) items.collect(desc[static_cast<size_t>(i)], touched);
            {
                auto st = db.prepare("SELECT DISTINCT FromItemID, ToItemID, FacilityID FROM " + q(kAuto) +
                                     " WHERE coalesce(DateTime, ?2) > ?1");
                st.bindAll(g->NewestDateTime.value_or(kMinKey), kMinKey);
                while (st.step()) {
                    const int f = static_cast<int>(st.getInt(2));
                    touched.emplace(st.getDouble(0), f);
                    touched.emplace(st.getDouble(1), f);
                }
            }
            if (!snapshots.revertTo(g->GenerationID))
                throw PostingError("The snapshot generation to recalculate from has gone");
            setPosition(bar, 13);
            if (bar) bar->setCaption("Reverting Super Items' Items ");
            ItemReverter reverter(db);
            const EntryKey startKey = keyOf(desc[static_cast<size_t>(first - 1)]);
            for (const ItemAt& x : touched) {
                if (!reverter.exists(x)) continue;
                // Every automatic transfer left after the revert came from
                // an entry before the start.
                reverter.write(x, reverter.before(x, startKey, std::numeric_limits<std::int64_t>::max()));
                ++result.itemsReverted;
            }
        } else {
            // The whole ledger from nothing: no generation describes what
            // the layers will hold, and journaling stops with them.
            result.itemsReverted = resetMovedItems(db);
            snapshots.discardAndEmpty();
            setPosition(bar, 13);
        }
        setPosition(bar, 14);

        // Generations a later roll of this run would drop again are not
        // taken: only the newest ones at multiples of 10 entries remain.
        const std::int64_t lastMultiple = count / 10 * 10;
        const std::int64_t rollFrom = lastMultiple - 10 * (kSnapshotGenerations - 1);
        // Items, layers and automatic transfers are kept in memory while the
        // entries are posted and written in batches: before every roll (the
        // generation must describe the tables) and at the end.
        if (batchWrites) posting.beginWorkingSet();
        // Batched, the lines are also read ahead a chunk of entries at a
        // time, one query per kind of line (entry by entry, each entry reads
        // its own, as a commit does).
        constexpr std::int64_t kReadAhead = LineReadAhead::kEntries;
        for (std::int64_t i = first - 1; i >= 0; --i) {
            const LedgerHeader& h = desc[static_cast<size_t>(i)];
            const std::int64_t n = first - i;  // 1 for the oldest entry replayed
            if (batchWrites && (n - 1) % kReadAhead == 0) {
                std::vector<const LedgerHeader*> ahead;
                for (std::int64_t k = i; k >= 0 && k > i - kReadAhead; --k)
                    if (isEntryType(static_cast<int>(desc[static_cast<size_t>(k)].Type)))
                        ahead.push_back(&desc[static_cast<size_t>(k)]);
                ledger_.prefetchLines(ahead);
            }
            // The bar follows the entry's lines (postEntry sets its range).
            if (bar) bar->setCaption("Recalculating Transaction " + std::to_string(n) + " of " + std::to_string(first));
            if (isEntryType(static_cast<int>(h.Type))) {
                ledger_.postEntry(h, {false, MissingItems::Skip, false, bar});
                ++result.replayed;
            }
            const std::int64_t ordinal = count - i;  // counted from the oldest entry
            if (ordinal % 10 == 0 && ordinal >= rollFrom) {
                posting.flush();
                snapshots.TakeSnapShots(ordinal, h.LedgerID, h.DateTime, h.LedgerID);
                ++result.rolls;
            }
        }

        posting.endWorkingSet();
        ledger_.dropPrefetchedLines();

        // Replay moved the running values again for entries they already
        // held; the items' totals are what the stock is worth.
        finish();
        return result;
    } catch (...) {
        posting.setRunningValues(saved);
        ledger_.forgetTables();
        throw;
    }
}

}  // namespace arvo::costing
