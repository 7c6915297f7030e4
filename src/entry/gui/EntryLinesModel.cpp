/*
 * Adapts the EntryDraft to a table view, with one row per draft line and each column's text coming
 * from its Column function. put() and removeRow() wrap the draft's changes in the matching row
 * signals. refill() resets the whole view after the draft was replaced outside the model.
 */
#include "entry/gui/EntryLinesModel.h"

namespace arvo {

EntryLinesModel::EntryLinesModel(entry::EntryDraft& draft, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), draft_(draft), columns_(std::move(columns)) {}

int EntryLinesModel::put(const costing::LedgerLine& line) {
    // A line the draft already holds is replaced in place at its found index, so only that row's
    // cells are redrawn.
    if (auto i = draft_.find(line)) {
        draft_.put(line);
        const int row = static_cast<int>(*i);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return row;
    }
    // A new line is announced as the row at rowCount() as it was before the put, that is, the last
    // row.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    draft_.put(line);
    endInsertRows();
    return row;
}

void EntryLinesModel::removeRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows({}, row, row);
    draft_.remove(static_cast<size_t>(row));
    endRemoveRows();
}

void EntryLinesModel::refill() {
    beginResetModel();
    endResetModel();
}

int EntryLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(draft_.size());
}

int EntryLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant EntryLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Every column after the first is right-aligned.
    if (role == Qt::TextAlignmentRole && index.column() > 0)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    return columns_[static_cast<size_t>(index.column())].text(draft_.at(static_cast<size_t>(index.row())));
}

QVariant EntryLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columnCount()) return {};
    return columns_[static_cast<size_t>(section)].header;
}

// Zero is passed on as positive 0.0, so a negative zero prints as 0.0000 rather than -0.0000.
QString EntryLinesModel::qtyText(double q) { return QString::number(q == 0 ? 0.0 : q, 'f', 4); }

QString EntryLinesModel::moneyText(Money m) {
    // Two decimals unless the third or fourth carries a digit.
    const int decimals = m.units() % 100 != 0 ? 4 : 2;
    return QString::fromStdString(m.toString(decimals));
}

}  // namespace arvo
