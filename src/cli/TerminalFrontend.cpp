#include "cli/TerminalFrontend.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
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
    explicit StderrProgress(std::string caption) : caption_(std::move(caption)), tty_(::isatty(2)) {}
    ~StderrProgress() override {
        if (drawn_) {
            draw(true);
            endProgressLine();
        }
    }
    void setCaption(const std::string& c) override {
        if (drawn_) {
            draw(true);  // the phase's last position, not the last one drawn
            endProgressLine();
        }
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

// A run names every entry it replays in its caption ("Recalculating
// Transaction n of m", or "Recalculating N Items: Transaction n of m" when
// it replays only some items), and each entry drives the bar through its own lines
// and its replenishment pass ("Auto Transferring Stock"). On a terminal that
// would be a new bar per entry, so the replay becomes one bar over the
// entries: the first such caption sets its range, later ones its position,
// and what the entries set inside it is left out. The steps before the
// replay (revert) pass through as they are.
class OneBarProgress : public Progress {
public:
    explicit OneBarProgress(std::unique_ptr<Progress> inner) : inner_(std::move(inner)) {}
    void setCaption(const std::string& caption) override {
        static const std::string run = "Recalculating ", entry = "Transaction ", items = " Items: ";
        long long n = 0, m = 0;
        const size_t at = caption.find(entry);
        const std::string head = at == std::string::npos ? std::string() : caption.substr(0, at);
        const bool whole = head == run;
        const bool scoped = head.rfind(run, 0) == 0 && head.size() > items.size() &&
                            head.compare(head.size() - items.size(), items.size(), items) == 0;
        if ((whole || scoped) && parseOf(caption.substr(at + entry.size()), n, m)) {
            if (!replaying_) {
                replaying_ = true;
                inner_->setCaption(whole ? "Recalculating Transactions" : head.substr(0, head.size() - 2));
                inner_->setRange(0, m);
            }
            inner_->setPosition(n);
            return;
        }
        if (!replaying_) inner_->setCaption(caption);
    }
    void setRange(long long min, long long max) override {
        if (!replaying_) inner_->setRange(min, max);
    }
    void setPosition(long long position) override {
        if (!replaying_) inner_->setPosition(position);
    }

private:
    // "n of m" with whole numbers.
    static bool parseOf(const std::string& s, long long& n, long long& m) {
        auto of = s.find(" of ");
        if (of == std::string::npos) return false;
        auto num = [](std::string_view t, long long& v) {
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            return ec == std::errc() && end == t.data() + t.size();
        };
        std::string_view v(s);
        return num(v.substr(0, of), n) && num(v.substr(of + 4), m);
    }

    std::unique_ptr<Progress> inner_;
    bool replaying_ = false;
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
    if (!::isatty(0)) {
        std::cerr << " [y/N] n (no terminal; use --yes to agree)\n";
        return Mr::No;
    }
    std::cerr << " [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    return (!answer.empty() && (answer[0] == 'y' || answer[0] == 'Y')) ? Mr::Yes : Mr::No;
}

std::unique_ptr<Progress> TerminalFrontend::createProgress(const std::string& caption) {
    auto p = std::make_unique<OneBarProgress>(std::make_unique<StderrProgress>(caption));
    p->setCaption(caption);
    return p;
}

void TerminalFrontend::showWait(const std::string& message) {
    endProgressLine();
    std::cerr << message << '\n';
}

}  // namespace arvo::cli
