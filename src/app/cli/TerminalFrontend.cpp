/*
 * Sends messages, questions and progress bars to stderr and reads answers from stdin. A flag
 * shared across the file records whether a progress line still lacks its line break; message
 * output and progress teardown call endProgressLine first, so their text starts on a fresh line.
 * On a terminal the bar is redrawn in place with a carriage return, at most every 100 ms except
 * for the final draw. Off a terminal each phase prints its caption once.
 */
#include "app/cli/TerminalFrontend.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace arvo::cli {

namespace {

// True while a progress line is on stderr without its line break, so that a
// message shown meanwhile starts on a line of its own.
bool progressLineOpen = false;

void endProgressLine() {
    if (progressLineOpen) std::cerr << '\n';
    progressLineOpen = false;
}

class StderrProgress : public Progress {
public:
    // tty_ is fixed at construction from file descriptor 2.
    explicit StderrProgress(std::string caption) : caption_(std::move(caption)), tty_(::isatty(2)) {}
    ~StderrProgress() override {
        // Only a bar that was drawn gets completed. The final draw bypasses the 100 ms limit, so
        // the last position shows.
        if (drawn_) {
            draw(true);
            endProgressLine();
        }
    }
    void setCaption(const std::string& c) override {
        // A new caption ends any open line and makes the next draw a first draw again.
        if (drawn_) endProgressLine();
        drawn_ = false;
        caption_ = c;
    }
    void setRange(long long min, long long max) override {
        min_ = min;
        max_ = max;
    }
    void setPosition(long long p) override {
        pos_ = p;
        draw(false);
    }

private:
    void draw(bool final) {
        auto now = std::chrono::steady_clock::now();
        if (!final && drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        if (!tty_) {
            // Not a terminal: one line per phase, no redraws.
            if (!drawn_) {
                std::cerr << caption_ << " ...";
                progressLineOpen = true;
            }
            drawn_ = true;
            return;
        }
        // An empty or inverted range counts as a span of 1, so no division by zero occurs.
        // Example: min 0, max 200 and pos 50 give pct 25 and filled 25*30/100 = 7 of 30 marks.
        long long span = max_ > min_ ? max_ - min_ : 1;
        int pct = static_cast<int>(100 * (pos_ - min_) / span);
        pct = pct < 0 ? 0 : pct > 100 ? 100 : pct;
        int filled = pct * 30 / 100;
        std::cerr << '\r' << caption_ << " [" << std::string(filled, '#') << std::string(30 - filled, ' ')
                  << "] " << pct << "%" << std::flush;
        drawn_ = true;
        progressLineOpen = true;
    }

    std::string caption_;
    bool tty_;
    bool drawn_ = false;
    long long min_ = 0, max_ = 100, pos_ = 0;
    std::chrono::steady_clock::time_point last_{};
};

const char* typeWord(MsgType t) {
    switch (t) {
    case MsgType::Warning: return "warning: ";
    case MsgType::Error: return "error: ";
    case MsgType::Confirmation: return "";
    default: return "";
    }
}

}  // namespace

int TerminalFrontend::showMessage(const std::string& message, MsgType type, int buttons) {
    // A message is a question only when it offers both Yes and No. Any other button set is printed
    // and gets defaultAnswer(buttons).
    bool question = (buttons & (Btn::Yes | Btn::No)) == (Btn::Yes | Btn::No);
    endProgressLine();
    std::cerr << typeWord(type) << message;
    if (!question) {
        std::cerr << '\n';
        return defaultAnswer(buttons);
    }
    if (assumeYes_) {
        std::cerr << " [y/N] y (--yes)\n";
        return Mr::Yes;
    }
    // With no terminal on stdin nobody can answer, so the question counts as No.
    if (!::isatty(0)) {
        std::cerr << " [y/N] n (no terminal; use --yes to agree)\n";
        return Mr::No;
    }
    std::cerr << " [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    // Only an answer beginning with y or Y agrees; an empty line or end of input counts as No.
    return (!answer.empty() && (answer[0] == 'y' || answer[0] == 'Y')) ? Mr::Yes : Mr::No;
}

std::unique_ptr<Progress> TerminalFrontend::createProgress(const std::string& caption) {
    return std::make_unique<StderrProgress>(caption);
}

void TerminalFrontend::showWait(const std::string& message) {
    endProgressLine();
    std::cerr << message << '\n';
}

}  // namespace arvo::cli
