// The table check: brings one stored table in line with its definition.
//
// Every table and index is created from SQL text generated here, and SQLite
// keeps that text verbatim in sqlite_schema. So the generated text is the
// layout's signature: a table matches its definition exactly when the
// stored text of the table and of its indexes equals what would be
// generated now. That comparison is one query, which keeps the check of a
// matching table (run on every open that follows a close) cheap.
//
// Column declared types carry the catalogue type and give the right
// affinity at the same time (SQLite picks INTEGER for a type containing
// "INT", REAL for "REAL", TEXT for "TEXT"):
//   money MONEY_INT, number NUMBER_REAL, long LONG_INT, short SHORT_INT,
//   logical LOGICAL_INT, timestamp TIMESTAMP_INT, alpha ALPHA_TEXT(size),
//   memo MEMO_TEXT, autoincrement INTEGER PRIMARY KEY AUTOINCREMENT.
// The autoincrement field is the row key, so SQLite numbers it and never
// hands out a deleted number again; where the catalogue's primary key is
// wider than that field it becomes a UNIQUE constraint of the table. Other
// primary keys are PRIMARY KEY constraints; a table without one keeps the
// implicit rowid. Secondary indexes are named "<table>.<index>".
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/Catalogue.h"

namespace arvo::store {

namespace {

using db::Database;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string declaredType(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Alpha: return "ALPHA_TEXT(" + std::to_string(f.size) + ")";
    case FieldType::Number: return "NUMBER_REAL";
    case FieldType::Money: return "MONEY_INT";
    case FieldType::Short: return "SHORT_INT";
    case FieldType::Memo: return "MEMO_TEXT";
    case FieldType::Long: return "LONG_INT";
    case FieldType::Timestamp: return "TIMESTAMP_INT";
    case FieldType::Logical: return "LOGICAL_INT";
    case FieldType::AutoInc: return "INTEGER";
    }
    return "";
}

// The catalogue type behind a stored declared type, when it is one of ours.
std::optional<FieldType> typeOfDeclared(std::string_view declared) {
    std::string d = lower(declared);
    auto starts = [&](std::string_view p) { return d.rfind(p, 0) == 0; };
    if (starts("alpha_text")) return FieldType::Alpha;
    if (starts("number_real")) return FieldType::Number;
    if (starts("money_int")) return FieldType::Money;
    if (starts("short_int")) return FieldType::Short;
    if (starts("memo_text")) return FieldType::Memo;
    if (starts("long_int")) return FieldType::Long;
    if (starts("timestamp_int")) return FieldType::Timestamp;
    if (starts("logical_int")) return FieldType::Logical;
    if (d == "integer") return FieldType::AutoInc;
    return std::nullopt;
}

std::string keyList(const TableDef& def, const IndexDef& ix, bool withOrder) {
    std::string out;
    for (int n : ix.fields) {
        if (!out.empty()) out += ", ";
        out += Database::quote(def.fields[static_cast<size_t>(n)].name);
        if (withOrder && ix.descending) out += " DESC";
    }
    return out;
}

struct Layout {
    std::string tableSql;
    std::vector<std::pair<std::string, std::string>> indexes;  // engine name, SQL
};

Layout layoutOf(const TableDef& def) {
    Layout l;
    const int rowKey = autoIncField(def);
    const IndexDef* pk = def.primaryKey();
    std::string sql = "CREATE TABLE " + def.quotedName() + " (";
    for (size_t i = 0; i < def.fields.size(); ++i) {
        if (i) sql += ", ";
        sql += Database::quote(def.fields[i].name) + " " + declaredType(def.fields[i]);
        if (static_cast<int>(i) == rowKey) sql += " PRIMARY KEY AUTOINCREMENT";
    }
    if (pk) {
        bool pkIsRowKey = pk->fields.size() == 1 && pk->fields[0] == rowKey;
        if (!pkIsRowKey)
            sql += std::string(rowKey >= 0 ? ", UNIQUE (" : ", PRIMARY KEY (") +
                   keyList(def, *pk, false) + ")";
    }
    sql += ")";
    l.tableSql = std::move(sql);
    for (const IndexDef& ix : def.indexes) {
        if (ix.primary) continue;
        std::string name = sqlIndexName(def, ix);
        l.indexes.emplace_back(name, std::string(ix.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                                         Database::quote(name) + " ON " + def.quotedName() +
                                         " (" + keyList(def, ix, true) + ")");
    }
    return l;
}

struct Stored {
    std::optional<std::string> tableSql;
    std::vector<std::pair<std::string, std::string>> indexes;  // explicit indexes only
};

Stored storedLayout(Database& db, const std::string& table) {
    Stored s;
    auto st = db.prepare(
        "SELECT type, name, sql FROM sqlite_schema "
        "WHERE tbl_name = ?1 COLLATE NOCASE AND type IN ('table', 'index')");
    st.bind(1, table);
    while (st.step()) {
        if (st.getText(0) == "table")
            s.tableSql = st.getText(2);
        else if (!st.isNull(2))  // automatic indexes of constraints have no SQL
            s.indexes.emplace_back(st.getText(1), st.getText(2));
    }
    return s;
}

bool indexesMatch(const Layout& want, const Stored& have) {
    if (want.indexes.size() != have.indexes.size()) return false;
    for (const auto& ix : want.indexes)
        if (std::find(have.indexes.begin(), have.indexes.end(), ix) == have.indexes.end())
            return false;
    return true;
}

void createIndexes(Database& db, const Layout& want) {
    for (const auto& ix : want.indexes) db.exec(ix.second);
}

void alignIndexes(Database& db, const Layout& want, const Stored& have) {
    for (const auto& ix : have.indexes)
        if (std::find(want.indexes.begin(), want.indexes.end(), ix) == want.indexes.end())
            db.exec("DROP INDEX " + Database::quote(ix.first));
    for (const auto& ix : want.indexes)
        if (std::find(have.indexes.begin(), have.indexes.end(), ix) == have.indexes.end())
            db.exec(ix.second);
}

struct OldColumn {
    std::string name;
    std::string type;
    bool used = false;
};

std::vector<OldColumn> columnsOf(Database& db, const std::string& table) {
    std::vector<OldColumn> cols;
    auto st = db.prepare("SELECT name, type FROM pragma_table_info(?1)");
    st.bind(1, table);
    while (st.step()) cols.push_back({st.getText(0), st.getText(1)});
    return cols;
}

OldColumn* findColumn(std::vector<OldColumn>& cols, std::string_view name) {
    if (name.empty()) return nullptr;
    std::string want = lower(name);
    for (OldColumn& c : cols)
        if (lower(c.name) == want) return &c;
    return nullptr;
}

// The value of an old column as the new field stores it. Money is held in
// ten-thousandths, every other numeric type in plain units, so a field that
// changes between the two is rescaled; anything else is copied as it is and
// left to the column's affinity.
std::string sourceExpression(const OldColumn& from, const FieldDef& to) {
    std::string col = Database::quote(from.name);
    std::optional<FieldType> was = typeOfDeclared(from.type);
    auto plainNumber = [](FieldType t) {
        return t == FieldType::Number || t == FieldType::Long || t == FieldType::Short ||
               t == FieldType::AutoInc;
    };
    if (was && to.type == FieldType::Money && plainNumber(*was))
        return "CAST(ROUND(" + col + " * 10000) AS INTEGER)";
    if (was && *was == FieldType::Money && plainNumber(to.type))
        return col + " / 10000.0";
    return col;
}

std::optional<std::int64_t> sequenceOf(Database& db, const std::string& table) {
    if (!db.tableExists("sqlite_sequence")) return std::nullopt;
    auto st = db.prepare("SELECT seq FROM sqlite_sequence WHERE name = ?1");
    st.bind(1, table);
    if (!st.step()) return std::nullopt;
    return st.getInt(0);
}

// Rebuilds a table of another layout: the old table steps aside, the new one
// is created from the definition, and every field found in the old one (by
// its name or its old name) is copied over. The old table is dropped, unless
// it holds columns the definition no longer has: then it is kept beside the
// new one as "<table>.hbk", so no stored value is lost by a conversion.
void rebuild(Database& db, const TableDef& def, const Layout& want, const Stored& have) {
    const std::string aside = def.name + ".converting";
    const std::string keep = def.name + ".hbk";

    std::vector<OldColumn> old = columnsOf(db, def.name);
    std::optional<std::int64_t> seq = sequenceOf(db, def.name);

    // Index names are unique per database: the old ones go before the new
    // table takes them.
    for (const auto& ix : have.indexes) db.exec("DROP INDEX " + Database::quote(ix.first));
    if (db.tableExists(aside)) db.exec("DROP TABLE " + Database::quote(aside));
    db.exec("ALTER TABLE " + def.quotedName() + " RENAME TO " + Database::quote(aside));
    db.exec(want.tableSql);

    // Records keep their row numbers: a table without a key knows its
    // order (newest first in tInventory) only by them. Where the
    // autoincrement field is copied, it is the row number.
    const int rowKey = autoIncField(def);
    bool rowKeyCopied = false;
    std::string into = "rowid", from = "rowid";
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        OldColumn* c = findColumn(old, f.name);
        if (!c || c->used) c = findColumn(old, f.oldName);
        if (!c || c->used) continue;
        c->used = true;
        if (static_cast<int>(i) == rowKey) rowKeyCopied = true;
        into += ", " + Database::quote(f.name);
        from += ", " + sourceExpression(*c, f);
    }
    if (rowKeyCopied) {
        into.erase(0, 7);  // "rowid, "
        from.erase(0, 7);
    }
    db.exec("INSERT INTO " + def.quotedName() + " (" + into + ") SELECT " + from + " FROM " +
            Database::quote(aside) + " ORDER BY rowid");

    // Numbers handed out before the conversion stay used, also those of
    // records deleted since.
    if (seq && autoIncField(def) >= 0) {
        auto up = db.prepare("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1");
        up.bindAll(def.name, *seq).run();
        if (db.changes() == 0)
            db.prepare("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)")
                .bindAll(def.name, *seq)
                .run();
    }

    bool dropsData = std::any_of(old.begin(), old.end(), [](const OldColumn& c) { return !c.used; });
    if (dropsData) {
        if (db.tableExists(keep)) db.exec("DROP TABLE " + Database::quote(keep));
        db.exec("ALTER TABLE " + Database::quote(aside) + " RENAME TO " + Database::quote(keep));
    } else {
        db.exec("DROP TABLE " + Database::quote(aside));
    }
    createIndexes(db, want);
}

}  // namespace

std::optional<std::string> tableLayoutProblem(Database& db, const TableDef& def) {
    const Layout want = layoutOf(def);
    Stored have = storedLayout(db, def.name);
    if (!have.tableSql) return "the table does not exist";
    if (*have.tableSql != want.tableSql) return "fields or keys that differ: " + *have.tableSql;
    if (!indexesMatch(want, have)) return "indexes that differ";
    return std::nullopt;
}

CheckResult checkTable(Database& db, const TableDef& def) {
    try {
        const Layout want = layoutOf(def);
        Stored have = storedLayout(db, def.name);
        if (have.tableSql == want.tableSql && indexesMatch(want, have)) return CheckResult::Unchanged;

        db::Transaction tx(db);
        CheckResult result = CheckResult::Converted;
        if (!have.tableSql) {
            db.exec(want.tableSql);
            createIndexes(db, want);
            result = CheckResult::Created;
        } else if (have.tableSql == want.tableSql) {
            alignIndexes(db, want, have);
        } else {
            rebuild(db, def, want, have);
        }
        tx.commit();
        return result;
    } catch (const db::Error& e) {
        throw db::Error("The table " + def.name + " could not be checked: " + e.what(), e.code());
    }
}

}  // namespace arvo::store
