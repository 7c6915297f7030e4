// Cost layers: the FIFO or LIFO layer table of one facility.
//
// Every receipt adds one layer (quantity, what it cost, unit cost); every
// removal consumes layers of the item in HistoryID order, oldest first for
// FIFO ("from first") and newest first for LIFO. A consumed layer is deleted;
// layers with zero quantity are not kept.
//
// tInventoryItemHistoryList serves one table: FacilityID and the method are
// fixed for the object's life (a caller that switches facility takes the
// list of the other facility; PostingContext keeps one per table). The table
// is checked or created through the catalogue on first use, with its
// snapshot journal (Snapshots.h).
//
// Working set: between beginWorkingSet() and endWorkingSet() the list keeps
// the layers of every item it touches in memory (read on first use) and
// writes nothing; flush() writes what changed since the last flush through
// the table (deletes, updates, then inserts with the HistoryIDs given out in
// memory, so the table's autoincrement sequence advances as if each layer
// had been inserted on its own) and so through the snapshot journal's
// triggers. A layer added and consumed between two flushes never reaches
// the table; the sequence still counts it. The arithmetic is the same code
// either way. dropWorkingSet() forgets it without writing (after a
// rollback). Only this list may write the table while a working set is held.
//
// Starting an item from empty (startFromEmpty, for a recalculation that
// replays a few items from nothing): the item's stored layers are set aside
// and it is held with none; the next flush writes its layers over the stored
// rows in order, reusing their HistoryIDs, so a layer that comes out as it
// was is not written at all and the pages of an unchanged item stay clean.
//
// Rounding: CostPerUnit = amount / quantity and every amount written are
// rounded once to the money grid (Money, CostingMath.h).
// Errors: db::Error, MoneyError; a failed call inside a caller's transaction
// leaves the rollback to the caller.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "costing/StableMap.h"
#include "platform/Database.h"
#include "platform/Money.h"
#include "platform/StatementCache.h"
#include "store/Catalogue.h"

namespace arvo::costing {

using db::StatementCache;
using db::StepGuard;

struct Layer {
    std::int64_t HistoryID = 0;
    double ItemID = 0;
    double Quantity = 0;
    Money Amount;
    Money CostPerUnit;
    bool operator==(const Layer&) const = default;
};

// The end of an item's layers a method takes stock from: FIFO the oldest
// layer first, LIFO the newest.
enum class LayerEnd { Oldest, Newest };

// How far one removal goes: through as many layers as it needs, or through
// one layer at most (a transfer walks the source's layers one at a time so
// that each arrives at the destination with its own unit cost).
enum class LayerReach { AsNeeded, OneLayer };

// What a removal did.
struct RemovalResult {
    Money total;            // the item's total under the method after the removal
    double uncovered = 0;   // what the layers could not cover
    Money costPerUnit;      // of the layer now current at the consuming end; 0 when none is left
    bool layerLeft = false;  // a layer is left at the consuming end (its cost may be 0)
    bool usedLayer = false;  // a layer was used up or used partly (perhaps moving no measurable quantity)
};

// What a removal would do (the preview of the entry windows).
struct RemovalPreview {
    Money costPerUnit;  // of the layer the removal ends in, or of the last layer when it runs past them
    Money amount;       // what it would take from the layers
};

// A hash of an item number for the in-memory maps of posting: the bits of
// the double, mixed (0.0 and -0.0, equal as keys, hash alike).
struct ItemHash {
    size_t operator()(double item) const noexcept {
        if (item == 0) item = 0;  // -0.0 to 0.0
        std::uint64_t x;
        std::memcpy(&x, &item, sizeof x);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<size_t>(x);
    }
};

class tInventoryItemHistoryList {
public:
    tInventoryItemHistoryList(db::Database& db, int facilityId, store::LayerMethod method);

    int FacilityID() const { return facility_; }
    store::LayerMethod method() const { return method_; }
    const store::TableDef& definition() const { return def_; }

