/*
 * Turns Criteria and a SortOrder into parameterised SQLite statements over one catalogue table,
 * and runs them for a row count, a page of rows or one record's position. Criteria::whereClause
 * resolves each field through the table definition and appends bound values to the caller's vector
 * in the order their placeholders appear. ListQuery joins that clause to orderBy, which appends
 * the key fields not already sorted on so the order is total. Contains conditions call the
 * arvo_upper SQL function, which the constructor registers on the connection before any query
 * runs. The row count is cached until setCriteria replaces the criteria.
 */
#include "maintenance/ListQuery.h"

#include <QString>
#include <algorithm>
#include <sqlite3.h>

namespace arvo::maint {

namespace {

// Body of arvo_upper: NULL stays NULL, and other values are read as UTF-8 text and returned
// upper-cased. SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because `out` is
// destroyed when this function returns.
void upperFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    int bytes = sqlite3_value_bytes(argv[0]);
    // Pure ASCII needs no Unicode tables: upper-case in place.
    bool ascii = std::all_of(text, text + bytes, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string out;
    if (ascii) {
        out.assign(text, static_cast<size_t>(bytes));
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else {
        // Non-ASCII text goes through the same Qt upper-casing as upperText, so a column and a
        // pattern built by containsPattern are compared in the same case.
        out = QString::fromUtf8(text, bytes).toUpper().toStdString();
    }
    sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// The LIKE escape character; containsPattern escapes with the same backslash, so the two must
// change together.
const char* const kEscape = "\\";

}  // namespace

std::string upperText(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }

// Upper-cases first, then escapes: "50%" becomes "%50\%%", which matches only text holding a
// literal "50%".
std::string containsPattern(const std::string& text) {
    std::string out = "%";
    for (char c : upperText(text)) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    out += '%';
    return out;
}

// A double truncates toward zero (12.9 gives 12); text, NULL or any other alternative gives 0.
std::int64_t integerValue(const db::Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return 0;
}

// A failed registration surfaces as db::Error with the SQLite result code.
void registerTextFunctions(db::Database& db) {
    int rc = sqlite3_create_function_v2(db.handle(), "arvo_upper", 1,
                                        SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                        &upperFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw db::Error("Cannot register the text functions", rc);
}

Criteria& Criteria::equals(std::string field, db::Value value) {
    conditions_.push_back({std::move(field), Op::Equals, std::move(value), {}, {}});
    return *this;
}

Criteria& Criteria::contains(std::string field, const std::string& text) {
    // An empty text adds no condition, so a blank contains field does not narrow the list; blank()
    // is the way to find empty fields.
    if (!text.empty()) conditions_.push_back({std::move(field), Op::Contains, db::Value(text), {}, {}});
    return *this;
}

Criteria& Criteria::blank(std::string field) {
    conditions_.push_back({std::move(field), Op::Blank, {}, {}, {}});
    return *this;
}

// The select text is placed into the statement as written; only `field` is checked against the
// catalogue.
Criteria& Criteria::inSelect(std::string field, std::string select, std::vector<db::Value> params) {
    conditions_.push_back({std::move(field), Op::InSelect, {}, std::move(select), std::move(params)});
    return *this;
}

// Conditions are joined with AND. For example, equals("FacilityID", 3) then contains("Name", "ab")
// gives a WHERE clause of FacilityID = ? AND arvo_upper(Name) LIKE ?, with both columns quoted and
// [3, "%AB%"] appended to params.
std::string Criteria::whereClause(const store::TableDef& def, std::vector<db::Value>& params,
                                  const std::string& qualifier) const {
    std::string sql;
    for (const Condition& c : conditions_) {
        // Throws for a field the table does not have: no other text reaches
        // the statement.
        std::string column = qualifier + db::Database::quote(def.field(c.field).name);
        sql += sql.empty() ? " WHERE " : " AND ";
        switch (c.op) {
            case Op::Equals:
                sql += column + " = ?";
                params.push_back(c.value);
                break;
            case Op::Contains:
                sql += "arvo_upper(" + column + ") LIKE ? ESCAPE '" + kEscape + "'";
                // The pattern is built here, at query time, from the raw text that contains()
                // stored.
                params.push_back(db::Value(containsPattern(std::get<std::string>(c.value))));
                break;
            case Op::Blank:
                // Blank matches a NULL as well as an empty text.
                sql += "(" + column + " IS NULL OR " + column + " = '')";
                break;
            case Op::InSelect:
                sql += column + " IN (" + c.select + ")";
                // The subselect's parameters are inserted at this point so they line up with the ?
                // marks inside it.
                params.insert(params.end(), c.params.begin(), c.params.end());
                break;
        }
    }
    return sql;
}

ListQuery::ListQuery(db::Database& db, const store::TableDef& def, std::vector<std::string> key, SortOrder order)
    : db_(db), def_(def), key_(std::move(key)) {
    // An unknown key field throws here. keyColumns_ holds positions in catalogue order, which is
    // also the column order of rows().
    for (const auto& k : key_) keyColumns_.push_back(def_.fieldIndex(def_.field(k).name));
    setOrder(std::move(order));
    registerTextFunctions(db_);
}

void ListQuery::setCriteria(Criteria criteria) {
    std::vector<db::Value> unused;
    // Building the clause into a throwaway vector validates every field now. criteria_ is assigned
    // only afterwards, so a throw leaves the previous criteria and count in place.
    criteria.whereClause(def_, unused);  // refuses unknown fields now, not at the next page
    criteria_ = std::move(criteria);
    // The count depends only on the criteria, so it is reset here and not in setOrder.
    count_.reset();
}

void ListQuery::setOrder(SortOrder order) {
    // Each name is replaced by its catalogue spelling, and an unknown field throws before order_
    // changes.
    for (auto& k : order) k.field = def_.field(k.field).name;
    order_ = std::move(order);
}

std::string ListQuery::fromWhere(std::vector<db::Value>& params) const {
    return " FROM " + def_.quotedName() + criteria_.whereClause(def_, params);
}

// For example, order [Name descending] with key [FacilityID, ItemID] gives ORDER BY Name DESC,
// FacilityID ASC, ItemID ASC, with the names quoted.
std::string ListQuery::orderBy() const {
    // The key fields break every tie, so pages never overlap or skip rows.
    std::string sql;
    auto add = [&](const std::string& field, bool desc) {
        sql += sql.empty() ? " ORDER BY " : ", ";
        sql += db::Database::quote(field) + (desc ? " DESC" : " ASC");
    };
    for (const auto& k : order_) add(k.field, k.descending);
    for (const auto& k : key_)
        if (std::none_of(order_.begin(), order_.end(), [&](const SortKey& s) { return s.field == k; })) add(k, false);
    return sql;
}

std::string ListQuery::selectSql() const {
    std::vector<db::Value> params;
    return "SELECT " + store::columnList(def_) + fromWhere(params) + orderBy();
}

std::vector<db::Value> ListQuery::parameters() const {
    std::vector<db::Value> params;
    fromWhere(params);
    return params;
}

std::int64_t ListQuery::count() {
    if (!count_) {
        std::vector<db::Value> params;
        auto st = db_.prepare("SELECT COUNT(*)" + fromWhere(params));
        for (size_t i = 0; i < params.size(); ++i) st.bind(static_cast<int>(i + 1), params[i]);
        // COUNT(*) yields one row; 0 is used if the step returns none.
        count_ = st.step() ? st.getInt(0) : 0;
    }
    return *count_;
}

std::vector<std::vector<db::Value>> ListQuery::rows(std::int64_t offset, int limit) {
    std::vector<db::Value> params;
    // LIMIT and OFFSET are bound after the criteria parameters because they come last in the text.
    auto st = db_.prepare("SELECT " + store::columnList(def_) + fromWhere(params) + orderBy() + " LIMIT ? OFFSET ?");
    int i = 0;
    for (const auto& p : params) st.bind(++i, p);
    st.bind(++i, static_cast<std::int64_t>(limit));
    st.bind(++i, offset);
    std::vector<std::vector<db::Value>> out;
    const int n = st.columnCount();
    while (st.step()) {
        std::vector<db::Value> row;
        row.reserve(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) row.push_back(st.getValue(c));
        out.push_back(std::move(row));
    }
    return out;
}

// ROW_NUMBER over the same ordering numbers the filtered rows as the pages show them, and the
// outer WHERE picks the record by its key. substr(1) drops the leading space of orderBy's text.
// For example, rn 51 returns 50, which is the first row of the second page when pages hold 50
// rows.
std::optional<std::int64_t> ListQuery::rowOf(const std::vector<db::Value>& key) {
    // A key of the wrong length returns nothing without running a query.
    if (key.size() != key_.size()) return std::nullopt;
    std::vector<db::Value> params;
    std::string keys;
    for (const auto& k : key_) keys += ", " + db::Database::quote(k);
    std::string sql = "SELECT rn FROM (SELECT ROW_NUMBER() OVER (" + orderBy().substr(1) + ") AS rn" + keys +
                      fromWhere(params) + ")";
    for (size_t i = 0; i < key_.size(); ++i) {
        sql += i == 0 ? " WHERE " : " AND ";
        sql += db::Database::quote(key_[i]) + " = ?";
    }
    auto st = db_.prepare(sql);
    int i = 0;
    for (const auto& p : params) st.bind(++i, p);
    for (const auto& k : key) st.bind(++i, k);
    if (!st.step()) return std::nullopt;
    return st.getInt(0) - 1;
}

}  // namespace arvo::maint
