/*
 * Keeps rollback points for the layer tables and the automatic transfer table by journaling old
 * row images rather than copying whole tables. Each journaled table gets a journal table and two
 * triggers, which save the prior image of any updated or deleted row whose key is at or below that
 * table's high water in CostingSnapshotCurrent. TakeSnapShots records a generation holding each
 * table's AUTOINCREMENT sequence as its high water and its journal's sequence as its mark, then
 * prunes old generations. revertTo replays journal rows past a generation's mark and deletes rows
 * keyed above its high water. discard forgets every generation; discardAndEmpty also empties the
 * tables.
 */
#include "costing/Snapshots.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace arvo::costing {

namespace {

using db::Database;

constexpr const char* kAutoTable = "tInventorySuperAutoTransferList";
constexpr const char* kJournalSuffix = ".SnapshotJournal";

std::string journalName(const std::string& table) { return table + kJournalSuffix; }

// Quotes text as an SQL string literal by doubling each single quote, so a'b becomes 'a''b'; the
// triggers need the table name inline because their bodies cannot take bound parameters.
std::string sqlLiteral(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// Three bookkeeping tables: one row per generation, one mark per generation and table, and the
// high waters the triggers compare against right now.
void createBookkeeping(Database& db) {
    db.exec(
        "CREATE TABLE IF NOT EXISTS CostingSnapshotGeneration ("
        "GenerationID INTEGER PRIMARY KEY AUTOINCREMENT, TakenAt INTEGER NOT NULL, "
        "LedgerCount INTEGER NOT NULL, NewestLedgerID INTEGER, NewestDateTime INTEGER, "
        "EntryLedgerID INTEGER);"
        "CREATE TABLE IF NOT EXISTS CostingSnapshotMark ("
        "GenerationID INTEGER NOT NULL, TableName TEXT NOT NULL, HighWater INTEGER NOT NULL, "
        "JournalMark INTEGER NOT NULL, PRIMARY KEY (GenerationID, TableName));"
        "CREATE TABLE IF NOT EXISTS CostingSnapshotCurrent ("
        "TableName TEXT PRIMARY KEY, HighWater INTEGER NOT NULL);");
}

// The AUTOINCREMENT column is the key that high waters and trigger conditions compare; a table
// without one falls back to its first field.
const store::FieldDef& keyField(const store::TableDef& def) {
    int n = store::autoIncField(def);
    return def.fields.at(static_cast<size_t>(n < 0 ? 0 : n));
}

// sqlite_sequence exists only once some AUTOINCREMENT table has been created; without it every
// table reads as sequence 0 through valueOf below.
std::map<std::string, std::int64_t> sequences(Database& db) {
    std::map<std::string, std::int64_t> out;
    if (!db.tableExists("sqlite_sequence")) return out;
    auto st = db.prepare("SELECT name, seq FROM sqlite_sequence");
    while (st.step()) out[st.getText(0)] = st.getInt(1);
    return out;
}

struct Mark {
    std::int64_t highWater = 0;
    std::int64_t journalMark = 0;
};

}  // namespace

// Accepts only the automatic transfer table and layer tables named as a facility number plus the
// FIFO or LIFO suffix. The round trip through layerTableName rejects spellings that from_chars
// reads but the store would not produce for that number.
std::optional<store::TableDef> journaledTableDef(const std::string& name) {
    if (name == kAutoTable) return store::table(kAutoTable);
    for (auto method : {store::LayerMethod::FIFO, store::LayerMethod::LIFO}) {
        std::string suffix = method == store::LayerMethod::FIFO ? ".FIFOHistory" : ".LIFOHistory";
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string_view digits(name.data(), name.size() - suffix.size());
        int facility = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), facility);
        if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        if (store::layerTableName(facility, method) != name) return std::nullopt;
        return store::layerTable(facility, method);
    }
    return std::nullopt;
}

// Skips all work when the journal, both triggers and CostingSnapshotCurrent already exist.
// Otherwise it creates whatever is missing, so it is safe to call repeatedly on a partly set up
// table.
void Snapshots::ensureJournal(Database& db, const store::TableDef& def) {
    const std::string journal = journalName(def.name);
    const std::string upd = def.name + ".SnapshotUpdate";
    const std::string del = def.name + ".SnapshotDelete";
    {
        auto st = db.prepare(
            "SELECT count(*) FROM sqlite_schema WHERE name IN (?1, ?2, ?3, 'CostingSnapshotCurrent')");
        st.bindAll(journal, upd, del);
        if (st.step() && st.getInt(0) == 4) return;
    }
    db::Transaction tx(db);
    createBookkeeping(db);
    std::string cols;
    for (const auto& f : def.fields) cols += ", " + Database::quote(f.name);
    // Untyped columns keep every value exactly as the table held it.
    db.exec("CREATE TABLE IF NOT EXISTS " + Database::quote(journal) +
            " (Seq INTEGER PRIMARY KEY AUTOINCREMENT, Op INTEGER NOT NULL" + cols + ")");
    const std::string create = "CREATE TRIGGER ";
    for (const auto& [name, sql] : journalTriggers(def))
        db.exec(create + "IF NOT EXISTS " + sql.substr(create.size()));
    tx.commit();
}

