// The print option windows of the master lists and the lists' Print
// Preview command. The window ticks the stored field bits and fills the
// range on opening; OK stores the bits, the range and the show flag, and
// closes with AllFields when every field of a list with an all-fields
// layout is chosen. Cancel stores nothing.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "controls/ModalRunner.h"
#include "config/SettingsKeys.h"

class QCheckBox;

namespace Ui {
class MasterPrintForm;
}

namespace arvo::db {
class Database;
}

namespace arvo::maint {

class MasterPrintOptionsWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr int AllFields = 2;  // result beside Accepted and Rejected

    MasterPrintOptionsWindow(keys::Entity entity, QWidget* parent);
    ~MasterPrintOptionsWindow() override;

    QCheckBox* fieldBox(int bit) const;

private:
    void selectAll(bool on);
    void ok();

    keys::Entity entity_;
    std::unique_ptr<Ui::MasterPrintForm> ui;
    std::vector<QCheckBox*> boxes_;
};

#define ARVO_PRINT_WINDOW(Name, E)                                                 \
    class Name : public MasterPrintOptionsWindow {                                 \
    public:                                                                        \
        explicit Name(QWidget* parent = nullptr) : MasterPrintOptionsWindow(E, parent) {} \
    };

ARVO_PRINT_WINDOW(TfrmArvoInventoryFacilityRptOpt, keys::Entity::Facility)
ARVO_PRINT_WINDOW(TfrmArvoInventoryVendorRptOpt, keys::Entity::Vendor)
ARVO_PRINT_WINDOW(TfrmArvoInventoryLocationRptOpt, keys::Entity::Location)
ARVO_PRINT_WINDOW(TfrmArvoInventoryDepartmentRptOpt, keys::Entity::Department)
ARVO_PRINT_WINDOW(TfrmArvoInventoryItemTypeRptOpt, keys::Entity::ItemType)
ARVO_PRINT_WINDOW(TfrmArvoInventorySuperItemRptOpt, keys::Entity::SuperItem)

#undef ARVO_PRINT_WINDOW

// The Print Preview command: the option window when its show setting is on
// (Cancel prints nothing), else the stored fields decide the layout; then
// the preview window.
void runPrintPreview(keys::Entity e, QWidget* parent, db::Database& db,
                     const ModalRunner& showModal);

// One record's printout, the record windows' Print Preview: the layout with
// every field (departments their three comments, super items their
// component rows) over this identifier alone. The stored print choices are
// left as they are.
void previewRecord(keys::Entity e, std::int64_t id, QWidget* parent, db::Database& db,
                   const ModalRunner& showModal);

}  // namespace arvo::maint
