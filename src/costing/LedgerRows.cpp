/*
 * Turns ledger lines into named column values and back. addValues appends a value set's seven
 * fields to a Row. insertSql and updateSql then build statements whose numbered parameters follow
 * the Row's order, and bindRow binds the Row in that same order. fieldsOf keeps one set of field
 * names per prefix and amount word, so Row names can point at it. Columns reads a result row by
 * name, trying cheap position and address checks before hash lookups, while valueColumns and
 * readValues pair a select list with a positional reader.
 */
#include "costing/LedgerRows.h"

#include <cmath>

#include <cctype>
#include <map>

namespace arvo::costing::rows {

namespace {
// The cast through unsigned char keeps bytes above 127 from reaching std::tolower as negative
// values.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

// Example: prefix "FromOld" with "TotalAmt" gives FromOldQty, FromOldCostPerFifo and so on through
// FromOldTotalAmtAvg; the amount word appears only in the three total fields.
ValueFields valueFields(std::string_view prefix, std::string_view amtWord) {
    std::string p(prefix), a(amtWord);
    return {p + "Qty",           p + "CostPerFifo", p + "CostPerLifo", p + "CostPerAvg",
            p + a + "Fifo",      p + a + "Lifo",    p + a + "Avg"};
}

const ValueFields& fieldsOf(std::string_view prefix, std::string_view amtWord) {
    // std::map nodes never move, so a returned reference stays valid after later inserts add other
    // pairs.
    static std::map<std::string, ValueFields, std::less<>> cache;
    std::string key = std::string(prefix) + "|" + std::string(amtWord);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, valueFields(prefix, amtWord)).first;
    return it->second;
}

void addValues(Row& row, const ValueFields& f, const ValueSet& v, bool withQty) {
    if (withQty) row.emplace_back(f.qty, number(v.Qty));
    row.emplace_back(f.costFifo, money(v.CostPerFifo));
    row.emplace_back(f.costLifo, money(v.CostPerLifo));
    row.emplace_back(f.costAvg, money(v.CostPerAvg));
    row.emplace_back(f.amtFifo, money(v.AmtFifo));
    row.emplace_back(f.amtLifo, money(v.AmtLifo));
    row.emplace_back(f.amtAvg, money(v.AmtAvg));
}

// Parameter numbers follow the row's order, so bindRow with its default first of 1 fills them.
std::string insertSql(const std::string& quotedTable, const Row& row) {
    std::string cols, params;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i) {
            cols += ", ";
            params += ", ";
        }
        cols += db::Database::quote(row[i].first);
        params += "?" + std::to_string(i + 1);
    }
    return "INSERT INTO " + quotedTable + " (" + cols + ") VALUES (" + params + ")";
}

// The row's values take ?1 to ?n and the keys continue from ?n+1; for example, a two-field row
// with one key binds that key as ?3, at the number bindRow returns.
std::string updateSql(const std::string& quotedTable, const Row& row, const std::vector<std::string>& keys) {
    std::string sql = "UPDATE " + quotedTable + " SET ";
    int n = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i) sql += ", ";
        sql += db::Database::quote(row[i].first) + " = ?" + std::to_string(++n);
    }
    sql += " WHERE ";
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i) sql += " AND ";
        sql += db::Database::quote(keys[i]) + " = ?" + std::to_string(++n);
    }
    return sql;
}

int bindRow(db::Statement& st, const Row& row, int first) {
    // Binds by position and ignores the names, so the row must be the one the SQL was built from.
    for (const auto& [name, value] : row) st.bind(first++, value);
    return first;
}

// A duplicate column name keeps its first column in both maps, since emplace does not overwrite.
Columns::Columns(const db::Statement& st) : st_(st) {
    for (int c = 0; c < st.columnCount(); ++c) {
        index_.emplace(lower(st.columnName(c)), c);
        exact_.emplace(st.columnName(c), c);
        names_.push_back(st.columnName(c));
    }
}

