/*
 * Tests for master-data import and export of each entity (facility, department, location, vendor,
 * item type, item, super item) through ImportMasterData and ExportMasterData on a session. Each
 * import writes in.txt in the data directory and merges it into existing rows. The tests check the
 * outcome, the counts, the last message box, the Results lines and the merged values, read back
 * with SQL that joins several columns into one comparable text. A round trip exports every entity
 * with its settings defaults, imports into a second session and requires the second export to
 * match. The last tests cover default field masks, default file names and lookups by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Session.h"
#include "support/TestEnv.h"
#include "textio/MasterData.h"
#include "textio/TextFormat.h"

using namespace arvo;
using namespace arvo::textio;
namespace fs = std::filesystem;

namespace {

using Fields = std::vector<std::pair<std::string, db::Value>>;

// Substring check for message boxes and result lines.
bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Runs store::checkTable first so a test can insert into a table nothing else has touched; columns
// are quoted and values bound as ?1..?n in the order given, so only the listed columns are set.
void insert(Session& s, const std::string& table, const Fields& values) {
    const store::TableDef& def = store::table(table);
    store::checkTable(s.db(), def);
    std::string cols, params;
    for (std::size_t i = 0; i < values.size(); ++i) {
        cols += (i ? ", " : "") + db::Database::quote(values[i].first);
        params += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    auto st = s.db().prepare("INSERT INTO " + def.quotedName() + " (" + cols + ") VALUES (" + params + ")");
    for (std::size_t i = 0; i < values.size(); ++i) st.bind(static_cast<int>(i + 1), values[i].second);
    st.run();
}

// Gives the first column of the first row, or the text "<no row>" when the query yields none, so a
// missing row fails an equality check instead of crashing.
db::Value value(Session& s, const std::string& sql) {
    auto st = s.db().prepare(sql);
    return st.step() ? st.getValue(0) : db::Value(std::string("<no row>"));
}

// The table is checked before counting so that a table no test inserted into still has a table to
// count.
std::int64_t count(Session& s, const std::string& table) {
    store::checkTable(s.db(), store::table(table));
    return std::get<std::int64_t>(value(s, "SELECT COUNT(*) FROM " + db::Database::quote(table)));
}

// Null is the empty Value, matched against SQL NULL results; I, D and T build integer, real and
// text Values.
const db::Value Null{};
db::Value I(std::int64_t v) { return db::Value(v); }
db::Value D(double v) { return db::Value(v); }
db::Value T(const char* v) { return db::Value(std::string(v)); }

class MasterDataTest : public ::testing::Test {
protected:
    test::TestEnv env;
    Session session{env.dataDir()};
    Results results;

    // The relative name resolves under the data directory, as the completion messages show;
    // markChanged stays off unless a test asks for it.
    MasterResult importFile(Entity e, const std::string& content, bool markChanged = false) {
        test::writeFile(env.dataDir() / "in.txt", content);
        ImportOptions o;
        o.fileName = "in.txt";
        o.markChanged = markChanged;
        return ImportMasterData(session, e, o, results);
    }
    // Text of the newest message box, or empty when none was shown.
    std::string lastMessage() { return env.ui().messages.empty() ? "" : env.ui().messages.back().text; }
    db::Value q(const std::string& sql) { return value(session, sql); }
};

// Facility 1 exists with a name, a Contact1 and its polling record; the file renames it, adds City
// and brings a new facility 2.
TEST_F(MasterDataTest, FacilityMergeCopiesNamedFieldsAndAddsPollingRecords) {
    insert(session, "tInventoryFacilityList", {{"FacilityID", I(1)}, {"FacilityName", T("Old")}, {"Contact1", T("keep")}});
    insert(session, "tInventoryPollingList", {{"FacilityID", I(1)}, {"NewReports", I(1)}, {"AreaReports", I(4)}});
    MasterResult r = importFile(Entity::Facility,
                                "\"FacilityID\",\"FacilityName\",\"City\"\r\n"
                                "\"1\",\"New name\",\"Town\"\r\n\"2\",\"Second\",\"\"\r\n");
    ASSERT_EQ(r.outcome, Outcome::Completed);
    EXPECT_EQ(r.inserted, 1u);
    EXPECT_EQ(r.updated, 1u);
    EXPECT_EQ(lastMessage(), "Completed importing Facilities from " + (env.dataDir() / "in.txt").string());
    // Named fields replace the stored ones, while Contact1, absent from the file, is kept.
    EXPECT_EQ(q("SELECT FacilityName || '|' || Contact1 || '|' || City FROM tInventoryFacilityList WHERE FacilityID = 1"),
              T("New name|keep|Town"));
    // The existing polling record stays; the new facility gets one with every switch off.
    EXPECT_EQ(q("SELECT NewReports * 10 + AreaReports FROM tInventoryPollingList WHERE FacilityID = 1"), I(14));
    // For facility 1, 1 * 10 + 4 = 14 shows both stored switches survived; for facility 2, 1 for a
    // NULL Machines followed by five zero switches gives 100000.
    EXPECT_EQ(q("SELECT (Machines IS NULL) || NewReports || ExportPLU || ZXReports || AreaReports || ImportPLU "
                "FROM tInventoryPollingList WHERE FacilityID = 2"),
              T("100000"));
    // The temporary table vanished with the import.
    EXPECT_EQ(q("SELECT COUNT(*) FROM sqlite_temp_schema WHERE name = 'TempFacilityTable'"), I(0));
}

// The stored name Dairy survives because the file has no DepartmentName column; only Comment1 is
// taken.
TEST_F(MasterDataTest, DepartmentNameIsKeptWhenTheFileDoesNotNameIt) {
    insert(session, "tInventoryDepartmentList", {{"DepartmentID", I(3)}, {"DepartmentName", T("Dairy")}});
    ASSERT_EQ(importFile(Entity::Department, "\"DepartmentID\",\"Comment1\"\r\n\"3\",\"cold\"\r\n").outcome,
              Outcome::Completed);
    EXPECT_EQ(q("SELECT DepartmentName || '|' || Comment1 FROM tInventoryDepartmentList"), T("Dairy|cold"));
}

// Item 100 at facility 1 exists; the file updates it, passes over item 0 and inserts a 14-digit ID
// at facility 2, with markChanged set.
TEST_F(MasterDataTest, ItemMergeRules) {
    for (int f : {1, 2}) insert(session, "tInventoryFacilityList", {{"FacilityID", I(f)}});
    insert(session, "tInventoryItemList",
           {{"ItemID", D(100)}, {"FacilityID", I(1)}, {"ItemName", T("Old")}, {"Price1", I(20000)},
            {"Price2", I(30000)}, {"ProfitPercent3", D(0)}, {"QuantityOnHand", D(7)}, {"ItemStatus", I(2)},
            {"Comment1", T("keep")}});
    MasterResult r = importFile(Entity::Item,
                                "\"ItemID\",\"FacilityID\",\"ItemName\",\"Price1\",\"Price2\",\"Price3\","
                                "\"QuantityOnHand\",\"ItemStatus\",\"ProfitPercent1\"\r\n"
                                "\"100\",\"1\",\"Cola\",\"0\",\"\",\"4.5\",\"99\",\"5\",\"0\"\r\n"
                                "\"0\",\"1\",\"Zero\",\"1\",\"1\",\"1\",\"1\",\"1\",\"1\"\r\n"
                                "\"12345678901234\",\"2\",\"New\",\"0\",\"2.25\",\"0\",\"5\",\"3\",\"12.5\"\r\n",
                                /*markChanged=*/true);
    ASSERT_EQ(r.outcome, Outcome::Completed);
    EXPECT_EQ(r.inserted, 1u);
    // In the item 100 check, Price1 0 and Price2 empty give 1 and 1, Price3 4.5 is stored as
    // 45000, ProfitPercent1 0 and the stored ProfitPercent3 0 both end up NULL, and the stored
    // QuantityOnHand 7 and ItemStatus 2 win over the file's 99 and 5.
    EXPECT_EQ(r.updated, 1u);
    // Zero and empty prices become empty; stock and status never come from the file.
    EXPECT_EQ(q("SELECT ItemName || '|' || (Price1 IS NULL) || (Price2 IS NULL) || Price3 || '|' || "
                "(ProfitPercent1 IS NULL) || (ProfitPercent3 IS NULL) || '|' || QuantityOnHand || '|' || ItemStatus "
                "|| '|' || Comment1 FROM tInventoryItemList WHERE ItemID = 100"),
              T("Cola|1145000|11|7.0|2|keep"));
    // For the new item, Price1 0 becomes NULL, Price2 2.25 is stored as 22500, Price3 0 becomes
    // NULL, ProfitPercent1 keeps 12.5 as given, QuantityOnHand is NULL and ItemStatus is 0
    // although the file says 5 and 3.
    EXPECT_EQ(q("SELECT ItemName || '|' || (Price1 IS NULL) || Price2 || (Price3 IS NULL) || '|' || ProfitPercent1 "
                "|| '|' || (QuantityOnHand IS NULL) || ItemStatus FROM tInventoryItemList WHERE ItemID = 12345678901234"),
              T("New|1225001|12.5|10"));
    EXPECT_EQ(count(session, "tInventoryItemList"), 2);  // item 0 passed over
    // markChanged stamps DateLastChanged on the updated row and DateCreated on the inserted one; a
    // stamp counts when it is an integer less than 60'000 below nowTimestamp().
    const Timestamp now = nowTimestamp();
    auto stamped = [&](const char* sql) {
        db::Value v = q(sql);
        return std::holds_alternative<std::int64_t>(v) && now - std::get<std::int64_t>(v) < 60'000;
    };
    EXPECT_TRUE(stamped("SELECT DateLastChanged FROM tInventoryItemList WHERE ItemID = 100"));
    EXPECT_TRUE(stamped("SELECT DateCreated FROM tInventoryItemList WHERE ItemID = 12345678901234"));
    // The updated row keeps a NULL DateCreated.
    EXPECT_EQ(q("SELECT DateCreated FROM tInventoryItemList WHERE ItemID = 100"), Null);
}

