// Posting: turns movements into changes of an item's quantity, its FIFO,
// LIFO and weighted-average valuations and its cost layers at one facility,
// and moves the inventory-wide running values of the root object.
//
// PostingContext is what the ledger data module of the windows was: the
// shared state of one posting run, handed to the code that posts instead of
// living in a global. It holds the layer lists of every facility it touched
// (one per table, so no caller switches a list's facility), the prepared
// statements, the costing system that resolves the "current cost" marker
// and the clock that decides re-order seasons.
//
// The operations follow the stock-keeping rules to the letter, with their
// rounding points: every stored money value is computed exactly and rounded
// once, ties to even. Items are read and written here directly (the fields
// posting owns: QuantityOnHand, the six valuation fields and OnOrder), which
// keeps a posted line to a handful of statements.
//
// Sound behaviour where the rules leave a fault open:
// - an operation on an item that does not exist at the facility throws
//   PostingError before it writes anything (the rules assume the caller
//   checked);
// - a transfer between items whose SalesUnit is not above 0 throws
//   PostingError (quantities could not be converted);
// - automatic replenishment stops quietly at an item that replenishes
//   itself, at a SalesUnit or ReOrderQty not above 0 (no progress could be
//   made), at any item already being replenished further up the same walk,
//   and at a source that is (a cycle of ReOrderFromID references).
//
// Working set: between beginWorkingSet() and endWorkingSet() the items and
// the layers of every facility the posting touches live in memory (read on
// first use, kept with dirty marks) and the automatic transfer records are
// buffered with their LineNumbers given out here; flush() writes all of it
// through the same tables (so the snapshot journal's triggers see every
// change, and autoincrement sequences end where one-by-one inserts would
// have left them). The posting code is the same either way. A caller that
// reads those tables itself, or rolls snapshots, flushes first; only the
// posting may write them while a working set is held. forgetTables() drops
// it without writing (after a rollback).
//
// Transactions: the operations write through the context's connection and
// open none of their own; LedgerService::commit wraps a whole entry in one.
// Errors: PostingError, db::Error, MoneyError.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/CostingSystem.h"
#include "costing/CostLayers.h"
#include "costing/CostingMath.h"
#include "costing/LedgerTypes.h"
#include "platform/Database.h"
#include "platform/DateTime.h"
#include "platform/Money.h"
#include "platform/StatementCache.h"
#include "store/ItemValues.h"

