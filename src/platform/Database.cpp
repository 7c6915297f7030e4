/*
 * Wraps SQLite's C calls in owning objects that turn each failing return code into a thrown
 * db::Error carrying the engine's message. Statement owns one prepared statement and finalizes it;
 * Database owns the connection, sets the memory map, busy timeout and, for a read-write file, WAL
 * mode plus a Checkpointer reached through the WAL hook. Transaction and ReadTransaction share the
 * Database's depth_ counter: the outermost issues BEGIN, nested Transactions issue numbered
 * savepoints, and each sets depth_ back to its own level when it ends, so they must end in reverse
 * order of creation.
 */
#include "platform/Database.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace arvo::db {

namespace {

// Without a connection the generic text for rc is the only message available; the SQL is appended
// only when one was given.
std::string describe(sqlite3* db, int rc, const std::string& sql) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (!sql.empty()) msg += " (while running: " + sql + ")";
    return msg;
}

}  // namespace

// With extended codes enabled at open, the low byte holds the primary code, so masking maps every
// constraint variant (unique, primary key and the others) to SQLITE_CONSTRAINT.
bool Error::isConstraint() const { return (code_ & 0xff) == SQLITE_CONSTRAINT; }
// A table locked by this same connection counts as busy too.
bool Error::isBusy() const { return (code_ & 0xff) == SQLITE_BUSY || (code_ & 0xff) == SQLITE_LOCKED; }

// ---- Statement

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, std::string sql)
    : db_(db), stmt_(stmt), sql_(std::move(sql)) {}

// Nulling the source's handle leaves its destructor's finalize with nothing to free.
Statement::Statement(Statement&& o) noexcept
    : db_(o.db_), stmt_(o.stmt_), sql_(std::move(o.sql_)) {
    o.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        // The statement held so far is finalized before the other's is taken over.
        sqlite3_finalize(stmt_);
        db_ = o.db_;
        stmt_ = o.stmt_;
        sql_ = std::move(o.sql_);
        o.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::check(int rc) const {
    if (rc != SQLITE_OK) throw Error(describe(db_, rc, sql_), sqlite3_extended_errcode(db_));
}

Statement& Statement::bind(int index, std::int64_t v) {
    check(sqlite3_bind_int64(stmt_, index, v));
    return *this;
}

Statement& Statement::bind(int index, double v) {
    check(sqlite3_bind_double(stmt_, index, v));
    return *this;
}

Statement& Statement::bind(int index, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may die right after binding; the
    // explicit length means no terminator is needed.
    check(sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, const Value& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // An empty Value binds NULL; every other alternative goes to the overload of its own
            // type.
            if constexpr (std::is_same_v<T, std::monostate>)
                bindNull(index);
            else
                bind(index, x);
        },
        v);
    return *this;
}

Statement& Statement::bindNull(int index) {
    check(sqlite3_bind_null(stmt_, index));
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Code and message are taken before the reset below, which can replace the connection's error;
    // the reset readies the statement for reuse.
    int ext = sqlite3_extended_errcode(db_);
    std::string msg = describe(db_, rc, sql_);
    sqlite3_reset(stmt_);
    throw Error(msg, ext);
}

void Statement::run() {
    while (step()) {
    }
    // The reset also clears bindings, so the next run must bind every parameter again.
    reset();
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }
std::string Statement::columnName(int col) const { return sqlite3_column_name(stmt_, col); }
bool Statement::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
std::int64_t Statement::getInt(int col) const { return sqlite3_column_int64(stmt_, col); }
double Statement::getDouble(int col) const { return sqlite3_column_double(stmt_, col); }

std::string Statement::getText(int col) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    // A NULL column gives a null pointer and so an empty string; the byte count keeps embedded
    // zero bytes.
    if (!p) return {};
    return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)));
}

Value Statement::getValue(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_INTEGER: return getInt(col);
    case SQLITE_FLOAT: return getDouble(col);
    case SQLITE_NULL: return std::monostate{};
    // Both TEXT and BLOB columns come back as a string of their bytes.
    default: return getText(col);
    }
}

