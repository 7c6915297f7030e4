// ListWindowBase: what every list window shares. A grid of the rows (read
// as they scroll), the record counter (the current record number and the
// record count), a menu bar, the window's commands, and the first
// activation: the commands start disabled, and the subclass's
// firstActivation() runs once, after the window is first shown, fills the
// grid with bindRows() and enables them. Close ("C&lose", Ctrl+L, and the
// Close button) is the same in every list.
//
// The windows a list opens (find, filter, maintenance, options) are shown
// through `showModal`, which tests replace.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "controls/ModalRunner.h"
#include "controls/WindowCommands.h"

class QAbstractButton;
class QAbstractItemModel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QTableView;

namespace arvo {

class ListWindowBase : public QDialog {
    Q_OBJECT

public:
    ModalRunner showModal;

    QMenuBar* menuBar() const { return menuBar_; }
    // The grid's current row, -1 when none.
    int currentRow() const;

protected:
    explicit ListWindowBase(QWidget* parent);

    // After the form is set up: the grid, the counter's two fields and the
    // close button; makes the menu bar (menus are added by the subclass).
    void setupList(QTableView* grid, QLineEdit* recNo, QLineEdit* recCount, QAbstractButton* close);
    // A command enabled at the end of the first activation.
    WindowCommand addCommand(QMenu* menu, QAbstractButton* button, const QString& text, const char* key,
                             std::function<void()> run);
    // A command on the current record: enabled while the list has rows.
    WindowCommand addRowCommand(QMenu* menu, QAbstractButton* button, const QString& text, const char* key,
                                std::function<void()> run);
    // The commands every list has, built into its three menus (the entity
    // menu named `recordsMenu`, "Advanced", "Print") with their keys, then
    // Close; a double click on a row is Maintain. Delete without a function
    // is an entry that has no action and stays disabled; `moreRecordEntries`
    // adds a list's own commands to the entity menu after Delete.
    struct ListCommand {
        QAbstractButton* button = nullptr;
        std::function<void()> run;
    };
    struct ListCommands {
        ListCommand newRecord, maintain, duplicate, remove;
        std::function<void(QMenu*)> moreRecordEntries;
        ListCommand find, filter, import, exportFile, printPreview;
    };
    void addListCommands(const QString& recordsMenu, const ListCommands& commands);

    // Binds the rows to the grid and chooses the first.
    void bindRows(QAbstractItemModel* rows);
    // Chooses `row` and shows it in the middle of the grid.
    void showRow(int row);
    void updateCounter();
    // Enables the commands at the end of the first activation.
    void enableCommands();
    // The row commands while there are rows (after the first activation);
    // called again after every change of the rows.
    void updateRowCommands();

    virtual void firstActivation() = 0;
    void showEvent(QShowEvent* event) override;

    QTableView* grid() const { return grid_; }

private:
    QTableView* grid_ = nullptr;
    QLineEdit* recNo_ = nullptr;
    QLineEdit* recCount_ = nullptr;
    QAbstractButton* close_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    bool firstActivation_ = true;
    bool activated_ = false;
    std::vector<WindowCommand> commands_, rowCommands_;
};

}  // namespace arvo
