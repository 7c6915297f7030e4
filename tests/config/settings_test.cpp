/*
 * Tests Settings, the INI-style store that OpenSettings opens for one section. The file sits in
 * the engine folder when that folder exists, otherwise beside the program, and this is decided
 * again at each open. Reads parse each type's text leniently and fall back to the caller's
 * default. Writes replace the whole file through a temporary file, keep every unrelated line, and
 * leave it owner-only. A refused or failed write throws SettingsError and leaves the old file
 * intact. The typed keys:: accessors built on top are checked for their defaults and stored text.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "config/Settings.h"
#include "config/SettingsKeys.h"
#include "platform/Engine.h"
#include "platform/PrivateFiles.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;
using namespace arvo;
using test::readFile;
using test::writeFile;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The expected settings file in this test's engine folder.
    fs::path file() const { return env.engineDir() / kSettingsFileName; }
    // Puts one raw value under [General] and opens that section.
    std::unique_ptr<Settings> withValue(const std::string& raw) {
        // Only key K, under [General], so each read sees just the raw text under test.
        writeFile(file(), "[General]\nK=" + raw + "\n");
        return OpenSettings("General");
    }
    test::TestEnv env;
};

TEST_F(SettingsTest, LocationIsTheEngineFolderWhenItExistsElseTheProgramFolder) {
    EXPECT_EQ(settingsFilePath(), file());

    // A file beside the program is ignored while the engine folder exists.
    fs::path besideProgram = programDir() / kSettingsFileName;
    // Runs only when no file already sits beside the program, so the test never deletes a real
    // one.
    if (!fs::exists(besideProgram)) {
        writeFile(besideProgram, "[General]\nCostingSystem=2\n");
        // The file beside the program says 2, yet the default of 0 is read, because the engine
        // folder takes precedence.
        EXPECT_EQ(keys::read(keys::CostingSystem), 0);
        fs::remove(besideProgram);
    }

    // Decided anew at every open.
    ::setenv("ARVO_ENGINE_DIR", (env.root() / "no-engine").c_str(), 1);
    EXPECT_EQ(settingsFilePath(), programDir() / kSettingsFileName);
}

TEST_F(SettingsTest, ReadsEachEncoding) {
    struct BoolCase { const char* raw; bool def; bool want; };
    // Words match in any case, and any non-zero number is true. Blank or unknown text such as
    // "maybe" returns whatever default is passed.
    for (const BoolCase& c : std::initializer_list<BoolCase>{
             {"TRUE", false, true}, {"true", false, true}, {"False", true, false}, {"fAlSe", true, false},
             {"0", true, false}, {"1", false, true}, {"-2", false, true}, {"0.0", true, false},
             {" TRUE ", false, true}, {"maybe", true, true}, {"maybe", false, false}, {"", true, true}}) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(withValue(c.raw)->ReadBoolean("K", c.def), c.want);
    }

    struct IntCase { const char* raw; int want; };  // default 77
    // Values up to 4294967295 are taken as 32 bits and read as signed: 3221225471 minus 4294967296
    // gives -1073741825. Anything wider, fractional, hex or with trailing text gives the default
    // of 77.
    for (const IntCase& c : std::initializer_list<IntCase>{
             {"42", 42}, {"-1", -1}, {" 7 ", 7}, {"+5", 5}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
             {"4294967295", -1}, {"3221225471", -1073741825}, {"4294967296", 77}, {"-2147483649", 77},
             {"12abc", 77}, {"1.5", 77}, {"0x10", 77}, {"", 77}}) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(withValue(c.raw)->ReadInteger("K", 77), c.want);
    }

    struct FloatCase { const char* raw; double want; };  // default 7.5
    // Exponent forms are accepted. A comma decimal, inf, nan and overflow such as 1e999 all give
    // the default.
    for (const FloatCase& c : std::initializer_list<FloatCase>{
             {"20", 20}, {"1.5E3", 1500}, {"2.5e-3", 0.0025}, {"-0.25", -0.25}, {" 3 ", 3}, {"abc", 7.5},
             {"1,5", 7.5}, {"inf", 7.5}, {"nan", 7.5}, {"1e999", 7.5}, {"", 7.5}}) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(withValue(c.raw)->ReadFloat("K", 7.5), c.want);
    }

    struct StringCase { const char* raw; const char* want; };
    // Outer spaces are trimmed and one pair of surrounding quotes is removed. Inner '=' and ';'
    // stay.
    for (const StringCase& c : std::initializer_list<StringCase>{
             {"C:\\Polling\\CRSArvo.exe", "C:\\Polling\\CRSArvo.exe"}, {"  padded  ", "padded"},
             {"\"quoted\"", "quoted"}, {"a=b;c", "a=b;c"}, {"", ""}}) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(withValue(c.raw)->ReadString("K", "default"), c.want);
    }

    auto s = withValue("45000.75");
    // The whole part is days from 1899-12-30 and the fraction is part of a day, so 45000.75 is
    // 18:00 on 2023-03-15.
    EXPECT_EQ(s->ReadDateTime("K", 0), makeTimestamp(2023, 3, 15, 18, 0));
    EXPECT_EQ(withValue("soon")->ReadDateTime("K", 123), 123);
}

TEST_F(SettingsTest, KeysAndSectionsIgnoreCaseAndMissingKeysGiveDefaults) {
    writeFile(file(), "[general]\r\ncostingsystem=2\r\n[Other]\r\nMargin=TRUE\r\n");
    // Section and key names match regardless of case, and the CRLF line ends are accepted.
    auto s = OpenSettings("GENERAL");
    EXPECT_EQ(s->ReadInteger("CostingSystem", 0), 2);
    // Margin exists only under [Other], so the default is read.
    EXPECT_FALSE(s->ReadBoolean("Margin", false));  // in another section
    EXPECT_TRUE(s->ReadBoolean("Missing", true));
    EXPECT_EQ(s->ReadInteger("Missing", -9), -9);
    EXPECT_EQ(s->ReadFloat("Missing", 2.5), 2.5);
    EXPECT_EQ(s->ReadString("Missing", "d"), "d");
    EXPECT_EQ(s->ReadDateTime("Missing", 42), 42);
}

TEST_F(SettingsTest, WritesEachEncoding) {
    struct Case { std::function<void(Settings&)> write; const char* line; };
    // A boolean is written as TRUE or FALSE, and a float in its shortest form ("20", "0.1"). A
    // string with outer spaces is quoted so the spaces survive a read. 1899-12-31 at 12:00 is 1.5
    // days after the epoch.
    const std::vector<Case> cases = {
        {[](Settings& s) { s.WriteBoolean("K", true); }, "K=TRUE"},
        {[](Settings& s) { s.WriteBoolean("K", false); }, "K=FALSE"},
        {[](Settings& s) { s.WriteInteger("K", -1); }, "K=-1"},
        {[](Settings& s) { s.WriteInteger("K", static_cast<int>(3221225471u)); }, "K=-1073741825"},
        {[](Settings& s) { s.WriteFloat("K", 20); }, "K=20"},
        {[](Settings& s) { s.WriteFloat("K", 0.1); }, "K=0.1"},
        {[](Settings& s) { s.WriteString("K", "Inventory Backup"); }, "K=Inventory Backup"},
        {[](Settings& s) { s.WriteString("K", " lead"); }, "K=\" lead\""},
        {[](Settings& s) { s.WriteDateTime("K", makeTimestamp(1899, 12, 31, 12)); }, "K=1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Starting from no file, each case writes exactly a section header and one line.
        fs::remove(file());
        auto s = OpenSettings("General");
        c.write(*s);
        EXPECT_EQ(readFile(file()), std::string("[General]\n") + c.line + "\n");
    }
}

TEST_F(SettingsTest, ValuesReadBackUnchanged) {
    auto s = OpenSettings("Reports");
    // Floats come back bit for bit, including DBL_MAX and the smallest subnormal, as do timestamps
    // to the millisecond and strings that already contain quotes.
    for (double v : {0.1, 1.0 / 3, -1e-300, 1e300, 99999999999999.0, DBL_MAX, DBL_TRUE_MIN, 20.0}) {
        s->WriteFloat("F", v);
        EXPECT_EQ(s->ReadFloat("F", 0), v) << readFile(file());
    }
    for (Timestamp t : {makeTimestamp(2024, 2, 29, 23, 59, 59, 999), makeTimestamp(1899, 12, 30),
                        makeTimestamp(1850, 1, 1, 0, 0, 0, 1), makeTimestamp(9999, 12, 31, 23, 59, 59, 999),
                        makeTimestamp(2001, 7, 4, 0, 0, 0, 1), nowTimestamp()}) {
        s->WriteDateTime("D", t);
        EXPECT_EQ(s->ReadDateTime("D", 0), t) << readFile(file());
    }
    for (int v : {INT_MIN, INT_MAX, -1, 0}) {
        s->WriteInteger("I", v);
        EXPECT_EQ(s->ReadInteger("I", 5), v);
    }
    for (const char* v : {" both ends ", "\"in quotes\"", "\"\"", "", "a=b", "x\\y", "caf\xC3\xA9"}) {
        s->WriteString("S", v);
        EXPECT_EQ(s->ReadString("S", "default"), v);
    }
}

TEST_F(SettingsTest, OpeningAMissingSectionWritesItsHeaderAtOnce) {
    ASSERT_FALSE(fs::exists(file()));
    // The header is written as soon as the section opens, even with no value. Because the match
    // ignores case, "backup" adds nothing later.
    OpenSettings("Backup");
    EXPECT_EQ(readFile(file()), "[Backup]\n");
    OpenSettings("backup");
    OpenSettings("Polling");
    EXPECT_EQ(readFile(file()), "[Backup]\n[Polling]\n");
}

TEST_F(SettingsTest, WritesKeepEveryOtherLine) {
    writeFile(file(),
              "; preferences\r\n"
              "[General]\r\n"
              "costingsystem = 1\r\n"
              "Unknown=keep me\r\n"
              "\r\n"
              "[Polling]\r\n"
              "  # odd comment\r\n"
              "CheckCRS=TRUE");  // no line break at the end
    // Group read is granted here so the final check shows the replacement file drops back to
    // owner-only.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    auto general = OpenSettings("General");
    general->WriteInteger("CostingSystem", 2);
    general->WriteBoolean("Margin", true);
    auto polling = OpenSettings("Polling");
    polling->WriteString("CRSExeLocation", "/opt/crs/CRSArvo.exe");
    OpenSettings("Backup")->WriteBoolean("BackupOnExit", false);

    // The existing key is rewritten under the name the code uses, without spaces around '='. A new
    // key goes after the section's last key, before the blank line. A new section goes at the end.
    // The file's CRLF style is kept, and the missing final break is added.
    EXPECT_EQ(readFile(file()),
              "; preferences\r\n"
              "[General]\r\n"
              "CostingSystem=2\r\n"
              "Unknown=keep me\r\n"
              "Margin=TRUE\r\n"
              "\r\n"
              "[Polling]\r\n"
              "  # odd comment\r\n"
              "CheckCRS=TRUE\r\n"
              "CRSExeLocation=/opt/crs/CRSArvo.exe\r\n"
              "[Backup]\r\n"
              "BackupOnExit=FALSE\r\n");
    // Replaced whole through a temporary file that is gone afterwards; the
    // new file is the owner's alone.
    EXPECT_EQ(fs::status(file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(env.engineDir()), fs::directory_iterator()), 2);  // + engine.cfg
}

TEST_F(SettingsTest, EveryOpenSeesTheLatestWrite) {
    auto reader = OpenSettings("General");
    auto writer = OpenSettings("General");
    // Nothing is cached: a second handle and an outside edit are both seen on the next read.
    writer->WriteInteger("CostingSystem", 1);
    EXPECT_EQ(reader->ReadInteger("CostingSystem", 0), 1);
    writeFile(file(), "[General]\nCostingSystem=2\n");  // changed behind its back
    EXPECT_EQ(reader->ReadInteger("CostingSystem", 0), 2);
}

TEST_F(SettingsTest, RefusedWritesThrowAndChangeNothing) {
    auto expectRefused = [](auto&& write) {
        try {
            write();
            ADD_FAILURE() << "write was not refused";
        } catch (const SettingsError& e) {
            EXPECT_STREQ(e.what(), "Failed to write value to INI file");
        }
    };

    // Read-only file.
    writeFile(file(), "[General]\nCostingSystem=1\n");
    // The read-only file makes the write fail, and the old value still reads back.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto s = OpenSettings("General");
    expectRefused([&] { s->WriteInteger("CostingSystem", 2); });
    EXPECT_EQ(s->ReadInteger("CostingSystem", 0), 1);
    // Write permission is restored so the next refusal happens for its own reason.
    fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add);

    // A line break would split the value into a second line.
    expectRefused([&] { s->WriteString("Path", "a\nEvil=1"); });
    EXPECT_EQ(readFile(file()), "[General]\nCostingSystem=1\n");

    // A folder in which no file can be made (even by a privileged user).
    fs::path folder = geteuid() == 0 ? fs::path("/proc/self") : env.root() / "locked";
    if (geteuid() != 0) {
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    Settings locked(folder / kSettingsFileName, "General");  // opening still works
    EXPECT_EQ(locked.ReadInteger("CostingSystem", 7), 7);
    expectRefused([&] { locked.WriteBoolean("Margin", true); });
}

TEST_F(SettingsTest, AnUnreadableFileReadsAsEmptyAndIsNeverOverwritten) {
    // A folder at the file's path reads as an empty file. The write is refused and the folder is
    // left in place.
    fs::create_directory(file());  // exists, but cannot be read as a file
    auto s = OpenSettings("General");
    EXPECT_EQ(s->ReadInteger("CostingSystem", 3), 3);
    EXPECT_THROW(s->WriteInteger("CostingSystem", 1), SettingsError);
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(SettingsTest, FreshInstallReadsEveryDefault) {
    using namespace keys;
    // With no settings file at all, each key returns its catalogue default.
    EXPECT_EQ(read(CostingSystem), 0);
    EXPECT_TRUE(read(BackupOnExit));
    EXPECT_TRUE(read(BackupOptionsShow));
    EXPECT_EQ(read(BackupFilesLocation), "Inventory Backup");
    EXPECT_FALSE(read(CheckSharp));
    EXPECT_EQ(read(TECExeLocation), "");
    EXPECT_TRUE(read(ViewDelete));
    EXPECT_TRUE(read(PrintOnHand));
    EXPECT_EQ(read(NearShort), 20.0);
    EXPECT_TRUE(read(ChangesOnlyPreferences));
    EXPECT_FALSE(read(ChangesOnlyRegisterExport));
    EXPECT_EQ(read(DepartmentPrintFieldsReports), 28);
    EXPECT_EQ(read(DepartmentPrintFieldsOptions), 0);
    EXPECT_EQ(read(BreakdownPrintFieldsOptions), 131071);

    const EntityKeys item = entityKeys(Entity::Item), itemType = entityKeys(Entity::ItemType);
    EXPECT_EQ(read(item.ExportFields), -1);
    EXPECT_EQ(read(item.ExportTo), 99999999999999.0);
    EXPECT_EQ(read(item.ExportFileName), "Inventory Exports/tInventoryItemList.txt");
    // The default 3221225471 does not fit a signed int, so it reads as negative. Casting back
    // recovers the same 32 bits.
    EXPECT_EQ(static_cast<std::uint32_t>(read(itemType.ExportFields)), 3221225471u);
    EXPECT_EQ(read(itemType.PrintFrom), 1);
    EXPECT_EQ(read(ItemTypePrintFromOptions), 0);
    EXPECT_TRUE(read(entityKeys(Entity::Vendor).ImportShow));

    EXPECT_EQ(read(reportKey(report::Adjust, suffix::OrderBy1)), 2);
    EXPECT_EQ(read(reportKey(report::Top, suffix::Items)), 100);
    EXPECT_EQ(read(ItemFacilityFromToReport), 99999999999999.0);
    // SalesFromDate defaults to the time of reading, so it must fall between the two clock
    // readings.
    Timestamp before = nowTimestamp();
    Timestamp from = read(reportKey(report::Sales, suffix::FromDate));
    EXPECT_GE(from, before);
    EXPECT_LE(from, nowTimestamp());
}

TEST_F(SettingsTest, TypedKeysWriteTheirKeyText) {
    using namespace keys;
    // The default mask of all item fields goes back as "-1" and means all 32.
    write(entityKeys(Entity::Item).ExportFields, read(entityKeys(Entity::Item).ExportFields));
    write(entityKeys(Entity::Item).PrintTo, 12345678901234.0);
    // FacilityExportTo is stored as an integer, so 1234.6 is rounded to 1235.
    write(entityKeys(Entity::Facility).ExportTo, 1234.6);  // integer bound
    write(reportKey(report::Sales, suffix::FromDate), makeTimestamp(1900, 1, 1, 6));
    write(DepartmentPrintFieldsOptions, 5);

    EXPECT_EQ(readFile(file()),
              "[Maintenance]\n"
              "ItemExportFields=-1\n"
              "ItemPrintTo=12345678901234\n"
              "FacilityExportTo=1235\n"
              "DepartmentPrintFields=5\n"
              "[Reports]\n"
              "SalesFromDate=2.25\n");
    EXPECT_EQ(static_cast<std::uint32_t>(read(entityKeys(Entity::Item).ExportFields)), 0xFFFFFFFFu);
    // DepartmentPrintFieldsOptions and DepartmentPrintFieldsReports share the stored key
    // DepartmentPrintFields in [Maintenance]. They differ only in their defaults (0 and 28).
    EXPECT_EQ(read(DepartmentPrintFieldsReports), 5);  // one key, whichever reader

    auto general = OpenSettings("General");
    // NearShort lives in [Reports], so reading it through a [General] handle is rejected.
    EXPECT_THROW(read(*general, NearShort), std::invalid_argument);
}

}  // namespace

namespace {

// The settings file is replaced whole: a write that fails half-way (a full
// disk, a failing device) leaves the old file byte for byte and says why.
TEST_F(SettingsTest, AFailedWriteKeepsTheOldFileAndNamesAFullDisk) {
    const std::string before = "[General]\r\nCostingSystem=1\r\n; kept\r\n";
    writeFile(file(), before);
    auto s = OpenSettings("General");
    struct Case {
        int err;
        const char* message;
    };
    for (const Case& c : {Case{ENOSPC, "Failed to write value to INI file: the disk is full"},
                          Case{EIO, "Failed to write value to INI file: Input/output error"}}) {
        SCOPED_TRACE(c.message);
        // Makes file writes fail with this errno. ENOSPC gets its own wording, and other codes get
        // the system's error text.
        failFileWritesForTests(c.err);
        try {
            s->WriteInteger("CostingSystem", 2);
            ADD_FAILURE() << "the failed write was not reported";
        } catch (const SettingsError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Zero turns the injected failure off again before the file is checked.
        failFileWritesForTests(0);
        EXPECT_EQ(readFile(file()), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(env.engineDir()), fs::directory_iterator()), 2)
            << "a work file was left behind";
    }
    // Once the injection is off, the same handle writes normally.
    s->WriteInteger("CostingSystem", 2);
    EXPECT_EQ(s->ReadInteger("CostingSystem", 0), 2);
}

TEST_F(SettingsTest, TheFileIsTheOwnersAloneWhateverTheUmask) {
    // A umask of 0 would leave a newly made file open to everyone, yet the file still ends up
    // 0600.
    const mode_t old = ::umask(0);
    OpenSettings("General")->WriteInteger("CostingSystem", 1);
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
