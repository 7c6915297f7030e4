/*
 * Reads the ledger headers newest first, in pages that continue after a given row. A first query
 * walks the dated rows by DateTime alone, strictly below the cursor's time. If the page is still
 * short, a second query goes on into the undated rows: from their first row, or after the cursor's
 * (EntryDateTime, LedgerID) when the cursor is itself undated. count() and page() return 0 or
 * nothing when tInventoryLedger does not exist.
 */
#include "entry/LedgerPager.h"

namespace arvo::entry {

using costing::LedgerHeader;

namespace {

constexpr const char* kColumns = "SELECT LedgerID, EntryType, Descriptor, EntryDateTime, DateTime FROM tInventoryLedger ";
constexpr const char* kOrder = " ORDER BY DateTime DESC, EntryDateTime DESC, LedgerID DESC LIMIT ?";

// Maps the columns in kColumns order; a null Descriptor becomes an empty string, while both times
// stay optional so that undated rows can be told apart.
LedgerHeader read(const db::Statement& st) {
    LedgerHeader h;
    h.LedgerID = st.getInt(0);
    h.Type = static_cast<costing::EntryType>(st.getInt(1));
    h.Descriptor = st.isNull(2) ? "" : st.getText(2);
    h.EntryDateTime = st.getOptInt(3);
    h.DateTime = st.getOptInt(4);
    return h;
}

}  // namespace

std::int64_t LedgerPager::count() {
    if (!db_.tableExists("tInventoryLedger")) return 0;
    auto v = db_.scalar("SELECT count(*) FROM tInventoryLedger");
    return v ? std::get<std::int64_t>(*v) : 0;
}

// Example: n = 50 after a row dated 1000. The first query returns the dated rows below 1000; if
// only 30 come back, left = 20, and since the last row is dated, the undated rows are read from
// their first.
std::vector<LedgerHeader> LedgerPager::page(const std::optional<LedgerHeader>& after, int n) {
    std::vector<LedgerHeader> out;
    if (n <= 0 || !db_.tableExists("tInventoryLedger")) return out;
    auto take = [&](db::Statement& st) {
        while (st.step()) out.push_back(read(st));
    };
    // Transaction times are unique, so a dated row continues the walk by its
    // time alone, along the index; the few undated rows come last.
    if (!after || after->DateTime) {
        auto st = db_.prepare(std::string(kColumns) + (after ? "WHERE DateTime < ?1" : "WHERE DateTime IS NOT NULL") +
                              kOrder);
        int p = 1;
        if (after) st.bind(p++, *after->DateTime);
        st.bind(p, n);
        take(st);
        // A full page stops here, so undated rows are read only once the dated ones run out.
        if (static_cast<int>(out.size()) == n) return out;
    }
    const int left = n - static_cast<int>(out.size());
    // The row to continue after is the last one read on this page, else the cursor; it is null
    // only on a first page with no dated rows.
    const LedgerHeader* last = !out.empty() ? &out.back() : after ? &*after : nullptr;
    if (!last || last->DateTime) {
        auto st = db_.prepare(std::string(kColumns) + "WHERE DateTime IS NULL" + kOrder);
        st.bind(1, left);
        take(st);
    } else {
        // EntryDateTime DESC puts blanks last, then LedgerID DESC.
        auto st = db_.prepare(std::string(kColumns) +
                              "WHERE DateTime IS NULL AND (coalesce(EntryDateTime, -9e18), LedgerID) < "
                              "(coalesce(?1, -9e18), ?2)" +
                              kOrder);
        // ?1 and ?2 are the last undated row's keys, so the tuple comparison resumes strictly
        // after it in the descending order.
        st.bind(1, last->EntryDateTime);
        st.bind(2, last->LedgerID);
        st.bind(3, left);
        take(st);
    }
    return out;
}

}  // namespace arvo::entry