std::string Snapshots::journalOf(const std::string& table) { return journalName(table); }

// Op is 1 for an update and 2 for a delete; both store the OLD values. Rows keyed above the high
// water are not journaled, since a revert deletes them anyway. With a high water of 40, a change
// to row 35 is journaled while one to row 41 is not. With no CostingSnapshotCurrent row, the
// comparison is NULL and nothing is journaled.
std::vector<std::pair<std::string, std::string>> Snapshots::journalTriggers(const store::TableDef& def) {
    std::string cols, olds;
    for (const auto& f : def.fields) {
        cols += ", " + Database::quote(f.name);
        olds += ", OLD." + Database::quote(f.name);
    }
    const std::string upd = def.name + ".SnapshotUpdate";
    const std::string del = def.name + ".SnapshotDelete";
    const std::string when = " WHEN OLD." + Database::quote(keyField(def).name) +
                             " <= (SELECT HighWater FROM CostingSnapshotCurrent WHERE TableName = " +
                             sqlLiteral(def.name) + ")";
    const std::string body =
        " BEGIN INSERT INTO " + Database::quote(journalName(def.name)) + " (Op" + cols + ") VALUES (";
    return {{upd, "CREATE TRIGGER " + Database::quote(upd) + " AFTER UPDATE ON " + def.quotedName() + when + body +
                      "1" + olds + "); END"},
            {del, "CREATE TRIGGER " + Database::quote(del) + " AFTER DELETE ON " + def.quotedName() + when + body +
                      "2" + olds + "); END"}};
}

void Snapshots::ensureBookkeeping() { createBookkeeping(db_); }

// GLOB finds candidates cheaply; journaledTableDef then drops names that only look like layer
// tables.
std::vector<std::string> Snapshots::journaledTables() {
    std::vector<std::string> out;
    auto st = db_.prepare(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND "
        "(name GLOB '*.FIFOHistory' OR name GLOB '*.LIFOHistory' OR name = ?1) ORDER BY name");
    st.bind(1, kAutoTable);
    while (st.step()) {
        std::string name = st.getText(0);
        if (journaledTableDef(name)) out.push_back(std::move(name));
    }
    return out;
}

