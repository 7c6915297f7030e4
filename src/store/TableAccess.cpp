/*
 * Implements the row reader and writer, the per-table query runner and the list base declared
 * alongside them, all over SQLite statements built as text. TableAccess turns a Match into a WHERE
 * clause with one numbered parameter per condition, including IS NULL conditions, and bindMatch
 * skips those, so the text and the bindings stay in step. Each write runs inside a db::Transaction
 * that is committed only as its last step, so a throw leaves it uncommitted. TableList holds the
 * open flag and an optional second connection. access() opens on demand and binds a TableAccess to
 * whatever GetTable returns.
 */
#include "store/TableAccess.h"

#include <optional>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <system_error>

#include <sqlite3.h>

#include "platform/Engine.h"
#include "platform/Frontend.h"

namespace fs = std::filesystem;

namespace arvo::store {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// These field types must be given a 64-bit integer in RowWriter::set. A double offered to any of
// them, including Money (held as units) or Logical (0 or 1), is refused.
bool isIntegerType(FieldType t) {
    switch (t) {
    case FieldType::Money:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Timestamp:
    case FieldType::Logical:
    case FieldType::AutoInc: return true;
    default: return false;
    }
}

std::string quoted(const TableDef& def, int field) {
    return db::Database::quote(def.fields[static_cast<size_t>(field)].name);
}

// A key-based write needs the primary key. save and deleteFirst call this before opening their
// transaction, so a table without a primary key throws before anything starts.
const IndexDef& primaryOf(const TableDef& def) {
    const IndexDef* pk = def.primaryKey();
    if (!pk) throw CatalogueError("The table " + def.name + " has no primary key");
    return *pk;
}

// The same folder on both sides (also when spelt differently).
bool sameDirectory(const fs::path& a, const fs::path& b) {
    // equivalent fails and sets ec when either path does not exist. weakly_canonical then resolves
    // the part that exists, and an error on either side counts as different folders.
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    std::error_code ea, eb;
    fs::path ca = fs::weakly_canonical(a, ea), cb = fs::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

// A repeated primary key or a unique-index clash (other constraint
// failures, such as a trigger's refusal, stay engine errors).
bool isKeyClash(const db::Error& e) {
    return e.code() == SQLITE_CONSTRAINT_PRIMARYKEY || e.code() == SQLITE_CONSTRAINT_UNIQUE;
}

}  // namespace

std::string numberText(double value) {
    // A whole number below 1e15 in magnitude prints without decimals: 12345678901234.0 gives
    // "12345678901234".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", value);
        // -0.0 prints as "-0" under %.0f and is mapped to "0".
        return std::string(buf) == "-0" ? "0" : buf;
    }
    char buf[40];
    // Fractions, magnitudes of 1e15 and above, NaN and infinities take this path: 2.5 gives "2.5"
    // and 1e15 gives "1e+15".
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

// ---- RowReader

std::size_t RowReader::NoCaseHash::operator()(std::string_view s) const {
    std::size_t h = 14695981039346656037ull;
    // Lowercases each byte before mixing it in, so names that differ only in letter case hash
    // alike, as NoCaseEqual requires.
    for (char c : s) h = (h ^ static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)))) * 1099511628211ull;
    return h;
}

bool RowReader::NoCaseEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

RowReader::RowReader(const TableDef& def, const db::Statement& statement) : def_(def), st_(statement) {
    // Column names come from the prepared statement, so they are known before the first step. If
    // two columns share a name, emplace keeps the first index.
    for (int i = 0; i < st_.columnCount(); ++i) columns_.emplace(st_.columnName(i), i);
}

int RowReader::column(std::string_view field) const {
    auto it = columns_.find(field);
    if (it == columns_.end())
        throw CatalogueError("The field " + std::string(field) + " is not part of this row of " + def_.name);
    return it->second;
}

