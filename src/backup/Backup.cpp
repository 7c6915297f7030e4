/*
 * Backs up, verifies and restores the inventory database, together with the settings and list
 * files, as a folder with a JSON manifest of checksums, row counts and totals. writeBackup copies
 * the live database page by page into a staged file and measures it. It then stages the extras and
 * renames everything into place, the manifest last. verifyBackup and restoreBackup both start from
 * the manifest and reject a copy whose checksum, integrity check, layouts, counts or totals
 * disagree. restoreBackup checks everything before moving live files, keeps the replaced files
 * aside for undo, and copies pages into the live connection last.
 */
#include "backup/Backup.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <future>
#include <set>
#include <sqlite3.h>
#include <sstream>
#include <unistd.h>

#include "app/Inventory.h"
#include "backup/PrivateFiles.h"
#include "config/CostingSystem.h"
#include "config/MessageLog.h"
#include "config/Settings.h"
#include "config/SettingsKeys.h"
#include "platform/Engine.h"
#include "platform/Frontend.h"
#include "store/Catalogue.h"

namespace fs = std::filesystem;

namespace arvo::backup {

namespace {

// A copy runs in about this many steps (for the progress shown), of at
// least kMinPagesPerStep pages.
constexpr int kSteps = 16;
constexpr int kMinPagesPerStep = 8;

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// Does nothing unless a hook is set. An exception from the hook unwinds through the caller's
// cleanup at the named stage.
void fault(const Options& o, std::string_view point) {
    if (o.faultPoint) o.faultPoint(point);
}

// Runs an online backup from one open connection to another, in steps so
// that progress can be shown and a failure injected. Until the last step
// returns SQLITE_DONE nothing of the destination is committed: finishing
// early rolls its write transaction back.
void copyPages(sqlite3* from, sqlite3* to, const Options& o, bool injectFaults) {
    // Copies main of `from` into main of `to`. An init failure is reported through the destination
    // connection, which holds the error.
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) throw BackupError(std::string("The database copy cannot start: ") + sqlite3_errmsg(to));
    int rc = SQLITE_OK;
    int busyRounds = 0;
    int pagesPerStep = 0;
    try {
        for (;;) {
            // The first step copies nothing and learns the page count.
            rc = sqlite3_backup_step(b, pagesPerStep);
            if (rc == SQLITE_OK && pagesPerStep == 0) {
                // For 1000 pages this gives 1000/16 + 1 = 63 pages per step. Below 112 pages the
                // minimum of 8 applies; for example, 100 pages give 100/16 + 1 = 7, so 8 is used.
                pagesPerStep = std::max(kMinPagesPerStep, sqlite3_backup_pagecount(b) / kSteps + 1);
                continue;
            }
            if (rc == SQLITE_DONE) break;
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                // The background checkpoint may hold the file for a moment.
                if (++busyRounds > 250) break;
                sqlite3_sleep(20);
                continue;
            }
            // Any other error code ends the loop, and the check after finish reports it.
            if (rc != SQLITE_OK) break;
            if (o.progress) {
                int total = sqlite3_backup_pagecount(b);
                // After each step that copied pages, reports the pages done against the total page
                // count.
                o.progress(total - sqlite3_backup_remaining(b), total);
            }
            if (injectFaults) fault(o, "database");
        }
    } catch (...) {
        // The handle is released before rethrowing, so an exception from the progress or fault
        // hook does not leave it open.
        sqlite3_backup_finish(b);
        throw;
    }
    int finish = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw BackupError(std::string("The database copy failed: ") + sqlite3_errstr(rc == SQLITE_OK ? finish : rc));
    // Even a copy that reached SQLITE_DONE fails if finishing reports an error.
    if (finish != SQLITE_OK) throw BackupError(std::string("The database copy failed: ") + sqlite3_errmsg(to));
}

struct SqliteFile {
    sqlite3* db = nullptr;
    explicit SqliteFile(const fs::path& file, int flags) {
        if (sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            // On failure SQLite may still hand back a handle that carries the error text and must
            // be closed. A null handle means no handle could be allocated.
            std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close_v2(db);
            throw BackupError("Cannot open " + quoted(file) + ": " + msg);
        }
        // A locked file is retried for up to two seconds before an operation gives up as busy.
        sqlite3_busy_timeout(db, 2000);
    }
    ~SqliteFile() { sqlite3_close_v2(db); }
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw BackupError(msg);
        }
    }
};

