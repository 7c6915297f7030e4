// Prepared statements kept for the life of their user (a posting context, a
// layer list), so that the thousands of lines of an entry do not prepare the
// same SQL again and again.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Database.h"

namespace arvo::db {

class StatementCache {
public:
    explicit StatementCache(Database& db) : db_(db) {}

    // The statement for this SQL, reset and with no bindings, ready to bind.
    Statement& get(const std::string& sql) {
        auto it = cache_.find(sql);
        if (it == cache_.end()) it = cache_.emplace(sql, std::make_unique<Statement>(db_.prepare(sql))).first;
        it->second->reset();
        return *it->second;
    }
    void clear() { cache_.clear(); }
    Database& database() const { return db_; }

private:
    Database& db_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
};

// Resets a statement when a read ends early (a SELECT stepped only once).
class StepGuard {
public:
    explicit StepGuard(Statement& st) : st_(st) {}
    ~StepGuard() { st_.reset(); }
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;

private:
    Statement& st_;
};

}  // namespace arvo::db