bool RowReader::isNull(std::string_view field) const { return st_.isNull(column(field)); }
std::int64_t RowReader::getInt(std::string_view field) const { return st_.getInt(column(field)); }
double RowReader::getDouble(std::string_view field) const { return st_.getDouble(column(field)); }
bool RowReader::getBool(std::string_view field) const { return st_.getInt(column(field)) != 0; }
std::string RowReader::getText(std::string_view field) const { return st_.getText(column(field)); }
db::Value RowReader::getValue(std::string_view field) const { return st_.getValue(column(field)); }

Money RowReader::getMoney(std::string_view field) const {
    int c = column(field);
    // A blank field reads as a default Money, whatever the field's type.
    if (st_.isNull(c)) return Money();
    // A Money column holds integer units and is read exactly. Any other type, such as a Number
    // holding 12.5, goes through fromDouble.
    if (def_.field(field).type == FieldType::Money) return Money::fromUnits(st_.getInt(c));
    return Money::fromDouble(st_.getDouble(c));
}

OptTimestamp RowReader::getTimestamp(std::string_view field) const {
    int c = column(field);
    // A stored timestamp is an integer, and a blank one becomes nullopt.
    if (st_.isNull(c)) return std::nullopt;
    return st_.getInt(c);
}

// ---- RowWriter

RowWriter::RowWriter(const TableDef& def, bool inserting) : def_(def), inserting_(inserting) {}

void RowWriter::set(std::string_view field, db::Value v) {
    int n = def_.fieldIndex(field);
    if (n < 0) throw CatalogueError("The table " + def_.name + " has no field " + std::string(field));
    const FieldDef& f = def_.fields[static_cast<size_t>(n)];
    auto wrongKind = [&] {
        return CatalogueError("A value of the wrong kind for the field " + f.name + " of " + def_.name);
    };
    // NULL passes every type check, so any field can be blanked.
    if (!std::holds_alternative<std::monostate>(v)) {
        if (f.type == FieldType::Alpha || f.type == FieldType::Memo) {
            const std::string* s = std::get_if<std::string>(&v);
            if (!s) throw wrongKind();
            // Only text fields are checked for length. A text longer than the field throws before
            // anything is stored.
            checkTextSize(def_, f, *s);
        } else if (f.type == FieldType::Number) {
            // A Number field accepts an integer and stores it as a double, so 7 becomes 7.0.
            if (const auto* i = std::get_if<std::int64_t>(&v))
                v = static_cast<double>(*i);
            else if (!std::holds_alternative<double>(v))
                throw wrongKind();
        } else if (isIntegerType(f.type)) {
            // A field type in none of the three groups accepts a value of any kind.
            if (!std::holds_alternative<std::int64_t>(v)) throw wrongKind();
        }
    }
    // Setting a field again replaces its earlier value in place, so the field keeps the position
    // of its first set in the column list.
    for (auto& [field_no, value] : values_)
        if (field_no == n) {
            value = std::move(v);
            return;
        }
    values_.emplace_back(n, std::move(v));
}

void RowWriter::setInt(std::string_view field, std::int64_t v) { set(field, db::Value(v)); }
void RowWriter::setDouble(std::string_view field, double v) { set(field, db::Value(v)); }
void RowWriter::setBool(std::string_view field, bool v) { set(field, db::Value(std::int64_t(v ? 1 : 0))); }
void RowWriter::setText(std::string_view field, std::string_view v) { set(field, db::Value(std::string(v))); }
void RowWriter::setNull(std::string_view field) { set(field, db::Value()); }

// For any field type other than Number the value goes in as integer units, which set refuses for a
// text field.
void RowWriter::setMoney(std::string_view field, Money v) {
    if (def_.field(field).type == FieldType::Number)
        set(field, db::Value(v.toDouble()));
    else
        set(field, db::Value(v.units()));
}

void RowWriter::setTimestamp(std::string_view field, OptTimestamp v) {
    set(field, v ? db::Value(*v) : db::Value());
}

