// ListQuery: the rows of one master table that a list or find window shows,
// read a page at a time.
//
// A window never writes SQL. It describes what it wants as Criteria (field
// equals value, field contains text, field is blank) and an order made of
// the table's own field names; ListQuery turns that into one SELECT whose
// values are all bound parameters. Field names are checked against the
// table catalogue, so neither a criterion nor a column sort can carry text
// of the user's into the statement.
//
// Contains patterns compare without regard to letter case (Unicode upper
// case, so "müller" finds "MÜLLER") and match `%`, `_` and `\` literally:
// a user who types "50%" finds the rows containing "50%", not every row
// containing "50".
//
// Paging: count() gives the number of rows, rows(offset, limit) one page in
// the query's order, rowOf(key) the position of a record. A list of 100,000
// items is never read whole to show its first screen or its last.
//
// Errors: an unknown field throws store::CatalogueError; engine failures are
// db::Error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Database.h"
#include "store/Catalogue.h"

namespace arvo::maint {

// Conditions that must all hold, in the order they were added.
class Criteria {
public:
    enum class Op { Equals, Contains, Blank, InSelect };
    struct Condition {
        std::string field;
        Op op;
        db::Value value;  // Equals: the value; Contains: the text; Blank: unused
        // InSelect: a SELECT of one column written by the core (never from
        // a user's text) and its parameters.
        std::string select;
        std::vector<db::Value> params;
    };

    Criteria& equals(std::string field, db::Value value);
    // Case-insensitive "contains"; an empty text adds nothing.
    Criteria& contains(std::string field, const std::string& text);
    // The field is empty (an empty text or no value at all).
    Criteria& blank(std::string field);
    // The field is among the values of a SELECT the core wrote (with its
    // own bound parameters): conditions on another table, a join's worth.
    Criteria& inSelect(std::string field, std::string select, std::vector<db::Value> params);

    bool empty() const { return conditions_.empty(); }
    const std::vector<Condition>& conditions() const { return conditions_; }

    // The WHERE clause for `def` (empty when there are no conditions) with
    // its parameters appended to `params`. Every field is checked against
    // the table; `qualifier` prefixes each column ("S." for an alias).
    std::string whereClause(const store::TableDef& def, std::vector<db::Value>& params,
                            const std::string& qualifier = "") const;

private:
    std::vector<Condition> conditions_;
};

struct SortKey {
    std::string field;
    bool descending = false;
    bool operator==(const SortKey&) const = default;
};
using SortOrder = std::vector<SortKey>;

// The LIKE pattern of a contains criterion: the text upper-cased, with `%`,
// `_` and the escape character `\` escaped, between two `%`.
std::string containsPattern(const std::string& text);
// Unicode upper case of a UTF-8 text (the same as the SQL function the
// contains criteria use on the column).
std::string upperText(const std::string& text);

// An identifier as stored: some tables keep theirs as numbers (item types),
// others as integers. 0 for an empty value.
std::int64_t integerValue(const db::Value& v);

// Makes the SQL function arvo_upper(text) known to a connection. ListQuery
// does this itself; exposed for code that runs the same SQL directly.
void registerTextFunctions(db::Database& db);

class ListQuery {
public:
    // `key` are the fields that identify a row (its primary key), `order`
    // the initial order. Columns are every field of the table in catalogue
    // order.
    ListQuery(db::Database& db, const store::TableDef& def, std::vector<std::string> key, SortOrder order);

    const store::TableDef& definition() const { return def_; }
    const std::vector<std::string>& keyFields() const { return key_; }
    // Column numbers of the key fields among the table's fields.
    const std::vector<int>& keyColumns() const { return keyColumns_; }

    void setCriteria(Criteria criteria);
    const Criteria& criteria() const { return criteria_; }
    void setOrder(SortOrder order);
    const SortOrder& order() const { return order_; }

    std::int64_t count();
    std::vector<std::vector<db::Value>> rows(std::int64_t offset, int limit);
    // 0-based position of the record with these key values, or nothing when
    // it is not among the rows.
    std::optional<std::int64_t> rowOf(const std::vector<db::Value>& key);

    // The statement text and its parameters (the first page's SELECT without
    // LIMIT), for tests and the benchmark.
    std::string selectSql() const;
    std::vector<db::Value> parameters() const;

private:
    std::string fromWhere(std::vector<db::Value>& params) const;
    std::string orderBy() const;

    db::Database& db_;
    const store::TableDef& def_;
    std::vector<std::string> key_;
    std::vector<int> keyColumns_;
    SortOrder order_;
    Criteria criteria_;
    std::optional<std::int64_t> count_;
};

}  // namespace arvo::maint
