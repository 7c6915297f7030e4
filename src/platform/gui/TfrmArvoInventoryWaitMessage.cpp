/*
 * Builds the wait window, a frameless-close tool window with large text, and keeps at most one of
 * them in a function-local QPointer. ShowWait creates the window when there is none, UpdateWait
 * only changes its text, and CloseWait closes and deletes it. Each of the three runs pending
 * events before it returns. Only non-spontaneous closes, meaning those from code, reach QDialog,
 * so CloseWait can shut a window the user cannot.
 */
#include "platform/gui/TfrmArvoInventoryWaitMessage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QScreen>

#include "ui_TfrmArvoInventoryWaitMessage.h"

namespace arvo {

// A title hint with CustomizeWindowHint and no close-button hint leaves the title bar without a
// close button.
TfrmArvoInventoryWaitMessage::TfrmArvoInventoryWaitMessage(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      ui(std::make_unique<Ui::TfrmArvoInventoryWaitMessage>()) {
    ui->setupUi(this);
    QFont big = ui->lblMessage->font();
    big.setPixelSize(20);
    ui->lblMessage->setFont(big);
    setFixedSize(266, 81);
}

TfrmArvoInventoryWaitMessage::~TfrmArvoInventoryWaitMessage() = default;

void TfrmArvoInventoryWaitMessage::setMessage(const QString& message) {
    ui->lblMessage->setText(message);
}

QString TfrmArvoInventoryWaitMessage::message() const { return ui->lblMessage->text(); }

void TfrmArvoInventoryWaitMessage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // This runs after the base showEvent, so screen() is known and the window is centred on it
    // every time it is shown.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void TfrmArvoInventoryWaitMessage::closeEvent(QCloseEvent* event) {
    // A spontaneous close comes from the window manager and is refused; close() called from code
    // is not spontaneous and goes through.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

namespace {

// A QPointer, so that a window freed by someone else is not touched again.
QPointer<TfrmArvoInventoryWaitMessage>& instance() {
    static QPointer<TfrmArvoInventoryWaitMessage> w;
    return w;
}

void letEventsRun() { QCoreApplication::processEvents(); }

}  // namespace

TfrmArvoInventoryWaitMessage* waitWindow() { return instance().data(); }

void ShowWait(const QString& message) {
    auto& w = instance();
    // The window has no parent, so only CloseWait, or whoever deletes it, frees it.
    if (!w) w = new TfrmArvoInventoryWaitMessage();
    w->setMessage(message);
    w->show();
    w->raise();
    // Pending events are processed so the window and text are painted before the caller blocks the
    // thread.
    letEventsRun();
}

void UpdateWait(const QString& message) {
    if (!instance()) {
        ShowWait(message);
        return;
    }
    instance()->setMessage(message);
    letEventsRun();
}

void CloseWait() {
    if (auto& w = instance()) {
        w->close();
        // Deleting the window clears the QPointer, so the next ShowWait builds a fresh window.
        delete w.data();
    }
    // Events run even when no window was open.
    letEventsRun();
}

}  // namespace arvo