// Copies the live database into a new private file `to`, a self-contained
// one (rollback journal), flushed to disk.
void copyDatabaseTo(db::Database& live, const fs::path& to, const Options& o) {
    // O_EXCL with O_NOFOLLOW makes the call fail if the name already exists, including as a
    // symbolic link. The copy therefore goes into a new file created here with mode 0600.
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw BackupError("Cannot create " + quoted(to) + ": " + std::strerror(errno));
    ::fchmod(fd, 0600);
    ::close(fd);
    {
        SqliteFile copy(to, SQLITE_OPEN_READWRITE);
        // A new file under a temporary name: nothing to protect until it is
        // complete, and it is flushed once below.
        copy.exec("PRAGMA synchronous=OFF");
        copyPages(live.handle(), copy.db, o, /*injectFaults=*/false);
        copy.exec("PRAGMA journal_mode=DELETE");
    }
    syncPath(to);
}

std::vector<std::string> tablesOf(db::Database& db) {
    std::vector<std::string> out;
    // Leaves out SQLite's internal tables. The escaped underscore is matched literally rather than
    // as any single character.
    auto st = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                         "ORDER BY name");
    while (st.step()) out.push_back(st.getText(0));
    return out;
}

// What a database file holds, in the form compared with a manifest.
struct Contents {
    std::map<std::string, std::int64_t> rowCounts;
    Money FIFOValue, LIFOValue, AVGValue;
    bool hasItemsOrFacilities = false;
};

Contents contentsOf(db::Database& db) {
    Contents c;
    for (const auto& t : tablesOf(db)) {
        // Table names come from the file itself, so they are quoted before being spliced into SQL.
        auto st = db.prepare("SELECT COUNT(*) FROM " + db::Database::quote(t));
        st.step();
        c.rowCounts[t] = st.getInt(0);
    }
    // Totals are read only when the table exists; otherwise they keep their default values.
    if (c.rowCounts.count("tInventory")) {
        auto st = db.prepare("SELECT FIFOValue, LIFOValue, AVGValue FROM tInventory ORDER BY rowid DESC LIMIT 1");
        if (st.step()) {
            c.FIFOValue = Money::fromUnits(st.getInt(0));
            c.LIFOValue = Money::fromUnits(st.getInt(1));
            c.AVGValue = Money::fromUnits(st.getInt(2));
        }
    }
    // True when either table exists, even an empty one, because only the presence of the name in
    // rowCounts is tested.
    c.hasItemsOrFacilities = c.rowCounts.count("tInventoryItemList") || c.rowCounts.count("tInventoryFacilityList");
    return c;
}

// SQLite's integrity check and the layout of every table of ours in the
// copy; throws BackupError naming the first problem.
void checkFileAndLayouts(db::Database& db, const fs::path& shownAs) {
    {
        auto st = db.prepare("PRAGMA integrity_check");
        while (st.step()) {
            std::string line = st.getText(0);
            if (line != "ok")
                throw BackupError("The backup " + quoted(shownAs) + " is damaged: SQLite's integrity check reports \"" +
                                  line + "\".");
        }
    }
    std::vector<store::TableDef> defs = store::catalogue();
    // Layer tables are per facility. The facility IDs are gathered from both tables, and the set
    // collapses duplicates.
    std::set<int> facilities;
    for (const char* t : {"tInventoryFacilityList", "tInventoryItemList"}) {
        if (!db.tableExists(t)) continue;
        auto st = db.prepare(std::string("SELECT DISTINCT FacilityID FROM ") + db::Database::quote(t) +
                             " WHERE FacilityID IS NOT NULL");
        while (st.step()) facilities.insert(static_cast<int>(st.getInt(0)));
    }
    for (int f : facilities)
        for (auto m : {store::LayerMethod::FIFO, store::LayerMethod::LIFO}) defs.push_back(store::layerTable(f, m));
    for (const auto& def : defs) {
        // A table absent from the copy is not a layout problem here; compareWithManifest catches
        // tables that are missing.
        if (!db.tableExists(def.name)) continue;
        if (auto problem = store::tableLayoutProblem(db, def))
            throw BackupError("The backup " + quoted(shownAs) + " cannot be used: its table " + def.name +
                              " is not as this version of the program keeps it (" + *problem + ").");
    }
}