// Tries, in order: the column after the last one found, the memo slot for the caller's string
// address, the exact-name map, then the lower-case map. A case-blind hit updates neither next_ nor
// the memo, so a differently cased name builds a lower-case copy on every call.
int Columns::at(std::string_view field) const {
    if (next_ < names_.size() && names_[next_] == field) return static_cast<int>(next_++);
    Memo& m = memo_[memoSlot(field)];
    if (m.column >= 0 && m.data == field.data() && m.size == field.size() && names_[static_cast<size_t>(m.column)] == field) {
        next_ = static_cast<size_t>(m.column) + 1;
        return m.column;
    }
    if (auto e = exact_.find(field); e != exact_.end()) {
        next_ = static_cast<size_t>(e->second) + 1;
        m = {field.data(), field.size(), e->second};
        return e->second;
    }
    auto it = index_.find(lower(field));
    return it == index_.end() ? -1 : it->second;
}

double Columns::number(std::string_view field) const {
    int c = at(field);
    // A missing column reads as 0, as text() gives an empty string, rather than failing.
    return c < 0 ? 0 : st_.getDouble(c);
}

std::int64_t Columns::integer(std::string_view field) const {
    int c = at(field);
    return c < 0 ? 0 : st_.getInt(c);
}

Money Columns::money(std::string_view field) const { return Money::fromUnits(integer(field)); }

std::string Columns::text(std::string_view field) const {
    int c = at(field);
    return c < 0 ? std::string() : st_.getText(c);
}

OptTimestamp Columns::timestamp(std::string_view field) const {
    int c = at(field);
    // A missing column and an SQL NULL both give no timestamp.
    if (c < 0 || st_.isNull(c)) return std::nullopt;
    return st_.getInt(c);
}

ValueSet Columns::values(const ValueFields& f) const {
    ValueSet v;
    v.Qty = number(f.qty);
    v.CostPerFifo = money(f.costFifo);
    v.CostPerLifo = money(f.costLifo);
    v.CostPerAvg = money(f.costAvg);
    v.AmtFifo = money(f.amtFifo);
    v.AmtLifo = money(f.amtLifo);
    v.AmtAvg = money(f.amtAvg);
    return v;
}

std::string valueColumns(std::string_view prefix, std::string_view amtWord, std::string_view alias) {
    return valueColumns(valueFields(prefix, amtWord), alias);
}

std::string valueColumns(const ValueFields& f, std::string_view alias) {
    std::string out;
    for (const auto* c : {&f.qty, &f.costFifo, &f.costLifo, &f.costAvg, &f.amtFifo, &f.amtLifo, &f.amtAvg})
        out += (out.empty() ? "" : ", ") + std::string(alias) + "." + db::Database::quote(*c);
    return out;
}

ValueSet readValues(const db::Statement& st, int first) {
    ValueSet v;
    // Qty is read as a double; the six money values are integer units.
    v.Qty = st.getDouble(first);
    v.CostPerFifo = Money::fromUnits(st.getInt(first + 1));
    v.CostPerLifo = Money::fromUnits(st.getInt(first + 2));
    v.CostPerAvg = Money::fromUnits(st.getInt(first + 3));
    v.AmtFifo = Money::fromUnits(st.getInt(first + 4));
    v.AmtLifo = Money::fromUnits(st.getInt(first + 5));
    v.AmtAvg = Money::fromUnits(st.getInt(first + 6));
    return v;
}

double physicalQuantityAfter(double oldQty, double count) {
    const double d = count - oldQty;
    // Example: oldQty 10 and count 7.5 give d = -2.5 and 10 - 2.5 = 7.5; the result is rebuilt
    // from oldQty and the difference, as the posting computes it, not copied from the count.
    return d > 0 ? oldQty + d : oldQty - std::fabs(d);
}

}  // namespace arvo::costing::rows