std::optional<std::int64_t> Statement::getOptInt(int col) const {
    if (isNull(col)) return std::nullopt;
    return getInt(col);
}

std::optional<double> Statement::getOptDouble(int col) const {
    if (isNull(col)) return std::nullopt;
    return getDouble(col);
}

// ---- Database

// The background checkpoints (see the header). The thread and its
// connection are made on the first request; a request while one runs is
// remembered and served after it. A checkpoint that fails (the file busy,
// say) is left to the next request or the final close: the WAL keeps every
// committed page until one succeeds, so nothing is lost either way.
class Database::Checkpointer {
public:
    explicit Checkpointer(std::filesystem::path file) : file_(std::move(file)) {}
    // A request still pending at stop is dropped; the final close of the last connection
    // checkpoints what is left.
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // The connection's WAL hook: runs after every commit.
    static int afterCommit(void* self, sqlite3* db, const char* schema, int pages) {
        auto* c = static_cast<Checkpointer*>(self);
        // With the defaults, a commit leaving 1200 pages only wakes the thread; one leaving 16000
        // or more checkpoints on the committing connection itself.
        if (pages >= kCheckpointPagesNow) {
            sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            ++c->inlineRuns_;
        } else if (pages >= kCheckpointPages) {
            c->request();
        }
        return SQLITE_OK;
    }

    CheckpointCounts counts() const { return {inlineRuns_.load(), backgroundRuns_.load()}; }

private:
    void request() {
        {
            std::lock_guard lock(mutex_);
            requested_ = true;
            // The thread starts on the first request; later requests only set the flag, so several
            // arriving during one checkpoint merge into one more run.
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    void run() {
        sqlite3* db = nullptr;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                // The predicate covers a request made before the thread began waiting and any
                // spurious wake-up.
                wake_.wait(lock, [&] { return stop_ || requested_; });
                if (stop_) break;
                // Cleared before the checkpoint, so a request arriving during it causes another
                // run.
                requested_ = false;
            }
            if (!db) {
                if (sqlite3_open_v2(file_.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
                    SQLITE_OK) {
                    // A failed open can still return a handle, which must be closed; the next
                    // request tries again.
                    sqlite3_close_v2(db);
                    db = nullptr;
                    continue;
                }
                // A short wait: a passive checkpoint that cannot proceed is simply retried on a
                // later request.
                sqlite3_busy_timeout(db, 100);
                // A connection finds the file in WAL mode only once it has read
                // it; until then a checkpoint does nothing.
                sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
            }
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            ++backgroundRuns_;
        }
        sqlite3_close_v2(db);
    }

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stop_ = false;
    std::thread thread_;
    std::atomic<std::int64_t> inlineRuns_{0}, backgroundRuns_{0};
};

void Database::CheckpointerDeleter::operator()(Checkpointer* c) const { delete c; }

void Database::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Database::Database(const std::filesystem::path& file, Mode mode) : path_(file) {
    sqlite3* raw = nullptr;
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                       : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(file.string().c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owning the handle before checking rc makes Closer release it when the throw below leaves the
    // constructor.
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        std::string msg = "Cannot open the database \"" + file.string() + "\": " +
                          (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        throw Error(msg, rc);
    }
    // Needed for the extended codes Error keeps and masks.
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);
    exec("PRAGMA mmap_size=2147418112");  // the largest the library allows by default
    if (mode == Mode::ReadWrite) {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        checkpointer_.reset(new Checkpointer(file));
        // The hook gets the Checkpointer's address, which stays put when the Database is moved
        // because it lives on the heap.
        sqlite3_wal_hook(raw, &Checkpointer::afterCommit, checkpointer_.get());
    }
}

// No WAL, memory map, busy timeout or checkpointer here: checkpoints() reports zero counts.
Database Database::memory() {
    Database d;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    d.db_.reset(raw);
    if (rc != SQLITE_OK) throw Error("Cannot open an in-memory database", rc);
    sqlite3_extended_result_codes(raw, 1);
    d.path_ = ":memory:";
    return d;
}

Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

Statement Database::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // The length is passed so the text need not be terminated; anything after the first statement
    // is ignored.
    int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        throw Error(describe(db_.get(), rc, std::string(sql)), sqlite3_extended_errcode(db_.get()));
    return Statement(db_.get(), stmt, std::string(sql));
}

