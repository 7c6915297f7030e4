/*
 * Checks that an exception thrown while an event is delivered is caught, shown as one error
 * message with an OK button and written to LogFile.txt in the data directory, and that the same
 * object still receives later events. TestEnv supplies the data directory and records the messages
 * shown.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <stdexcept>

#include "support/TestEnv.h"

namespace {
// Throws on QEvent::User and counts every other event it is given.
class Throwing : public QObject {
public:
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("Disk full while saving the item");
        ++handled;
        return QObject::event(e);
    }
};
}  // namespace

TEST(ErrorHandler, AnExceptionFromAnEventHandlerIsShownAndTheProgramCarriesOn) {
    arvo::test::TestEnv env;
    Throwing target;
    QEvent boom(QEvent::User);
    QCoreApplication::sendEvent(&target, &boom);
    ASSERT_EQ(env.ui().messages.size(), 1u);
    EXPECT_EQ(env.ui().messages[0].text, "Disk full while saving the item");
    EXPECT_EQ(env.ui().messages[0].type, arvo::MsgType::Error);
    EXPECT_EQ(env.ui().messages[0].buttons, arvo::Btn::OK);
    // Logged like every message, and later events are still delivered.
    EXPECT_NE(arvo::test::readFile(env.dataDir() / "LogFile.txt").find("Disk full"), std::string::npos);
    QEvent next(static_cast<QEvent::Type>(QEvent::User + 1));
    QCoreApplication::sendEvent(&target, &next);
    // User + 1 does not throw, so it is the only event counted.
    EXPECT_EQ(target.handled, 1);
}
