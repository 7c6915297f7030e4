/*
 * The constructor names the application and installs the desktop conventions. notify wraps every
 * event delivery in a try, so an exception from any handler reaches showUnhandledError instead of
 * leaving the event loop.
 */
#include "gui/ArvoApplication.h"

#include "controls/DesktopConventions.h"
#include "gui/TfrmArvoInventoryMain.h"

namespace arvo {

ArvoApplication::ArvoApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Arvo Inventory");
    setApplicationVersion(ARVO_VERSION);
    installDesktopConventions(*this);
}

bool ArvoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showUnhandledError(&e);
    } catch (...) {
        // Exceptions not derived from std::exception pass nullptr, which produces the generic
        // message.
        showUnhandledError(nullptr);
    }
    // An event whose handler threw counts as not handled.
    return false;
}

}  // namespace arvo
