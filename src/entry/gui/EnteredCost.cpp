/*
 * Wraps an edit so that only the user's edits count: set() raises setting_ while it writes, so the
 * changed handler skips that write, and entered() yields a value only after a user change.
 */
#include "entry/gui/EnteredCost.h"

#include "controls/TBrellinEdit.h"
#include "costing/LedgerTypes.h"

namespace arvo {

EnteredCost::EnteredCost(TBrellinEdit* field, QObject* parent) : QObject(parent), field_(field) {
    connect(field_, &TBrellinEdit::changed, this, [this] {
        if (!setting_) changed_ = true;
    });
}

void EnteredCost::set(double value) {
    setting_ = true;
    field_->setAsFloat(value);
    setting_ = false;
}

void EnteredCost::reset() {
    set(0);
    changed_ = false;
}

void EnteredCost::show(Money stored) {
    // Any stored cost other than the marker counts as entered.
    changed_ = stored != costing::currentCostMarker();
    set(changed_ ? stored.toDouble() : 0);
}

std::optional<Money> EnteredCost::entered() const {
    if (!changed_) return std::nullopt;
    return Money::fromDouble(field_->AsFloat());
}

}  // namespace arvo
