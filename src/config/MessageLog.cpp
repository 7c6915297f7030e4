/*
 * Keeps the data directory's message log and shows messages through the installed frontend. Every
 * line goes through appendLine, which opens the log afresh, writes the whole line and closes it
 * again. LogMessageDlg first purges a log that has grown past kLogPurgeAbove, then appends, then
 * shows the message whatever happened to the log. logOnly and logOnce swallow every failure, so
 * they never throw.
 */
#include "config/MessageLog.h"

#include <QDateTime>
#include <QLocale>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/PrivateFiles.h"

namespace fs = std::filesystem;

namespace arvo {

namespace {

std::string logTimeStamp() {
    QLocale loc = QLocale::system();
    QDateTime now = QDateTime::currentDateTime();
    // The long time format may carry a time zone; a log line does not need it.
    QString timeFormat = loc.timeFormat(QLocale::LongFormat).remove(QLatin1String(" t")).remove('t').trimmed();
    return (loc.toString(now.date(), QLocale::ShortFormat) + ' ' + loc.toString(now.time(), timeFormat))
        .toStdString();
}

void appendLine(const fs::path& logFile, const std::string& message) {
    const std::string line = logTimeStamp() + " - " + message + "\r\n";
    const int fd = openPrivateAppend(logFile);
    std::string_view rest = line;
    // write may take fewer bytes than asked; the loop writes the rest, retries after an
    // interruption, and throws on any other error or on a zero-byte write.
    while (!rest.empty()) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write the log file");
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
}

}  // namespace

fs::path logFilePath() { return dataDir() / "LogFile.txt"; }

void purgeLogFile(const fs::path& logFile) {
    auto progress = makeProgress("Purging Log Files", 0, 5);
    const fs::path temp = logFile.parent_path() / "TempLog.txt";
    std::uintmax_t size = fs::file_size(logFile);
    std::ifstream in(logFile, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open the log file");
    // LogMessageDlg calls this only above 2,000,000 bytes, so the offset is positive: a
    // 2,100,000-byte log is read from byte 1,850,000.
    in.seekg(static_cast<std::streamoff>(size - kLogKeepBytes));
    // Skip to just after the next line break so the kept part starts whole.
    char c;
    // If no line break follows, the read reaches the end and nothing is kept.
    while (in.get(c) && c != '\r' && c != '\n') {
    }
    progress->setPosition(1);
    // A \r\n pair is consumed as one break, so the kept text cannot start with a stray \n.
    if (c == '\r' && in.peek() == '\n') in.get(c);
    progress->setPosition(2);
    std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    progress->setPosition(3);
    in.close();
    progress->setPosition(4);
    // The work file is created afresh (never through a link planted under
    // its name) and renamed over the log.
    replaceFile(logFile, kept, temp);
    progress->setPosition(5);
}

void logOnly(const std::string& message) noexcept {
    try {
        appendLine(logFilePath(), message);
    } catch (...) {
    }
}

void logOnce(const std::string& message) noexcept {
    try {
        std::ifstream in(logFilePath(), std::ios::binary);
        std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Matches " - " plus the message plus the line end, so the message must be the whole tail
        // of a line; a log that cannot be read counts as not holding it.
        if (all.find(" - " + message + "\r\n") != std::string::npos) return;
    } catch (...) {
    }
    logOnly(message);
}

int LogMessageDlg(const std::string& message, MsgType type, int buttons) {
    fs::path logFile;
    try {
        logFile = logFilePath();
        std::error_code ec;
        // On error, file_size returns its largest value, so ec is checked after it.
        if (fs::exists(logFile, ec) && fs::file_size(logFile, ec) > kLogPurgeAbove && !ec) {
            try {
                purgeLogFile(logFile);
            } catch (...) {
                frontend().showMessage("Error purging Log File", MsgType::Error, Btn::OK);
            }
        }
        appendLine(logFile, message);
    } catch (...) {
        frontend().showMessage("Error writing to Log File", MsgType::Error, Btn::OK);
    }
    // The message is shown in every case, after any log error, and the code of the button pressed
    // is returned.
    return frontend().showMessage(message, type, buttons);
}

}  // namespace arvo
