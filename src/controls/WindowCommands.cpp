/*
 * Builds a WindowCommand from optional parts: the caller's button, an entry added to the given
 * menu and a window-owned shortcut action, all connected to one function. setEnabled skips the
 * parts that are null.
 */
#include "controls/WindowCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QWidget>

namespace arvo {

void WindowCommand::setEnabled(bool on) const {
    if (button) button->setEnabled(on);
    if (entry) entry->setEnabled(on);
    if (shortcut) shortcut->setEnabled(on);
}

WindowCommand addWindowCommand(QWidget& window, QMenu* menu, QAbstractButton* button, const QString& text,
                               const QKeySequence& key, std::function<void()> run, bool enabled) {
    WindowCommand c;
    c.button = button;
    if (menu) c.entry = menu->addAction(text);
    if (!key.isEmpty()) {
        // '&' mnemonic markers are stripped from the shortcut's text, so "&Save" becomes "Save".
        c.shortcut = new QAction(QString(text).remove(QLatin1Char('&')), &window);
        c.shortcut->setShortcut(key);
        window.addAction(c.shortcut);
    }
    if (run) {
        // The window is the connection context, so the connections end when the window is
        // destroyed.
        if (button) QObject::connect(button, &QAbstractButton::clicked, &window, [run] { run(); });
        for (QAction* a : {c.entry, c.shortcut})
            if (a) QObject::connect(a, &QAction::triggered, &window, [run] { run(); });
    }
    // Applied last, so every part that was made gets the same state.
    c.setEnabled(enabled);
    return c;
}

}  // namespace arvo
