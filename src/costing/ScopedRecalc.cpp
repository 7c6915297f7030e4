#include "costing/ScopedRecalc.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>

#include "costing/LineKinds.h"
#include "platform/StatementCache.h"
#include "store/Catalogue.h"
#include "store/ItemValues.h"

namespace arvo::costing {

namespace {

using db::Database;

constexpr const char* kItemsTable = "RecalculationItems";
constexpr const char* kAuto = "tInventorySuperAutoTransferList";
constexpr std::int64_t kMinKey = std::numeric_limits<std::int64_t>::min();

std::string q(const std::string& name) { return Database::quote(name); }

void ensureItemsTable(Database& db) {
    // A row with a null ItemID stands for "unknown items".
    db.exec("CREATE TABLE IF NOT EXISTS RecalculationItems (ItemID REAL, FacilityID INTEGER, UNIQUE (ItemID, FacilityID))");
}

// Which replenishment walk a line of a member can start in its entry's
// pass: down from a line that takes stock away (the item may run low), up
// from one that brings stock (the item's kids may be replenished from it).
enum Walk { kNone = 0, kDown = 1, kUp = 2 };

// Which walk a line's side can start in the entry's replenishment pass.
int walkOf(EntryType type, size_t side) {
    switch (type) {
    case EntryType::Receive: return kUp;
    case EntryType::Sales: return kDown;
    case EntryType::Adjust: return kUp | kDown;  // by the quantity's sign
    case EntryType::Transfer: return side == 0 ? kDown : kUp;
    case EntryType::Physical:
    case EntryType::SuperManualTransfer: return kNone;
    }
    return kUp | kDown;
}

// Where a line names an item at a facility, and the other item it links
// that one to (for the lines that name two).
struct Side {
    EntryType type;
    const kinds::LineKind* kind;
    const char* table;
    const char* item;
    const char* facility;
    const char* otherItem;      // null: the line names one item
    const char* otherFacility;
    int walk;
};

std::vector<Side> lineSides() {
    std::vector<Side> out;
    for (const kinds::LineKind& k : kinds::lineKinds())
        for (size_t i = 0; i < k.sides.size(); ++i) {
            const kinds::SideInfo* other = k.sides.size() == 2 ? &k.sides[1 - i] : nullptr;
            out.push_back({k.type, &k, k.table, k.sides[i].item, k.sides[i].facility, other ? other->item : nullptr,
                           other ? other->facility : nullptr, walkOf(k.type, i)});
        }
    return out;
}

struct EntryOrder {
    bool operator()(const LedgerHeader& a, const LedgerHeader& b) const {
        return std::make_tuple(a.DateTime.value_or(kMinKey), a.EntryDateTime.value_or(kMinKey), a.LedgerID) <
               std::make_tuple(b.DateTime.value_or(kMinKey), b.EntryDateTime.value_or(kMinKey), b.LedgerID);
    }
};

// The closure, kept as it grows.
class Planner {
public:
    Planner(Database& db, std::int64_t limit) : db_(db), cache_(db), limit_(limit), sides_(lineSides()) {
        for (const Side& s : sides_) {
            // The columns a posting reads first (the line is read here once,
            // for the plan and the replay), then the row, the entry and the
            // other item.
            std::string sql = "SELECT ";
            int n = 0;
            for (size_t b = 0, e; b <= s.kind->postedColumns.size(); b = e + 2, ++n) {
                e = s.kind->postedColumns.find(", ", b);
                if (e == std::string::npos) e = s.kind->postedColumns.size();
                sql += (n ? ", l." : "l.") + s.kind->postedColumns.substr(b, e - b);
            }
            posted_.push_back(n);
            sql += ", l.rowid, h.EntryType, h.Descriptor, h.EntryDateTime, h.DateTime";
            if (s.otherItem) sql += std::string(", l.") + q(s.otherItem) + ", l." + q(s.otherFacility);
            // The values the row holds, so that the replay writes only rows it changes.
            storedAt_.push_back(n + (s.otherItem ? 7 : 5));
            sql += ", " + kinds::storedValueColumns(*s.kind, "l");
            sql += " FROM " + q(s.table) + " l JOIN tInventoryLedger h ON h.LedgerID = l.LedgerID WHERE l." +
                   q(s.item) + " = ?1 AND l." + q(s.facility) + " = ?2";
            sideSql_.push_back(std::move(sql));
        }
    }

    ScopePlan run(const ItemSet& seeds) {
        for (const ItemAt& x : seeds) add(x);
        for (;;) {
            while (!work_.empty()) {
                const ItemAt x = work_.front();
                work_.pop_front();
                visit(x);
                if (plan_.lines > limit_) {
                    plan_.overLimit = true;
                    return std::move(plan_);
                }
            }
            if (!widenForPassTimes()) break;
        }
        plan_.entries.reserve(entries_.size());
        for (auto& [id, h] : entries_) plan_.entries.push_back(std::move(h));
        std::sort(plan_.entries.begin(), plan_.entries.end(), EntryOrder());
        return std::move(plan_);
    }

private:

