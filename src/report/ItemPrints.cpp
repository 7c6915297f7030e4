/*
 * Builds the item printout: the items in an id and facility range, showing the fields the user
 * chose. Each field table entry is one choosable field, and its position is its bit number in a
 * 64-bit mask made from the options' fields (bits 0 to 31) and fields2 (bits 32 up).
 * buildItemPrint first reads the five name lists that the Name fields look up. It then makes
 * either a short layout, with the first six chosen fields as columns, or a full layout of caption
 * and value pairs in rows and sections. Either layout is paired with readItems' table of every
 * item field plus the costing method's cost and total.
 */
#include "report/ItemPrints.h"

#include <bit>
#include <map>

#include "report/Layouts_p.h"
#include "store/Catalogue.h"

namespace arvo::report {

using namespace detail;

namespace {

enum class Kind { Field, Name, Percent, Flag };

// One printable field: its caption in the option window, in the short
// layout's column title and beside its value in the full layout.
struct ItemField {
    const char* option;
    const char* shortCaption;
    const char* label;
    // Field prints the column as stored; Name looks the id up in a name list; Percent prints a
    // number with two decimals; Flag prints True or False.
    Kind kind;
    const char* column;  // the item field (Name: the identifier field)
    Format format = Format::Text;
    const char* names = "";  // Name: which names
};

// The order is fixed: an entry's index is its option bit, and the full layout's rows name these
// indexes, so moving or inserting an entry changes which option selects which field. There are 55
// entries, bits 0 to 54.
const std::vector<ItemField>& fieldTable() {
    static const std::vector<ItemField> f{
        {"Item ID", "Item ID", "Item ID", Kind::Field, "ItemID", Format::ItemId},
        {"Item Name", "Item Name", "Item Name", Kind::Field, "ItemName"},
        {"Facility ID", "Facility ID", "Facility ID", Kind::Field, "FacilityID", Format::Integer},
        {"Facility Name", "Facility Name", "Facility Name", Kind::Name, "FacilityID", Format::Text, "facility"},
        {"Item Type ID", "Item Type ID", "Item Type ID", Kind::Field, "ItemTypeID", Format::Integer},
        {"Item Type Name", "Item Type Name", "Item Type Name", Kind::Name, "ItemTypeID", Format::Text, "type"},
        {"Manufacturer", "Manufacturer", "Manufacturer", Kind::Field, "Mfg"},
        {"Manufacturer ID", "Manufacturer ID", "Manufacturer's ID", Kind::Field, "MfgsID"},
        {"Primary Vendor ID", "1st Vendor ID", "Primary Vendor ID", Kind::Field, "PrimaryVendorID", Format::Integer},
        {"Primary Vendor Name", "1st Vendor Name", "Primary Vendor Name", Kind::Name, "PrimaryVendorID",
         Format::Text, "vendor"},
        {"Secondary Vendor ID", "2nd Vendor ID", "Secondary Vendor ID", Kind::Field, "SecondaryVendorID",
         Format::Integer},
        {"Secondary Vendor Name", "2nd Vendor Name", "Secondary Vendor Name", Kind::Name, "SecondaryVendorID",
         Format::Text, "vendor"},
        {"Tertiary Vendor ID", "3rd Vendor ID", "Tertiary Vendor ID", Kind::Field, "TertiaryVendorID",
         Format::Integer},
        {"Tertiary Vendor Name", "3rd Vendor Name", "Tertiary Vendor Name", Kind::Name, "TertiaryVendorID",
         Format::Text, "vendor"},
        {"Location ID", "Location ID", "Location ID", Kind::Field, "LocationID", Format::Integer},
        {"Location Name", "Location Name", "Location Name", Kind::Name, "LocationID", Format::Text, "location"},
        {"Department ID", "Department ID", "Department ID", Kind::Field, "DepartmentID", Format::Integer},
        {"Department Name", "Department Name", "Department Name", Kind::Name, "DepartmentID", Format::Text,
         "department"},
        {"Scalable Item", "Scalable Item", "Scalable Item", Kind::Flag, "FractionalItem"},
        {"Not Exported", "Not Exported", "Not Exported to Polling", Kind::Flag, "NotExport"},
        {"Comment 1", "Comment 1", "Comment 1", Kind::Field, "Comment1"},
        {"Comment 2", "Comment 2", "Comment 2", Kind::Field, "Comment2"},
        {"Comment 3", "Comment 3", "Comment 3", Kind::Field, "Comment3"},
        {"Price 1", "Price 1", "Price 1", Kind::Field, "Price1", Format::Money4},
        {"Profit Percent 1", "Profit Percent 1", "Profit Percent 1", Kind::Percent, "ProfitPercent1"},
        {"Price 2", "Price 2", "Price 2", Kind::Field, "Price2", Format::Money4},
        {"Profit Percent 2", "Profit Percent 2", "Profit Percent 2", Kind::Percent, "ProfitPercent2"},
        {"Price 3", "Price 3", "Price 3", Kind::Field, "Price3", Format::Money4},
        {"Profit Percent 3", "Profit Percent 3", "Profit Percent 3", Kind::Percent, "ProfitPercent3"},
        {"Price 4", "Price 4", "Price 4", Kind::Field, "Price4", Format::Money4},
        {"Profit Percent 4", "Profit Percent 4", "Profit Percent 4", Kind::Percent, "ProfitPercent4"},
        {"Price 5", "Price 5", "Price 5", Kind::Field, "Price5", Format::Money4},
        // Second set.
        {"Profit Percent 5", "Profit Percent 5", "Profit Percent 5", Kind::Percent, "ProfitPercent5"},
        {"Price 6", "Price 6", "Price 6", Kind::Field, "Price6", Format::Money4},
        {"Profit Percent 6", "Profit Percent 6", "Profit Percent 6", Kind::Percent, "ProfitPercent6"},
        {"Default Cost", "Default Cost", "Default Cost", Kind::Field, "DefaultCost", Format::Money4},
        {"Sales Unit", "Quantity Sold In", "Quantity Sold In", Kind::Field, "SalesUnit", Format::Quantity},
        {"Unit of Measure Name 1", "Unit of Msr Nm 1", "Unit 1 Name", Kind::Field, "ReOrderUnit1"},
        {"Unit of Measure Quantity 1", "Unit of Msr Qty 1", "Quantity", Kind::Field, "PackageQty1", Format::Quantity},
        {"Unit of Measure Name 2", "Unit of Msr Nm 2", "Unit 2 Name", Kind::Field, "ReOrderUnit2"},
        {"Unit of Measure Quantity 2", "Unit of Msr Qty 2", "Quantity", Kind::Field, "PackageQty2", Format::Quantity},
        {"Unit of Measure Name 3", "Unit of Msr Nm 3", "Unit 3 Name", Kind::Field, "ReOrderUnit3"},
        {"Unit of Measure Quantity 3", "Unit of Msr Qty 3", "Quantity", Kind::Field, "PackageQty3", Format::Quantity},
        {"Standing Order", "Standing Order", "Standing Order", Kind::Flag, "Standing"},
        {"Standing Order Quantity", "Standing Qty", "Quantity To Order", Kind::Field, "StandingQty", Format::Quantity},
        {"Low Point Order", "Low Point Order", "Low Point Order", Kind::Flag, "LowPoint"},
        {"Low Point Re-Order Point", "Low Point Point", "Re-Order Point", Kind::Field, "ReOrderPoint",
         Format::Quantity},
        {"Low Point Re-Order Quantity", "Low Point Qty", "Quantity To Order", Kind::Field, "ReOrderQty",
         Format::Quantity},
        {"Low Point Re-Order From ID", "ReOrder From", "Re-Order From ID", Kind::Field, "ReOrderFromID",
         Format::ItemId},
        {"Date From", "Date From", "Date From", Kind::Field, "DateFrom", Format::Date},
        {"Date To", "Date To", "Date To", Kind::Field, "DateTo", Format::Date},
        {"Quantity On Hand", "Quantity On Hand", "Quantity On Hand", Kind::Field, "QuantityOnHand", Format::Quantity},
        {"Cost Per Unit", "Cost Per Unit", "Cost Per Unit", Kind::Field, "CostPerUnit", Format::Money4},
        {"Total Amount", "Total Amount", "Total Amount", Kind::Field, "TotalAmount", Format::Money4},
        {"On Order", "On Order", "On Order", Kind::Field, "OnOrder", Format::Quantity},
    };
    return f;
}

NameMap readNames(db::Database& db, const char* table, const char* key, const char* name) {
    const store::TableDef& def = store::table(table);
    // The key is read as a double and cast, so integer and real keys map alike; a key repeated in
    // the table keeps the last name read.
    auto st = db.prepare("SELECT " + db::Database::quote(key) + ", " + db::Database::quote(name) + " FROM " +
                         def.quotedName());
    NameMap out;
    while (st.step()) out[static_cast<std::int64_t>(st.getDouble(0))] = st.getText(1);
    return out;
}

struct Names {
    // Keyed by an ItemField's names kind; buildItemPrint fills facility, type, vendor, location
    // and department, the five kinds the table uses, so at() in valueCell finds each one.
    std::map<std::string, NameMap> byKind;
};

Cell valueCell(const ItemField& f, double width, const Names& names) {
    switch (f.kind) {
        case Kind::Name: return Cell::lookupIn(f.column, names.byKind.at(f.names), "", width).exportAs(f.option);
        case Kind::Flag: {
            const std::string column = f.column;
            return Cell::computed(
                       [column](const RowRef& r) -> Value {
                           const Value& v = r[column];
                           const auto* i = std::get_if<std::int64_t>(&v);
                           // Only a non-zero integer prints True; an empty value, text or a double
                           // prints False.
                           return std::string(i && *i ? "True" : "False");
                       },
                       width, Format::Text)
                .exportAs(f.option);
        }
        case Kind::Percent: {
            // A blank percentage (not set) prints empty.
            const std::string column = f.column;
            return Cell::computed(
                       [column](const RowRef& r) -> Value {
                           const Value& v = r[column];
                           // A stored double goes through Money to print with two decimals; a
                           // whole number takes the same path via fromWhole.
                           if (const auto* d = std::get_if<double>(&v)) return Money::fromDouble(*d).toString(2);
                           if (const auto* i = std::get_if<std::int64_t>(&v))
                               return Money::fromWhole(*i).toString(2);
                           return std::monostate{};
                       },
                       width, Format::Text)
                .exportAs(f.option);
        }
        default: break;
    }
    // Identifiers read as names do, from the left.
    Cell c = f.format == Format::Integer ? identifierCell(f.column, width) : Cell::field(f.column, width, f.format);
    return c.exportAs(f.option);
}

// The items of the ranges in the item list's order, every field, with the
// cost per unit and total amount of the costing method.
Table readItems(db::Database& db, const ItemPrintOptions& o, Costing costing) {
    const store::TableDef& def = store::table("tInventoryItemList");
    // Chooses the cost and total columns of the costing method: LIFO, Average, and FIFO for any
    // other value.
    const char* cost = costing == Costing::LIFO ? "LIFOCostPerUnit"
                       : costing == Costing::Average ? "AVGCostPerUnit"
                                                     : "FIFOCostPerUnit";
    const char* total = costing == Costing::LIFO ? "LIFOTotalAmount"
                        : costing == Costing::Average ? "AvgTotalAmount"
                                                      : "FIFOTotalAmount";
    // store::columnList(def) must list the fields in def.fields order, since the result columns
    // are decoded by position with the types built below.
    auto st = db.prepare("SELECT " + store::columnList(def) + ", " + db::Database::quote(cost) + ", " +
                         db::Database::quote(total) + " FROM " + def.quotedName() +
                         " WHERE ItemID BETWEEN ?1 AND ?2 AND FacilityID BETWEEN ?3 AND ?4 "
                         "ORDER BY FacilityID, ItemID");
    // BETWEEN includes both ends, so from = to selects a single item id; rows come ordered by
    // facility, then item.
    st.bindAll(o.from, o.to, o.fromFacility, o.toFacility);
    Table t;
    std::vector<store::FieldType> types;
    for (const auto& f : def.fields) {
        t.columns.push_back(f.name);
        types.push_back(f.type);
    }
    // The costing columns are appended under the fixed names CostPerUnit and TotalAmount, which
    // the field table reads whatever the method.
    t.columns.push_back("CostPerUnit");
    t.columns.push_back("TotalAmount");
    types.push_back(store::FieldType::Money);
    types.push_back(store::FieldType::Money);
    while (st.step()) {
        std::vector<Value> row;
        for (int c = 0; c < st.columnCount(); ++c) {
            if (st.isNull(c)) {
                row.emplace_back(std::monostate{});
                continue;
            }
            switch (types[static_cast<size_t>(c)]) {
                // Money is stored as whole units and decoded with fromUnits; a null in any column
                // becomes an empty Value.
                case store::FieldType::Money: row.emplace_back(Money::fromUnits(st.getInt(c))); break;
                case store::FieldType::Timestamp: row.emplace_back(When{st.getInt(c)}); break;
                case store::FieldType::Alpha:
                case store::FieldType::Memo: row.emplace_back(st.getText(c)); break;
                case store::FieldType::Number: row.emplace_back(st.getDouble(c)); break;
                // Every other field type is read as an integer.
                default: row.emplace_back(st.getInt(c)); break;
            }
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// n reaches at most 54, within the 64-bit mask.
bool chosen(std::uint64_t mask, int n) { return (mask >> n) & 1u; }

}  // namespace

const std::vector<std::string>& itemPrintFields() {
    // Built once, on the first call, from the option captions in bit order.
    static const std::vector<std::string> captions = [] {
        std::vector<std::string> out;
        for (const ItemField& f : fieldTable()) out.emplace_back(f.option);
        return out;
    }();
    return captions;
}

int chosenItemFieldCount(std::uint32_t fields, std::uint32_t fields2) {
    // Only the bits of fields2 that kAllItemFields2 keeps are counted, matching the mask that
    // buildItemPrint builds.
    return std::popcount(fields) + std::popcount(fields2 & kAllItemFields2);
}

Report buildItemPrint(db::Database& db, const ItemPrintOptions& o, Costing costing) {
    const auto& fields = fieldTable();
    // For example, fields2 bit 0 becomes mask bit 32, the Profit Percent 5 entry.
    const std::uint64_t mask = std::uint64_t{o.fields} | (std::uint64_t{o.fields2 & kAllItemFields2} << 32);
    Names names;
    names.byKind["facility"] = readNames(db, "tInventoryFacilityList", "FacilityID", "FacilityName");
    names.byKind["type"] = readNames(db, "tInventoryItemTypeList", "ItemTypeID", "ItemTypeName");
    names.byKind["vendor"] = readNames(db, "tInventoryVendorList", "VendorID", "VendorName");
    names.byKind["location"] = readNames(db, "tInventoryLocationList", "LocationID", "LocationName");
    names.byKind["department"] = readNames(db, "tInventoryDepartmentList", "DepartmentID", "DepartmentName");

    Layout l;
    l.name = "Items";
    l.pageHeader.lines.push_back(Line{{Cell::printedAt(260), Cell::pageNumber(280).right()}});
    l.title.lines.push_back(Line{{Cell::label("Items", 540)}}.asBold().sized(14));
    l.emptyText = "No items in the range.";

    if (o.shortLayout) {
        // The first six chosen fields, one column each.
        Line header, detail;
        // Scans in bit order and stops at six cells, 6 × 90 = 540, the portrait width, so later
        // chosen fields are left out; Item ID and Item Name count toward the six only if chosen.
        for (int n = 0; n < static_cast<int>(fields.size()) && detail.cells.size() < 6; ++n) {
            if (!chosen(mask, n)) continue;
            header.cells.push_back(Cell::label(fields[static_cast<size_t>(n)].shortCaption, 90));
            detail.cells.push_back(valueCell(fields[static_cast<size_t>(n)], 90, names));
        }
        l.columnHeader.lines.push_back(header.asBold());
        l.detail.lines.push_back(detail);
        return Report{l, readItems(db, o, costing)};
    }

    // Item identifier and name head each item.
    l.detail.lines.push_back(Line{{Cell::field("ItemID", 100, Format::ItemId).exportAs("Item ID"),
                                   Cell::field("ItemName", 440).exportAs("Item Name")}}
                                 .asBold()
                                 .withRule());
    // Rows of related fields (bit numbers); a row prints when any is chosen.
    auto row = [&](std::vector<int> bits) {
        bool any = false;
        // A row prints all its fields once any one of them is chosen, so an unchosen field beside
        // a chosen one also prints.
        for (int b : bits) any = any || chosen(mask, b);
        if (!any) return false;
        Line line;
        // Each pair a caption and its value; a row of one spans the page.
        const double labelWidth = bits.size() > 2 ? 75 : 110;
        const double pairWidth = 540.0 / static_cast<double>(bits.size());
        for (int b : bits) {
            const ItemField& f = fields[static_cast<size_t>(b)];
            addPair(line, std::string(f.label) + ":", labelWidth, valueCell(f, 0, names), pairWidth);
        }
        l.detail.lines.push_back(line);
        return true;
    };
    auto section = [&](const char* heading, const std::vector<std::vector<int>>& rows) {
        // The insert point is taken before the rows are added, so the heading lands above them,
        // and it is added only when at least one row printed.
        const size_t at = l.detail.lines.size();
        bool any = false;
        // row(r) comes first so every row of the section is tried; with any first, || would stop
        // after the first row that printed.
        for (const auto& r : rows) any = row(r) || any;
        if (any)
            l.detail.lines.insert(l.detail.lines.begin() + static_cast<long>(at),
                                  Line{{Cell::label(heading, 540)}}.asBold());
    };
    // Each pair puts an id beside its name, e.g. {8, 9} Primary Vendor ID and Primary Vendor Name;
    // the three comments take a row each.
    for (const auto& r : std::vector<std::vector<int>>{
             {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}, {16, 17}, {18, 19}, {20}, {21}, {22}})
        row(r);
    // Each pricing row puts one price and percent beside those three sets later: {23, 24, 29, 30}
    // is Price 1, Profit Percent 1, Price 4, Profit Percent 4.
    section("Pricing", {{23, 24, 29, 30}, {25, 26, 31, 32}, {27, 28, 33, 34}});
    // Default cost with sales unit, each unit name with its quantity, standing order, the four
    // low-point fields together, then the date range.
    section("Re-Order", {{35, 36}, {37, 38}, {39, 40}, {41, 42}, {43, 44}, {45, 46, 47, 48}, {49, 50}});
    // {51, 53} pairs Quantity On Hand with Total Amount, and {52, 54} pairs Cost Per Unit with On
    // Order.
    section("Current", {{51, 53}, {52, 54}});
    return Report{l, readItems(db, o, costing)};
}

}  // namespace arvo::report
