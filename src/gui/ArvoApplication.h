// The application object: routes every exception that escapes an event
// handler to the error box, so one failed command never ends the program.
#pragma once

#include <QApplication>

namespace arvo {

class ArvoApplication : public QApplication {
public:
    ArvoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace arvo
