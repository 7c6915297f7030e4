// EnteredCost: a window's "Cost Per" field whose value counts only once the
// user has changed it. Until then the item's own cost per unit applies and a
// line stores the marker for it (currentCostMarker()); a value set from code
// (showing a line, clearing the panel) is not a change.
#pragma once

#include <QObject>
#include <optional>

#include "platform/Money.h"

namespace arvo {

class TBrellinEdit;

class EnteredCost : public QObject {
    Q_OBJECT

public:
    EnteredCost(TBrellinEdit* field, QObject* parent);

    // 0 and untouched.
    void reset();
    // A stored line's cost: the marker shows as an untouched 0.
    void show(Money stored);
    // The cost the user typed; nothing while untouched.
    std::optional<Money> entered() const;

private:
    void set(double value);

    TBrellinEdit* field_;
    bool changed_ = false;
    bool setting_ = false;
};

}  // namespace arvo
