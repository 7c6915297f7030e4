/*
 * Builds the layout of the top and low usage reports from the usage options and pairs it with the
 * rows that reporting::usageRows reads. Which columns appear depends on whether the rows are
 * consolidated: consolidated rows drop both facility columns and widen the item name and quantity.
 * Every line spans the same 540 width, and the amount column takes whatever the lead and quantity
 * columns leave, so the summary totals sit under their detail fields.
 */
#include "report/UsageReports.h"

#include "report/Layouts_p.h"

namespace arvo::report {

using namespace detail;

Layout UsageReport::layout(const reporting::UsageOptions& o) {
    Layout l;
    l.name = o.top ? "Top Usage Items" : "Low Usage Items";
    l.pageHeader = datedPageHeader(o.from, o.to, 540);
    l.title.lines.push_back(titleLine(l.name, 540));
    // What the rows were taken over: the facilities, consolidated or not.
    std::string scope = o.facilities ? "Facilities: " + std::to_string(o.facilities->from) + " - " +
                                           std::to_string(o.facilities->to)
                                     : std::string("All Facilities");
    if (o.consolidated) scope = "Consolidated, " + scope;
    // The clause follows the report kind; for example, consolidated top rows over facilities 1 to
    // 3 with a limit of 10 give "Consolidated, Facilities: 1 - 3, top 10 rows".
    if (o.limit) scope += (o.top ? ", top " : ", lowest ") + std::to_string(*o.limit) + " rows";
    l.title.lines.push_back(Line{{Cell::label(scope, 540).center()}});

    auto qty = [](double w) { return Cell::field("SUM OF SalesQty", w, Format::Quantity).exportAs("Sales Quantity"); };
    auto amt = [](double w) { return Cell::field("SUM OF SalesAmt", w, Format::Money4).exportAs("Sales Amount"); };
    Line heads, detail;
    // Consolidated, this is 80 + 230 = 310; per facility, 80 + 55 + 125 + 100 = 360.
    double lead = 0;  // the width before the quantity
    if (o.consolidated) {
        heads.cells = {Cell::label("Item ID", 80), Cell::label("Item Name", 230)};
        detail.cells = {Cell::field("ItemID", 80, Format::ItemId).exportAs("Item ID"),
                        Cell::field("ItemName", 230).exportAs("Item Name")};
        lead = 310;
    } else {
        heads.cells = {Cell::label("Item ID", 80), Cell::label("Facility ID", 55), Cell::label("Item Name", 125),
                       Cell::label("Facility Name", 100)};
        detail.cells = {Cell::field("ItemID", 80, Format::ItemId).exportAs("Item ID"),
                        identifierCell("FacilityID", 55).exportAs("Facility ID"),
                        Cell::field("ItemName", 125).exportAs("Item Name"),
                        Cell::field("FacilityName", 100).exportAs("Facility Name")};
        lead = 360;
    }
    // Consolidated: 540 - 310 - 105 leaves 125 for the amount. Per facility: 540 - 360 - 80 leaves
    // 100. Either way the row ends at 540.
    const double qtyWidth = o.consolidated ? 105 : 80, amtWidth = 540 - lead - qtyWidth;
    heads.cells.push_back(Cell::label("Sales Quantity", qtyWidth).right());
    heads.cells.push_back(Cell::label("Sales Amount", amtWidth).right());
    detail.cells.push_back(qty(qtyWidth));
    detail.cells.push_back(amt(amtWidth));
    l.columnHeader = oneLine(std::move(heads.asBold().withRule()));
    l.detail = oneLine(std::move(detail));
    // The label spans exactly the lead width, so the running sums line up under the quantity and
    // amount columns.
    l.summary = oneLine(Line{{Cell::label("Totals:", lead),
                              Cell::total("SUM OF SalesQty", Scope::Running, qtyWidth, Format::Quantity),
                              Cell::total("SUM OF SalesAmt", Scope::Running, amtWidth, Format::Money4)}}
                            .asBold()
                            .withRule());
    l.emptyText = "No sales in the range.";
    return l;
}

Report UsageReport::build(db::Database& db, const reporting::UsageOptions& options) {
    return {layout(options), reporting::usageRows(db, options)};
}

}  // namespace arvo::report
