#include "platform/gui/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace arvo::shell {

namespace {

LaunchHook& hook() {
    static LaunchHook h;
    return h;
}

bool launch(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return false;
    if (hook()) return hook()(url);
    return QDesktopServices::openUrl(url);
}

QStringList helpFolders() {
    QStringList dirs;
    if (QCoreApplication::instance())
        dirs << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
#ifdef ARVO_HELP_SOURCE_DIR
    dirs << QStringLiteral(ARVO_HELP_SOURCE_DIR);
#endif
    return dirs;
}

}  // namespace

void setLaunchHook(LaunchHook h) { hook() = std::move(h); }

bool openUrl(const QUrl& url) { return launch(url); }

bool openUrl(const QString& url) { return launch(QUrl(url)); }

bool exploreFolder(const QString& path) {
    if (path.isEmpty()) return false;
    return launch(QUrl::fromLocalFile(QDir::cleanPath(path)));
}

QString helpFile(const QString& topic) {
    // Topics are names, never paths: nothing outside the help folders opens.
    if (topic.isEmpty() || topic.contains(QLatin1Char('/')) || topic.contains(QLatin1Char('\\')) ||
        topic.startsWith(QLatin1Char('.')))
        return {};
    for (const QString& dir : helpFolders()) {
        QFileInfo page(QDir(dir).filePath(topic + QStringLiteral(".html")));
        if (page.isFile()) return page.absoluteFilePath();
    }
    return {};
}

bool openHelp(const QString& topic) {
    const QString page = helpFile(topic);
    if (page.isEmpty()) return false;
    return launch(QUrl::fromLocalFile(page));
}

}  // namespace arvo::shell
