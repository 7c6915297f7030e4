// InventoryTotals: what the ledger service, posting and recalculation need
// of the root object, and no more — the session the entries live in and the
// three inventory-wide running values. Posting moves the values in place;
// their owner keeps them between runs (loadTotals reads the stored record
// again, saveTotals stores it). The root object tInventory is the one owner
// in the program; costing depends on this interface, never on the root
// object, so the root object can sit above every subsystem.
#pragma once

#include "platform/Money.h"
#include "platform/Session.h"

namespace arvo::costing {

class InventoryTotals {
public:
    Money FIFOValue;
    Money LIFOValue;
    Money AVGValue;

    virtual Session& session() = 0;
    // Reads the stored values again (after a rollback, say).
    virtual void loadTotals() = 0;
    // Stores the values; throws on failure.
    virtual void saveTotals() = 0;

protected:
    InventoryTotals() = default;
    virtual ~InventoryTotals() = default;
    InventoryTotals(const InventoryTotals&) = delete;
    InventoryTotals& operator=(const InventoryTotals&) = delete;
};

}  // namespace arvo::costing
