// The catalogue's table definitions and the lookups over them.
#include "store/Catalogue.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace arvo::store {

namespace {

// Compares byte by byte, ignoring case through std::tolower. The sizes are compared first, so
// strings of different lengths never match. The cast to unsigned char keeps bytes above 127 out of
// tolower's undefined negative range.
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Field builders: only alpha and memo carry a size, with memo fixed at 240; the other types take
// size 0. The second member is left empty.
FieldDef alpha(std::string name, int size) { return {std::move(name), "", FieldType::Alpha, size}; }
FieldDef number(std::string name) { return {std::move(name), "", FieldType::Number, 0}; }
FieldDef money(std::string name) { return {std::move(name), "", FieldType::Money, 0}; }
FieldDef shortInt(std::string name) { return {std::move(name), "", FieldType::Short, 0}; }
FieldDef memo(std::string name) { return {std::move(name), "", FieldType::Memo, 240}; }
FieldDef longInt(std::string name) { return {std::move(name), "", FieldType::Long, 0}; }
FieldDef timestamp(std::string name) { return {std::move(name), "", FieldType::Timestamp, 0}; }
FieldDef logical(std::string name) { return {std::move(name), "", FieldType::Logical, 0}; }
FieldDef autoInc(std::string name) { return {std::move(name), "", FieldType::AutoInc, 0}; }

// An index as written in the catalogue: key fields by name.
struct IndexSpec {
    // Empty for the primary key; makeTable reads the empty name as the primary mark.
    std::string name;
    std::vector<std::string> keys;
    // Set only by uniqueIndex; makeTable also makes every primary key unique.
    bool unique = false;
    // Applies to every key field of the index, as orderByColumns adds DESC to each one.
    bool descending = false;
};

// No name, so makeTable marks it primary; unique and descending keep their false defaults.
IndexSpec primary(std::vector<std::string> keys) { return {"", std::move(keys)}; }
IndexSpec secondary(std::string name, std::vector<std::string> keys) {
    return {std::move(name), std::move(keys)};
}
IndexSpec uniqueIndex(std::string name, std::vector<std::string> keys) {
    return {std::move(name), std::move(keys), true, false};
}
IndexSpec descendingIndex(std::string name, std::vector<std::string> keys) {
    return {std::move(name), std::move(keys), false, true};
}

// The primary key, when listed, comes first and is the only one without a name.
TableDef makeTable(std::string name, std::vector<FieldDef> fields, std::vector<IndexSpec> specs) {
    // Index keys are resolved to field positions by case-insensitive name. A key that names no
    // field throws CatalogueError, so a misspelled key fails on the first call to catalogue(). The
    // primary flag comes from the empty name, and a primary index is always unique.
    TableDef t{std::move(name), std::move(fields), {}};
    for (const IndexSpec& s : specs) {
        IndexDef ix;
        ix.name = s.name;
        ix.primary = s.name.empty();
        ix.unique = s.unique || ix.primary;
        ix.descending = s.descending;
        for (const std::string& key : s.keys) {
            int n = t.fieldIndex(key);
            if (n < 0) throw CatalogueError("Index key " + key + " is not a field of " + t.name);
            ix.fields.push_back(n);
        }
        t.indexes.push_back(std::move(ix));
    }
    return t;
}

void append(std::vector<FieldDef>& to, std::vector<FieldDef> more) {
    // Moves the extra fields onto the end, keeping their order after the fields already there.
    for (FieldDef& f : more) to.push_back(std::move(f));
}

// Quantity and the three valuations of an item before and after a movement,
// for its source ("From") and its destination ("To") side: the 28 fields that
// close every transfer line.
std::vector<FieldDef> transferValues() {
    // The order is side, then age, then quantity, then CostPer and TotalAmt for each of Avg, Lifo
    // and Fifo. That gives FromOldQty, FromOldCostPerAvg, …, FromOldTotalAmtFifo, then FromNew…,
    // ToOld…, ToNew…. The count is 2 sides × 2 ages × (1 + 2 × 3) = 28.
    std::vector<FieldDef> out;
    for (const char* side : {"From", "To"}) {
        for (const char* age : {"Old", "New"}) {
            std::string p = std::string(side) + age;
            out.push_back(number(p + "Qty"));
            for (const char* what : {"CostPer", "TotalAmt"})
                for (const char* method : {"Avg", "Lifo", "Fifo"})
                    out.push_back(money(p + what + method));
        }
    }
    return out;
}

// Name, contacts and address of a facility or a vendor, after its two leading fields.
std::vector<FieldDef> addressFields() {
    // Fifteen alpha fields, appended after the id and name of both the facility and the vendor
    // table.
    return {alpha("Contact1", 30), alpha("Contact2", 30), alpha("Address1", 25),
            alpha("Address2", 25), alpha("City", 25),     alpha("State", 10),
            alpha("Zip", 10),      alpha("Country", 20),  alpha("Phone", 20),
            alpha("CellPhone", 20), alpha("Fax", 20),     alpha("Email", 30),
            alpha("Comment1", 60), alpha("Comment2", 60), alpha("Comment3", 60)};
}

// Receiving and sales lines share their value fields after the quantity and amount.
std::vector<FieldDef> receiveSalesValues() {
    // Fourteen fields: the New quantity with its three amounts and costs per unit, then the same
    // for Old.
    return {number("NewQty"),        money("NewAmtAvg"),      money("NewAmtLifo"),
            money("NewAmtFifo"),     money("NewCostPerAvg"),  money("NewCostPerLifo"),
            money("NewCostPerFifo"), number("OldQty"),        money("OldAmtAvg"),
            money("OldAmtLifo"),     money("OldAmtFifo"),     money("OldCostPerAvg"),
            money("OldCostPerLifo"), money("OldCostPerFifo")};
}

// Table names are unique in this list, so table(), which takes the first case-insensitive match,
// finds exactly one. tInventory gets no index specs, so its primaryKey() is null and
// orderByColumns falls back to rowid for it.
std::vector<TableDef> buildCatalogue() {
    std::vector<TableDef> c;

    // 1: valuation totals, newest first; no key.
    c.push_back(makeTable("tInventory",
                          {money("FIFOValue"), money("LIFOValue"), money("AVGValue")}, {}));

    // 2: facilities.
    {
        // The two leading fields that addressFields expects before its own.
        std::vector<FieldDef> f{longInt("FacilityID"), alpha("FacilityName", 30)};
        append(f, addressFields());
        c.push_back(makeTable("tInventoryFacilityList", std::move(f),
                              {primary({"FacilityID"}),
                               secondary("FacilityName", {"FacilityName"})}));
    }

    // 3: items, one record per item and facility.
    {
        // Builds the field separately so its oldName can be set before it joins the list.
        FieldDef itemType = longInt("ItemTypeID");
        itemType.oldName = "TypeID";
        std::vector<FieldDef> f{
            number("ItemID"),           longInt("FacilityID"),      alpha("ItemName", 30),
            itemType,                   longInt("DepartmentID"),    alpha("Mfg", 30),
            alpha("MfgsID", 30),        longInt("PrimaryVendorID"), longInt("SecondaryVendorID"),
            longInt("TertiaryVendorID"), longInt("LocationID"),     money("Price1"),
            money("Price2"),            money("Price3"),            money("Price4"),
            money("Price5"),            money("Price6"),            alpha("Comment1", 60),
            alpha("Comment2", 60),      alpha("Comment3", 60),      number("QuantityOnHand"),
            money("FIFOTotalAmount"),   money("LIFOTotalAmount"),   money("AvgTotalAmount"),
            money("FIFOCostPerUnit"),   money("LIFOCostPerUnit"),   money("AVGCostPerUnit"),
            number("OnOrder"),          money("DefaultCost"),       number("SalesUnit"),
            alpha("ReOrderUnit1", 20),  number("PackageQty1"),      alpha("ReOrderUnit2", 20),
            number("PackageQty2"),      alpha("ReOrderUnit3", 20),  number("PackageQty3"),
            logical("Standing"),        number("StandingQty"),      logical("LowPoint"),
            number("ReOrderPoint"),     number("ReOrderQty"),       number("ProfitPercent1"),
            number("ProfitPercent2"),   number("ProfitPercent3"),   number("ProfitPercent4"),
            number("ProfitPercent5"),   number("ProfitPercent6"),   logical("FractionalItem"),
            logical("NotExport"),       timestamp("DateFrom"),      timestamp("DateTo"),
            number("ReOrderFromID"),    logical("NotMaintain"),     longInt("ItemStatus"),
            timestamp("DateLastChanged"), timestamp("DateLastSent"), timestamp("DateCreated"),
            timestamp("DateStatusChanged"), number("OldItemID"),    shortInt("ItemUPCType"),
            shortInt("DefaultType")};
        // One record per item and facility: the primary key is ItemID with FacilityID, and the
        // ItemID index alone is not unique.
        c.push_back(makeTable("tInventoryItemList", std::move(f),
                              {primary({"ItemID", "FacilityID"}),
                               secondary("ItemID", {"ItemID"}),
                               secondary("ItemName", {"ItemName", "ItemID"}),
                               secondary("FacilityIndex", {"FacilityID", "ItemID"}),
                               secondary("VendorIndex", {"PrimaryVendorID", "ItemID"}),
                               secondary("FacVendIndex",
                                         {"FacilityID", "PrimaryVendorID", "ItemID"}),
                               // The items replenished from an item (an
                               // item-scoped recalculation follows them).
                               secondary("ReOrderFromIndex", {"ReOrderFromID", "FacilityID"})}));
    }

    // 5: ledger entries.
    c.push_back(makeTable("tInventoryLedger",
                          {autoInc("LedgerID"), shortInt("EntryType"), alpha("Descriptor", 21),
                           timestamp("EntryDateTime"), timestamp("DateTime")},
                          {primary({"LedgerID"}),
                           secondary("EntryDateTime", {"EntryDateTime"}),
                           uniqueIndex("TransactionDateTime", {"DateTime"}),
                           descendingIndex("Descending",
                                           {"DateTime", "EntryDateTime", "LedgerID"})}));

    // 6: transfer lines.
    {
        // Seven leading fields; the 28 transfer value fields follow them.
        std::vector<FieldDef> f{longInt("LedgerID"),   autoInc("LineNumber"),
                                longInt("FromFacility"), longInt("ToFacility"),
                                number("ItemID"),      number("TransferQty"),
                                money("CostPer")};
        append(f, transferValues());
        c.push_back(makeTable(
            "tInventoryLedgerTransferList", std::move(f),
            {primary({"LedgerID", "LineNumber"}),
             secondary("ItemFacIndex", {"LedgerID", "ItemID", "FromFacility", "ToFacility"}),
             secondary("FacItemIndex", {"LedgerID", "FromFacility", "ToFacility", "ItemID"}),
             secondary("ItemFromFacIndex", {"ItemID", "FromFacility", "ToFacility"}),
             secondary("ItemToFacIndex", {"ItemID", "ToFacility", "FromFacility"}),
             secondary("LedgerItemFromFacIndex", {"LedgerID", "ItemID", "FromFacility"}),
             secondary("LedgerItemToFacIndex", {"LedgerID", "ItemID", "ToFacility"})}));
    }

    // 7: receiving lines.
    {
        // Receive lines name their facility column Facility, not FacilityID; receiveRows joins on
        // r.Facility for that reason.
        std::vector<FieldDef> f{longInt("LedgerID"), autoInc("LineNumber"), longInt("Facility"),
                                number("ItemID"),    number("ReceiveQ"),    money("TotalAmount")};
        append(f, receiveSalesValues());
        c.push_back(makeTable("tInventoryLedgerReceiveList", std::move(f),
                              {primary({"LedgerID", "LineNumber"}),
                               secondary("ItemFacIndex", {"LedgerID", "ItemID", "Facility"}),
                               secondary("FacItemIndex", {"LedgerID", "Facility", "ItemID"}),
                               secondary("ItemFacOnlyIndex", {"ItemID", "Facility"})}));
    }

    // 8: adjustment lines.
    c.push_back(makeTable(
        "tInventoryLedgerAdjustList",
        {longInt("LedgerID"),      autoInc("LineNumber"),    longInt("Facility"),
         number("ItemID"),         alpha("Reason", 30),      number("AdjustQ"),
         money("CostPer"),         number("NewQty"),         money("NewCostPerAvg"),
         money("NewCostPerLifo"),  money("NewCostPerFifo"),  money("NewAmtAvg"),
         money("NewAmtLifo"),      money("NewAmtFifo"),      number("OldQty"),
         money("OldCostPerAvg"),   money("OldCostPerLifo"),  money("OldCostPerFifo"),
         money("OldAmtAvg"),       money("OldAmtLifo"),      money("OldAmtFifo"),
         money("Amount")},
        {primary({"LedgerID", "LineNumber"}),
         secondary("ItemFacIndex", {"LedgerID", "ItemID", "Facility"}),
         secondary("FacItemIndex", {"LedgerID", "Facility", "ItemID"}),
         secondary("ItemFacOnlyIndex", {"ItemID", "Facility"})}));

    // 9: sales lines.
    {
        // Same layout as the receiving lines, but here the facility column is FacilityID and the
        // quantity and amount are SalesQty and SalesAmt.
        std::vector<FieldDef> f{longInt("LedgerID"), autoInc("LineNumber"), longInt("FacilityID"),
                                number("ItemID"),    number("SalesQty"),    money("SalesAmt")};
        append(f, receiveSalesValues());
        c.push_back(makeTable("tInventoryLedgerSalesList", std::move(f),
                              {primary({"LedgerID", "LineNumber"}),
                               secondary("ItemFacIndex", {"LedgerID", "ItemID", "FacilityID"}),
                               secondary("FacItemIndex", {"LedgerID", "FacilityID", "ItemID"}),
                               secondary("ItemFacOnlyIndex", {"ItemID", "FacilityID"})}));
    }

    // 10: purchase order headers.
    c.push_back(makeTable(
        "tInventoryPOList",
        {longInt("POID"),        alpha("Status", 12),     longInt("VendorID"),
         longInt("Facility"),    alpha("ShipName", 30),   alpha("ShipAdd1", 25),
         alpha("ShipAdd2", 25),  alpha("ShipCity", 25),   alpha("ShipState", 10),
         alpha("ShipZip", 10),   timestamp("Order Date"), timestamp("Receive Date"),
         alpha("Reason", 120),   logical("ItemsDeleted"), logical("ItemsModified")},
        {primary({"POID"}),
         secondary("StatusIndex", {"Status", "POID"}),
         secondary("VendorIndex", {"VendorID", "POID"}),
         secondary("FacVendIndex", {"Facility", "VendorID", "POID"})}));

    // 11: purchase order lines.
    c.push_back(makeTable(
        "tInventoryPO",
        {longInt("POID"),            number("ItemID"),           longInt("Facility"),
         longInt("VendorID"),        alpha("Order Unit", 20),    number("Order Qty"),
         number("Received Qty"),     money("Cost"),              timestamp("Order Date"),
         timestamp("Receive Date"),  alpha("Reason", 120),       alpha("Status", 12),
         number("ChangedQty"),       logical("QtyModified")},
        {primary({"POID", "ItemID", "Facility"}),
         secondary("POVendorIndex", {"POID", "VendorID", "ItemID"}),
         secondary("VendorIndex", {"VendorID", "POID"}),
         secondary("FacVendIndex", {"Facility", "VendorID", "POID"}),
         secondary("POVendFacIndex", {"POID", "VendorID", "Facility", "ItemID"})}));

    // 12: vendors.
    {
        // Same shape as facilities: id and name, then the fifteen address fields.
        std::vector<FieldDef> f{longInt("VendorID"), alpha("VendorName", 30)};
        append(f, addressFields());
        c.push_back(makeTable("tInventoryVendorList", std::move(f),
                              {primary({"VendorID"}), secondary("VendorName", {"VendorName"})}));
    }

    // 13: physical inventory lines.
    c.push_back(makeTable(
        "tInventoryPhysicalList",
        {longInt("LedgerID"),      autoInc("PhysicalID"),    number("ItemID"),
         longInt("FacilityID"),    money("CostPer"),         number("OldQty"),
         money("OldCostPerFifo"),  money("OldCostPerLifo"),  money("OldCostPerAvg"),
         money("OldTotalFifo"),    money("OldTotalLifo"),    money("OldTotalAvg"),
         number("NewQty"),         money("NewCostPerFifo"),  money("NewCostPerLifo"),
         money("NewCostPerAvg"),   money("NewTotalFifo"),    money("NewTotalLifo"),
         money("NewTotalAvg")},
        {primary({"LedgerID", "PhysicalID"}),
         secondary("ItemFacIndex", {"LedgerID", "ItemID", "FacilityID"}),
         secondary("FacItemIndex", {"LedgerID", "FacilityID", "ItemID"}),
         secondary("ItemFacOnlyIndex", {"ItemID", "FacilityID"})}));

    // 14: locations.
    c.push_back(makeTable("tInventoryLocationList",
                          {longInt("LocationID"), alpha("LocationName", 30),
                           longInt("LocatedAtID"), alpha("Comment1", 60), alpha("Comment2", 60),
                           alpha("Comment3", 60)},
                          {primary({"LocationID"}),
                           secondary("LocationName", {"LocationName"})}));

    // 15: polling settings per facility.
    c.push_back(makeTable("tInventoryPollingList",
                          {longInt("FacilityID"), memo("Machines"), logical("NewReports"),
                           logical("ExportPLU"), logical("ZXReports"), longInt("AreaReports"),
                           logical("ImportPLU")},
                          {primary({"FacilityID"})}));

    // 16: item types.
    c.push_back(makeTable(
        "tInventoryItemTypeList",
        {number("ItemTypeID"),       alpha("ItemTypeName", 30),  alpha("Mfg", 30),
         alpha("MfgsID", 30),        longInt("PrimaryVendorID"), longInt("SecondaryVendorID"),
         longInt("TertiaryVendorID"), longInt("LocationID"),     money("Price1"),
         money("Price2"),            money("Price3"),            money("Price4"),
         money("Price5"),            money("Price6"),            alpha("Comment1", 60),
         alpha("Comment2", 60),      alpha("Comment3", 60),      money("DefaultCost"),
         number("SalesUnit"),        alpha("ReOrderUnit1", 20),  number("PackageQty1"),
         alpha("ReOrderUnit2", 20),  number("PackageQty2"),      alpha("ReOrderUnit3", 20),
         number("PackageQty3"),      logical("Standing"),        number("StandingQty"),
         logical("LowPoint"),        number("ReOrderPoint"),     number("ReOrderQty"),
         logical("Changed"),         money("ProfitPercent1"),    money("ProfitPercent2"),
         money("ProfitPercent3"),    money("ProfitPercent4"),    money("ProfitPercent5"),
         money("ProfitPercent6"),    longInt("DepartmentID"),    logical("FractionalItem"),
         logical("NotExport"),       timestamp("DateFrom"),      timestamp("DateTo"),
         number("ReOrderFromID"),    logical("NotMaintain")},
        {primary({"ItemTypeID", "ItemTypeName"}),
         secondary("ItemTypeID", {"ItemTypeID"}),
         secondary("ItemTpyeName", {"ItemTypeName", "ItemTypeID"})}));

    // 17: departments.
    c.push_back(makeTable("tInventoryDepartmentList",
                          {longInt("DepartmentID"), alpha("DepartmentName", 30),
                           alpha("Comment1", 60), alpha("Comment2", 60), alpha("Comment3", 60)},
                          {primary({"DepartmentID"}),
                           secondary("DepartmentID", {"DepartmentID"}),
                           secondary("DepartmentName", {"DepartmentName", "DepartmentID"})}));

    // 18: super items.
    c.push_back(makeTable("tInventorySuperItemList",
                          {longInt("SuperItemID"), alpha("SuperItemName", 30)},
                          {primary({"SuperItemID"}),
                           secondary("SuperItemName", {"SuperItemName"})}));

    // 19: component items of super items; an item of a facility belongs to at
    // most one super item.
    c.push_back(makeTable("tInventorySuperKidsList",
                          {longInt("SuperItemID"), number("ItemID"), longInt("FacilityID")},
                          {primary({"SuperItemID", "ItemID", "FacilityID"}),
                           uniqueIndex("ItemFacIndex", {"ItemID", "FacilityID"})}));

    // 20: automatic super transfers.
    {
        // This table has no LedgerID; its rows are keyed by LineNumber alone and found by
        // DateTime.
        std::vector<FieldDef> f{autoInc("LineNumber"), timestamp("DateTime"),
                                number("FromItemID"),  number("ToItemID"),
                                longInt("FacilityID"), number("ItemID")};
        append(f, transferValues());
        c.push_back(makeTable(
            "tInventorySuperAutoTransferList", std::move(f),
            {primary({"LineNumber"}),
             secondary("ItemFacIndex", {"LineNumber", "FromItemID", "ToItemID", "FacilityID"}),
             secondary("FacItemIndex", {"LineNumber", "FacilityID", "FromItemID", "ToItemID"}),
             secondary("FromItemFacIndex", {"FromItemID", "FacilityID"}),
             secondary("ToItemFacIndex", {"ToItemID", "FacilityID"}),
             // The transfers of one entry's replenishment pass (an item-scoped
             // recalculation looks at them).
             secondary("DateTimeIndex", {"DateTime"})}));
    }

    // 21: manual super transfer lines.
    {
        // Like the transfer lines, but with FromItemID and ToItemID of one facility instead of two
        // facilities.
        std::vector<FieldDef> f{longInt("LedgerID"),   autoInc("LineNumber"),
                                number("FromItemID"),  number("ToItemID"),
                                longInt("FacilityID"), number("ItemID"),
                                number("TransferQty"), money("CostPer")};
        append(f, transferValues());
        c.push_back(makeTable(
            "tInventorySuperManualTransferList", std::move(f),
            {primary({"LedgerID", "LineNumber"}),
             secondary("ItemFacIndex", {"LedgerID", "FromItemID", "ToItemID", "FacilityID"}),
             secondary("FacItemIndex", {"LedgerID", "FacilityID", "FromItemID", "ToItemID"}),
             secondary("FromItemFacIndex", {"FromItemID", "FacilityID"}),
             secondary("ToItemFacIndex", {"ToItemID", "FacilityID"}),
             secondary("LedgerFromItemFacIndex", {"LedgerID", "FromItemID", "FacilityID"}),
             secondary("LedgerToItemFacIndex", {"LedgerID", "ToItemID", "FacilityID"})}));
    }

    // Returned by value; catalogue() keeps the only copy that the lookups use.
    return c;
}

}  // namespace