const db::Value* RowWriter::value(std::string_view field) const {
    // set never stores a negative field number, so a field the table lacks finds no entry and
    // gives nullptr.
    int n = def_.fieldIndex(field);
    for (const auto& [field_no, value] : values_)
        if (field_no == n) return &value;
    return nullptr;
}

// ---- TableAccess

std::string TableAccess::whereClause(const Match& where, int firstParam) const {
    // Every condition takes a parameter number, even an IS NULL one. For a Match (a = 1, b = NULL,
    // c = 2) this gives a = ?1 AND b IS NULL AND c = ?3. An empty Match gives no WHERE, so every
    // row matches.
    std::string out;
    int p = firstParam;
    for (const auto& [field, value] : where) {
        out += out.empty() ? " WHERE " : " AND ";
        // The name is taken from the catalogue definition, so the quoted spelling is the table's
        // own whatever case the caller used.
        out += db::Database::quote(def_.field(field).name);
        if (std::holds_alternative<std::monostate>(value)) {
            out += " IS NULL";
        } else {
            out += " = ?" + std::to_string(p);
        }
        ++p;
    }
    return out;
}

void TableAccess::bindMatch(db::Statement& st, const Match& where, int firstParam) const {
    int p = firstParam;
    for (const auto& [field, value] : where) {
        // Advances p for NULL conditions as well, matching the numbering that whereClause wrote.
        if (!std::holds_alternative<std::monostate>(value)) st.bind(p, value);
        ++p;
    }
}

std::size_t TableAccess::forEach(const Match& where, const RowFn& fn, const IndexDef* order,
                                 Progress* progress) const {
    db::Statement st = db_.prepare("SELECT " + columnList(def_) + " FROM " + def_.quotedName() +
                                   whereClause(where, 1) + " ORDER BY " + orderByColumns(def_, order));
    bindMatch(st, where, 1);
    // A single reader serves every row. It keeps a reference to st, so each getter reads the row
    // the last step produced.
    RowReader row(def_, st);
    std::size_t n = 0;
    while (st.step()) {
        ++n;
        if (progress) {
            progress->setPosition(static_cast<long long>(n));
            // Pending interface events run once per row, before fn, and only when a progress
            // indicator is given.
            frontend().processEvents();
        }
        fn(row);
    }
    return n;
}

bool TableAccess::findFirst(const Match& where, const RowFn& fn, const IndexDef* order) const {
    db::Statement st = db_.prepare("SELECT " + columnList(def_) + " FROM " + def_.quotedName() +
                                   whereClause(where, 1) + " ORDER BY " + orderByColumns(def_, order) +
                                   " LIMIT 1");
    bindMatch(st, where, 1);
    if (!st.step()) return false;
    fn(RowReader(def_, st));
    return true;
}

std::int64_t TableAccess::count(const Match& where) const {
    // COUNT(*) always returns exactly one row, so the result of step is not checked.
    db::Statement st = db_.prepare("SELECT COUNT(*) FROM " + def_.quotedName() + whereClause(where, 1));
    bindMatch(st, where, 1);
    st.step();
    return st.getInt(0);
}

// Returns only the primary key of the first match, so a later write can target that single row
// even when `where` matches several.
std::optional<std::vector<db::Value>> TableAccess::firstKey(const Match& where, const IndexDef* order) const {
    const IndexDef& pk = primaryOf(def_);
    std::string cols;
    for (int f : pk.fields) cols += (cols.empty() ? "" : ", ") + quoted(def_, f);
    db::Statement st = db_.prepare("SELECT " + cols + " FROM " + def_.quotedName() + whereClause(where, 1) +
                                   " ORDER BY " + orderByColumns(def_, order) + " LIMIT 1");
    bindMatch(st, where, 1);
    if (!st.step()) return std::nullopt;
    std::vector<db::Value> key;
    for (int i = 0; i < static_cast<int>(pk.fields.size()); ++i) key.push_back(st.getValue(i));
    return key;
}

std::string TableAccess::clashText(const ClashFn& clash, const RowWriter& w) const {
    if (clash) return clash(w);
    return "A record with the same key already exists in " + def_.name;
}

