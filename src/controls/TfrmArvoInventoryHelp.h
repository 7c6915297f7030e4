// TfrmArvoInventoryHelp: the help window of the main window's Help command.
// Its buttons (repeated in its menu and as hidden Ctrl+letter shortcuts)
// open the help pages at "Overview", the maker's home page, the about
// window, the data directory in the file manager, and close the window.
//
// Shown modally by its caller, which frees it afterwards. Failures of the
// desktop to open a page or folder are not reported; a data directory that
// cannot be resolved is reported as an error message.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmArvoInventoryHelp;
}

namespace arvo {

class tInventory;

class TfrmArvoInventoryHelp : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryHelp(tInventory* inventoryObj, QWidget* parent = nullptr);
    ~TfrmArvoInventoryHelp() override;

    tInventory* InventoryObj() const { return inventoryObj_; }

    void helpContents();
    void homePage();
    // Opens the about window modally and frees it when it closes.
    void about();
    void dataDirectory();

private:
    std::unique_ptr<Ui::TfrmArvoInventoryHelp> ui;
    tInventory* inventoryObj_;
};

}  // namespace arvo
