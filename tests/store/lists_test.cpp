#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Session.h"
#include "store/Catalogue.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/ItemTypeList.h"
#include "store/LocationList.h"
#include "store/POList.h"
#include "store/SuperItemList.h"
#include "store/VendorList.h"
#include "support/TestEnv.h"

using namespace arvo;
using namespace arvo::store;
namespace fs = std::filesystem;

namespace {

// ---- The pattern every master list shares, once per list.

#define ARVO_LIST_CASE(Case, Entity, KeyProp, NameProp, Noun)                                           \
    struct Case {                                                                                     \
        using List = tInventory##Entity##List;                                                        \
        using Record = tInventory##Entity;                                                            \
        static Record make(int id, const std::string& name) {                                         \
            Record r;                                                                                 \
            r.KeyProp = id;                                                                           \
            r.NameProp = name;                                                                        \
            return r;                                                                                 \
        }                                                                                             \
        static std::string name(const Record& r) { return r.NameProp; }                               \
        static int key(const Record& r) { return r.KeyProp; }                                         \
        static auto get(List& l, int id) { return l.Get##Entity(id); }                                \
        static void save(List& l, int id, const Record& r) { l.Save##Entity(id, r); }                 \
        static void remove(List& l, int id) { l.Delete##Entity(id); }                                 \
        static auto ids(List& l) { return l.Get##Entity##List(); }                                    \
        static auto names(List& l) { return l.Get##Entity##NameList(); }                              \
        static auto objects(List& l) { return l.Get##Entity##ObjectList(); }                          \
        static std::string clash(int id, const std::string& name) { return Noun(id, name); }          \
    }

// For example, withId("A facility", 3) gives "A facility with ID 3 already exists".
std::string withId(const char* article, int id) { return std::string(article) + " with ID " + std::to_string(id) + " already exists"; }

// Adapts withId to the clash signature and ignores the name, because only the item type message
// includes the name.
#define ARVO_CLASH(text) [](int id, const std::string&) { return withId(text, id); }

ARVO_LIST_CASE(FacilityCase, Facility, FacilityId, FacilityName, ARVO_CLASH("A facility"));
ARVO_LIST_CASE(DepartmentCase, Department, DepartmentID, DepartmentName, ARVO_CLASH("A department"));
ARVO_LIST_CASE(LocationCase, Location, LocationId, LocationName, ARVO_CLASH("A location"));
ARVO_LIST_CASE(VendorCase, Vendor, VendorId, VendorName, ARVO_CLASH("A vendor"));
ARVO_LIST_CASE(SuperItemCase, SuperItem, SuperItemId, SuperItemName, ARVO_CLASH("A super item"));
// Item types can share an identifier, so their clash message names both the ID and the name.
ARVO_LIST_CASE(ItemTypeCase, ItemType, ItemTypeID, ItemTypeName, [](int id, const std::string& name) {
    return "An item type with ID " + std::to_string(id) + " and the name \"" + name + "\" already exists";
});

// Members are set up in declaration order: the environment first, then the session on its data
// directory, then the list on that session.
template <class C>
class MasterListTest : public ::testing::Test {
protected:
    test::TestEnv env;
    Session session{env.dataDir()};
    typename C::List list{session};

    // Three records whose name order is the reverse of their identifier order.
    void addThree() {
        // The saves go in the order 3, 1, 2, so neither insertion order nor name order matches key
        // order.
        C::save(list, 3, C::make(3, "Alpha"));
        C::save(list, 1, C::make(1, "Zulu"));
        C::save(list, 2, C::make(2, "Mike"));
    }
};

using ListCases =
    ::testing::Types<FacilityCase, DepartmentCase, LocationCase, VendorCase, SuperItemCase, ItemTypeCase>;
// Each TYPED_TEST below runs once for each of the six case types.
TYPED_TEST_SUITE(MasterListTest, ListCases);

TYPED_TEST(MasterListTest, GetOfAMissingIdentifierIsNothingAndLeavesTheTableOpen) {
    using C = TypeParam;
    this->addThree();
    // The table is closed first to show that a get opens it again by itself.
    this->list.CloseTable();
    EXPECT_FALSE(C::get(this->list, 99).has_value());
    EXPECT_TRUE(this->list.isOpen());
    // Deleting an absent identifier does not throw, and the count stays at 3.
    C::remove(this->list, 99);  // nothing to delete: no error
    EXPECT_EQ(C::ids(this->list).size(), 3u);
}

TYPED_TEST(MasterListTest, IdentifierNameAndObjectListsWalkTheSameOrder) {
    using C = TypeParam;
    this->addThree();
    // Identifiers come back as strings in key order. Names follow that same order (Zulu, Mike,
    // Alpha), not alphabetical order.
    EXPECT_EQ(C::ids(this->list), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(C::names(this->list), (std::vector<std::string>{"Zulu", "Mike", "Alpha"}));
    auto objects = C::objects(this->list);
    ASSERT_EQ(objects.size(), 3u);
    for (size_t i = 0; i < objects.size(); ++i) {
        // Each object entry pairs the identifier string with the record, whose own key must match
        // it.
        EXPECT_EQ(objects[i].first, std::to_string(i + 1));
        EXPECT_EQ(C::key(objects[i].second), static_cast<int>(i + 1));
    }
    EXPECT_EQ(C::get(this->list, 3), C::make(3, "Alpha"));
    // The next identifier is one above the largest key: 3 gives 4.
    EXPECT_EQ(this->list.nextIdentifier(), 4);

    C::remove(this->list, 2);
    EXPECT_FALSE(C::get(this->list, 2).has_value());
    EXPECT_EQ(C::names(this->list), (std::vector<std::string>{"Zulu", "Alpha"}));
}

TYPED_TEST(MasterListTest, SavingUnderAnotherIdentifierOverwritesThatRecordWithTheObjectsKey) {
    using C = TypeParam;
    C::save(this->list, 1, C::make(1, "One"));
    C::save(this->list, 2, C::make(2, "Two"));

    // The row found under 2 is rewritten with the object's key 5, so identifier 2 disappears.
    C::save(this->list, 2, C::make(5, "Five"));  // record 2 becomes record 5
    EXPECT_FALSE(C::get(this->list, 2).has_value());
    EXPECT_EQ(C::get(this->list, 5), C::make(5, "Five"));
    EXPECT_EQ(C::ids(this->list), (std::vector<std::string>{"1", "5"}));

    // Because no row has identifier 7, the object is inserted under its own key, 9.
    C::save(this->list, 7, C::make(9, "Nine"));  // 7 missing: inserted under the object's own key
    EXPECT_FALSE(C::get(this->list, 7).has_value());
    EXPECT_EQ(C::get(this->list, 9), C::make(9, "Nine"));

    // Giving record 5 the key of record 1 clashes; nothing changes.
    try {
        // Key 1 is already taken, so moving record 5 to it throws. The check afterwards shows that
        // rows 1, 5 and 9 are unchanged.
        C::save(this->list, 5, C::make(1, "One"));
        FAIL() << "expected a key violation";
    } catch (const KeyViolation& e) {
        EXPECT_EQ(std::string(e.what()), C::clash(1, "One"));
    }
    EXPECT_EQ(C::get(this->list, 5), C::make(5, "Five"));
    EXPECT_EQ(C::ids(this->list), (std::vector<std::string>{"1", "5", "9"}));
}

TYPED_TEST(MasterListTest, AnOverlongNameIsRefusedNamingTheFieldAndNothingIsWritten) {
    using C = TypeParam;
    try {
        // Thirty-one characters is one over the limit. The message must name the field and the
        // limit of 30.
        C::save(this->list, 4, C::make(4, std::string(31, 'x')));
        FAIL() << "expected a field size error";
    } catch (const FieldSizeError& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("Name"), std::string::npos) << text;
        EXPECT_NE(text.find("30"), std::string::npos) << text;
    }
    // The refused save leaves no row behind.
    EXPECT_FALSE(C::get(this->list, 4).has_value());
    // Thirty characters fit, counted as characters, not bytes.
    std::string thirty;
    // Each é takes two UTF-8 bytes, so the string is 60 bytes but 30 characters, and it must be
    // accepted.
    for (int i = 0; i < 30; ++i) thirty += "\xC3\xA9";  // é
    C::save(this->list, 4, C::make(4, thirty));
    EXPECT_EQ(C::name(*C::get(this->list, 4)), thirty);
}

// ---- Record round trips and per-list differences.

class ListsTest : public ::testing::Test {
protected:
    test::TestEnv env;
    Session session{env.dataDir()};

    // Whether a field of the one row selected is blank.
    bool isNull(const std::string& sql, const std::string& field) {
        // The query is wrapped as a subquery and the quoted field is selected from it. Only the
        // first row is looked at, and a row must exist.
        auto st = session.db().prepare("SELECT " + db::Database::quote(field) + " FROM (" + sql + ")");
        EXPECT_TRUE(st.step());
        return st.isNull(0);
    }
};

// The facility round trip sets every field, so any field dropped on save or load breaks the
// equality.
TEST_F(ListsTest, FacilityAndVendorKeepEveryFieldWithStateAbInFieldState) {
    tInventoryFacilityList facilities(session);
    tInventoryFacility f;
    f.FacilityId = 4;
    f.FacilityName = "Main Street";
    f.Contact1 = "Ann";
    f.Contact2 = "Bob";
    f.Address1 = "1 Main St";
    f.Address2 = "Suite 2";
    f.City = "Springfield";
    f.StateAb = "IL";
    f.Zip = "62701";
    f.Country = "USA";
    f.Phone = "555-0100";
    f.CellPhone = "555-0101";
    f.Fax = "555-0102";
    f.Email = "shop@example.com";
    f.Comment1 = "c1";
    f.Comment2 = "c2";
    f.Comment3 = "c3";
    facilities.SaveFacility(4, f);
    EXPECT_EQ(facilities.GetFacility(4), f);
    // The raw column is called State, so this shows where StateAb is stored.
    auto st = session.db().prepare("SELECT State FROM tInventoryFacilityList WHERE FacilityID = 4");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getText(0), "IL");
    // The table name carries a .DB suffix.
    EXPECT_EQ(facilities.FacilityTableName(), "tInventoryFacilityList.DB");

    tInventoryVendorList vendors(session);
    tInventoryVendor v;
    v.VendorId = 8;
    v.VendorName = "Acme";
    v.StateAb = "WI";
    v.Comment3 = "net 30";
    vendors.SaveVendor(8, v);
    EXPECT_EQ(vendors.GetVendor(8), v);

    tInventoryLocationList locations(session);
    tInventoryLocation l;
    l.LocationId = 2;
    l.LocationName = "Back room";
    l.LocatedAtID = 1;
    locations.SaveLocation(2, l);
    EXPECT_EQ(locations.GetLocation(2), l);
}

// Each marker property, its field, and a value next to the marker that must
// be stored as a value, not as blank.
TEST_F(ListsTest, ItemTypeBlankMarkersAreWrittenBlankAndReadBackExactly) {
    tInventoryItemTypeList types(session);
    tInventoryItemType blank;
    blank.ItemTypeID = 1;
    blank.ItemTypeName = "Blank";
    types.SaveItemType(1, blank);

    // These columns are written as NULL when the record holds its blank markers, as a default item
    // type does.
    const char* markerFields[] = {
        "DateFrom",       "DateTo",          "DefaultCost",       "Price1",           "Price2",
        "Price3",         "Price4",          "Price5",            "Price6",           "ProfitPercent1",
        "ProfitPercent2", "ProfitPercent3",  "ProfitPercent4",    "ProfitPercent5",   "ProfitPercent6",
        "DepartmentID",   "LocationID",      "PrimaryVendorID",   "SecondaryVendorID", "TertiaryVendorID",
        "PackageQty1",    "PackageQty2",     "PackageQty3",       "ReOrderFromID",    "ReOrderPoint",
        "ReOrderQty",     "SalesUnit",       "StandingQty",
    };
    const std::string row = "SELECT * FROM tInventoryItemTypeList WHERE ItemTypeID = 1";
    for (const char* f : markerFields) EXPECT_TRUE(isNull(row, f)) << f;
    // Changed is not a marker column, so it is stored as a value even for a blank record.
    EXPECT_FALSE(isNull(row, "Changed"));
    EXPECT_EQ(types.GetItemType(1), blank);

    // Values beside the markers are values.
    tInventoryItemType near = blank;
    near.ItemTypeID = 2;
    near.ItemTypeName = "Near";
    near.Price1 = Money::fromUnits(-10000);           // the cost's marker, not the price's
    near.DefaultCost = Money::fromUnits(-1);          // the price's marker, not the cost's
    near.ProfitPercent2 = Money::fromUnits(-1999999);
    near.DepartmentID = 0;
    near.SalesUnit = -2;
    near.DateFrom = makeTimestamp(2024, 3, 1);
    near.DateTo = 0;  // 1899-12-30, the zero date
    near.Changed = true;
    types.SaveItemType(2, near);
    const std::string row2 = "SELECT * FROM tInventoryItemTypeList WHERE ItemTypeID = 2";
    for (const char* f : {"Price1", "DefaultCost", "ProfitPercent2", "DepartmentID", "SalesUnit", "DateFrom",
                          "DateTo"})
        EXPECT_FALSE(isNull(row2, f)) << f;
    // Price2 keeps the blank copied from the first record, so it is still stored as NULL.
    EXPECT_TRUE(isNull(row2, "Price2"));
    EXPECT_EQ(types.GetItemType(2), near);

    // A blank written by someone else reads as the marker.
    session.db().exec("UPDATE tInventoryItemTypeList SET Price3 = NULL, DateTo = NULL WHERE ItemTypeID = 2");
    // A NULL written directly by SQL reads back as the field's marker.
    auto got = types.GetItemType(2);
    EXPECT_EQ(got->Price3, tInventoryItemType::BlankPrice);
    EXPECT_EQ(got->DateTo, tInventoryItemType::BlankDate);
}

// Both saves insert rows with ItemTypeID 7. Apples, saved second, is the one found, so the order
// among equal identifiers is not insertion order.
TEST_F(ListsTest, ItemTypeOperationsByIdentifierActOnTheFirstRecordInKeyOrder) {
    tInventoryItemTypeList types(session);
    tInventoryItemType a, b;
    a.ItemTypeID = b.ItemTypeID = 7;
    a.ItemTypeName = "Apples";
    b.ItemTypeName = "Bananas";
    types.SaveItemType(70, b);  // both inserted (70 and 71 are not there)
    types.SaveItemType(71, a);
    EXPECT_EQ(types.GetItemType(7)->ItemTypeName, "Apples");

    a.Mfg = "Orchard";
    // Only the first record under 7 is edited; Bananas keeps its fields.
    types.SaveItemType(7, a);  // edits Apples, not Bananas
    EXPECT_EQ(types.GetItemType(7)->Mfg, "Orchard");
    EXPECT_EQ(types.GetItemTypeNameList(), (std::vector<std::string>{"Apples", "Bananas"}));

    types.DeleteItemType(7);
    EXPECT_EQ(types.GetItemTypeNameList(), (std::vector<std::string>{"Bananas"}));
    // The identifier list has one entry per row, so after the delete only one 7 remains.
    EXPECT_EQ(types.GetItemTypeList(), (std::vector<std::string>{"7"}));
}

TEST_F(ListsTest, AnItemBelongsToOnlyOneSuperItemPerFacility) {
    tInventorySuperItemList supers(session);
    // Super item membership rows are reached through the super item list's member.
    tInventorySuperKidsList& kids = supers.SuperKidsList;
    auto kid = [](int s, double item, int f) {
        tInventorySuperKids k;
        k.SuperItemID = s;
        k.ItemID = item;
        k.FacilityID = f;
        return k;
    };
    kids.SaveSuperKids(1, 100, 2, kid(1, 100, 2));
    // A large item identifier must round trip exactly, and it is listed without an exponent
    // further down.
    kids.SaveSuperKids(1, 12345678901234.0, 2, kid(1, 12345678901234.0, 2));
    kids.SaveSuperKids(2, 100, 3, kid(2, 100, 3));  // the same item at another facility is fine

    try {
        // Item 100 at facility 2 already belongs to super item 1, so joining super item 2 throws,
        // and nothing is written.
        kids.SaveSuperKids(2, 100, 2, kid(2, 100, 2));
        FAIL() << "expected a key violation";
    } catch (const KeyViolation& e) {
        EXPECT_STREQ(e.what(), "An item can belong to only one super item per facility");
    }
    EXPECT_FALSE(kids.GetSuperKids(2, 100, 2).has_value());
    EXPECT_EQ(kids.SuperItemOf(100, 2), 1);
    EXPECT_EQ(kids.SuperItemOf(100, 3), 2);
    EXPECT_FALSE(kids.SuperItemOf(100, 4).has_value());
    // With an argument, the list holds only super item 1's members. Without one, it holds every
    // row, so 100 appears twice.
    EXPECT_EQ(kids.GetSuperKidsList(1), (std::vector<std::string>{"100", "12345678901234"}));
    EXPECT_EQ(kids.GetSuperKidsList(), (std::vector<std::string>{"100", "12345678901234", "100"}));
    EXPECT_EQ(kids.GetKidsOf(2), (std::vector<tInventorySuperKids>{kid(2, 100, 3)}));

    kids.DeleteSuperKids(1, 100, 2);
    // Once the membership in super item 1 is deleted, the item can join super item 2 at facility
    // 2.
    kids.SaveSuperKids(2, 100, 2, kid(2, 100, 2));  // free again
    // Super item 2 now has item 100 at facilities 3 and 2, so two rows are deleted.
    EXPECT_EQ(kids.DeleteKidsOf(2), 2u);
    EXPECT_EQ(kids.GetSuperKidsList(), (std::vector<std::string>{"12345678901234"}));
}

TEST_F(ListsTest, PurchaseOrderHeadersAndLinesRoundTrip) {
    tInventoryPOList pos(session);
    EXPECT_EQ(pos.POTableName(), "tInventoryPOList.DB");
    EXPECT_EQ(pos.PO.POItemTableName(), "tInventoryPO.DB");

    tInventoryPOHeader h;
    // On an empty list the first identifier handed out is 1.
    h.POID = pos.nextIdentifier();
    EXPECT_EQ(h.POID, 1);
    h.Status = "Open";
    h.VendorID = 8;
    h.Facility = 2;
    h.ShipName = "Main Street";
    h.OrderDate = makeTimestamp(2024, 5, 6, 7, 8, 9);
    h.ItemsModified = true;
    pos.SavePO(h.POID, h);
    EXPECT_EQ(pos.GetPO(1), h);
    EXPECT_FALSE(pos.GetPO(2).has_value());
    EXPECT_EQ(pos.nextIdentifier(), 2);

    tInventoryPOLine line;
    line.POID = 1;
    line.ItemID = 4711;
    line.Facility = 2;
    line.VendorID = 8;
    line.OrderUnit = "Case";
    line.OrderQty = 3;
    // The cost keeps four decimal places through parsing and the round trip.
    line.Cost = Money::parse("1.2345");
    line.OrderDate = h.OrderDate;
    pos.PO.SavePOLine(1, 4711, 2, line);
    tInventoryPOLine other = line;
    other.ItemID = 815;
    pos.PO.SavePOLine(1, 815, 2, other);
    EXPECT_EQ(pos.PO.GetPOLine(1, 4711, 2), line);
    // Lines are ordered by item number as a number: 815 comes before 4711, which plain string
    // order would reverse.
    EXPECT_EQ(pos.PO.GetPOLines(1), (std::vector<tInventoryPOLine>{other, line}));

    try {
        pos.PO.SavePOLine(1, 815, 2, line);  // would give line 815 the key of line 4711
        FAIL() << "expected a key violation";
    } catch (const KeyViolation& e) {
        EXPECT_STREQ(e.what(), "Item 4711 of facility 2 is already on purchase order 1");
    }

    // Deleting the header does not delete its lines. DeletePOLines then returns the number of
    // lines it removed.
    pos.DeletePO(1);  // the lines stay
    EXPECT_FALSE(pos.GetPO(1).has_value());
    EXPECT_EQ(pos.PO.GetPOLines(1).size(), 2u);
    EXPECT_EQ(pos.PO.DeletePOLines(1), 2u);
}

// A check that fails leaves the list closed, and the next use checks again:
// once the clash is gone the table converts and opens, records kept.
TEST_F(ListsTest, AFailedCheckLeavesTheListClosedAndTheNextOpenChecksAgain) {
    // The table is created by hand with no key constraint, so identifier 1 can appear twice.
    session.db().exec("CREATE TABLE tInventoryDepartmentList (DepartmentID INTEGER, DepartmentName TEXT)");
    session.db().exec("INSERT INTO tInventoryDepartmentList VALUES (1, 'Dairy'), (1, 'Deli'), (2, 'Bakery')");
    tInventoryDepartmentList departments(session);
    try {
        // The first use checks the table, finds the duplicate key and throws a message that names
        // the table.
        departments.GetDepartment(1);
        ADD_FAILURE() << "opened a table whose key clashes";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("tInventoryDepartmentList"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(departments.isOpen());
    // A failed check is not remembered: the next use checks again and fails again.
    EXPECT_THROW(departments.GetDepartment(1), std::exception) << "checked again, failing again";

    session.db().exec("DELETE FROM tInventoryDepartmentList WHERE DepartmentName = 'Deli'");
    // With the duplicate gone, the check passes, the table is converted and opened, and the
    // existing rows stay.
    ASSERT_TRUE(departments.GetDepartment(1).has_value());
    EXPECT_EQ(departments.GetDepartment(1)->DepartmentName, "Dairy");
    EXPECT_TRUE(departments.isOpen());
    EXPECT_EQ(departments.GetDepartmentList(), (std::vector<std::string>{"1", "2"}));
}

// ---- Tables between directories.

TEST_F(ListsTest, BackUpCopiesTheTableAndDeleteDropsIt) {
    tInventoryDepartmentList departments(session);
    tInventoryDepartment d;
    d.DepartmentID = 5;
    d.DepartmentName = "Produce";
    departments.SaveDepartment(5, d);

    const fs::path backup = env.root() / "backups" / "one";
    // The table is copied into the database file inside the backup folder, which must exist
    // afterwards.
    departments.BackUpTable(env.dataDir(), backup);
    ASSERT_TRUE(fs::exists(backup / kDatabaseFile));

    // The backup is replaced, not added to.
    Session other(backup);
    // A second session reads the backup folder directly.
    tInventoryDepartmentList backedUp(other);
    EXPECT_EQ(backedUp.GetDepartmentList(), (std::vector<std::string>{"5"}));
    // A second backup replaces the table, so identifier 5 still appears once.
    departments.BackUpTable(env.dataDir(), backup);
    EXPECT_EQ(backedUp.GetDepartmentList(), (std::vector<std::string>{"5"}));

    // Restore: delete in the data directory, copy back.
    departments.CloseTable();
    // Dropping the table closes the list, and the next get recreates the table empty.
    departments.DeleteTable(env.dataDir());
    EXPECT_FALSE(departments.isOpen());
    EXPECT_FALSE(departments.GetDepartment(5).has_value());  // recreated empty
    // The list is closed before copying the backup into the data directory, and the next get
    // reopens it with the restored row.
    departments.CloseTable();
    departments.BackUpTable(backup, env.dataDir());
    EXPECT_EQ(departments.GetDepartment(5), d);
}

// A number handed out and deleted before a backup is not handed out again by
// the backup, nor after a restore from it.
TEST_F(ListsTest, BackUpAndRestoreKeepNumberingAboveDeletedNumbers) {
    // The ledger's LedgerID is handed out by the database on each insert.
    TableList ledger(session, table("tInventoryLedger"));
    ledger.OpenTable();
    auto add = [](db::Database& db) {
        db.exec("INSERT INTO tInventoryLedger (EntryType) VALUES (2)");
        return db.lastInsertRowId();
    };
    for (int i = 0; i < 3; ++i) add(session.db());
    // Number 3, the highest, is deleted. Reusing it would break the test, so the numbering state
    // must travel with the backup, not only the rows.
    session.db().exec("DELETE FROM tInventoryLedger WHERE LedgerID = 3");

    const fs::path backup = env.root() / "backups" / "numbers";
    ledger.BackUpTable(env.dataDir(), backup);
    {
        db::Database copy(backup / kDatabaseFile);
        // The backup continues after the deleted 3, at 4.
        EXPECT_EQ(add(copy), 4) << "number 3 was handed out before the backup";
    }
    ledger.DeleteTable(env.dataDir());
    ledger.BackUpTable(backup, env.dataDir());
    // The restore brings back the backup, whose counter reached 4 when the copy added a row, so
    // the next number is 5.
    EXPECT_EQ(add(session.db()), 5) << "above the backup's numbers after a restore";
}

TEST_F(ListsTest, BackingUpATableThatDoesNotExistCopiesNothingAndMakesNoFolder) {
    tInventoryVendorList vendors(session);
    const fs::path backup = env.root() / "nowhere";
    // No database file exists yet, so nothing is copied and no folder is made.
    vendors.BackUpTable(env.dataDir(), backup);  // no database at all yet
    EXPECT_FALSE(fs::exists(backup));

    tInventoryFacilityList facilities(session);
    // Opening the facility table creates the database file, but it still has no vendor table.
    facilities.OpenTable();  // the database exists, the vendor table does not
    vendors.BackUpTable(env.dataDir(), backup);
    EXPECT_FALSE(fs::exists(backup));

    vendors.DeleteTable(backup);  // nothing there: nothing happens
    EXPECT_FALSE(fs::exists(backup));
}

// OpenBackupTable points the list at another folder until CloseTable. After that, the list reads
// the session's data directory again.
TEST_F(ListsTest, OpenBackupTableReadsTheFacilitiesOfAnotherFolderUntilClosed) {
    tInventoryFacilityList facilities(session);
    tInventoryFacility here;
    here.FacilityId = 1;
    here.FacilityName = "Here";
    facilities.SaveFacility(1, here);

    const fs::path folder = env.root() / "backup";
    fs::create_directories(folder);
    {
        // The other session lives only in this block, so it ends before the list opens that
        // folder.
        Session other(folder);
        tInventoryFacilityList there(other);
        tInventoryFacility f;
        f.FacilityId = 2;
        f.FacilityName = "There";
        there.SaveFacility(2, f);
        f.FacilityId = 3;
        there.SaveFacility(3, f);
    }

    facilities.OpenBackupTable(folder);
    EXPECT_EQ(facilities.GetFacilityList(), (std::vector<std::string>{"2", "3"}));
    facilities.CloseTable();
    EXPECT_EQ(facilities.GetFacilityList(), (std::vector<std::string>{"1"}));

    // A folder without a database gets its facility table checked (created).
    const fs::path empty = env.root() / "empty";
    fs::create_directories(empty);
    // The facility table is created in the empty folder's database, so the list is empty rather
    // than failing.
    facilities.OpenBackupTable(empty);
    EXPECT_TRUE(facilities.GetFacilityList().empty());
    facilities.CloseTable();
}

}  // namespace
