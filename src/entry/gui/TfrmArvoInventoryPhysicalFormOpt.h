// The count form options window ("Physical Form Print Options "): the order
// and the facility, vendor and PLU ranges of the count form. It shows the
// stored choices when it opens and stores them on OK; each "All" box
// disables its From and To while checked.
#pragma once

#include <QDialog>
#include <memory>

#include "reporting/PhysicalReports.h"

namespace Ui {
class TfrmArvoInventoryPhysicalFormOpt;
}

namespace arvo {

class TfrmArvoInventoryPhysicalFormOpt : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryPhysicalFormOpt(QWidget* parent = nullptr);
    ~TfrmArvoInventoryPhysicalFormOpt() override;

    // The choices as the window shows them.
    reporting::CountFormOptions options() const;
    Ui::TfrmArvoInventoryPhysicalFormOpt* form() const { return ui.get(); }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void show(const reporting::CountFormOptions& o);
    void syncRanges();

    std::unique_ptr<Ui::TfrmArvoInventoryPhysicalFormOpt> ui;
    bool activated_ = false;
};

}  // namespace arvo
