#include "platform/Session.h"

#include "platform/Engine.h"

namespace arvo {

Session::Session(std::filesystem::path dir, db::Database::Mode mode) : dir_(std::move(dir)), mode_(mode) {}
Session::~Session() = default;

std::filesystem::path Session::file() const { return dir_ / kDatabaseFile; }

db::Database& Session::db() {
    if (!db_) {
        if (mode_ == db::Database::Mode::ReadWrite)
            checkDataDirectory(dir_);
        else if (!std::filesystem::exists(file()))
            throw EngineError("The data directory \"" + dir_.string() + "\" holds no inventory database yet.");
        db_ = std::make_unique<db::Database>(file(), mode_);
    }
    return *db_;
}

void Session::close() { db_.reset(); }

}  // namespace arvo
