// Read-only commands (check, dump, the reports, export) read in many
// statements; beside a writer (the program, another arvoinv) each must see
// one committed state. readOneState begins a read transaction on the data
// set before anything is read and takes the running values again inside it;
// the state holds until the returned object goes.
#pragma once

#include <filesystem>
#include <memory>

#include "app/Inventory.h"
#include "platform/Database.h"

namespace arvo::cli {

inline std::unique_ptr<db::ReadTransaction> readOneState(tInventory& inv) {
    if (!std::filesystem::exists(inv.session().file())) return nullptr;  // nothing stored to read
    auto state = std::make_unique<db::ReadTransaction>(inv.session().db());
    inv.loadTotals();
    return state;
}

}  // namespace arvo::cli
