/*
 * Builds the printouts of the master lists other than items. Item types and super items each have
 * a layout of their own; every other list shares one layout of bold identifier and name followed
 * by the chosen fields. masterPrintFields gives each list's field captions in bit order, and the
 * options' bit set (or every bit, for the all-fields choice) picks from them. entityPrint maps an
 * entity to its table, key column, name column and title; readRows uses these to fetch the
 * identifier range in key order, turning each stored value into a report Value. Each builder pairs
 * its layout with the fetched Table in the Report it returns.
 */
#include "report/MasterPrints.h"

#include <cmath>
#include <utility>

#include "report/Layouts_p.h"
#include "store/Catalogue.h"

namespace arvo::report {

using namespace detail;

namespace {

// Entry n is bit n of the field set, for every list that has no field table of its own. "*Id" and
// "*Name" are placeholders that columnOf replaces with the entity's key and name columns. With 17
// entries, the all-fields set is 0x1FFFF.
const std::vector<PrintField> kAddress{
    {"ID", "*Id"},           {"Name", "*Name"},     {"Contact Name 1", "Contact1"}, {"Contact Name 2", "Contact2"},
    {"Address 1", "Address1"}, {"Address 2", "Address2"}, {"City", "City"},       {"State", "State"},
    {"Zip", "Zip"},           {"Country", "Country"}, {"Phone", "Phone"},         {"Cell Phone", "CellPhone"},
    {"Fax", "Fax"},           {"Email", "Email"},     {"Comment 1", "Comment1"},  {"Comment 2", "Comment2"},
    {"Comment 3", "Comment3"}};
// Entry n is bit n. The "LocatedAtID" field prints as a left-aligned identifier, and its long
// caption takes a row of its own in buildMasterPrint.
const std::vector<PrintField> kLocation{{"ID", "LocationID"},
                                        {"Name", "LocationName"},
                                        {"Located within other Location Location ID and Name", "LocatedAtID"},
                                        {"Comment 1", "Comment1"},
                                        {"Comment 2", "Comment2"},
                                        {"Comment 3", "Comment3"}};
// Only bits 2 to 4 (the comments) add rows; identifier and name always head each record.
const std::vector<PrintField> kDepartment{{"ID", "DepartmentID"},
                                          {"Name", "DepartmentName"},
                                          {"Comment 1", "Comment1"},
                                          {"Comment 2", "Comment2"},
                                          {"Comment 3", "Comment3"}};

// Entry n is bit n as itemTypePrint tests it: prices are bits 5 to 10, comments 11 to 13, re-order
// fields 14 to 20, profit percents 21 to 26, and the date range is bit 30. The 31 entries match
// the (1u << 31) - 1 all-fields set used there.
const std::vector<PrintField> kItemType{{"Manufacturer's Info", "Mfg"},
                                        {"Primary Vendor ID and Name", "PrimaryVendorID"},
                                        {"Secondary Vendor ID and Name", "SecondaryVendorID"},
                                        {"Tertiary Vendor ID and Name", "TertiaryVendorID"},
                                        {"Location ID and Name", "LocationID"},
                                        {"Price 1", "Price1"},
                                        {"Price 2", "Price2"},
                                        {"Price 3", "Price3"},
                                        {"Price 4", "Price4"},
                                        {"Price 5", "Price5"},
                                        {"Price 6", "Price6"},
                                        {"Comment 1", "Comment1"},
                                        {"Comment 2", "Comment2"},
                                        {"Comment 3", "Comment3"},
                                        {"Default Cost", "DefaultCost"},
                                        {"Sales Unit", "SalesUnit"},
                                        {"Unit of Measure 1 Name and Qty", "ReOrderUnit1"},
                                        {"Unit of Measure 2 Name and Qty", "ReOrderUnit2"},
                                        {"Unit of Measure 3 Name and Qty", "ReOrderUnit3"},
                                        {"Standing Order with Qty", "Standing"},
                                        {"Low Point Order with Re-Order Point and Qty", "LowPoint"},
                                        {"Profit Percent 1", "ProfitPercent1"},
                                        {"Profit Percent 2", "ProfitPercent2"},
                                        {"Profit Percent 3", "ProfitPercent3"},
                                        {"Profit Percent 4", "ProfitPercent4"},
                                        {"Profit Percent 5", "ProfitPercent5"},
                                        {"Profit Percent 6", "ProfitPercent6"},
                                        {"Department ID and Name", "DepartmentID"},
                                        {"Scalable Item", "FractionalItem"},
                                        {"Not Exported", "NotExport"},
                                        {"Date From and To", "DateFrom"}};
// "&&" shows one "&" on the option window's box.
const std::vector<PrintField> kSuperItem{
    {"ID", "SuperItemID"}, {"Name", "SuperItemName"}, {"Item && Facility IDs and Names", "ItemID"}};

// Where a list lives and how its printout is titled: the table name, key column, name column and
// title, all as string literals.
struct EntityPrint {
    const char* table;
    const char* key;
    const char* name;
    const char* title;
};

// Any entity not listed here, Item among them, throws ReportError, so buildMasterPrint cannot
// print it.
EntityPrint entityPrint(keys::Entity e) {
    switch (e) {
        case keys::Entity::Facility: return {"tInventoryFacilityList", "FacilityID", "FacilityName", "Facilities"};
        case keys::Entity::Vendor: return {"tInventoryVendorList", "VendorID", "VendorName", "Vendors"};
        case keys::Entity::Location: return {"tInventoryLocationList", "LocationID", "LocationName", "Locations"};
        case keys::Entity::Department:
            return {"tInventoryDepartmentList", "DepartmentID", "DepartmentName", "Departments"};
        case keys::Entity::ItemType: return {"tInventoryItemTypeList", "ItemTypeID", "ItemTypeName", "Item Types"};
        case keys::Entity::SuperItem:
            return {"tInventorySuperItemList", "SuperItemID", "SuperItemName", "Super Items"};
        default: throw ReportError("This list has no printout yet");
    }
}

// Resolves the "*Id" and "*Name" placeholders of kAddress to this entity's own columns; any other
// column passes through unchanged.
std::string columnOf(const PrintField& f, const EntityPrint& p) {
    const std::string c = f.column;
    if (c == "*Id") return p.key;
    if (c == "*Name") return p.name;
    return c;
}

// rfind from position 0 only matches at the start, so this is a prefix test ("Comment1" yes,
// "NoComment" no).
bool isComment(const std::string& column) { return column.rfind("Comment", 0) == 0; }

// The records of the range, every field, in identifier order.
Table readRows(db::Database& db, const EntityPrint& p, std::int64_t from, std::int64_t to) {
    // The column list and Table::columns both come from def.fields, so result column c lines up
    // with def.fields[c].
    const store::TableDef& def = store::table(p.table);
    auto st = db.prepare("SELECT " + store::columnList(def) + " FROM " + def.quotedName() + " WHERE " +
                         db::Database::quote(p.key) + " BETWEEN ? AND ? ORDER BY " + db::Database::quote(p.key));
    st.bindAll(from, to);
    Table t;
    for (const auto& f : def.fields) t.columns.push_back(f.name);
    while (st.step()) {
        std::vector<Value> row;
        for (int c = 0; c < st.columnCount(); ++c) {
            const db::Value v = st.getValue(c);
            const store::FieldDef& field = def.fields[static_cast<size_t>(c)];
            // A value at variant index 0 becomes an empty Value. Money columns hold integer units,
            // timestamps hold integers wrapped as When, and logical columns print as "Yes" or
            // "No". Any other column keeps its stored type.
            if (v.index() == 0) row.emplace_back(std::monostate{});
            else if (field.type == store::FieldType::Money) row.emplace_back(Money::fromUnits(std::get<std::int64_t>(v)));
            else if (field.type == store::FieldType::Timestamp) row.emplace_back(When{std::get<std::int64_t>(v)});
            else if (field.type == store::FieldType::Logical) row.emplace_back(std::string(std::get<std::int64_t>(v) ? "Yes" : "No"));
            else if (const auto* i = std::get_if<std::int64_t>(&v)) row.emplace_back(*i);
            else if (const auto* d = std::get_if<double>(&v)) row.emplace_back(*d);
            else if (const auto* s = std::get_if<std::string>(&v)) row.emplace_back(*s);
            else row.emplace_back(std::monostate{});
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Reads the whole table with no range, so an identifier outside the printed range still resolves
// to its name.
NameMap names(db::Database& db, const char* table, const char* key, const char* name) {
    NameMap out;
    auto st = db.prepare(std::string("SELECT ") + db::Database::quote(key) + ", " + db::Database::quote(name) +
                         " FROM " + store::table(table).quotedName());
    while (st.step()) out[st.getInt(0)] = st.getText(1);
    return out;
}

// The page header's 260 and 280 points and the 540-point title span the same width as the detail
// rows.
Layout titled(const std::string& title) {
    Layout l;
    l.name = title;
    l.pageHeader.lines.push_back(Line{{Cell::printedAt(260), Cell::pageNumber(280).right()}});
    l.title.lines.push_back(Line{{Cell::label(title, 540)}}.asBold().sized(14));
    l.emptyText = "No records in the range.";
    return l;
}

// A 95-point caption; with the 445-point value beside it, a comment row fills 540 points.
Cell caption(const std::string& text) { return Cell::label(text + ":", 95); }

// Item types: rows of related fields, a row printed when any of its fields
// is chosen; blank (not defined) fields print empty.
Report itemTypePrint(db::Database& db, const MasterPrintOptions& o) {
    // All fields means bits 0 to 30, one for each of the 31 kItemType entries.
    const std::uint32_t chosen = o.allFields ? (1u << 31) - 1 : o.fields;
    // True when any listed bit is chosen. A row groups related fields, so choosing one of them
    // prints the whole row.
    auto on = [&](std::initializer_list<int> bits) {
        for (int b : bits)
            if (chosen & (1u << b)) return true;
        return false;
    };
    const NameMap vendors = names(db, "tInventoryVendorList", "VendorID", "VendorName");
    const NameMap locations = names(db, "tInventoryLocationList", "LocationID", "LocationName");
    const NameMap departments = names(db, "tInventoryDepartmentList", "DepartmentID", "DepartmentName");
    Layout l = titled("Item Types");
    auto& d = l.detail.lines;
    d.push_back(Line{{identifierCell("ItemTypeID", 60).exportAs("ID"),
                      Cell::field("ItemTypeName", 480).exportAs("Name")}}
                    .asBold()
                    .withRule());
    // Two caption and value pairs of 270 points each (110 for the caption), 540 in all. addPair
    // replaces the width given to each value cell, so the 175 passed in is not what prints.
    auto pairRow = [&](const char* c1, Cell v1, const char* c2, std::optional<Cell> v2) {
        Line line;
        addPair(line, std::string(c1) + ":", 110, v1.exportAs(c1), 270);
        if (v2) addPair(line, std::string(c2) + ":", 110, v2->exportAs(c2), 270);
        d.push_back(line);
    };
    // The identifier comes from the item type's own column; the name is looked up by that
    // identifier in the given map.
    auto idName = [&](const char* what, const char* column, const NameMap& m) {
        const std::string id = std::string(what) + " ID", name = std::string(what) + " Name";
        pairRow(id.c_str(), identifierCell(column, 175), name.c_str(),
                Cell::lookupIn(column, m, "", 175));
    };
    if (on({0})) pairRow("Manufacturer", Cell::field("Mfg", 175), "Manufacturer's ID", Cell::field("MfgsID", 175));
    if (on({1})) idName("Primary Vendor", "PrimaryVendorID", vendors);
    if (on({2})) idName("Secondary Vendor", "SecondaryVendorID", vendors);
    if (on({3})) idName("Tertiary Vendor", "TertiaryVendorID", vendors);
    if (on({4})) idName("Location", "LocationID", locations);
    if (on({27})) idName("Department", "DepartmentID", departments);
    // Bits 28 and 29 share one row, so choosing either prints both.
    if (on({28, 29}))
        pairRow("Scalable Item", Cell::field("FractionalItem", 175), "Not Exported", Cell::field("NotExport", 175));
    for (int n = 1; n <= 3; ++n)
        if (on({10 + n})) {
            const std::string c = "Comment " + std::to_string(n);
            d.push_back(Line{{caption(c), Cell::field("Comment" + std::to_string(n), 445).exportAs(c)}});
        }
    // The "Pricing" heading prints only when at least one of the rows below it will.
    if (on({5, 6, 7, 8, 9, 10, 21, 22, 23, 24, 25, 26})) {
        d.push_back(Line{{Cell::label("Pricing", 200)}}.asBold());
        for (int n = 1; n <= 3; ++n) {
            // Row n pairs price level n with level n + 3. For n = 1 it tests bits 5 (Price 1), 8
            // (Price 4), 21 (Profit Percent 1) and 24 (Profit Percent 4).
            if (!on({4 + n, 7 + n, 20 + n, 23 + n})) continue;
            Line line;
            // Each level adds a 120-point price pair and a 150-point percent pair. Two levels make
            // 540 points.
            for (int level : {n, n + 3}) {
                const std::string price = "Price " + std::to_string(level);
                const std::string pct = "Profit Percent " + std::to_string(level);
                addPair(line, price + ":", 50, Cell::field("Price" + std::to_string(level), 0, Format::Money2).exportAs(price),
                        120);
                addPair(line, pct + ":", 80,
                        Cell::field("ProfitPercent" + std::to_string(level), 0, Format::Money2).exportAs(pct), 150);
            }
            d.push_back(line);
        }
    }
    // Bit 30, the date range, also falls under the "Re-Order" heading. The heading prints only
    // when one of these rows will.
    if (on({14, 15, 16, 17, 18, 19, 20, 30})) {
        d.push_back(Line{{Cell::label("Re-Order", 200)}}.asBold());
        if (on({14, 15}))
            pairRow("Default Cost", Cell::field("DefaultCost", 175, Format::Money2), "Quantity Sold In",
                    Cell::field("SalesUnit", 175, Format::Quantity));
        // Unit n is bit 15 + n, so bits 16 to 18 select units 1 to 3.
        for (int n = 1; n <= 3; ++n)
            if (on({15 + n})) {
                const std::string unit = "Unit " + std::to_string(n);
                pairRow(unit.c_str(), Cell::field("ReOrderUnit" + std::to_string(n), 175), "Quantity",
                        Cell::field("PackageQty" + std::to_string(n), 175, Format::Quantity));
            }
        if (on({19}))
            pairRow("Standing Order", Cell::field("Standing", 175), "Quantity To Order",
                    Cell::field("StandingQty", 175, Format::Quantity));
        // The low point order takes two rows: the order flag with its point, then the quantity
        // with the source identifier.
        if (on({20})) {
            pairRow("Low Point Order", Cell::field("LowPoint", 175), "Re-Order Point",
                    Cell::field("ReOrderPoint", 175, Format::Quantity));
            pairRow("Quantity To Order", Cell::field("ReOrderQty", 175, Format::Quantity), "Re-Order From ID",
                    Cell::field("ReOrderFromID", 175, Format::Quantity));
        }
        if (on({30}))
            pairRow("Date From", Cell::field("DateFrom", 175, Format::Date), "Date To",
                    Cell::field("DateTo", 175, Format::Date));
    }
    // Layout and rows are built separately; each detail line binds by column name to the columns
    // readRows returns.
    return Report{l, readRows(db, entityPrint(keys::Entity::ItemType), o.from, o.to)};
}

// Super items: their component rows in the range, with the item and
// facility columns when bit 2 is chosen.
Report superItemPrint(db::Database& db, const MasterPrintOptions& o) {
    // Bit 2 (value 4) is the component entry of kSuperItem; bits 0 and 1 print whether chosen or
    // not.
    const bool kids = o.allFields || (o.fields & 4u);
    Layout l = titled("Super Items");
    Line head{{Cell::label("Super Item ID", 70), Cell::label("Super Item Name", 150)}};
    Line row{{identifierCell("SuperItemID", 70).exportAs("Super Item ID"),
              Cell::field("SuperItemName", 150).exportAs("Super Item Name")}};
    if (kids) {
        // The four extra columns add 320 points to the 220 of identifier and name, 540 in all.
        for (auto [title, width] : {std::pair{"Item ID", 80.0}, std::pair{"Item Name", 115.0},
                                    std::pair{"Facility ID", 55.0}, std::pair{"Facility Name", 70.0}})
            head.cells.push_back(Cell::label(title, width));
        row.cells.push_back(Cell::field("ItemID", 80, Format::ItemId).exportAs("Item ID"));
        row.cells.push_back(Cell::field("ItemName", 115).exportAs("Item Name"));
        row.cells.push_back(identifierCell("FacilityID", 55).exportAs("Facility ID"));
        row.cells.push_back(Cell::field("FacilityName", 70).exportAs("Facility Name"));
    }
    l.columnHeader.lines.push_back(head.asBold());
    l.detail.lines.push_back(row);
    // The component table drives the query, so a super item with no component rows does not print.
    // The left joins keep a component whose super item, item or facility row is gone, and its name
    // then reads empty.
    auto st = db.prepare(
        "SELECT K.\"SuperItemID\", S.\"SuperItemName\", K.\"ItemID\", I.\"ItemName\", K.\"FacilityID\", "
        "F.\"FacilityName\" FROM " + store::table("tInventorySuperKidsList").quotedName() + " AS K LEFT JOIN " +
        store::table("tInventorySuperItemList").quotedName() + " AS S ON S.\"SuperItemID\" = K.\"SuperItemID\" " +
        "LEFT JOIN " + store::table("tInventoryItemList").quotedName() +
        " AS I ON I.\"ItemID\" = K.\"ItemID\" AND I.\"FacilityID\" = K.\"FacilityID\" LEFT JOIN " +
        store::table("tInventoryFacilityList").quotedName() + " AS F ON F.\"FacilityID\" = K.\"FacilityID\" " +
        "WHERE K.\"SuperItemID\" BETWEEN ? AND ? ORDER BY K.\"SuperItemID\", K.\"ItemID\", K.\"FacilityID\"");
    // The range is applied to the component's super item identifier, and rows come ordered by
    // super item, item, then facility.
    st.bindAll(o.from, o.to);
    Table t;
    t.columns = {"SuperItemID", "SuperItemName", "ItemID", "ItemName", "FacilityID", "FacilityName"};
    while (st.step()) {
        std::vector<Value> r;
        r.emplace_back(st.getInt(0));
        r.emplace_back(st.isNull(1) ? std::string() : st.getText(1));
        // ItemID is read as a floating value, matching the ItemId format of its detail cell.
        r.emplace_back(st.getDouble(2));
        r.emplace_back(st.isNull(3) ? std::string() : st.getText(3));
        r.emplace_back(st.getInt(4));
        r.emplace_back(st.isNull(5) ? std::string() : st.getText(5));
        t.rows.push_back(std::move(r));
    }
    return Report{l, t};
}

}  // namespace

// Facility, Vendor and every other entity not listed share the address field table.
const std::vector<PrintField>& masterPrintFields(keys::Entity e) {
    switch (e) {
        case keys::Entity::ItemType: return kItemType;
        case keys::Entity::SuperItem: return kSuperItem;
        case keys::Entity::Location: return kLocation;
        case keys::Entity::Department: return kDepartment;
        default: return kAddress;
    }
}

// The shift is done in 64 bits, so even a 32-entry table would give a full mask. For kAddress's 17
// entries it gives 0x1FFFF, and for kSuperItem's 3 it gives 7.
std::uint32_t allPrintFields(keys::Entity e) {
    return static_cast<std::uint32_t>((1ull << masterPrintFields(e).size()) - 1);
}

bool hasMasterPrint(keys::Entity e) {
    return e != keys::Entity::Item;
}

Report buildMasterPrint(db::Database& db, keys::Entity e, const MasterPrintOptions& o) {
    // These two lists have layouts of their own; everything else shares the generic one below.
    if (e == keys::Entity::ItemType) return itemTypePrint(db, o);
    if (e == keys::Entity::SuperItem) return superItemPrint(db, o);
    const EntityPrint p = entityPrint(e);
    const auto& fields = masterPrintFields(e);
    // Departments always print identifier and name; the all-fields layout
    // every field.
    std::uint32_t chosen = o.allFields ? allPrintFields(e) : o.fields;
    chosen |= 3u;

    Layout l;
    l.name = p.title;
    // This repeats the page header and title that titled() builds, using this entity's title.
    l.pageHeader.lines.push_back(Line{{Cell::printedAt(260), Cell::pageNumber(280).right()}});
    l.title.lines.push_back(Line{{Cell::label(p.title, 540)}}.asBold().sized(14));
    l.detail.lines.push_back(Line{{identifierCell(p.key, 60).exportAs("ID"),
                                   Cell::field(p.name, 480).exportAs("Name")}}
                                 .asBold()
                                 .withRule());
    // The other chosen fields two to a row, the comments on rows of their own.
    std::vector<const PrintField*> paired, comments;
    // Bits 0 and 1 are skipped because the bold header row already prints identifier and name.
    // Bits at or beyond the table's size are never read.
    for (size_t bit = 2; bit < fields.size(); ++bit)
        if (chosen & (1u << bit)) (isComment(fields[bit].column) ? comments : paired).push_back(&fields[bit]);
    // A caption too long for its slot takes a row of its own.
    constexpr double kCaption = 90;
    // A caption fits when it is no wider than 87 points in the default, non-bold line font, which
    // leaves 3 points of margin in its 90-point slot.
    auto fits = [&](const PrintField* f) {
        return textWidth(std::string(f->caption) + ":", Line().fontSize, false) <= kCaption - 3;
    };
    // Only LocatedAtID prints as a left-aligned identifier. Other columns, including resolved
    // placeholders, are plain fields, and every value exports under its caption.
    auto valueOf = [&](const PrintField* f, double width) {
        const std::string column = columnOf(*f, p);
        Cell value = column == "LocatedAtID" ? identifierCell(column, width) : Cell::field(column, width);
        return value.exportAs(f->caption);
    };
    Line line;
    for (const PrintField* f : paired) {
        if (!fits(f)) {
            // A wide row's caption width is its measured text rounded up plus 6 points, and its
            // value takes the rest of 540. A half-filled pair row is not flushed first, so the
            // wide row prints above it.
            const double wide = std::ceil(textWidth(std::string(f->caption) + ":", Line().fontSize, false)) + 6;
            l.detail.lines.push_back(Line{{Cell::label(std::string(f->caption) + ":", wide), valueOf(f, 540 - wide)}});
            continue;
        }
        line.cells.push_back(Cell::label(std::string(f->caption) + ":", kCaption));
        line.cells.push_back(valueOf(f, 180));
        // Four cells make two pairs: 90 + 180 + 90 + 180 = 540 points. std::exchange pushes the
        // full row and leaves an empty one for the next pair.
        if (line.cells.size() == 4) l.detail.lines.push_back(std::exchange(line, Line()));
    }
    // An odd count of fitting fields leaves one pair, printed alone on the last row.
    if (!line.cells.empty()) l.detail.lines.push_back(line);
    // Comment columns are used as stored, since they are never placeholders. Each comment takes a
    // 90-point caption and a 450-point value.
    for (const PrintField* c : comments)
        l.detail.lines.push_back(
            Line{{Cell::label(std::string(c->caption) + ":", 90), Cell::field(c->column, 450).exportAs(c->caption)}});
    l.emptyText = "No records in the range.";
    // With no record in the identifier range, the layout's empty text prints instead of detail
    // rows.
    return Report{l, readRows(db, p, o.from, o.to)};
}

}  // namespace arvo::report