// Type 3's empty profit in the file keeps the stored 100000, Price1 1.5 is stored as 15000, and
// the update sets Changed to 1 although the file says False, while NotMaintain stays 1.
TEST_F(MasterDataTest, ItemTypeUpdateSetsChangedAndKeepsEmptyProfit) {
    insert(session, "tInventoryItemTypeList",
           {{"ItemTypeID", D(3)}, {"ItemTypeName", T("Soda")}, {"ProfitPercent1", I(100000)}, {"Changed", I(0)},
            {"NotMaintain", I(1)}});
    MasterResult r = importFile(Entity::ItemType,
                                "\"ItemTypeID\",\"ItemTypeName\",\"ProfitPercent1\",\"Price1\",\"Changed\",\"NotMaintain\"\r\n"
                                "\"3\",\"Pop\",\"\",\"1.5\",\"False\",\"False\"\r\n"
                                "\"4\",\"Chips\",\"20\",\"2\",\"True\",\"True\"\r\n");
    ASSERT_EQ(r.outcome, Outcome::Completed);
    EXPECT_EQ(q("SELECT ItemTypeName || '|' || ProfitPercent1 || '|' || Price1 || '|' || Changed || NotMaintain "
                "FROM tInventoryItemTypeList WHERE ItemTypeID = 3"),
              T("Pop|100000|15000|11"));
    // The new type 4 stores 20 as 200000, and gets Changed 0 and a NULL NotMaintain, whatever the
    // file says for both.
    EXPECT_EQ(q("SELECT ItemTypeName || '|' || ProfitPercent1 || '|' || Changed || (NotMaintain IS NULL) "
                "FROM tInventoryItemTypeList WHERE ItemTypeID = 4"),
              T("Chips|200000|01"));
}

