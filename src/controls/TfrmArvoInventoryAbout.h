// TfrmArvoInventoryAbout: product name, version and the maker's contact
// details. Clicking the web address opens it in the browser; clicking the
// sales address starts a new e-mail to it. Shown modally, freed by the caller.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmArvoInventoryAbout;
}

namespace arvo {

class tInventory;

class TfrmArvoInventoryAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryAbout(tInventory* inventoryObj, QWidget* parent = nullptr);
    ~TfrmArvoInventoryAbout() override;

    tInventory* InventoryObj() const { return inventoryObj_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmArvoInventoryAbout> ui;
    tInventory* inventoryObj_;
};

}  // namespace arvo
