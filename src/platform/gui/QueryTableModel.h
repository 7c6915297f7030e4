// QueryTableModel: the one table model through which the GUI's grids show
// the results of core queries. It holds the rows of a finished query (grids
// show lists the core has already chosen and ordered); columns can be given
// a header and a formatter, for money or timestamps say.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "platform/Database.h"

namespace arvo {

class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using Formatter = std::function<QString(const db::Value&)>;

    explicit QueryTableModel(QObject* parent = nullptr);

    // Runs the statement to its end and shows its rows (replacing any).
    void load(db::Statement& statement);

    void setHeader(int column, const QString& text);
    void setFormatter(int column, Formatter f);
    const db::Value& value(int row, int column) const { return rows_[row][column]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Display text of a value without a formatter: whole numbers without
    // decimals, others as they are, NULL as empty.
    static QString plainText(const db::Value& v);

private:
    std::vector<QString> headers_;
    std::vector<Formatter> formatters_;
    std::vector<std::vector<db::Value>> rows_;
};

}  // namespace arvo
