/*
 * Moves the master lists (facilities, departments, items, item types, locations, super items and
 * vendors) between their tables and comma-delimited text files. An export checks the table and
 * reports an empty one; otherwise it writes the table through TArvoInvtKDatabaseToText, after
 * first flattening super items and their components into a temporary table. An import reads the
 * file into a temporary table with the real table's fields and a primary key, then runMerge walks
 * those rows in key order and merges each one into the real table by the rules of its entity. The
 * header's field selection decides which columns an update overwrites. The inserted, updated,
 * skipped and read counts go to the MasterResult.
 */
#include "textio/MasterData.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <stdexcept>

#include "platform/DateTime.h"
#include "platform/Frontend.h"
#include "textio/KDB2Text.h"
#include "textio/TextFormat.h"

namespace fs = std::filesystem;

namespace arvo::textio {

namespace {

using Row = std::vector<db::Value>;

// A Value holding std::monostate is the null of the engine; a default-constructed Value is this
// null too.
bool isNull(const db::Value& v) { return std::holds_alternative<std::monostate>(v); }

// Only integer and real values can be zero; null, text and any other kind never count as zero.
bool isZero(const db::Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i == 0;
    if (const auto* d = std::get_if<double>(&v)) return *d == 0;
    return false;
}

// Integers and reals become double; anything else, null and text included, reads as 0, so a check
// such as ">= 1" turns it away.
double asDouble(const db::Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return 0;
}

// Throws instead of returning -1, so callers can cast the result to size_t without checking it.
int pos(const store::TableDef& def, std::string_view field) {
    int p = def.fieldIndex(field);
    if (p < 0) throw store::CatalogueError("The table " + def.name + " has no field " + std::string(field));
    return p;
}

std::int64_t countRows(db::Database& db, const store::TableDef& def) {
    db::Statement st = db.prepare("SELECT COUNT(*) FROM " + def.quotedName());
    st.step();
    return st.getInt(0);
}

// Prepared lookups and writes on one real table.
class RealTable {
public:
    // The rowid lets update write back exactly the row that was found; row holds every field in
    // definition order.
    struct Found {
        std::int64_t rowid;
        Row row;
    };

