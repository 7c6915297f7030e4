/*
 * Builds, once, a catalogue of settings keys: for each one its section, name, kind, default text,
 * meaning, allowed range and, for coded integers, the named choices. build() fills a Builder in a
 * fixed order: general, polling, backup, ledger, purchase orders, physical count, the per-entity
 * maintenance keys, super items, then the reports. catalogue() keeps the result for the rest of
 * the run. findKey and knownSection look keys and sections up without regard to case, and
 * rangeText and describe turn an entry into text for the user. writeChecked checks typed text
 * against an entry and stores it through a Settings object, throwing SettingsError with the
 * allowed range when the text does not fit.
 */
#include "config/SettingsCatalogue.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "config/SettingsKeys.h"
#include "platform/DateTime.h"

namespace arvo::keys {

namespace {

// Largest int. It is the upper bound of whole-number identifiers and counts, and also of the float
// location range.
constexpr double kIntMax = 2147483647.0;
// Upper bound of item numbers, which are kept as floats. At fourteen nines it stays below 1e15, so
// numberText prints it as a whole number.
constexpr double kItemIdMax = 99999999999999.0;
// Magnitude bound of the quantity thresholds, which also take negative values down to its
// negation.
constexpr double kQuantityMax = 99999999999999.0;

// Each byte goes through toupper on its own, after a cast to unsigned char because a negative char
// is undefined for toupper. Texts of different lengths never match.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Strips only spaces and tabs from both ends. A text of nothing but blanks, or an empty one, gives
// an empty string, and line breaks are kept.
std::string trimmed(std::string_view s) {
    const char* ws = " \t";
    std::size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(ws) - b + 1));
}

