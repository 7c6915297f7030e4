// The program-wide costing system: which of the three valuations the windows
// and reports show. All three are always kept; this only selects one.
// Read from General/CostingSystem at start-up, changed by the Preferences
// window's Apply, and overridable for one arvoinv call (--costing).
#pragma once

namespace arvo {

enum class Costing { FIFO = 0, LIFO = 1, Average = 2 };

Costing costingSystem();
void setCostingSystem(Costing c);
// Maps the stored integer; anything unknown reads as FIFO.
Costing costingFromInt(int value);

}  // namespace arvo
