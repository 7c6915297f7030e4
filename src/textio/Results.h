// Results of a text import or export: the lines of the results window and
// the messages shown along the way.
//
// An operation opens the results with begin() (caption and title of the
// results window), adds lines (skipped duplicates, rejected lines) and
// closes them with end(). Operations nest: the import of a master table
// opens the results, reads its file through ImportTable (which opens them
// again) and merges; only the outermost end() presents the lines, and only
// when there is at least one.
//
// Messages: logged ones go through LogMessageDlg (message box and log
// file), the others straight to the installed frontend as plain message
// boxes. Both are also kept in messages() so that callers and tests can see
// what was said.
//
// The GUI derives a class that shows the results window in present(); the
// command line prints lines as they come; the base class only keeps them.
#pragma once

#include <string>
#include <vector>

#include "platform/Frontend.h"

namespace arvo::textio {

struct ResultMessage {
    std::string text;
    MsgType type;
    bool logged;
};

class Results {
public:
    virtual ~Results() = default;

    void begin(const std::string& caption, const std::string& title);
    void end();
    bool open() const { return depth_ > 0; }

    void addLine(const std::string& line);
    // Shows an OK message box and keeps the message.
    void message(const std::string& text, MsgType type, bool logged);

    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<ResultMessage>& messages() const { return messages_; }
    const std::string& caption() const { return caption_; }
    const std::string& title() const { return title_; }

protected:
    // Called for every line as it is added.
    virtual void lineAdded(const std::string& line) {}
    // Called by the outermost end() when the results hold lines.
    virtual void present() {}
    // Shows one message; the default goes through LogMessageDlg or the frontend.
    virtual void show(const ResultMessage& m);

private:
    int depth_ = 0;
    std::string caption_, title_;
    std::vector<std::string> lines_;
    std::vector<ResultMessage> messages_;
};

// Opens the results for the lifetime of a scope, closing them also when the
// scope is left by an exception.
class ResultsScope {
public:
    ResultsScope(Results& r, const std::string& caption, const std::string& title) : r_(r) {
        r_.begin(caption, title);
    }
    ~ResultsScope() { r_.end(); }
    ResultsScope(const ResultsScope&) = delete;
    ResultsScope& operator=(const ResultsScope&) = delete;

private:
    Results& r_;
};

}  // namespace arvo::textio
