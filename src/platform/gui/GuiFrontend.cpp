/*
 * Shows the program's messages, progress and waiting in Qt. showMessage maps the button bits
 * through kButtons to Qt buttons, picks the Enter and Escape defaults, and maps the button pressed
 * back to a result code. GuiProgress drives a progress window and scales ranges that do not fit an
 * int. Every window is parented to the active modal widget or window.
 */
#include "platform/gui/GuiFrontend.h"

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <climits>

#include "platform/gui/TfrmArvoInventoryWaitMessage.h"
#include "platform/gui/TfrmProgress.h"
#include "platform/gui/Shell.h"

namespace arvo {

namespace {

// One row for each button: its caller bit, the Qt button it becomes, and the result it returns. A
// result of 0 marks a button that never returns.
struct ButtonMap {
    int bit;
    QMessageBox::StandardButton button;
    int result;
};

constexpr ButtonMap kButtons[] = {
    {Btn::Yes, QMessageBox::Yes, Mr::Yes},
    {Btn::No, QMessageBox::No, Mr::No},
    {Btn::OK, QMessageBox::Ok, Mr::OK},
    {Btn::Cancel, QMessageBox::Cancel, Mr::Cancel},
    {Btn::Abort, QMessageBox::Abort, Mr::Abort},
    {Btn::Retry, QMessageBox::Retry, Mr::Retry},
    {Btn::Ignore, QMessageBox::Ignore, Mr::Ignore},
    {Btn::All, QMessageBox::YesToAll, Mr::All},
    {Btn::Help, QMessageBox::Help, 0},
};

// A modal dialog comes first, so a message opened from it stacks on top of it rather than behind
// it.
QWidget* dialogParent() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

// A progress window driven through the Progress interface. The window may
// be freed with its parent before the indicator is; the QPointer notices.
class GuiProgress : public Progress {
public:
    // processEvents lets the new window paint before the caller's work starts.
    explicit GuiProgress(const std::string& caption) : window_(new TfrmProgress(dialogParent())) {
        window_->setCaption(QString::fromStdString(caption));
        window_->show();
        QCoreApplication::processEvents();
    }

    // The window is deleted only when it is still alive; if its parent already freed it, the
    // QPointer is null.
    ~GuiProgress() override {
        if (window_) {
            window_->close();
            delete window_.data();
        }
    }

    void setCaption(const std::string& caption) override {
        if (!window_) return;
        window_->setCaption(QString::fromStdString(caption));
        QCoreApplication::processEvents();
    }

    void setRange(long long min, long long max) override {
        min_ = min;
        // An inverted range collapses to the single value min.
        max_ = std::max(min, max);
        // A range beyond the bar's int is shown scaled to 0..kScaled.
        scaled_ = min_ < INT_MIN || max_ > INT_MAX;
        if (window_) window_->setRange(scaled_ ? 0 : int(min_), scaled_ ? kScaled : int(max_));
    }

    void setPosition(long long position) override {
        if (!window_) return;
        // Positions outside the range are held at its ends.
        position = std::clamp(position, min_, max_);
        // For example, with the range 0..5,000,000,000 the position 2,500,000,000 gives 0.5 ×
        // 1,000,000 = 500,000.
        if (scaled_)
            window_->setPosition(
                int(double(position - min_) / double(max_ - min_) * kScaled));
        else
            window_->setPosition(int(position));
        QCoreApplication::processEvents();
    }

private:
    static constexpr int kScaled = 1'000'000;
    QPointer<TfrmProgress> window_;
    long long min_ = 0, max_ = 100;
    bool scaled_ = false;
};

}  // namespace

QString GuiFrontend::title(MsgType type) {
    switch (type) {
        case MsgType::Warning: return QStringLiteral("Warning");
        case MsgType::Error: return QStringLiteral("Error");
        case MsgType::Information: return QStringLiteral("Information");
        case MsgType::Confirmation: return QStringLiteral("Confirm");
    }
    return {};
}

QMessageBox::Icon GuiFrontend::icon(MsgType type) {
    switch (type) {
        case MsgType::Warning: return QMessageBox::Warning;
        case MsgType::Error: return QMessageBox::Critical;
        case MsgType::Information: return QMessageBox::Information;
        case MsgType::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// For example, Help alone gives a set that is empty apart from Help, so Ok is added.
QMessageBox::StandardButtons GuiFrontend::standardButtons(int buttons) {
    QMessageBox::StandardButtons out;
    for (const auto& b : kButtons)
        if (buttons & b.bit) out |= b.button;
    // Help alone would leave the user without a way to close the box.
    if (!(out & ~QMessageBox::StandardButtons(QMessageBox::Help))) out |= QMessageBox::Ok;
    return out;
}

// Help is skipped because its result is 0. Any other button not in the table gives Cancel.
int GuiFrontend::resultOf(QMessageBox::StandardButton pressed) {
    for (const auto& b : kButtons)
        if (b.button == pressed && b.result != 0) return b.result;
    return Mr::Cancel;
}

int GuiFrontend::showMessage(const std::string& message, MsgType type, int buttons) {
    QMessageBox box(icon(type), title(type), QString::fromStdString(message), standardButtons(buttons),
                    dialogParent());
    const auto offered = box.standardButtons();
    // The usual defaults of a message box: Enter takes OK, else Yes, else
    // Retry; Escape takes Cancel, else No, else OK.
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Retry})
        if (offered & b) {
            box.setDefaultButton(b);
            break;
        }
    for (auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
        if (offered & b) {
            box.setEscapeButton(b);
            break;
        }
    // Help shows the help pages and leaves the question open.
    for (;;) {
        // The modal exec loop waits here until a button is pressed.
        box.exec();
        auto pressed = box.standardButton(box.clickedButton());
        if (pressed != QMessageBox::Help) return resultOf(pressed);
        // After the help opens, the loop shows the same box again.
        shell::openHelp(QString::fromLatin1(shell::kHelpOverview));
    }
}

std::unique_ptr<Progress> GuiFrontend::createProgress(const std::string& caption) {
    return std::make_unique<GuiProgress>(caption);
}

// ShowWait and CloseWait come from the wait-message form's header and show one wait message, then
// close it.
void GuiFrontend::showWait(const std::string& message) { ShowWait(QString::fromStdString(message)); }

void GuiFrontend::closeWait() { CloseWait(); }

// Lets the caller's long work keep the windows responsive.
void GuiFrontend::processEvents() { QCoreApplication::processEvents(); }

}  // namespace arvo
