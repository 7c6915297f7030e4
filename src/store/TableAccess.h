// TableAccess: the shared machinery under every record and list class.
//
// - RowReader reads one result row by field name, converting each stored
//   type to the type the program uses (money from ten-thousandths, blanks to
//   zero, empty text or an empty timestamp).
// - RowWriter collects the values of one row to write, by field name; it
//   refuses unknown fields, values of the wrong kind and texts longer than
//   their field (FieldSizeError naming the field and its size), and knows
//   whether the row is being inserted or edited.
// - FieldMap lists a record class's properties once (field name, member,
//   optional blank marker) and reads and writes them all; it is the only
//   place a record's layout is spelt.
// - TableAccess runs the queries of one table on one connection: rows that
//   match field values in the order of an index, save (edit the first match
//   or insert), delete, count, next identifier. Every write is one
//   transaction (a savepoint inside a caller's), so a failure leaves nothing
//   half-written.
// - TableList is the base of every list object: OpenTable runs the table
//   check on the first open after a close, CloseTable, BackUpTable and
//   DeleteTable between data directories, GetTable.
// - RecordList<R> is the list pattern of the master tables with one integer
//   identifier: get, save, delete by identifier, identifier, name and object
//   lists walking the same (primary key) order, and the next identifier.
//
// Saving: the identifier given selects the record to edit (none found: a
// new one is inserted), and every field is written from the record object,
// its key included. Saving record A under the identifier of record B thus
// overwrites B and gives it A's key.
//
// Errors: a write that repeats an existing key or breaks a unique index
// throws KeyViolation (a db::Error) whose text says which record clashes;
// other engine failures are db::Error; FieldSizeError and CatalogueError
// come from the catalogue. Nothing is written when any of them is thrown.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Database.h"
#include "platform/DateTime.h"
#include "platform/Money.h"
#include "platform/Session.h"
#include "store/Catalogue.h"

namespace arvo {
class Progress;
}

namespace arvo::store {

// A key violation or a unique-index clash, with a text fit to show the user.
class KeyViolation : public db::Error {
public:
    using db::Error::Error;
};

// Conditions "field = value", all of which must hold. A NULL value matches a
// blank field.
using Match = std::vector<std::pair<std::string, db::Value>>;

// A PLU number or other floating-point identifier as text: whole numbers
// without a decimal point ("12345678901234"), others with up to 15
// significant digits.
std::string numberText(double value);

class RowReader {
public:
    // The statement's columns are looked up by name (letter case ignored).
    RowReader(const TableDef& def, const db::Statement& statement);

    bool isNull(std::string_view field) const;
    // Blank fields read as 0, false, "" or an empty timestamp.
    std::int64_t getInt(std::string_view field) const;
    double getDouble(std::string_view field) const;
    // A money field is read exactly; a number field is rounded to the money grid.
    Money getMoney(std::string_view field) const;
    bool getBool(std::string_view field) const;
    std::string getText(std::string_view field) const;
    OptTimestamp getTimestamp(std::string_view field) const;
    db::Value getValue(std::string_view field) const;

private:
    int column(std::string_view field) const;

    // Column lookup by name without regard to letter case, without copying
    // the name looked up (a list walk looks up every field of every row).
    struct NoCaseHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const;
    };
    struct NoCaseEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    const TableDef& def_;
    const db::Statement& st_;
    std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> columns_;
};

class RowWriter {
public:
    RowWriter(const TableDef& def, bool inserting);

    // True while the row is new (it will be inserted, not edited).
    bool inserting() const { return inserting_; }
    const TableDef& definition() const { return def_; }

    void setInt(std::string_view field, std::int64_t v);
    void setDouble(std::string_view field, double v);
    // A money field stores the ten-thousandths; a number field the value.
    void setMoney(std::string_view field, Money v);
    void setBool(std::string_view field, bool v);
    void setText(std::string_view field, std::string_view v);
    void setTimestamp(std::string_view field, OptTimestamp v);
    void setNull(std::string_view field);
    // The general form: checks the value against the field's type and size.
    void set(std::string_view field, db::Value v);

    // The value set for a field, or null when none was set.
    const db::Value* value(std::string_view field) const;
    const std::vector<std::pair<int, db::Value>>& values() const { return values_; }

private:
    const TableDef& def_;
    bool inserting_;
    std::vector<std::pair<int, db::Value>> values_;  // field number -> value, in order set
};