    // Prepares three statements once per merge. find binds the lookup fields as ?1, ?2… in the
    // order given; for items that is "ItemID" = ?1 AND "FacilityID" = ?2. ORDER BY with LIMIT 1
    // picks the first match in table order. update binds each field as ?1..?n and the rowid as
    // ?n+1. insert names every field. With an empty lookup there is no WHERE, and find returns the
    // first row of the table.
    RealTable(db::Database& db, const store::TableDef& def, const std::vector<std::string>& lookup)
        : def_(def) {
        const std::string cols = store::columnList(def);
        std::string where;
        for (std::size_t i = 0; i < lookup.size(); ++i)
            where += (i ? " AND " : " WHERE ") + db::Database::quote(def.field(lookup[i]).name) + " = ?" +
                     std::to_string(i + 1);
        find_ = db.prepare("SELECT rowid, " + cols + " FROM " + def.quotedName() + where + " ORDER BY " +
                           store::orderByColumns(def) + " LIMIT 1");
        std::string sets, params;
        for (std::size_t i = 0; i < def.fields.size(); ++i) {
            sets += (i ? ", " : "") + db::Database::quote(def.fields[i].name) + " = ?" + std::to_string(i + 1);
            params += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        update_ = db.prepare("UPDATE " + def.quotedName() + " SET " + sets + " WHERE rowid = ?" +
                             std::to_string(def.fields.size() + 1));
        insert_ = db.prepare("INSERT INTO " + def.quotedName() + " (" + cols + ") VALUES (" + params + ")");
    }

    // The key values must come in the constructor's lookup order. The result columns start at
    // index 1 because column 0 is the rowid. The statement is reset again after use so it can be
    // bound afresh for the next row.
    std::optional<Found> find(const Row& key) {
        find_.reset();
        for (std::size_t i = 0; i < key.size(); ++i) find_.bind(static_cast<int>(i + 1), key[i]);
        std::optional<Found> out;
        if (find_.step()) {
            out.emplace();
            out->rowid = find_.getInt(0);
            for (std::size_t i = 0; i < def_.fields.size(); ++i) out->row.push_back(find_.getValue(static_cast<int>(i + 1)));
        }
        find_.reset();
        return out;
    }

    // The row must hold one value per field, in definition order, because the rowid parameter is
    // placed right after them.
    void update(std::int64_t rowid, const Row& row) {
        bindRow(update_, row);
        update_.bind(static_cast<int>(row.size() + 1), rowid);
        write(update_);
    }

    void insert(const Row& row) {
        bindRow(insert_, row);
        write(insert_);
    }

private:
    // Resetting before binding lets a statement that was used for the previous row be bound again.
    void bindRow(db::Statement& st, const Row& row) {
        st.reset();
        for (std::size_t i = 0; i < row.size(); ++i) st.bind(static_cast<int>(i + 1), row[i]);
    }
    // A constraint failure, such as a key clash, is rethrown as db::Error with the table's name
    // and the engine's code kept. The statement is reset first so it stays usable. Any other
    // engine error passes through unchanged.
    void write(db::Statement& st) {
        try {
            st.run();
        } catch (const db::Error& e) {
            if (!e.isConstraint()) throw;
            st.reset();
            throw db::Error("The record clashes with an existing record of " + def_.name + ": " + e.what(), e.code());
        }
    }

    const store::TableDef& def_;
    db::Statement find_, update_, insert_;
};

// Each entry gives, in order: the entity; the lowercase name that entityByName matches; the real
// table; the temporary import table; the key field; the text shown when there is nothing to
// export; the merge progress caption; and the plural word used in messages.
const std::vector<MasterEntity> kEntities = {
    {Entity::Facility, "facility", "tInventoryFacilityList", "TempFacilityTable", "FacilityID",
     "No Facilities to Export", "Updating Facility List", "Facilities"},
    {Entity::Department, "department", "tInventoryDepartmentList", "TempDepartmentTable", "DepartmentID",
     "No Departments to Export", "Updating Department List", "Departments"},
    {Entity::Item, "item", "tInventoryItemList", "TempItemTable", "ItemID", "No Items to Export",
     "Updating Item List", "Items"},
    {Entity::ItemType, "itemtype", "tInventoryItemTypeList", "TempItemTypeTable", "ItemTypeID",
     "No Item Types to Export", "Updating Item Type List", "Item Types"},
    {Entity::Location, "location", "tInventoryLocationList", "TempLocationTable", "LocationID",
     "No Locations to Export", "Updating Location List", "Locations"},
    {Entity::SuperItem, "superitem", "tInventorySuperItemList", "TempSuperItemTable", "SuperItemID",
     "No SuperItems to Export", "Updating SuperItem List", "SuperItems"},
    {Entity::Vendor, "vendor", "tInventoryVendorList", "TempVendorTable", "VendorID", "No Vendors to Export",
     "Updating Vendor List", "Vendors"},
};

// The fields an item update copies when the file names them.
const char* const kItemCopied[] = {
    "ItemName",       "ItemTypeID",     "DepartmentID",   "Mfg",            "MfgsID",
    "PrimaryVendorID", "SecondaryVendorID", "TertiaryVendorID", "LocationID", "Price1",
    "Price2",         "Price3",         "Price4",         "Price5",         "Price6",
    "Comment1",       "Comment2",       "Comment3",       "DefaultCost",    "SalesUnit",
    "ReOrderUnit1",   "PackageQty1",    "ReOrderUnit2",   "PackageQty2",    "ReOrderUnit3",
    "PackageQty3",    "Standing",       "StandingQty",    "LowPoint",       "ReOrderPoint",
    "ReOrderQty",     "ProfitPercent1", "ProfitPercent2", "ProfitPercent3", "ProfitPercent4",
    "ProfitPercent5", "ProfitPercent6", "FractionalItem", "NotExport",      "DateFrom",
    "DateTo",         "ReOrderFromID",  "NotMaintain"};

// Prices and profit percentages: zero is stored as empty.
const char* const kZeroMeansEmpty[] = {"Price1",         "Price2",         "Price3",         "Price4",
                                       "Price5",         "Price6",         "ProfitPercent1", "ProfitPercent2",
                                       "ProfitPercent3", "ProfitPercent4", "ProfitPercent5", "ProfitPercent6"};

// The state of one import's merge.
struct Merge {
    db::Database& db;
    Results& results;
    const MasterEntity& me;
    const store::TableDef& real;
    // The positions the import's header named, taken from the reader's Fields and Fields2 after
    // the file was read.
    FieldSelection sel;
    bool markChanged = false;
    // One timestamp for the whole import, so every item it creates or changes carries the same
    // DateCreated or DateLastChanged.
    Timestamp now = 0;
    MasterResult& out;

