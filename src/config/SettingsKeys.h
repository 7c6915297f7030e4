// Every key of the settings file with its section, kind and default, so
// that all readers of a key fall back to the same default.
//
// A key is a section, an optional prefix and a name; the key text is the
// prefix followed by the name. Keys that are built from a prefix and a
// suffix (the record windows' keys of section Maintenance, the report keys
// of section Reports) take the default of the suffix unless a named
// constant below says otherwise. Where two readers of one key fall back to
// different defaults, both are given as constants named after their reader.
//
//   int mask = keys::read(keys::entityKeys(keys::Entity::Item).ExportFields);
//   keys::write(keys::reportKey(keys::report::Sales, keys::suffix::FromDate), t);
//
// read() and write() open the key's section for the one call; the forms
// taking an open Settings reuse it and require it to be on the key's
// section (std::invalid_argument otherwise). Errors as in Settings.h.
#pragma once

#include <string>

#include "config/Settings.h"

namespace arvo::keys {

inline constexpr const char* kGeneral = "General";
inline constexpr const char* kPolling = "Polling";
inline constexpr const char* kBackup = "Backup";
inline constexpr const char* kMaintenance = "Maintenance";
inline constexpr const char* kSuper = "Super";
inline constexpr const char* kLedger = "Ledger";
inline constexpr const char* kPOs = "POs";
inline constexpr const char* kPhysical = "Physical";
inline constexpr const char* kReports = "Reports";

template <class T>
struct Key {
    const char* section;
    const char* name;
    T def;
    const char* prefix = "";
    std::string key() const { return std::string(prefix) + name; }
};
using BoolKey = Key<bool>;
using IntKey = Key<int>;
using FloatKey = Key<double>;
using StringKey = Key<const char*>;

// Date-times default to the current date and time, taken at the read.
struct DateTimeKey {
    const char* section;
    const char* name;
    const char* prefix = "";
    std::string key() const { return std::string(prefix) + name; }
};

// A bound of an identifier range: stored as an integer, or as a float for
// items, whose identifiers (PLU numbers) are floats.
struct IdKey {
    const char* section;
    const char* name;
    double def;
    bool isFloat;
    const char* prefix = "";
    std::string key() const { return std::string(prefix) + name; }
};

bool read(const BoolKey& k);
int read(const IntKey& k);
double read(const FloatKey& k);
std::string read(const StringKey& k);
Timestamp read(const DateTimeKey& k);
double read(const IdKey& k);

bool read(const Settings& s, const BoolKey& k);
int read(const Settings& s, const IntKey& k);
double read(const Settings& s, const FloatKey& k);
std::string read(const Settings& s, const StringKey& k);
Timestamp read(const Settings& s, const DateTimeKey& k);
double read(const Settings& s, const IdKey& k);

void write(const BoolKey& k, bool value);
void write(const IntKey& k, int value);
void write(const FloatKey& k, double value);
void write(const StringKey& k, const std::string& value);
void write(const DateTimeKey& k, Timestamp value);
// Integer bounds are rounded and limited to the 32-bit range.
void write(const IdKey& k, double value);

void write(Settings& s, const BoolKey& k, bool value);
void write(Settings& s, const IntKey& k, int value);
void write(Settings& s, const FloatKey& k, double value);
void write(Settings& s, const StringKey& k, const std::string& value);
void write(Settings& s, const DateTimeKey& k, Timestamp value);
void write(Settings& s, const IdKey& k, double value);

// --- General --------------------------------------------------------------
inline constexpr IntKey CostingSystem{kGeneral, "CostingSystem", 0};  // 0 FIFO, 1 LIFO, 2 average
inline constexpr BoolKey Margin{kGeneral, "Margin", false};
inline constexpr BoolKey MaintainUPC{kGeneral, "MaintainUPC", false};

// --- Polling --------------------------------------------------------------
inline constexpr BoolKey CheckCRS{kPolling, "CheckCRS", false};
inline constexpr BoolKey CheckSamsung{kPolling, "CheckSamsung", false};
inline constexpr BoolKey CheckSharp{kPolling, "CheckSharp", false};
inline constexpr BoolKey CheckTEC{kPolling, "CheckTEC", false};
inline constexpr StringKey CRSExeLocation{kPolling, "CRSExeLocation", ""};
inline constexpr StringKey SamsungExeLocation{kPolling, "SamsungExeLocation", ""};
inline constexpr StringKey SharpExeLocation{kPolling, "SharpExeLocation", ""};
inline constexpr StringKey TECExeLocation{kPolling, "TECExeLocation", ""};

// --- Backup ---------------------------------------------------------------
inline constexpr BoolKey BackupOnExit{kBackup, "BackupOnExit", true};
inline constexpr BoolKey BackupOptionsShow{kBackup, "BackupOptionsShow", true};
// A relative path counts from the current folder.
inline constexpr StringKey BackupFilesLocation{kBackup, "BackupFilesLocation", "Inventory Backup"};

// --- Ledger (last-used transaction import files) ---------------------------
inline constexpr StringKey TransferFileName{kLedger, "TransferFileName", ""};
inline constexpr StringKey SalesFileName{kLedger, "SalesFileName", ""};
inline constexpr StringKey PhysicalFileName{kLedger, "PhysicalFileName", ""};
inline constexpr IntKey TransferFileFormat{kLedger, "TransferFileFormat", 0};
inline constexpr IntKey SalesFileFormat{kLedger, "SalesFileFormat", 0};
inline constexpr IntKey PhysicalFileFormat{kLedger, "PhysicalFileFormat", 0};

// --- POs, Physical ----------------------------------------------------------
inline constexpr BoolKey ViewDelete{kPOs, "ViewDelete", true};
inline constexpr BoolKey PrintOnHand{kPhysical, "PrintOnHand", true};

// --- Maintenance: the record windows' keys, entity prefix + suffix ----------
enum class Entity { Facility, Department, Item, ItemType, Location, SuperItem, Vendor };

struct EntityKeys {
    IntKey ExportFields;  // bit mask of exported fields
    StringKey ExportFileName;
    IdKey ExportFrom, ExportTo;
    IntKey ExportType;  // 0 default name and format, 1 custom
    BoolKey ExportShow;
    StringKey ImportFileName;
    IntKey ImportType;  // 0 default name, 1 custom
    BoolKey ImportShow;
    IntKey PrintFields;  // bit mask of printed fields
    IdKey PrintFrom, PrintTo;
    BoolKey PrintShow;
};

struct EntityDefaults {
    const char* prefix;
    int exportFields;
    double exportTo;
    int printFields;
    double printTo;
    const char* fileName;  // default export and import file, relative to the current folder
};

// Indexed by Entity. Masks at or above 2^31 are given as the 32-bit values
// they are stored as.
inline constexpr EntityDefaults kEntityDefaults[] = {
    {"Facility", 131071, 999999, 131071, 999999, "Inventory Exports/tInventoryFacilityList.txt"},
    {"Department", 31, 999999999, 28, 999999999, "Inventory Exports/tInventoryDepartmentList.txt"},
    {"Item", -1, 99999999999999.0, -1, 99999999999999.0, "Inventory Exports/tInventoryItemList.txt"},
    {"ItemType", static_cast<int>(3221225471u), 999999999, 2147483647, 999999999,
     "Inventory Exports/tInventoryItemTypeList.txt"},
    {"Location", 63, 999999, 63, 999999, "Inventory Exports/tInventoryLocationList.txt"},
    {"SuperItem", 15, 999999, 7, 999999, "Inventory Exports/tInventorySuperItemList.txt"},
    {"Vendor", 131071, 999999, 131071, 999999, "Inventory Exports/tInventoryVendorList.txt"},
};

constexpr const char* entityPrefix(Entity e) { return kEntityDefaults[static_cast<int>(e)].prefix; }

constexpr EntityKeys entityKeys(Entity e) {
    const EntityDefaults& d = kEntityDefaults[static_cast<int>(e)];
    const char* p = d.prefix;
    const bool f = e == Entity::Item;
    return EntityKeys{
        IntKey{kMaintenance, "ExportFields", d.exportFields, p},
        StringKey{kMaintenance, "ExportFileName", d.fileName, p},
        IdKey{kMaintenance, "ExportFrom", 1, f, p},
        IdKey{kMaintenance, "ExportTo", d.exportTo, f, p},
        IntKey{kMaintenance, "ExportType", 0, p},
        BoolKey{kMaintenance, "ExportShow", true, p},
        StringKey{kMaintenance, "ImportFileName", d.fileName, p},
        IntKey{kMaintenance, "ImportType", 0, p},
        BoolKey{kMaintenance, "ImportShow", true, p},
        IntKey{kMaintenance, "PrintFields", d.printFields, p},
        IdKey{kMaintenance, "PrintFrom", 1, f, p},
        IdKey{kMaintenance, "PrintTo", d.printTo, f, p},
        BoolKey{kMaintenance, "PrintShow", true, p},
    };
}

// Keys whose readers disagree on the default. entityKeys() carries the
// first of each pair.
// DepartmentPrintFields: the reports and the department window's print /
// the department print options window.
inline constexpr IntKey DepartmentPrintFieldsReports{kMaintenance, "PrintFields", 28, "Department"};
inline constexpr IntKey DepartmentPrintFieldsOptions{kMaintenance, "PrintFields", 0, "Department"};
// SuperItemPrintFields: the report and the super item window's print / the
// print options window and the super item list's print.
inline constexpr IntKey SuperItemPrintFieldsReports{kMaintenance, "PrintFields", 7, "SuperItem"};
inline constexpr IntKey SuperItemPrintFieldsOptions{kMaintenance, "PrintFields", 131071, "SuperItem"};
// ItemTypePrintFrom: the item type print options window (1 elsewhere).
inline constexpr IdKey ItemTypePrintFromOptions{kMaintenance, "PrintFrom", 0, false, "ItemType"};

// Further keys of section Maintenance.
inline constexpr IntKey ItemExportFields2{kMaintenance, "ItemExportFields2", 1048575};
inline constexpr IntKey ItemTypeExportFields2{kMaintenance, "ItemTypeExportFields2", 1023};
inline constexpr IntKey ItemPrintFields2{kMaintenance, "ItemPrintFields2", 8388607};
inline constexpr IntKey ItemPrintFields2FullLayout{kMaintenance, "ItemPrintFields2", 31};  // full item report layout
inline constexpr IntKey ItemPrintFromFac{kMaintenance, "ItemPrintFromFac", 1};
inline constexpr IntKey ItemPrintToFac{kMaintenance, "ItemPrintToFac", 999999999};
inline constexpr BoolKey ItemPrintShort{kMaintenance, "ItemPrintShort", false};
inline constexpr BoolKey ItemMarkChanged{kMaintenance, "ItemMarkChanged", false};
inline constexpr BoolKey ItemDifferentNames{kMaintenance, "ItemDifferentNames", false};
// ChangesOnly: the Preferences window / the item export to the registers.
inline constexpr BoolKey ChangesOnlyPreferences{kMaintenance, "ChangesOnly", true};
inline constexpr BoolKey ChangesOnlyRegisterExport{kMaintenance, "ChangesOnly", false};

// --- Super (the super item breakdown report) --------------------------------
// SuperItemPrintFields: the report / its options window.
inline constexpr IntKey BreakdownPrintFieldsReport{kSuper, "SuperItemPrintFields", 7};
inline constexpr IntKey BreakdownPrintFieldsOptions{kSuper, "SuperItemPrintFields", 131071};
inline constexpr IntKey BreakdownPrintFrom{kSuper, "SuperItemPrintFrom", 1};
inline constexpr IntKey BreakdownPrintTo{kSuper, "SuperItemPrintTo", 999999};

// --- Reports: report prefix + suffix -----------------------------------------
namespace report {
inline constexpr const char* Adjust = "Adjust";
inline constexpr const char* Receive = "Receive";
inline constexpr const char* Sales = "Sales";
inline constexpr const char* Transfer = "Transfer";
inline constexpr const char* Item = "Item";  // item transaction report
inline constexpr const char* Top = "Top";
inline constexpr const char* TopCost = "TopCost";
inline constexpr const char* Low = "Low";
inline constexpr const char* ItemByDept = "ItemByDept";
inline constexpr const char* CustomItemByDept = "CustomItemByDept";
inline constexpr const char* ItemListByDept = "ItemListByDept";
inline constexpr const char* ItemShort = "ItemShort";
inline constexpr const char* ItemNearShort = "ItemNearShort";
inline constexpr const char* OnHand = "OnHand";
inline constexpr const char* Physical = "Physical";  // count form
inline constexpr const char* OpenPO = "OpenPO";
inline constexpr const char* PendPO = "PendPO";
inline constexpr const char* Received = "Received";
inline constexpr const char* ItemBySuper = "ItemBySuper";
}  // namespace report

// Suffixes with their defaults; use them through reportKey().
namespace suffix {
inline constexpr BoolKey FacilityAll{kReports, "FacilityAll", true};
inline constexpr BoolKey VendorAll{kReports, "VendorAll", true};
inline constexpr BoolKey PLUAll{kReports, "PLUAll", true};
inline constexpr BoolKey DepartmentAll{kReports, "DepartmentAll", true};
inline constexpr BoolKey QtyAll{kReports, "QtyAll", true};
inline constexpr IntKey FacilityFrom{kReports, "FacilityFrom", 0};
inline constexpr IntKey FacilityTo{kReports, "FacilityTo", 0};
inline constexpr IntKey VendorFrom{kReports, "VendorFrom", 0};
inline constexpr IntKey VendorTo{kReports, "VendorTo", 0};
inline constexpr IntKey DepartmentFrom{kReports, "DepartmentFrom", 0};
inline constexpr IntKey DepartmentTo{kReports, "DepartmentTo", 0};
inline constexpr FloatKey PLUFrom{kReports, "PLUFrom", 0};
inline constexpr FloatKey PLUTo{kReports, "PLUTo", 0};
inline constexpr DateTimeKey FromDate{kReports, "FromDate"};
inline constexpr DateTimeKey ToDate{kReports, "ToDate"};
inline constexpr IntKey OrderBy1{kReports, "OrderBy1", 2};
inline constexpr IntKey OrderBy2{kReports, "OrderBy2", 0};
inline constexpr IntKey OrderBy3{kReports, "OrderBy3", 1};
inline constexpr IntKey SortBy1{kReports, "SortBy1", 0};
inline constexpr IntKey SortBy2{kReports, "SortBy2", 0};
inline constexpr IntKey SortBy3{kReports, "SortBy3", 0};
inline constexpr IntKey Sort{kReports, "Sort", 0};
inline constexpr IntKey ItemsSort{kReports, "ItemsSort", 0};
inline constexpr BoolKey Consolidate{kReports, "Consolidate", true};
inline constexpr IntKey Items{kReports, "Items", 100};
inline constexpr BoolKey AllItems{kReports, "AllItems", false};
// Source and destination facility ranges of the transfer report.
inline constexpr BoolKey FacilityFromAll{kReports, "FacilityFromAll", true};
inline constexpr IntKey FacilityFromFrom{kReports, "FacilityFromFrom", 0};
inline constexpr IntKey FacilityFromTo{kReports, "FacilityFromTo", 0};
inline constexpr BoolKey FacilityToAll{kReports, "FacilityToAll", true};
inline constexpr IntKey FacilityToFrom{kReports, "FacilityToFrom", 0};
inline constexpr IntKey FacilityToTo{kReports, "FacilityToTo", 0};
// On-hand report quantity range.
inline constexpr FloatKey GreaterThan{kReports, "GreaterThan", 0};
inline constexpr FloatKey LessThan{kReports, "LessThan", 0};
// Received purchase orders report.
inline constexpr BoolKey ExportNew{kReports, "ExportNew", false};
// Super item range of the items by super item report.
inline constexpr BoolKey All{kReports, "All", true};
inline constexpr IntKey From{kReports, "From", 0};
inline constexpr IntKey To{kReports, "To", 0};
}  // namespace suffix

template <class K>
constexpr K reportKey(const char* prefix, K suffixKey) {
    suffixKey.prefix = prefix;
    return suffixKey;
}

// Item transaction report: its facility ranges are floats, with one set of
// defaults in the options window and another in the report.
inline constexpr FloatKey ItemFacilityFromFromOptions{kReports, "FacilityFromFrom", 1, "Item"};
inline constexpr FloatKey ItemFacilityFromFromReport{kReports, "FacilityFromFrom", 0, "Item"};
inline constexpr FloatKey ItemFacilityFromToOptions{kReports, "FacilityFromTo", 1, "Item"};
inline constexpr FloatKey ItemFacilityFromToReport{kReports, "FacilityFromTo", 99999999999999.0, "Item"};
inline constexpr FloatKey ItemFacilityToFromOptions{kReports, "FacilityToFrom", 1, "Item"};
inline constexpr FloatKey ItemFacilityToFromReport{kReports, "FacilityToFrom", 0, "Item"};
inline constexpr FloatKey ItemFacilityToToOptions{kReports, "FacilityToTo", 1, "Item"};
inline constexpr FloatKey ItemFacilityToToReport{kReports, "FacilityToTo", 99999999999999.0, "Item"};
// Items by department list: the options window / the report.
inline constexpr IntKey ItemListByDeptDepartmentToOptions{kReports, "DepartmentTo", 999999999, "ItemListByDept"};
inline constexpr IntKey ItemListByDeptDepartmentToReport{kReports, "DepartmentTo", 0, "ItemListByDept"};

// Single keys of section Reports.
inline constexpr FloatKey NearShort{kReports, "NearShort", 20};  // "Item Near Short %", at most 100
inline constexpr BoolKey Consolidate{kReports, "Consolidate", true};  // top items report
inline constexpr BoolKey AllLoc{kReports, "AllLoc", true};
inline constexpr FloatKey LocationFrom{kReports, "LocationFrom", 0};
inline constexpr FloatKey LocationTo{kReports, "LocationTo", 0};
inline constexpr BoolKey ExportRpt{kReports, "ExportRpt", true};
inline constexpr BoolKey ExportLowReport{kReports, "ExportLowReport", true};
inline constexpr BoolKey ExportItemByDept{kReports, "ExportItemByDept", true};
inline constexpr BoolKey CustomExportItemByDept{kReports, "CustomExportItemByDept", true};
inline constexpr BoolKey ExportSales{kReports, "ExportSales", true};
inline constexpr BoolKey SuperExport{kReports, "SuperExport", true};

}  // namespace arvo::keys
