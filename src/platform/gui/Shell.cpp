#include "platform/gui/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// Resources of a static library are registered by hand.
static void registerHelpPages() { Q_INIT_RESOURCE(help); }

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

// Pages on disk take precedence, so an installation can bring newer ones:
// "help" beside the program, then the installed share folder.
QStringList helpFolders() {
    QStringList dirs;
    if (QCoreApplication::instance()) {
        const QDir app(QCoreApplication::applicationDirPath());
        dirs << app.filePath(QStringLiteral("help"))
             << app.filePath(QStringLiteral("../share/arvoinventory/help"));
    }
    return dirs;
}

// A compiled-in page written out to the user's cache folder, where a
// browser can open it; empty when there is no such page or it cannot be
// written.
QString compiledInPage(const QString& name) {
    static const bool registered = (registerHelpPages(), true);
    (void)registered;
    QFile page(QStringLiteral(":/help/") + name);
    if (!page.open(QIODevice::ReadOnly)) return {};
    const QByteArray content = page.readAll();
    QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty()) cache = QDir::temp().filePath(QStringLiteral("arvoinventory"));
    const QDir dir(QDir(cache).filePath(QStringLiteral("help")));
    if (!QDir().mkpath(dir.path())) return {};
    QFile out(dir.filePath(name));
    if (out.open(QIODevice::ReadOnly) && out.readAll() == content) return QFileInfo(out).absoluteFilePath();
    out.close();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size()) return {};
    return QFileInfo(out).absoluteFilePath();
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
    const QString name = topic + QStringLiteral(".html");
    for (const QString& dir : helpFolders()) {
        QFileInfo page(QDir(dir).filePath(name));
        if (page.isFile()) return page.absoluteFilePath();
    }
    return compiledInPage(name);
}

bool openHelp(const QString& topic) {
    const QString page = helpFile(topic);
    if (page.isEmpty()) return false;
    return launch(QUrl::fromLocalFile(page));
}

}  // namespace arvo::shell