void compareWithManifest(const Contents& c, const Manifest& m, const fs::path& shownAs) {
    auto damaged = [&](const std::string& what) {
        return BackupError("The backup " + quoted(shownAs) + " does not match its manifest: " + what + ".");
    };
    // The comparison runs both ways. Every table listed in the manifest must exist with the same
    // count, and the loop below rejects any table in the file that the manifest does not list.
    for (const auto& [table, rows] : m.rowCounts) {
        auto it = c.rowCounts.find(table);
        if (it == c.rowCounts.end()) throw damaged("the table " + table + " is missing");
        if (it->second != rows)
            throw damaged("the table " + table + " holds " + std::to_string(it->second) + " rows, not " +
                          std::to_string(rows));
    }
    for (const auto& [table, rows] : c.rowCounts)
        if (!m.rowCounts.count(table)) throw damaged("the table " + table + " was not in it");
    if (c.FIFOValue != m.FIFOValue || c.LIFOValue != m.LIFOValue || c.AVGValue != m.AVGValue)
        throw damaged("the running values differ");
}

bool looksLikeOlderLayout(const fs::path& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
        // Compares the extension in lower case, so .DB, .PX and .MB match as well.
        if (ext == ".db" || ext == ".px" || ext == ".mb") return true;
    }
    return false;
}

std::string readText(const fs::path& p) {
    // Reads the whole file as bytes. Callers check first that the file exists.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The manifest of a backup folder, after the folder-level checks.
Manifest manifestOfFolder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw BackupError("The backup folder " + quoted(folder) + " does not exist.");
    // The checks run in this order so the message names the most specific problem: no folder, an
    // older format, no backup at all, and finally a missing manifest.
    if (!fs::exists(folder / kDatabaseFile)) {
        if (looksLikeOlderLayout(folder))
            throw BackupError("The folder " + quoted(folder) +
                              " holds a backup in the older table-file format, which this version of the program "
                              "cannot read. Nothing was restored.");
        throw BackupError("The folder " + quoted(folder) + " holds no backup of the inventory data.");
    }
    if (!fs::exists(folder / kManifestFile))
        throw BackupError("The backup in " + quoted(folder) +
                          " is incomplete: its manifest is missing (the backup was interrupted, or it was not made by "
                          "this program).");
    return Manifest::fromJson(readText(folder / kManifestFile), folder / kManifestFile);
}

void checkDigest(const fs::path& file, const Manifest& m, const std::string& name, const fs::path& shownAs) {
    auto it = m.sha256.find(name);
    // A file without a recorded digest passes unchecked. fromJson makes sure the database file
    // always has one.
    if (it == m.sha256.end()) return;
    if (sha256Of(file) != it->second)
        throw BackupError("The backup file " + quoted(shownAs) +
                          " is damaged or incomplete: its checksum differs from the one recorded when the backup "
                          "was made.");
}

// Removes the staged files unless dismissed.
struct StagedFiles {
    std::vector<fs::path> files;
    ~StagedFiles() {
        for (const auto& f : files) removeQuietly(f);
    }
};

}  // namespace

Manifest readManifest(const fs::path& folder) { return manifestOfFolder(folder); }

Places Places::of(const fs::path& dataDir) { return {dataDir, settingsFilePath(), arvo::transferDir()}; }

// ---- Manifest ----------------------------------------------------------------

