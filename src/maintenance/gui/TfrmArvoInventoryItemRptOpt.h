// The item print options and the item printouts' Print Preview.
//
// The option window ticks the stored field bits of both sets (their boxes
// on four tabs) and fills the item and facility ranges; OK stores the bits,
// the ranges, the show flag and the short-layout choice (at most six fields
// chosen); Cancel stores nothing.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "controls/ModalRunner.h"

class QCheckBox;

namespace Ui {
class TfrmArvoInventoryItemRptOpt;
}

namespace arvo {
class tInventory;
}

namespace arvo::maint {

class TfrmArvoInventoryItemRptOpt : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryItemRptOpt(QWidget* parent = nullptr);
    ~TfrmArvoInventoryItemRptOpt() override;

    // Field n of the 55 (report/ItemPrints.h).
    QCheckBox* fieldBox(int n) const { return boxes_.at(static_cast<size_t>(n)); }

private:
    void setAll(bool on, QWidget* tab);
    void ok();

    std::unique_ptr<Ui::TfrmArvoInventoryItemRptOpt> ui;
    std::vector<QCheckBox*> boxes_;
};

// The item list's Print Preview: the option window while its show setting
// is on (Cancel prints nothing), then the short or the full layout as
// "ItemPrintShort" says, in the preview window.
void runItemPrintPreview(tInventory& inv, QWidget* parent, const ModalRunner& showModal);

// One item's full printout (the item window's Print Preview): the range and
// field settings are set to this item and every field for the preview and
// put back afterwards.
void printOneItem(tInventory& inv, int facility, double item, QWidget* parent,
                  const ModalRunner& showModal);

}  // namespace arvo::maint
