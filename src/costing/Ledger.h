// The ledger-entry service: the one road every movement takes, whoever
// creates it (the entry windows, purchase order receiving, the register
// report import, the transaction file import, arvoinv).
//
//   auto h = ledger.createEntry(EntryType::Receive);      // header, unique time
//   ledger.addLine(h.LedgerID, ReceiveLine{...});          // lines, not posted
//   ledger.SetLedgerDateTime(h.LedgerID, chosenTime);      // re-date (one-second shift on a clash)
//   auto r = ledger.commit(h.LedgerID);                    // post, replenish, roll; one transaction
//   if (r.backdated) ... ask about recalculation from r.position ...
// or ledger.cancel(h.LedgerID), which removes the lines and the header.
//
// commit() is one database transaction: the lines posted in facility-then-
// item order with their exact Old/New values, the replenishment pass of the
// entry's kind, the snapshot roll when the ledger's record count is a
// multiple of 10, the running values of the root object and their stored
// record. Any failure rolls all of it back (the in-memory running values
// included) and reaches the caller as an exception; a crash never leaves
// half an entry. Lines whose item does not exist at their facility, receive
// lines with a negative quantity and transfers that cannot be converted are
// refused before anything is written. A caller that needs its own writes in
// the same transaction (purchase order receiving) opens a db::Transaction
// first; commit() then nests inside it, and if the caller rolls back it
// reloads the running values (tInventory::loadTotals).
//
// Errors: PostingError for refused entries, db::Error, MoneyError,
// store::FieldSizeError for a text longer than its field.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "costing/LedgerTypes.h"
#include "costing/Posting.h"
#include "costing/ReadAhead.h"
#include "costing/Snapshots.h"
#include "platform/Frontend.h"

namespace arvo::costing {

class InventoryTotals;

struct CommitOptions {
    bool purchaseOrder = false;  // receive lines lower the items' OnOrder
    bool rollSnapshots = true;   // the register report import posts without rolling
};

struct CommitResult {
    std::int64_t position = 0;     // record number in the "Descending" order; 1 = latest
    std::int64_t ledgerCount = 0;  // records in the ledger after the commit
    bool backdated = false;        // dated before the latest entry: recalculation is due
    std::optional<SnapshotGeneration> rolled;
};

// How postEntry treats a line whose item does not exist at its facility.
enum class MissingItems { Refuse, Skip };

struct PostOptions {
    bool purchaseOrder = false;
    MissingItems missing = MissingItems::Refuse;
    // A progress window of the entry's own, with the commit captions.
    bool progress = true;
    // When set, the posting drives this indicator instead (and makes no
    // window of its own): the caller's caption stays while the lines are
    // posted, the range is 0 to the number of lines and the position
    // follows the line; the replenishment pass shows "Auto Transferring
    // Stock" from position 0 (a transfer's range is twice the lines, the
    // destination pass continuing after the source pass).
    Progress* into = nullptr;
};

enum class LineOrder { Key, FacilityItem };

class LedgerService {
public:
    explicit LedgerService(InventoryTotals& inventory);
    ~LedgerService();
    LedgerService(const LedgerService&) = delete;
    LedgerService& operator=(const LedgerService&) = delete;

    PostingContext& posting() { return posting_; }
    Snapshots& snapshots() { return snapshots_; }
    db::Database& database() { return db_; }

    // Inserts a header (EntryDateTime = now) and gives it a unique DateTime:
    // `at`, or now, moved on by whole seconds while taken.
    LedgerHeader createEntry(EntryType type, std::optional<std::string> descriptor = std::nullopt,
                             std::optional<Timestamp> at = std::nullopt);
    // Sets the entry's DateTime to t or, when another entry has that time,
    // to the first free time t + 1 s, t + 2 s, ...; returns the time stored.
    Timestamp SetLedgerDateTime(std::int64_t ledgerId, Timestamp t);
    std::optional<LedgerHeader> header(std::int64_t ledgerId);
    // Every header in the "Descending" order (latest first).
    std::vector<LedgerHeader> headersDescending();
    // Record number 1 of that order: the latest transaction.
    std::optional<LedgerHeader> latest();

