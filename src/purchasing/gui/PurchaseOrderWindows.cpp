/*
 * Builds the ledger window's two purchase order hooks, each creating its dialog on the ledger's
 * inventory and running it through the ledger's showModal, which the dialog inherits for the
 * windows it opens; receive returns the receiving window's recalculate() result.
 */
#include "purchasing/gui/PurchaseOrderWindows.h"

#include "purchasing/gui/TfrmArvoInventoryPO.h"
#include "purchasing/gui/TfrmArvoInventoryReceivePO.h"

namespace arvo {

TfrmArvoInventoryLedger::PurchaseOrderWindows purchaseOrderWindows() {
    TfrmArvoInventoryLedger::PurchaseOrderWindows w;
    w.list = [](TfrmArvoInventoryLedger& ledger) {
        TfrmArvoInventoryPO list(ledger.InventoryObj, &ledger);
        list.showModal = ledger.showModal;
        ledger.showModal(list);
    };
    w.receive = [](TfrmArvoInventoryLedger& ledger) {
        TfrmArvoInventoryReceivePO r(*ledger.InventoryObj, *ledger.ledger(), &ledger);
        r.showModal = ledger.showModal;
        ledger.showModal(r);
        return r.recalculate();
    };
    return w;
}

}  // namespace arvo
