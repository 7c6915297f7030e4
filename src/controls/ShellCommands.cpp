/*
 * Each function asks the shell layer to open a help page, a link or a folder. If that fails,
 * sayWhenNotOpened shows a warning with the native path or URL, and the result is passed back to
 * the caller.
 */
#include "controls/ShellCommands.h"

#include <QDir>

#include "config/MessageLog.h"
#include "platform/gui/Shell.h"

namespace arvo {

namespace {

bool sayWhenNotOpened(bool opened, const std::string& what, const QString& where) {
    if (!opened)
        LogMessageDlg("No program on this computer could open " + what + ". It is " +
                          QDir::toNativeSeparators(where).toStdString(),
                      MsgType::Warning, Btn::OK);
    return opened;
}

}  // namespace

bool showHelpPage(const QString& topic) {
    const QString page = shell::helpFile(topic);
    // When the topic resolves to no file, an error is shown and no open is attempted.
    if (page.isEmpty()) {
        LogMessageDlg("The help page \"" + topic.toStdString() + "\" was not found", MsgType::Error, Btn::OK);
        return false;
    }
    return sayWhenNotOpened(shell::openHelp(topic), "the help page", page);
}

bool showWebPage(const QString& url) { return sayWhenNotOpened(shell::openUrl(url), "the link", url); }

bool showFolder(const QString& path) { return sayWhenNotOpened(shell::exploreFolder(path), "the folder", path); }

}  // namespace arvo
