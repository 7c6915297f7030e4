// TfrmArvoInventoryWaitMessage: one message shown while the program waits for
// something outside it (a polling package starting, register reports being
// fetched). The window is not modal and cannot be closed by the user.
//
// One instance at a time, owned by the free functions below: ShowWait
// creates it when there is none, CloseWait frees it. Each function lets
// pending events run before it returns so that the change is painted even
// though the caller keeps the user-interface thread busy afterwards.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmArvoInventoryWaitMessage;
}

namespace arvo {

class TfrmArvoInventoryWaitMessage : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryWaitMessage(QWidget* parent = nullptr);
    ~TfrmArvoInventoryWaitMessage() override;

    void setMessage(const QString& message);
    QString message() const;

public slots:
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmArvoInventoryWaitMessage> ui;
};

// Shows the wait window with the message (changing the text when it is open).
void ShowWait(const QString& message);
// Changes the text; with no window open it shows one, so a message is never lost.
void UpdateWait(const QString& message);
// Closes and frees the window; nothing happens when none is open.
void CloseWait();
// The open wait window, or nullptr.
TfrmArvoInventoryWaitMessage* waitWindow();

}  // namespace arvo
