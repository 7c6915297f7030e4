// The ledger as the ledger window's grid reads it: newest first (the
// "Descending" order: DateTime, EntryDateTime, LedgerID, blanks last), in
// pages that continue after the last row read, so a ledger of any size
// opens at once and each page costs the same wherever it starts.
//
// Reads only. Errors: db::Error.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "costing/LedgerTypes.h"
#include "platform/Database.h"

namespace arvo::entry {

class LedgerPager {
public:
    explicit LedgerPager(db::Database& db) : db_(db) {}

    std::int64_t count();
    // Up to n headers after `after` (from the newest when none).
    std::vector<costing::LedgerHeader> page(const std::optional<costing::LedgerHeader>& after, int n);

private:
    db::Database& db_;
};

}  // namespace arvo::entry
