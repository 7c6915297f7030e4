/*
 * Provides the common behaviour of find dialogs. setupFind wires the results table and the Search,
 * OK and Cancel buttons, and it must run before anything else, since the other methods use the
 * stored table and OK button. showResults installs a model and enables OK only when there are
 * rows. Every way of choosing a row goes through takeCurrentRow, which passes the row to takeRow
 * and then accepts: OK, a double click, Ctrl+O, or Enter or a typed character in the table. Enter
 * elsewhere in the dialog calls search().
 */
#include "controls/FindWindowBase.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

#include "config/MessageLog.h"

namespace arvo {

FindWindowBase::FindWindowBase(QWidget* parent) : QDialog(parent) {}

void FindWindowBase::setupFind(QTableView* results, QPushButton* search, QPushButton* ok, QPushButton* cancel) {
    results_ = results;
    ok_ = ok;
    // Enter in a criterion searches; it must not press a button behind the
    // user's back.
    for (QPushButton* b : {search, ok, cancel}) {
        // Without this, QDialog would press an auto-default button on Enter before keyPressEvent
        // could turn Enter into a search.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // OK stays disabled until a search yields rows.
    ok_->setEnabled(false);
    results_->setSelectionBehavior(QAbstractItemView::SelectRows);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sees the table's key presses before the table does.
    results_->installEventFilter(this);
    connect(search, &QPushButton::clicked, this, [this] { this->search(); });
    connect(ok_, &QPushButton::clicked, this, &FindWindowBase::takeCurrentRow);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(results_, &QTableView::doubleClicked, this, &FindWindowBase::takeCurrentRow);
    // The hidden "Shortcuts" menu.
    auto* okKey = new QAction("OK", this);
    // These shortcuts work even when OK is disabled, which is why takeCurrentRow checks OK itself.
    okKey->setShortcut(QKeySequence("Ctrl+O"));
    connect(okKey, &QAction::triggered, this, &FindWindowBase::takeCurrentRow);
    auto* cancelKey = new QAction("Cancel", this);
    cancelKey->setShortcut(QKeySequence("Ctrl+L"));
    connect(cancelKey, &QAction::triggered, this, &QDialog::reject);
    addActions({okKey, cancelKey});
}

bool FindWindowBase::showResults(QAbstractItemModel* model, const std::string& noResult) {
    results_->setModel(model);
    // A null model or an empty one disables OK, shows noResult and returns false. Otherwise the
    // first row is selected, so OK takes it without a click.
    const bool any = model && model->rowCount() > 0;
    ok_->setEnabled(any);
    if (any) results_->selectRow(0);
    else LogMessageDlg(noResult, MsgType::Information, Btn::OK);
    return any;
}

void FindWindowBase::takeCurrentRow() {
    // Both the double-click and the Ctrl+O paths arrive here regardless of the button's state.
    if (!ok_->isEnabled() || !results_->model()) return;
    const QModelIndex current = results_->currentIndex();
    // With no current index the first row is taken. takeRow runs before accept(), so it still sees
    // the dialog open.
    takeRow(current.isValid() ? current.row() : 0);
    accept();
}

void FindWindowBase::keyPressEvent(QKeyEvent* event) {
    // Enter on a focused button never gets here, because the application filter presses the button
    // first.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        search();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FindWindowBase::eventFilter(QObject* watched, QEvent* event) {
    // A key press in the results takes the current row (arrows still move).
    if (watched == results_ && event->type() == QEvent::KeyPress && ok_->isEnabled()) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Arrows, Tab and Space have empty trimmed text and pass through to the table. A letter or
        // a digit takes the current row.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || !k->text().trimmed().isEmpty()) {
            takeCurrentRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace arvo
