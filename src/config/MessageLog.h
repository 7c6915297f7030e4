// The message log and the one message-box helper of the program.
//
// LogMessageDlg appends the message to "LogFile.txt" in the data directory
// (one line: the date in the system's short format, the time in its long
// format, " - ", the text), purging the file first when it has grown past
// 2,000,000 bytes, and then shows the message through the installed
// Frontend. Problems with the log never stop the message itself: they are
// shown first ("Error purging Log File", "Error writing to Log File").
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Frontend.h"

namespace arvo {

inline constexpr std::uintmax_t kLogPurgeAbove = 2'000'000;
inline constexpr std::uintmax_t kLogKeepBytes = 250'000;

// Returns the Mr code of the button pressed.
int LogMessageDlg(const std::string& message, MsgType type, int buttons);

// Appends the message to the log without showing it (notes of the program
// about its own files); a failure to log is ignored.
void logOnly(const std::string& message) noexcept;
// The same, unless the log already holds the message.
void logOnce(const std::string& message) noexcept;
// Logs what acquiring a lock noted (InstanceLock::notices()).
template <typename Notices>
void logNotices(const Notices& notices) noexcept {
    for (const auto& n : notices) n.once ? logOnce(n.text) : logOnly(n.text);
}

// The log file of the current data directory; throws when there is none.
std::filesystem::path logFilePath();

// Cuts the file back to its last kLogKeepBytes bytes, starting after the
// first line break within them. Throws on failure. Exposed for tests.
void purgeLogFile(const std::filesystem::path& logFile);

}  // namespace arvo