// Items 1 to 6 with their facilities and SalesUnit; item 4's 0 is what the import reports as
// having no Quantity Sold In.
TEST_F(MasterDataTest, SuperItemKidsStayInOneFacility) {
    for (auto [id, fac, unit] : std::initializer_list<std::tuple<double, int, double>>{
             {1.0, 1, 1.0}, {2.0, 1, 1.0}, {3.0, 2, 1.0}, {4.0, 1, 0.0}, {5.0, 2, 1.0}, {6.0, 1, 1.0}})
        insert(session, "tInventoryItemList", {{"ItemID", D(id)}, {"FacilityID", I(fac)}, {"SalesUnit", D(unit)}});
    // A super item without components takes its first one from the file.
    insert(session, "tInventorySuperItemList", {{"SuperItemID", I(10)}, {"SuperItemName", T("Lonely")}});
    // Super item 20 takes items 1 and 2 at facility 1 and refuses item 3 at facility 2. Because
    // 21's only component is unusable, 21 is not created. The empty super item 10 takes 5 at
    // facility 2 as its first component, refuses 6 at facility 1 and is renamed. 22 is created,
    // but item 1 already belongs to 20.
    MasterResult r = importFile(Entity::SuperItem,
                                "\"SuperItemID\",\"ItemID\",\"FacilityID\",\"SuperItemName\"\r\n"
                                "\"20\",\"1\",\"1\",\"Case\"\r\n"
                                "\"20\",\"2\",\"1\",\"Case\"\r\n"
                                "\"20\",\"3\",\"2\",\"Case\"\r\n"
                                "\"21\",\"4\",\"1\",\"Kit\"\r\n"
                                "\"10\",\"5\",\"2\",\"Renamed\"\r\n"
                                "\"10\",\"6\",\"1\",\"Renamed\"\r\n"
                                "\"22\",\"1\",\"1\",\"Dup\"\r\n");
    ASSERT_EQ(r.outcome, Outcome::Completed);
    // Lists components as super:item@facility, sorted, each followed by a space.
    auto kids = [&] {
        std::string out;
        auto st = session.db().prepare("SELECT SuperItemID, ItemID, FacilityID FROM tInventorySuperKidsList "
                                       "ORDER BY SuperItemID, ItemID");
        while (st.step()) out += std::to_string(st.getInt(0)) + ":" + std::to_string(st.getInt(1)) + "@" +
                                 std::to_string(st.getInt(2)) + " ";
        return out;
    };
    EXPECT_EQ(kids(), "10:5@2 20:1@1 20:2@1 ") << "the second component of 10 is at another facility";
    EXPECT_EQ(q("SELECT group_concat(SuperItemID || '=' || SuperItemName, ' ') FROM "
                "(SELECT * FROM tInventorySuperItemList ORDER BY SuperItemID)"),
              T("10=Renamed 20=Case 22=Dup"))
        << "a line whose component cannot be one refuses its super item too";
    EXPECT_TRUE(std::any_of(results.lines().begin(), results.lines().end(), [](const std::string& l) {
        return contains(l, "Super Item 21: Item Number: 4,  Facility Number: 1 has no Quantity Sold In");
    }));
    ASSERT_FALSE(results.lines().empty());
    // The refusal for 22 is the last result line.
    EXPECT_TRUE(contains(results.lines().back(), "already belongs to Super Item 20")) << results.lines().back();
}

