// The two components that move rows between a table and a delimited text
// file (the format of TextFormat.h).
//
// TArvoInvtKDatasetToText writes the rows of an open table to a file: the
// selected fields of the rows in the table's key order, optionally limited
// to a range of one field, with an optional header line.
//
// TArvoInvtKDatabaseToText works by table name in one database: it resolves
// the file name below WorkDir, exports a table through a
// TArvoInvtKDatasetToText, or imports a file into a table. An import
// appends one row per line; afterwards Fields and Fields2 hold the positions
// of the table fields that the header named (both empty without a header),
// which the callers' merge steps read.
//
// Reading is strict about the file and gentle about its lines: a file that
// cannot be opened, is not text, or holds a line longer than
// kMaxLineBytes throws TArvoInvtKDBToTextError naming the file (and line).
// A line that cannot be split or whose value does not fit its field ends
// the import at that line with a message naming the file, the line and the
// field; the rows of the lines before it stay in the table, and the row of
// the failing line is never written in part. ImportResult says whether the
// whole file was read.
//
// A text that is not valid UTF-8 as a whole is read as Windows-1252.
//
// Errors: TArvoInvtKDBToTextError for the cases above, for a missing or
// closed dataset ("Dataset is Not specified", "Dataset is Not active") and
// for a duplicate key in a table that has no ItemID and FacilityID to report
// it by; db::Error for engine failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Database.h"
#include "store/Catalogue.h"
#include "textio/Results.h"

namespace arvo::textio {

class TArvoInvtKDBToTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Longest line the reader accepts: far beyond any row of the catalogue,
// small enough that a file with no line breaks cannot exhaust memory.
inline constexpr std::size_t kMaxLineBytes = 1 << 20;

// An open table: its definition and the connection it lives on. The
// definition's name may be that of a temporary table.
struct TableDataset {
    db::Database* database = nullptr;  // null: not open
    store::TableDef table;
};

class TArvoInvtKDatasetToText {
public:
    const TableDataset* Dataset = nullptr;
    char Delimiter = '\t';
    std::uint32_t Fields = 0;
    std::uint32_t Fields2 = 0;
    bool ExportFieldNames = false;
    std::string RangeField;
    std::string RangeFrom;
    std::string RangeTo;

    // Writes the rows to the file (replacing it), ".txt" appended when the
    // name has no extension, and the companion file when a memo field holds
    // data. Returns the name of the file written.
    std::filesystem::path ExportToFile(const std::filesystem::path& name);

    // Rows written by the last export (the header line not counted).
    std::size_t rowsWritten() const { return rows_; }

private:
    std::size_t rows_ = 0;
};

struct ImportResult {
    bool completed = false;       // every line was read
    std::size_t rowsPosted = 0;   // rows appended to the table
    std::size_t duplicates = 0;   // lines skipped as duplicate items
    std::string failure;          // why the import stopped early
};

class TArvoInvtKDatabaseToText {
public:
    // WorkDir starts as the folder "TextBkup" beside the database file.
    TArvoInvtKDatabaseToText(db::Database& database, Results& results);

    std::filesystem::path WorkDir;
    char Delimiter = '\t';
    std::string FileName;
    std::uint32_t Fields = 0;
    std::uint32_t Fields2 = 0;
    bool ExportFieldNames = false;
    std::string RangeField;
    std::string RangeFrom;
    std::string RangeTo;

    // The file a table is read from or written to: FileName below WorkDir
    // when it is relative (or WorkDir/<table>.txt when it is empty), FileName
    // itself when it is absolute. A backslash counts as a folder separator.
    std::filesystem::path resolveFileName(std::string_view tableName) const;

    // Writes the table (a catalogue table, or any table given by its
    // definition) to the resolved file, creating its folder; FileName then
    // holds the name of the file written.
    void ExportTable(std::string_view tableName);
    void ExportTable(const store::TableDef& table);
    std::size_t rowsWritten() const { return rows_; }

    // Reads the resolved file into the table (which must exist). Messages
    // and result lines go to the results given at construction.
    ImportResult ImportTable(std::string_view tableName);
    ImportResult ImportTable(const store::TableDef& table);

private:
    db::Database& db_;
    Results& results_;
    std::size_t rows_ = 0;
};

// Shown when a header is expected but the file has none.
inline constexpr const char* kNoHeaderMessage =
    "File does not contain headers, but you selected that it does. Please change your selections.";
// Shown when a line does not fit the fields (typically a header read as data).
inline constexpr const char* kHeaderMismatchMessage =
    "File contains headers, but you selected that it does not. Please change your selections.";

// True when the table (main or temporary) exists on the connection.
bool tableExists(db::Database& db, std::string_view name);

// A temporary table of the connection with the definition's fields and
// primary key, replacing one of the same name; dropped when the object goes
// (the import's working tables vanish with the import).
class TemporaryTable {
public:
    TemporaryTable(db::Database& db, store::TableDef def);
    ~TemporaryTable();
    TemporaryTable(const TemporaryTable&) = delete;
    TemporaryTable& operator=(const TemporaryTable&) = delete;
    const store::TableDef& definition() const { return def_; }

private:
    db::Database& db_;
    store::TableDef def_;
};

}  // namespace arvo::textio
