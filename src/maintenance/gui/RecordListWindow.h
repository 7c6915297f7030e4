// The list window of the master tables other than items: the table in a
// grid that reads its rows as they scroll, the record counter, Delete with
// its question and its entity's rules, Find and Filter through the
// entity's find window. Each entity has its named subclass.
//
// New, Maintain (also a double click) and Duplicate open the entity's
// record maintenance window; Duplicate first makes the copy with the
// entity's rules (a facility's items when the user wants them, a super
// item's components from another facility). Import, Export and Print
// Preview go through their option windows.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "maintenance/RecordQueries.h"

class QAction;
class QMenuBar;
class QPushButton;

namespace Ui {
class RecordListForm;
}

namespace arvo {
class tInventory;
}

namespace arvo::maint {

class ListTableModel;

class RecordListWindow : public QDialog {
    Q_OBJECT

public:
    RecordListWindow(Entity entity, tInventory* inventory, QWidget* parent);
    ~RecordListWindow() override;

    tInventory* InventoryObj = nullptr;
    Entity entity() const { return entity_; }

    // The find and filter windows are shown through this seam; tests drive
    // them there. Defaults to QDialog::exec().
    std::function<void(QDialog&)> showModal;

    ListTableModel* model() const { return model_.get(); }
    QMenuBar* menuBar() const { return menuBar_; }
    int currentRow() const;
    bool moveTo(std::int64_t id);
    // The rows as the record maintenance windows walk them.
    int rowCount() const;
    std::int64_t idAt(int row) const;
    void selectRowAt(int row);
    // Reads the rows again after a record window wrote the table.
    void reloadRows();

    // Closing the item type list copies changed types into their items.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Command {
        QPushButton* button = nullptr;
        QAction* entry = nullptr;
        QAction* shortcut = nullptr;
        void setEnabled(bool on) const;
    };
    Command addCommand(QMenu* menu, QPushButton* button, const QString& text, const char* key,
                       void (RecordListWindow::*slot)());

    void firstActivation();
    void updateCounter();
    void enableRecordCommands();
    void find();
    void filter();
    void deleteCurrent();
    void newRecord();
    void maintain();
    void duplicate();
    void openRecord(std::int64_t id, bool duplicate);
    void exportFile();
    void printPreview();
    void importFile();

    Entity entity_;
    std::unique_ptr<Ui::RecordListForm> ui;
    std::unique_ptr<ListTableModel> model_;
    QMenuBar* menuBar_ = nullptr;
    bool firstActivation_ = true;
    bool activated_ = false;
    std::vector<Command> always_;
    Command delete_, maintain_, duplicate_;
};

#define ARVO_LIST_WINDOW(Name, E)                                        \
    class Name : public RecordListWindow {                               \
    public:                                                              \
        explicit Name(tInventory* inventory, QWidget* parent = nullptr) \
            : RecordListWindow(E, inventory, parent) {}                 \
    };

ARVO_LIST_WINDOW(TfrmArvoInventoryFacilityList, Entity::Facility)
ARVO_LIST_WINDOW(TfrmArvoInventoryItemTypeList, Entity::ItemType)
ARVO_LIST_WINDOW(TfrmArvoInventoryLocationList, Entity::Location)
ARVO_LIST_WINDOW(TfrmArvoInventoryVendorList, Entity::Vendor)
ARVO_LIST_WINDOW(TfrmArvoInventoryDepartmentList, Entity::Department)
ARVO_LIST_WINDOW(TfrmArvoInventorySuperItemList, Entity::SuperItem)

#undef ARVO_LIST_WINDOW

}  // namespace arvo::maint
