/*
 * Shows history rows as a seven-column Qt table that reveals them kPage rows at a time through
 * canFetchMore and fetchMore. showAll reveals the rest at once. shown_ counts the rows the view
 * has been told about, and rows_ keeps all of them.
 */
#include "maintenance/gui/HistoryModel.h"

#include <algorithm>

#include "maintenance/gui/ItemText.h"

namespace arvo::maint {

void HistoryModel::set(std::vector<HistoryRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    // A reset shows at most one page, and an empty list shows no rows.
    shown_ = std::min<int>(kPage, static_cast<int>(rows_.size()));
    endResetModel();
}

void HistoryModel::showAll() {
    if (shown_ < static_cast<int>(rows_.size())) {
        // Announces only the hidden rows, from shown_ to the last row.
        beginInsertRows({}, shown_, static_cast<int>(rows_.size()) - 1);
        shown_ = static_cast<int>(rows_.size());
        endInsertRows();
    }
}

// Valid parents get no rows or columns, which keeps the model flat.
int HistoryModel::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : shown_; }

int HistoryModel::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : 7; }

bool HistoryModel::canFetchMore(const QModelIndex& p) const {
    return !p.isValid() && shown_ < static_cast<int>(rows_.size());
}

void HistoryModel::fetchMore(const QModelIndex& p) {
    if (p.isValid()) return;
    // Takes one page or whatever remains, whichever is smaller.
    const int more = std::min<int>(kPage, static_cast<int>(rows_.size()) - shown_);
    beginInsertRows({}, shown_, shown_ + more - 1);
    shown_ += more;
    endInsertRows();
}

QVariant HistoryModel::data(const QModelIndex& i, int role) const {
    if (!i.isValid()) return {};
    // Date and transaction are left-aligned; the numeric columns are right-aligned.
    if (role == Qt::TextAlignmentRole)
        return int((i.column() <= 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const HistoryRow& r = rows_[static_cast<size_t>(i.row())];
    switch (i.column()) {
        case 0: return QLocale().toString(toQDateTime(r.DateTime), QLocale::ShortFormat);
        case 1: return QString::fromStdString(r.Descriptor);
        case 2: return quantity4(r.Quantity);
        // A row without an amount shows an empty cell.
        case 3: return r.Amount ? money4(*r.Amount) : QString();
        case 4: return quantity4(r.QtyOnHand);
        case 5: return money4(r.CostPer);
        default: return money4(r.TotalAmt);
    }
}

QVariant HistoryModel::headerData(int s, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const h[] = {"Date/Time", "Transaction", "Quantity", "Amount",
                                    "Qty On Hand", "Cost Per Unit", "Total Amount"};
    return h[s];
}

}  // namespace arvo::maint
