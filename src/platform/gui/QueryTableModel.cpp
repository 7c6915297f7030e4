/*
 * Keeps every row of a finished query in memory as vectors of db::Value, with header text and an
 * optional formatter for each column. load fills rows and headers inside one model reset.
 * setHeader and setFormatter then change single columns and tell attached views. data and
 * headerData answer only the display role, so views get text and nothing else.
 */
#include "platform/gui/QueryTableModel.h"

namespace arvo {

QueryTableModel::QueryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset brackets the whole rebuild, so views drop their indexes before rows_ is cleared.
// Headers are always replaced by the statement's column names. formatters_ is only resized, so
// formatters on columns that still exist survive a reload.
void QueryTableModel::load(db::Statement& st) {
    beginResetModel();
    rows_.clear();
    int n = st.columnCount();
    headers_.assign(static_cast<size_t>(n), QString());
    for (int c = 0; c < n; ++c) headers_[c] = QString::fromStdString(st.columnName(c));
    formatters_.resize(static_cast<size_t>(n));
    while (st.step()) {
        std::vector<db::Value> row;
        row.reserve(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) row.push_back(st.getValue(c));
        rows_.push_back(std::move(row));
    }
    // The statement is reset once its rows are read, so it is not left standing at its end.
    st.reset();
    endResetModel();
}

void QueryTableModel::setHeader(int column, const QString& text) {
    // columnCount comes from headers_, so columns can only be set up after a load; out-of-range
    // columns are ignored.
    if (column < 0 || column >= columnCount()) return;
    headers_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void QueryTableModel::setFormatter(int column, Formatter f) {
    if (column < 0 || column >= columnCount()) return;
    formatters_[column] = std::move(f);
    // With no rows, index(0, column) would be invalid, so no change is signalled.
    if (!rows_.empty()) emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a child level, and this model is flat.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

// Integers have no decimals and doubles get up to 15 significant digits, so 2.5 shows "2.5" and
// 1e20 shows "1e+20". Any other alternative of db::Value gives empty text.
QString QueryTableModel::plainText(const db::Value& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return QString::number(*i);
    if (auto* d = std::get_if<double>(&v)) return QString::number(*d, 'g', 15);
    if (auto* s = std::get_if<std::string>(&v)) return QString::fromStdString(*s);
    return {};
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    // The index is not range-checked; it must come from a view of this model.
    const db::Value& v = rows_[index.row()][index.column()];
    const Formatter& f = formatters_[index.column()];
    return f ? f(v) : plainText(v);
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1, so section 0 shows 1.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columnCount()) return {};
    return headers_[section];
}

}  // namespace arvo
