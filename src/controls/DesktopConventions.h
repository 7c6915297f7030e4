// What every window of the program does the way a desktop user expects,
// installed once on the application (installDesktopConventions), so no
// window has to remember it:
//
// - Enter (or the keypad's Enter) on a focused push or tool button presses
//   it, as Space does. Windows keep their buttons from being "default"
//   buttons so that Enter in a field never presses one behind the user's
//   back; a button the user moved to with Tab is another matter.
// - A window is never narrower than its caption needs: when it is shown or
//   its caption changes, its minimum width grows to captionWidth() (the
//   caption in the title bar's font, with room for the window's icon and
//   its three title buttons).
#pragma once

class QApplication;
class QWidget;

namespace arvo {

void installDesktopConventions(QApplication& app);

// The width a top-level window needs to show its caption whole.
int captionWidth(const QWidget& window);

}  // namespace arvo
