/*
 * Turns a PrintedOrder into a report: layout() builds the bands, rows() builds a table whose
 * column names match the detail band's fields, and build() pairs the two. The title band holds the
 * order number, date and status, then the vendor, sold-to and ship-to addresses side by side. The
 * detail band prints one order line per row, and the summary totals the Amount column over the
 * whole order.
 */
#include "purchasing/report/PurchaseOrderReport.h"

#include "report/Layouts_p.h"

namespace arvo::report {

using namespace detail;

namespace {

// An address as lines: the name, the street lines (an empty second line
// leaves no gap) and "City, State Zip".
std::vector<std::string> addressLines(const purchasing::Address& a) {
    // The first street line is always kept, even when empty; only an empty second line is dropped.
    std::vector<std::string> out{a.name, a.line1};
    if (!a.line2.empty()) out.push_back(a.line2);
    std::string last = a.city;
    // Separators go only between present parts: "Reno", "NV", "89501" give "Reno, NV 89501"; no
    // city gives "NV 89501"; only a zip gives "89501".
    if (!a.state.empty()) last += (last.empty() ? "" : ", ") + a.state;
    if (!a.zip.empty()) last += (last.empty() ? "" : " ") + a.zip;
    out.push_back(last);
    return out;
}

// Full width in points: three 180-wide address columns, and the detail widths
// 80+140+60+55+65+65+75 also add up to 540.
constexpr double kWidth = 540;

}  // namespace

Layout TqrArvoInventoryPO::layout(const purchasing::PrintedOrder& order) {
    Layout l;
    l.name = "Purchase Order";
    const auto& h = order.header;
    l.pageHeader = oneLine(Line{{Cell::printedAt(270), Cell::pageNumber(270).right()}});
    l.title.lines.push_back(titleLine("Purchase Order " + std::to_string(h.POID), kWidth));
    l.title.lines.push_back(
        Line{{Cell::label("Order Date:", 70),
              Cell::constantOf(h.OrderDate ? Value(When{*h.OrderDate}) : Value(), 130, Format::Date),
              Cell::label("Status:", 50), Cell::label(h.Status, 120)}});
    // Three address blocks side by side.
    const std::vector<std::string> blocks[] = {addressLines(order.vendor), addressLines(order.facility),
                                               addressLines(order.shipTo)};
    l.title.lines.push_back(
        Line{{Cell::label("Vendor", 180), Cell::label("Sold To", 180), Cell::label("Ship To", 180)}}.asBold().withRule());
    // The blocks can differ in height, since an empty second street line is dropped; e.g. 4, 3 and
    // 4 lines give 4 rows, with a blank last cell in the middle column.
    size_t rows = 0;
    for (const auto& b : blocks) rows = std::max(rows, b.size());
    for (size_t i = 0; i < rows; ++i) {
        Line line;
        for (const auto& b : blocks) line.cells.push_back(Cell::label(i < b.size() ? b[i] : "", 180));
        l.title.lines.push_back(std::move(line));
    }
    // A blank full-width line spaces the addresses from the items.
    l.title.lines.push_back(Line{{Cell::label("", kWidth)}});

    l.columnHeader = oneLine(Line{{Cell::label("Item ID", 80), Cell::label("Item Name", 140),
                                   Cell::label("Mfg ID", 60), Cell::label("Unit", 55),
                                   Cell::label("Order Qty", 65).right(), Cell::label("Cost", 65).right(),
                                   Cell::label("Amount", 75).right()}}
                                 .asBold()
                                 .withRule());
    // Each field name must match a column in rows(); the engine resolves them by name.
    l.detail = oneLine(Line{{Cell::field("ItemID", 80, Format::ItemId).exportAs("Item ID"),
                             Cell::field("ItemName", 140).exportAs("Item Name"),
                             Cell::field("MfgsID", 60).exportAs("Mfg ID"),
                             Cell::field("OrderUnit", 55).exportAs("Unit"),
                             Cell::field("OrderQty", 65, Format::Quantity).right().exportAs("Order Qty"),
                             Cell::field("Cost", 65, Format::Money4).right().exportAs("Cost"),
                             Cell::field("Amount", 75, Format::Money4).right().exportAs("Amount")}});
    // Running scope reads the report-wide sum, so at the end it is the order's total; the 465-wide
    // label puts it under the Amount column.
    l.summary = oneLine(Line{{Cell::label("Total:", 465), Cell::total("Amount", Scope::Running, 75, Format::Money4).right()}}
                            .asBold()
                            .withRule());
    l.emptyText = "No items on this order.";
    return l;
}

Table TqrArvoInventoryPO::rows(const purchasing::PrintedOrder& order) {
    Table t;
    // The column order here fixes the order of the values in each row pushed below.
    t.columns = {"ItemID", "ItemName", "MfgsID", "OrderUnit", "OrderQty", "Cost", "Amount"};
    for (const auto& l : order.lines)
        t.rows.push_back({Value(l.item), Value(l.name), Value(l.mfgId), Value(l.unit), Value(l.orderQty),
                          Value(l.cost), Value(l.amount)});
    return t;
}

Report TqrArvoInventoryPO::build(const purchasing::PrintedOrder& order) { return {layout(order), rows(order)}; }

}  // namespace arvo::report