bool TableAccess::save(const Match& where, const WriteFn& write, const ClashFn& clash, const IndexDef* order) {
    const IndexDef& pk = primaryOf(def_);
    db::Transaction t(db_);
    // The lookup and the write share one transaction, so the row found is the row that gets
    // updated.
    std::optional<std::vector<db::Value>> key = firstKey(where, order);
    // inserting is true only when no row matched, so WriteToDB can tell a new row from an edit.
    RowWriter w(def_, !key);
    write(w);
    // If write set nothing, no statement runs. The result still says whether a matching row
    // exists.
    if (w.values().empty()) {
        t.commit();
        return key.has_value();
    }

    db::Statement st;
    if (key) {
        std::string sets;
        int p = 1;
        for (const auto& [field, value] : w.values())
            sets += (sets.empty() ? "" : ", ") + quoted(def_, field) + " = ?" + std::to_string(p++);
        Match keyMatch;
        for (size_t i = 0; i < pk.fields.size(); ++i)
            keyMatch.emplace_back(def_.fields[static_cast<size_t>(pk.fields[i])].name, (*key)[i]);
        st = db_.prepare("UPDATE " + def_.quotedName() + " SET " + sets + whereClause(keyMatch, p));
        p = 1;
        for (const auto& [field, value] : w.values()) st.bind(p++, value);
        bindMatch(st, keyMatch, p);
    } else {
        std::string cols, params;
        int p = 1;
        for (const auto& [field, value] : w.values()) {
            cols += (cols.empty() ? "" : ", ") + quoted(def_, field);
            params += (params.empty() ? "?" : ", ?") + std::to_string(p++);
        }
        // Fields that write left unset are not in the column list, so the INSERT leaves them to
        // the table's defaults.
        st = db_.prepare("INSERT INTO " + def_.quotedName() + " (" + cols + ") VALUES (" + params + ")");
        p = 1;
        for (const auto& [field, value] : w.values()) st.bind(p++, value);
    }
    try {
        st.run();
    } catch (const db::Error& e) {
        // A duplicate key or unique clash becomes a KeyViolation with the caller's text. Any other
        // engine error is rethrown unchanged. Either way the transaction is left uncommitted.
        if (isKeyClash(e)) throw KeyViolation(clashText(clash, w), e.code());
        throw;
    }
    t.commit();
    return key.has_value();
}

std::size_t TableAccess::update(const Match& where, const WriteFn& write, const ClashFn& clash) {
    RowWriter w(def_, false);
    write(w);
    // Returns before opening a transaction when nothing was set. Unlike save, every matching row
    // is changed, not just the first.
    if (w.values().empty()) return 0;
    db::Transaction t(db_);
    std::string sets;
    int p = 1;
    for (const auto& [field, value] : w.values())
        sets += (sets.empty() ? "" : ", ") + quoted(def_, field) + " = ?" + std::to_string(p++);
    db::Statement st = db_.prepare("UPDATE " + def_.quotedName() + " SET " + sets + whereClause(where, p));
    p = 1;
    for (const auto& [field, value] : w.values()) st.bind(p++, value);
    bindMatch(st, where, p);
    try {
        st.run();
    } catch (const db::Error& e) {
        if (isKeyClash(e)) throw KeyViolation(clashText(clash, w), e.code());
        throw;
    }
    // Read right after the UPDATE, so it counts the rows that statement changed.
    std::size_t changed = static_cast<std::size_t>(db_.changes());
    t.commit();
    return changed;
}

bool TableAccess::deleteFirst(const Match& where, const IndexDef* order) {
    const IndexDef& pk = primaryOf(def_);
    db::Transaction t(db_);
    std::optional<std::vector<db::Value>> key = firstKey(where, order);
    // If no row matches, the transaction is never committed and nothing is deleted.
    if (!key) return false;
    Match keyMatch;
    for (size_t i = 0; i < pk.fields.size(); ++i)
        keyMatch.emplace_back(def_.fields[static_cast<size_t>(pk.fields[i])].name, (*key)[i]);
    // Deletes through the primary key of the first match, so exactly one row goes even when
    // `where` matches several.
    db::Statement st = db_.prepare("DELETE FROM " + def_.quotedName() + whereClause(keyMatch, 1));
    bindMatch(st, keyMatch, 1);
    st.run();
    t.commit();
    return true;
}