// Case-insensitive, so "itemid" finds ItemID. The first match wins, and -1 means no such field.
int TableDef::fieldIndex(std::string_view field) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (equalNoCase(fields[i].name, field)) return static_cast<int>(i);
    return -1;
}

// The throwing form of fieldIndex. The returned reference points into the table's own fields and
// is valid as long as the TableDef is.
const FieldDef& TableDef::field(std::string_view f) const {
    int n = fieldIndex(f);
    if (n < 0) throw CatalogueError("The table " + name + " has no field " + std::string(f));
    return fields[static_cast<size_t>(n)];
}

// The first index marked primary, or nullptr for a table built without one, such as tInventory.
const IndexDef* TableDef::primaryKey() const {
    for (const IndexDef& ix : indexes)
        if (ix.primary) return &ix;
    return nullptr;
}

// Skips the primary index, so its empty name never matches; only named secondary or unique indexes
// are found, case-insensitively.
const IndexDef* TableDef::index(std::string_view n) const {
    for (const IndexDef& ix : indexes)
        if (!ix.primary && equalNoCase(ix.name, n)) return &ix;
    return nullptr;
}

// Built once on the first call, by C++'s thread-safe initialization of function-local statics. If
// buildCatalogue throws, the exception propagates and the next call tries again.
const std::vector<TableDef>& catalogue() {
    static const std::vector<TableDef> tables = buildCatalogue();
    return tables;
}