// A record class's properties, listed once: field name, member and, for
// properties that hold a marker while their field is blank, the marker. A
// blank field reads as the marker; a property holding its marker is written
// as a blank field.
template <class R>
class FieldMap {
public:
    using Member = std::variant<std::string R::*, int R::*, std::int64_t R::*, double R::*, Money R::*,
                                bool R::*, OptTimestamp R::*>;
    using Blank = std::variant<std::monostate, int, std::int64_t, double, Money>;
    struct Entry {
        const char* field;
        Member member;
        Blank blank = {};
    };

    FieldMap(std::initializer_list<Entry> entries) : entries_(entries) {}

    void read(R& r, const RowReader& row) const {
        for (const Entry& e : entries_)
            std::visit([&](auto member) { readOne(r.*member, e, row); }, e.member);
    }
    void write(const R& r, RowWriter& row) const {
        for (const Entry& e : entries_)
            std::visit([&](auto member) { writeOne(r.*member, e, row); }, e.member);
    }

private:
    template <class T>
    static const T* marker(const Entry& e) {
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> ||
                      std::is_same_v<T, Money>)
            return std::get_if<T>(&e.blank);
        else
            return nullptr;
    }

    template <class T>
    static void readOne(T& to, const Entry& e, const RowReader& row) {
        if (const T* m = marker<T>(e); m && row.isNull(e.field)) {
            to = *m;
            return;
        }
        if constexpr (std::is_same_v<T, std::string>)
            to = row.getText(e.field);
        else if constexpr (std::is_same_v<T, int>)
            to = static_cast<int>(row.getInt(e.field));
        else if constexpr (std::is_same_v<T, std::int64_t>)
            to = row.getInt(e.field);
        else if constexpr (std::is_same_v<T, double>)
            to = row.getDouble(e.field);
        else if constexpr (std::is_same_v<T, Money>)
            to = row.getMoney(e.field);
        else if constexpr (std::is_same_v<T, bool>)
            to = row.getBool(e.field);
        else
            to = row.getTimestamp(e.field);
    }

    template <class T>
    static void writeOne(const T& from, const Entry& e, RowWriter& row) {
        if (const T* m = marker<T>(e); m && *m == from) {
            row.setNull(e.field);
            return;
        }
        if constexpr (std::is_same_v<T, std::string>)
            row.setText(e.field, from);
        else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::int64_t>)
            row.setInt(e.field, from);
        else if constexpr (std::is_same_v<T, double>)
            row.setDouble(e.field, from);
        else if constexpr (std::is_same_v<T, Money>)
            row.setMoney(e.field, from);
        else if constexpr (std::is_same_v<T, bool>)
            row.setBool(e.field, from);
        else
            row.setTimestamp(e.field, from);
    }

    std::vector<Entry> entries_;
};

class TableAccess {
public:
    using RowFn = std::function<void(const RowReader&)>;
    using WriteFn = std::function<void(RowWriter&)>;
    // The text of the KeyViolation thrown when a write clashes, given the
    // values that were being written.
    using ClashFn = std::function<std::string(const RowWriter&)>;

    TableAccess(db::Database& db, const TableDef& def) : db_(db), def_(def) {}

    db::Database& database() const { return db_; }
    const TableDef& definition() const { return def_; }

    // Calls fn for every row matching `where`, in the order of `order` (the
    // primary key when null). With a progress indicator, its position
    // follows the record number and pending user-interface events run at
    // every row. Returns the number of rows.
    std::size_t forEach(const Match& where, const RowFn& fn, const IndexDef* order = nullptr,
                        Progress* progress = nullptr) const;
    // The first matching row in that order; false when there is none.
    bool findFirst(const Match& where, const RowFn& fn, const IndexDef* order = nullptr) const;
    std::int64_t count(const Match& where = {}) const;

    // Edits the first row matching `where` (in `order`) or, when none
    // matches, inserts a new row; `write` fills the values. Returns true
    // when a row was edited.
    bool save(const Match& where, const WriteFn& write, const ClashFn& clash = {},
              const IndexDef* order = nullptr);
    // Writes the fields filled by `write` into every matching row; returns
    // the number of rows changed.
    std::size_t update(const Match& where, const WriteFn& write, const ClashFn& clash = {});
    // Deletes the first matching row; false when there is none.
    bool deleteFirst(const Match& where, const IndexDef* order = nullptr);
    // Deletes every matching row; returns their number.
    std::size_t deleteAll(const Match& where);

    // The highest value of an integer field plus 1; 1 for an empty table.
    std::int64_t nextId(std::string_view field) const;

private:
    std::string whereClause(const Match& where, int firstParam) const;
    void bindMatch(db::Statement& st, const Match& where, int firstParam) const;
    std::string clashText(const ClashFn& clash, const RowWriter& w) const;
    // The primary key values of the first matching row.
    std::optional<std::vector<db::Value>> firstKey(const Match& where, const IndexDef* order) const;

