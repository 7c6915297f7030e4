/*
 * Routes the core's user-facing calls to the Frontend given to setFrontend, or else to a
 * file-static StderrFrontend. That fallback prints messages to stderr, answers with defaultAnswer
 * and returns progress indicators that ignore every call. makeProgress gets an indicator from the
 * current frontend and sets its range and its position to min before returning it.
 */
#include "platform/Frontend.h"

#include <iostream>

namespace arvo {

// Example: Btn::YesNo offers Yes and No, so Mr::Yes is returned; with none of these four bits set,
// the answer is OK.
int defaultAnswer(int buttons) {
    if (buttons & Btn::Yes) return Mr::Yes;
    if (buttons & Btn::OK) return Mr::OK;
    if (buttons & Btn::No) return Mr::No;
    if (buttons & Btn::Cancel) return Mr::Cancel;
    return Mr::OK;
}

namespace {

class NullProgress : public Progress {
public:
    void setCaption(const std::string&) override {}
    void setRange(long long, long long) override {}
    void setPosition(long long) override {}
};

class StderrFrontend : public Frontend {
public:
    int showMessage(const std::string& message, MsgType, int buttons) override {
        std::cerr << message << '\n';
        return defaultAnswer(buttons);
    }
    std::unique_ptr<Progress> createProgress(const std::string&) override {
        return std::make_unique<NullProgress>();
    }
    void showWait(const std::string&) override {}
    void closeWait() override {}
};

StderrFrontend fallback;
Frontend* installed = nullptr;

}  // namespace

Frontend& frontend() { return installed ? *installed : fallback; }
void setFrontend(Frontend* f) { installed = f; }

std::unique_ptr<Progress> makeProgress(const std::string& caption, long long min, long long max) {
    auto p = frontend().createProgress(caption);
    p->setRange(min, max);
    p->setPosition(min);
    return p;
}

}  // namespace arvo
