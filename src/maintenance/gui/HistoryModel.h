// The item window's History grid: every movement of the item at its
// facility (maintenance/ItemMaint.h, itemHistory), read by one query and
// shown a page at a time as the grid scrolls.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "maintenance/ItemMaint.h"

namespace arvo::maint {

class HistoryModel : public QAbstractTableModel {
public:
    void set(std::vector<HistoryRow> rows);
    // Every row at once (the window opens on the newest movement).
    void showAll();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static constexpr int kPage = 200;
    std::vector<HistoryRow> rows_;
    int shown_ = 0;
};

}  // namespace arvo::maint
