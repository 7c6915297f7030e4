// The application object: routes every exception that escapes an event
// handler to the error box, so one failed command never ends the program,
// and installs the desktop conventions every window follows
// (controls/DesktopConventions.h).
#pragma once

#include <QApplication>

namespace arvo {

class ArvoApplication : public QApplication {
public:
    ArvoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace arvo
