/*
 * Keeps the loaded ledger headers in rows_ and grows them a page at a time. reload() resets to the
 * stored count and the first page. fetchMore() appends the page that follows the last loaded
 * header, and atEnd_ stops further fetches once a page comes back short. fetchTo() calls
 * fetchMore() until a wanted row is loaded. data() and headerData() format the three display
 * columns.
 */
#include "entry/gui/LedgerTableModel.h"

#include <QDateTime>

namespace arvo {

LedgerTableModel::LedgerTableModel(db::Database& db, QObject* parent) : QAbstractTableModel(parent), pager_(db) {}

void LedgerTableModel::reload() {
    beginResetModel();
    rows_.clear();
    total_ = pager_.count();
    rows_ = pager_.page(std::nullopt, kPage);
    // A page shorter than kPage means nothing follows, e.g. 100 headers < 256 sets atEnd_. An
    // exactly full last page leaves it false, so the next fetchMore gets an empty page and sets it
    // there.
    atEnd_ = static_cast<int>(rows_.size()) < kPage;
    endResetModel();
}

void LedgerTableModel::fetchTo(int row) {
    while (row >= rowCount() && canFetchMore({})) fetchMore({});
}

int LedgerTableModel::rowOf(std::int64_t ledgerId) const {
    // Scans only the rows loaded so far, so an entry beyond them gives -1 even though it exists.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].LedgerID == ledgerId) return static_cast<int>(i);
    return -1;
}

int LedgerTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LedgerTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

bool LedgerTableModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_; }

void LedgerTableModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || atEnd_) return;
    std::optional<costing::LedgerHeader> last;
    // The page after the last loaded header; with no rows loaded, last stays empty and the first
    // page is read.
    if (!rows_.empty()) last = rows_.back();
    auto more = pager_.page(last, kPage);
    atEnd_ = static_cast<int>(more.size()) < kPage;
    if (more.empty()) return;
    const int first = rowCount();
    // New rows are numbered after the loaded ones, e.g. 256 loaded plus 10 more inserts rows
    // 256..265.
    beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
    for (auto& h : more) rows_.push_back(std::move(h));
    endInsertRows();
}

QString LedgerTableModel::timeText(const OptTimestamp& t) {
    if (!t) return {};
    return toQDateTime(*t).toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

QVariant LedgerTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const auto& h = rows_[static_cast<size_t>(index.row())];
    switch (index.column()) {
    case 0: return timeText(h.DateTime);
    case 1: return timeText(h.EntryDateTime);
    default: return QString::fromStdString(h.Descriptor);
    }
}

QVariant LedgerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers count from 1, matching the record number shown as row + 1.
    if (orientation == Qt::Vertical) return section + 1;
    static const char* names[] = {"Transaction Date And Time", "Entry Date And Time", "Descriptor"};
    return section >= 0 && section < 3 ? QVariant(QString(names[section])) : QVariant();
}

}  // namespace arvo
