// An item's status at a facility, the stored ItemStatus field: an active
// item takes movements; an inactive or dead one takes none, its window
// opens read-only, and copies and lists of live items pass it over.
#pragma once

namespace arvo::store {

enum class ItemState : int { Active = 0, Inactive = 1, Dead = 2 };

// The state a stored ItemStatus value stands for. A value outside the three
// reads as active.
constexpr ItemState itemState(int stored) {
    switch (stored) {
    case static_cast<int>(ItemState::Inactive): return ItemState::Inactive;
    case static_cast<int>(ItemState::Dead): return ItemState::Dead;
    default: return ItemState::Active;
    }
}

// The value an item record stores for a state.
constexpr int storedStatus(ItemState s) { return static_cast<int>(s); }

}  // namespace arvo::store
