// Snapshot generations of the cost layers and the super auto transfer
// records, kept inside the database.
//
// A generation is a point the layer tables can be taken back to (by
// recalculation). Copying every layer at every roll would cost time in
// proportion to the layers; instead each journaled table (every layer table
// "<facility>.FIFOHistory"/".LIFOHistory" and tInventorySuperAutoTransferList)
// has a journal, "<table>.SnapshotJournal", that database triggers fill with
// the old image of every row updated or deleted after the newest generation.
// A generation records, per table, the highest key ever given out (its high
// water) and the journal's position. Reverting to a generation replays the
// journal backwards (restoring old images) and deletes the rows keyed above
// that generation's high water, which undoes the inserts; so a roll costs
// the same whatever the number of layers, and a revert costs in proportion
// to what changed since.
//
// Rows inserted after the newest generation are never journaled (the high
// water undoes them), and nothing is journaled while no generation exists.
// Generations beyond the fourth newest are dropped with the journal rows
// only they needed.
//
// Each generation records the ledger's record count when it was taken, the
// newest entry it includes (the first in the "Descending" order) and the
// entry whose commit took it, so that recalculation can pick the generation
// that holds exactly the effects of the entries before its start.
//
// The generations live in the tables CostingSnapshotGeneration,
// CostingSnapshotMark and CostingSnapshotCurrent beside the journals, so a
// copy of the database file carries them consistently with the layers. Code
// that replaces the layer tables wholesale (a restore) must call discard()
// afterwards: the old generations no longer describe the new tables.
//
// Errors: db::Error; every operation is one transaction (a savepoint inside
// a caller's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Database.h"
#include "platform/DateTime.h"
#include "store/Catalogue.h"

namespace arvo::costing {

inline constexpr int kSnapshotGenerations = 4;

struct SnapshotGeneration {
    std::int64_t GenerationID = 0;  // ascending in the order taken
    Timestamp TakenAt = 0;
    std::int64_t LedgerCount = 0;
    std::optional<std::int64_t> NewestLedgerID;  // first entry in "Descending" order
    OptTimestamp NewestDateTime;
    std::optional<std::int64_t> EntryLedgerID;  // the entry whose commit rolled
};

class Snapshots {
public:
    explicit Snapshots(db::Database& db) : db_(db) {}

    // Makes sure the table's journal and triggers exist (cheap when they do).
    // Every writer of a journaled table calls it after creating the table.
    static void ensureJournal(db::Database& db, const store::TableDef& def);
    // The journal of a journaled table, and the triggers that fill it as the
    // schema holds them (name, CREATE TRIGGER statement): a trigger changed
    // or dropped would let a later revert give wrong layers.
    static std::string journalOf(const std::string& table);
    static std::vector<std::pair<std::string, std::string>> journalTriggers(const store::TableDef& def);

    // Rolls the generations: a new newest generation holding the current
    // state; the fifth newest is dropped. TakeSnapShots of every facility's
    // layer tables and the super auto transfer table in one step.
    SnapshotGeneration TakeSnapShots(std::int64_t ledgerCount, std::optional<std::int64_t> newestLedgerId,
                                     OptTimestamp newestDateTime,
                                     std::optional<std::int64_t> entryLedgerId = std::nullopt);

    // Takes the journaled tables back by n generations (n >= 1): afterwards
    // they hold the n-th newest generation, which becomes the newest; the
    // n - 1 newer ones are gone. Returns false, changing nothing, when fewer
    // than n generations exist.
    bool RevertSnapShots(int n);
    // The same by generation identifier; false when there is no such generation.
    bool revertTo(std::int64_t generationId);

    // Newest first.
    std::vector<SnapshotGeneration> generations();

    // Forgets every generation and journal row; the tables stay as they are.
    void discard();
    // Forgets every generation and empties the journaled tables (a replay
    // from nothing). Each table is emptied whole instead of row by row
    // through its journal triggers: they are dropped for the DELETE and made
    // again right after it.
    void discardAndEmpty();

    // Names of the tables the generations cover that exist now.
    std::vector<std::string> journaledTables();

    // The names of the bookkeeping tables (for backup code that copies tables).
    static std::vector<std::string> bookkeepingTables(db::Database& db);

private:
    void ensureBookkeeping();

    db::Database& db_;
};

// The table definition of a journaled table by name (a layer table or the
// super auto transfer table); nullopt for any other name.
std::optional<store::TableDef> journaledTableDef(const std::string& name);

}  // namespace arvo::costing