// A trailing .DB in any case is ignored, so tInventoryLedger.db finds tInventoryLedger. The suffix
// is only stripped from names longer than three characters. The error message quotes the name as
// it was given.
const TableDef& table(std::string_view name) {
    std::string_view bare = name;
    if (bare.size() > 3 && equalNoCase(bare.substr(bare.size() - 3), ".DB"))
        bare.remove_suffix(3);
    for (const TableDef& t : catalogue())
        if (equalNoCase(t.name, bare)) return t;
    throw CatalogueError("The table " + std::string(name) + " is not in the catalogue");
}

// For example, facility 3 with FIFO gives 3.FIFOHistory; every method other than FIFO gives
// LIFOHistory.
std::string layerTableName(int facilityId, LayerMethod method) {
    return std::to_string(facilityId) +
           (method == LayerMethod::FIFO ? ".FIFOHistory" : ".LIFOHistory");
}

// Built afresh on each call and never added to catalogue(), so table() cannot find a layer table.
TableDef layerTable(int facilityId, LayerMethod method) {
    return makeTable(layerTableName(facilityId, method),
                     {autoInc("HistoryID"), number("ItemID"), number("Quantity"), money("Amount"),
                      money("CostPerUnit")},
                     {primary({"HistoryID"}), secondary("ItemIndex", {"ItemID"})});
}