std::size_t TableAccess::deleteAll(const Match& where) {
    db::Transaction t(db_);
    // An empty Match produces no WHERE and empties the table.
    db::Statement st = db_.prepare("DELETE FROM " + def_.quotedName() + whereClause(where, 1));
    bindMatch(st, where, 1);
    st.run();
    std::size_t n = static_cast<std::size_t>(db_.changes());
    t.commit();
    return n;
}

std::int64_t TableAccess::nextId(std::string_view field) const {
    db::Statement st = db_.prepare("SELECT MAX(" + db::Database::quote(def_.field(field).name) + ") FROM " +
                                   def_.quotedName());
    st.step();
    // MAX ignores gaps: identifiers 1, 2 and 7 give 8. An empty table gives NULL and therefore 1.
    return st.isNull(0) ? 1 : st.getInt(0) + 1;
}

// ---- TableList

TableList::TableList(Session& session, TableDef def) : session_(session), def_(std::move(def)) {}
TableList::~TableList() = default;

void TableList::OpenTable() {
    if (open_) return;
    // checkTable runs before open_ is set, so a check that throws leaves the list closed.
    checkTable(session_.db(), def_);
    open_ = true;
}

void TableList::CloseTable() {
    open_ = false;
    // Dropping other_ closes the second connection, and the next open returns to the session's
    // database.
    other_.reset();
}

db::Database* TableList::GetTable() {
    if (!open_) return nullptr;
    return other_ ? other_.get() : &session_.db();
}

TableAccess TableList::access() {
    OpenTable();
    // The TableAccess refers to the connection and to def_. It must not be kept across CloseTable,
    // openIn or setDefinition, which can destroy or replace either one.
    return TableAccess(*GetTable(), def_);
}

void TableList::openIn(const fs::path& directory) {
    CloseTable();
    if (sameDirectory(directory, session_.dir())) {
        OpenTable();
        return;
    }
    // other_ and open_ are set only after the check passes. A failed check leaves the list closed
    // and pointing at the data directory.
    auto other = std::make_unique<db::Database>(directory / kDatabaseFile);
    checkTable(*other, def_);
    other_ = std::move(other);
    open_ = true;
}

void TableList::setDefinition(TableDef def) {
    CloseTable();
    // The list is closed first, so the next access checks the new table.
    def_ = std::move(def);
}