    db::Database& db_;
    const TableDef& def_;
};

// The base of every list object: one table of the catalogue (or a layer
// table) in the session's data directory.
class TableList {
public:
    TableList(Session& session, TableDef def);
    virtual ~TableList();
    TableList(const TableList&) = delete;
    TableList& operator=(const TableList&) = delete;

    // Runs the table check when the list is closed (the first open after a
    // close), then marks it open. A failed check leaves it closed.
    void OpenTable();
    void CloseTable();
    bool isOpen() const { return open_; }

    // Copies this table's records from the database in `source` to the one
    // in `destination`, replacing the records there. When the source has no
    // such table nothing happens and no destination folder is made.
    // Otherwise the destination folder is created when missing and its table
    // checked first. Same folder on both sides: nothing happens.
    void BackUpTable(const std::filesystem::path& source, const std::filesystem::path& destination);
    // Drops this table from the database in `directory` (when there is one);
    // the next check there creates it empty. When that is the data
    // directory the list is closed.
    void DeleteTable(const std::filesystem::path& directory);
    // The connection the open table lives on; null while the list is closed.
    db::Database* GetTable();

    const TableDef& definition() const { return def_; }
    // The table's file name: the catalogue name followed by ".DB".
    std::string tableFileName() const { return def_.name + ".DB"; }
    Session& session() { return session_; }

    // Opens the list and gives the query helpers on its table.
    TableAccess access();

protected:
    // Opens the list on the same table in another directory's database
    // (checking it there) instead of the data directory; CloseTable returns
    // it to the data directory.
    void openIn(const std::filesystem::path& directory);
    // Points the list at another table (the layer lists switch facility);
    // closes it first.
    void setDefinition(TableDef def);

private:
    Session& session_;
    TableDef def_;
    bool open_ = false;
    std::unique_ptr<db::Database> other_;
};

// The list pattern of a master table keyed by one integer identifier with a
// name field. The named operations of each list (GetFacility, ...) call these.
template <class R>
class RecordList : public TableList {
public:
    // The next free identifier: the last identifier in key order plus 1.
    std::int64_t nextIdentifier() { return access().nextId(keyField_); }

protected:
    RecordList(Session& session, std::string_view table, std::string keyField, std::string nameField,
               std::string noun)
        : TableList(session, store::table(table)),
          keyField_(std::move(keyField)),
          nameField_(std::move(nameField)),
          noun_(std::move(noun)) {}

    Match keyMatch(std::int64_t id) const { return {{keyField_, db::Value(id)}}; }

    std::optional<R> getRecord(std::int64_t id) {
        std::optional<R> out;
        access().findFirst(keyMatch(id), [&](const RowReader& row) {
            out.emplace();
            out->ReadFromDB(row);
        });
        return out;
    }

    void saveRecord(std::int64_t id, const R& record) {
        access().save(
            keyMatch(id), [&](RowWriter& w) { record.WriteToDB(w); },
            [this](const RowWriter& w) { return clashText(w); });
    }

    void deleteRecord(std::int64_t id) { access().deleteFirst(keyMatch(id)); }

    std::vector<std::string> idList() {
        std::vector<std::string> out;
        access().forEach({}, [&](const RowReader& row) { out.push_back(std::to_string(row.getInt(keyField_))); });
        return out;
    }

    std::vector<std::string> nameList() {
        std::vector<std::string> out;
        access().forEach({}, [&](const RowReader& row) { out.push_back(row.getText(nameField_)); });
        return out;
    }

    std::vector<std::pair<std::string, R>> objectList() {
        std::vector<std::pair<std::string, R>> out;
        access().forEach({}, [&](const RowReader& row) {
            R r;
            r.ReadFromDB(row);
            out.emplace_back(std::to_string(row.getInt(keyField_)), std::move(r));
        });
        return out;
    }

    // "A facility with ID 3 already exists".
    virtual std::string clashText(const RowWriter& w) const {
        const db::Value* v = w.value(keyField_);
        std::string id = v && std::holds_alternative<std::int64_t>(*v) ? std::to_string(std::get<std::int64_t>(*v))
                                                                         : std::string("?");
        std::string article = noun_.find_first_of("aeiouAEIOU") == 0 ? "An " : "A ";
        return article + noun_ + " with ID " + id + " already exists";
    }

    const std::string& keyField() const { return keyField_; }
    const std::string& nameField() const { return nameField_; }

private:
    std::string keyField_;
    std::string nameField_;
    std::string noun_;
};

}  // namespace arvo::store
