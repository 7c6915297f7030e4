// The table catalogue: the one definition of every stored table, and the
// table check that brings a database in line with it.
//
// Each table is described once (fields in order with type and size, the
// primary key, the named secondary indexes with their flags); nothing else
// in the program spells a table's layout again. Storage in SQLite:
//   money      INTEGER, ten-thousandths
//   number     REAL
//   long, short, logical  INTEGER (logical 0/1)
//   timestamp  INTEGER, milliseconds since 1899-12-30 00:00 local, NULL = empty
//   alpha, memo  TEXT
//   autoincrement  INTEGER that keeps numbering upward, never reusing a
//              deleted number
// Table names are the catalogue's without ".DB"; the per-facility layer
// tables are named like "3.FIFOHistory" and must be quoted in SQL.
//
// The table check (checkTable) gives three results: a missing table is
// created empty with its fields and indexes; a table that matches its
// definition is left alone, records included; a table of an older layout
// comes out with the current layout and its records kept (missing fields
// added empty, a field known by its old name renamed, indexes brought in
// line). It runs on every open that follows a close, so the check of a
// matching table is cheap.
//
// Errors: CatalogueError for unknown tables and fields, FieldSizeError for a
// text longer than its field; engine failures are db::Error. A failed check
// leaves the database as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Database.h"

namespace arvo::store {

class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text too long for its field: the message names the field and its size.
class FieldSizeError : public CatalogueError {
public:
    using CatalogueError::CatalogueError;
};

// The numbers are the type codes of the original table descriptions.
enum class FieldType {
    Alpha = 257,
    Number = 258,
    Money = 259,
    Short = 261,
    Memo = 262,
    Long = 267,
    Timestamp = 269,
    Logical = 270,
    AutoInc = 271,
};

struct FieldDef {
    std::string name;     // the name the program uses
    std::string oldName;  // an earlier name of the same field ("" when none)
    FieldType type;
    int size = 0;         // alpha: maximum characters; memo: 240; else 0
};

struct IndexDef {
    std::string name;         // empty for the primary key
    std::vector<int> fields;  // 0-based field numbers in key order
    bool primary = false;
    bool unique = false;
    bool descending = false;
};

struct TableDef {
    std::string name;  // e.g. "tInventoryItemList", "3.FIFOHistory"
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;  // primary key first when there is one

    // 0-based position of a field, or -1.
    int fieldIndex(std::string_view field) const;
    const FieldDef& field(std::string_view field) const;  // throws CatalogueError
    const IndexDef* primaryKey() const;
    const IndexDef* index(std::string_view name) const;
    std::string quotedName() const { return db::Database::quote(name); }
};

enum class LayerMethod { FIFO, LIFO };

// Every fixed table of the catalogue, in catalogue order (the per-facility
// layer tables are made by layerTable()).
const std::vector<TableDef>& catalogue();
// A fixed table by name (with or without ".DB"); throws CatalogueError.
const TableDef& table(std::string_view name);
// The layer table of one facility and method, named "<id>.FIFOHistory" or
// "<id>.LIFOHistory".
TableDef layerTable(int facilityId, LayerMethod method);
std::string layerTableName(int facilityId, LayerMethod method);

enum class CheckResult { Created, Unchanged, Converted };
// Runs in its own transaction (a savepoint inside a caller's). A failure
// throws db::Error whose message names the table, and changes nothing.
// A conversion that would drop a column the definition no longer has keeps
// the old table beside the new one as "<table>.hbk".
CheckResult checkTable(db::Database& db, const TableDef& def);
// Read-only: what the table check would change in the table (it is
// missing, its fields or keys differ, its indexes differ), or nullopt when
// it is as the catalogue defines it.
std::optional<std::string> tableLayoutProblem(db::Database& db, const TableDef& def);

// Throws FieldSizeError when an alpha text is longer than its field
// (counted in characters, not bytes). Other field types take any text.
void checkTextSize(const TableDef& def, const FieldDef& field, std::string_view text);
// The same by field name; throws CatalogueError for an unknown field.
void checkTextSize(const TableDef& def, std::string_view field, std::string_view text);
// Characters in a UTF-8 text.
std::size_t textLength(std::string_view text);

// ---- Helpers for the code that reads and writes the tables.

// Every field name quoted, in field order, comma-separated: for SELECT and
// INSERT column lists.
std::string columnList(const TableDef& def);
// The ORDER BY terms that walk the table in the order of an index (the
// primary key when index is null; rowid for a table without one). Ties of a
// non-unique index are broken by the primary key, so two walks over the
// same records always agree.
std::string orderByColumns(const TableDef& def, const IndexDef* index = nullptr);
// The engine's name of a secondary index: "<table>.<index>", unique across tables.
std::string sqlIndexName(const TableDef& def, const IndexDef& index);
// 0-based number of the autoincrement field, or -1. Its value is given by
// the table on insert (bind NULL or leave the column out).
int autoIncField(const TableDef& def);

}  // namespace arvo::store
