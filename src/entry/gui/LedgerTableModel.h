// The ledger window's grid: ledger headers newest first, read in pages as
// the view scrolls (canFetchMore/fetchMore), so a ledger of any size opens
// at once. Columns "Transaction Date And Time", "Entry Date And Time",
// "Descriptor".
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "costing/LedgerTypes.h"
#include "entry/LedgerPager.h"

namespace arvo {

class LedgerTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kPage = 256;

    LedgerTableModel(db::Database& db, QObject* parent = nullptr);

    // Reads the count and the first page again (after an entry was added,
    // removed or re-dated).
    void reload();
    // Reads pages until `row` is loaded (or the ledger ends).
    void fetchTo(int row);
    // The record count m of "Record n of m".
    std::int64_t total() const { return total_; }
    const costing::LedgerHeader& header(int row) const { return rows_[static_cast<size_t>(row)]; }
    // The row of an entry already loaded; -1 when it is not.
    int rowOf(std::int64_t ledgerId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The timestamp as the grids show it: "12/11/2026 9:30:00 AM".
    static QString timeText(const OptTimestamp& t);

private:
    entry::LedgerPager pager_;
    std::vector<costing::LedgerHeader> rows_;
    std::int64_t total_ = 0;
    bool atEnd_ = false;
};

}  // namespace arvo
