// The grid of an entry window: the lines of its EntryDraft, one row each,
// with columns the window describes. Adding, changing or removing a line
// touches that row only, so the ten-thousandth line costs what the first did.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <vector>

#include "costing/CostingMath.h"
#include "entry/EntryDraft.h"

namespace arvo {

class EntryLinesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString header;
        std::function<QString(const costing::LedgerLine&)> text;
    };

    // Columns of one kind of line L, by field: an item number, a plain
    // integer, text, a quantity, money; the last two also of a value set's
    // field (the line's Old or New quantity, a total).
    template <class L>
    static Column itemColumn(QString header, double L::*field) {
        return {std::move(header), [field](const costing::LedgerLine& l) {
                    return QString::fromStdString(costing::itemIdText(std::get<L>(l).*field));
                }};
    }
    template <class L>
    static Column numberColumn(QString header, int L::*field) {
        return {std::move(header), [field](const costing::LedgerLine& l) { return QString::number(std::get<L>(l).*field); }};
    }
    template <class L>
    static Column textColumn(QString header, std::string L::*field) {
        return {std::move(header),
                [field](const costing::LedgerLine& l) { return QString::fromStdString(std::get<L>(l).*field); }};
    }
    template <class L>
    static Column qtyColumn(QString header, double L::*field) {
        return {std::move(header), [field](const costing::LedgerLine& l) { return qtyText(std::get<L>(l).*field); }};
    }
    template <class L>
    static Column moneyColumn(QString header, Money L::*field) {
        return {std::move(header), [field](const costing::LedgerLine& l) { return moneyText(std::get<L>(l).*field); }};
    }
    template <class L>
    static Column qtyColumn(QString header, costing::ValueSet L::*set) {
        return {std::move(header), [set](const costing::LedgerLine& l) { return qtyText((std::get<L>(l).*set).Qty); }};
    }
    template <class L>
    static Column moneyColumn(QString header, costing::ValueSet L::*set, Money costing::ValueSet::*field) {
        return {std::move(header),
                [set, field](const costing::LedgerLine& l) { return moneyText((std::get<L>(l).*set).*field); }};
    }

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
