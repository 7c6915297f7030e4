/*
 * Tests for the delimited text component TArvoInvtKDatabaseToText and its dataset writer, run
 * against a session on a fresh data directory. Each test builds a component through the fixture,
 * with a comma delimiter and a file name under the data directory. It then exports or imports the
 * facility, polling or item table and checks the file bytes, the table rows, the returned
 * ImportResult, the Results lines and the message boxes the scripted frontend recorded. Round
 * trips compare rows read back in the table's order columns with a snapshot taken before the
 * export. Malformed input is checked case by case and with seeded random files.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/Session.h"
#include "support/TestEnv.h"
#include "textio/KDB2Text.h"
#include "textio/TextFormat.h"

using namespace arvo;
using namespace arvo::textio;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using Row = std::vector<db::Value>;

// Substring test for failure texts, result lines and file contents, so checks depend only on the
// part that matters and not on the wording around it.
bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Members are built in declaration order: env must exist before session opens its data directory,
// and db is a reference into that session, so reordering these fields would use them before they
// exist.
class KDB2TextTest : public ::testing::Test {
protected:
    test::TestEnv env;
    Session session{env.dataDir()};
    db::Database& db = session.db();
    Results results;
    const store::TableDef& facilities = store::table("tInventoryFacilityList");

    // Runs store::checkTable on the facility table before any test inserts into it; other tables
    // are checked inside the tests that use them.
    void SetUp() override { store::checkTable(db, facilities); }

    // Bound parameters carry names with quotes or commas into the table unchanged; city defaults
    // to an empty string, not NULL.
    void addFacility(int id, const std::string& name, const std::string& city = "") {
        db.prepare("INSERT INTO tInventoryFacilityList (FacilityID, FacilityName, City) VALUES (?1, ?2, ?3)")
            .bindAll(id, name, city)
            .run();
    }
    // Reads every column from store::columnList, ordered by store::orderByColumns, so two
    // snapshots of the same data compare equal whatever the insertion order.
    std::vector<Row> rows(const store::TableDef& def) {
        std::vector<Row> out;
        auto st = db.prepare("SELECT " + store::columnList(def) + " FROM " + def.quotedName() + " ORDER BY " +
                             store::orderByColumns(def));
        while (st.step()) {
            Row r;
            for (int i = 0; i < st.columnCount(); ++i) r.push_back(st.getValue(i));
            out.push_back(r);
        }
        return out;
    }
    // Empties the table between export and import so that only the import decides which rows come
    // back.
    void clear(const store::TableDef& def) { db.exec("DELETE FROM " + def.quotedName()); }

    // Returned fresh for each export or import so no range, field mask or file name carries over;
    // header decides whether the first line holds field names.
    TArvoInvtKDatabaseToText component(const std::string& fileName, bool header = true) {
        TArvoInvtKDatabaseToText k(db, results);
        k.WorkDir = env.dataDir();
        k.Delimiter = ',';
        k.FileName = fileName;
        k.ExportFieldNames = header;
        return k;
    }
    // Writes content as in.txt in the data directory and imports it into def, or into the facility
    // table when def is null; errors thrown by ImportTable reach the caller.
    ImportResult importText(const std::string& content, bool header = true,
                            const store::TableDef* def = nullptr) {
        test::writeFile(env.dataDir() / "in.txt", content);
        auto k = component("in.txt", header);
        return k.ImportTable(def ? *def : facilities);
    }
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        auto st = db.prepare("SELECT FacilityID FROM tInventoryFacilityList ORDER BY FacilityID");
        while (st.step()) out.push_back(std::to_string(st.getInt(0)));
        return out;
    }
};

// Values with commas, leading and trailing blanks, embedded and lone double quotes, a single
// blank, non-ASCII text and a tab must come back byte for byte, with and without a header line.
TEST_F(KDB2TextTest, TrickyValuesRoundTripWithAndWithoutHeader) {
    addFacility(1, "A, B", "  padded  ");
    addFacility(2, "\"Q\" quoted", "\"");
    addFacility(3, " ", "Zürich €");
    addFacility(4, "tab\there", ",");
    // The SQL literal stores x""y as written: two adjacent double quotes inside one value.
    db.exec("UPDATE tInventoryFacilityList SET Comment1 = 'x\"\"y' WHERE FacilityID = 1");
    const std::vector<Row> before = rows(facilities);
    // Both passes use the same file name, so the header-less export overwrites the first one.
    for (bool header : {true, false}) {
        auto out = component("round.txt", header);
        out.ExportTable(facilities);
        EXPECT_EQ(out.rowsWritten(), 4u);
        clear(facilities);
        auto in = component("round.txt", header);
        ImportResult r = in.ImportTable(facilities);
        EXPECT_TRUE(r.completed) << r.failure;
        EXPECT_EQ(r.rowsPosted, 4u);
        EXPECT_EQ(rows(facilities), before) << "header " << header;
        // Importing with a header sets Fields from the names it read, so it matches what was
        // exported; without a header Fields stays 0.
        EXPECT_EQ(in.Fields, header ? 131071u : 0u);
    }
}

// The memo column Machines is written into the text file as its byte length, while the bytes
// themselves go, row after row, into a companion file with the .mem extension.
TEST_F(KDB2TextTest, MemoFieldsTravelThroughTheCompanionFile) {
    const store::TableDef& polling = store::table("tInventoryPollingList");
    store::checkTable(db, polling);
    db.exec("INSERT INTO tInventoryPollingList VALUES (1, 'REG1,REG2\r\nREG3', 1, 0, 1, 2, 0)");
    db.exec("INSERT INTO tInventoryPollingList VALUES (2, NULL, 0, 0, 0, 0, 0)");
    db.exec("INSERT INTO tInventoryPollingList VALUES (3, 'Ünï', 0, 1, 0, 0, 1)");
    const std::vector<Row> before = rows(polling);

    auto out = component("poll.txt");
    out.ExportTable(polling);
    // Row 1's memo is 9 + 2 + 4 = 15 bytes, row 2's NULL adds nothing, and row 3's bytes follow at
    // once; no separator lies between memos.
    EXPECT_EQ(test::readFile(env.dataDir() / "poll.mem"), "REG1,REG2\r\nREG3\xC3\x9Cn\xC3\xAF");
    // Row 1 appears as its ID, then the memo length 15, then the stored 1 written as True.
    EXPECT_TRUE(contains(test::readFile(env.dataDir() / "poll.txt"), "\"1\",\"15\",\"True\""));
    clear(polling);
    // The import reads poll.mem beside poll.txt and cuts it by the stored lengths to rebuild each
    // memo.
    ImportResult r = component("poll.txt").ImportTable(polling);
    EXPECT_TRUE(r.completed) << r.failure;
    EXPECT_EQ(rows(polling), before);

    // Without memo data no companion file is written.
    db.exec("UPDATE tInventoryPollingList SET Machines = NULL");
    auto again = component("nomemo");
    again.ExportTable(polling);
    // A name without an extension gets .txt, and after the export FileName holds the full resolved
    // path.
    EXPECT_EQ(fs::path(again.FileName), env.dataDir() / "nomemo.txt");
    EXPECT_TRUE(fs::exists(env.dataDir() / "nomemo.txt"));
    EXPECT_FALSE(fs::exists(env.dataDir() / "nomemo.mem"));
}

// Lengths 10 and 4 cut the companion bytes into REG1\r\nREG2 for facility 1 and REG3 for facility
// 2, using the memo column's own position in each line.
TEST_F(KDB2TextTest, MemoBytesAreTakenFromTheMemoFieldWhereverTheHeaderPutsIt) {
    const store::TableDef& polling = store::table("tInventoryPollingList");
    store::checkTable(db, polling);
    // The memo field first in the file, second in the table.
    test::writeFile(env.dataDir() / "in.mem", "REG1\r\nREG2REG3");
    ImportResult r = importText("\"Machines\",\"FacilityID\"\r\n\"10\",\"1\"\r\n\"4\",\"2\"\r\n", true, &polling);
    ASSERT_TRUE(r.completed) << r.failure;
    auto st = db.prepare("SELECT group_concat(FacilityID || '=' || Machines, '|') FROM "
                         "(SELECT * FROM tInventoryPollingList ORDER BY FacilityID)");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getText(0), "1=REG1\r\nREG2|2=REG3");
}

// A value with a bare line feed cannot be written, so the second export throws; the file from the
// first export must keep its bytes, and no out.txt.part may remain.
TEST_F(KDB2TextTest, AnExportThatFailsLeavesTheEarlierFileAsItWas) {
    addFacility(1, "Main");
    component("out.txt").ExportTable(facilities);
    const std::string earlier = test::readFile(env.dataDir() / "out.txt");
    addFacility(2, "Two\nlines");
    EXPECT_THROW(component("out.txt").ExportTable(facilities), TArvoInvtKDBToTextError);
    EXPECT_EQ(test::readFile(env.dataDir() / "out.txt"), earlier);
    EXPECT_FALSE(fs::exists(env.dataDir() / "out.txt.part"));
}

// Fields = 3 selects FacilityID and FacilityName, as the expected header shows; RangeFrom and
// RangeTo are compared numerically against FacilityID.
TEST_F(KDB2TextTest, RangeLimitsTheRowsWritten) {
    for (int id = 1; id <= 100; ++id) addFacility(id, "F" + std::to_string(id));
    const std::string header = "\"FacilityID\",\"FacilityName\"\r\n";
    struct Case {
        const char* from;
        const char* to;
        int first, last;  // 0: no rows
    } cases[] = {{"5", "20", 5, 20}, {"4.5", "6", 5, 6}, {"0", "3", 1, 3},
                 {"98", "", 98, 100}, {"200", "300", 0, 0}, {"", "2", 1, 2}};
    // Worked cases: 4.5..6 keeps 5 and 6, 0..3 starts at the first row, an empty bound is open so
    // 98.. runs to 100, and 200..300 leaves only the header line.
    for (const Case& c : cases) {
        auto k = component("range.txt");
        k.Fields = 3;
        k.RangeField = "FacilityID";
        k.RangeFrom = c.from;
        k.RangeTo = c.to;
        k.ExportTable(facilities);
        std::string expected = header;
        // first == 0 marks a case with no rows, so the expected file is the header alone.
        for (int id = c.first; c.first && id <= c.last; ++id)
            expected += "\"" + std::to_string(id) + "\",\"F" + std::to_string(id) + "\"\r\n";
        EXPECT_EQ(test::readFile(env.dataDir() / "range.txt"), expected) << c.from << ".." << c.to;
    }
    // A bound that is not a number makes the export throw.
    auto bad = component("range.txt");
    bad.RangeField = "FacilityID";
    bad.RangeFrom = "five";
    EXPECT_THROW(bad.ExportTable(facilities), TArvoInvtKDBToTextError);
}

// Header names match in any case and order, and an unknown name (Bogus) is reported. Blanks around
// quoted values, an unquoted number and an empty field are accepted, a blank line is skipped, and
// a line shorter than the header still posts, leaving the missing fields empty.
TEST_F(KDB2TextTest, HeaderNamesMatchInAnyCaseAndOrder) {
    ImportResult r = importText(
        "\"facilityname\",\"CITY\",\"Bogus\",\"FacilityID\"\r\n"
        "\"Main\",\"Town\",\"z\",\"7\"\r\n"
        "  \"Second\" , \"Ville\" ,,8\r\n"
        "\r\n"
        "\"Short\",\"Only two\"\r\n");
    EXPECT_TRUE(r.completed) << r.failure;
    EXPECT_EQ(r.rowsPosted, 3u);
    auto st = db.prepare("SELECT FacilityID, FacilityName, City FROM tInventoryFacilityList ORDER BY rowid");
    std::vector<std::string> got;
    while (st.step()) got.push_back(st.getText(0) + "|" + st.getText(1) + "|" + st.getText(2));
    // The third row has no FacilityID, so its first part is empty text.
    EXPECT_EQ(got, (std::vector<std::string>{"7|Main|Town", "8|Second|Ville", "|Short|Only two"}));
    // The selection holds FacilityID (0), FacilityName (1) and City (6).
    auto k = component("in.txt");
    clear(facilities);
    k.ImportTable(facilities);
    EXPECT_EQ(k.Fields, (1u << 0) | (1u << 1) | (1u << 6));
    EXPECT_EQ(k.Fields2, 0u);
    ASSERT_FALSE(results.lines().empty());
    EXPECT_TRUE(contains(results.lines().front(), "Bogus"));
    // The short line is reported last, giving its 2 values against 4 header names.
    EXPECT_TRUE(contains(results.lines().back(), "2 values for 4 header names"));
}

// Each case must stop the import, keep exactly the rows posted before the bad line, and show one
// message box: the fixed text when the case names one, otherwise the failure text itself.
TEST_F(KDB2TextTest, BadLinesStopTheImportNamingFileLineAndField) {
    const std::string header = "\"FacilityID\",\"FacilityName\"\r\n";
    struct Case {
        std::string content;
        bool header;
        std::size_t posted;
        std::vector<std::string> detail;  // parts of the failure text
        const char* box;                 // the message box, when it is a fixed text
    } cases[] = {
        {header + "\"1\",\"A\"\r\n\"2\",\"B\r\n\"3\",\"C\"\r\n", true, 1, {"Line 3", "in.txt", "FacilityName", "unbalanced"}, nullptr},
        {header + "\"1\",\"A\"\r\n\"x\",\"B\"\r\n", true, 1, {"Line 3", "field FacilityID", "\"x\" is not a whole number"}, nullptr},
        {header + "\"1\",\"" + std::string(31, 'n') + "\"\r\n", true, 0, {"Line 2", "FacilityName", "30 characters"}, nullptr},
        {header + "\"1\",\"ok\" trailing\r\n", true, 0, {"Line 2", "FacilityName", "closing quote"}, nullptr},
        {"", true, 0, {"is empty"}, kNoHeaderMessage},
        {"\"Foo\",\"Bar\"\r\n\"1\",\"2\"\r\n", true, 0, {"Line 2", "does not name"}, kHeaderMismatchMessage},
        {header + "\"1\",\"A\"\r\n", false, 0, {"Line 1", "FacilityID"}, kHeaderMismatchMessage},
        {header + "\"99999999999\",\"A\"\r\n", true, 0, {"Line 2", "range"}, nullptr},
    };
    for (const Case& c : cases) {
        clear(facilities);
        env.ui().messages.clear();
        ImportResult r = importText(c.content, c.header);
        EXPECT_FALSE(r.completed) << c.content;
        EXPECT_EQ(r.rowsPosted, c.posted) << c.content;
        // Counting the table's rows as well catches a row that was partly written before the
        // failure.
        EXPECT_EQ(rows(facilities).size(), c.posted) << "a half-written row: " << c.content;
        for (const std::string& part : c.detail) EXPECT_TRUE(contains(r.failure, part)) << r.failure;
        // Messages are cleared per case, so each failed import must show exactly one box.
        ASSERT_EQ(env.ui().messages.size(), 1u);
        EXPECT_EQ(env.ui().messages[0].text, c.box ? c.box : r.failure);
    }
}

// Files with a NUL byte, or with a line over kMaxLineBytes, are refused by a thrown error, not by
// a failure result; the message names the fault and the file, and nothing is posted.
TEST_F(KDB2TextTest, FilesThatAreNoTextAreRefused) {
    struct Case {
        std::string content;
        const char* says;
    } cases[] = {
        {"\"1\",\"A\"\r\n\"2\",\"B\0C\"\r\n"s, "not a text file"},
        {std::string(kMaxLineBytes + 10, 'a'), "longer than"},
    };
    for (const Case& c : cases) {
        try {
            importText(c.content);
            ADD_FAILURE() << c.says;
        } catch (const TArvoInvtKDBToTextError& e) {
            EXPECT_TRUE(contains(e.what(), c.says)) << e.what();
            EXPECT_TRUE(contains(e.what(), "in.txt")) << e.what();
        }
        EXPECT_TRUE(rows(facilities).empty());
    }
    // A missing input file throws as well.
    auto k = component("missing.txt");
    EXPECT_THROW(k.ImportTable(facilities), TArvoInvtKDBToTextError);
}

// Item rows are keyed by ItemID and FacilityID: the repeated 5/1 line is skipped with a fixed
// report line, and the import still completes with 2 rows.
TEST_F(KDB2TextTest, DuplicateItemsAreReportedAndSkipped) {
    const store::TableDef& items = store::table("tInventoryItemList");
    store::checkTable(db, items);
    ImportResult r = importText(
        "\"ItemID\",\"FacilityID\",\"ItemName\"\r\n\"5\",\"1\",\"a\"\r\n\"5\",\"1\",\"b\"\r\n\"6\",\"1\",\"c\"\r\n",
        true, &items);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.rowsPosted, 2u);
    EXPECT_EQ(r.duplicates, 1u);
    ASSERT_EQ(results.lines().size(), 1u);
    EXPECT_EQ(results.lines()[0], "Duplicate Record   Item Number: 5,  Facility Number: 1, Item Skipped");

    // A table without item and facility numbers cannot report it: the import ends.
    EXPECT_THROW(importText("\"FacilityID\"\r\n\"1\"\r\n\"1\"\r\n"), TArvoInvtKDBToTextError);
}

// Bytes that are not valid UTF-8 are read as Windows-1252 and stored as UTF-8.
TEST_F(KDB2TextTest, Windows1252FilesAreConverted) {
    ImportResult r = importText("\"FacilityID\",\"FacilityName\"\r\n\"1\",\"Caf\xE9 \x80\"\r\n");
    ASSERT_TRUE(r.completed) << r.failure;
    EXPECT_EQ(rows(facilities)[0][1], db::Value(std::string("Caf\xC3\xA9 \xE2\x82\xAC")));
    // UTF-8 input is stored unchanged, and the mark does not spoil the first header name.
    r = importText("\xEF\xBB\xBF\"FacilityID\",\"FacilityName\"\n\"2\",\"Caf\xC3\xA9\"");  // BOM, LF, no final line end
    ASSERT_TRUE(r.completed) << r.failure;
    EXPECT_EQ(rows(facilities)[1][1], db::Value(std::string("Caf\xC3\xA9")));
}

// The dataset writer refuses to export with no dataset, then with a dataset whose database pointer
// is null; each refusal has a fixed message.
TEST_F(KDB2TextTest, DatasetAndFileNameRules) {
    TArvoInvtKDatasetToText w;
    try {
        w.ExportToFile(env.dataDir() / "x.txt");
        ADD_FAILURE();
    } catch (const TArvoInvtKDBToTextError& e) {
        EXPECT_STREQ(e.what(), "Dataset is Not specified");
    }
    TableDataset closed{nullptr, facilities};
    w.Dataset = &closed;
    try {
        w.ExportToFile(env.dataDir() / "x.txt");
        ADD_FAILURE();
    } catch (const TArvoInvtKDBToTextError& e) {
        EXPECT_STREQ(e.what(), "Dataset is Not active");
    }

    // A component whose WorkDir was never set uses TextBkup under the data directory.
    TArvoInvtKDatabaseToText k(db, results);
    EXPECT_EQ(k.WorkDir, env.dataDir() / "TextBkup");
    k.WorkDir = "/work";
    struct Case {
        const char* name;
        const char* resolved;
    } cases[] = {{"", "/work/tInventoryFacilityList.txt"},
                 {"Inventory Exports\\list.txt", "/work/Inventory Exports/list.txt"},
                 {"sub/list.csv", "/work/sub/list.csv"},
                 {"/abs/list.txt", "/abs/list.txt"}};
    // An empty FileName takes the table name with .DB replaced by .txt, backslashes become path
    // separators, relative names are joined to WorkDir, and an absolute name is kept.
    for (const Case& c : cases) {
        k.FileName = c.name;
        EXPECT_EQ(k.resolveFileName("tInventoryFacilityList.DB"), fs::path(c.resolved)) << c.name;
    }

    addFacility(1, "A");
    // Missing directories on the way to the file are created, and .txt is appended.
    auto out = component("Deep/Er/list");
    out.ExportTable(facilities);
    EXPECT_TRUE(fs::exists(env.dataDir() / "Deep/Er/list.txt"));
}

// Generated malformed files: every import ends either complete or with a
// failure that names the file, never with a crash, and the rows in the
// table are exactly the rows reported as posted.
TEST_F(KDB2TextTest, FuzzedFilesNeverCrashTheReader) {
    // The fixed seed makes every round reproducible, so a failing content can be replayed.
    std::mt19937 rng(7);
    const std::vector<std::string> pieces = {"\"", "\"\"", ",", ", ", "1", "12", "-3", "x", "\"A\"", " ", "\t",
                                             "\xE9", "\xC3\xA9", "99999999999", "\"\"\"", ",,,,,", "True"};
    for (int round = 0; round < 300; ++round) {
        clear(facilities);
        // One round in four drops the header line, and the header flag is off in one in three, so
        // mismatches between header and data are covered.
        std::string content = (rng() % 4 == 0) ? "" : "\"FacilityID\",\"FacilityName\",\"City\"\r\n";
        int lines = static_cast<int>(rng() % 6);
        for (int l = 0; l < lines; ++l) {
            int n = static_cast<int>(rng() % 8);
            for (int i = 0; i < n; ++i) content += pieces[rng() % pieces.size()];
            // One line ending in five is a bare line feed.
            content += (rng() % 5 == 0) ? "\n" : "\r\n";
        }
        ImportResult r;
        try {
            r = importText(content, rng() % 3 != 0);
        } catch (const TArvoInvtKDBToTextError& e) {
            EXPECT_TRUE(contains(e.what(), "in.txt")) << e.what();
            continue;
        }
        if (!r.completed) {
            EXPECT_TRUE(contains(r.failure, "in.txt")) << r.failure;
        }
        // Complete or failed, the table holds exactly the rows the result counts as posted.
        EXPECT_EQ(rows(facilities).size(), r.rowsPosted) << content;
    }
}

}  // namespace
