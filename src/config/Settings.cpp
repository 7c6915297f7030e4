/*
 * Reads and writes an INI-style settings file, one section per Settings object. Every read and
 * every write loads the whole file into a Document whose lines keep their bytes and line endings,
 * so a write changes only the line it sets and a read sees the current file. Section and key names
 * compare without regard to case, and the first matching section and key win. Values are stored as
 * text: booleans as TRUE or FALSE, integers in decimal, floats and dates in their shortest exact
 * decimal form. Strings are quoted when trimming would otherwise change them. Each write replaces
 * the file whole through replaceFile.
 */
#include "config/Settings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Engine.h"
#include "platform/PrivateFiles.h"

namespace fs = std::filesystem;

namespace arvo {

namespace {

// A UTF-8 byte order mark is set aside when the file is loaded and written back in front when it
// is saved.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Line {
    std::string text;
    std::string eol;  // "\n", "\r\n" or "" for a last line without one
};

// The file as lines, each kept byte for byte so that a write can leave
// every line it does not touch exactly as it was.
struct Document {
    std::vector<Line> lines;
    std::string bom;
    // False when the file exists but cannot be read; a missing file loads as readable and empty.
    bool readable = true;

    // New lines take the first line ending found in the file, so a file written with \r\n keeps
    // getting \r\n; a file with no line break at all gets \n.
    std::string eol() const {
        for (const Line& l : lines)
            if (!l.eol.empty()) return l.eol;
        return "\n";
    }
};

// Also strips \r, so a last line ending in a lone \r compares like the others.
std::string trim(std::string_view s) {
    const char* ws = " \t\r";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
}

// Compares byte by byte after toupper, so strings of different lengths never match.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Splits the bytes at each \n and moves a \r that stands just before it into eol: "a=1\r\nb=2"
// becomes {"a=1", "\r\n"} and {"b=2", ""}. Status errors, paths that are not regular files, and
// failed opens or reads all mark the document unreadable.
Document load(const fs::path& file) {
    Document d;
    std::error_code ec;
    fs::file_status st = fs::status(file, ec);
    if (st.type() == fs::file_type::not_found) return d;
    std::ifstream in(file, std::ios::binary);
    if (ec || !fs::is_regular_file(st) || !in) {
        d.readable = false;
        return d;
    }
    std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        d.readable = false;
        return d;
    }
    if (all.starts_with(kBom)) {
        d.bom = kBom;
        all.erase(0, kBom.size());
    }
    size_t pos = 0;
    while (pos < all.size()) {
        size_t nl = all.find('\n', pos);
        Line l;
        if (nl == std::string::npos) {
            l.text = all.substr(pos);
            pos = all.size();
        } else {
            l.text = all.substr(pos, nl - pos);
            l.eol = "\n";
            pos = nl + 1;
        }
        if (!l.eol.empty() && !l.text.empty() && l.text.back() == '\r') {
            l.text.pop_back();
            l.eol = "\r\n";
        }
        d.lines.push_back(std::move(l));
    }
    return d;
}

// Text after the first ] is ignored, so "[ Main ] x" names the section Main.
std::optional<std::string> sectionName(const std::string& text) {
    std::string t = trim(text);
    if (t.empty() || t.front() != '[') return std::nullopt;
    size_t close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return trim(std::string_view(t).substr(1, close - 1));
}

// Splits "key=value"; comments and lines without "=" hold no key.
bool splitKey(const std::string& text, std::string& key, std::string& value) {
    std::string t = trim(text);
    // Splitting happens at the first =, so "Path=a=b" gives the key Path and the value a=b; spaces
    // after the = stay until unquote trims them.
    if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = trim(std::string_view(t).substr(0, eq));
    value = t.substr(eq + 1);
    return true;
}

// Only the first header with this name counts; later duplicates are never read or written.
std::optional<size_t> findSection(const Document& d, const std::string& section) {
    for (size_t i = 0; i < d.lines.size(); ++i)
        if (auto name = sectionName(d.lines[i].text); name && equalsNoCase(*name, section)) return i;
    return std::nullopt;
}

// A section runs up to the next header line or the end of the file.
size_t sectionEnd(const Document& d, size_t header) {
    size_t i = header + 1;
    while (i < d.lines.size() && !sectionName(d.lines[i].text)) ++i;
    return i;
}

// A last line without a line ending is given one first, so the new line does not run onto it.
void appendLine(Document& d, std::string text) {
    std::string eol = d.eol();
    if (!d.lines.empty() && d.lines.back().eol.empty()) d.lines.back().eol = eol;
    d.lines.push_back({std::move(text), eol});
}