    // Logs the reason and counts the line as skipped; runMerge still counts it among the rows
    // read.
    void skip(const std::string& why) {
        results.addLine(why);
        ++out.skipped;
    }
};

// Merges facilities, departments, locations and vendors. An existing row keeps its stored values
// and takes only the selected fields of the line, the key excepted. A new row is inserted exactly
// as the temporary table holds it, unselected fields included.
void mergeSimple(Merge& m, RealTable& table, const Row& t) {
    const int key = pos(m.real, m.me.keyField);
    if (isNull(t[static_cast<std::size_t>(key)])) {
        m.skip(std::string("A line without ") + m.me.keyField + " was skipped");
        return;
    }
    // Facility numbers start at 1: a facility 0 or below could be neither
    // chosen nor reported.
    if (m.me.entity == Entity::Facility && !(asDouble(t[static_cast<std::size_t>(key)]) >= 1)) {
        m.skip("Facility Number: " + fieldText(m.real.fields[static_cast<std::size_t>(key)], t[static_cast<std::size_t>(key)]) +
               " is no facility number (they start at 1), Line Skipped");
        return;
    }
    if (auto found = table.find({t[static_cast<std::size_t>(key)]})) {
        Row row = found->row;
        for (std::size_t p = 0; p < row.size(); ++p)
            if (static_cast<int>(p) != key && m.sel.selects(static_cast<int>(p))) row[p] = t[p];
        table.update(found->rowid, row);
        ++m.out.updated;
    } else {
        table.insert(t);
        ++m.out.inserted;
    }
}

// A new facility gets polling settings with every switch off.
class PollingRecords {
public:
    // Checks that the polling table exists before preparing a lookup by FacilityID and an insert
    // that binds every field as ?1..?n.
    explicit PollingRecords(db::Database& db) : def_(store::table("tInventoryPollingList")) {
        store::checkTable(db, def_);
        exists_ = db.prepare("SELECT 1 FROM " + def_.quotedName() + " WHERE \"FacilityID\" = ?1");
        std::string params;
        for (std::size_t i = 0; i < def_.fields.size(); ++i) params += (i ? ", ?" : "?") + std::to_string(i + 1);
        insert_ = db.prepare("INSERT INTO " + def_.quotedName() + " (" + store::columnList(def_) + ") VALUES (" +
                             params + ")");
    }
    // A facility that already has a polling record keeps it unchanged. A new record gets the
    // facility in FacilityID, 0 in every Logical, Long and Short field, and an empty value
    // everywhere else.
    void ensure(const db::Value& facility) {
        exists_.reset();
        exists_.bind(1, facility);
        bool have = exists_.step();
        exists_.reset();
        if (have) return;
        insert_.reset();
        for (std::size_t i = 0; i < def_.fields.size(); ++i) {
            const store::FieldDef& f = def_.fields[i];
            db::Value v;
            if (f.name == "FacilityID")
                v = facility;
            else if (f.type == store::FieldType::Logical || f.type == store::FieldType::Long ||
                     f.type == store::FieldType::Short)
                v = std::int64_t(0);
            insert_.bind(static_cast<int>(i + 1), v);
        }
        insert_.run();
    }

private:
    const store::TableDef& def_;
    db::Statement exists_, insert_;
};

// Field positions of the item type table, looked up once.
struct ItemTypePositions {
    // Positions come from the catalogue definition. The update walks every position from
    // ItemTypeName up to DateTo, so the fields in that span are the ones a line can change. profit
    // marks the fields whose name starts with "ProfitPercent".
    std::size_t id, first, last, changed;
    std::vector<bool> profit;
    explicit ItemTypePositions(const store::TableDef& d)
        : id(static_cast<std::size_t>(pos(d, "ItemTypeID"))),
          first(static_cast<std::size_t>(pos(d, "ItemTypeName"))),
          last(static_cast<std::size_t>(pos(d, "DateTo"))),
          changed(static_cast<std::size_t>(pos(d, "Changed"))),
          profit(d.fields.size()) {
        for (std::size_t p = 0; p < d.fields.size(); ++p) profit[p] = d.fields[p].name.rfind("ProfitPercent", 0) == 0;
    }
};

// The positions are computed once per process from the catalogue, so m.real must have the
// catalogue's layout. An update copies the selected fields of the span except Changed, and then
// sets Changed to 1. An insert builds a fresh row from the key and the whole span, selected or
// not, and sets Changed to 0. Fields outside the span stay empty in a new row.
void mergeItemType(Merge& m, RealTable& table, const Row& t) {
    static const ItemTypePositions P(store::table("tInventoryItemTypeList"));
    if (isNull(t[P.id])) {
        m.skip("A line without ItemTypeID was skipped");
        return;
    }
    if (auto found = table.find({t[P.id]})) {
        Row row = found->row;
        for (std::size_t p = P.first; p <= P.last; ++p) {
            if (p == P.changed || !m.sel.selects(static_cast<int>(p))) continue;
            if (P.profit[p] && isNull(t[p])) continue;  // an empty profit percentage keeps the stored one
            row[p] = t[p];
        }
        row[P.changed] = std::int64_t(1);
        table.update(found->rowid, row);
        ++m.out.updated;
    } else {
        Row row(t.size());
        row[P.id] = t[P.id];
        for (std::size_t p = P.first; p <= P.last; ++p)
            if (p != P.changed) row[p] = t[p];
        row[P.changed] = std::int64_t(0);
        table.insert(row);
        ++m.out.inserted;
    }
}

// Any name in kItemCopied or kZeroMeansEmpty that the catalogue lacks makes pos throw when this is
// first built.
struct ItemPositions {
    std::size_t id, facility, status, created, lastChanged, salesUnit, reOrderFrom;
    std::vector<std::size_t> copied, zeroMeansEmpty;
    explicit ItemPositions(const store::TableDef& d)
        : id(static_cast<std::size_t>(pos(d, "ItemID"))),
          facility(static_cast<std::size_t>(pos(d, "FacilityID"))),
          status(static_cast<std::size_t>(pos(d, "ItemStatus"))),
          created(static_cast<std::size_t>(pos(d, "DateCreated"))),
          lastChanged(static_cast<std::size_t>(pos(d, "DateLastChanged"))),
          salesUnit(static_cast<std::size_t>(pos(d, "SalesUnit"))),
          reOrderFrom(static_cast<std::size_t>(pos(d, "ReOrderFromID"))) {
        for (const char* name : kItemCopied) copied.push_back(static_cast<std::size_t>(pos(d, name)));
        for (const char* name : kZeroMeansEmpty) zeroMeansEmpty.push_back(static_cast<std::size_t>(pos(d, name)));
    }
};

// Whether a query of bound keys finds a row.
class RowExists {
public:
    // Binds the keys as ?1, ?2… in list order. The pointers are read only during the call.
    RowExists(db::Database& db, const std::string& sql) : exists_(db.prepare(sql)) {}
    bool operator()(std::initializer_list<const db::Value*> keys) {
        exists_.reset();
        int i = 0;
        for (const db::Value* k : keys) exists_.bind(++i, *k);
        bool have = exists_.step();
        exists_.reset();
        return have;
    }

private:
    db::Statement exists_;
};

// Whether a facility record exists (items belong to one).
class FacilityLookup {
public:
    // Checks that the facility table exists before preparing the lookup by FacilityID.
    explicit FacilityLookup(db::Database& db) : exists_(db, sql(db)) {}
    bool exists(const db::Value& facility) { return exists_({&facility}); }

private:
    static std::string sql(db::Database& db) {
        const store::TableDef& def = store::table("tInventoryFacilityList");
        store::checkTable(db, def);
        return "SELECT 1 FROM " + def.quotedName() + " WHERE \"FacilityID\" = ?1";
    }
    RowExists exists_;
};

// Whether an item exists at a facility, in the table or among the lines of
// the file being imported (which may name it further down).
class ItemLookup {
public:
    // UNION ALL over the real table and the temporary table, with LIMIT 1 applying to the union:
    // an item counts as existing when either table holds it at that facility.
    ItemLookup(db::Database& db, const store::TableDef& temp)
        : exists_(db, "SELECT 1 FROM " + store::table("tInventoryItemList").quotedName() +
                          " WHERE \"ItemID\" = ?1 AND \"FacilityID\" = ?2 UNION ALL SELECT 1 FROM " +
                          temp.quotedName() + " WHERE \"ItemID\" = ?1 AND \"FacilityID\" = ?2 LIMIT 1") {}
    bool exists(const db::Value& item, const db::Value& facility) { return exists_({&item, &facility}); }

private:
    RowExists exists_;
};

// The columns of an item file that an import never writes: stock and
// values change only through entries. Named once, so that "updated" does
// not read as if they had been taken.
void reportIgnoredItemColumns(Merge& m) {
    // Collects the selected columns outside kItemCopied, skipping the keys, and reports them in
    // one line before any row is merged. Without such columns nothing is written.
    std::string names;
    for (std::size_t p = 0; p < m.real.fields.size(); ++p) {
        const std::string& n = m.real.fields[p].name;
        if (!m.sel.selects(static_cast<int>(p)) || n == "ItemID" || n == "FacilityID") continue;
        bool copied = false;
        for (const char* c : kItemCopied) copied = copied || n == c;
        if (!copied) names += (names.empty() ? "" : ", ") + n;
    }
    if (!names.empty())
        m.results.addLine("The columns " + names +
                          " of the file are not imported: stock and values change only through entries");
}

// The checks run in a fixed order: ItemID empty, ItemID not above 0, FacilityID empty, facility
// missing, SalesUnit, ReOrderFromID. The first one that fails skips the line, so only that one
// message appears. Only a line that passes them all is written.
void mergeItem(Merge& m, RealTable& table, FacilityLookup& facilities, ItemLookup& items, const Row& t) {
    static const ItemPositions P(store::table("tInventoryItemList"));
    const store::TableDef& d = m.real;
    if (isNull(t[P.id])) {
        m.skip("A line without ItemID was skipped");
        return;
    }
    if (!(asDouble(t[P.id]) > 0)) {
        m.skip("Item Number: " + fieldText(d.fields[P.id], t[P.id]) + " is no item number, Item Skipped");
        return;
    }
    if (isNull(t[P.facility])) {
        m.skip("Item Number: " + fieldText(d.fields[P.id], t[P.id]) + " has no Facility Number, Item Skipped");
        return;
    }
    // An item of a facility that does not exist could never be seen,
    // counted or sold: the line is refused rather than stored out of reach.
    if (!facilities.exists(t[P.facility])) {
        m.skip("Item Number: " + fieldText(d.fields[P.id], t[P.id]) + ",  Facility Number: " +
               fieldText(d.fields[P.facility], t[P.facility]) + " is no facility, Item Skipped");
        return;
    }
    const std::string line = "Item Number: " + fieldText(d.fields[P.id], t[P.id]) + ",  Facility Number: " +
                             fieldText(d.fields[P.facility], t[P.facility]);
    // A quantity sold in below zero, or above zero but below the smallest
    // quantity the entry fields show, would make every replenishment of the
    // item fail. Zero stays what it is in the item window: no quantity sold
    // in yet, refused there only for an item of a super item; a store's own
    // export must come back whole.
    if (m.sel.selects(static_cast<int>(P.salesUnit)) && !isNull(t[P.salesUnit]) &&
        !(asDouble(t[P.salesUnit]) == 0 || asDouble(t[P.salesUnit]) >= 0.0001)) {
        m.skip(line + ": SalesUnit " + fieldText(d.fields[P.salesUnit], t[P.salesUnit]) +
               " is no quantity sold in (at least 0.0001), Item Skipped");
        return;
    }
    // The item replenished from must be another item of the same facility.
    if (m.sel.selects(static_cast<int>(P.reOrderFrom)) && !isNull(t[P.reOrderFrom]) && !isZero(t[P.reOrderFrom])) {
        const std::string from = fieldText(d.fields[P.reOrderFrom], t[P.reOrderFrom]);
        if (asDouble(t[P.reOrderFrom]) == asDouble(t[P.id])) {
            m.skip(line + ": ReOrderFromID " + from + " is the item itself, Item Skipped");
            return;
        }
        if (!items.exists(t[P.reOrderFrom], t[P.facility])) {
            m.skip(line + ": ReOrderFromID " + from + " is no item of that facility, Item Skipped");
            return;
        }
    }
    // Lookup by the pair (ItemID, FacilityID). A row that is found is moved out, because found is
    // only needed afterwards to tell an update from an insert.
    auto found = table.find({t[P.id], t[P.facility]});
    Row row = found ? std::move(found->row) : Row(d.fields.size());
    // A new item takes every copied field from the line; an existing item takes only those the
    // header selected. Fields outside kItemCopied keep their stored value, or stay empty in a new
    // row.
    for (std::size_t p : P.copied)
        if (!found || m.sel.selects(static_cast<int>(p))) row[p] = t[p];
    // Only a new item gets its key, ItemStatus 0 and, when markChanged is set, DateCreated.
    // DateLastChanged is set for both cases when markChanged is set.
    if (!found) {
        row[P.id] = t[P.id];
        row[P.facility] = t[P.facility];
        row[P.status] = std::int64_t(0);
        if (m.markChanged) row[P.created] = m.now;
    }
    if (m.markChanged) row[P.lastChanged] = m.now;
    for (std::size_t p : P.zeroMeansEmpty)
        if (isZero(row[p])) row[p] = db::Value();
    if (found) {
        table.update(found->rowid, row);
        ++m.out.updated;
    } else {
        table.insert(row);
        ++m.out.inserted;
    }
}

// Super items and their component items.
class SuperMerge {
public:
    // Checks the component and item tables; the super item table is the import's real table, which
    // ImportMasterData checks. All eight statements are prepared once for the whole merge.
    SuperMerge(db::Database& db)
        : supers_(store::table("tInventorySuperItemList")),
          kids_(store::table("tInventorySuperKidsList")),
          items_(store::table("tInventoryItemList")) {
        store::checkTable(db, kids_);
        store::checkTable(db, items_);
        findSuper_ = db.prepare("SELECT rowid FROM " + supers_.quotedName() + " WHERE \"SuperItemID\" = ?1");
        insertSuper_ = db.prepare("INSERT INTO " + supers_.quotedName() +
                                  " (\"SuperItemID\", \"SuperItemName\") VALUES (?1, ?2)");
        renameSuper_ = db.prepare("UPDATE " + supers_.quotedName() + " SET \"SuperItemName\" = ?2 WHERE \"SuperItemID\" = ?1");
        kidExists_ = db.prepare("SELECT 1 FROM " + kids_.quotedName() +
                                " WHERE \"SuperItemID\" = ?1 AND \"ItemID\" = ?2 AND \"FacilityID\" = ?3");
        firstKid_ = db.prepare("SELECT \"FacilityID\" FROM " + kids_.quotedName() + " WHERE \"SuperItemID\" = ?1 ORDER BY " +
                               store::orderByColumns(kids_) + " LIMIT 1");
        ownerOf_ = db.prepare("SELECT \"SuperItemID\" FROM " + kids_.quotedName() +
                              " WHERE \"ItemID\" = ?1 AND \"FacilityID\" = ?2");
        salesUnit_ = db.prepare("SELECT \"SalesUnit\" FROM " + items_.quotedName() +
                                " WHERE \"ItemID\" = ?1 AND \"FacilityID\" = ?2");
        insertKid_ = db.prepare("INSERT INTO " + kids_.quotedName() +
                                " (\"SuperItemID\", \"ItemID\", \"FacilityID\") VALUES (?1, ?2, ?3)");
    }

