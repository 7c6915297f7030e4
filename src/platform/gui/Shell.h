// Shell: hands web addresses, e-mail links, folders and help pages to the
// desktop (browser, mail program, file manager) and the maker's contact
// details that the help, about and main windows show.
//
// Failures: the shell's answer is returned, never shown here; the windows
// say when nothing could open a page or folder (controls/ShellCommands.h).
//
// Testing: setLaunchHook() replaces the desktop for the rest of the run (or
// until reset with an empty function), so tests see the URL that would have
// been opened instead of starting a browser.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace arvo::shell {

inline constexpr const char* kMakerName = "Brellin Systems";
inline constexpr const char* kWebAddress = "https://www.brellin.example/";
inline constexpr const char* kSalesEmail = "sales@brellin.example";

// The first help topic, opened by every "Help Contents" command.
inline constexpr const char* kHelpOverview = "Overview";

// Receives every URL the shell is asked to open; returns whether it opened.
using LaunchHook = std::function<bool(const QUrl&)>;
void setLaunchHook(LaunchHook hook);

// Opens a web address or a "mailto:" link with the desktop's default action.
bool openUrl(const QUrl& url);
bool openUrl(const QString& url);
// Opens a folder in the desktop's file manager.
bool exploreFolder(const QString& path);

// The program's own HTML help: "<topic>.html" in the "help" folder beside the
// executable, else in the installed share folder (../share/arvoinventory/
// help), else the page compiled into the program, written out to the
// user's cache folder for the browser. Returns an empty string when the
// topic has no page or is no plain name.
QString helpFile(const QString& topic);
// Opens the help page of the topic in the browser; false when there is
// none or nothing could open it (no launcher on this desktop).
bool openHelp(const QString& topic);

}  // namespace arvo::shell
