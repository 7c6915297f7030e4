#include "config/MessageLog.h"

#include <QDateTime>
#include <QLocale>
#include <fstream>
#include <stdexcept>

#include "platform/Engine.h"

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
    std::ofstream out(logFile, std::ios::app | std::ios::binary);
    if (!out) throw std::runtime_error("cannot open the log file");
    out << logTimeStamp() << " - " << message << "\r\n";
    out.flush();
    if (!out) throw std::runtime_error("cannot write the log file");
}

}  // namespace

fs::path logFilePath() { return dataDir() / "LogFile.txt"; }

void purgeLogFile(const fs::path& logFile) {
    auto progress = makeProgress("Purging Log Files", 0, 5);
    fs::path temp = logFile.parent_path() / "TempLog.txt";
    std::uintmax_t size = fs::file_size(logFile);
    std::ifstream in(logFile, std::ios::binary);
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!in || !out) throw std::runtime_error("cannot open the log files");
    in.seekg(static_cast<std::streamoff>(size - kLogKeepBytes));
    // Skip to just after the next line break so the kept part starts whole.
    char c;
    while (in.get(c) && c != '\r' && c != '\n') {
    }
    progress->setPosition(1);
    if (c == '\r' && in.peek() == '\n') in.get(c);
    progress->setPosition(2);
    out << in.rdbuf();
    progress->setPosition(3);
    in.close();
    out.close();
    if (!out) throw std::runtime_error("cannot write the log work file");
    progress->setPosition(4);
    fs::remove(logFile);
    fs::rename(temp, logFile);
    progress->setPosition(5);
}

int LogMessageDlg(const std::string& message, MsgType type, int buttons) {
    fs::path logFile;
    try {
        logFile = logFilePath();
        std::error_code ec;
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
    return frontend().showMessage(message, type, buttons);
}

}  // namespace arvo
