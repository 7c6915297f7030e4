// The purchase order windows as the ledger window opens them: the purchase
// order window, and purchase order receiving on the ledger's service.
//
//   TfrmArvoInventoryLedger w(inv, this);
//   w.purchaseOrders = purchaseOrderWindows();
#pragma once

#include "entry/gui/TfrmArvoInventoryLedger.h"

namespace arvo {

TfrmArvoInventoryLedger::PurchaseOrderWindows purchaseOrderWindows();

}  // namespace arvo
