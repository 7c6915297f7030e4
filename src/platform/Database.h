// Database: a small RAII layer over the SQLite C API.
//
// One Database owns one connection; Statements are prepared on it and take
// their values only through bind(), never by pasting text into SQL.
// Transaction is a scope guard: it rolls back unless commit() was called.
// Transactions nest (the inner ones become savepoints), so an operation that
// writes can always open its own without asking whether a caller already did.
//
// Errors: every failure throws db::Error (a std::runtime_error) carrying the
// engine's message and, where known, the SQL that failed. Nothing here shows
// a message box.
// Thread: a Database and its statements belong to one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace arvo::db {

class Error : public std::runtime_error {
public:
    Error(const std::string& message, int code = 0) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }
    // True for unique and primary-key violations.
    bool isConstraint() const;
    bool isBusy() const;

private:
    int code_;
};

// A value as SQLite stores it: NULL, INTEGER, REAL or TEXT.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

class Statement {
public:
    Statement() = default;
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters are numbered from 1, as in SQLite.
    Statement& bind(int index, std::int64_t v);
    Statement& bind(int index, int v) { return bind(index, static_cast<std::int64_t>(v)); }
    Statement& bind(int index, double v);
    Statement& bind(int index, std::string_view v);
    Statement& bind(int index, const char* v) { return bind(index, std::string_view(v)); }
    Statement& bind(int index, const std::string& v) { return bind(index, std::string_view(v)); }
    Statement& bind(int index, const Value& v);
    Statement& bindNull(int index);
    template <typename T>
    Statement& bind(int index, const std::optional<T>& v) {
        return v ? bind(index, *v) : bindNull(index);
    }
    // Binds every argument in order starting at parameter 1.
    template <typename... Args>
    Statement& bindAll(const Args&... args) {
        int i = 0;
        (bind(++i, args), ...);
        return *this;
    }

    // Advances to the next row; false when done. Throws on error.
    bool step();
    // Runs a statement that returns no rows (or ignores them) and resets it.
    void run();
    void reset();

    int columnCount() const;
    std::string columnName(int col) const;
    bool isNull(int col) const;
    std::int64_t getInt(int col) const;
    double getDouble(int col) const;
    std::string getText(int col) const;
    Value getValue(int col) const;
    std::optional<std::int64_t> getOptInt(int col) const;
    std::optional<double> getOptDouble(int col) const;

    sqlite3_stmt* handle() const { return stmt_; }

private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* stmt, std::string sql);
    void check(int rc) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
};

class Database {
public:
    enum class Mode { ReadWrite, ReadOnly };
    static constexpr int kCheckpointPages = 1000;
    static constexpr int kCheckpointPagesNow = 16000;

    // Opens (creating when ReadWrite) the database file. The file's folder
    // must exist. WAL journal, foreign keys off (the catalogue has none).
    //
    // Reads go through a memory map of the file (up to 2 GiB), so a page
    // the operating system holds costs no copy and no system call; writes
    // still go through the WAL, and the map is read-only, so a stray write
    // through it cannot reach the file.
    //
    // Checkpoints (copying the WAL's pages into the file, with a flush to
    // disk) run on a background thread with a connection of its own, once
    // a commit leaves kCheckpointPages pages in the WAL: a commit waits only
    // for its own pages to be appended. Should the WAL reach
    // kCheckpointPagesNow pages anyway (the background one cannot finish
    // while readers hold old pages), the committing connection checkpoints
    // itself. Closing the last connection checkpoints what is left.
    explicit Database(const std::filesystem::path& file, Mode mode = Mode::ReadWrite);
    // An in-memory database, for tests and scratch work.
    static Database memory();

    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    Statement prepare(std::string_view sql);
    // Runs one or more statements without parameters (schema work only).
    void exec(std::string_view sql);
    // Convenience: the first column of the first row, or nullopt for no row.
    std::optional<Value> scalar(std::string_view sql);

    std::int64_t lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;
    const std::filesystem::path& path() const { return path_; }
    sqlite3* handle() const { return db_.get(); }

    // Checkpoints run for this connection's commits so far: by the
    // committing connection itself (the WAL past kCheckpointPagesNow) and on
    // the background thread.
    struct CheckpointCounts {
        std::int64_t inlineRuns = 0;
        std::int64_t backgroundRuns = 0;
    };
    CheckpointCounts checkpoints() const;

    // Table or index exists in the main schema.
    bool tableExists(std::string_view name);

    // Quotes an identifier for SQL text: table and field names come from the
    // catalogue, never from a user, but quoting keeps "3.FIFOHistory" legal.
    static std::string quote(std::string_view identifier);

private:
    Database() = default;
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Closer> db_;
    class Checkpointer;
    struct CheckpointerDeleter {
        void operator()(Checkpointer* c) const;
    };
    // Declared after db_, so it stops before the connection closes.
    std::unique_ptr<Checkpointer, CheckpointerDeleter> checkpointer_;
    std::filesystem::path path_;
    int depth_ = 0;  // transaction nesting, kept by Transaction and ReadTransaction
    friend class Transaction;
    friend class ReadTransaction;
};

class Transaction {
public:
    explicit Transaction(Database& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

private:
    Database& db_;
    int level_;
    bool done_ = false;
};

// A read transaction, for a reader that reads in several statements: from
// its start to its end every statement reads the one committed state it
// began on (with the WAL, a writer committing meanwhile is not seen, and it
// is not kept waiting). Inside a transaction of the caller's it adds
// nothing: that one holds its state already. Transactions opened inside it
// become savepoints, as inside any other.
class ReadTransaction {
public:
    explicit ReadTransaction(Database& db);
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    ~ReadTransaction();

private:
    Database& db_;
    bool own_ = false;
};

}  // namespace arvo::db
