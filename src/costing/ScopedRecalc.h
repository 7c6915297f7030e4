// Item-scoped recalculation: after a back-dated or re-dated entry, replays
// only the items the entry can change instead of the whole ledger after it.
//
// The reach set. Starting from the items (item at facility) of the entries
// that went in out of order, it adds every item linked to a member by a
// line of the ledger (a transfer's two facilities, a super transfer's two
// items), by an automatic transfer record, by a super item's kids list and
// by ReOrderFromID in either direction, until nothing is added. Links are
// taken from lines of every date, not only those after the start: the
// members are then replayed from empty, and a line linking a member to an
// item outside the set could not be posted half. Nothing outside the set can
// move a member or be moved by one, so a full replay would leave every other
// item, layer, line and automatic transfer exactly as it is.
//
// One more link: the replenishment pass of an entry advances the entry's
// time by every automatic transfer it makes, whichever item it serves. When
// an entry holds a member's line that can start a replenishment walk and the
// stored automatic transfers of the entry's pass include some of items
// outside the set, the times of both depend on each other; those items join
// the set too.
//
// The run. The members the ledger moved start at zero (quantity and the
// six valuation fields) with no layers and no automatic transfer records,
// in the posting's working set; every entry with a line of a member is
// posted again in time order through the ledger service's posting (the
// same code as a commit), with only the members' lines: their Old/New
// values, layers and automatic transfers come out as a full replay from
// empty makes them. Nothing is deleted first: what the members end with is
// written over what the tables hold, row by row, layers and automatic
// transfer records taking the keys of the rows they replace in order (new
// keys only for rows beyond those), and SQLite leaves a page clean when a
// row is written with the values it holds. A run therefore writes about as
// many pages as values changed, which is what its commit costs.
//
// Snapshot generations describe the layer tables as a whole; after a scoped
// run their journals no longer match the members, so the run discards them
// (a later full replay then starts from empty until commits roll new ones).
//
// Which items are pending is stored beside the recalculation marker:
// writers that know the entry (commitAndMark, a re-date through the ledger
// service) record its items; a writer that raises the marker with a time
// only makes the pending items unknown, and only a full replay serves then.
//
// Errors: PostingError, db::Error, MoneyError.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "costing/Ledger.h"
#include "platform/Database.h"
#include "platform/Frontend.h"

namespace arvo::costing {

using ItemAt = std::pair<double, int>;  // item, facility
using ItemSet = std::set<ItemAt>;

// ---- Pending items (a table beside the marker, created on demand)

// Adds items to the pending ones. When a marker is already set without
// known items, they stay unknown.
void addPendingRecalculationItems(db::Database& db, const ItemSet& items);
// Makes the pending items unknown until the marker is cleared.
void forgetPendingRecalculationItems(db::Database& db);
// The pending items; nullopt when unknown or when nothing is pending.
std::optional<ItemSet> pendingRecalculationItems(db::Database& db);
void clearPendingRecalculationItems(db::Database& db);

// The items (at their facilities) named by an entry's lines.
ItemSet entryItems(LedgerService& ledger, std::int64_t ledgerId);

// ---- The plan

struct ScopePlan {
    ItemSet items;                      // the reach set
    ItemSet moved;                      // members with lines or automatic transfers
    std::vector<LedgerHeader> entries;  // every entry with a line of a member, oldest first
    std::int64_t lines = 0;             // lines of the members (a transfer counted once)
    bool overLimit = false;             // stopped once the lines passed the limit given
    // Those lines as a posting reads them, by rowid within each kind.
    std::map<EntryType, std::map<std::int64_t, ReadLine>> read;
};

// The reach set of the seeds and what a run over it replays. Stops early
// (overLimit) once more than `lineLimit` lines would be replayed.
ScopePlan planScope(LedgerService& ledger, const ItemSet& seeds, std::int64_t lineLimit = INT64_MAX);

// Replays the plan's items inside the caller's transaction (see above);
// `progress` (may be null) shows "Recalculating N Items: Transaction n of m".
// The lines read for the plan are handed to the posting (plan.read is left
// empty). Returns the number of entries posted. The running values are left
// to the caller.
std::int64_t replayScope(LedgerService& ledger, ScopePlan& plan, Progress* progress);

}  // namespace arvo::costing
