/*
 * Applies the desktop conventions through one application-wide event filter. Every object's key
 * presses, shows and caption changes pass through Conventions::eventFilter. A focused push or tool
 * button is pressed on Enter, and top-level dialogs and main windows are widened to captionWidth.
 * installDesktopConventions installs the filter at most once.
 */
#include "controls/DesktopConventions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>

namespace arvo {

namespace {

// The icon, three title buttons and the frame: generous for every common
// desktop's title bar.
constexpr int kTitleBarExtras = 150;

// The keypad's Enter carries KeypadModifier, so that flag is masked out. Shift+Enter or Ctrl+Enter
// do not count.
bool isEnter(const QKeyEvent& k) {
    return (k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter) &&
           (k.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Only grows the window: one that is already wide enough keeps its minimum and its width.
void fitCaption(QWidget& window) {
    const int need = captionWidth(window);
    if (window.minimumWidth() < need) window.setMinimumWidth(need);
    if (window.width() < need) window.resize(need, window.height());
}

class Conventions : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* button = qobject_cast<QAbstractButton*>(watched);
                // Check boxes and radio buttons are also QAbstractButtons but are left out. When
                // pressable is true, button is non-null.
                const bool pressable = qobject_cast<QPushButton*>(watched) || qobject_cast<QToolButton*>(watched);
                if (pressable && isEnter(*static_cast<QKeyEvent*>(event)) && button->hasFocus() &&
                    button->isEnabled()) {
                    button->click();
                    // Consuming the event keeps the window's own Enter handling, such as a find
                    // window's search, from also running.
                    return true;
                }
                break;
            }
            case QEvent::Show:
            case QEvent::WindowTitleChange: {
                auto* w = qobject_cast<QWidget*>(watched);
                // Show arrives on every showing, so the caption is refitted each time as well as
                // on a change.
                if (w && w->isWindow() && (qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w)))
                    fitCaption(*w);
                break;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int captionWidth(const QWidget& window) {
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setBold(true);
    // A title measuring 200 pixels yields 350.
    return QFontMetrics(title).horizontalAdvance(window.windowTitle()) + kTitleBarExtras;
}

void installDesktopConventions(QApplication& app) {
    // A second call returns at once. The filter is a child of the application, so it is deleted
    // with it.
    static Conventions* installed = nullptr;
    if (installed) return;
    installed = new Conventions(&app);
    app.installEventFilter(installed);
}

}  // namespace arvo
