// The sample store: a small but complete shop to try the program on, and
// the data sets of the benchmarks.
//
// fillSampleStore() writes facilities, departments, vendors, item types,
// locations and items (every item carried at every facility; some of them
// cases that replenish a single-unit component through a super item), then
// a ledger of receipts, sales, adjustments, transfers between facilities and
// between items, and one physical count, each entry created and committed
// through the ledger service, so that the stock, the layers and the running
// values are exactly what posting the ledger gives.
//
// Deterministic: the same options give the same records and the same ledger
// (entry times included; only each entry's EntryDateTime, the moment it was
// written, follows the clock). The generator has its own random numbers, so
// the result does not depend on the standard library's distributions.
//
// Errors: SampleStoreError when the data directory already holds records
// (the sample never mixes with a real store) or an option is out of range;
// whatever the core throws while writing (db::Error, PostingError). The
// master records are written in one transaction and each entry in its own.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "platform/DateTime.h"

namespace arvo {
class tInventory;
}

namespace arvo::entry {

class SampleStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SampleOptions {
    int facilities = 3;       // 1 to 50
    int items = 240;          // PLU numbers, each at every facility; 10 to 200,000
    int entries = 150;        // ledger entries; 0 to 1,000,000
    std::uint64_t seed = 424;
    // The ledger runs from this day over `days` days, inside shop hours.
    Timestamp start = makeTimestamp(2026, 8, 3, 9);
    int days = 100;
    // Show a progress window (off for the benchmarks and tests).
    bool progress = true;
};

struct SampleSummary {
    int facilities = 0;
    int items = 0;          // PLU numbers
    long long itemRecords = 0;  // item records (PLU x facility)
    int superItems = 0;
    long long entries = 0;
    long long lines = 0;
};

// Checks the options; throws SampleStoreError naming the first bad one.
void checkSampleOptions(const SampleOptions& options);

// The PLU numbers the generator gives: 1001, 1002, ... (cases and their
// single units among them).
double samplePlu(int index);

// Fills an empty data directory. The root object must be writable.
SampleSummary fillSampleStore(tInventory& inventory, const SampleOptions& options);

}  // namespace arvo::entry
