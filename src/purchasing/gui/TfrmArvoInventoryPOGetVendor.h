// "Vendor Selection": the vendor whose standing orders the detail window
// collects. Number and name boxes stay on the same vendor; OK is enabled
// once one is chosen.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmArvoInventoryPOGetVendor;
}

namespace arvo {

class tInventory;

class TfrmArvoInventoryPOGetVendor : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryPOGetVendor(tInventory& inventory, QWidget* parent = nullptr);
    ~TfrmArvoInventoryPOGetVendor() override;

    // The vendor chosen (0: none); setVendor chooses one beforehand.
    int vendor() const;
    void setVendor(int id);
    Ui::TfrmArvoInventoryPOGetVendor* form() const { return ui.get(); }

private:
    std::unique_ptr<Ui::TfrmArvoInventoryPOGetVendor> ui;
};

}  // namespace arvo