std::optional<std::string> findValue(const Document& d, const std::string& section, const std::string& key) {
    auto header = findSection(d, section);
    if (!header) return std::nullopt;
    std::string k, v;
    for (size_t i = *header + 1, end = sectionEnd(d, *header); i < end; ++i)
        if (splitKey(d.lines[i].text, k, v) && equalsNoCase(k, key)) return v;
    return std::nullopt;
}

// Replaces the first line holding the key in place, keeping that line's ending. When the section
// is missing, its header and the key are both appended at the end of the file.
void setValue(Document& d, const std::string& section, const std::string& key, const std::string& encoded) {
    std::string line = key + "=" + encoded;
    auto header = findSection(d, section);
    if (!header) {
        appendLine(d, "[" + section + "]");
        appendLine(d, std::move(line));
        return;
    }
    size_t end = sectionEnd(d, *header);
    size_t lastContent = *header;
    std::string k, v;
    for (size_t i = *header + 1; i < end; ++i) {
        if (splitKey(d.lines[i].text, k, v) && equalsNoCase(k, key)) {
            d.lines[i].text = std::move(line);
            return;
        }
        // lastContent follows the last non-blank line, comments included: with the header at 0,
        // "a=1" at 1, a blank at 2 and the next header at 3, the new key goes in at 2.
        if (!trim(d.lines[i].text).empty()) lastContent = i;
    }
    // A new key goes after the section's last line, before the blank lines
    // that separate it from the next section.
    std::string eol = d.eol();
    if (d.lines[lastContent].eol.empty()) d.lines[lastContent].eol = eol;
    d.lines.insert(d.lines.begin() + static_cast<std::ptrdiff_t>(lastContent + 1), Line{std::move(line), eol});
}

