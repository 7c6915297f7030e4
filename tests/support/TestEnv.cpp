/*
 * Supplies the shared test support: a scripted frontend, a temporary directory, a test environment
 * and raw file helpers. The scripted frontend records every message and every progress caption,
 * and it answers prompts from a queue of answers. A TempDir makes a uniquely named directory and
 * removes it, with everything in it, when destroyed. A TestEnv points ARVO_ENGINE_DIR at its own
 * engine directory, can write an alias for its data directory, clears the data directory override
 * and installs the scripted frontend. Its destructor undoes these steps. writeFile and readFile
 * move bytes unchanged.
 */
#include "support/TestEnv.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/Engine.h"

namespace fs = std::filesystem;

namespace arvo::test {

namespace {
// Captions set later are appended to the same vector that createProgress fills, so one list holds
// every caption in order. Range and position are ignored. The vector is held by reference and must
// outlive the progress object.
class RecordingProgress : public Progress {
public:
    explicit RecordingProgress(std::vector<std::string>& captions) : captions_(captions) {}
    void setCaption(const std::string& c) override { captions_.push_back(c); }
    void setRange(long long, long long) override {}
    void setPosition(long long) override {}

private:
    std::vector<std::string>& captions_;
};
}  // namespace

int ScriptedFrontend::showMessage(const std::string& message, MsgType type, int buttons) {
    messages.push_back({message, type, buttons});
    // When the queued answers run out, the answer comes from defaultAnswer for the given buttons.
    if (answers.empty()) return defaultAnswer(buttons);
    int a = answers.front();
    answers.pop_front();
    return a;
}

std::unique_ptr<Progress> ScriptedFrontend::createProgress(const std::string& caption) {
    progressCaptions.push_back(caption);
    return std::make_unique<RecordingProgress>(progressCaptions);
}

std::vector<std::string> ScriptedFrontend::texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.text);
    return out;
}

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        // The name is random; create_directory returns false if the directory already exists, and
        // the loop then tries another name.
        path_ = fs::temp_directory_path() / ("arvo-test-" + std::to_string(rd()));
        if (fs::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // Restore write bits that a test may have taken away before removing.
    for (auto it = fs::recursive_directory_iterator(path_, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The loop above fixes the entries inside; this line restores the root's own permissions so
    // remove_all can delete it.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

TestEnv::TestEnv(bool withAlias) {
    // Any previous value is remembered so the destructor can restore it, or unset the variable if
    // there was none.
    if (const char* e = std::getenv("ARVO_ENGINE_DIR")) {
        hadEngine_ = true;
        oldEngine_ = e;
    }
    fs::create_directories(engineDir());
    fs::create_directories(dataDir());
    ::setenv("ARVO_ENGINE_DIR", engineDir().c_str(), 1);
    // The alias maps ARVO INVENTORY to this environment's data directory.
    if (withAlias) writeFile(engineDir() / "engine.cfg", "[Aliases]\nARVO INVENTORY=" + dataDir().string() + "\n");
    setDataDirOverride(std::nullopt);
    setFrontend(&ui_);
}

TestEnv::~TestEnv() {
    setFrontend(nullptr);
    setDataDirOverride(std::nullopt);
    if (hadEngine_)
        ::setenv("ARVO_ENGINE_DIR", oldEngine_.c_str(), 1);
    else
        ::unsetenv("ARVO_ENGINE_DIR");
}

void writeFile(const fs::path& p, const std::string& bytes) {
    // The file is truncated and written in binary, so the bytes land unchanged.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace arvo::test
