// Inventory recalculation: repairs the stock history after an entry was
// dated before others.
//
// Posting is incremental, so an entry inserted before the latest one (or
// re-dated) leaves every later entry posted on a wrong state. A run goes
// back to a snapshot generation that holds exactly the effects of the
// entries before the point to replay from, takes every item that later
// postings changed back to its values at that point, and posts every later
// entry again in time order through the ledger service's posting code (the
// same code as a commit), which rewrites each line's Old/New values from the
// item before and after the line. Snapshots are rolled inside the replay as
// the commits would have rolled them.
//
// Which generation. Each generation records the ledger's record count when
// it was taken and its newest entry. A generation is used only when the
// entries it holds are exactly the N oldest entries of the ledger now (the
// N-th oldest is its newest entry, with the same DateTime), all of them
// older than the start, and it was not rolled by a back-dated commit. The
// replay then starts right after those N entries; no assumption about rolls
// at multiples of 10 is made, so entries created without a roll (the register
// report import) or re-dated entries cannot make it start at the wrong
// place. When no generation qualifies, the whole ledger is replayed from
// empty layer tables and no automatic transfer records, with every item the
// ledger ever moved starting from zero.
//
// The marker. What must be replayed is kept in the database as a point in
// time (the DateTime of a back-dated entry; for a re-dated entry the
// earlier of its old and new DateTime) and turned into a record number only
// when a run starts, so it survives a crash and does not go stale when newer
// entries arrive. A run always reaches back at least as far as the stored
// marker and clears it when it completes. Every writer that posts an entry
// dated before the latest one, or re-dates one, must raise it (commitAndMark
// does both steps in one transaction); the generation rule above relies on it.
//
// Afterwards the running values FIFOValue, LIFOValue and AVGValue are set to
// the sums of the items' totals and stored: replay moves them again for
// entries whose effect they already held.
//
// Item-scoped runs. When the items the pending entries can change are
// known (see ScopedRecalc.h) and their lines are few beside what the replay
// above would post, a run from the marker replays only those items, from
// empty, and discards the snapshot generations; the progress caption names
// the number of items ("Recalculating N Items: Transaction n of m"). The
// running values come out as above.
//
// A run is one transaction: an error ends it with the error, nothing of the
// run is kept (running values included) and the marker stays set.
//
// Errors: PostingError, db::Error, MoneyError.
#pragma once

#include <cstdint>
#include <optional>

#include "costing/Ledger.h"
#include "costing/ScopedRecalc.h"
#include "platform/Database.h"
#include "platform/DateTime.h"

namespace arvo::costing {

class InventoryTotals;

// ---- The stored marker (a one-row table of its own, created on demand)

// The oldest point in time that must be replayed; nullopt when none.
OptTimestamp pendingRecalculation(db::Database& db);
// Sets the marker to `from`, or keeps it where it is when that is earlier.
// Without items the pending items become unknown (only a full run serves);
// with them, they are added to the pending ones.
void raiseRecalculation(db::Database& db, Timestamp from);
void raiseRecalculation(db::Database& db, Timestamp from, const ItemSet& items);
// After an entry's DateTime changed from oldTime to newTime; the second form
// records the entry's items.
void raiseRecalculationForRedate(db::Database& db, Timestamp oldTime, Timestamp newTime);
void raiseRecalculationForRedate(LedgerService& ledger, std::int64_t ledgerId, Timestamp oldTime, Timestamp newTime);
void clearRecalculation(db::Database& db);
// The marker as a record number in the "Descending" order (1 = latest): the
// oldest entry dated at or after it. -1 when nothing is pending (or nothing
// lies at or after the marker).
std::int64_t pendingRecalculationPosition(LedgerService& ledger);

// LedgerService::commit, and raising the marker when the entry turned out to
// be back-dated, in one transaction (a crash cannot lose the marker).
CommitResult commitAndMark(LedgerService& ledger, std::int64_t ledgerId, const CommitOptions& options = {});

// ---- Runs

struct RecalcResult {
    bool ran = false;               // false: nothing was pending
    std::int64_t ledgerCount = 0;
    std::int64_t start = -1;        // record number of the oldest entry replayed
    std::int64_t replayed = 0;      // entries posted again
    bool fromSnapshots = false;     // false: the whole ledger from empty
    std::optional<SnapshotGeneration> generation;  // the generation reverted to
    std::int64_t itemsReverted = 0;
    int rolls = 0;                  // generations taken during the replay
    bool itemScoped = false;        // only the reach set of the pending items was replayed
    std::int64_t scopeItems = 0;    // its items (at their facilities)
    std::int64_t scopeLines = 0;    // their lines
};

// What a run from the stored marker would do.
struct RecalcPlan {
    bool pending = false;
    bool itemsKnown = false;        // the pending entries' items are recorded
    bool itemScoped = false;        // the run would replay only the reach set
    bool setComputed = false;       // the figures of the set below are known
    bool setComplete = false;       // false: its lines passed the limit and it was not completed
    std::int64_t items = 0, lines = 0, entries = 0;
    std::int64_t fullEntries = 0;   // entries the other replay posts
    std::int64_t fullLines = 0;     // their lines, estimated from the ledger's mean
    bool fromSnapshots = false;     // that replay starts from a generation
};

// Whether a run may replay only the pending items' reach set.
enum class ItemScope {
    Cheaper,  // when its lines are few beside the other replay's
    Never,
    Always,   // whenever the items are known (tests)
};

class Recalculation {
public:
    // Posts through the ledger service's posting context; stores the
    // running values through the root object.
    Recalculation(InventoryTotals& inventory, LedgerService& ledger);

    // Progress captions and bar through makeProgress (on by default).
    bool showProgress = true;
    // Replays with the posting's working set (items and layers in memory,
    // written in batches); off posts entry by entry on the tables, which
    // ends in the same state and exists to show that it does.
    bool batchWrites = true;
    ItemScope itemScope = ItemScope::Cheaper;

    // Recalculates from the record number `start` (1 = latest entry; -1 for
    // none) or from the stored marker, whichever reaches further back, and
    // sets start to -1. Nothing pending and start -1: returns ran = false.
    RecalcResult RecalculateInventory(std::int64_t& start);
    // From the stored marker only.
    RecalcResult recalculatePending();
    // What recalculatePending would do, changing nothing.
    RecalcPlan explainPending();
    // The whole ledger from empty layer tables and no automatic transfers.
    RecalcResult recalculateAll();

    // Rolls the snapshot generations of every layer table and the automatic
    // transfer records, recording the ledger's count and newest entry.
    SnapshotGeneration TakeSnapShots();
    // Reverts the snapshots to the newest generation that serves a replay
    // from record number `start` (see above); nullopt, changing nothing,
    // when none qualifies.
    std::optional<SnapshotGeneration> RevertToSnapShots(std::int64_t start);
    // Sets the item's quantity and six valuation fields at the facility to
    // their values just before the entry at record number `start`: the New
    // set of its newest line or automatic transfer before it, zero when it
    // has none. Does nothing when the item does not exist there.
    void RevertItemValues(int facility, std::int64_t start, double item);

private:
    RecalcResult run(std::int64_t requested, bool all);

    InventoryTotals& inventory_;
    LedgerService& ledger_;
};

}  // namespace arvo::costing
