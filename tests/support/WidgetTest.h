// Small helpers the window tests share: finding a named child widget (a
// missing one fails the test, naming it) and letting queued events run.
#pragma once

#include <QApplication>
#include <QObject>

#include <gtest/gtest.h>

namespace arvo::test {

template <class W>
W* child(QObject& parent, const char* name) {
    W* w = parent.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Twice: a queued call may queue another (a focus change after a click).
inline void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
}

}  // namespace arvo::test
