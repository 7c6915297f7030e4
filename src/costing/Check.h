// The consistency check of a stored data set: what must always hold
// between the ledger, the items, their cost layers, the running values and
// the snapshot generations. Read-only; `arvoinv check` runs it.
//
// What it verifies:
// - SQLite's own check of the file (PRAGMA quick_check: every page, row
//   and constraint; `full` adds PRAGMA integrity_check's comparison of every
//   index with its table);
// - every existing catalogue table and layer table has the layout the table
//   check would give it (tables not made yet are created on first use and
//   are no fault); no table has a trigger but the journal triggers of the
//   snapshot generations, each exactly as it is made;
// - no cost layer has a quantity of 0 or less, and each layer's unit cost
//   is its own: its amount over its quantity as made, or (once used in part)
//   what makes its amount for what is left;
// - per item, facility and method, with stock on hand: the layers'
//   quantities sum to the quantity on hand and their amounts to the item's
//   total, within the rounding the layer arithmetic allows since the item's
//   stock last rose from none (an arrival into no stock starts the totals
//   afresh from the new layers, so until the next movement they agree
//   exactly), or over its whole history while a recalculation is pending;
// - the stored running values equal the sums of the items' totals (and are
//   stored at all once an item is worth something);
// - every ledger line belongs to an existing entry of its own kind;
// - no two entries share a date and time;
// - unless a recalculation is pending: each item's movements in time order
//   (lines in posting order, automatic transfers after the lines of the
//   same moment) chain from empty, every Old set equal to the New set
//   before it, and the last New set is the item as stored; each line's New
//   quantity is its Old one moved by the line's quantity (a count and a
//   super transfer's receiving side excepted), and a receipt's amount is
//   what it added to the three totals (into no stock: what they start
//   from; into a shortage it is left to the layers); every snapshot
//   generation still describes the ledger position it records, and each
//   one a replay may start from, taken back in memory through its journal,
//   holds layers for what the items held after its newest entry.
//
// It reads inside one read transaction, so a writer committing meanwhile
// is not seen half.
//
// Cost beyond reading every table once: a division and a multiplication per
// layer; per generation a replay may start from, a pass over the layer rows
// in memory and over the journal rows after its mark.
//
// Legitimate breaks of the chain that are not reported: a transfer line
// whose other item no longer exists (a replay passes such a line over, so
// the item's values may or may not include it); a physical line's New
// quantity is the count, the item's quantity after it is recomputed from
// the difference as the posting does.
//
// Errors: db::Error when the file cannot be read at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Database.h"

namespace arvo::costing {

struct Violation {
    std::string table;
    std::string key;
    std::string expected;
    std::string found;
};

struct CheckOptions {
    bool full = false;  // PRAGMA integrity_check instead of quick_check
    // Called with a caption as each step starts (a progress bar).
    std::function<void(const std::string&, int step, int steps)> progress;
};

struct CheckReport {
    std::vector<Violation> violations;
    std::int64_t tables = 0, entries = 0, lines = 0, autoTransfers = 0, items = 0, layers = 0;
    bool chainChecked = false;  // false while a recalculation is pending
};

CheckReport checkDataSet(db::Database& db, const CheckOptions& options = {});

// How far an item's layers may lie from its stored total under one method,
// in ten-thousandths, after `movements` postings that moved `quantityIn`
// units into or out of it in all. Each posting can leave the total and the
// layers apart by at most 3: a partly used layer's new amount and the
// total's decrease are rounded separately (1 each), and a previously partly
// used layer's amount was itself rounded (1). And a layer's unit cost is
// its amount divided by its quantity, rounded, so the first partial use of
// a layer can take half a ten-thousandth per unit more or less than its
// share: 0.5 per unit that entered. The quantities may differ only by
// arithmetic noise: a removal uses a layer up whole only when the two lie
// within noise of each other (sameQuantity), so each posting can leave at
// most that much apart.
double layerAmountTolerance(std::int64_t movements, double quantityIn);
// The same counted from the item's last arrival into no stock: `movements`
// after it, `quantityIn` units moved from it on. 0 when nothing moved since:
// the arrival made the totals what the new layers hold.
double layerAmountToleranceSinceEmpty(std::int64_t movements, double quantityIn);
double layerQuantityTolerance(std::int64_t movements, double quantityOnHand);

}  // namespace arvo::costing
