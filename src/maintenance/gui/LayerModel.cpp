/*
 * Presents cost layers as a flat three-column table (quantity, cost per unit, amount), with every
 * cell right-aligned and formatted by the four-decimal helpers of ItemText.h.
 */
#include "maintenance/gui/LayerModel.h"

#include "maintenance/gui/ItemText.h"

namespace arvo::maint {

// All layers are swapped inside a model reset, so attached views drop their old rows and read the
// new ones.
void LayerModel::set(std::vector<costing::Layer> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int LayerModel::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : static_cast<int>(rows_.size()); }

int LayerModel::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : 3; }

QVariant LayerModel::data(const QModelIndex& i, int role) const {
    if (!i.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const auto& l = rows_[static_cast<size_t>(i.row())];
    switch (i.column()) {
        case 0: return quantity4(l.Quantity);
        case 1: return money4(l.CostPerUnit);
        default: return money4(l.Amount);
    }
}

QVariant LayerModel::headerData(int s, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const h[] = {"Quantity", "Cost Per Unit", "Amount"};
    return h[s];
}

}  // namespace arvo::maint
