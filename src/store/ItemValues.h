// The one owner of the valuation columns of tInventoryItemList: an item's
// QuantityOnHand and its FIFO, LIFO and average totals and unit costs. The
// costing engine reads and writes them only through this class (the master
// data windows edit whole records through tInventoryItemList, which never
// moves stock).
//
//   store::ItemValues values(db);
//   store::PostingRecord x;
//   if (values.get(item, facility, x)) { ...; values.save(x); }
//
// Statements are prepared on first use and kept for the object's life (a
// replay reads and writes items tens of thousands of times); clear() drops
// them, after a rollback. The tables must exist (checkTable) before the
// first call.
//
// Errors: db::Error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Database.h"
#include "platform/Money.h"

namespace arvo::store {

// An item's quantity on hand and its worth under each costing method.
struct ItemValuation {
    double QuantityOnHand = 0;
    Money FIFOTotalAmount, LIFOTotalAmount, AvgTotalAmount;
    Money FIFOCostPerUnit, LIFOCostPerUnit, AVGCostPerUnit;
};

// The fields of an item record that posting reads: the key, the valuation,
// the quantity on order (which receiving against an order lowers) and the
// master data the posting rules consult. save() writes the valuation and
// OnOrder, nothing else.
struct PostingRecord : ItemValuation {
    double ItemID = 0;
    int FacilityID = 0;
    double OnOrder = 0;
    Money DefaultCost;
    double SalesUnit = 0;
    bool LowPoint = false;
    double ReOrderPoint = 0;
    double ReOrderQty = 0;
    double ReOrderFromID = 0;
    OptTimestamp DateFrom, DateTo;
    int ItemStatus = 0;
};

// The columns of a table that name an item at a facility (a ledger line's
// ItemID and Facility, say).
struct ItemNaming {
    std::string table;
    std::string item;
    std::string facility;
};

class ItemValues {
public:
    explicit ItemValues(db::Database& db) : db_(db) {}
    ItemValues(const ItemValues&) = delete;
    ItemValues& operator=(const ItemValues&) = delete;

    // The record of an item at a facility into `out`; false when there is none.
    bool get(double item, int facility, PostingRecord& out);
    // Calls `each` with the record of every item that the rows of n.table
    // with LedgerID = ledgerId name.
    void forEachNamedBy(const ItemNaming& n, std::int64_t ledgerId, const std::function<void(const PostingRecord&)>& each);
    // Writes the valuation and OnOrder of x's item; false when there is none.
    bool save(const PostingRecord& x);
    // Moves an item's OnOrder by `delta` single units, never below 0; false
    // when there is no such item.
    bool moveOnOrder(double item, int facility, double delta);
    // Writes an item's valuation; false when there is none.
    bool setValuation(double item, int facility, const ItemValuation& v);
    bool exists(double item, int facility);
    // Sets to zero the valuation of every item that a row of one of these
    // tables names; returns the number of items.
    int resetNamedBy(const std::vector<ItemNaming>& namings);
    // Calls `each` with every item's key and valuation.
    void forEachValuation(const std::function<void(double item, int facility, const ItemValuation&)>& each);
    // The items' totals summed per method (FIFO, LIFO, average); the
    // quantity and unit costs are left zero.
    ItemValuation totals();

    // Drops the prepared statements (after a rollback).
    void clear();

private:
    // The statement in `slot`, prepared on first use.
    db::Statement& statement(db::Statement& slot, const char* sql);

    db::Database& db_;
    db::Statement get_, save_, set_, exists_, onOrder_;
};

}  // namespace arvo::store