// Whole values below 1e15 in magnitude print as plain integers: 20.0 gives "20" and INT32_MIN
// gives "-2147483648". Shortest to_chars output would otherwise turn 1e14 into "1e+14". Other
// values take to_chars' shortest round-trip text, so 0.5 gives "0.5".
std::string numberText(double v) {
    if (std::fabs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Collects KeyInfo entries in the order they are added, which is the order findKey searches. Each
// helper returns a reference to the new last entry so the caller can set otherDef or bounds on it.
// That reference must be used before the next add, because push_back may move the vector's
// storage.
class Builder {
public:
    std::vector<KeyInfo> keys;

    // Every helper goes through here. Integer keys get the full 32-bit span INT32_MIN..UINT32_MAX,
    // which rangeText reports as a bit mask; integer() and coded() then narrow it.
    KeyInfo& add(std::string section, std::string key, Kind kind, std::string def, std::string meaning) {
        KeyInfo k;
        k.section = std::move(section);
        k.key = std::move(key);
        k.kind = kind;
        k.def = std::move(def);
        k.meaning = std::move(meaning);
        if (kind == Kind::Integer) {
            // Bit masks and plain integers: the 32-bit values the file holds.
            k.min = INT32_MIN;
            k.max = UINT32_MAX;
        }
        keys.push_back(std::move(k));
        return keys.back();
    }
    // The default is stored as the same TRUE/FALSE text the settings file uses.
    KeyInfo& boolean(std::string section, std::string key, bool def, std::string meaning) {
        return add(std::move(section), std::move(key), Kind::Boolean, def ? "TRUE" : "FALSE", std::move(meaning));
    }
    // The default is kept as decimal text, and the given bounds replace the 32-bit span set by
    // add.
    KeyInfo& integer(std::string section, std::string key, long long def, double min, double max, std::string meaning) {
        KeyInfo& k = add(std::move(section), std::move(key), Kind::Integer, std::to_string(def), std::move(meaning));
        k.min = min;
        k.max = max;
        return k;
    }
    // A mask keeps add's full 32-bit span, so writeChecked accepts both the signed and the
    // unsigned spelling of a value.
    KeyInfo& mask(std::string section, std::string key, long long def, std::string meaning) {
        return add(std::move(section), std::move(key), Kind::Integer, std::to_string(def), std::move(meaning));
    }
    // The default goes through numberText, so 20 is kept as "20" rather than to_string's
    // "20.000000".
    KeyInfo& real(std::string section, std::string key, double def, double min, double max, std::string meaning) {
        KeyInfo& k = add(std::move(section), std::move(key), Kind::Float, numberText(def), std::move(meaning));
        k.min = min;
        k.max = max;
        return k;
    }
    KeyInfo& text(std::string section, std::string key, std::string def, std::string meaning) {
        return add(std::move(section), std::move(key), Kind::String, std::move(def), std::move(meaning));
    }
    // Date keys get an empty default text, and their kind alone decides how writeChecked checks
    // them.
    KeyInfo& date(std::string section, std::string key, std::string meaning) {
        return add(std::move(section), std::move(key), Kind::DateTime, "", std::move(meaning));
    }
    // min and max come from the first and last choice, so choices must be non-empty and listed in
    // ascending value. writeChecked also requires an exact listed value, so numbers between
    // choices are refused.
    KeyInfo& coded(std::string section, std::string key, int def, std::vector<Choice> choices, std::string meaning) {
        KeyInfo& k = add(std::move(section), std::move(key), Kind::Integer, std::to_string(def), std::move(meaning));
        k.choices = std::move(choices);
        k.min = k.choices.front().value;
        k.max = k.choices.back().value;
        return k;
    }
    // An identifier bound: a whole number, or a float for item numbers.
    KeyInfo& id(std::string section, std::string key, double def, bool isFloat, std::string meaning) {
        // Item identifiers (isFloat) run from 0 to kItemIdMax as floats. Others are ints from 0 to
        // kIntMax, with the default truncated toward zero.
        return isFloat ? real(std::move(section), std::move(key), def, 0, kItemIdMax, std::move(meaning))
                       : integer(std::move(section), std::move(key), static_cast<long long>(def), 0, kIntMax,
                                 std::move(meaning));
    }
};

// Choice lists shared by many keys. Each holds the value, its meaning for rangeText and describe,
// and the words writeChecked accepts instead of the number; typing "custom" stores 1.
const std::vector<Choice> kCustomChoice = {{0, "default", {"default"}}, {1, "custom", {"custom"}}};
const std::vector<Choice> kHeaderChoice = {{0, "no field headers", {"noheader"}}, {1, "field headers", {"header"}}};

// Lower-case word used inside the meanings. An Entity value outside the listed ones gives an empty
// word.
const char* entityName(Entity e) {
    switch (e) {
    case Entity::Facility: return "facility";
    case Entity::Department: return "department";
    case Entity::Item: return "item";
    case Entity::ItemType: return "item type";
    case Entity::Location: return "location";
    case Entity::SuperItem: return "super item";
    case Entity::Vendor: return "vendor";
    }
    return "";
}

// Adds the same thirteen maintenance keys for each entity, from pExportFields through pPrintShow,
// where p is the prefix from kEntityDefaults. That table is indexed by the enum's integer value,
// so its order must follow the enum's. Only the Item ranges are floats.
void addEntityKeys(Builder& b) {
    for (Entity e : {Entity::Facility, Entity::Department, Entity::Item, Entity::ItemType, Entity::Location,
                     Entity::SuperItem, Entity::Vendor}) {
        const EntityDefaults& d = kEntityDefaults[static_cast<int>(e)];
        const std::string p = d.prefix, what = entityName(e);
        const bool f = e == Entity::Item;
        b.mask(kMaintenance, p + "ExportFields", d.exportFields, "bit mask of the " + what + " fields exported");
        b.text(kMaintenance, p + "ExportFileName", d.fileName, "last " + what + " export file");
        b.id(kMaintenance, p + "ExportFrom", 1, f, "first " + what + " exported");
        b.id(kMaintenance, p + "ExportTo", d.exportTo, f, "last " + what + " exported");
        b.coded(kMaintenance, p + "ExportType", 0, kCustomChoice,
                what + " export: the default file name and format, or a custom name, range and field set");
        b.boolean(kMaintenance, p + "ExportShow", true, "show the " + what + " export options window");
        b.text(kMaintenance, p + "ImportFileName", d.fileName, "last " + what + " import file");
        b.coded(kMaintenance, p + "ImportType", 0, kCustomChoice, what + " import: the default file name or a custom one");
        b.boolean(kMaintenance, p + "ImportShow", true, "show the " + what + " import options window");
        // pf, and from below, are used at once, before the next add can move the vector.
        KeyInfo& pf = b.mask(kMaintenance, p + "PrintFields", d.printFields, "bit mask of the " + what + " fields printed");
        // otherDef records, as text for the user, a different default that another place uses for
        // the same key. Nothing here checks it.
        if (e == Entity::Department) pf.otherDef = "0 in the department print options window";
        if (e == Entity::SuperItem) pf.otherDef = "131071 in the print options window and the super item list's print";
        KeyInfo& from = b.id(kMaintenance, p + "PrintFrom", 1, f, "first " + what + " printed");
        if (e == Entity::ItemType) from.otherDef = "0 in the item type print options window";
        b.id(kMaintenance, p + "PrintTo", d.printTo, f, "last " + what + " printed");
        b.boolean(kMaintenance, p + "PrintShow", true, "show the " + what + " print options window");
    }
    // Only item and item type have a second field mask, so these keys are added after the loop.
    b.mask(kMaintenance, "ItemExportFields2", 1048575, "second bit mask of item export fields (beyond the first 32)");
    b.mask(kMaintenance, "ItemTypeExportFields2", 1023, "second bit mask of item type export fields");
    b.mask(kMaintenance, "ItemPrintFields2", 8388607, "second bit mask of item print fields").otherDef =
        "31 in the full item report layout";
    // The facility range of the item printout is plain ints, even though item ranges are floats.
    b.integer(kMaintenance, "ItemPrintFromFac", 1, 0, kIntMax, "first facility of the item printout");
    b.integer(kMaintenance, "ItemPrintToFac", 999999999, 0, kIntMax, "last facility of the item printout");
    b.boolean(kMaintenance, "ItemPrintShort", false, "print the short item report instead of the full one");
    b.boolean(kMaintenance, "ItemMarkChanged", false, "the item import marks every imported item as changed");
    b.boolean(kMaintenance, "ItemDifferentNames", false, "items may have different names from one facility to the next");
    b.boolean(kMaintenance, "ChangesOnly", true, "export only items marked as changed to the registers").otherDef =
        "FALSE in the export to the registers";
}

// The report keys: a prefix and the suffixes it takes.
void addReportKeys(Builder& b) {
    using Make = void (*)(Builder&, const std::string& key, const std::string& report);
    // Each suffix maps to a captureless lambda, convertible to the Make function pointer. The
    // lambda adds one Reports key with the suffix's kind, range and meaning tail, and the report
    // name goes before the tail. So "FacilityFrom" for "sales report" gives key SalesFacilityFrom
    // with meaning "sales report: first facility".
    static const std::vector<std::pair<std::string, Make>> suffixes = {
        {"FacilityAll", [](Builder& b, const std::string& k, const std::string& r) { b.boolean(kReports, k, true, r + ": all facilities"); }},
        {"VendorAll", [](Builder& b, const std::string& k, const std::string& r) { b.boolean(kReports, k, true, r + ": all vendors"); }},
        {"PLUAll", [](Builder& b, const std::string& k, const std::string& r) { b.boolean(kReports, k, true, r + ": all items"); }},
        {"DepartmentAll", [](Builder& b, const std::string& k, const std::string& r) { b.boolean(kReports, k, true, r + ": all departments"); }},
        {"QtyAll", [](Builder& b, const std::string& k, const std::string& r) { b.boolean(kReports, k, true, r + ": any quantity"); }},
        {"FacilityFrom", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, kIntMax, r + ": first facility"); }},
        {"FacilityTo", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, kIntMax, r + ": last facility"); }},
        {"VendorFrom", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, kIntMax, r + ": first vendor"); }},
        {"VendorTo", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, kIntMax, r + ": last vendor"); }},
        {"DepartmentFrom", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, kIntMax, r + ": first department"); }},
        {"DepartmentTo", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, kIntMax, r + ": last department"); }},
        {"PLUFrom", [](Builder& b, const std::string& k, const std::string& r) { b.real(kReports, k, 0, 0, kItemIdMax, r + ": first item number"); }},
        {"PLUTo", [](Builder& b, const std::string& k, const std::string& r) { b.real(kReports, k, 0, 0, kItemIdMax, r + ": last item number"); }},
        {"FromDate", [](Builder& b, const std::string& k, const std::string& r) { b.date(kReports, k, r + ": start of the date range"); }},
        {"ToDate", [](Builder& b, const std::string& k, const std::string& r) { b.date(kReports, k, r + ": end of the date range"); }},
        {"OrderBy1", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 2, 0, 99, r + ": first ordering column (its place in the list)"); }},
        {"OrderBy2", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, 99, r + ": second ordering column"); }},
        {"OrderBy3", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 1, 0, 99, r + ": third ordering column"); }},
        {"SortBy1", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, 99, r + ": direction of the first ordering"); }},
        {"SortBy2", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, 99, r + ": direction of the second ordering"); }},
        {"SortBy3", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, 99, r + ": direction of the third ordering"); }},
        {"Sort", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, 99, r + ": sort choice"); }},
        {"ItemsSort", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, 99, r + ": sort choice"); }},
        {"Consolidate", [](Builder& b, const std::string& k, const std::string& r) { b.boolean(kReports, k, true, r + ": consolidate across facilities"); }},
        {"Items", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 100, 1, kIntMax, r + ": number of items listed"); }},
        {"AllItems", [](Builder& b, const std::string& k, const std::string& r) { b.boolean(kReports, k, false, r + ": list all items instead of a number of them"); }},
        {"FacilityFromAll", [](Builder& b, const std::string& k, const std::string& r) { b.boolean(kReports, k, true, r + ": all source facilities"); }},
        {"FacilityFromFrom", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, kIntMax, r + ": first source facility"); }},
        {"FacilityFromTo", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, kIntMax, r + ": last source facility"); }},
        {"FacilityToAll", [](Builder& b, const std::string& k, const std::string& r) { b.boolean(kReports, k, true, r + ": all destination facilities"); }},
        {"FacilityToFrom", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, kIntMax, r + ": first destination facility"); }},
        {"FacilityToTo", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, kIntMax, r + ": last destination facility"); }},
        {"GreaterThan", [](Builder& b, const std::string& k, const std::string& r) { b.real(kReports, k, 0, -kQuantityMax, kQuantityMax, r + ": quantities above"); }},
        {"LessThan", [](Builder& b, const std::string& k, const std::string& r) { b.real(kReports, k, 0, -kQuantityMax, kQuantityMax, r + ": quantities below"); }},
        {"ExportNew", [](Builder& b, const std::string& k, const std::string& r) { b.boolean(kReports, k, false, r + ": export the new receipts"); }},
        {"All", [](Builder& b, const std::string& k, const std::string& r) { b.boolean(kReports, k, true, r + ": all super items"); }},
        {"From", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, kIntMax, r + ": first super item"); }},
        {"To", [](Builder& b, const std::string& k, const std::string& r) { b.integer(kReports, k, 0, 0, kIntMax, r + ": last super item"); }},
    };
    // Walks the names in list order and adds prefix+name for each matching suffix. A name missing
    // from the table adds nothing and raises no error, so a misspelt suffix silently drops a key.
    auto make = [&](const std::string& prefix, const std::string& report, std::initializer_list<const char*> names) {
        for (const char* n : names)
            for (const auto& [suffix, fn] : suffixes)
                if (suffix == n) fn(b, prefix + n, report);
    };
    // Date-ranged reports with one facility range get twelve keys each, for example AdjustFromDate
    // and AdjustSortBy3.
    const auto dated = {"Consolidate", "FacilityAll", "FacilityFrom", "FacilityTo", "FromDate", "ToDate", "OrderBy1",
                        "OrderBy2", "OrderBy3", "SortBy1", "SortBy2", "SortBy3"};
    make("Adjust", "adjustment report", dated);
    make("Receive", "receive report", dated);
    make("Sales", "sales report", dated);
    // Transfers take a source and a destination facility range in place of a single one.
    const auto twoRanges = {"Consolidate", "FacilityFromAll", "FacilityFromFrom", "FacilityFromTo", "FacilityToAll",
                            "FacilityToFrom", "FacilityToTo", "FromDate", "ToDate", "OrderBy1", "OrderBy2",
                            "OrderBy3", "SortBy1", "SortBy2", "SortBy3"};
    make("Transfer", "transfer report", twoRanges);
    // The item transaction report takes the two-range names except the four from/to bounds. Those
    // are added just below as floats with item-number bounds.
    for (const char* n : {"Consolidate", "FacilityFromAll", "FacilityToAll", "FromDate", "ToDate", "OrderBy1", "OrderBy2",
                          "OrderBy3", "SortBy1", "SortBy2", "SortBy3"})
        make("Item", "item transaction report", {n});
    // The item transaction report's ranges are item ranges, stored as floats.
    b.real(kReports, "ItemFacilityFromFrom", 0, 0, kItemIdMax, "item transaction report: first source").otherDef = "1 in the options window";
    // The upper ends default to kItemIdMax, so the stored default spans the whole allowed range.
    b.real(kReports, "ItemFacilityFromTo", kItemIdMax, 0, kItemIdMax, "item transaction report: last source").otherDef = "1 in the options window";
    b.real(kReports, "ItemFacilityToFrom", 0, 0, kItemIdMax, "item transaction report: first destination").otherDef = "1 in the options window";
    b.real(kReports, "ItemFacilityToTo", kItemIdMax, 0, kItemIdMax, "item transaction report: last destination").otherDef = "1 in the options window";
    // Shared by the top and low items reports.
    const auto top = {"AllItems", "FacilityAll", "FacilityFrom", "FacilityTo", "FromDate", "ToDate", "Items", "ItemsSort"};
    make("Top", "top items report", top);
    // The by-cost variant has no dates but adds a vendor range.
    make("TopCost", "top items by cost report",
         {"AllItems", "FacilityAll", "FacilityFrom", "FacilityTo", "Items", "ItemsSort", "VendorAll", "VendorFrom", "VendorTo"});
    make("Low", "low items report", top);
    const auto byDept = {"AllItems", "DepartmentAll", "DepartmentFrom", "DepartmentTo", "FromDate", "ToDate", "Items", "ItemsSort"};
    make("ItemByDept", "items by department report", byDept);
    make("CustomItemByDept", "custom items by department report", byDept);
    // A second make call with the same prefix appends more keys to that report, here its vendor
    // range.
    make("CustomItemByDept", "custom items by department report", {"VendorAll", "VendorFrom", "VendorTo"});
    // DepartmentTo is left out of this list because its default differs. It is added just below
    // with default 0 and an otherDef noting the window's 999999999.
    make("ItemListByDept", "item list by department", {"DepartmentAll", "DepartmentFrom", "ItemsSort"});
    b.integer(kReports, "ItemListByDeptDepartmentTo", 0, 0, kIntMax, "item list by department: last department").otherDef =
        "999999999 in the options window";
    const auto stock = {"FacilityAll", "FacilityFrom", "FacilityTo", "PLUAll", "PLUFrom", "PLUTo", "VendorAll",
                        "VendorFrom", "VendorTo", "Sort"};
    make("ItemShort", "items short report", stock);
    make("ItemNearShort", "items near short report", stock);
    make("Physical", "physical inventory count form", stock);
    make("OnHand", "on-hand report", stock);
    // The on-hand report also gets a quantity filter, with bounds from -kQuantityMax to
    // kQuantityMax.
    make("OnHand", "on-hand report", {"QtyAll", "GreaterThan", "LessThan"});
    make("OpenPO", "open purchase orders report", {"VendorAll", "VendorFrom", "VendorTo", "Sort"});
    make("PendPO", "pending purchase orders report", {"VendorAll", "VendorFrom", "VendorTo", "Sort"});
    make("Received", "received purchase orders report",
         {"VendorAll", "VendorFrom", "VendorTo", "FromDate", "ToDate", "Sort", "ExportNew"});
    make("ItemBySuper", "items by super item report", {"All", "From", "To", "FromDate", "ToDate", "Sort"});

    b.real(kReports, "NearShort", 20, 0, 100, "\"Item Near Short %\", the percentage of the items near short report");
    // The top items list has no Consolidate, so its switch is this key without a prefix.
    b.boolean(kReports, "Consolidate", true, "the top items report consolidates facilities");
    b.boolean(kReports, "AllLoc", true, "on-hand by location report: all locations");
    // Location bounds are floats, limited to kIntMax.
    b.real(kReports, "LocationFrom", 0, 0, kIntMax, "on-hand by location report: first location");
    b.real(kReports, "LocationTo", 0, 0, kIntMax, "on-hand by location report: last location");
    // These six report switches share one meaning text.
    for (const char* k : {"ExportRpt", "ExportLowReport", "ExportItemByDept", "CustomExportItemByDept", "ExportSales", "SuperExport"})
        b.boolean(kReports, k, true, std::string("\"Export to Text File\" of its report's options window"));
}

