// Session: the connection to the data directory's database file
// "ArvoInventory.db", opened on first use and shared by every list object of
// the run. Opening checks the directory first so that a missing or
// read-only data directory fails with a message that names it.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/Database.h"

namespace arvo {

class Session {
public:
    explicit Session(std::filesystem::path dir, db::Database::Mode mode = db::Database::Mode::ReadWrite);
    ~Session();

    db::Database& db();
    bool isOpen() const { return static_cast<bool>(db_); }
    void close();
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path file() const;

private:
    std::filesystem::path dir_;
    db::Database::Mode mode_;
    std::unique_ptr<db::Database> db_;
};

}  // namespace arvo
