/*
 * Tests LogMessageDlg. It appends a line containing " - " and the text to LogFile.txt in the data
 * folder, shows the message through the test UI and returns the button pressed. A log larger than
 * kLogPurgeAbove is cut down to roughly the last kLogKeepBytes, starting at a line break, before
 * the new line is added. A log that cannot be written, or a purge that fails, produces an extra
 * error message before the original one.
 */
#include <gtest/gtest.h>

#include "config/MessageLog.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;
using namespace arvo;

TEST(MessageLog, AppendsOneLineAndReturnsTheButtonPressed) {
    test::TestEnv env;
    env.ui().answers = {Mr::No};
    EXPECT_EQ(LogMessageDlg("Backup Files?", MsgType::Confirmation, Btn::YesNo), Mr::No);
    std::string log = test::readFile(env.dataDir() / "LogFile.txt");
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log.find(" - Backup Files?\r\n"), std::string::npos);
    ASSERT_EQ(env.ui().messages.size(), 1u);
    EXPECT_EQ(env.ui().messages[0].type, MsgType::Confirmation);
    // A YesNo request reaches the UI as the two flags Yes and No.
    EXPECT_EQ(env.ui().messages[0].buttons, Btn::Yes | Btn::No);
}

TEST(MessageLog, PurgesOnlyPastTwoMillionBytesToALineBoundary) {
    // Both sides of the limit are tried: a log of exactly the limit is left alone, one byte more
    // is purged.
    for (std::uintmax_t size : {kLogPurgeAbove, kLogPurgeAbove + 1}) {
        test::TestEnv env;
        // Lines of 100 bytes: "x...x\r\n".
        std::string line(98, 'x');
        line += "\r\n";
        std::string content;
        while (content.size() + line.size() <= size) content += line;
        content += std::string(size - content.size(), 'y');
        fs::path log = env.dataDir() / "LogFile.txt";
        test::writeFile(log, content);
        LogMessageDlg("hello", MsgType::Information, Btn::OK);
        std::string after = test::readFile(log);
        if (size == kLogPurgeAbove) {
            EXPECT_EQ(after.substr(0, content.size()), content) << "not purged at exactly 2,000,000";
            EXPECT_TRUE(env.ui().progressCaptions.empty());
        } else {
            // The bounds leave room for the appended line and for the cut moving forward to the
            // next line break.
            EXPECT_LE(after.size(), kLogKeepBytes + 100);
            EXPECT_GT(after.size(), kLogKeepBytes - 200);
            EXPECT_EQ(after.front(), 'x') << "kept part starts at a line boundary";
            EXPECT_NE(after.find(" - hello\r\n"), std::string::npos);
            EXPECT_EQ(env.ui().progressCaptions.front(), "Purging Log Files");
            EXPECT_FALSE(fs::exists(env.dataDir() / "TempLog.txt"));
        }
        EXPECT_EQ(env.ui().texts(), std::vector<std::string>{"hello"});
    }
}

TEST(MessageLog, MessageIsStillShownWhenTheLogCannotBeWritten) {
    // With no data folder, the write fails. The error is shown first, as an Error, and the message
    // still appears after it.
    test::TestEnv env(/*withAlias=*/false);  // no data directory at all
    LogMessageDlg("Something happened", MsgType::Warning, Btn::OK);
    EXPECT_EQ(env.ui().texts(), (std::vector<std::string>{"Error writing to Log File", "Something happened"}));
    EXPECT_EQ(env.ui().messages[0].type, MsgType::Error);
}

TEST(MessageLog, FailedPurgeIsReportedAndTheMessageStillLogged) {
    test::TestEnv env;
    fs::path log = env.dataDir() / "LogFile.txt";
    // A single run of 'z' with no line break, just over the limit.
    test::writeFile(log, std::string(kLogPurgeAbove + 10, 'z'));
    // A directory where the work file must go makes the purge fail.
    fs::create_directory(env.dataDir() / "TempLog.txt");
    LogMessageDlg("after", MsgType::Information, Btn::OK);
    EXPECT_EQ(env.ui().texts(), (std::vector<std::string>{"Error purging Log File", "after"}));
    EXPECT_NE(test::readFile(log).find(" - after"), std::string::npos);
}
