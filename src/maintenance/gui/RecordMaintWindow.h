// The shared behaviour of the record maintenance windows (facility, vendor,
// location, department, item type, super item): the commands New,
// Duplicate, Delete, Previous, Next, Print Preview, OK and Cancel as
// buttons, a menu and hidden shortcuts, the walk through the rows of the
// list window that opened the window, and the rule that every command
// leaving the record saves it first and stops when the save is refused.
//
// A record made by Duplicate is in the table from the start (with the
// records copied along with it); Cancel removes it again in one
// transaction while it has not been saved. A new record reaches the table
// only when it is saved.
//
// Each window supplies the record's reading, filling, saving and printing.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/ModalRunner.h"
#include "controls/WindowCommands.h"
#include "maintenance/RecordQueries.h"

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace arvo {
class tInventory;
}

namespace arvo::maint {

class RecordListWindow;

class RecordMaintWindow : public QDialog {
    Q_OBJECT

public:
    ~RecordMaintWindow() override;

    tInventory* InventoryObj = nullptr;
    // Pickers, previews and the item window are shown through this seam.
    ModalRunner showModal;

    // Loads a record for editing: new-or-existing (a missing identifier
    // gives a new record with it), or a copy Duplicate made (removed again
    // by Cancel until it is saved).
    void load(std::int64_t id, bool duplicate = false);

    Entity entity() const { return entity_; }
    virtual std::int64_t recordId() const = 0;
    bool createdHere() const { return created_.has_value(); }
    QMenuBar* menuBar() const { return menuBar_; }

    // Cancel, Escape and closing the window: an unsaved copy goes.
    void reject() override;

protected:
    RecordMaintWindow(Entity entity, tInventory* inventory, RecordListWindow* list, QWidget* parent);

    // Called by the window once its form is set up.
    void setupCommands();

    // Reads the record (a new one when missing) into the window's copy;
    // returns whether it is in the table.
    virtual bool readRecord(std::int64_t id) = 0;
    virtual void fillControls() = 0;
    // Checks and writes the record; shows the refusal and returns false.
    virtual bool saveRecord() = 0;
    virtual QLineEdit* nameEdit() const = 0;
    // Where New puts the focus: the name unless a window says otherwise.
    virtual QWidget* newRecordFocus() const;
    virtual void printRecord() = 0;
    // The identifier New proposes: the last identifier plus 1.
    virtual std::int64_t newIdentifier();
    // Makes the copy of the current record and loads it; false when the
    // user stopped it.
    virtual bool duplicateRecord();
    // A check OK alone makes before saving; false stops it (shown).
    virtual bool okAllowed() { return true; }
    // Everything a record's removal takes with it.
    virtual void removeRecord(std::int64_t id);

    // Shows a refusal (error, OK) and focuses the control.
    void refuse(const std::string& message, QWidget* focus);
    // saveRecord() with the list moved to the saved record; false when
    // refused or when the database failed (shown).
    bool save();
    // Fills the controls and enables the commands.
    void activate();

    RecordListWindow* list() const { return list_; }
    std::optional<int> loadedId() const { return loaded_; }
    void setLoadedId(std::optional<int> id) { loaded_ = id; }
    // The table row of an unsaved copy (Cancel removes it), or nothing.
    void setCreated(std::optional<std::int64_t> id) { created_ = id; }

    void showEvent(QShowEvent* event) override;

private:
    void addCommand(QMenu* menu, const char* button, const QString& text, const char* key,
                    void (RecordMaintWindow::*slot)());
    void setCommandsEnabled(bool on);
    void updateWalk();

    void newRecord();
    void duplicate();
    void deleteRecord();
    void previous();
    void next();
    void printPreview();
    void ok();
    void cancel();
    void walkTo(int row);

    Entity entity_;
    RecordListWindow* list_;
    QMenuBar* menuBar_ = nullptr;
    std::vector<WindowCommand> commands_;
    std::optional<int> loaded_;
    std::optional<std::int64_t> created_;
    bool activated_ = false;
};

}  // namespace arvo::maint
