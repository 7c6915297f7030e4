// ListTableModel: the read-only grid model of the list and find windows.
//
// It shows a ListQuery (maintenance/ListQuery.h) and reads it a page at a
// time as the grid asks for rows: rowCount() is the query's count, and a
// row not yet read brings in its page of rows, keeping the few pages most
// recently used. Opening a list of 100,000 items reads one page; jumping to
// the last row reads the last page only.
//
// Display: money fields as decimals with two places, timestamps as date and
// time, logical fields as "True"/"False", identifiers and quantities
// without needless decimals. Column titles are the field names.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "maintenance/ListQuery.h"

namespace arvo::maint {

class ListTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kPageRows = 64;
    static constexpr size_t kPagesKept = 32;

    explicit ListTableModel(std::unique_ptr<ListQuery> query, QObject* parent = nullptr);
    ~ListTableModel() override;

    ListQuery& query() { return *query_; }
    // Reads the query again from its start (after its criteria or order
    // changed, or its table was written).
    void reload();

    // The stored value of a cell; its page is read when needed.
    const db::Value& value(int row, int column) const;
    // The key values of a row (its primary key fields).
    std::vector<db::Value> key(int row) const;
    // The column of a field, or -1.
    int column(const std::string& field) const;
    // How many pages have been read since the last reload (tests, benchmark).
    int pagesRead() const { return pagesRead_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString displayText(const store::FieldDef& field, const db::Value& v);

private:
    using Page = std::vector<std::vector<db::Value>>;
    const Page& page(std::int64_t number) const;
    void countRows();

    std::unique_ptr<ListQuery> query_;
    std::int64_t rows_ = 0;
    mutable std::unordered_map<std::int64_t, std::pair<Page, std::list<std::int64_t>::iterator>> pages_;
    mutable std::list<std::int64_t> recent_;  // most recent first
    mutable int pagesRead_ = 0;
};

}  // namespace arvo::maint
