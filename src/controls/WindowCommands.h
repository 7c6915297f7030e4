// The commands of a window: each has a button, an entry in one of the
// window's menus and a Ctrl+letter key of the hidden "Shortcuts" menu (an
// action on the window itself, so the key works without a menu being
// shown). The three trigger the same function and are enabled and disabled
// together.
//
// addWindowCommand() makes one; any part may be left out (no button, no
// menu entry, no key; no function: an entry that has no action). Commands
// start disabled unless asked otherwise: windows enable them at the end of
// their first activation.
#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

namespace arvo {

struct WindowCommand {
    QAbstractButton* button = nullptr;
    QAction* entry = nullptr;
    QAction* shortcut = nullptr;
    void setEnabled(bool on) const;
};

WindowCommand addWindowCommand(QWidget& window, QMenu* menu, QAbstractButton* button, const QString& text,
                               const QKeySequence& key, std::function<void()> run, bool enabled = false);

}  // namespace arvo
