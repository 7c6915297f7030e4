// The item window's "In Stock History" grid: the item's FIFO or LIFO cost
// layers, oldest first (quantity, cost per unit, amount).
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "costing/CostLayers.h"

namespace arvo::maint {

class LayerModel : public QAbstractTableModel {
public:
    void set(std::vector<costing::Layer> rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<costing::Layer> rows_;
};

}  // namespace arvo::maint
