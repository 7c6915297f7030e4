/*
 * Holds the one process-wide costing choice, FIFO until set, and maps the stored setting's integer
 * to it.
 */
#include "config/CostingSystem.h"

namespace arvo {

namespace {
Costing current = Costing::FIFO;
}

Costing costingSystem() { return current; }
void setCostingSystem(Costing c) { current = c; }

Costing costingFromInt(int value) {
    switch (value) {
    case 1: return Costing::LIFO;
    case 2: return Costing::Average;
    default: return Costing::FIFO;
    }
}

}  // namespace arvo
