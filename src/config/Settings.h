// The settings file "ipin424.cgr": every preference of the program and the
// last-used choices of its option windows, in INI format.
//
// Location, decided anew at every open: the engine folder (engineDir())
// when it exists, else the program directory.
//
// Nothing is cached: every read reads the file and every write rewrites it
// at once, so a value written by one window is seen by the next reader.
// Sections and keys compare without regard to case. A write keeps every
// other line of the file (comments, other sections, unknown keys) as it
// was, and replaces the file atomically (temporary file and rename in the
// same folder), so a crash never leaves half a file.
//
// Encodings: booleans "TRUE"/"FALSE"; integers as the decimal text of the
// 32-bit value (a mask of all bits is "-1"); floats as the shortest decimal
// text that reads back to the same double; date-times as the day number
// since 1899-12-30 (time of day as the fraction) in the float encoding;
// strings unchanged (quoted only when they have leading or trailing blanks
// or are themselves enclosed in double quotes, so they read back the same).
//
// Errors: reads never fail; a missing, unreadable or malformed value gives
// the caller's default. A write the system refuses (read-only file or
// folder, or a file that exists but cannot be read and so cannot be kept)
// throws SettingsError "Failed to write value to INI file"; any other
// failure adds its reason (": the disk is full"). A failed write leaves the
// old file as it was. The file is created readable by its owner alone.
//
// Thread: each object serialises its own calls; the file itself is not
// locked against other processes.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/DateTime.h"

namespace arvo {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kSettingsFileName = "ipin424.cgr";
inline constexpr const char* kSettingsWriteFailed = "Failed to write value to INI file";

// engineDir()/"ipin424.cgr" when the engine folder exists, else
// programDir()/"ipin424.cgr".
std::filesystem::path settingsFilePath();

class Settings {
public:
    // Positions on the section, writing an empty section header at once
    // when the file lacks it (which creates a missing file). A refusal to
    // write here is not an error: reads still work, and the first write
    // reports it. Throws std::invalid_argument for a section name that
    // cannot stand in brackets.
    Settings(std::filesystem::path file, std::string section);

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    const std::string& section() const { return section_; }
    const std::filesystem::path& file() const { return file_; }

    bool ReadBoolean(const std::string& key, bool def) const;
    void WriteBoolean(const std::string& key, bool value);

    int ReadInteger(const std::string& key, int def) const;
    void WriteInteger(const std::string& key, int value);

    std::string ReadString(const std::string& key, const std::string& def) const;
    // A value holding a line break cannot be stored and is refused.
    void WriteString(const std::string& key, const std::string& value);

    double ReadFloat(const std::string& key, double def) const;
    void WriteFloat(const std::string& key, double value);

    Timestamp ReadDateTime(const std::string& key, Timestamp def) const;
    void WriteDateTime(const std::string& key, Timestamp value);

    // True when the section has the key (in any letter case).
    bool HasKey(const std::string& key) const;

private:
    std::optional<std::string> readRaw(const std::string& key) const;
    void writeRaw(const std::string& key, const std::string& encoded);

    std::filesystem::path file_;
    std::string section_;
    mutable std::mutex mutex_;
};

// The settings file at settingsFilePath(), positioned on the section.
std::unique_ptr<Settings> OpenSettings(const std::string& section);

}  // namespace arvo
