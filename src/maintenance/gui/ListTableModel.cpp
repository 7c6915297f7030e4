/*
 * Serves a ListQuery to Qt views in pages of kPageRows rows, read on demand by page() and kept in
 * a least-recently-used cache of at most kPagesKept pages. The row count is fixed at construction
 * and at each reload by countRows(). value() maps a grid row to its page and offset, and data()
 * turns that value into text by field type. Cache and count are refreshed only by reload(), so it
 * must follow any change to the query's criteria or table.
 */
#include "maintenance/gui/ListTableModel.h"

#include <cmath>

#include "platform/DateTime.h"
#include "platform/Money.h"
#include "store/TableAccess.h"

namespace arvo::maint {

ListTableModel::ListTableModel(std::unique_ptr<ListQuery> query, QObject* parent)
    : QAbstractTableModel(parent), query_(std::move(query)) {
    countRows();
}

// Example: a 40-row list leaves page 0 short, so rows_ becomes 40 with no count query. A list of
// exactly 64 rows fills the page, so query_->count() is asked.
void ListTableModel::countRows() {
    // The first page is read anyway to show the first screen; when it is
    // short it is the whole list and no count is needed.
    const Page& first = page(0);
    rows_ = static_cast<std::int64_t>(first.size()) < kPageRows ? static_cast<std::int64_t>(first.size())
                                                                 : query_->count();
}

ListTableModel::~ListTableModel() = default;

void ListTableModel::reload() {
    beginResetModel();
    // Pages and their recency list are cleared together, so no map entry points at a removed list
    // node.
    pages_.clear();
    recent_.clear();
    pagesRead_ = 0;
    query_->setCriteria(query_->criteria());  // forgets the count
    countRows();
    endResetModel();
}

// On a hit, the page's node is spliced to the front of recent_, which keeps the stored iterator
// valid. On a miss with 32 pages held, the least recent page (the back of recent_) is erased
// first. The page is then read from offset number*64.
const ListTableModel::Page& ListTableModel::page(std::int64_t number) const {
    if (auto it = pages_.find(number); it != pages_.end()) {
        recent_.splice(recent_.begin(), recent_, it->second.second);
        return it->second.first;
    }
    if (pages_.size() >= kPagesKept) {
        pages_.erase(recent_.back());
        recent_.pop_back();
    }
    recent_.push_front(number);
    ++pagesRead_;
    auto& entry = pages_[number];
    entry.first = query_->rows(number * kPageRows, kPageRows);
    entry.second = recent_.begin();
    return entry.first;
}

// Example: row 130 lies in page 2 (130/64) at index 2 (130%64), so that page is read from offset
// 128. Rows or columns out of range give a shared empty value.
const db::Value& ListTableModel::value(int row, int column) const {
    static const db::Value none;
    if (row < 0 || row >= rows_ || column < 0 || column >= columnCount()) return none;
    const Page& p = page(row / kPageRows);
    const size_t r = static_cast<size_t>(row % kPageRows);
    // The table changed under the grid (rows deleted since the count): blank.
    if (r >= p.size()) return none;
    return p[r][static_cast<size_t>(column)];
}

std::vector<db::Value> ListTableModel::key(int row) const {
    std::vector<db::Value> out;
    // Values follow the query's key-column order; a row out of range gives empty values.
    for (int c : query_->keyColumns()) out.push_back(value(row, c));
    return out;
}

int ListTableModel::column(const std::string& field) const { return query_->definition().fieldIndex(field); }

int ListTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

int ListTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(query_->definition().fields.size());
}

// Strings are shown unchanged whatever the field type. Integer money is in units and shown with
// two decimals, and a nonzero logical reads "True". Other integers are plain numbers, and doubles
// go through numberText.
QString ListTableModel::displayText(const store::FieldDef& field, const db::Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return {};
    if (const auto* s = std::get_if<std::string>(&v)) return QString::fromStdString(*s);
    switch (field.type) {
        case store::FieldType::Money:
            if (const auto* i = std::get_if<std::int64_t>(&v)) return QString::fromStdString(Money::fromUnits(*i).toString(2));
            break;
        case store::FieldType::Timestamp:
            if (const auto* i = std::get_if<std::int64_t>(&v))
                return QString::fromStdString(formatTimestamp(*i));
            break;
        case store::FieldType::Logical:
            if (const auto* i = std::get_if<std::int64_t>(&v)) return *i ? "True" : "False";
            break;
        default:
            break;
    }
    if (const auto* i = std::get_if<std::int64_t>(&v)) return QString::number(*i);
    return QString::fromStdString(store::numberText(std::get<double>(v)));
}

QVariant ListTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto& field = query_->definition().fields[static_cast<size_t>(index.column())];
    if (role == Qt::DisplayRole) return displayText(field, value(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole) {
        switch (field.type) {
            case store::FieldType::Alpha:
            case store::FieldType::Memo:
            case store::FieldType::Timestamp:
            case store::FieldType::Logical:
                return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            default:
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    return {};
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers number the rows from 1.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columnCount()) return {};
    return QString::fromStdString(query_->definition().fields[static_cast<size_t>(section)].name);
}

}  // namespace arvo::maint