// Order matters to findKey, which returns the first of any equal section-and-key pair. The vector
// is moved out because the Builder ends here.
std::vector<KeyInfo> build() {
    Builder b;
    // CostingSystem accepts 0, 1 or 2, or the words FIFO, LIFO, AVG or average in any letter case.
    b.coded(kGeneral, "CostingSystem", 0,
            {{0, "FIFO", {"FIFO"}}, {1, "LIFO", {"LIFO"}}, {2, "average", {"AVG", "average"}}},
            "costing system shown and used for the valuations");
    b.boolean(kGeneral, "Margin", false, "profit percentages use the margin instead of the mark-up");
    b.boolean(kGeneral, "MaintainUPC", false, "maintain UPC/EAN codes for the registers");
    // Each polling package gets two keys: a switch CheckX and a program path XExeLocation.
    for (const char* brand : {"CRS", "Samsung", "Sharp", "TEC"}) {
        b.boolean(kPolling, std::string("Check") + brand, false, std::string("the ") + brand + " polling package is in use");
        b.text(kPolling, std::string(brand) + "ExeLocation", "", std::string("path of the ") + brand + " polling program");
    }
    b.boolean(kBackup, "BackupOnExit", true, "ask \"Backup Files?\" when the program closes");
    b.boolean(kBackup, "BackupOptionsShow", true, "show the backup options window before the backup on exit");
    b.text(kBackup, "BackupFilesLocation", "Inventory Backup", "backup folder (a relative path counts from the current folder)");
    // Each import window gets a file name and a coded header choice, so SalesFileFormat accepts 0,
    // 1, noheader or header.
    for (const char* kind : {"Transfer", "Sales", "Physical"}) {
        b.text(kLedger, std::string(kind) + "FileName", "", std::string("last file imported into the ") + kind + " window");
        b.coded(kLedger, std::string(kind) + "FileFormat", 0, kHeaderChoice,
                std::string("whether the ") + kind + " import file has field headers");
    }
    b.boolean(kPOs, "ViewDelete", true, "\"View User Deletes\": the purchase order window also shows what was deleted");
    b.boolean(kPhysical, "PrintOnHand", true, "the count form prints the quantities on hand");
    addEntityKeys(b);
    b.mask(kSuper, "SuperItemPrintFields", 7, "bit mask of the super item breakdown's fields").otherDef = "131071 in its options window";
    b.integer(kSuper, "SuperItemPrintFrom", 1, 0, kIntMax, "first super item of the breakdown report");
    b.integer(kSuper, "SuperItemPrintTo", 999999, 0, kIntMax, "last super item of the breakdown report");
    addReportKeys(b);
    return std::move(b.keys);
}