std::string Manifest::toJson() const {
    QJsonObject o;
    // Format 1 is the only value fromJson accepts.
    o["format"] = 1;
    o["createdAt"] = QString::fromStdString(formatTimestamp(createdAt, true));
    // The time is stored twice: formatted for people to read, and as a number, which is what
    // fromJson reads back.
    o["createdAtMs"] = static_cast<qint64>(createdAt);
    o["programVersion"] = QString::fromStdString(programVersion);
    QJsonObject files;
    for (const auto& [name, digest] : sha256) files[QString::fromStdString(name)] = QString::fromStdString(digest);
    o["sha256"] = files;
    QJsonObject rows;
    for (const auto& [table, n] : rowCounts) rows[QString::fromStdString(table)] = static_cast<qint64>(n);
    o["rowCounts"] = rows;
    QJsonObject totals;
    // Totals are written as text and read back with Money::parse.
    totals["FIFOValue"] = QString::fromStdString(FIFOValue.toString());
    totals["LIFOValue"] = QString::fromStdString(LIFOValue.toString());
    totals["AVGValue"] = QString::fromStdString(AVGValue.toString());
    o["totals"] = totals;
    return QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

Manifest Manifest::fromJson(const std::string& text, const fs::path& file) {
    auto bad = [&] { return BackupError("The backup manifest " + quoted(file) + " cannot be read."); };
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) throw bad();
    QJsonObject o = doc.object();
    // A manifest missing its format, checksums, counts or totals is rejected as a whole.
    if (o["format"].toInt() != 1 || !o["sha256"].isObject() || !o["rowCounts"].isObject() || !o["totals"].isObject())
        throw bad();
    Manifest m;
    m.createdAt = o["createdAtMs"].toInteger();
    m.programVersion = o["programVersion"].toString().toStdString();
    QJsonObject files = o["sha256"].toObject();
    for (auto it = files.begin(); it != files.end(); ++it) {
        std::string name = it.key().toStdString();
        // Only plain names of this folder: a manifest never points elsewhere.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") throw bad();
        m.sha256[name] = it.value().toString().toStdString();
    }
    QJsonObject rows = o["rowCounts"].toObject();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        // A count that is not a JSON number rejects the whole manifest.
        if (!it.value().isDouble()) throw bad();
        m.rowCounts[it.key().toStdString()] = it.value().toInteger();
    }
    QJsonObject totals = o["totals"].toObject();
    try {
        m.FIFOValue = Money::parse(totals["FIFOValue"].toString().toStdString());
        m.LIFOValue = Money::parse(totals["LIFOValue"].toString().toStdString());
        m.AVGValue = Money::parse(totals["AVGValue"].toString().toStdString());
    } catch (const std::exception&) {
        throw bad();
    }
    // The database's checksum is required, so checkDigest always checks the database file.
    if (!m.sha256.count(kDatabaseFile)) throw bad();
    return m;
}

// ---- Backup --------------------------------------------------------------------

Manifest writeBackup(tInventory& inventory, const InstanceLock&, const Places& places, const fs::path& folder,
                     const Options& options) {
    makePrivateDir(folder);
    StagedFiles staged;
    std::vector<std::pair<fs::path, fs::path>> renames;  // staged -> final

    const fs::path dbFinal = folder / kDatabaseFile;
    const fs::path dbStaged = temporaryBeside(dbFinal);
    staged.files.push_back(dbStaged);
    copyDatabaseTo(inventory.session().db(), dbStaged, options);
    renames.emplace_back(dbStaged, dbFinal);

    Manifest m;
    m.createdAt = nowTimestamp();
    m.programVersion = ARVO_VERSION;
    {
        // The checksum and the counts read the same finished file: side by side.
        auto digest = std::async(std::launch::async, [&] { return sha256Of(dbStaged); });
        // The read-only connection opens while the hash thread reads the same file. digest.get()
        // waits for it and rethrows any exception from the hash. If contentsOf throws, the
        // future's destructor still waits for the thread before the staged file is removed.
        db::Database copy(dbStaged, db::Database::Mode::ReadOnly);
        Contents c = contentsOf(copy);
        m.rowCounts = c.rowCounts;
        m.FIFOValue = c.FIFOValue;
        m.LIFOValue = c.LIFOValue;
        m.AVGValue = c.AVGValue;
        m.sha256[kDatabaseFile] = digest.get();
    }

    std::vector<std::pair<fs::path, std::string>> extras;  // source, name in the folder
    extras.emplace_back(places.settingsFile, kSettingsFileName);
    for (const char* list : kTransferredLists) extras.emplace_back(places.transferDir / list, list);
    for (const auto& [source, name] : extras) {
        // A settings file or list that is not a regular file is skipped and gets no digest, so
        // restore leaves it out.
        if (!fs::is_regular_file(source)) continue;
        fs::path s = stageCopy(source, folder / name);
        staged.files.push_back(s);
        m.sha256[name] = sha256Of(s);
        renames.emplace_back(s, folder / name);
    }
    fault(options, "staged");

    // The manifest is staged only after every digest is known.
    fs::path manifestStaged = stageBytes(m.toJson(), folder / kManifestFile);
    staged.files.push_back(manifestStaged);
    // The old manifest goes first: should the renames below be cut short,
    // the folder holds no manifest and a restore refuses it rather than
    // mixing files of two backups.
    removeQuietly(folder / kManifestFile);
    for (const auto& [from, to] : renames) commitFile(from, to);
    // Settings or lists of an older backup that this one does not have.
    for (const auto& [source, name] : extras)
        if (!m.sha256.count(name)) removeQuietly(folder / name);
    // Committing the manifest last is what marks the folder complete.
    commitFile(manifestStaged, folder / kManifestFile);
    return m;
}