// A failure in the middle of the merge keeps the rows merged before it and
// leaves nothing of the failing row.
TEST_F(MasterDataTest, FailureKeepsEarlierRowsAndNoHalfRow) {
    // A temporary trigger aborts the polling insert for facility 3, so the merge fails in the
    // middle of the file.
    store::checkTable(session.db(), store::table("tInventoryPollingList"));
    session.db().exec("CREATE TEMP TRIGGER fail BEFORE INSERT ON tInventoryPollingList WHEN NEW.FacilityID = 3 "
                      "BEGIN SELECT RAISE(ABORT, 'disk on fire'); END");
    MasterResult r = importFile(Entity::Facility, "\"FacilityID\",\"FacilityName\"\r\n\"1\",\"a\"\r\n\"2\",\"b\"\r\n"
                                                  "\"3\",\"c\"\r\n\"4\",\"d\"\r\n");
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(lastMessage(), "Failed to complete importing Facilities from " + (env.dataDir() / "in.txt").string());
    // Facilities 1 and 2 remain with their polling records; facility 3 has no row, and facility 4
    // is never reached.
    EXPECT_EQ(q("SELECT group_concat(FacilityID) FROM tInventoryFacilityList"), T("1,2"));
    EXPECT_EQ(count(session, "tInventoryPollingList"), 2);
    ASSERT_FALSE(results.lines().empty());
    EXPECT_TRUE(contains(results.lines().back(), "disk on fire"));
    // No transaction is left open after the failure.
    EXPECT_FALSE(session.db().inTransaction());
}

