// The grid of an entry window: the lines of its EntryDraft, one row each,
// with columns the window describes. Adding, changing or removing a line
// touches that row only, so the ten-thousandth line costs what the first did.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <vector>

#include "entry/EntryDraft.h"

namespace arvo {

class EntryLinesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString header;
        std::function<QString(const costing::LedgerLine&)> text;
    };

    EntryLinesModel(entry::EntryDraft& draft, std::vector<Column> columns, QObject* parent = nullptr);

    // Puts the line into the draft (replacing the same line); returns its row.
    int put(const costing::LedgerLine& line);
    void removeRow(int row);
    // After the draft was filled or emptied as a whole.
    void refill();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Texts of the grids and panels: a quantity with four decimals, money
    // with two decimals and up to four when they are needed.
    static QString qtyText(double q);
    static QString moneyText(Money m);

private:
    entry::EntryDraft& draft_;
    std::vector<Column> columns_;
};

}  // namespace arvo
