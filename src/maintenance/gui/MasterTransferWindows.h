// The export and import option windows of the list windows: what they
// offer and store is in maintenance/TransferOptions.h; each entity has its
// named subclass ("Export Facilities", "Import Facilities", ...).
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "controls/ModalRunner.h"
#include "config/SettingsKeys.h"

class QCheckBox;

namespace arvo {
class Session;
}

namespace Ui {
class MasterExportForm;
class MasterImportForm;
}  // namespace Ui

namespace arvo::maint {

class MasterExportWindow : public QDialog {
    Q_OBJECT

public:
    MasterExportWindow(keys::Entity entity, QWidget* parent);
    ~MasterExportWindow() override;

    // Ticks or clears the box of a field (tests and the Select/Clear buttons).
    QCheckBox* fieldBox(const std::string& field) const;

private:
    void typeChosen();
    void fileNameLeft();
    void browse();
    void selectAll(bool on);
    void ok();

    keys::Entity entity_;
    std::unique_ptr<Ui::MasterExportForm> ui;
    std::vector<std::pair<int, QCheckBox*>> boxes_;
};

class MasterImportWindow : public QDialog {
    Q_OBJECT

public:
    MasterImportWindow(keys::Entity entity, QWidget* parent);
    ~MasterImportWindow() override;

private:
    void typeChosen();
    void browse();
    void ok();

    keys::Entity entity_;
    std::unique_ptr<Ui::MasterImportForm> ui;
};

#define ARVO_TRANSFER_WINDOW(Name, Base, E)                             \
    class Name : public Base {                                          \
    public:                                                             \
        explicit Name(QWidget* parent = nullptr) : Base(E, parent) {}   \
    };

ARVO_TRANSFER_WINDOW(TfrmArvoInventoryFacilityExport, MasterExportWindow, keys::Entity::Facility)
ARVO_TRANSFER_WINDOW(TfrmArvoInventoryDepartmentExport, MasterExportWindow, keys::Entity::Department)
ARVO_TRANSFER_WINDOW(TfrmArvoInventoryItemExport, MasterExportWindow, keys::Entity::Item)
ARVO_TRANSFER_WINDOW(TfrmArvoInventoryItemTypeExport, MasterExportWindow, keys::Entity::ItemType)
ARVO_TRANSFER_WINDOW(TfrmArvoInventoryLocationExport, MasterExportWindow, keys::Entity::Location)
ARVO_TRANSFER_WINDOW(TfrmArvoInventorySuperItemExport, MasterExportWindow, keys::Entity::SuperItem)
ARVO_TRANSFER_WINDOW(TfrmArvoInventoryVendorExport, MasterExportWindow, keys::Entity::Vendor)
ARVO_TRANSFER_WINDOW(TfrmArvoInventoryFacilityImport, MasterImportWindow, keys::Entity::Facility)
ARVO_TRANSFER_WINDOW(TfrmArvoInventoryDepartmentImport, MasterImportWindow, keys::Entity::Department)
ARVO_TRANSFER_WINDOW(TfrmArvoInventoryItemImport, MasterImportWindow, keys::Entity::Item)
ARVO_TRANSFER_WINDOW(TfrmArvoInventoryItemTypeImport, MasterImportWindow, keys::Entity::ItemType)
ARVO_TRANSFER_WINDOW(TfrmArvoInventoryLocationImport, MasterImportWindow, keys::Entity::Location)
ARVO_TRANSFER_WINDOW(TfrmArvoInventorySuperItemImport, MasterImportWindow, keys::Entity::SuperItem)
ARVO_TRANSFER_WINDOW(TfrmArvoInventoryVendorImport, MasterImportWindow, keys::Entity::Vendor)

#undef ARVO_TRANSFER_WINDOW

// Runs a list window's Export or Import command: the option window when
// its show setting is on (anything but OK stops), then the text core with
// its progress, messages and results window. `showModal` shows each window.
void runExport(keys::Entity e, QWidget* parent, Session& session, const ModalRunner& showModal);
void runImport(keys::Entity e, QWidget* parent, Session& session, const ModalRunner& showModal);

}  // namespace arvo::maint