TEST_F(MasterDataTest, BadLineMergesTheLinesBeforeItAndReportsFailure) {
    struct Case {
        std::string content;
        const char* merged;
    } cases[] = {
        {"\"LocationID\",\"LocationName\"\r\n\"1\",\"a\"\r\n\"2\",\"b\r\n\"3\",\"c\"\r\n", "1"},
        {"\"LocationID\",\"LocationName\"\r\n\"1\",\"a\"\r\n\"1\",\"again\"\r\n", nullptr},  // duplicate key
        {"", nullptr},
        {"\"LocationID\",\"LocatedAtID\"\r\n\"5\",\"five\"\r\n", nullptr},
    };
    store::checkTable(session.db(), store::table("tInventoryLocationList"));
    for (const Case& c : cases) {
        session.db().exec("DELETE FROM tInventoryLocationList");
        MasterResult r = importFile(Entity::Location, c.content);
        EXPECT_EQ(r.outcome, Outcome::Failed) << c.content;
        EXPECT_TRUE(contains(lastMessage(), "Failed to complete importing Locations from ")) << c.content;
        EXPECT_EQ(q("SELECT group_concat(LocationID) FROM tInventoryLocationList"), c.merged ? T(c.merged) : Null)
            << c.content;
    }
    // A file with a header and no data lines completes.
    EXPECT_EQ(importFile(Entity::Location, "\"LocationID\"\r\n").outcome, Outcome::Completed);  // header only
}

// Export with the settings' defaults, import into an empty data directory,
// export again: the two files are the same, for every entity.
TEST_F(MasterDataTest, EveryEntityRoundTrips) {
    // Values that test the text form: a comma and quotes in a name, blanks around a city, a
    // leading zero in a zip, scaled prices, a negative profit, fractional quantities, dates with
    // and without a time, and a 14-digit item ID.
    insert(session, "tInventoryFacilityList",
           {{"FacilityID", I(1)}, {"FacilityName", T("Main, \"1\"")}, {"City", T(" Spaced ")}, {"Email", T("a@b")}});
    insert(session, "tInventoryFacilityList", {{"FacilityID", I(2)}, {"FacilityName", T("Second")}});
    insert(session, "tInventoryDepartmentList", {{"DepartmentID", I(5)}, {"DepartmentName", T("Dairy")}});
    insert(session, "tInventoryLocationList", {{"LocationID", I(7)}, {"LocationName", T("Shelf")}, {"LocatedAtID", I(6)}});
    insert(session, "tInventoryVendorList", {{"VendorID", I(9)}, {"VendorName", T("Acme")}, {"Zip", T("01234")}});
    insert(session, "tInventoryItemTypeList",
           {{"ItemTypeID", D(3)}, {"ItemTypeName", T("Soda")}, {"Price1", I(12345)}, {"DateFrom", I(makeTimestamp(2024, 1, 2))},
            {"ProfitPercent6", I(-2000000)}, {"Standing", I(1)}, {"PackageQty2", D(0.25)}});
    insert(session, "tInventoryItemList",
           {{"ItemID", D(100)}, {"FacilityID", I(1)}, {"ItemName", T("Cola")}, {"Price1", I(9900)}, {"SalesUnit", D(1)},
            {"DateTo", I(makeTimestamp(2025, 6, 30, 17, 45))}, {"FractionalItem", I(0)}, {"ProfitPercent2", D(33.3)}});
    insert(session, "tInventoryItemList",
           {{"ItemID", D(12345678901234)}, {"FacilityID", I(1)}, {"ItemName", T("Long PLU")}, {"SalesUnit", D(2)}});
    insert(session, "tInventorySuperItemList", {{"SuperItemID", I(1)}, {"SuperItemName", T("Case")}});
    insert(session, "tInventorySuperItemList", {{"SuperItemID", I(2)}, {"SuperItemName", T("Empty")}});
    insert(session, "tInventorySuperKidsList", {{"SuperItemID", I(1)}, {"ItemID", D(100)}, {"FacilityID", I(1)}});
    insert(session, "tInventorySuperKidsList", {{"SuperItemID", I(1)}, {"ItemID", D(12345678901234)}, {"FacilityID", I(1)}});

    // A second session in its own temporary directory is the empty target of each import.
    test::TempDir other;
    Session copy{other.path()};
    // Super items last: their components must exist as items first.
    for (Entity e : {Entity::Facility, Entity::Department, Entity::Location, Entity::Vendor, Entity::ItemType,
                     Entity::Item, Entity::SuperItem}) {
        const std::string word = masterEntity(e).word;
        ExportOptions o = ExportOptions::fromSettings(e);
        MasterResult out = ExportMasterData(session, e, o, results);
        ASSERT_EQ(out.outcome, Outcome::Completed) << word;
        // The defaults put each export file under Inventory Exports in the data directory, and the
        // message names that file.
        EXPECT_EQ(lastMessage(), "Completed exporting " + word + " to " + out.file.string());
        EXPECT_EQ(out.file.parent_path(), env.dataDir() / "Inventory Exports");
        const std::string first = test::readFile(out.file);

        ImportOptions in;
        in.fileName = out.file.string();
        ASSERT_EQ(ImportMasterData(copy, e, in, results).outcome, Outcome::Completed) << word;
        // The second export goes to again.txt in the other directory, so the first file stays
        // untouched for the comparison.
        o.fileName = (other.path() / "again.txt").string();
        ASSERT_EQ(ExportMasterData(copy, e, o, results).outcome, Outcome::Completed) << word;
        EXPECT_EQ(test::readFile(other.path() / "again.txt"), first) << word;
    }
    // Identifier and name only: the super item table itself.
    ExportOptions o = ExportOptions::fromSettings(Entity::SuperItem);
    // With this mask the export writes only the super item rows, with no component lines, over the
    // default file.
    o.fields = 9;
    ExportMasterData(session, Entity::SuperItem, o, results);
    EXPECT_EQ(test::readFile(env.dataDir() / "Inventory Exports/tInventorySuperItemList.txt"),
              "\"SuperItemID\",\"SuperItemName\"\r\n\"1\",\"Case\"\r\n\"2\",\"Empty\"\r\n");
}