// ---- Verify --------------------------------------------------------------------

Manifest verifyBackup(const fs::path& folder) {
    Manifest m = readManifest(folder);
    for (const auto& [name, digest] : m.sha256) {
        // Every file named in the manifest must exist and match its digest before the database is
        // opened.
        if (!fs::exists(folder / name))
            throw BackupError("The backup in " + quoted(folder) + " is incomplete: " + name + " is missing.");
        checkDigest(folder / name, m, name, folder / name);
    }
    db::Database copy(folder / kDatabaseFile, db::Database::Mode::ReadOnly);
    checkFileAndLayouts(copy, folder);
    compareWithManifest(contentsOf(copy), m, folder);
    return m;
}

// ---- Restore -------------------------------------------------------------------

bool restoreBackup(tInventory& inventory, const InstanceLock&, const Places& places, const fs::path& folder,
                   const std::function<bool()>& confirmNoTables, const Options& options) {
    Manifest m = readManifest(folder);
    StagedFiles staged;

    // The copy, beside the live database, checked there: what is checked is
    // what is swapped in.
    const fs::path live = places.dataDir / kDatabaseFile;
    fs::path dbStaged = stageCopy(folder / kDatabaseFile, live);
    staged.files.push_back(dbStaged);
    checkDigest(dbStaged, m, kDatabaseFile, folder / kDatabaseFile);
    bool hasTables = false;
    {
        db::Database copy(dbStaged, db::Database::Mode::ReadOnly);
        checkFileAndLayouts(copy, folder);
        Contents c = contentsOf(copy);
        compareWithManifest(c, m, folder);
        hasTables = c.hasItemsOrFacilities;
    }

    // The settings file and the lists, staged beside the files they replace.
    struct Target {
        fs::path file, staged, aside;
        bool placed = false;
    };
    std::vector<Target> targets;
    targets.push_back({places.settingsFile, {}, {}});
    for (const char* list : kTransferredLists) targets.push_back({places.transferDir / list, {}, {}});
    for (auto& t : targets) {
        const std::string name = t.file.filename().string();
        // A target the manifest does not list keeps an empty staged path. Its live file is still
        // moved aside below and deleted once the database is in, so the live files end up matching
        // what the backup holds.
        if (!m.sha256.count(name)) continue;
        if (!fs::exists(folder / name))
            throw BackupError("The backup in " + quoted(folder) + " is incomplete: " + name + " is missing.");
        makePrivateDir(t.file.parent_path());
        t.staged = stageCopy(folder / name, t.file);
        staged.files.push_back(t.staged);
        checkDigest(t.staged, m, name, folder / name);
    }
    fault(options, "staged");

    // Returns false before any live file moves when the copy has neither the item nor the facility
    // table and the user does not confirm. StagedFiles removes the staged copies.
    if (!hasTables && !(confirmNoTables && confirmNoTables())) return false;
    fault(options, "checked");

    // From here on every step can be undone until the database is in.
    auto undoFiles = [&]() noexcept {
        for (auto& t : targets) {
            if (t.placed) removeQuietly(t.file);
            // Undo walks every target. It removes a file that was placed and renames the set-aside
            // original back; rename errors are ignored, since the lambda is noexcept.
            if (!t.aside.empty()) ::rename(t.aside.c_str(), t.file.c_str());
        }
    };
    try {
        for (auto& t : targets) {
            if (fs::exists(t.file)) {
                t.aside = temporaryBeside(t.file);
                if (::rename(t.file.c_str(), t.aside.c_str()) != 0) {
                    t.aside.clear();
                    throw BackupError("Cannot replace " + quoted(t.file) + ": " + std::strerror(errno));
                }
            }
            if (!t.staged.empty()) {
                commitFile(t.staged, t.file);
                t.placed = true;
            }
        }
        fault(options, "files");
        db::Database& liveDb = inventory.session().db();
        // Checked only after the files have moved. A throw here is undone by the catch like any
        // other failure.
        if (liveDb.inTransaction()) throw BackupError("A restore cannot run while a change is being written.");
        {
            SqliteFile source(dbStaged, SQLITE_OPEN_READONLY);
            // The live connection receives the pages last. Nothing of the live database is
            // committed unless copyPages completes, so the catch only has to undo the files.
            copyPages(source.db, liveDb.handle(), options, /*injectFaults=*/true);
        }
    } catch (...) {
        undoFiles();
        throw;
    }
    // Only after a complete copy are the set-aside originals deleted.
    for (auto& t : targets)
        if (!t.aside.empty()) removeQuietly(t.aside);

    // What the program holds in memory now comes from the restored data.
    inventory.reloadStored();
    // The costing system is read from the restored settings file. When the backup brought none,
    // that file was removed above and the default applies.
    if (fs::exists(places.settingsFile)) {
        Settings general(places.settingsFile, keys::kGeneral);
        setCostingSystem(costingFromInt(keys::read(general, keys::CostingSystem)));
    } else {
        setCostingSystem(costingFromInt(keys::CostingSystem.def));
    }
    return true;
}

