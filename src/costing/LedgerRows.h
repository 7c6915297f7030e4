// Private helpers of the costing engine: rows of named values, the SQL that
// writes them, and the names of the Old/New value fields of each table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "costing/LedgerTypes.h"
#include "platform/Database.h"

namespace arvo::costing::rows {

// Field names are views: they must outlive the row (literals, or the
// stable sets of fieldsOf()).
using Row = std::vector<std::pair<std::string_view, db::Value>>;

inline db::Value money(Money m) { return db::Value(m.units()); }
inline db::Value number(double d) { return db::Value(d); }
inline db::Value integer(std::int64_t i) { return db::Value(i); }
inline db::Value timestamp(OptTimestamp t) { return t ? db::Value(*t) : db::Value(); }
inline db::Value text(std::string s) { return db::Value(std::move(s)); }

// The seven field names of one value set. amtWord is "Amt" (receive, sales,
// adjust lines), "Total" (physical lines) or "TotalAmt" (transfer records).
struct ValueFields {
    std::string qty, costFifo, costLifo, costAvg, amtFifo, amtLifo, amtAvg;
};
ValueFields valueFields(std::string_view prefix, std::string_view amtWord);
// The same, kept for the life of the program (for Row names).
const ValueFields& fieldsOf(std::string_view prefix, std::string_view amtWord);

void addValues(Row& row, const ValueFields& f, const ValueSet& v, bool withQty = true);

// The number of columns of a value set.
constexpr int kValueColumns = 7;
// The seven columns of a value set as a select list: "alias.Qty, alias.Cost…",
// in the order readValues reads them.
std::string valueColumns(const ValueFields& f, std::string_view alias);
std::string valueColumns(std::string_view prefix, std::string_view amtWord, std::string_view alias);
// A value set from seven result columns from `first` on, in that order.
ValueSet readValues(const db::Statement& st, int first);
// A physical line keeps the counted quantity in NewQty; the item's quantity
// after the line is what the posting computed from the difference, which
// can differ from the count in the last bit for fractional quantities.
double physicalQuantityAfter(double oldQty, double count);

// "INSERT INTO t (a, b) VALUES (?1, ?2)" for the row's fields.
std::string insertSql(const std::string& quotedTable, const Row& row);
// "UPDATE t SET a = ?1, b = ?2 WHERE k1 = ?3 AND k2 = ?4".
std::string updateSql(const std::string& quotedTable, const Row& row, const std::vector<std::string>& keys);
// Binds the row's values from parameter `first` on; returns the next parameter.
int bindRow(db::Statement& st, const Row& row, int first = 1);

// Reads a result row by field name (letter case ignored).
class Columns {
public:
    explicit Columns(const db::Statement& st);
    int at(std::string_view field) const;  // -1 when missing
    double number(std::string_view field) const;
    std::int64_t integer(std::string_view field) const;
    Money money(std::string_view field) const;
    std::string text(std::string_view field) const;
    OptTimestamp timestamp(std::string_view field) const;
    ValueSet values(const ValueFields& f) const;

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };
    const db::Statement& st_;
    std::unordered_map<std::string, int> index_;  // by lower-case name
    // By the name as the statement spells it: found without building a
    // lower-case copy (the common case, read for every field of every line).
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> exact_;
    // The columns' names, and the column after the last one found: a reader
    // asks for fields mostly in column order, so the name there is compared
    // before any lookup.
    std::vector<std::string> names_;
    mutable size_t next_ = 0;
    // The column last found for a name, by where the caller's name lies in
    // memory (field names are literals or long-lived sets): a hit is checked
    // by one comparison with the column's name, so a reused address cannot
    // give a wrong column.
    struct Memo {
        const char* data = nullptr;
        size_t size = 0;
        int column = -1;
    };
    static constexpr size_t kMemoSlots = 64;
    mutable Memo memo_[kMemoSlots];
    static size_t memoSlot(std::string_view s) noexcept {
        const auto p = reinterpret_cast<std::uintptr_t>(s.data());
        return ((p >> 3) ^ (p >> 9) ^ s.size()) & (kMemoSlots - 1);
    }
};

}  // namespace arvo::costing::rows