// Strips one leading '+', which from_chars rejects, then requires the whole text to be a finite
// number. "12abc", "", "inf" and "nan" give nothing, while "1e3" gives 1000. from_chars ignores
// the locale, so the decimal point is always '.'.
std::optional<double> parseNumber(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

// Built on the first call and kept for the run. A function-local static is initialised once, even
// when first calls happen at the same time.
const std::vector<KeyInfo>& catalogue() {
    static const std::vector<KeyInfo> all = build();
    return all;
}

// Linear search in catalogue order, comparing both names without regard to case. Returns nullptr
// when the pair is unknown.
const KeyInfo* findKey(std::string_view section, std::string_view key) {
    for (const KeyInfo& k : catalogue())
        if (equalNoCase(k.section, section) && equalNoCase(k.key, key)) return &k;
    return nullptr;
}

// A section counts as known when at least one catalogue key belongs to it.
bool knownSection(std::string_view section) {
    for (const KeyInfo& k : catalogue())
        if (equalNoCase(k.section, section)) return true;
    return false;
}

// Coded keys list their choices, with the last one joined by "or": CostingSystem gives "0 (FIFO),
// 1 (LIFO) or 2 (average)". Other kinds describe their kind and bounds.
std::string rangeText(const KeyInfo& k) {
    if (!k.choices.empty()) {
        std::string s;
        for (std::size_t i = 0; i < k.choices.size(); ++i) {
            if (i) s += i + 1 == k.choices.size() ? " or " : ", ";
            s += std::to_string(k.choices[i].value) + " (" + k.choices[i].meaning + ")";
        }
        return s;
    }
    switch (k.kind) {
    case Kind::Boolean: return "TRUE or FALSE";
    case Kind::Integer:
        // Only the full span set by add means a bit mask. Any narrowed range prints its bounds,
        // such as "a whole number from 0 to 2147483647".
        if (k.min == INT32_MIN && k.max == UINT32_MAX) return "a whole number of 32 bits (a bit mask)";
        return "a whole number from " + numberText(k.min) + " to " + numberText(k.max);
    case Kind::Float: return "a number from " + numberText(k.min) + " to " + numberText(k.max);
    case Kind::DateTime: return "a date \"YYYY-MM-DD\" with an optional time \"HH:MM:SS\"";
    case Kind::String: return "a text of one line";
    }
    return {};
}

// Stores under k.key in whatever section s is positioned on, so s should be on k.section.
// Surrounding spaces and tabs are ignored except for strings. A misfit throws SettingsError naming
// the key, the allowed range and the text as typed, and a write that s refuses throws its own
// SettingsError.
void writeChecked(const KeyInfo& k, Settings& s, std::string_view typed) {
    const std::string value = trimmed(typed);
    auto refuse = [&]() -> void { throw SettingsError(k.key + " takes " + rangeText(k) + "; \"" + std::string(typed) + "\" is not one"); };
    switch (k.kind) {
    case Kind::Boolean: {
        // Booleans accept TRUE or FALSE in any case, or 1 or 0; other words such as "yes" are
        // refused.
        if (equalNoCase(value, "TRUE") || value == "1") return s.WriteBoolean(k.key, true);
        if (equalNoCase(value, "FALSE") || value == "0") return s.WriteBoolean(k.key, false);
        return refuse();
    }
    case Kind::Integer: {
        // Choice words are tried first, so "avg" for CostingSystem stores 2 without any number
        // being typed.
        for (const Choice& c : k.choices)
            for (const std::string& w : c.words)
                if (equalNoCase(value, w)) return s.WriteInteger(k.key, c.value);
        auto n = parseNumber(value);
        // The value must be whole and in range, so "2.5" fails the floor test. For coded keys the
        // range alone would still pass numbers between choices, hence the check against the list.
        if (!n || *n != std::floor(*n) || *n < k.min || *n > k.max) return refuse();
        if (!k.choices.empty()) {
            bool listed = false;
            for (const Choice& c : k.choices) listed = listed || c.value == *n;
            if (!listed) return refuse();
        }
        // Values above INT32_MAX pass only for masks. They wrap through uint32 to the int the file
        // holds, so 4294967295 becomes -1 and 2147483648 becomes -2147483648.
        return s.WriteInteger(k.key, static_cast<int>(static_cast<std::uint32_t>(static_cast<long long>(*n))));
    }
    case Kind::Float: {
        auto n = parseNumber(value);
        // Only the range is checked, and the fractional value is written as given, so 12.5 is kept
        // for NearShort.
        if (!n || *n < k.min || *n > k.max) return refuse();
        return s.WriteFloat(k.key, *n);
    }
    case Kind::DateTime: {
        // parseTimestamp decides which date texts are accepted; rangeText's wording is what the
        // user sees.
        auto t = parseTimestamp(value);
        if (!t) return refuse();
        return s.WriteDateTime(k.key, *t);
    }
    case Kind::String:
        // Strings keep the text as typed, leading and trailing blanks included. A line break
        // anywhere in it is refused.
        if (typed.find_first_of("\r\n") != std::string_view::npos) return refuse();
        return s.WriteString(k.key, std::string(typed));
    }
}

// Adds the choice meaning only on an exact text match: for CostingSystem "2" gives "2 (average)",
// while "02" or " 2" comes back unchanged. Values of keys without choices also come back
// unchanged.
std::string describe(const KeyInfo& k, const std::string& stored) {
    if (k.choices.empty()) return stored;
    for (const Choice& c : k.choices)
        if (stored == std::to_string(c.value)) return stored + " (" + c.meaning + ")";
    return stored;
}

}  // namespace arvo::keys
