/*
 * Builds two landscape reports and pairs each with its rows: inventory valuation, grouped by
 * department with group totals and a grand total, and the receive report, grouped by facility and
 * item with one detail line per receipt. Each build() queries the rows through the reporting
 * layer, fetches the name maps, and hands both to layout(), which only describes bands. The
 * lookups of facility and department names run when the report is printed. The cell widths of the
 * full-width lines add up to 720 points: a Letter page turned landscape (792 points) less two
 * 36-point margins.
 */
#include "report/StockReports.h"

#include "report/Layouts_p.h"
#include "reporting/EntryRows.h"
#include "reporting/ReportQueries.h"

namespace arvo::report {

using namespace detail;

Layout ValuationReport::layout(Costing costing, std::optional<std::int64_t> facility, const NameMap& facilities,
                               const NameMap& departments, std::optional<RunningValue> running) {
    Layout l;
    l.name = "Inventory Valuation";
    l.orientation = QPageLayout::Landscape;
    l.pageHeader = oneLine(Line{{Cell::printedAt(360), Cell::pageNumber(360)}});
    l.title.lines.push_back(titleLine("Inventory Valuation", 720));
    std::string scope = "All Facilities";
    if (facility) {
        // With a facility the scope reads, for example, "12 Main Store", or "12 Not Found" when 12
        // is missing from the map.
        auto it = facilities.find(*facility);
        scope = std::to_string(*facility) + " " + (it != facilities.end() ? it->second : "Not Found");
    }
    l.title.lines.push_back(Line{{Cell::label(std::string("Costing: ") + reporting::costingName(costing), 360),
                                  Cell::label("Facility: " + scope, 360).right()}});
    Line heads{{Cell::label("Item ID", 80), Cell::label("Item Name", 145), Cell::label("Facility ID", 55),
                Cell::label("Facility Name", 120), Cell::label("On Hand", 90).right(),
                Cell::label("Cur Cost/Unit", 100).right(), Cell::label("Total", 130).right()}};
    // The headings use the detail's widths (80, 145, 55, ...), so each heading stands above its
    // column.
    l.columnHeader = oneLine(std::move(heads.asBold().withRule()));
    l.detail = oneLine(Line{{Cell::field("ItemID", 80, Format::ItemId).exportAs("Item ID"),
                             Cell::field("ItemName", 145).exportAs("Item Name"),
                             identifierCell("FacilityID", 55).exportAs("Facility ID"),
                             Cell::lookupIn("FacilityID", facilities, "Not Found", 120).exportAs("Facility Name"),
                             Cell::field("QuantityOnHand", 90, Format::Quantity).exportAs("On Hand"),
                             Cell::field("CostPerUnit", 100, Format::Money4).exportAs("Cur Cost/Unit"),
                             Cell::field("TotalAmount", 130, Format::Money4).exportAs("Total")}});
    // The facility identifier cell (index 2) is set to left alignment whatever identifierCell gave
    // it, so it lines up with its left-aligned heading.
    l.detail.lines[0].cells[2].align = Align::Left;

    // The lambda keeps its own shared copy of the map, because `departments` is a reference that
    // may not outlive the returned Layout and its copied cells.
    auto deptNames = std::make_shared<const NameMap>(departments);
    Group dept;
    dept.keys = {"DepartmentID"};
    Line head{{Cell::label("Department:", 70),
               identifierCell("DepartmentID", 50).exportAs("Department ID"),
               Cell::lookupBy(
                   "DepartmentID",
                   [deptNames](const Value& key) -> std::optional<std::string> {
                       // A key that is not an integer, or is 0, counts as unassigned. A key
                       // missing from the map returns nullopt, which prints notFound ("Department
                       // Not Found").
                       const auto* id = std::get_if<std::int64_t>(&key);
                       if (!id || *id == 0) return "No Department Assigned";
                       auto it = deptNames->find(*id);
                       if (it == deptNames->end()) return std::nullopt;
                       return it->second;
                   },
                   "Department Not Found", 300)
                   .exportAs("Department Name")}};
    dept.header = oneLine(std::move(head.asBold()));
    // The blank 390 plus the 200-point label equal the first six column widths (590), so the
    // 130-point total falls under the Total column.
    dept.footer = oneLine(Line{{Cell::label("", 390), Cell::label("Dept Totals:", 200).right(),
                                Cell::total("TotalAmount", Scope::Group, 130, Format::Money4)}});
    l.groups.push_back(std::move(dept));

    Line grand{{Cell::label("", 390), Cell::label("Grand Total Dollars", 200).right(),
                Cell::total("TotalAmount", Scope::Running, 130, Format::Money4)}};
    l.summary = oneLine(std::move(grand.asBold().withRule()));
    // The running-value line appears only when build() computed it, and the warning line appears
    // only when the two amounts differ.
    if (running) {
        l.summary.lines.push_back(Line{{Cell::label("", 390),
                                        Cell::label(std::string("Running Value (") + reporting::costingName(costing) + ")", 200).right(),
                                        Cell::constantOf(running->value, 130, Format::Money4).right()}});
        if (running->differs)
            l.summary.lines.push_back(Line{{Cell::label("The grand total differs from the running value: "
                                                        "recalculate the inventory.", 720).right()}}.asBold());
    }
    return l;
}

Report ValuationReport::build(db::Database& db, Costing costing, std::optional<std::int64_t> facility,
                              std::optional<Money> runningValue) {
    Table rows = reporting::valuationRows(db, costing, facility);
    std::optional<RunningValue> running;
    // The comparison is made only for all facilities; a one-facility selection is never compared.
    // Every TotalAmount must hold a Money, or std::get throws. Example: running value 100.00
    // against a row sum of 99.50 sets differs and adds the warning line. No rows give a sum of 0.
    if (runningValue && !facility) {
        const int col = rows.column("TotalAmount");
        Money sum;
        for (const auto& r : rows.rows) sum += std::get<Money>(r[col]);
        running = RunningValue{*runningValue, sum != *runningValue};
    }
    return {layout(costing, facility, reporting::facilityNames(db), reporting::departmentNames(db), running),
            std::move(rows)};
}

// The costing argument is unused here. The group has keys and a header but no footer, so each
// facility-and-item run prints one bold header line above its receipts.
Layout TqrArvoInventoryRptReceiveRpt::layout(Costing, OptTimestamp from, OptTimestamp to,
                                            const NameMap& facilities) {
    Layout l;
    l.name = "Receive Report";
    l.orientation = QPageLayout::Landscape;
    l.pageHeader = datedPageHeader(from, to, 720);
    l.title.lines.push_back(titleLine("Receive Report", 720));
    Line items{{Cell::label("Item ID", 90), Cell::label("Item Name", 180), Cell::label("Facility ID", 70),
                Cell::label("Facility Name", 180)}};
    Line moves{{Cell::label("Receive Qty", 75).right(), Cell::label("Total Amount", 80).right(),
                Cell::label("Old Qty", 70).right(), Cell::label("New Qty", 70).right(),
                Cell::label("Old Cost Per", 75).right(), Cell::label("New Cost Per", 75).right(),
                Cell::label("Old Total Amt", 85).right(), Cell::label("New Total Amt", 85).right(),
                Cell::label("Received", 105).right()}};
    l.columnHeader.lines = {std::move(items.asBold().withRule()), std::move(moves.asBold())};

    Group line;
    line.keys = {"Facility", "ItemID"};
    Line head{{Cell::field("ItemID", 90, Format::ItemId).exportAs("Item ID"),
               Cell::field("ItemName", 180).exportAs("Item Name"),
               Cell::field("Facility", 70, Format::Integer).exportAs("Facility ID"),
               // The ledger reports leave an unknown facility's name empty.
               Cell::lookupIn("Facility", facilities, "", 180).exportAs("Facility Name")}};
    head.cells[2].align = Align::Left;
    line.header = oneLine(std::move(head.asBold()));
    l.groups.push_back(std::move(line));

    l.detail = oneLine(Line{{Cell::field("ReceiveQ", 75, Format::Quantity).exportAs("Receive Qty"),
                             Cell::field("TotalAmount", 80, Format::Money4).exportAs("Total Amount"),
                             Cell::field("OldQty", 70, Format::Quantity).exportAs("Old Qty"),
                             Cell::field("NewQty", 70, Format::Quantity).exportAs("New Qty"),
                             Cell::field("OldCostPer", 75, Format::Money4).exportAs("Old Cost Per"),
                             Cell::field("NewCostPer", 75, Format::Money4).exportAs("New Cost Per"),
                             Cell::field("OldAmt", 85, Format::Money4).exportAs("Old Total Amt"),
                             Cell::field("NewAmt", 85, Format::Money4).exportAs("New Total Amt"),
                             Cell::field("DateTime", 105, Format::DateTime).right().exportAs("Received")}});

    // Running totals in the summary cover every row of the report.
    Line qty{{Cell::label("Total Quantity Received:", 200), Cell::total("ReceiveQ", Scope::Running, 120, Format::Quantity)}};
    Line amount{{Cell::label("Total Amount:", 200), Cell::total("TotalAmount", Scope::Running, 120, Format::Money4)}};
    l.summary.lines = {std::move(qty.asBold().withRule()), std::move(amount.asBold())};
    return l;
}

Report TqrArvoInventoryRptReceiveRpt::build(db::Database& db, Costing costing, std::int64_t ledgerId) {
    Table rows = reporting::receiveRows(db, costing, ledgerId);
    // The entry's time is passed as both ends of the dated page header.
    const OptTimestamp when = reporting::ledgerEntryTime(db, ledgerId);
    return {layout(costing, when, when, reporting::facilityNames(db)), std::move(rows)};
}

// Builds the rows from the given ledger lines and time rather than from a stored ledger entry. The
// layout matches the other build().
Report TqrArvoInventoryRptReceiveRpt::build(db::Database& db, Costing costing,
                                            const std::vector<costing::LedgerLine>& lines, OptTimestamp when) {
    return {layout(costing, when, when, reporting::facilityNames(db)),
            reporting::receiveLineRows(db, costing, lines, when)};
}

}  // namespace arvo::report
