// The costing state of a data directory as JSON: the running values, the
// items' quantities and valuations, every cost layer, the ledger with every
// line and the automatic transfer records. Keys are the catalogue's field
// names; money is a decimal string with four decimals (exact), quantities
// are numbers (shortest form that reads back to the same value), timestamps
// "YYYY-MM-DD HH:MM:SS.mmm" or null. Arrays are in key order, so two dumps
// of the same state are equal byte for byte.
//
// Reads only; a table that does not exist gives an empty array.
#pragma once

#include <string>

#include "platform/Database.h"
#include "platform/Money.h"

namespace arvo::costing {

struct DumpTotals {
    Money FIFOValue, LIFOValue, AVGValue;
};

std::string dumpStateJson(db::Database& db, const DumpTotals& totals);

}  // namespace arvo::costing