// Counts every byte except UTF-8 continuation bytes, whose top two bits are 10. That gives the
// number of code points: "né" is three bytes but a length of 2.
std::size_t textLength(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

void checkTextSize(const TableDef& def, const FieldDef& field, std::string_view text) {
    // Only alpha fields have a limit; memo and the other types pass whatever their length.
    if (field.type != FieldType::Alpha) return;
    // The limit is in characters, not bytes. A State value (size 10) of eleven characters throws
    // FieldSizeError; ten multi-byte characters pass.
    if (textLength(text) > static_cast<std::size_t>(field.size))
        throw FieldSizeError("The value for " + field.name + " is longer than its " +
                             std::to_string(field.size) + " characters");
}

void checkTextSize(const TableDef& def, std::string_view field, std::string_view text) {
    // An unknown field name throws CatalogueError from field() before the size is checked.
    checkTextSize(def, def.field(field), text);
}

std::string sqlIndexName(const TableDef& def, const IndexDef& index) {
    // For example, tInventoryItemList with ItemName gives tInventoryItemList.ItemName.
    return def.name + "." + index.name;
}

// Every field in catalogue order, each one quoted by the database layer and separated by ", ".
std::string columnList(const TableDef& def) {
    std::string out;
    for (const FieldDef& f : def.fields) {
        if (!out.empty()) out += ", ";
        out += db::Database::quote(f.name);
    }
    return out;
}

// Gives a complete ORDER BY for reading a table in index order; with no index it uses the primary
// key. The index's fields come first, each one DESC when the index is descending. A unique index
// already orders fully, so it stops there; the primary key always stops there. Otherwise the
// primary key fields not yet listed are added as tie-breakers. For example, items by ItemName
// {ItemName, ItemID} get FacilityID added. The ledger's Descending index already holds LedgerID,
// so nothing is added to it.
std::string orderByColumns(const TableDef& def, const IndexDef* index) {
    const IndexDef* pk = def.primaryKey();
    if (!index) index = pk;
    std::string out;
    auto add = [&](int n, bool desc) {
        if (!out.empty()) out += ", ";
        out += db::Database::quote(def.fields[static_cast<size_t>(n)].name);
        if (desc) out += " DESC";
    };
    if (index)
        for (int n : index->fields) add(n, index->descending);
    if (index && index->unique) return out;
    if (pk) {
        for (int n : pk->fields)
            if (std::find(index->fields.begin(), index->fields.end(), n) == index->fields.end())
                add(n, index->descending);
    } else {
        if (!out.empty()) out += ", ";
        out += index && index->descending ? "rowid DESC" : "rowid";
    }
    return out;
}

// The first AutoInc field's position, or -1 when there is none. For example, tInventoryLedger
// gives 0 (LedgerID) and the line tables give 1 (LineNumber).
int autoIncField(const TableDef& def) {
    for (size_t i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].type == FieldType::AutoInc) return static_cast<int>(i);
    return -1;
}

}  // namespace arvo::store
