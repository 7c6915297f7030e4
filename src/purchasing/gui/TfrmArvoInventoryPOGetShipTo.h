// "Override Ship-To": the facility's address the order is sold to (read
// only) and the order's own ship-to address, which can be changed while the
// order is open. The window stores nothing; its opener saves header().
#pragma once

#include <QDialog>
#include <memory>

#include "store/POList.h"

namespace Ui {
class TfrmArvoInventoryPOGetShipTo;
}

namespace arvo {

class tInventory;

class TfrmArvoInventoryPOGetShipTo : public QDialog {
    Q_OBJECT

public:
    TfrmArvoInventoryPOGetShipTo(tInventory& inventory, const store::tInventoryPOHeader& header,
                                 QWidget* parent = nullptr);
    ~TfrmArvoInventoryPOGetShipTo() override;

    bool editable() const { return editable_; }
    // The header with the ship-to fields as edited.
    store::tInventoryPOHeader header() const;
    Ui::TfrmArvoInventoryPOGetShipTo* form() const { return ui.get(); }

private:
    std::unique_ptr<Ui::TfrmArvoInventoryPOGetShipTo> ui;
    store::tInventoryPOHeader header_;
    bool editable_ = false;
};

}  // namespace arvo
