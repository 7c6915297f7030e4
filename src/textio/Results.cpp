/*
 * Tracks nested begin and end calls with a depth counter. Only the outermost begin sets the
 * caption and title, and only the outermost end presents the lines. Each message is stored before
 * it is shown.
 */
#include "textio/Results.h"

#include "config/MessageLog.h"

namespace arvo::textio {

void Results::begin(const std::string& caption, const std::string& title) {
    if (depth_++ == 0) {
        caption_ = caption;
        title_ = title;
    }
}

void Results::end() {
    // An end without a matching begin is ignored, so the depth never drops below zero.
    if (depth_ == 0) return;
    if (--depth_ == 0 && !lines_.empty()) present();
}

void Results::addLine(const std::string& line) {
    lines_.push_back(line);
    lineAdded(line);
}

void Results::message(const std::string& text, MsgType type, bool logged) {
    messages_.push_back({text, type, logged});
    show(messages_.back());
}

void Results::show(const ResultMessage& m) {
    if (m.logged)
        LogMessageDlg(m.text, m.type, Btn::OK);
    else
        frontend().showMessage(m.text, m.type, Btn::OK);
}

}  // namespace arvo::textio
