/*
 * Builds the parts every list window shares. setupList keeps the grid, the counter fields and the
 * close button, and puts a menu bar into the form's layout. addListCommands then fills three menus
 * and adds Close. Commands go into two vectors: commands_ is enabled in full by enableCommands,
 * and rowCommands_ is enabled only after that and only while the model has rows. showEvent defers
 * firstActivation to one pass through the event loop, and the row helpers keep the record counter
 * in step with the current row.
 */
#include "controls/ListWindowBase.h"

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTimer>

namespace arvo {

ListWindowBase::ListWindowBase(QWidget* parent) : QDialog(parent) {}

void ListWindowBase::setupList(QTableView* grid, QLineEdit* recNo, QLineEdit* recCount, QAbstractButton* close) {
    grid_ = grid;
    recNo_ = recNo;
    recCount_ = recCount;
    close_ = close;
    // The form must already have a layout, because layout() is dereferenced here. addListCommands
    // uses menuBar_, so setupList has to run first.
    menuBar_ = new QMenuBar(this);
    layout()->setMenuBar(menuBar_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

WindowCommand ListWindowBase::addCommand(QMenu* menu, QAbstractButton* button, const QString& text, const char* key,
                                         std::function<void()> run) {
    commands_.push_back(addWindowCommand(*this, menu, button, text, QKeySequence(key), std::move(run)));
    return commands_.back();
}

WindowCommand ListWindowBase::addRowCommand(QMenu* menu, QAbstractButton* button, const QString& text,
                                            const char* key, std::function<void()> run) {
    rowCommands_.push_back(addWindowCommand(*this, menu, button, text, QKeySequence(key), std::move(run)));
    return rowCommands_.back();
}

void ListWindowBase::addListCommands(const QString& recordsMenu, const ListCommands& c) {
    QMenu* records = menuBar_->addMenu(recordsMenu);
    QMenu* advanced = menuBar_->addMenu("&Advanced");
    QMenu* print = menuBar_->addMenu("&Print");
    addCommand(records, c.newRecord.button, "&New", "Ctrl+N", c.newRecord.run);
    addRowCommand(records, c.maintain.button, "&Maintain", "Ctrl+M", c.maintain.run);
    addRowCommand(records, c.duplicate.button, "D&uplicate", "Ctrl+U", c.duplicate.run);
    // A Delete with no function still gets its menu entry and key. It is kept in neither vector,
    // so enableCommands and updateRowCommands never enable it.
    if (c.remove.run) addRowCommand(records, c.remove.button, "&Delete", "Ctrl+D", c.remove.run);
    else addWindowCommand(*this, records, c.remove.button, "&Delete", QKeySequence("Ctrl+D"), {});
    if (c.moreRecordEntries) c.moreRecordEntries(records);
    addCommand(advanced, c.find.button, "&Find", "Ctrl+F", c.find.run);
    addCommand(advanced, c.filter.button, "Fil&ter", "Ctrl+T", c.filter.run);
    addCommand(advanced, c.import.button, "&Import", "Ctrl+I", c.import.run);
    addCommand(advanced, c.exportFile.button, "&Export", "Ctrl+E", c.exportFile.run);
    addCommand(print, c.printPreview.button, "&Print Preview", "Ctrl+P", c.printPreview.run);

    // Close has no entry in the records menus. Its entry is a top-level menu bar action that also
    // calls reject. Like every other command it starts disabled and is enabled with commands_ at
    // the first activation.
    WindowCommand close =
        addWindowCommand(*this, nullptr, close_, "C&lose", QKeySequence("Ctrl+L"), [this] { reject(); });
    close.entry = menuBar_->addAction("C&lose");
    connect(close.entry, &QAction::triggered, this, &QDialog::reject);
    close.setEnabled(false);
    commands_.push_back(close);

    // The lambda takes a copy of maintain, so it does not depend on the lifetime of `c`. A double
    // click runs Maintain only while its button exists and is enabled, which means never before
    // the first activation or while the list has no rows.
    auto maintain = c.maintain;
    connect(grid_, &QTableView::doubleClicked, this, [maintain] {
        if (maintain.button && maintain.button->isEnabled() && maintain.run) maintain.run();
    });
}

void ListWindowBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (firstActivation_)
        QTimer::singleShot(0, this, [this] {
            if (!firstActivation_) return;
            firstActivation_ = false;
            firstActivation();
        });
}

void ListWindowBase::bindRows(QAbstractItemModel* rows) {
    grid_->setModel(rows);
    // setModel gives the grid a new selection model, so the counter is connected again on every
    // bind.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ListWindowBase::updateCounter);
    if (rows->rowCount() > 0) grid_->selectRow(0);
    updateCounter();
}

int ListWindowBase::currentRow() const {
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ListWindowBase::showRow(int row) {
    grid_->selectRow(row);
    if (grid_->model()) grid_->scrollTo(grid_->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
    updateCounter();
}

void ListWindowBase::updateCounter() {
    const int count = grid_->model() ? grid_->model()->rowCount() : 0;
    const int number = currentRow() + 1;
    recCount_->setText(QString::number(count));
    // The number is clamped to the count. With no rows, -1+1=0 gives "0 of 0". With 5 rows and row
    // 2 current it shows 3, and a stale row 7 would show 5.
    recNo_->setText(QString::number(number >= count ? count : number));
}

void ListWindowBase::enableCommands() {
    activated_ = true;
    for (const WindowCommand& c : commands_) c.setEnabled(true);
    updateRowCommands();
}

void ListWindowBase::updateRowCommands() {
    const bool rows = activated_ && grid_->model() && grid_->model()->rowCount() > 0;
    for (const WindowCommand& c : rowCommands_) c.setEnabled(rows);
}

}  // namespace arvo
