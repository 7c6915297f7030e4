/*
 * Loads a prepared statement's rows into a QueryTableModel, then checks its size, its headers
 * (column names unless overridden) and a column formatter.
 */
#include <gtest/gtest.h>

#include "platform/Money.h"
#include "platform/gui/QueryTableModel.h"

using namespace arvo;

TEST(QueryTableModel, ShowsRowsOfACoreQueryWithHeadersAndFormatters) {
    auto db = db::Database::memory();
    db.exec("CREATE TABLE t (ItemID REAL, ItemName TEXT, Price INTEGER);"
            "INSERT INTO t VALUES (12345678901234, 'Cola', 12500), (2.5, NULL, NULL)");
    auto st = db.prepare("SELECT ItemID, ItemName, Price FROM t ORDER BY ItemID DESC");
    QueryTableModel m;
    m.load(st);
    m.setHeader(2, "Price 1");
    // Only integer values are formatted: 12500 units become "$1.25" (10000 units to the currency
    // unit), and the NULL price is not an int64, so it shows as an empty string.
    m.setFormatter(2, [](const db::Value& v) {
        auto* u = std::get_if<std::int64_t>(&v);
        return u ? QString::fromStdString(Money::fromUnits(*u).toCurrency()) : QString();
    });
    ASSERT_EQ(m.rowCount(), 2);
    ASSERT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "ItemID");
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Price 1");
    // Rows follow the query's DESC order, so the large REAL comes first and is expected in full,
    // with no exponent.
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), "12345678901234");
    EXPECT_EQ(m.data(m.index(0, 2)).toString(), "$1.25");
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), "2.5");
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), "");
    EXPECT_EQ(m.data(m.index(1, 2)).toString(), "");
}
