// The shell's commands as the windows run them (help pages, web and mail
// links, the data folder): when the desktop has nothing to open them with,
// a message says so and where the page or folder is, instead of nothing
// happening at all.
#pragma once

#include <QString>

namespace arvo {

// Each returns whether the desktop opened it.
bool showHelpPage(const QString& topic);
bool showWebPage(const QString& url);
bool showFolder(const QString& path);

}  // namespace arvo