// An empty vendor table gives NothingToExport and a fixed message.
TEST_F(MasterDataTest, EmptyTableHasNothingToExport) {
    MasterResult r = ExportMasterData(session, Entity::Vendor, ExportOptions::fromSettings(Entity::Vendor), results);
    EXPECT_EQ(r.outcome, Outcome::NothingToExport);
    EXPECT_EQ(lastMessage(), "No Vendors to Export");
}

TEST_F(MasterDataTest, SettingsDefaultsAndNames) {
    ExportOptions item = ExportOptions::fromSettings(Entity::Item);
    EXPECT_EQ(item.fields, 0xFFFFFFFFu);
    EXPECT_EQ(item.fields2, 1048575u);
    EXPECT_EQ(item.to, 99999999999999.0);
    ExportOptions type = ExportOptions::fromSettings(Entity::ItemType);
    EXPECT_EQ(type.fields, 3221225471u);
    EXPECT_EQ(type.fields2, 1023u);
    // The defaults leave out exactly Changed, ReOrderFromID and NotMaintain.
    const store::TableDef& types = store::table("tInventoryItemTypeList");
    FieldSelection sel{type.fields, type.fields2};
    for (int p = 0; p < static_cast<int>(types.fields.size()); ++p) {
        const std::string& n = types.fields[static_cast<std::size_t>(p)].name;
        EXPECT_EQ(sel.has(p), n != "Changed" && n != "ReOrderFromID" && n != "NotMaintain") << n;
    }
    // ReOrderFromID sits at position 51, past the first 32, so below it lands in the second mask
    // at bit 51 - 32 = 19.
    EXPECT_EQ(store::table("tInventoryItemList").fieldIndex("ReOrderFromID"), 51);
    // The default import name is the relative Inventory Exports path to the file named after the
    // table.
    EXPECT_EQ(ImportOptions::fromSettings(Entity::Facility).fileName, "Inventory Exports/tInventoryFacilityList.txt");
    EXPECT_EQ(entityByName("ItemType"), Entity::ItemType);
    // An unknown entity name yields an empty result.
    EXPECT_FALSE(entityByName("ledger"));

    std::uint32_t f = 0, f2 = 0;
    // Names match in any case; itemid is position 0, which gives f = 1.
    selectFieldsByName(store::table("tInventoryItemList"), {"itemid", "ReOrderFromID"}, f, f2);
    EXPECT_EQ(f, 1u);
    EXPECT_EQ(f2, 1u << 19);
    // An unknown field name throws std::invalid_argument.
    EXPECT_THROW(selectFieldsByName(store::table("tInventoryItemList"), {"Nope"}, f, f2), std::invalid_argument);
}

}  // namespace
