// GuiFrontend: the Frontend of the ArvoInventory program, built on Qt widgets.
// Messages are modal message boxes, progress indicators are TfrmProgress
// windows shown without modality, and the wait message is the program-wide
// wait window. The program installs one instance with arvo::setFrontend.
//
// Thread: user-interface thread only.
#pragma once

#include <QMessageBox>

#include "platform/Frontend.h"

namespace arvo {

class GuiFrontend : public Frontend {
public:
    int showMessage(const std::string& message, MsgType type, int buttons) override;
    std::unique_ptr<Progress> createProgress(const std::string& caption) override;
    void showWait(const std::string& message) override;
    void closeWait() override;
    void processEvents() override;

    // The pieces of a message box, exposed for tests.
    static QString title(MsgType type);
    static QMessageBox::Icon icon(MsgType type);
    // The message-box buttons of a Btn bit set; never empty (OK when the set
    // offers no button that closes the box).
    static QMessageBox::StandardButtons standardButtons(int buttons);
    // The Mr code of a pressed button; Cancel for a box closed without one.
    static int resultOf(QMessageBox::StandardButton pressed);
};

}  // namespace arvo