    // Lines of an entry, stored but not posted. addLine returns the new
    // line's key (LineNumber or PhysicalID); the line's LedgerID is set
    // from the argument. The line's kind must match the entry's type.
    std::int64_t addLine(std::int64_t ledgerId, LedgerLine line);
    // The same for many lines of one entry (an entry window's OK): the
    // header is looked up and the statement made once.
    void addLines(std::int64_t ledgerId, const std::vector<LedgerLine>& lines);
    // Rewrites the line with the struct's LedgerID and key; false when there is none.
    bool updateLine(const LedgerLine& line);
    bool removeLine(std::int64_t ledgerId, std::int64_t key);
    std::vector<LedgerLine> lines(std::int64_t ledgerId, LineOrder order = LineOrder::Key);
    // The entry's line for the same item and facility as `probe` (for a
    // transfer: item, source and destination; for a super transfer: from
    // item, to item and facility), the first in key order.
    std::optional<LedgerLine> findLine(std::int64_t ledgerId, const LedgerLine& probe);

    // Deletes the entry's lines and its header.
    void cancel(std::int64_t ledgerId);

    // Posts the entry and everything that follows from it, in one transaction.
    CommitResult commit(std::int64_t ledgerId, const CommitOptions& options = {});

    // The posting part of commit without transaction, roll or stored totals:
    // the lines in facility-then-item order with their Old/New values, then
    // the replenishment pass. For recalculation, which replays entries.
    void postEntry(const LedgerHeader& entry, const PostOptions& options);

    // After a rollback: forget which tables were checked, the prepared
    // statements and the posting's working state (the rollback may have
    // undone all of them).
    void forgetTables();

    // Reads the lines of these entries ahead, one query per kind of line,
    // so that postEntry takes them from memory (a replay posts entries in
    // chunks). Lines read ahead are used once; prefetched lines of entries
    // that are not posted are dropped by dropPrefetchedLines() or
    // forgetTables(). Only for a caller that changes no line meanwhile.
    // Only the fields a posting reads are read (by position, not by name);
    // the Old/New sets it recomputes and the informational fields (a sale's
    // SalesAmt, an adjustment's Reason and Amount) stay at their defaults.
    void prefetchLines(const std::vector<const LedgerHeader*>& entries);
    // Lines the caller read ahead itself (an item-scoped replay reads the
    // lines of its items through the item indexes): each entry takes just
    // these lines of its own, in the order postEntry walks them.
    // `withStoredValues`: the lines hold the Old/New values their rows hold
    // now, and the posting leaves a row alone when it computes the same.
    void prefetchLines(std::vector<ReadLine> lines, bool withStoredValues = false) {
        readAhead_.give(std::move(lines), withStoredValues);
    }
    void dropPrefetchedLines() { readAhead_.drop(); }

    std::int64_t position(std::int64_t ledgerId);
    std::int64_t count();
    // When the latest entry has no EntryDateTime, every entry without one
    // takes its DateTime. Returns the number of entries changed.
    int backFillEntryDateTimes();

private:
    // One entry's posting, in pieces (Ledger.cpp).
    class EntryPosting;
    friend class EntryPosting;

    void ensureTables();
    std::vector<LedgerLine> linesOf(EntryType type, std::int64_t ledgerId, LineOrder order);

    InventoryTotals& inventory_;
    db::Database& db_;
    PostingContext posting_;
    Snapshots snapshots_;
    // Kept for the service's life: a replay posts tens of thousands of
    // entries with the same few statements.
    StatementCache statements_;
    bool tablesChecked_ = false;
    LineReadAhead readAhead_;
    // The Old/New UPDATE of a kind of line by the size of its value row (the
    // statements live in statements_).
    // Keyed also by whether the line is found by its rowid.
    std::map<std::tuple<int, size_t, bool>, db::Statement*> updates_;
};

// The question asked after a back-dated entry (redated = false) or after an
// entry's date was changed so that its position moved (redated = true).
const char* recalculateQuestion(EntryType type, bool redated);

}  // namespace arvo::costing