// ---- The user's operation ----------------------------------------------------------

std::optional<fs::path> BackUpFiles(tInventory& inventory, const InstanceLock& lock, const fs::path& source,
                 const fs::path& destination, bool backup, const Places& places, const Options& options) {
    auto full = [](const fs::path& p) {
        // Absolute and normalized, with a trailing separator dropped: "/data/" becomes "/data", so
        // equal folders compare equal. The root stays as it is.
        fs::path a = fs::absolute(p).lexically_normal();
        if (!a.has_filename() && a.has_parent_path() && a != a.root_path()) a = a.parent_path();
        return a;
    };
    fs::path src = full(source), dst = full(destination);
    std::error_code ec;
    // The same folder either by path or by file system identity. equivalent is only asked when
    // both paths exist.
    bool same = src == dst || (fs::exists(src, ec) && fs::exists(dst, ec) && fs::equivalent(src, dst, ec));
    if (same) {
        // After a yes, the backup goes into, or is read from, a "Backup" folder inside the shared
        // folder.
        if (LogMessageDlg(kSameFolderQuestion, MsgType::Warning, Btn::YesNo) != Mr::Yes) return std::nullopt;
        (backup ? dst : src) /= "Backup";
    }
    const fs::path& dataSide = backup ? src : dst;
    // The data side must be the very data directory that places names.
    if (!fs::exists(dataSide) || !fs::exists(places.dataDir) || !fs::equivalent(dataSide, places.dataDir, ec))
        throw BackupError("Backup and restore work only on the data directory " + quoted(places.dataDir) + ".");

    std::unique_ptr<Progress> bar = makeProgress(backup ? kBackupCaption : kRestoreCaption, 0, 20);
    Options o = options;
    // The range is set again on every call, because copyPages reports page counts and not the
    // initial 0 to 20. The wrapper also forwards to the caller's own progress callback.
    o.progress = [&](long long position, long long range) {
        if (bar) {
            bar->setRange(0, range);
            bar->setPosition(position);
        }
        frontend().processEvents();
        if (options.progress) options.progress(position, range);
    };
    if (backup) {
        writeBackup(inventory, lock, places, dst, o);
        return dst;
    }
    bool restored = false;
    try {
        restored = restoreBackup(
            inventory, lock, places, src,
            [] { return LogMessageDlg(kNoTablesQuestion, MsgType::Warning, Btn::YesNo) == Mr::Yes; }, o);
    } catch (const std::exception& e) {
        // Any exception becomes a BackupError with this note appended, and its original type is
        // lost.
        throw BackupError(std::string(e.what()) + " The inventory data was left as it was.");
    }
    // nullopt also results when the same-folder question is declined earlier.
    if (!restored) return std::nullopt;
    return src;
}

}  // namespace arvo::backup
