#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "store/Catalogue.h"
#include "support/TestEnv.h"

using namespace arvo;
using namespace arvo::store;

namespace {

// Gives the word the golden file uses for each type. The switch returns for every listed
// enumerator, so "?" appears only for a value outside them.
const char* typeName(FieldType t) {
    switch (t) {
        case FieldType::Alpha: return "alpha";
        case FieldType::Number: return "number";
        case FieldType::Money: return "money";
        case FieldType::Short: return "short";
        case FieldType::Memo: return "memo";
        case FieldType::Long: return "long";
        case FieldType::Timestamp: return "timestamp";
        case FieldType::Logical: return "logical";
        case FieldType::AutoInc: return "autoincrement";
    }
    return "?";
}

// One table as the golden file lists it: every field with its type and size
// (and the name it had before), then the primary key and each index with its
// flags and key fields in order.
std::string describe(const TableDef& t) {
    // Fields are numbered by position, because index key fields are stored as positions and
    // printed back as names through fields.at, which throws if a key points past the field list.
    // For example, key 3 prints the fourth field's name.
    std::string s = t.name + "\n";
    for (size_t i = 0; i < t.fields.size(); ++i) {
        const FieldDef& f = t.fields[i];
        s += "  " + std::to_string(i) + " " + f.name + " " + typeName(f.type);
        // A size of zero is left out, so sizeless types print bare, as in "timestamp" rather than
        // "timestamp(0)".
        if (f.size) s += "(" + std::to_string(f.size) + ")";
        if (!f.oldName.empty()) s += " was " + f.oldName;
        s += "\n";
    }
    for (const IndexDef& ix : t.indexes) {
        // A primary key line carries no name and never "unique", since the key implies it. Other
        // indexes are printed by name.
        s += ix.primary ? "  primary key" : "  index " + ix.name;
        if (ix.unique && !ix.primary) s += " unique";
        if (ix.descending) s += " descending";
        s += ":";
        for (int k : ix.fields) s += " " + t.fields.at(static_cast<size_t>(k)).name;
        s += "\n";
    }
    return s;
}

// The whole catalogue against tests/store/catalogue.golden: a slip in a long
// field list (a type, a size, a key field out of order) shows here first.
// A deliberate change of layout is written back with
// ARVO_UPDATE_GOLDEN=1 build/tests/arvo_core_tests --gtest_filter=CatalogueTest.*
// and reviewed as a diff of that file.
TEST(CatalogueTest, EveryTableHasItsListedShape) {
    // Each catalogue table is followed by a blank line. One sample layer table (number 3, FIFO)
    // stands for every generated layer table.
    std::string have;
    for (const TableDef& t : catalogue()) have += describe(t) + "\n";
    have += describe(layerTable(3, LayerMethod::FIFO));

    const std::filesystem::path golden = std::filesystem::path(ARVO_TESTS_SOURCE_DIR) / "store/catalogue.golden";
    // With the variable set, the file is rewritten before it is read, so the comparison below
    // passes by construction. Binary mode keeps line endings byte for byte on both the write and
    // the read.
    if (std::getenv("ARVO_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << have;
    std::ifstream in(golden, std::ios::binary);
    // A missing golden file stops the test here and prints its path.
    ASSERT_TRUE(in) << golden;
    const std::string want{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(have, want);

    for (const TableDef& t : catalogue()) {
        SCOPED_TRACE(t.name);
        // Wherever a table has indexes, the first must be the primary key. Tables without indexes
        // are keyless and are skipped.
        if (!t.indexes.empty()) {
            EXPECT_TRUE(t.indexes.front().primary);
        }
    }
    TableDef layers = layerTable(3, LayerMethod::FIFO);
    // A layer table's name is its number, a dot, the method name and "History".
    EXPECT_EQ(layers.name, "3.FIFOHistory");
    EXPECT_EQ(layerTableName(12, LayerMethod::LIFO), "12.LIFOHistory");
}

TEST(CatalogueTest, LookupsAndTheNamesAsWritten) {
    // A name with or without ".DB" finds the same definition object, which is why the addresses
    // are compared. An unknown name throws CatalogueError rather than returning null.
    const TableDef& items = table("tInventoryItemList.DB");
    EXPECT_EQ(&items, &table("tInventoryItemList"));
    EXPECT_THROW(table("tNoSuchTable"), CatalogueError);
    EXPECT_EQ(items.fields[3].name, "ItemTypeID");
    EXPECT_EQ(items.fields[3].oldName, "TypeID");
    EXPECT_NE(table("tInventoryItemTypeList").index("ItemTpyeName"), nullptr);
    EXPECT_THROW(items.field("NoSuchField"), CatalogueError);

    const TableDef& ledger = table("tInventoryLedger");
    EXPECT_TRUE(ledger.index("TransactionDateTime")->unique);
    EXPECT_TRUE(ledger.index("Descending")->descending);
    EXPECT_TRUE(table("tInventorySuperKidsList").index("ItemFacIndex")->unique);
    // The ledger's autoincrement field sits at position 0.
    EXPECT_EQ(autoIncField(ledger), 0);

    // Ties of a non-unique index fall back on the primary key.
    EXPECT_EQ(orderByColumns(items, items.index("ItemName")),
              "\"ItemName\", \"ItemID\", \"FacilityID\"");
    // DESC applies to every column, including the primary-key columns added as tie-breakers.
    EXPECT_EQ(orderByColumns(ledger, ledger.index("Descending")),
              "\"DateTime\" DESC, \"EntryDateTime\" DESC, \"LedgerID\" DESC");
    // A table without a primary key, asked without an index, is ordered by rowid.
    EXPECT_EQ(orderByColumns(table("tInventory")), "rowid");
}

// Sizes count UTF-8 characters. Thirty "é" take 60 bytes yet fit FacilityName's 30, while any 31st
// character fails. The 100-digit FacilityID case passes.
TEST(CatalogueTest, TextSizeCountsCharactersNotBytes) {
    const TableDef& fac = table("tInventoryFacilityList");
    std::string e30;
    // Each é is two bytes, so e30 is 30 characters in 60 bytes.
    for (int i = 0; i < 30; ++i) e30 += "\xC3\xA9";  // é
    struct Case {
        std::string field, text;
        bool fits;
    } cases[] = {
        {"FacilityName", std::string(30, 'x'), true},
        {"FacilityName", std::string(31, 'x'), false},
        {"FacilityName", e30, true},
        {"FacilityName", e30 + "e", false},
        {"FacilityID", std::string(100, '9'), true},
    };
    for (const Case& c : cases) {
        // The trace shows the byte length, so the e30 cases read as 60 and 61.
        SCOPED_TRACE(c.field + " " + std::to_string(c.text.size()));
        if (c.fits)
            EXPECT_NO_THROW(checkTextSize(fac, c.field, c.text));
        else
            EXPECT_THROW(checkTextSize(fac, c.field, c.text), FieldSizeError);
    }
    try {
        // This overload takes the FieldDef instead of its name. The message format is pinned
        // exactly, with the size counted in characters.
        checkTextSize(fac, fac.field("FacilityName"), std::string(31, 'x'));
        FAIL();
    } catch (const FieldSizeError& e) {
        EXPECT_STREQ(e.what(), "The value for FacilityName is longer than its 30 characters");
    }
    const TableDef& polling = table("tInventoryPollingList");
    // A long text field in the polling table takes 5000 characters. An unknown field name is a
    // CatalogueError, not a FieldSizeError.
    EXPECT_NO_THROW(checkTextSize(polling, "Machines", std::string(5000, 'm')));
    EXPECT_THROW(checkTextSize(fac, "Nope", "x"), CatalogueError);
}

// ---- The check

std::vector<std::string> columns(db::Database& db, const std::string& t) {
    std::vector<std::string> out;
    auto st = db.prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    st.bind(1, t);
    while (st.step()) out.push_back(st.getText(0));
    return out;
}

struct IndexInfo {
    bool unique = false;
    std::vector<std::string> keys;
    std::vector<bool> desc;
};

IndexInfo indexInfo(db::Database& db, const std::string& index) {
    IndexInfo info;
    auto u = db.prepare("SELECT \"unique\" FROM pragma_index_list(?1) WHERE name = ?2");
    auto st = db.prepare(
        "SELECT name, desc FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno");
    st.bind(1, index);
    while (st.step()) {
        info.keys.push_back(st.getText(0));
        info.desc.push_back(st.getInt(1) != 0);
    }
    auto tbl = db.prepare("SELECT tbl_name FROM sqlite_schema WHERE name = ?1");
    tbl.bind(1, index);
    if (tbl.step()) {
        u.bindAll(tbl.getText(0), index);
        info.unique = u.step() && u.getInt(0) != 0;
    }
    return info;
}

std::int64_t count(db::Database& db, const std::string& t) {
    // Table names such as "3.FIFOHistory" contain a dot, so they must be quoted. std::get throws
    // if count(*) comes back as anything but an int64.
    return std::get<std::int64_t>(*db.scalar("SELECT count(*) FROM " + db::Database::quote(t)));
}

// Every catalogue table plus one layer table per method, so both the FIFO and the LIFO variant are
// created and checked.
std::vector<TableDef> everyTable() {
    std::vector<TableDef> all = catalogue();
    all.push_back(layerTable(3, LayerMethod::FIFO));
    all.push_back(layerTable(3, LayerMethod::LIFO));
    return all;
}

// A definition as an older program might have had it.
TableDef olderLayout(const TableDef& def) {
    // The copy keeps fields, types, sizes and indexes but clears every previous name. The table it
    // creates is then laid out only by current names, which the tests change by hand.
    TableDef t = def;
    for (FieldDef& f : t.fields) f.oldName.clear();
    return t;
}

// Index key positions above the removed field drop by one so they still name the same fields. For
// example, dropping field 2 turns key 4 into key 3.
void dropField(TableDef& t, std::string_view name) {
    int n = t.fieldIndex(name);
    for (IndexDef& ix : t.indexes)
        for (int& k : ix.fields)
            if (k > n) --k;
    t.fields.erase(t.fields.begin() + n);
}

class TableCheckTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Members are built in declaration order, so the temporary folder exists before the database
    // file is opened inside it.
    db::Database db{dir.path() / "arvo.db"};
};

// Each table is created, and its columns and non-primary indexes are read back. Indexes are named
// "<table>.<index>" in SQLite.
TEST_F(TableCheckTest, CreatesEveryTableThenLeavesItAlone) {
    for (const TableDef& t : everyTable()) {
        SCOPED_TRACE(t.name);
        ASSERT_EQ(checkTable(db, t), CheckResult::Created);

        std::vector<std::string> want;
        for (const FieldDef& f : t.fields) want.push_back(f.name);
        EXPECT_EQ(columns(db, t.name), want);
        for (const IndexDef& ix : t.indexes) {
            if (ix.primary) continue;
            IndexInfo info = indexInfo(db, t.name + "." + ix.name);
            ASSERT_EQ(info.keys.size(), ix.fields.size()) << ix.name;
            for (size_t k = 0; k < ix.fields.size(); ++k) {
                // A definition holds one descending flag per index, so each key column must carry
                // that same flag.
                EXPECT_EQ(info.keys[k], t.fields[static_cast<size_t>(ix.fields[k])].name);
                EXPECT_EQ(info.desc[k], ix.descending);
            }
            EXPECT_EQ(info.unique, ix.unique) << ix.name;
        }

        // Every column stores the kind of value its type calls for, whatever
        // the program binds: the same text "5" lands as integer, real or text.
        std::string params;
        // Builds one placeholder per field, such as "?, ?, ?" for three fields.
        for (size_t i = 0; i < t.fields.size(); ++i) params += i ? ", ?" : "?";
        auto ins = db.prepare("INSERT INTO " + t.quotedName() + " (" + columnList(t) +
                              ") VALUES (" + params + ")");
        // Binds the text "5" to every column. Alpha and Memo must keep text, Number must become
        // real, and every other type (Money, Short, Long, Timestamp, Logical, AutoInc) must become
        // integer.
        for (size_t i = 0; i < t.fields.size(); ++i) ins.bind(static_cast<int>(i + 1), "5");
        ins.run();
        for (const FieldDef& f : t.fields) {
            auto v = db.scalar("SELECT typeof(" + db::Database::quote(f.name) + ") FROM " +
                               t.quotedName());
            std::string expected = f.type == FieldType::Alpha || f.type == FieldType::Memo ? "text"
                                   : f.type == FieldType::Number                          ? "real"
                                                                                          : "integer";
            EXPECT_EQ(std::get<std::string>(*v), expected) << f.name;
        }

        // A second check on a matching layout must leave the table and its single row untouched.
        EXPECT_EQ(checkTable(db, t), CheckResult::Unchanged);
        EXPECT_EQ(count(db, t.name), 1);
    }
    // A later connection sees the same layout as matching.
    db::Database again(dir.path() / "arvo.db");
    for (const TableDef& t : everyTable()) EXPECT_EQ(checkTable(again, t), CheckResult::Unchanged);
}

// The old table has TypeID in place of ItemTypeID. Conversion must carry the values across under
// the current name, leave no ".hbk" table because no column was dropped, and rebuild FacVendIndex
// with its three keys.
TEST_F(TableCheckTest, ItemTableWithTypeIdComesOutAsItemTypeIdWithValues) {
    const TableDef& items = table("tInventoryItemList");
    TableDef old = olderLayout(items);
    old.fields[3].name = "TypeID";
    ASSERT_EQ(checkTable(db, old), CheckResult::Created);
    db.exec(
        "INSERT INTO tInventoryItemList (ItemID, FacilityID, ItemName, TypeID, Price1) "
        "VALUES (1001, 1, 'Cola', 7, 12500), (1002, 1, 'Chips', 8, 9900)");

    EXPECT_EQ(checkTable(db, items), CheckResult::Converted);
    EXPECT_EQ(columns(db, items.name)[3], "ItemTypeID");
    auto st = db.prepare(
        "SELECT ItemTypeID, ItemName, Price1 FROM tInventoryItemList ORDER BY ItemID");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getInt(0), 7);
    EXPECT_EQ(st.getText(1), "Cola");
    EXPECT_EQ(st.getInt(2), 12500);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getInt(0), 8);
    EXPECT_FALSE(st.step());
    EXPECT_EQ(checkTable(db, items), CheckResult::Unchanged);
    EXPECT_FALSE(db.tableExists("tInventoryItemList.hbk"));
    EXPECT_TRUE(indexInfo(db, "tInventoryItemList.FacVendIndex").keys.size() == 3);
}

// The old ledger lacks Descriptor. LedgerID is left out of the inserts, so rows get 1, 2 and 3,
// and row 3 is deleted before conversion. Conversion adds the column as NULL to the two rows that
// remain.
TEST_F(TableCheckTest, MissingFieldIsAddedAndAutoincrementNeverReusesANumber) {
    const TableDef& ledger = table("tInventoryLedger");
    TableDef old = olderLayout(ledger);
    dropField(old, "Descriptor");
    ASSERT_EQ(checkTable(db, old), CheckResult::Created);
    for (int i = 1; i <= 3; ++i)
        db.prepare("INSERT INTO tInventoryLedger (EntryType, DateTime) VALUES (?1, ?2)")
            .bindAll(i, i * 1000)
            .run();
    db.exec("DELETE FROM tInventoryLedger WHERE LedgerID = 3");

    EXPECT_EQ(checkTable(db, ledger), CheckResult::Converted);
    EXPECT_EQ(columns(db, "tInventoryLedger")[2], "Descriptor");
    EXPECT_EQ(count(db, "tInventoryLedger"), 2);
    EXPECT_EQ(std::get<std::int64_t>(*db.scalar(
                  "SELECT count(*) FROM tInventoryLedger WHERE Descriptor IS NULL")),
              2);

    db.exec("INSERT INTO tInventoryLedger (EntryType, DateTime) VALUES (9, 9000)");
    // The next number is 4, not the freed 3: the autoincrement high-water mark survives the
    // conversion. After deleting 4, the next insert gets 5.
    EXPECT_EQ(db.lastInsertRowId(), 4);
    db.exec("DELETE FROM tInventoryLedger WHERE LedgerID = 4");
    db.exec("INSERT INTO tInventoryLedger (EntryType, DateTime) VALUES (9, 9001)");
    EXPECT_EQ(db.lastInsertRowId(), 5);
    EXPECT_EQ(checkTable(db, ledger), CheckResult::Unchanged);
}

// A change of type converts values. The unknown field Note is dropped from the table, but its
// value is kept in "<table>.hbk".
TEST_F(TableCheckTest, ConversionKeepsDroppedColumnsAsideAndRescalesMoney) {
    // An older layer table held its amount as a plain number and had a
    // field the program no longer knows.
    TableDef now = layerTable(5, LayerMethod::FIFO);
    TableDef old = olderLayout(now);
    // Field 3 is Amount. Storing it as Number lets the old table hold 1.25 as a real.
    old.fields[3].type = FieldType::Number;  // Amount
    old.fields.push_back({"Note", "", FieldType::Alpha, 10});
    ASSERT_EQ(checkTable(db, old), CheckResult::Created);
    db.exec("INSERT INTO \"5.FIFOHistory\" (ItemID, Quantity, Amount, Note) VALUES (1, 2, 1.25, 'x')");

    EXPECT_EQ(checkTable(db, now), CheckResult::Converted);
    // Money is stored in units of 1/10000, so 1.25 becomes 12500.
    EXPECT_EQ(std::get<std::int64_t>(*db.scalar("SELECT Amount FROM \"5.FIFOHistory\"")), 12500);
    ASSERT_TRUE(db.tableExists("5.FIFOHistory.hbk"));
    EXPECT_EQ(std::get<std::string>(*db.scalar("SELECT Note FROM \"5.FIFOHistory.hbk\"")), "x");
    EXPECT_EQ(checkTable(db, now), CheckResult::Unchanged);
}

// The keyless table gets rows with explicit rowids 9 and 4. After conversion, each rowid must
// still hold its own value, and the added AVGValue column must be NULL.
TEST_F(TableCheckTest, KeylessTableKeepsItsRowOrderThroughAConversion) {
    const TableDef& totals = table("tInventory");
    TableDef old = olderLayout(totals);
    dropField(old, "AVGValue");
    ASSERT_EQ(checkTable(db, old), CheckResult::Created);
    db.exec("INSERT INTO tInventory (rowid, FIFOValue) VALUES (9, 900), (4, 400)");

    EXPECT_EQ(checkTable(db, totals), CheckResult::Converted);
    auto st = db.prepare("SELECT rowid, FIFOValue, AVGValue FROM tInventory ORDER BY rowid");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getInt(0), 4);
    EXPECT_EQ(st.getInt(1), 400);
    EXPECT_TRUE(st.isNull(2));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getInt(0), 9);
}