    void add(const ItemAt& x) {
        if (plan_.items.insert(x).second) work_.push_back(x);
    }

    void visit(const ItemAt& x) {
        // Master data first: whether the member's lines can start a walk.
        bool replenishable = false, kid = false;
        {
            auto& st = cache_.get("SELECT LowPoint, ReOrderFromID FROM tInventoryItemList WHERE ItemID = ?1 AND FacilityID = ?2");
            st.bindAll(x.first, x.second);
            StepGuard g(st);
            if (st.step()) {
                const double from = st.getDouble(1);
                replenishable = st.getInt(0) != 0 && from != 0;
                if (from != 0) add({from, x.second});
            }
        }
        {
            auto& st = cache_.get("SELECT ItemID FROM tInventoryItemList WHERE ReOrderFromID = ?1 AND FacilityID = ?2");
            st.bindAll(x.first, x.second);
            StepGuard g(st);
            while (st.step()) add({st.getDouble(0), x.second});
        }
        {
            std::optional<std::int64_t> superItem;
            {
                auto& st = cache_.get("SELECT SuperItemID FROM tInventorySuperKidsList WHERE ItemID = ?1 AND FacilityID = ?2");
                st.bindAll(x.first, x.second);
                StepGuard g(st);
                if (st.step()) superItem = st.getInt(0);
            }
            if (superItem) {
                kid = true;
                auto& st = cache_.get("SELECT ItemID, FacilityID FROM tInventorySuperKidsList WHERE SuperItemID = ?1");
                st.bind(1, *superItem);
                StepGuard g(st);
                while (st.step()) add({st.getDouble(0), static_cast<int>(st.getInt(1))});
            }
        }
        for (const char* side : {"FromItemID", "ToItemID"}) {
            const char* other = side[0] == 'F' ? "ToItemID" : "FromItemID";
            auto& st = cache_.get(std::string("SELECT ") + other + " FROM " + q(kAuto) + " WHERE " + side +
                                  " = ?1 AND FacilityID = ?2");
            st.bindAll(x.first, x.second);
            StepGuard g(st);
            while (st.step()) {
                add({st.getDouble(0), x.second});
                plan_.moved.insert(x);
            }
        }
        for (size_t i = 0; i < sides_.size(); ++i) {
            const Side& s = sides_[i];
            auto& st = cache_.get(sideSql_[i]);
            st.bindAll(x.first, x.second);
            StepGuard g(st);
            const bool walks = ((s.walk & kDown) && replenishable) || ((s.walk & kUp) && kid);
            const int c = posted_[i];  // the first column after the posted ones
            auto& read = plan_.read[s.type];
            while (st.step()) {
                const std::int64_t id = st.getInt(0);  // LedgerID
                const std::int64_t rowid = st.getInt(c);
                plan_.moved.insert(x);
                if (!read.count(rowid)) {
                    ++plan_.lines;
                    LedgerLine line = kinds::withLineType<LedgerLine>(s.type, [&]<class L>(std::type_identity<L>) {
                        L l = kinds::readPostedLine<L>(st);
                        kinds::readStoredValues(st, storedAt_[i], l);
                        return LedgerLine(std::move(l));
                    });
                    read.emplace(rowid, ReadLine{id, rowid, std::move(line)});
                }
                if (!entries_.count(id)) {
                    LedgerHeader h;
                    h.LedgerID = id;
                    h.Type = static_cast<EntryType>(st.getInt(c + 1));
                    h.Descriptor = st.getText(c + 2);
                    h.EntryDateTime = st.getOptInt(c + 3);
                    h.DateTime = st.getOptInt(c + 4);
                    entries_.emplace(id, std::move(h));
                }
                if (walks) walking_.insert(id);
                if (s.otherItem) add({st.getDouble(c + 5), static_cast<int>(st.getInt(c + 6))});
            }
        }
    }

    // Automatic transfers of items outside the set in the pass of an entry
    // where a member's line can walk too: their items join the set.
    bool widenForPassTimes() {
        bool added = false;
        for (std::int64_t id : walking_) {
            if (!checked_.insert(id).second) continue;
            const LedgerHeader& h = entries_.at(id);
            const std::int64_t from = h.DateTime.value_or(0);
            std::int64_t until = std::numeric_limits<std::int64_t>::max();
            {
                auto& st = cache_.get("SELECT min(DateTime) FROM tInventoryLedger WHERE DateTime > ?1");
                st.bind(1, from);
                StepGuard g(st);
                if (st.step() && !st.isNull(0)) until = st.getInt(0);
            }
            auto& st = cache_.get(std::string("SELECT FromItemID, ToItemID, FacilityID FROM ") + q(kAuto) +
                                  " WHERE DateTime > ?1 AND DateTime < ?2");
            st.bindAll(from, until);
            StepGuard g(st);
            while (st.step()) {
                const int f = static_cast<int>(st.getInt(2));
                for (int c : {0, 1}) {
                    const ItemAt x{st.getDouble(c), f};
                    if (!plan_.items.count(x)) {
                        add(x);
                        added = true;
                    }
                }
            }
        }
        return added;
    }