namespace arvo::costing {

class InventoryTotals;

class PostingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The fields of an item record that posting reads (store::PostingRecord,
// read and written through store::ItemValues, which writes back the
// valuation and OnOrder).
struct PostingItem : store::PostingRecord {
    // The Old/New set of a ledger line.
    ValueSet values() const;
    // The cost per unit under a costing system (LIFO, average, else FIFO).
    Money costPerUnit(Costing system) const;
};

// An item's valuation as the Old/New set of a ledger line, and back.
ValueSet valuesOf(const store::ItemValuation& v);
store::ItemValuation valuationOf(const ValueSet& v);

// An item before and after one posting operation.
struct ItemChange {
    PostingItem before, after;
};

struct TransferChange {
    PostingItem fromBefore, fromAfter, toBefore, toAfter;
    // The item whose layers the operation touched last (the working field
    // ItemID of super transfer records); nullopt when it touched none.
    std::optional<double> workingItem;
};

// The running values of the inventory, as the posting moves them.
struct RunningValues {
    Money FIFOValue, LIFOValue, AVGValue;
    bool operator==(const RunningValues&) const = default;
};

class PostingContext {
public:
    // Posts on the root object's database and moves its running values.
    explicit PostingContext(InventoryTotals& inventory);
    // Posts on any connection with running values held here (tests, tools).
    explicit PostingContext(db::Database& db);
    ~PostingContext();
    PostingContext(const PostingContext&) = delete;
    PostingContext& operator=(const PostingContext&) = delete;

    db::Database& database() { return db_; }

    // The running values moved by posting: the root object's when there is one.
    Money& FIFOValue();
    Money& LIFOValue();
    Money& AVGValue();
    RunningValues runningValues();
    void setRunningValues(const RunningValues& v);

    // The costing system that resolves the "current cost" marker; the
    // program-wide one unless set.
    Costing costing() const;
    void setCosting(std::optional<Costing> c) { costing_ = c; }
    // "Today" of the re-order season test; the clock unless set.
    Timestamp today() const;
    void setToday(std::optional<Timestamp> t) { today_ = t; }

    // The layer list serving one facility's FIFO or LIFO table.
    tInventoryItemHistoryList& layers(int facility, store::LayerMethod method);
    tInventoryItemHistoryList& FifoList(int facility) { return layers(facility, store::LayerMethod::FIFO); }
    tInventoryItemHistoryList& LifoList(int facility) { return layers(facility, store::LayerMethod::LIFO); }

    // After a rollback: forget which tables were checked and drop prepared
    // statements, since the rollback may have undone both.
    void forgetTables();

    void beginWorkingSet();
    void flush();
    void endWorkingSet();  // flushes, then works on the tables directly again
    // With a working set: these items (item, facility) start at zero, with
    // no layers and no automatic transfers, as a replay from empty finds
    // them. Nothing is written meanwhile: the flush writes what they end
    // with over what the tables hold, row by row (layers and automatic
    // transfer records reuse the keys of the rows they replace, in order),
    // and a row that comes out as it was is not written, so an unchanged
    // item leaves its pages clean. Items that do not exist are passed over.
    // The automatic transfers of the pass given to onAutoTransfer carry the
    // new LineNumber, which such a rewrite may change.
    void startFromEmpty(const std::set<std::pair<double, int>>& items);
    bool workingSetActive() const { return ws_; }
    // With a working set: the item's FIFO and LIFO layers at the facility
    // held and on their way into the cache before the entry's lines post.
    void warmLayers(int facility, double item);
    // With a working set: asks the processor for the held item record in
    // two steps (0: its index line, 1: the record), each taken for all of
    // an entry's items before the next.
    void prefetchItem(int facility, double item, int step) {
        if (ws_) heldItems_.prefetch({item, facility}, step);
    }

    // ---- Items (the posting's own view of tInventoryItemList)
    std::optional<PostingItem> GetItem(int facility, double item);
    // Whether the item exists at the facility; a held record is looked at, not copied.
    bool ItemExists(int facility, double item);
    // Writes the fields posting owns; throws PostingError when the record is gone.
    void SaveItem(const PostingItem& item);
    PostingItem requireItem(int facility, double item);
    // While an entry is posted its items are kept in memory: read together
    // at the start (the pairs of item and facility fields of the entry's
    // lines in `table`), then kept in step by SaveItem, which writes every
    // change through. Only the posting writes items meanwhile.
    void beginItemCache(const std::string& table, const std::vector<std::pair<std::string, std::string>>& pairs,
                        std::int64_t ledgerId);
    void endItemCache();

    // ---- Posting operations
    ItemChange ReceiveItemToHistory(int facility, std::uint8_t purchaseOrder, double item, double quantity,
                                    Money totalAmount);
    ItemChange SellItemFromHistory(int facility, double item, double quantity);
    ItemChange AdjustItemFromHistory(int facility, double item, double quantity);
    TransferChange TransferItemFromHistory(int destination, int source, double item, double quantity,
                                           Money costPerUnit);
    TransferChange SuperTransferItem(int facility, std::uint8_t automatic, double toItem, double fromItem,
                                     double quantity, Money costPerUnit);

    // Replenishes the item from its ReOrderFromID item while it is low,
    // recursively; every automatic transfer advances `time` by 1/60 second
    // and is recorded in tInventorySuperAutoTransferList.
    void AutoSuperTransfer(int facility, PassTime& time, double item);
    // After the item's stock grew: replenishes the kids of its super item
    // that are replenished from it, recursively, each at its own facility.
    void CheckAndReplenish(double item, int facility, PassTime& time);
    bool InReOrderSeason(const PostingItem& item) const;

    // Whether the item is a kid of a super item at the facility. The kids
    // list is master data posting never writes: a working set reads it once.
    bool isSuperKid(double item, int facility);

    // Removal preview on the item's FIFO (from the oldest) or LIFO (from the newest) layers.
    RemovalPreview AdjustItem(double quantity, LayerEnd from, int facility, double item);

    // Called after every automatic transfer record is written (tests use it
    // to count and to inject failures).
    std::function<void(const SuperAutoTransferRecord&)> onAutoTransfer;

private:
    void ensureItemStatements();
    // Saves the item after an operation and moves the running values by the
    // change of its three totals since `before` (the record as read).
    void storeItem(const PostingItem& before, const PostingItem& after);
    struct PairHash {
        size_t operator()(const std::pair<double, int>& k) const noexcept {
            return ItemHash()(k.first) * 31u + static_cast<size_t>(k.second);
        }
    };
    struct HeldItem {
        std::optional<PostingItem> item;  // nullopt: no such record
        bool dirty = false;
    };

    InventoryTotals* inventory_ = nullptr;
    db::Database& db_;
    RunningValues own_;
    std::optional<Costing> costing_;
    std::optional<Timestamp> today_;
    StatementCache statements_;
    store::ItemValues values_;  // the items' valuation columns
    std::map<std::pair<int, int>, std::unique_ptr<tInventoryItemHistoryList>> layers_;  // never erased
    // The lists of layers_ by facility * 2 + (0 FIFO, 1 LIFO), for facility
    // numbers below kIndexedFacilities; null where none was made yet.
    static constexpr int kIndexedFacilities = 65536;
    std::vector<tInventoryItemHistoryList*> layerIndex_;
    bool itemTablesChecked_ = false;
    bool cacheActive_ = false;
    std::map<std::pair<double, int>, PostingItem> itemCache_;
    bool ws_ = false;
    StableMap<std::pair<double, int>, HeldItem, PairHash> heldItems_;
    std::vector<std::pair<double, int>> dirtyItems_;
    std::optional<std::int64_t> lastAutoLine_;  // the last LineNumber given out
    std::optional<std::set<std::pair<double, int>>> kids_;  // the kids list, read once by a working set
    std::vector<std::vector<std::pair<std::string_view, db::Value>>> autoRows_;  // buffered, LineNumber first
    // Automatic transfer records of items started from empty, by LineNumber:
    // their columns by name, for the flush to write over.
    std::map<std::int64_t, std::map<std::string, db::Value, std::less<>>> replacedAuto_;
    void writeAutoRows();
    // Items with a replenishment walk in progress (cycle guard).
    std::set<std::pair<double, int>> autoActive_, replenishActive_;
    // Rounds of one walk; a bound no sound set of re-order settings reaches.
    static constexpr int kMaxAutoTransfers = 100000;
    int autoTransfers_ = 0;
};

}  // namespace arvo::costing