// Only indexes differ here. TransactionDateTime has lost uniqueness, Descending has lost DESC, and
// an extra index exists. The check must restore the definition's indexes while both rows remain.
TEST_F(TableCheckTest, IndexesAreBroughtInLineWithoutTouchingRecords) {
    const TableDef& ledger = table("tInventoryLedger");
    ASSERT_EQ(checkTable(db, ledger), CheckResult::Created);
    db.exec("INSERT INTO tInventoryLedger (EntryType, DateTime) VALUES (1, 100), (2, 200)");
    db.exec(
        "DROP INDEX \"tInventoryLedger.TransactionDateTime\";"
        "CREATE INDEX \"tInventoryLedger.TransactionDateTime\" ON tInventoryLedger (DateTime);"
        "DROP INDEX \"tInventoryLedger.Descending\";"
        "CREATE INDEX \"tInventoryLedger.Descending\" ON tInventoryLedger "
        "  (DateTime, EntryDateTime, LedgerID);"
        "CREATE INDEX \"tInventoryLedger.Stray\" ON tInventoryLedger (EntryType);");

    EXPECT_EQ(checkTable(db, ledger), CheckResult::Converted);
    EXPECT_TRUE(indexInfo(db, "tInventoryLedger.TransactionDateTime").unique);
    EXPECT_EQ(indexInfo(db, "tInventoryLedger.Descending").desc, std::vector<bool>(3, true));
    EXPECT_FALSE(db.tableExists("tInventoryLedger.Stray"));
    EXPECT_EQ(count(db, "tInventoryLedger"), 2);
    // The restored unique index refuses a second DateTime of 100.
    EXPECT_THROW(db.exec("INSERT INTO tInventoryLedger (DateTime) VALUES (100)"), db::Error);
    EXPECT_EQ(checkTable(db, ledger), CheckResult::Unchanged);
}

