// The lines of the purchase order detail window while they are collected,
// and their generation into orders.
//
// OrderBuilder keeps the order lines in memory: nothing is written while
// lines are added, changed or removed, and the items' OnOrder that the
// window and the bulk rules see is the stored value plus what the builder's
// lines change. generate() writes the orders, their lines and every item's
// OnOrder in one transaction; an abandoned builder leaves the store as it
// was.
//
//   OrderBuilder b(inv, po, OrderBuilder::Mode::New);
//   b.addStanding(vendor);              // or addLowStock(), or put(...)
//   auto result = b.generate();
//
// Modes: New (lines for any facility and vendor; generation splits them
// into one order per facility and vendor, the builder's own order first),
// Edit (an open order: its facility and vendor only; generation updates it),
// View (read-only).
//
// Bulk rules never stop at one item: an item whose numbers make no order
// (a quantity that is not positive, no vendor, ...) is reported in the
// result's `skipped` and the run goes on. Running a bulk rule again adds
// nothing: a line already present is kept, and low stock counts what is
// already on order.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Money.h"
#include "purchasing/PurchaseOrders.h"

namespace arvo {
class Progress;
}
namespace arvo::db {
class Database;
}

namespace arvo::purchasing {

// The numbers behind a proposed quantity.
struct Explain {
    const char* rule = "";  // "standing", "low stock" or "manual"
    double onHand = 0, onOrder = 0;
    double reOrderPoint = 0, reOrderQty = 0, standingQty = 0;
    double need = 0;        // low stock: ReOrderPoint - on hand + 1
    std::string season;     // "always" or "12-01..01-31"
    std::string text() const;
};

struct OrderLine {
    double item = 0;
    int facility = 0;
    int vendor = 0;
    TOrderUnit unit;        // name and size in single units
    double orderQty = 0;    // in the unit
    Money cost;             // of one single unit
    Explain explain;
    double singleUnits() const { return orderQty * unit.quantity; }
};

struct Skipped {
    double item = 0;
    int facility = 0;
    std::string reason;
};

struct BulkResult {
    int added = 0;
    std::vector<Skipped> skipped;
    // "No new items added", "1 new item added", "N new items added".
    std::string message() const;
};

struct GenerateResult {
    std::vector<int> orders;  // the numbers written, the builder's own first
    int newOrders = 0;        // counted as the window reports them
    // "No new orders added", "1 new order added", "N new orders added".
    std::string message() const;
};

class OrderBuilder {
public:
    enum class Mode { New, Edit, View };

    // Edit and View read the order's stored lines; Edit fixes the facility
    // and vendor to the order's.
    OrderBuilder(tInventory& inv, int po, Mode mode);

    int po() const { return po_; }
    Mode mode() const { return mode_; }
    const std::vector<OrderLine>& lines() const { return lines_; }
    std::optional<size_t> find(double item, int facility) const;

    // The stored OnOrder of the item at the facility plus what the lines
    // change; 0 for a missing item.
    double onOrder(double item, int facility);

    // Adds or replaces the line for (item, facility) after the checks of
    // the detail window; throws OrderError with the message. A quantity in
    // a unit of more than one single unit must be whole.
    size_t put(const OrderLine& line);
    void remove(double item, int facility);

    // Standing orders of the vendor's items (every facility unless one is
    // given; Edit: the order's facility).
    BulkResult addStanding(int vendor, int facility = 0, Progress* progress = nullptr);
    // Low stock items (Edit: of the order's facility and vendor). `facility`
    // and `vendor` narrow a New run (0: all).
    BulkResult addLowStock(int facility = 0, int vendor = 0, Progress* progress = nullptr);

    // Writes the orders (New) or the order (Edit) with every item's OnOrder;
    // one transaction. Throws OrderError in View mode and for an order
    // that is no longer open.
    GenerateResult generate();
    // A new order abandoned: its header is deleted (`keepHeader`: marked
    // "User Cancel"). Nothing else was stored.
    void abandon(bool keepHeader);

    // The date the bulk rules take as today (tests).
    void setToday(Timestamp t) { today_ = t; }

    // "New": the next free number, its header inserted as "Open" now.
    static int newOrder(tInventory& inv);
    // The highest stored number plus 1.
    static int GetNextPOID(tInventory& inv);

private:
    void load();
    // Refuses a read-only builder, checks the tables a bulk run reads.
    db::Database& beginBulk();
    // Appends a bulk line unless (item, facility) has one; true when added.
    bool addBulk(OrderLine line, BulkResult& result);

    tInventory& inv_;
    int po_;
    Mode mode_;
    int facility_ = 0, vendor_ = 0;  // Edit: the order's
    std::vector<OrderLine> lines_;
    // Single units per (item, facility) that the stored lines of the order
    // already count in OnOrder (Edit).
    std::map<std::pair<double, int>, double> stored_;
    std::optional<Timestamp> today_;
};

}  // namespace arvo::purchasing