std::vector<std::string> Snapshots::bookkeepingTables(Database& db) {
    std::vector<std::string> out;
    auto st = db.prepare(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND (name GLOB '*.SnapshotJournal' OR name IN "
        "('CostingSnapshotGeneration', 'CostingSnapshotMark', 'CostingSnapshotCurrent')) ORDER BY name");
    while (st.step()) out.push_back(st.getText(0));
    return out;
}

// All steps share one transaction, so a generation, its marks and the new high waters appear
// together or not at all.
SnapshotGeneration Snapshots::TakeSnapShots(std::int64_t ledgerCount, std::optional<std::int64_t> newestLedgerId,
                                            OptTimestamp newestDateTime, std::optional<std::int64_t> entryLedgerId) {
    db::Transaction tx(db_);
    ensureBookkeeping();
    const auto tables = journaledTables();
    {
        // What ensureJournal looks for, for every table in one pass over the
        // schema (each call of its own reads the whole schema again).
        std::set<std::string> names;
        auto st = db_.prepare("SELECT name FROM sqlite_schema");
        while (st.step()) names.insert(st.getText(0));
        for (const auto& t : tables) {
            const bool complete = names.count(journalName(t)) && names.count(t + ".SnapshotUpdate") &&
                                  names.count(t + ".SnapshotDelete") && names.count("CostingSnapshotCurrent");
            if (!complete) ensureJournal(db_, *journaledTableDef(t));
        }
    }

    SnapshotGeneration g;
    g.TakenAt = nowTimestamp();
    g.LedgerCount = ledgerCount;
    g.NewestLedgerID = newestLedgerId;
    g.NewestDateTime = newestDateTime;
    g.EntryLedgerID = entryLedgerId;
    db_.prepare(
           "INSERT INTO CostingSnapshotGeneration (TakenAt, LedgerCount, NewestLedgerID, NewestDateTime, "
           "EntryLedgerID) VALUES (?1, ?2, ?3, ?4, ?5)")
        .bindAll(g.TakenAt, g.LedgerCount, g.NewestLedgerID, g.NewestDateTime, g.EntryLedgerID)
        .run();
    // The generation's ID is the rowid just inserted, which the marks below need.
    g.GenerationID = db_.lastInsertRowId();

    const auto seq = sequences(db_);
    auto valueOf = [&](const std::string& name) {
        auto it = seq.find(name);
        return it == seq.end() ? std::int64_t{0} : it->second;
    };
    // CostingSnapshotCurrent is replaced wholesale, so from here on the triggers journal against
    // this generation's high waters.
    db_.exec("DELETE FROM CostingSnapshotCurrent");
    auto mark = db_.prepare(
        "INSERT INTO CostingSnapshotMark (GenerationID, TableName, HighWater, JournalMark) VALUES (?1, ?2, ?3, ?4)");
    auto current = db_.prepare("INSERT INTO CostingSnapshotCurrent (TableName, HighWater) VALUES (?1, ?2)");
    for (const auto& t : tables) {
        std::int64_t hw = valueOf(t);
        // The mark is the journal's own sequence: journal rows with a greater Seq are changes made
        // after this generation.
        mark.bindAll(g.GenerationID, t, hw, valueOf(journalName(t))).run();
        current.bindAll(t, hw).run();
    }

    // Drop what only generations beyond the fourth needed.
    std::vector<std::int64_t> ids;
    {
        auto st = db_.prepare("SELECT GenerationID FROM CostingSnapshotGeneration ORDER BY GenerationID DESC");
        while (st.step()) ids.push_back(st.getInt(0));
    }
    // With the IDs newest first, ids[kSnapshotGenerations - 1] is the oldest generation kept;
    // everything older goes.
    if (ids.size() > static_cast<size_t>(kSnapshotGenerations)) {
        std::int64_t oldestKept = ids[kSnapshotGenerations - 1];
        db_.prepare("DELETE FROM CostingSnapshotGeneration WHERE GenerationID < ?1").bind(1, oldestKept).run();
        db_.prepare("DELETE FROM CostingSnapshotMark WHERE GenerationID < ?1").bind(1, oldestKept).run();
        // No kept generation reads journal rows at or below its mark, so rows up to the smallest
        // remaining mark per table can be deleted. A table without marks gives NULL and is left
        // alone.
        auto minMark = db_.prepare("SELECT min(JournalMark) FROM CostingSnapshotMark WHERE TableName = ?1");
        for (const auto& t : tables) {
            minMark.bind(1, t);
            std::optional<std::int64_t> m;
            if (minMark.step()) m = minMark.getOptInt(0);
            // The statement is reused for each table, so it is reset after each step.
            minMark.reset();
            if (!m) continue;
            db_.prepare("DELETE FROM " + Database::quote(journalName(t)) + " WHERE Seq <= ?1").bind(1, *m).run();
        }
    }
    tx.commit();
    return g;
}

// Generations come newest first, so n = 1 reverts to the newest and n = 2 to the one before it. It
// returns false when fewer than n exist.
bool Snapshots::RevertSnapShots(int n) {
    if (n < 1) return false;
    auto gens = generations();
    if (gens.size() < static_cast<size_t>(n)) return false;
    return revertTo(gens[static_cast<size_t>(n - 1)].GenerationID);
}

bool Snapshots::revertTo(std::int64_t generationId) {
    db::Transaction tx(db_);
    ensureBookkeeping();
    {
        auto st = db_.prepare("SELECT 1 FROM CostingSnapshotGeneration WHERE GenerationID = ?1");
        st.bind(1, generationId);
        // An unknown generation returns false before anything is changed.
        if (!st.step()) return false;
    }
    std::map<std::string, Mark> marks;
    {
        auto st = db_.prepare(
            "SELECT TableName, HighWater, JournalMark FROM CostingSnapshotMark WHERE GenerationID = ?1");
        st.bind(1, generationId);
        while (st.step()) marks[st.getText(0)] = {st.getInt(1), st.getInt(2)};
    }
    // The target's high waters first, so that undoing writes nothing to the
    // journals.
    db_.exec("DELETE FROM CostingSnapshotCurrent");
    {
        auto ins = db_.prepare("INSERT INTO CostingSnapshotCurrent (TableName, HighWater) VALUES (?1, ?2)");
        for (const auto& [name, m] : marks) ins.bindAll(name, m.highWater).run();
    }
    for (const auto& name : journaledTables()) {
        const store::TableDef def = *journaledTableDef(name);
        auto it = marks.find(name);
        // With a zero mark and high water, every journal row is replayed and every positively
        // keyed row is deleted.
        Mark m = it == marks.end() ? Mark{} : it->second;  // a table born later goes back to empty
        const std::string journal = journalName(name);
        if (db_.tableExists(journal)) {
            std::string cols, params;
            for (size_t i = 0; i < def.fields.size(); ++i) {
                cols += (i ? ", " : "") + Database::quote(def.fields[i].name);
                params += (i ? ", ?" : "?") + std::to_string(i + 1);
            }
            auto restore = db_.prepare("INSERT OR REPLACE INTO " + def.quotedName() + " (" + cols + ") VALUES (" +
                                       params + ")");
            auto rows = db_.prepare("SELECT " + cols + " FROM " + Database::quote(journal) +
                                    " WHERE Seq > ?1 ORDER BY Seq DESC");
            rows.bind(1, m.journalMark);
            // Read first: the restores must not run under an open cursor of
            // the journal they come from.
            std::vector<std::vector<db::Value>> images;
            while (rows.step()) {
                std::vector<db::Value> v;
                for (int c = 0; c < static_cast<int>(def.fields.size()); ++c) v.push_back(rows.getValue(c));
                images.push_back(std::move(v));
            }
            for (const auto& image : images) {
                for (size_t c = 0; c < image.size(); ++c) restore.bind(static_cast<int>(c + 1), image[c]);
                restore.run();
            }
            // The replayed journal rows are removed, so the journal again starts from the target's
            // mark.
            db_.prepare("DELETE FROM " + Database::quote(journal) + " WHERE Seq > ?1").bind(1, m.journalMark).run();
        }
        // Rows inserted after the target was taken have keys above its high water.
        db_.prepare("DELETE FROM " + def.quotedName() + " WHERE " + Database::quote(keyField(def).name) + " > ?1")
            .bind(1, m.highWater)
            .run();
    }
    // Later generations describe states that no longer exist; the target itself stays, so it can
    // be reverted to again.
    db_.prepare("DELETE FROM CostingSnapshotGeneration WHERE GenerationID > ?1").bind(1, generationId).run();
    db_.prepare("DELETE FROM CostingSnapshotMark WHERE GenerationID > ?1").bind(1, generationId).run();
    tx.commit();
    return true;
}

std::vector<SnapshotGeneration> Snapshots::generations() {
    std::vector<SnapshotGeneration> out;
    if (!db_.tableExists("CostingSnapshotGeneration")) return out;
    auto st = db_.prepare(
        "SELECT GenerationID, TakenAt, LedgerCount, NewestLedgerID, NewestDateTime, EntryLedgerID "
        "FROM CostingSnapshotGeneration ORDER BY GenerationID DESC");
    while (st.step()) {
        SnapshotGeneration g;
        g.GenerationID = st.getInt(0);
        g.TakenAt = st.getInt(1);
        g.LedgerCount = st.getInt(2);
        g.NewestLedgerID = st.getOptInt(3);
        g.NewestDateTime = st.getOptInt(4);
        g.EntryLedgerID = st.getOptInt(5);
        out.push_back(g);
    }
    return out;
}

// Clears the generations and every journal but keeps the triggers. With no high waters recorded,
// the triggers journal nothing until the next TakeSnapShots.
void Snapshots::discard() {
    db::Transaction tx(db_);
    ensureBookkeeping();
    db_.exec(
        "DELETE FROM CostingSnapshotGeneration; DELETE FROM CostingSnapshotMark; "
        "DELETE FROM CostingSnapshotCurrent;");
    for (const auto& t : bookkeepingTables(db_))
        if (t.size() > std::string(kJournalSuffix).size() && t.find(kJournalSuffix) != std::string::npos)
            db_.exec("DELETE FROM " + Database::quote(t));
    tx.commit();
}

void Snapshots::discardAndEmpty() {
    db::Transaction tx(db_);
    discard();
    for (const auto& t : journaledTables()) {
        // The triggers are dropped before the table is emptied, so the deletes run with no
        // journaling trigger. ensureJournal then finds them missing and creates them again.
        db_.exec("DROP TRIGGER IF EXISTS " + Database::quote(t + ".SnapshotUpdate"));
        db_.exec("DROP TRIGGER IF EXISTS " + Database::quote(t + ".SnapshotDelete"));
        db_.exec("DELETE FROM " + Database::quote(t));
        ensureJournal(db_, *journaledTableDef(t));
    }
    tx.commit();
}

}  // namespace arvo::costing