    Database& db_;
    StatementCache cache_;
    std::int64_t limit_;
    std::vector<Side> sides_;
    std::vector<std::string> sideSql_;
    std::deque<ItemAt> work_;
    std::vector<int> posted_;    // the number of posted columns, by side
    std::vector<int> storedAt_;  // the first column of the stored Old/New values, by side
    std::map<std::int64_t, LedgerHeader> entries_;
    std::set<std::int64_t> walking_, checked_;
    ScopePlan plan_;
};

}  // namespace

// ---- Pending items

void addPendingRecalculationItems(Database& db, const ItemSet& items) {
    db::Transaction tx(db);
    ensureItemsTable(db);
    auto st = db.prepare("INSERT OR IGNORE INTO RecalculationItems (ItemID, FacilityID) VALUES (?1, ?2)");
    for (const ItemAt& x : items) st.bindAll(x.first, x.second).run();
    tx.commit();
}

void forgetPendingRecalculationItems(Database& db) {
    db::Transaction tx(db);
    ensureItemsTable(db);
    auto known = db.scalar("SELECT 1 FROM RecalculationItems WHERE ItemID IS NULL");
    if (!known) db.exec("INSERT INTO RecalculationItems (ItemID, FacilityID) VALUES (NULL, NULL)");
    tx.commit();
}

std::optional<ItemSet> pendingRecalculationItems(Database& db) {
    if (!db.tableExists(kItemsTable)) return std::nullopt;
    ItemSet out;
    auto st = db.prepare("SELECT ItemID, FacilityID FROM RecalculationItems");
    while (st.step()) {
        if (st.isNull(0)) return std::nullopt;
        out.emplace(st.getDouble(0), static_cast<int>(st.getInt(1)));
    }
    if (out.empty()) return std::nullopt;  // a marker without items: raised before items were kept
    return out;
}

void clearPendingRecalculationItems(Database& db) {
    if (db.tableExists(kItemsTable)) db.exec("DELETE FROM RecalculationItems");
}

ItemSet entryItems(LedgerService& ledger, std::int64_t ledgerId) {
    ItemSet out;
    for (const LedgerLine& line : ledger.lines(ledgerId)) {
        std::visit(
            [&](const auto& l) {
                using T = std::decay_t<decltype(l)>;
                if constexpr (std::is_same_v<T, ReceiveLine> || std::is_same_v<T, AdjustLine>) {
                    out.emplace(l.ItemID, l.Facility);
                } else if constexpr (std::is_same_v<T, SalesLine> || std::is_same_v<T, PhysicalLine>) {
                    out.emplace(l.ItemID, l.FacilityID);
                } else if constexpr (std::is_same_v<T, TransferLine>) {
                    out.emplace(l.ItemID, l.FromFacility);
                    out.emplace(l.ItemID, l.ToFacility);
                } else {
                    out.emplace(l.FromItemID, l.FacilityID);
                    out.emplace(l.ToItemID, l.FacilityID);
                }
            },
            line);
    }
    return out;
}

// ---- Plan and run

ScopePlan planScope(LedgerService& ledger, const ItemSet& seeds, std::int64_t lineLimit) {
    ledger.count();  // the ledger's tables exist
    auto& db = ledger.database();
    store::checkTable(db, store::table("tInventoryItemList"));
    store::checkTable(db, store::table("tInventorySuperKidsList"));
    store::checkTable(db, store::table(kAuto));
    Planner planner(db, lineLimit);
    return planner.run(seeds);
}

std::int64_t replayScope(LedgerService& ledger, ScopePlan& plan, Progress* progress) {
    PostingContext& posting = ledger.posting();
    // The generations' journals would no longer describe the members.
    ledger.snapshots().discard();

    {
        std::vector<ReadLine> lines;
        lines.reserve(static_cast<size_t>(plan.lines));
        for (auto& [type, read] : plan.read)
            for (auto& [rowid, r] : read) lines.push_back(std::move(r));
        plan.read.clear();
        ledger.prefetchLines(std::move(lines), true);
    }

    posting.beginWorkingSet();
    // The members the ledger moved start at zero, without layers or
    // automatic transfers, as a replay from empty finds them; the rows they
    // end with are written over the stored ones, so what comes out as it
    // was stays untouched. Members the ledger never moved keep their
    // values, as a replay from empty leaves them.
    posting.startFromEmpty(plan.moved);
    const std::string caption = "Recalculating " + std::to_string(plan.items.size()) + " Items: Transaction ";
    const std::int64_t total = static_cast<std::int64_t>(plan.entries.size());
    std::int64_t posted = 0, n = 0;
    for (const LedgerHeader& h : plan.entries) {
        ++n;
        if (progress) progress->setCaption(caption + std::to_string(n) + " of " + std::to_string(total));
        if (!isEntryType(static_cast<int>(h.Type))) continue;
        ledger.postEntry(h, {false, MissingItems::Skip, false, progress});
        ++posted;
    }
    posting.endWorkingSet();
    ledger.dropPrefetchedLines();
    return posted;
}

}  // namespace arvo::costing
