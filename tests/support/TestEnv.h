// Test helpers shared by every test binary.
//
// ScriptedFrontend records what the core showed and answers questions from
// a queue (the default answer when the queue is empty).
// TestEnv gives a test a fresh engine folder with engine.cfg whose alias
// "ARVO INVENTORY" points at a fresh data directory, and installs a
// ScriptedFrontend; everything is removed and restored on destruction.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Frontend.h"
#include "support/SourceDir.h"

namespace arvo::test {

struct ShownMessage {
    std::string text;
    MsgType type;
    int buttons;
};

class ScriptedFrontend : public Frontend {
public:
    int showMessage(const std::string& message, MsgType type, int buttons) override;
    std::unique_ptr<Progress> createProgress(const std::string& caption) override;
    void showWait(const std::string& message) override { waits.push_back(message); }
    void closeWait() override { waits.push_back("<closed>"); }

    std::deque<int> answers;             // Mr codes, consumed in order
    std::vector<ShownMessage> messages;  // everything shown
    std::vector<std::string> progressCaptions;
    std::vector<std::string> waits;

    std::vector<std::string> texts() const;
};

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class TestEnv {
public:
    // withAlias=false leaves engine.cfg out, so the alias is missing.
    explicit TestEnv(bool withAlias = true);
    ~TestEnv();

    std::filesystem::path engineDir() const { return root_.path() / "engine"; }
    std::filesystem::path dataDir() const { return root_.path() / "data"; }
    std::filesystem::path root() const { return root_.path(); }
    ScriptedFrontend& ui() { return ui_; }

private:
    TempDir root_;
    ScriptedFrontend ui_;
    std::string oldEngine_;
    bool hadEngine_ = false;
};

// Writes a file with the given bytes (no newline translation).
void writeFile(const std::filesystem::path& p, const std::string& bytes);
std::string readFile(const std::filesystem::path& p);

}  // namespace arvo::test