void Database::exec(std::string_view sql) {
    // sqlite3_exec needs terminated text, hence the copy.
    std::string text(sql);
    char* err = nullptr;
    int rc = sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        // SQLite's message is freed with sqlite3_free before the throw.
        sqlite3_free(err);
        throw Error(msg + " (while running: " + text + ")", sqlite3_extended_errcode(db_.get()));
    }
}

std::optional<Value> Database::scalar(std::string_view sql) {
    Statement st = prepare(sql);
    if (!st.step()) return std::nullopt;
    return st.getValue(0);
}

std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_.get()); }
int Database::changes() const { return sqlite3_changes(db_.get()); }
Database::CheckpointCounts Database::checkpoints() const {
    return checkpointer_ ? checkpointer_->counts() : CheckpointCounts{};
}

// Also true for a transaction begun through exec rather than through Transaction.
bool Database::inTransaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

bool Database::tableExists(std::string_view name) {
    // NOCASE matches any spelling of the name, and sqlite_schema also lists views and triggers.
    Statement st = prepare("SELECT 1 FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE");
    st.bind(1, name);
    return st.step();
}

std::string Database::quote(std::string_view identifier) {
    std::string out = "\"";
    for (char c : identifier) {
        // Each double quote is doubled: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// ---- Transaction

Transaction::Transaction(Database& db) : db_(db), level_(db.depth_) {
    // BEGIN IMMEDIATE takes the write lock at once, waiting out the busy timeout there rather than
    // at the first write. Nested: the outer one at level 0 begins, an inner one at level 1 opens
    // savepoint arvo_sp1.
    if (level_ == 0)
        db_.exec("BEGIN IMMEDIATE");
    else
        db_.exec("SAVEPOINT arvo_sp" + std::to_string(level_));
    // Raised only after the BEGIN or SAVEPOINT succeeded; a throw leaves depth_ as it was.
    ++db_.depth_;
}

Transaction::~Transaction() {
    if (done_) return;
    // Rolling back must not throw from a destructor; a failed rollback leaves
    // SQLite to discard the transaction when the connection closes.
    try {
        if (level_ == 0) {
            db_.exec("ROLLBACK");
        } else {
            std::string sp = "arvo_sp" + std::to_string(level_);
            // ROLLBACK TO undoes the work but keeps the savepoint open; RELEASE then removes it.
            db_.exec("ROLLBACK TO " + sp + "; RELEASE " + sp);
        }
    } catch (...) {
    }
    db_.depth_ = level_;
}

void Transaction::commit() {
    if (done_) return;
    if (level_ == 0)
        db_.exec("COMMIT");
    else
        db_.exec("RELEASE arvo_sp" + std::to_string(level_));
    // Set only after the COMMIT or RELEASE succeeded; if one throws, the destructor still rolls
    // back.
    done_ = true;
    db_.depth_ = level_;
}

// ---- ReadTransaction

ReadTransaction::ReadTransaction(Database& db) : db_(db) {
    // Inside any open transaction the snapshot is already fixed, so this object does nothing and
    // owns nothing.
    if (db_.depth_ > 0 || db_.inTransaction()) return;
    db_.exec("BEGIN DEFERRED");
    try {
        // The state is fixed by the first read, not by BEGIN.
        db_.exec("SELECT count(*) FROM sqlite_schema");
    } catch (...) {
        // depth_ is untouched on this path because it is raised only after the read succeeds.
        db_.exec("ROLLBACK");
        throw;
    }
    own_ = true;
    // Raising depth_ makes a Transaction opened inside use a savepoint instead of BEGIN.
    ++db_.depth_;
}

ReadTransaction::~ReadTransaction() {
    if (!own_) return;
    // Owning implies it was outermost, so depth 0 is the level it started from.
    db_.depth_ = 0;
    // Ending a read transaction must not throw from a destructor; should
    // COMMIT fail, SQLite ends it when the connection closes.
    try {
        db_.exec("COMMIT");
    } catch (...) {
        try {
            db_.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

}  // namespace arvo::db
