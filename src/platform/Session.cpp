#include "platform/Session.h"

#include "platform/Engine.h"
#include "platform/PrivateFiles.h"

namespace arvo {

Session::Session(std::filesystem::path dir, db::Database::Mode mode) : dir_(std::move(dir)), mode_(mode) {}
Session::~Session() = default;

std::filesystem::path Session::file() const { return dir_ / kDatabaseFile; }

db::Database& Session::db() {
    if (!db_) {
        if (mode_ == db::Database::Mode::ReadWrite) {
            checkDataDirectory(dir_);
            // Stock and cost data are the owner's alone: the database is
            // made 0600 before the engine opens it (its WAL and shared-memory
            // files take the database's mode), never through a planted link.
            try {
                createPrivateFile(file());
            } catch (const FileError& e) {
                throw EngineError(e.what());
            }
            for (const char* suffix : {"", "-wal", "-shm"}) makePrivate(file().string() + suffix);
        } else if (!std::filesystem::exists(file()))
            throw EngineError("The data directory \"" + dir_.string() + "\" holds no inventory database yet.");
        db_ = std::make_unique<db::Database>(file(), mode_);
    }
    return *db_;
}

void Session::close() { db_.reset(); }

}  // namespace arvo