    // Temporary row: SuperItemID, ItemID, FacilityID, SuperItemName.
    void merge(Merge& m, const Row& t) {
        // Relies on the component table's first three fields being SuperItemID, ItemID and
        // FacilityID, in the order that tempTableDef copies them.
        const db::Value &sid = t[0], &item = t[1], &fac = t[2], &name = t[3];
        if (isNull(sid)) {
            m.skip("A line without SuperItemID was skipped");
            return;
        }
        // A line that names a component refers to an item at a facility: one
        // that is not there (or has no quantity sold in, so stock could not
        // be converted) refuses the whole line, the super item included,
        // instead of creating it without the component.
        const bool namesKid = m.sel.selects(1) && m.sel.selects(2) && !isNull(item) && !isNull(fac) &&
                              !(asDouble(item) == 0 && asDouble(fac) == 0);
        // The item check runs only for a component not already linked. No item row means the item
        // does not exist; a SalesUnit that is empty or not above 0 means it has no quantity sold
        // in.
        if (namesKid && !has(kidExists_, {sid, item, fac})) {
            std::optional<db::Value> su = value(salesUnit_, {item, fac});
            if (!su) {
                m.skip("Super Item " + fieldText(kids_.field("SuperItemID"), sid) + ": Item Number: " +
                       fieldText(items_.field("ItemID"), item) + ",  Facility Number: " +
                       fieldText(items_.field("FacilityID"), fac) + " does not exist, Line Skipped");
                return;
            }
            if (isNull(*su) || !(asDouble(*su) > 0)) {
                m.skip("Super Item " + fieldText(kids_.field("SuperItemID"), sid) + ": Item Number: " +
                       fieldText(items_.field("ItemID"), item) + ",  Facility Number: " +
                       fieldText(items_.field("FacilityID"), fac) + " has no Quantity Sold In, Line Skipped");
                return;
            }
        }
        // A new super item is inserted with the line's name. An existing one is renamed only when
        // the name column is selected, and it counts as updated even when the name is unchanged.
        bool found = has(findSuper_, {sid});
        if (!found) {
            run(insertSuper_, {sid, name});
            ++m.out.inserted;
        } else if (m.sel.selects(3)) {
            run(renameSuper_, {sid, name});
            ++m.out.updated;
        }
        // A line that does not have both component columns selected and filled ends here. A
        // component that is already linked is not inserted again.
        if (!(m.sel.selects(1) && m.sel.selects(2)) || isNull(item) || isNull(fac)) return;
        if (has(kidExists_, {sid, item, fac})) return;
        if (found) {
            // All components of a super item stay in one facility: that of
            // its first component. One that has none yet takes this one as
            // its first (refusing it would leave the super item empty for
            // ever, as far as files go).
            std::optional<db::Value> first = value(firstKid_, {sid});
            // A component in another facility than the first component is left out without a
            // message; the super item written above stays.
            if (first && asDouble(*first) != asDouble(fac)) return;
        }
        // An item at a facility may belong to one super item only. The clash is reported and
        // counted as skipped, but the super item insert or rename above stays.
        if (std::optional<db::Value> owner = value(ownerOf_, {item, fac})) {
            m.results.addLine("Item Number: " + fieldText(items_.field("ItemID"), item) + ",  Facility Number: " +
                              fieldText(items_.field("FacilityID"), fac) + " already belongs to Super Item " +
                              fieldText(kids_.field("SuperItemID"), *owner) + ", Item Skipped");
            ++m.out.skipped;
            return;
        }
        run(insertKid_, {sid, item, fac});
    }

private:
    // Each helper resets the statement before binding and after stepping, so the same prepared
    // statement serves every row.
    static void bindAll(db::Statement& st, const Row& args) {
        st.reset();
        for (std::size_t i = 0; i < args.size(); ++i) st.bind(static_cast<int>(i + 1), args[i]);
    }
    static bool has(db::Statement& st, const Row& args) {
        bindAll(st, args);
        bool r = st.step();
        st.reset();
        return r;
    }
    static std::optional<db::Value> value(db::Statement& st, const Row& args) {
        bindAll(st, args);
        std::optional<db::Value> r;
        if (st.step()) r = st.getValue(0);
        st.reset();
        return r;
    }
    static void run(db::Statement& st, const Row& args) {
        bindAll(st, args);
        st.run();
    }
    const store::TableDef &supers_, &kids_, &items_;
    db::Statement findSuper_, insertSuper_, renameSuper_, kidExists_, firstKid_, ownerOf_, salesUnit_, insertKid_;
};

// Builds the helpers for the entity: SuperMerge for super items; RealTable keyed by ItemID and
// FacilityID plus the facility and item lookups for items; RealTable by the key field otherwise;
// and polling records for facilities. It then reads the temporary table in key order and merges
// each row inside one transaction.
void runMerge(Merge& m, const store::TableDef& temp) {
    const MasterEntity& me = m.me;
    std::unique_ptr<RealTable> table;
    std::unique_ptr<PollingRecords> polling;
    std::unique_ptr<SuperMerge> supers;
    std::unique_ptr<FacilityLookup> facilities;
    std::unique_ptr<ItemLookup> items;
    if (me.entity == Entity::SuperItem) {
        supers = std::make_unique<SuperMerge>(m.db);
    } else if (me.entity == Entity::Item) {
        table = std::make_unique<RealTable>(m.db, m.real, std::vector<std::string>{"ItemID", "FacilityID"});
        facilities = std::make_unique<FacilityLookup>(m.db);
        items = std::make_unique<ItemLookup>(m.db, temp);
        reportIgnoredItemColumns(m);
    } else
        table = std::make_unique<RealTable>(m.db, m.real, std::vector<std::string>{me.keyField});
    if (me.entity == Entity::Facility) polling = std::make_unique<PollingRecords>(m.db);

    // The row count only sets the progress range; makeProgress may return null, which is why every
    // use checks it.
    const std::int64_t total = countRows(m.db, temp);
    auto progress = makeProgress(me.mergeCaption, 0, total);
    db::Statement rows = m.db.prepare("SELECT " + store::columnList(temp) + " FROM " + temp.quotedName() +
                                      " ORDER BY " + store::orderByColumns(temp));
    const int cols = static_cast<int>(temp.fields.size());
    // Stays -1 for other entities; it is used only when polling exists, which happens only for
    // facilities.
    const int facilityKey = me.entity == Entity::Facility ? pos(m.real, "FacilityID") : -1;

    // One transaction for speed; what was merged before a failure is kept.
    // A row is merged whole or not at all: items, item types, locations,
    // vendors and departments write one statement per row, which the engine
    // applies entirely or not at all; facilities (with their polling record)
    // and super items (with a component) write more, so their rows get a
    // savepoint each. Savepoints are not free (every page a row touches is
    // copied to the statement journal), hence not for the big tables.
    const bool rowSavepoint = me.entity == Entity::Facility || me.entity == Entity::SuperItem;
    db::Transaction all(m.db);
    try {
        // One row buffer is reused across rows; every column is overwritten before each merge.
        Row t(static_cast<std::size_t>(cols));
        for (long long n = 1; rows.step(); ++n) {
            if (progress) progress->setPosition(n);
            // Lets the frontend handle its events between rows while the merge runs.
            frontend().processEvents();
            for (int c = 0; c < cols; ++c) t[static_cast<std::size_t>(c)] = rows.getValue(c);
            std::optional<db::Transaction> one;
            if (rowSavepoint) one.emplace(m.db);
            switch (me.entity) {
            case Entity::Item: mergeItem(m, *table, *facilities, *items, t); break;
            case Entity::ItemType: mergeItemType(m, *table, t); break;
            case Entity::SuperItem: supers->merge(m, t); break;
            default:
                mergeSimple(m, *table, t);
                // A facility line that was skipped for a bad number still gets a polling record if
                // its FacilityID is not empty, because ensure runs after any mergeSimple that
                // returns.
                if (polling && !isNull(t[static_cast<std::size_t>(facilityKey)]))
                    polling->ensure(t[static_cast<std::size_t>(facilityKey)]);
            }
            if (one) one->commit();
            // Counts every row read, skipped rows included.
            ++m.out.rows;
        }
    } catch (...) {
        // Commits what was merged before the failure. A failure of that commit is swallowed, so
        // the original exception reaches ImportMasterData, which logs it.
        try {
            all.commit();
        } catch (...) {
        }
        throw;
    }
    all.commit();
}

}  // namespace

const std::vector<MasterEntity>& masterEntities() { return kEntities; }

// Throws invalid_argument for an entity that has no entry in kEntities.
const MasterEntity& masterEntity(Entity e) {
    for (const MasterEntity& me : kEntities)
        if (me.entity == e) return me;
    throw std::invalid_argument("unknown entity");
}

// Matching ignores ASCII case: "ItemType" becomes "itemtype" and finds Entity::ItemType. A name
// with no entry gives nullopt.
std::optional<Entity> entityByName(std::string_view name) {
    std::string n(name);
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const MasterEntity& me : kEntities)
        if (n == me.name) return me.entity;
    return std::nullopt;
}

// Super items get the component table's fields followed by SuperItemName (Alpha, 30), keyed on the
// first three positions. Items are keyed on (ItemID, FacilityID), and the other entities on their
// key field. Only this primary key is defined. Per the reader's rules, a repeated key is skipped
// as a duplicate in a table with ItemID and FacilityID, and is an error in the others.
store::TableDef tempTableDef(Entity e) {
    const MasterEntity& me = masterEntity(e);
    store::TableDef def;
    if (e == Entity::SuperItem) {
        const store::TableDef& kids = store::table("tInventorySuperKidsList");
        def.fields = kids.fields;
        def.fields.push_back({"SuperItemName", "", store::FieldType::Alpha, 30});
    } else {
        def.fields = store::table(me.table).fields;
    }
    def.name = me.tempTable;
    store::IndexDef pk;
    pk.primary = pk.unique = true;
    if (e == Entity::SuperItem)
        pk.fields = {0, 1, 2};
    else if (e == Entity::Item)
        pk.fields = {def.fieldIndex("ItemID"), def.fieldIndex("FacilityID")};
    else
        pk.fields = {def.fieldIndex(me.keyField)};
    def.indexes.push_back(pk);
    return def;
}

// Super items export the flattened component layout of tempTableDef; every other entity exports
// its real table.
store::TableDef exportTableDef(Entity e) {
    return e == Entity::SuperItem ? tempTableDef(e) : store::table(masterEntity(e).table);
}

// Replaces both masks rather than adding to them. A name that is unknown or at position 64 or
// beyond throws, since two 32-bit masks cover positions 0 to 63.
void selectFieldsByName(const store::TableDef& def, const std::vector<std::string>& names, std::uint32_t& fields,
                        std::uint32_t& fields2) {
    FieldSelection sel;
    for (const std::string& n : names) {
        int p = def.fieldIndex(n);
        if (p < 0 || p >= 64) throw std::invalid_argument("The table " + def.name + " has no field " + n + " to export");
        sel.add(p);
    }
    fields = sel.Fields;
    fields2 = sel.Fields2;
}

// Reads the maintenance settings. fields2 is read only for items and item types; for the other
// entities it keeps the value ExportOptions gives it.
ExportOptions ExportOptions::fromSettings(Entity e) {
    const keys::EntityKeys k = keys::entityKeys(e);
    auto s = OpenSettings(keys::kMaintenance);
    ExportOptions o;
    o.fileName = keys::read(*s, k.ExportFileName);
    o.from = keys::read(*s, k.ExportFrom);
    o.to = keys::read(*s, k.ExportTo);
    o.fields = static_cast<std::uint32_t>(keys::read(*s, k.ExportFields));
    if (e == Entity::Item) o.fields2 = static_cast<std::uint32_t>(keys::read(*s, keys::ItemExportFields2));
    if (e == Entity::ItemType) o.fields2 = static_cast<std::uint32_t>(keys::read(*s, keys::ItemTypeExportFields2));
    return o;
}

// markChanged is read only for items; the other options keep their ImportOptions values.
ImportOptions ImportOptions::fromSettings(Entity e) {
    const keys::EntityKeys k = keys::entityKeys(e);
    auto s = OpenSettings(keys::kMaintenance);
    ImportOptions o;
    o.fileName = keys::read(*s, k.ImportFileName);
    if (e == Entity::Item) o.markChanged = keys::read(*s, keys::ItemMarkChanged);
    return o;
}

// Checks the real table first. An empty table only shows the entity's empty text and returns
// NothingToExport without writing a file. Otherwise the file is comma-delimited, always has a
// header, and is limited to keys from "from" to "to".
MasterResult ExportMasterData(Session& session, Entity e, const ExportOptions& options, Results& results) {
    const MasterEntity& me = masterEntity(e);
    db::Database& db = session.db();
    const store::TableDef& real = store::table(me.table);
    store::checkTable(db, real);
    MasterResult out;
    if (countRows(db, real) == 0) {
        results.message(me.emptyText, MsgType::Information, true);
        out.outcome = Outcome::NothingToExport;
        return out;
    }

    TArvoInvtKDatabaseToText k(db, results);
    k.WorkDir = session.dir();
    k.Delimiter = ',';
    k.ExportFieldNames = true;
    k.FileName = options.fileName;
    k.Fields = options.fields;
    k.Fields2 = options.fields2;
    k.RangeField = me.keyField;
    k.RangeFrom = decimalText(options.from);
    k.RangeTo = decimalText(options.to);

    // Super items with their components go through a temporary table,
    // unless only the identifier (0) and the name (3) are chosen.
    if (e == Entity::SuperItem && !(options.fields == 9 && options.fields2 == 0)) {
        // The temporary table is dropped when guard goes, after the export. The first insert lists
        // each component with its super item's name; the LEFT JOIN leaves the name empty when no
        // super item row matches. The second insert adds one 0, 0 row for each super item without
        // components.
        const store::TableDef temp = tempTableDef(e);
        const store::TableDef& kids = store::table("tInventorySuperKidsList");
        store::checkTable(db, kids);
        TemporaryTable guard(db, temp);
        {
            auto progress = makeProgress("Creating Temp Table", 0, countRows(db, kids) + countRows(db, real));
            db::Transaction t(db);
            db.exec("INSERT INTO " + temp.quotedName() +
                    " SELECT k.\"SuperItemID\", k.\"ItemID\", k.\"FacilityID\", s.\"SuperItemName\" FROM " +
                    kids.quotedName() + " k LEFT JOIN " + real.quotedName() +
                    " s ON s.\"SuperItemID\" = k.\"SuperItemID\"");
            db.exec("INSERT INTO " + temp.quotedName() + " SELECT s.\"SuperItemID\", 0, 0, s.\"SuperItemName\" FROM " +
                    real.quotedName() + " s WHERE NOT EXISTS (SELECT 1 FROM " + kids.quotedName() +
                    " k WHERE k.\"SuperItemID\" = s.\"SuperItemID\")");
            t.commit();
            if (progress) progress->setPosition(countRows(db, temp));
        }
        k.ExportTable(temp);
    } else {
        if (e == Entity::SuperItem) {
            // 3 is 1 + 2, positions 0 and 1 of the super item table itself.
            k.Fields = 3;
            k.Fields2 = 0;
        }
        k.ExportTable(real);
    }
    // ExportTable has replaced FileName with the name of the file actually written.
    out.file = k.FileName;
    out.rows = k.rowsWritten();
    out.outcome = Outcome::Completed;
    results.message(std::string("Completed exporting ") + me.word + " to " + k.FileName, MsgType::Information, true);
    return out;
}

// Reads the file into the temporary table and merges it. The result is Completed only when the
// whole file was read and the merge finished; any exception is logged as a result line and gives
// Failed.
MasterResult ImportMasterData(Session& session, Entity e, const ImportOptions& options, Results& results) {
    const MasterEntity& me = masterEntity(e);
    ResultsScope scope(results, "Processing Import File", "Results of Import File Processing");
    MasterResult out;
    db::Database& db = session.db();
    const store::TableDef temp = tempTableDef(e);

    TArvoInvtKDatabaseToText k(db, results);
    k.WorkDir = session.dir();
    k.Delimiter = ',';
    k.ExportFieldNames = options.header;
    k.FileName = options.fileName;
    // Resolved with the temporary table's name, so an empty FileName for items means
    // WorkDir/TempItemTable.txt.
    out.file = k.resolveFileName(temp.name);

    bool completed = false;
    try {
        const store::TableDef& real = store::table(me.table);
        store::checkTable(db, real);
        // The guard drops the temporary table when the try block is left, before the catch body
        // logs anything.
        TemporaryTable guard(db, temp);
        ImportResult read = k.ImportTable(temp);
        // The selection is the one the reader left in k.Fields and k.Fields2. The merge runs even
        // when the read stopped early, so the lines read before the failure are merged.
        Merge m{db, results, me, real, FieldSelection{k.Fields, k.Fields2}, options.markChanged, nowTimestamp(), out};
        runMerge(m, temp);
        completed = read.completed;
    } catch (const std::exception& ex) {
        results.addLine(ex.what());
    }
    if (completed) {
        out.outcome = Outcome::Completed;
        results.message(std::string("Completed importing ") + me.word + " from " + out.file.string(),
                        MsgType::Information, true);
    } else {
        out.outcome = Outcome::Failed;
        results.message(std::string("Failed to complete importing ") + me.word + " from " + out.file.string(),
                        MsgType::Error, true);
    }
    return out;
}

}  // namespace arvo::textio
