// Frontend: the seam between the core and whoever shows things to the user.
//
// The core never opens a window. It asks the installed Frontend to show a
// message box, to make a progress indicator or to show the wait message;
// the GUI installs one built on Qt widgets, arvoinv one that writes to the
// terminal, and tests a scripted one that answers questions from a queue.
// With no frontend installed, messages go to stderr and questions get the
// first offered answer of Yes, OK (in that order).
#pragma once

#include <memory>
#include <string>

namespace arvo {

// Message types and button codes of LogMessageDlg. The numbers are part of
// the contract: callers pass and compare them.
enum class MsgType { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

namespace Btn {
constexpr int Yes = 1, No = 2, OK = 4, Cancel = 8, Abort = 16, Retry = 32, Ignore = 64,
              All = 128, Help = 256;
constexpr int YesNo = Yes | No;
}  // namespace Btn

// Values returned for the button pressed.
namespace Mr {
constexpr int OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7, All = 8;
}

// A progress indicator: a caption, a range and a position. Made by the
// frontend, shown when made, and closed when destroyed (also on failure).
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setRange(long long min, long long max) = 0;
    virtual void setPosition(long long position) = 0;
};

class Frontend {
public:
    virtual ~Frontend() = default;
    // Shows a message box and returns the Mr code of the button pressed.
    virtual int showMessage(const std::string& message, MsgType type, int buttons) = 0;
    virtual std::unique_ptr<Progress> createProgress(const std::string& caption) = 0;
    // The wait window: one message while the program waits for something
    // outside it. showWait on an open window changes its text.
    virtual void showWait(const std::string& message) = 0;
    virtual void closeWait() = 0;
    // Lets pending user-interface events run during long work.
    virtual void processEvents() {}
};

// The installed frontend (never null: a stderr fallback when none is set).
Frontend& frontend();
// Installs a frontend for the rest of the run; nullptr restores the fallback.
// The caller keeps ownership.
void setFrontend(Frontend* f);

// Convenience for long loops in the core: a progress indicator that tolerates
// being asked for nothing (callers may pass a null Progress*).
std::unique_ptr<Progress> makeProgress(const std::string& caption, long long min, long long max);

// The answer of the fallback frontend to a question offering these buttons.
int defaultAnswer(int buttons);

}  // namespace arvo