void TableList::BackUpTable(const fs::path& source, const fs::path& destination) {
    if (sameDirectory(source, destination)) return;
    const fs::path sourceFile = source / kDatabaseFile;
    // Both early returns happen before create_directories, so a missing source makes no
    // destination folder.
    if (!fs::exists(sourceFile)) return;

    // Which of the table's fields the source holds, under their own or
    // their earlier name, so that a backup of an older layout still comes
    // across.
    std::vector<std::pair<std::string, std::string>> columns;  // destination field, source column
    {
        // The read-only source connection closes at the end of this block, before the destination
        // attaches the same file.
        db::Database src(sourceFile, db::Database::Mode::ReadOnly);
        if (!src.tableExists(def_.name)) return;
        std::vector<std::string> have;
        db::Statement st = src.prepare("SELECT name FROM pragma_table_info(?1)");
        st.bind(1, def_.name);
        while (st.step()) have.push_back(lower(st.getText(0)));
        auto find = [&](const std::string& name) {
            // Returns the catalogue's own spelling when the lowercased name is present. An empty
            // oldName never matches.
            if (name.empty()) return std::string();
            std::string l = lower(name);
            for (const std::string& h : have)
                if (h == l) return name;
            return std::string();
        };
        for (const FieldDef& f : def_.fields) {
            std::string col = find(f.name);
            // A field found under neither name is left out of the copy and takes the destination's
            // default.
            if (col.empty()) col = find(f.oldName);
            if (!col.empty()) columns.emplace_back(f.name, col);
        }
    }

    fs::create_directories(destination);
    std::unique_ptr<db::Database> own;
    db::Database* dst;
    // When the destination is the data directory, the session's connection is reused rather than
    // opening the file a second time.
    if (sameDirectory(destination, session_.dir())) {
        dst = &session_.db();
    } else {
        own = std::make_unique<db::Database>(destination / kDatabaseFile);
        dst = own.get();
    }
    // checkTable prepares the destination table before any row is copied into it.
    checkTable(*dst, def_);

    db::Statement attach = dst->prepare("ATTACH DATABASE ?1 AS arvo_source");
    attach.bind(1, sourceFile.string());
    attach.run();
    // Detaches on every exit and swallows its own errors, so a failure during the copy is not
    // replaced. Because t is declared later, it is destroyed first, ending the transaction before
    // the DETACH runs.
    struct Detach {
        db::Database& db;
        ~Detach() {
            try {
                db.exec("DETACH DATABASE arvo_source");
            } catch (...) {
            }
        }
    } detach{*dst};

    std::string into, from;
    for (const auto& [to, col] : columns) {
        into += (into.empty() ? "" : ", ") + db::Database::quote(to);
        from += (from.empty() ? "" : ", ") + db::Database::quote(col);
    }
    db::Transaction t(*dst);
    // The DELETE and the INSERT share one transaction, so the destination's rows are replaced as a
    // whole. With no columns found, the table is only emptied.
    dst->exec("DELETE FROM main." + def_.quotedName());
    if (!columns.empty())
        dst->exec("INSERT INTO main." + def_.quotedName() + " (" + into + ") SELECT " + from +
                  " FROM arvo_source." + def_.quotedName());
    // The copy keeps numbering above every number the source handed out,
    // deleted ones included (copying the rows alone would only reach the
    // highest number still in use), and above its own.
    auto hasSequence = [&](const char* schema) {
        // sqlite_sequence exists only in a database that has had an AUTOINCREMENT table, so both
        // schemas are checked before it is read.
        db::Statement st = dst->prepare(std::string("SELECT 1 FROM ") + schema +
                                        ".sqlite_schema WHERE type = 'table' AND name = 'sqlite_sequence'");
        return st.step();
    };
    if (hasSequence("main") && hasSequence("arvo_source")) {
        std::optional<std::int64_t> handedOut;
        {
            db::Statement st = dst->prepare("SELECT seq FROM arvo_source.sqlite_sequence WHERE name = ?1");
            st.bind(1, def_.name);
            if (st.step()) handedOut = st.getInt(0);
        }
        if (handedOut) {
            db::Statement up = dst->prepare(
                "UPDATE main.sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1");
            up.bindAll(def_.name, *handedOut);
            up.run();
            // changes() counts the matched row even when its value is unchanged, so 0 means the
            // destination has no row for this table yet.
            if (dst->changes() == 0) {
                db::Statement ins = dst->prepare("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?1, ?2)");
                ins.bindAll(def_.name, *handedOut);
                ins.run();
            }
        }
    }
    t.commit();
}

void TableList::DeleteTable(const fs::path& directory) {
    const fs::path file = directory / kDatabaseFile;
    if (!fs::exists(file)) return;
    // In the data directory the list is closed first, so the next access runs the check that
    // recreates the table.
    if (sameDirectory(directory, session_.dir())) {
        CloseTable();
        session_.db().exec("DROP TABLE IF EXISTS " + def_.quotedName());
        return;
    }
    // Another directory gets a temporary connection, which closes when this function returns.
    db::Database other(file);
    other.exec("DROP TABLE IF EXISTS " + def_.quotedName());
}

}  // namespace arvo::store