    // Checks or creates the table (and its journal) once; later calls return at once.
    void OpenTable();
    // Forgets that the table was checked (after a rollback that may have
    // removed it) and drops the prepared statements.
    void CloseTable();

    // Adds a layer of `quantity` (above 0) costing `amount` for the item.
    // Returns the CostPerUnit of the item's layer at `costAt`: the oldest
    // layer's for FIFO, the newest (the one just added) for LIFO.
    Money ReceiveItems(LayerEnd costAt, double quantity, Money amount, double item);

    // Removes `quantity` of the item from its layers, starting at `from`,
    // given the item's total under this method before the removal. A layer is used
    // partly when it holds more than the quantity wanted by more than
    // arithmetic noise (sameQuantity), whatever its quantity rounded to four
    // decimals shows, so the layers keep every rest the stock keeps; a layer
    // the removal reaches exactly is used up, so no layer of quantity 0 is
    // ever kept. The total comes down by each used-up layer's amount and by
    // cost x quantity (rounded once) for a layer used partly. No layers, or
    // a first layer without positive quantity (which this rule no longer
    // leaves, but older data may hold): total 0 and nothing consumed.
    RemovalResult SellItems(double quantity, Money total, LayerEnd from, LayerReach reach, double item);

    // Preview of removing `quantity` (positive) from the item's layers
    // without changing them. Compares quantities unrounded.
    RemovalPreview GetNegAdjust(double quantity, LayerEnd from, double item);

    // The item's layers in HistoryID order.
    std::vector<Layer> layers(double item);
    // Every layer of the table in HistoryID order (a held working set is
    // flushed first).
    std::vector<Layer> allLayers();

    void beginWorkingSet();
    void flush();
    void endWorkingSet();  // flushes, then reads and writes the table again
    void dropWorkingSet();
    bool workingSetActive() const { return ws_; }
    // With a working set: holds the item's layers and asks the processor to
    // fetch them, so that the lines of an entry wait for memory together
    // rather than one after another.
    void warm(double item);
    // With a working set: the item is held without layers, as a replay
    // from empty finds it (see above).
    void startFromEmpty(double item);

private:
    void rewriteStartedFromEmpty();
    std::vector<Layer>& held(double item);
    void readLayers(db::Statement& st, double item, std::vector<Layer>& out);

    db::Database& db_;
    int facility_;
    store::LayerMethod method_;
    store::TableDef def_;
    bool open_ = false;
    StatementCache statements_;
    std::string sqlSelectItem_, sqlSelectItemDesc_, sqlInsert_, sqlUpdate_, sqlDelete_, sqlFirstCost_, sqlInsertId_,
        sqlRewrite_;
    std::string sqlInsertMany_;  // sqlInsertId_ for many rows, built when first needed

    // Working set.
    bool ws_ = false;
    bool wsTableEmpty_ = false;        // nothing to read: every item starts with no layers
    StableMap<double, std::vector<Layer>, ItemHash> held_;
    std::vector<std::int64_t> changed_;  // HistoryIDs in the table updated since the last flush
    std::vector<std::int64_t> removed_;  // HistoryIDs in the table deleted since the last flush
    std::int64_t stored_ = 0;            // HistoryIDs above this are not in the table yet
    std::int64_t lastId_ = 0;            // the last HistoryID given out
    // Items started from empty: the layers the table held for them.
    std::unordered_map<double, std::vector<Layer>, ItemHash> replaced_;
};

// The last key an autoincrement table has given out: the larger of its
// sqlite_sequence entry and its highest key.
std::int64_t lastAutoKey(db::Database& db, const std::string& table, const std::string& keyField);
// Moves the table's sqlite_sequence entry up to `key` (rows inserted with
// explicit keys move it only as far as the highest key inserted).
void advanceAutoKey(db::Database& db, const std::string& table, std::int64_t key);

}  // namespace arvo::costing