// A conversion the stored records cannot satisfy fails as a whole: the
// message names the table and the old table is there as it was.
TEST_F(TableCheckTest, FailedCheckThrowsAndLeavesTheDatabaseAsItWas) {
    // Each case pairs the current definition with an older one that admits rows the current one
    // would refuse.
    struct Case {
        const char* what;
        TableDef now;
        TableDef old;
        const char* rows;
    };
    // Index 2 (TransactionDateTime) is made non-unique, so two rows with DateTime 100 can be
    // stored before the check.
    TableDef ledgerOld = olderLayout(table("tInventoryLedger"));
    ledgerOld.indexes[2].unique = false;  // TransactionDateTime
    TableDef facOld = olderLayout(table("tInventoryFacilityList"));
    facOld.indexes.erase(facOld.indexes.begin());  // no primary key yet
    // The old facility table has no primary key and lacks Comment3, so two rows with FacilityID 1
    // are accepted. Adding the field forces a rebuild, which meets the new key.
    dropField(facOld, "Comment3");                 // forces a rebuild
    Case cases[] = {
        {"new unique index", table("tInventoryLedger"), ledgerOld,
         "INSERT INTO tInventoryLedger (EntryType, DateTime) VALUES (1, 100), (2, 100)"},
        {"new primary key", table("tInventoryFacilityList"), facOld,
         "INSERT INTO tInventoryFacilityList (FacilityID, FacilityName) "
         "VALUES (1, 'A'), (1, 'B')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(checkTable(db, c.old), CheckResult::Created);
        db.exec(c.rows);
        // Takes a snapshot of every schema object as "name:sql". Auto-created indexes have NULL
        // sql, hence ifnull. Any object created, dropped or redefined changes the multiset.
        auto schema = [&] {
            std::multiset<std::string> out;
            auto st = db.prepare("SELECT name || ':' || ifnull(sql, '') FROM sqlite_schema");
            while (st.step()) out.insert(st.getText(0));
            return out;
        };
        auto before = schema();
        try {
            checkTable(db, c.now);
            ADD_FAILURE() << "the check went through";
        } catch (const db::Error& e) {
            // The error message must name the table being checked.
            EXPECT_NE(std::string(e.what()).find(c.now.name), std::string::npos) << e.what();
        }
        EXPECT_EQ(schema(), before);
        EXPECT_EQ(count(db, c.now.name), 2);
        // Both the schema and the rows match the snapshot, and no transaction is left open, so the
        // failed conversion was rolled back as a whole.
        EXPECT_FALSE(db.inTransaction());
    }
}

}  // namespace
