// The arvoinv frontend: messages on stderr, a progress bar on stderr, and
// questions asked on the terminal (or answered by --yes / No when no one is
// there to ask).
#pragma once

#include "platform/Frontend.h"

namespace arvo::cli {

class TerminalFrontend : public Frontend {
public:
    // Follows the flag: the frontend is made before the command line is read.
    explicit TerminalFrontend(const bool& assumeYes) : assumeYes_(assumeYes) {}
    int showMessage(const std::string& message, MsgType type, int buttons) override;
    std::unique_ptr<Progress> createProgress(const std::string& caption) override;
    void showWait(const std::string& message) override;
    void closeWait() override {}

private:
    const bool& assumeYes_;
};

}  // namespace arvo::cli
