/*
 * Builds the page layouts of the entry reports (sales, adjustment, transfer, transfer between
 * items) and of the physical inventory count form and difference report, and pairs each layout
 * with its rows in a Report. Each entry report starts from dated(), which sets the name,
 * orientation, dated page header and title. It then adds column headings, any groups, a detail
 * band and a summary. Cells named by a column read the same-named column of the rows the reporting
 * queries return. Facility names are read once per build and shown by look-up cells keyed on a
 * facility id. The two physical reports turn the core's rows into a Table whose column names must
 * match the fields their layouts read.
 */
#include "report/EntryReports.h"

#include "report/Layouts_p.h"
#include "reporting/EntryRows.h"
#include "reporting/ReportQueries.h"

namespace arvo::report {

using namespace detail;

namespace {

// A line of column headings: bold, the first with a rule above it.
Line headings(std::vector<Cell> cells, bool rule) {
    // Headings are bold in every layout here; only the first line of a two-line header passes rule
    // = true, so one rule appears above the whole heading block.
    Line l{std::move(cells)};
    l.asBold();
    if (rule) l.withRule();
    return l;
}

// Quantities are right-aligned so they line up under their right-aligned heading labels; the
// heading argument becomes the column's name in a table export.
Cell qty(const char* column, double width, const char* heading) {
    return Cell::field(column, width, Format::Quantity).right().exportAs(heading);
}

// The start of an entry's report: its name (also its title), the page and
// the page header with the entry's dates.
Layout dated(const char* name, QPageLayout::Orientation orientation, OptTimestamp from, OptTimestamp to) {
    // Only name, orientation, page header and title are set here; each caller adds its own
    // headings, groups, detail and summary.
    Layout l;
    l.name = name;
    l.orientation = orientation;
    // The printable width for the orientation, used for the header and title; each layout sizes
    // its columns against it, e.g. the adjustment detail line is 80+150+120+3×70+2×80 = 720 in
    // landscape.
    const double width = orientation == QPageLayout::Landscape ? 720 : 540;
    l.pageHeader = datedPageHeader(from, to, width);
    l.title.lines.push_back(titleLine(name, width));
    return l;
}

Cell identifier(const char* column, double width, const char* heading) {
    return identifierCell(column, width).exportAs(heading);
}

Cell money(const char* column, double width, const char* heading) {
    // Money at four decimals, right-aligned like the quantities.
    return Cell::field(column, width, Format::Money4).right().exportAs(heading);
}

}  // namespace

Layout TqrArvoInventoryRptSalesRpt::layout(OptTimestamp from, OptTimestamp to, const NameMap& facilities) {
    Layout l = dated("Sales Report", QPageLayout::Portrait, from, to);
    // The two heading lines mirror the item group header (90+200+250) and the detail line
    // (90+100+130+100+100 = 520 of the 540 portrait width), so each label sits over the values it
    // names.
    l.columnHeader.lines = {
        headings({Cell::label("Item ID", 90), Cell::label("Item Name", 200), Cell::label("Facility Name", 250)}, true),
        headings({Cell::label("Sales Qty", 90).right(), Cell::label("Sales Amount", 100).right(),
                  Cell::label("Sales Date/Time", 130).right(), Cell::label("Old Qty", 100).right(),
                  Cell::label("New Qty", 100).right()},
                 false)};

    Group item;
    // Rows are grouped on the facility and item pair, so the same item sold in two facilities
    // makes two groups, each with its own heading and Item Totals.
    item.keys = {"FacilityID", "ItemID"};
    item.header = oneLine(Line{{Cell::field("ItemID", 90, Format::ItemId).exportAs("Item ID"),
                                Cell::field("ItemName", 200).exportAs("Item Name"),
                                Cell::lookupIn("FacilityID", facilities, "", 250).exportAs("Facility Name")}}
                              .asBold());
    // Scope::Group sums only the current group's rows; widths 90 and 100 put the sums under Sales
    // Qty and Sales Amount, and the 130-wide label falls under the date column.
    item.footer = oneLine(Line{{Cell::total("SalesQty", Scope::Group, 90, Format::Quantity).right(),
                                Cell::total("SalesAmt", Scope::Group, 100, Format::Money4).right(),
                                Cell::label("Item Totals", 130).right()}}
                              .withRule());
    l.groups.push_back(std::move(item));

    l.detail = oneLine(Line{{qty("SalesQty", 90, "Sales Qty"), money("SalesAmt", 100, "Sales Amount"),
                             Cell::field("DateTime", 130, Format::DateTime).right().exportAs("Sales Date/Time"),
                             qty("OldQty", 100, "Old Qty"), qty("NewQty", 100, "New Qty")}});
    // The label spans 190 = 90+100, so the running total of SalesAmt lands in the 130-wide date
    // column.
    l.summary = oneLine(Line{{Cell::label("Total Sales Amount:", 190),
                              Cell::total("SalesAmt", Scope::Running, 130, Format::Money4)}}
                            .asBold()
                            .withRule());
    return l;
}

Report TqrArvoInventoryRptSalesRpt::build(db::Database& db, const std::vector<LedgerLine>& lines, OptTimestamp when) {
    // The entry's single timestamp is passed as both ends of the dated header; the rows are built
    // by salesLineRows from the lines and time passed in.
    return {layout(when, when, reporting::facilityNames(db)), reporting::salesLineRows(db, lines, when)};
}

Layout TqrArvoInventoryRptAdjustRpt::layout(OptTimestamp from, OptTimestamp to, const NameMap& facilities) {
    // Landscape because the adjustment detail line needs the full 720 width.
    Layout l = dated("Adjustment Report", QPageLayout::Landscape, from, to);
    l.columnHeader.lines = {
        headings({Cell::label("Facility", 80), Cell::label("Facility Name", 250)}, true),
        headings({Cell::label("Item ID", 80), Cell::label("Item Name", 150), Cell::label("Reason", 120),
                  Cell::label("Adjust Qty", 70).right(), Cell::label("Old Qty", 70).right(),
                  Cell::label("New Qty", 70).right(), Cell::label("Old Cost Per", 80).right(),
                  Cell::label("New Cost Per", 80).right()},
                 false)};

    Group facility;
    // Grouped on Facility alone, so a facility's adjustments follow its heading with no per-item
    // break.
    facility.keys = {"Facility"};
    Line head{{identifier("Facility", 80, "Facility"),
               Cell::lookupIn("Facility", facilities, "", 250).exportAs("Facility Name")}};
    // head is marked bold in place by asBold() and then moved into the band.
    facility.header = oneLine(std::move(head.asBold()));
    l.groups.push_back(std::move(facility));

    l.detail = oneLine(Line{{Cell::field("ItemID", 80, Format::ItemId).exportAs("Item ID"),
                             Cell::field("ItemName", 150).exportAs("Item Name"),
                             Cell::field("Reason", 120).exportAs("Reason"), qty("AdjustQ", 70, "Adjust Qty"),
                             qty("OldQty", 70, "Old Qty"), qty("NewQty", 70, "New Qty"),
                             money("OldCostPer", 80, "Old Cost Per"), money("NewCostPer", 80, "New Cost Per")}});
    return l;
}

Report TqrArvoInventoryRptAdjustRpt::build(db::Database& db, Costing costing, const std::vector<LedgerLine>& lines,
                                           OptTimestamp when) {
    // Unlike the other entry reports, the rows take the costing system, which decides the old and
    // new cost per unit shown.
    return {layout(when, when, reporting::facilityNames(db)), reporting::adjustLineRows(db, costing, lines)};
}

Layout TqrArvoInventoryRptTransferRpt::layout(OptTimestamp from, OptTimestamp to, const NameMap& facilities) {
    Layout l = dated("Transfer Report", QPageLayout::Landscape, from, to);
    // A single heading line, so it carries the rule; its widths match the detail line cell for
    // cell (75+95+70+100+70+70+100+70+70 = 720).
    l.columnHeader = oneLine(headings(
        {Cell::label("Item ID", 75), Cell::label("Item Name", 95), Cell::label("Transfer Qty", 70).right(),
         Cell::label("From Facility Name", 100).right(), Cell::label("From Old Qty", 70).right(),
         Cell::label("From New Qty", 70).right(), Cell::label("To Facility Name", 100).right(),
         Cell::label("To Old Qty", 70).right(), Cell::label("To New Qty", 70).right()},
        true));
    l.detail = oneLine(Line{{Cell::field("ItemID", 75, Format::ItemId).exportAs("Item ID"),
                             Cell::field("ItemName", 95).exportAs("Item Name"),
                             qty("TransferQty", 70, "Transfer Qty"),
                             Cell::lookupIn("FromFacility", facilities, "", 100).right().exportAs("From Facility Name"),
                             qty("FromOldQty", 70, "From Old Qty"), qty("FromNewQty", 70, "From New Qty"),
                             Cell::lookupIn("ToFacility", facilities, "", 100).right().exportAs("To Facility Name"),
                             qty("ToOldQty", 70, "To Old Qty"), qty("ToNewQty", 70, "To New Qty")}});
    return l;
}

Report TqrArvoInventoryRptTransferRpt::build(db::Database& db, const std::vector<LedgerLine>& lines,
                                             OptTimestamp when) {
    return {layout(when, when, reporting::facilityNames(db)), reporting::transferLineRows(db, lines)};
}

Layout TqrArvoInventoryRptSuperTransferRpt::layout(OptTimestamp from, OptTimestamp to, const NameMap& facilities) {
    Layout l = dated("Transfer Between Items Report", QPageLayout::Portrait, from, to);
    // Two lines a transfer: the items and their facility, then the quantities.
    l.columnHeader.lines = {
        headings({Cell::label("From Item ID", 75), Cell::label("From Item Name", 130), Cell::label("To Item ID", 75),
                  Cell::label("To Item Name", 130), Cell::label("Facility ID", 55), Cell::label("Facility Name", 75)},
                 true),
        headings({Cell::label("Transfer Qty", 100).right(), Cell::label("From Old Qty", 100).right(),
                  Cell::label("From New Qty", 100).right(), Cell::label("To Old Qty", 100).right(),
                  Cell::label("To New Qty", 100).right()},
                 false)};
    // First detail line: 75+130+75+130+55+75 = 540, the full portrait width, under the first
    // heading line.
    Line ids{{Cell::field("FromItemID", 75, Format::ItemId).exportAs("From Item ID"),
              Cell::field("FromItemName", 130).exportAs("From Item Name"),
              Cell::field("ToItemID", 75, Format::ItemId).exportAs("To Item ID"),
              Cell::field("ToItemName", 130).exportAs("To Item Name"),
              identifier("FacilityID", 55, "Facility ID"),
              Cell::lookupIn("FacilityID", facilities, "", 75).exportAs("Facility Name")}};
    // Second detail line: five 100-wide quantities, 500 of 540, under the second heading line.
    Line qtys{{qty("TransferQty", 100, "Transfer Qty"), qty("FromOldQty", 100, "From Old Qty"),
               qty("FromNewQty", 100, "From New Qty"), qty("ToOldQty", 100, "To Old Qty"),
               qty("ToNewQty", 100, "To New Qty")}};
    // The rule goes on the ids line, so each transfer's two-line block is set off from the one
    // above it.
    l.detail.lines = {std::move(ids.withRule()), std::move(qtys)};
    // The total sits under Transfer Qty; the 8-wide blank and the 192-wide label together fill the
    // next two 100-wide columns.
    l.summary = oneLine(Line{{Cell::total("TransferQty", Scope::Running, 100, Format::Quantity).right(),
                              Cell::label("", 8), Cell::label("Total Transfer Qty", 192)}}
                            .asBold()
                            .withRule());
    return l;
}

Report TqrArvoInventoryRptSuperTransferRpt::build(db::Database& db, const std::vector<LedgerLine>& lines,
                                                  OptTimestamp when) {
    return {layout(when, when, reporting::facilityNames(db)), reporting::superTransferLineRows(db, lines)};
}

Layout TqrArvoInventoryPhysicalFormRpt::layout(bool printOnHand) {
    // Not built with dated(): the count form has no entry dates, so its page header holds only the
    // print time and page number, 360+360 = 720 in landscape.
    Layout l;
    l.name = "Physical Inventory Count Form";
    l.orientation = QPageLayout::Landscape;
    l.pageHeader = oneLine(Line{{Cell::printedAt(360), Cell::pageNumber(360)}});
    l.title.lines.push_back(titleLine("Physical Inventory Count Form", 720));
    // heads and cells stay parallel, each push to one matched in the other, so On Hand and Count
    // stay under their headings; the fixed columns total 600, plus 60 for On Hand and 60 for
    // Count.
    std::vector<Cell> heads{Cell::label("Item ID", 75),          Cell::label("Item Name", 140),
                            Cell::label("Facility ID", 55),      Cell::label("Fac Name", 90),
                            Cell::label("Vendor ID", 50),        Cell::label("Vendor Name", 90),
                            Cell::label("Department", 55).right(), Cell::label("Location", 45).right()};
    std::vector<Cell> cells{Cell::field("ItemID", 75, Format::ItemId).exportAs("Item ID"),
                            Cell::field("ItemName", 140).exportAs("Item Name"),
                            identifier("FacilityID", 55, "Facility ID"),
                            Cell::field("FacilityName", 90).exportAs("Fac Name"),
                            identifier("VendorID", 50, "Vendor ID"),
                            Cell::field("VendorName", 90).exportAs("Vendor Name"),
                            Cell::field("Department", 55, Format::Integer).exportAs("Department"),
                            Cell::field("Location", 45, Format::Integer).exportAs("Location")};
    if (printOnHand) {
        heads.push_back(Cell::label("On Hand", 60).right());
        cells.push_back(qty("OnHand", 60, "On Hand"));
    }
    // Room to write the count in.
    heads.push_back(Cell::label("Count", 60).right());
    // A constant label rather than a field, so the row table needs no Count column and every row
    // shows the same blank.
    cells.push_back(Cell::label("__________", 60).right());
    l.columnHeader = oneLine(headings(std::move(heads), true));
    Line detail{std::move(cells)};
    detail.height = 16;
    l.detail = oneLine(std::move(detail));
    Line signature{{Cell::label("Counted By:", 60), Cell::label("______________________________", 200)}};
    signature.height = 20;
    // Placed in the page footer rather than the summary, so the signature line repeats on each
    // page.
    l.pageFooter = oneLine(std::move(signature.asBold()));
    return l;
}

Table TqrArvoInventoryPhysicalFormRpt::rows(const std::vector<reporting::CountFormRow>& items) {
    Table t;
    // Column names must match the fields the layout reads; OnHand is always filled, and the layout
    // shows it only when printOnHand is set.
    t.columns = {"ItemID", "ItemName", "FacilityID", "FacilityName", "VendorID",
                 "VendorName", "Department", "Location", "OnHand"};
    for (const auto& r : items)
        t.rows.push_back({r.itemId, r.itemName, std::int64_t{r.facilityId}, r.facilityName, std::int64_t{r.vendorId},
                          r.vendorName, std::int64_t{r.department}, std::int64_t{r.location}, r.onHand});
    return t;
}

Report TqrArvoInventoryPhysicalFormRpt::build(db::Database& db, const reporting::CountFormOptions& options,
                                              bool printOnHand) {
    // The options select and order the items inside countFormRows; printOnHand affects only the
    // layout, not the rows.
    return {layout(printOnHand), rows(reporting::countFormRows(db, options))};
}

// The summary shows the core's own totals as constants rather than engine totals, which is why
// layout() takes the whole DifferenceReport.
Layout TqrArvoInventoryPhysicalDiff::layout(const reporting::DifferenceReport& totals) {
    Layout l;
    l.name = "Physical Inventory Difference Report";
    l.orientation = QPageLayout::Portrait;
    l.pageHeader = oneLine(Line{{Cell::printedAt(270), Cell::pageNumber(270)}});
    l.title.lines.push_back(titleLine("Physical Inventory Difference Report", 540));
    l.columnHeader = oneLine(headings(
        {Cell::label("Item ID", 80), Cell::label("Facility ID", 55), Cell::label("Item Name", 115),
         Cell::label("Count", 55).right(), Cell::label("On Hand", 55).right(), Cell::label("Difference", 55).right(),
         Cell::label("Cost Per Unit", 65).right(), Cell::label("Cost Diff", 60).right()},
        true));
    l.detail = oneLine(Line{{Cell::field("ItemID", 80, Format::ItemId).exportAs("Item ID"),
                             identifier("FacilityID", 55, "Facility ID"),
                             Cell::field("ItemName", 115).exportAs("Item Name"), qty("Count", 55, "Count"),
                             qty("OnHand", 55, "On Hand"), qty("Difference", 55, "Difference"),
                             money("CostPerUnit", 65, "Cost Per Unit"), money("CostDiff", 60, "Cost Diff")}});
    // The totals of the printed lines as the core summed them.
    l.summary = oneLine(Line{{Cell::label("TOTALS:", 250),
                              Cell::constantOf(totals.totalCount, 55, Format::Quantity).right(),
                              Cell::constantOf(totals.totalOnHand, 55, Format::Quantity).right(),
                              Cell::constantOf(totals.totalDifference, 55, Format::Quantity).right(),
                              Cell::label("", 65), Cell::constantOf(totals.totalCostDiff, 60, Format::Money4).right()}}
                            .asBold()
                            .withRule());
    return l;
}

Table TqrArvoInventoryPhysicalDiff::rows(const reporting::DifferenceReport& report) {
    Table t;
    t.columns = {"ItemID", "FacilityID", "ItemName", "Count", "OnHand", "Difference", "CostPerUnit", "CostDiff"};
    for (const auto& r : report.rows)
        t.rows.push_back({r.itemId, std::int64_t{r.facilityId}, r.itemName, r.count, r.onHand, r.difference,
                          r.costPerUnit, r.costDiff ? Value(*r.costDiff) : Value(std::string("Not Found"))});
    return t;
}

Report TqrArvoInventoryPhysicalDiff::build(const reporting::DifferenceReport& report) {
    // Layout and rows come from the same report, so the printed TOTALS belong to the printed
    // lines.
    return {layout(report), rows(report)};
}

}  // namespace arvo::report