// False when the status cannot be read or the file is missing, so a file that does not exist yet
// can still be made.
bool hasNoWriteBits(const fs::path& file) {
    std::error_code ec;
    fs::file_status st = fs::status(file, ec);
    if (ec || !fs::exists(st)) return false;
    using fs::perms;
    return (st.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

void save(const fs::path& file, const Document& d) {
    std::error_code ec;
    // Errors here are ignored; replaceFile reports a folder that could not be made.
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    // A file without write permission counts as read-only even for a
    // privileged user, who could otherwise replace it through the rename.
    if (hasNoWriteBits(file)) throw SettingsError(kSettingsWriteFailed);
    std::string bytes = d.bom;
    for (const Line& l : d.lines) bytes += l.text + l.eol;
    try {
        replaceFile(file, bytes);
    } catch (const FileError& e) {
        // A refusal of the system reads as before; anything else (a full
        // disk above all) says what happened.
        const int err = e.error();
        // These refusals keep the plain message; any other error number adds failureReason's text,
        // e.g. for a full disk.
        if (err == EACCES || err == EPERM || err == EROFS || err == ENOENT || err == ENOTDIR)
            throw SettingsError(kSettingsWriteFailed);
        throw SettingsError(std::string(kSettingsWriteFailed) + ": " + failureReason(err));
    }
}

// Trims and then strips one pair of surrounding double quotes, so the stored text "\" a \"" reads
// back as " a ".
std::string unquote(std::string v) {
    v = trim(v);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

// Quotes a value with blanks at either end, or one already wrapped in quotes, so that trim and
// unquote give it back unchanged: the value "x" in quotes is stored as ""x"" and read back as "x"
// in quotes.
bool needsQuotes(const std::string& v) {
    if (v.empty()) return false;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return blank(v.front()) || blank(v.back()) || (v.size() >= 2 && v.front() == '"' && v.back() == '"');
}

std::string_view withoutPlus(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return s;
}

std::optional<int> parseInteger(std::string_view s) {
    // from_chars accepts no leading +, so one is dropped first; "+7" reads as 7.
    s = withoutPlus(s);
    long long v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    // Values written by hand as unsigned 32-bit masks mean the same bits.
    if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) return std::nullopt;
    // The accepted range runs from -2147483648 to 4294967295; values above INT_MAX keep their
    // bits, so 4294967295 reads as -1.
    return static_cast<int>(static_cast<std::uint32_t>(v));
}

std::optional<double> parseFloat(std::string_view s) {
    s = withoutPlus(s);
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars would accept "inf" and "nan"; isfinite rejects them.
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string formatFloat(double v) {
    char buf[64];
    // The 64-byte buffer holds the longest shortest form of any double.
    auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back exactly
    return std::string(buf, r.ptr);
}

// Rejects keys that could not be read back as the same key: reads trim keys, split at the first =,
// end at line breaks, and skip lines that start with ; # or [.
void checkKey(const std::string& key) {
    if (key.empty() || key != trim(key) || key.find_first_of("=\r\n") != std::string::npos ||
        key.front() == ';' || key.front() == '#' || key.front() == '[')
        throw std::invalid_argument("Invalid settings key: " + key);
}

}  // namespace

// The file sits in the engine directory when that is a folder, and in the program directory
// otherwise.
fs::path settingsFilePath() {
    fs::path engine = engineDir();
    std::error_code ec;
    return fs::is_directory(engine, ec) ? engine / kSettingsFileName : programDir() / kSettingsFileName;
}

Settings::Settings(fs::path file, std::string section) : file_(std::move(file)), section_(std::move(section)) {
    // Brackets or line breaks in the name would make its header unreadable as that section.
    if (section_.empty() || section_ != trim(section_) || section_.find_first_of("[]\r\n") != std::string::npos)
        throw std::invalid_argument("Invalid settings section: " + section_);
    Document d = load(file_);
    // An unreadable file is never rewritten here; a missing section gets its header, and a refused
    // save is ignored.
    if (!d.readable || findSection(d, section_)) return;
    appendLine(d, "[" + section_ + "]");
    try {
        save(file_, d);
    } catch (const SettingsError&) {
        // Reads fall back to defaults; a later write reports the refusal.
    }
}

std::optional<std::string> Settings::readRaw(const std::string& key) const {
    // Each read reloads the file, so changes made by another process are seen.
    std::lock_guard lock(mutex_);
    Document d = load(file_);
    if (!d.readable) return std::nullopt;
    auto v = findValue(d, section_, key);
    if (!v) return std::nullopt;
    return unquote(*v);
}

void Settings::writeRaw(const std::string& key, const std::string& encoded) {
    checkKey(key);
    // The lock spans load, change and save, so two writes through this object cannot undo each
    // other.
    std::lock_guard lock(mutex_);
    Document d = load(file_);
    // Rewriting a file that could not be read would throw away its content.
    if (!d.readable) throw SettingsError(kSettingsWriteFailed);
    setValue(d, section_, key, encoded);
    save(file_, d);
}

bool Settings::HasKey(const std::string& key) const { return readRaw(key).has_value(); }

// TRUE and FALSE in any case, then any number: "1" is true and "0.0" false; any other text gives
// def.
bool Settings::ReadBoolean(const std::string& key, bool def) const {
    auto raw = readRaw(key);
    if (!raw) return def;
    if (equalsNoCase(*raw, "TRUE")) return true;
    if (equalsNoCase(*raw, "FALSE")) return false;
    if (auto n = parseFloat(*raw)) return *n != 0;
    return def;
}

void Settings::WriteBoolean(const std::string& key, bool value) { writeRaw(key, value ? "TRUE" : "FALSE"); }

int Settings::ReadInteger(const std::string& key, int def) const {
    auto raw = readRaw(key);
    return raw ? parseInteger(*raw).value_or(def) : def;
}

void Settings::WriteInteger(const std::string& key, int value) { writeRaw(key, std::to_string(value)); }

std::string Settings::ReadString(const std::string& key, const std::string& def) const {
    return readRaw(key).value_or(def);
}

void Settings::WriteString(const std::string& key, const std::string& value) {
    // A line break would split the value into lines that no longer read back as this key.
    if (value.find_first_of("\r\n") != std::string::npos) throw SettingsError(kSettingsWriteFailed);
    writeRaw(key, needsQuotes(value) ? "\"" + value + "\"" : value);
}

double Settings::ReadFloat(const std::string& key, double def) const {
    auto raw = readRaw(key);
    return raw ? parseFloat(*raw).value_or(def) : def;
}

void Settings::WriteFloat(const std::string& key, double value) { writeRaw(key, formatFloat(value)); }

Timestamp Settings::ReadDateTime(const std::string& key, Timestamp def) const {
    auto raw = readRaw(key);
    auto days = raw ? parseFloat(*raw) : std::nullopt;
    // Beyond a few million years the millisecond count would overflow.
    if (!days || std::fabs(*days) > 1e9) return def;
    return fromDayNumber(*days);
}

void Settings::WriteDateTime(const std::string& key, Timestamp value) {
    // Written as a day number, so ReadDateTime reads it back through fromDayNumber.
    writeRaw(key, formatFloat(toDayNumber(value)));
}

std::unique_ptr<Settings> OpenSettings(const std::string& section) {
    return std::make_unique<Settings>(settingsFilePath(), section);
}

}  // namespace arvo
