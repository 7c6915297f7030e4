/*
 * Writes one table of the database to a delimited text file and reads such a file back into a
 * table. For export, TArvoInvtKDatabaseToText resolves the file under WorkDir, checks the output
 * paths and passes its settings to a TArvoInvtKDatasetToText writer. That writer picks the
 * selected fields, can limit the rows by a range field, and writes through PartFile so that a
 * failed export leaves the earlier file as it was. Memo bytes go to a companion file, and the line
 * holds only their byte count. Import reads the file twice: scanFile checks that it is text,
 * detects UTF-8 and counts the lines. The second pass runs each line through HeaderMap, splitLine,
 * parseFields and RowInserter inside one transaction.
 */
#include "textio/KDB2Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "config/OutputGuard.h"
#include "platform/Frontend.h"
#include "textio/TextFormat.h"

namespace fs = std::filesystem;

namespace arvo::textio {

namespace {
// How many of the table's fields a selection takes part with.
std::size_t slotCount(const FieldSelection& sel, std::size_t nFields) {
    std::size_t n = 0;
    // Tests each position from 0 to nFields-1; with nFields 5 and positions 1 and 3 selected, the
    // result is 2.
    for (std::size_t pos = 0; pos < nFields; ++pos) n += sel.selects(static_cast<int>(pos)) ? 1 : 0;
    return n;
}
}  // namespace

namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, so std::equal never reads past b; the unsigned char casts keep
    // tolower defined for bytes above 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Puts the path in double quotes for messages; nothing inside is escaped.
std::string fileText(const fs::path& p) {
    std::string s = "\"";
    s += p.string();
    s += '"';
    return s;
}

// The deleter closes the FILE on every way out of the reader, including exceptions thrown partway
// through a file.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openForReading(const fs::path& p) {
    // The error_code overloads make a failed check count as false instead of throwing; binary mode
    // passes CR bytes through unchanged, so forEachLine handles CR LF itself.
    std::error_code ec;
    if (!fs::exists(p, ec)) throw TArvoInvtKDBToTextError("The file " + fileText(p) + " does not exist");
    if (fs::is_directory(p, ec)) throw TArvoInvtKDBToTextError(fileText(p) + " is a folder, not a file");
    FilePtr f(std::fopen(p.c_str(), "rb"));
    if (!f) throw TArvoInvtKDBToTextError("Cannot open the file " + fileText(p) + ": " + std::strerror(errno));
    return f;
}

// Calls fn(line, number) for every line of the file, its line end (LF or
// CR LF) removed; a last line without a line end counts, an empty rest
// after the last line end does not. fn returns false to stop.
template <class Fn>
void forEachLine(const fs::path& file, Fn&& fn) {
    FilePtr f = openForReading(file);
    // A line can span two reads, so the unfinished part collects in `line` from one buffer to the
    // next.
    std::vector<char> buf(1 << 16);
    std::string line;
    std::size_t number = 0;
    // `number` counts lines already emitted, so number + 1 names the line being read when the
    // limit is hit.
    auto tooLong = [&] {
        return TArvoInvtKDBToTextError("Line " + std::to_string(number + 1) + " of " + fileText(file) +
                                       " is longer than " + std::to_string(kMaxLineBytes) +
                                       " bytes; the file is not a table text file");
    };
    auto emit = [&]() -> bool {
        // Only a CR right before the LF is removed, so LF and CR LF both end a line; a CR anywhere
        // else stays in the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++number;
        bool go = fn(std::string_view(line), number);
        line.clear();
        return go;
    };
    for (;;) {
        std::size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
        if (n == 0) {
            if (std::ferror(f.get()))
                throw TArvoInvtKDBToTextError("Cannot read the file " + fileText(file) + ": " +
                                              std::strerror(errno));
            break;
        }
        const char* p = buf.data();
        const char* end = p + n;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* stop = nl ? nl : end;
            // The extra byte allows for the CR that emit removes. Checking before appending means
            // a file with no LF at all fails once it passes the limit instead of growing `line`
            // without bound.
            if (line.size() + static_cast<std::size_t>(stop - p) > kMaxLineBytes + 1) throw tooLong();
            line.append(p, stop);
            // No LF remains in this buffer, so the partial line waits for the next read.
            if (!nl) break;
            p = nl + 1;
            // Returning here also skips the final emit, so a stop leaves the rest of the file
            // unread.
            if (!emit()) return;
        }
    }
    // A file that ends with LF leaves `line` empty here and so gets no extra empty line.
    if (!line.empty()) emit();
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Any other byte below 0x20 makes scanFile reject the file; LF never reaches this test because
// forEachLine splits on it.
bool allowedControl(unsigned char c) { return c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == 0x1A; }

// `lines` is the number of the last line reported, blank lines included; `utf8` stays true only
// while every line so far is valid UTF-8.
struct FileScan {
    std::size_t lines = 0;
    bool utf8 = true;
};

// The first pass: is this text, in which encoding, and how many lines.
FileScan scanFile(const fs::path& file) {
    FileScan scan;
    forEachLine(file, [&](std::string_view line, std::size_t number) {
        if (number == 1 && line.substr(0, kBom.size()) == kBom) line.remove_prefix(kBom.size());
        for (char ch : line) {
            auto c = static_cast<unsigned char>(ch);
            // The message names the line and the byte in hex, for example 0x00 for a NUL byte.
            if (c < 0x20 && !allowedControl(c)) {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02X", c);
                throw TArvoInvtKDBToTextError(fileText(file) + " is not a text file (line " + std::to_string(number) +
                                              " holds the byte " + code + ")");
            }
        }
        // A single invalid line marks the whole file, so the import then decodes every line
        // through windows1252ToUtf8.
        if (scan.utf8 && !isValidUtf8(line)) scan.utf8 = false;
        scan.lines = number;
        return true;
    });
    return scan;
}

bool isBlankLine(std::string_view line) {
    // Space and every control byte count as blank, and so does an empty line, since all_of is true
    // over no characters.
    return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

std::string stripDbExtension(std::string_view name) {
    // "Items.db" becomes "Items", compared case-insensitively; a name of exactly ".DB" is kept,
    // because the size must exceed 3.
    if (name.size() > 3 && equalNoCase(name.substr(name.size() - 3), ".DB")) name.remove_suffix(3);
    return std::string(name);
}

// A numeric value for range comparisons; blank fields count as 0.
double numericValue(const store::FieldDef& f, const db::Value& v) {
    // Money is held scaled by Money::Scale and is divided back to units here, so a bound typed in
    // units compares directly. Null values, and text that parseDecimal rejects, fall through to 0.
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return f.type == store::FieldType::Money ? static_cast<double>(*i) / Money::Scale : static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return f.type == store::FieldType::Money ? *d / Money::Scale : *d;
    if (const auto* s = std::get_if<std::string>(&v)) {
        try {
            return parseDecimal(*s);
        } catch (const ValueError&) {
        }
    }
    return 0;
}

// Compares a row's range value with a bound: <0, 0, >0.
class RangeTest {
public:
    RangeTest(const store::FieldDef* field, const std::string& bound) : field_(field), text_(bound) {
        // The bound is parsed once, here, so a bad bound fails before ExportToFile opens any file;
        // an empty bound leaves the test inactive.
        if (field_ && isNumericField(*field_) && !bound.empty()) {
            try {
                number_ = parseDecimal(bound);
            } catch (const ValueError&) {
                throw TArvoInvtKDBToTextError("The range bound \"" + bound + "\" of " + field_->name +
                                              " is not a number");
            }
        }
    }
    // A test is active only with both a range field and a non-empty bound.
    bool active() const { return field_ && !text_.empty(); }
    // This dereferences field_, so callers use it only when a range field exists. Text fields
    // compare the fieldText of the value bytewise with the bound: "B" against "Apple" gives 1.
    int compare(const db::Value& v) const {
        if (isNumericField(*field_)) {
            double x = numericValue(*field_, v);
            return x < number_ ? -1 : x > number_ ? 1 : 0;
        }
        int c = fieldText(*field_, v).compare(text_);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }

private:
    const store::FieldDef* field_;
    std::string text_;
    double number_ = 0;
};

// Writes to "<name>.part" and puts the file in place only when complete.
class PartFile {
public:
    explicit PartFile(fs::path target) : target_(std::move(target)), part_(target_) {
        // For "Items.txt" the data goes to "Items.txt.part"; trunc discards any part file left
        // over from an earlier run.
        part_ += ".part";
        out_.open(part_, std::ios::binary | std::ios::trunc);
        if (!out_)
            throw TArvoInvtKDBToTextError("Cannot write the file " + fileText(target_) + ": " + std::strerror(errno));
    }
    ~PartFile() {
        // An exception before finish removes the part file and leaves the target as it was.
        if (!done_) {
            out_.close();
            std::error_code ec;
            fs::remove(part_, ec);
        }
    }
    std::ofstream& out() { return out_; }
    std::uintmax_t written() { return static_cast<std::uintmax_t>(out_.tellp()); }
    // Renames the part file over the target, or drops it when keep is false.
    void finish(bool keep) {
        out_.close();
        // Closing flushes the buffer, so checking fail() afterwards catches a write error from any
        // point of the export.
        if (out_.fail())
            throw TArvoInvtKDBToTextError("Cannot write the file " + fileText(target_) + ": " + std::strerror(errno));
        std::error_code ec;
        if (keep) {
            // fs::rename replaces an existing target, so readers see either the old file or the
            // complete new one.
            fs::rename(part_, target_, ec);
            if (ec)
                throw TArvoInvtKDBToTextError("Cannot write the file " + fileText(target_) + ": " + ec.message());
        } else {
            fs::remove(part_, ec);
        }
        // done_ is set only on success; if finish throws, the destructor still removes the part
        // file.
        done_ = true;
    }

private:
    fs::path target_, part_;
    std::ofstream out_;
    bool done_ = false;
};

}  // namespace

bool tableExists(db::Database& db, std::string_view name) {
    // Temporary tables count as well, and the name is matched case-insensitively; step() is true
    // as soon as either schema gives a row.
    db::Statement st = db.prepare(
        "SELECT 1 FROM sqlite_temp_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
        "UNION ALL SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    st.bind(1, name);
    return st.step();
}

// ---- TemporaryTable

TemporaryTable::TemporaryTable(db::Database& db, store::TableDef def) : db_(db), def_(std::move(def)) {
    // Only plain affinities are used here: Alpha and Memo store TEXT, Number stores REAL, and
    // every other type, Money included, stores INTEGER.
    auto declared = [](const store::FieldDef& f) -> const char* {
        switch (f.type) {
        case store::FieldType::Alpha:
        case store::FieldType::Memo: return "TEXT";
        case store::FieldType::Number: return "REAL";
        default: return "INTEGER";
        }
    };
    std::string sql = "CREATE TEMP TABLE " + def_.quotedName() + " (";
    for (std::size_t i = 0; i < def_.fields.size(); ++i)
        sql += (i ? ", " : "") + db::Database::quote(def_.fields[i].name) + " " + declared(def_.fields[i]);
    // With a primary key, a row that repeats a key fails as a constraint error, as it would in the
    // stored table.
    if (const store::IndexDef* pk = def_.primaryKey()) {
        sql += ", PRIMARY KEY (";
        for (std::size_t i = 0; i < pk->fields.size(); ++i)
            sql += (i ? ", " : "") + db::Database::quote(def_.fields[static_cast<std::size_t>(pk->fields[i])].name);
        sql += ")";
    }
    sql += ")";
    // The "temp." qualifier confines the drop to the temporary schema, so a main table of the same
    // name is left alone.
    db_.exec("DROP TABLE IF EXISTS temp." + def_.quotedName());
    db_.exec(sql);
}

TemporaryTable::~TemporaryTable() {
    // Errors are swallowed because an exception escaping a destructor would end the program.
    try {
        db_.exec("DROP TABLE IF EXISTS temp." + def_.quotedName());
    } catch (...) {
    }
}

// ---- TArvoInvtKDatasetToText

fs::path TArvoInvtKDatasetToText::ExportToFile(const fs::path& name) {
    // The count starts at zero, so a failed export reports only the rows written before it
    // stopped.
    rows_ = 0;
    if (!Dataset) throw TArvoInvtKDBToTextError("Dataset is Not specified");
    if (!Dataset->database || !tableExists(*Dataset->database, Dataset->table.name))
        throw TArvoInvtKDBToTextError("Dataset is Not active");
    db::Database& db = *Dataset->database;
    const store::TableDef& def = Dataset->table;

    // `chosen` holds the selected field indexes in table order, which is the order of the columns
    // in every line.
    FieldSelection sel{Fields, Fields2};
    std::vector<int> chosen;
    for (int i = 0; i < static_cast<int>(def.fields.size()); ++i)
        if (sel.selects(i)) chosen.push_back(i);

    const store::FieldDef* rangeField = nullptr;
    int rangeColumn = -1;
    // An unknown range field throws before any file is opened.
    if (!RangeField.empty()) {
        rangeColumn = def.fieldIndex(RangeField);
        if (rangeColumn < 0)
            throw TArvoInvtKDBToTextError("The table " + def.name + " has no field " + RangeField + " to limit the rows by");
        rangeField = &def.fields[static_cast<std::size_t>(rangeColumn)];
    }
    RangeTest from(rangeField, RangeFrom), to(rangeField, RangeTo);

    fs::path file = name;
    // "Items" becomes "Items.txt"; a name that already has any extension is used as given.
    if (!file.has_extension()) file += ".txt";
    // Both queries use this order, so the row numbers of the start walk match those of the export
    // walk.
    const std::string order = " ORDER BY " + store::orderByColumns(def);

    // The first row whose range value equals From exactly; the rows before
    // it are left out. When none equals it, the walk starts at the first row.
    std::size_t startRow = 0;
    // For range values 3, 5, 7, 5 in order and From 5, startRow is 1. When no value equals From,
    // startRow stays 0 and the test in the loop skips the rows below From instead.
    if (from.active()) {
        db::Statement st = db.prepare("SELECT " + db::Database::quote(rangeField->name) + " FROM " +
                                      def.quotedName() + order);
        for (std::size_t row = 0; st.step(); ++row)
            if (from.compare(st.getValue(0)) == 0) {
                startRow = row;
                break;
            }
    }

    // The count only sets the progress range, 0 to count-1, which matches the row index used in
    // the loop.
    long long count = 0;
    {
        db::Statement st = db.prepare("SELECT COUNT(*) FROM " + def.quotedName());
        st.step();
        count = st.getInt(0);
    }
    // The loop checks the progress object before each use.
    auto progress = makeProgress("Exporting Table", 0, count > 0 ? count - 1 : 0);

    PartFile text(file);
    // The companion is always opened, but finish keeps it only when some memo had bytes.
    PartFile memo(companionFile(file));
    std::string lineBuf;
    // Header names are quoted and delimited like values, and the line ends in CR LF like every
    // data line.
    if (ExportFieldNames) {
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            if (k) lineBuf += Delimiter;
            appendQuoted(lineBuf, def.fields[static_cast<std::size_t>(chosen[k])].name);
        }
        lineBuf += "\r\n";
        text.out() << lineBuf;
    }

    // Every column is selected, so chosen[k] serves as both the field index and the column index.
    db::Statement st = db.prepare("SELECT " + store::columnList(def) + " FROM " + def.quotedName() + order);
    std::uintmax_t memoBytes = 0;
    for (std::size_t row = 0; st.step(); ++row) {
        // Progress moves and events are processed for skipped rows too, so the bar covers the
        // whole walk.
        if (progress) progress->setPosition(static_cast<long long>(row));
        frontend().processEvents();
        if (row < startRow) continue;
        if (rangeField) {
            db::Value v = st.getValue(rangeColumn);
            if (from.active() && from.compare(v) < 0) continue;
            // The first row above To ends the export; rows after it are not examined, whatever
            // their value.
            if (to.active() && to.compare(v) > 0) break;
        }
        lineBuf.clear();
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            const store::FieldDef& f = def.fields[static_cast<std::size_t>(chosen[k])];
            if (k) lineBuf += Delimiter;
            db::Value v = st.getValue(chosen[k]);
            std::string t = fieldText(f, v);
            // A memo of 12 bytes writes the count 12 into the line, and its bytes follow those of
            // the previous memo in the companion with no separator; MemoCompanion::take reads them
            // back in the same order.
            if (isBlobField(f)) {
                memo.out() << t;
                memoBytes += t.size();
                appendQuoted(lineBuf, std::to_string(t.size()));
                continue;
            }
            // Throwing here lets the PartFile destructors remove both part files, so any earlier
            // export stays in place.
            if (t.find_first_of("\r\n") != std::string::npos)
                throw TArvoInvtKDBToTextError("The value of " + f.name + " in row " + std::to_string(row + 1) +
                                              " of " + def.name +
                                              " holds a line break, which a text file line cannot carry");
            appendQuoted(lineBuf, t);
        }
        lineBuf += "\r\n";
        text.out() << lineBuf;
        ++rows_;
    }
    // The text file is kept even when no row was written.
    text.finish(true);
    memo.finish(memoBytes > 0);
    return file;
}

// ---- TArvoInvtKDatabaseToText

TArvoInvtKDatabaseToText::TArvoInvtKDatabaseToText(db::Database& database, Results& results)
    : WorkDir(database.path().empty() ? fs::path("TextBkup") : database.path().parent_path() / "TextBkup"),
      db_(database),
      results_(results) {}

fs::path TArvoInvtKDatabaseToText::resolveFileName(std::string_view tableName) const {
    // Without FileName, table "Items.DB" maps to WorkDir/Items.txt.
    if (FileName.empty()) return WorkDir / (stripDbExtension(tableName) + ".txt");
    std::string name = FileName;
#ifndef _WIN32
    // Outside Windows, backslashes become slashes, so "sub\Items.txt" is a relative path under
    // WorkDir.
    std::replace(name.begin(), name.end(), '\\', '/');
#endif
    fs::path p(name);
    // A path that is absolute, or that starts with a drive letter and colon, is used as given.
    if (p.is_absolute() || (name.size() >= 2 && name[1] == ':')) return p;
    return WorkDir / p;
}

// The table definition is looked up by name through store::table.
void TArvoInvtKDatabaseToText::ExportTable(std::string_view tableName) { ExportTable(store::table(tableName)); }

void TArvoInvtKDatabaseToText::ExportTable(const store::TableDef& table) {
    if (!tableExists(db_, table.name)) throw TArvoInvtKDBToTextError("The table " + table.name + " does not exist");
    fs::path file = resolveFileName(table.name);
    {
        // This applies the same extension rule as ExportToFile, so checkOutputFile sees the exact
        // names that will be written, before any folder is created.
        fs::path written = file;
        if (!written.has_extension()) written += ".txt";
        checkOutputFile(written);
        checkOutputFile(companionFile(written));
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec)
            throw TArvoInvtKDBToTextError("Cannot create the folder " + fileText(file.parent_path()) + ": " +
                                          ec.message());
    }
    // The writer gets this object's settings as they stand.
    TableDataset data{&db_, table};
    TArvoInvtKDatasetToText writer;
    writer.Dataset = &data;
    writer.Delimiter = Delimiter;
    writer.ExportFieldNames = ExportFieldNames;
    writer.Fields = Fields;
    writer.Fields2 = Fields2;
    writer.RangeField = RangeField;
    writer.RangeFrom = RangeFrom;
    writer.RangeTo = RangeTo;
    // FileName keeps the path actually written, added ".txt" included, and resolveFileName uses
    // that path on a later call.
    FileName = writer.ExportToFile(file).string();
    rows_ = writer.rowsWritten();
}

// The table definition is looked up by name through store::table.
ImportResult TArvoInvtKDatabaseToText::ImportTable(std::string_view tableName) {
    return ImportTable(store::table(tableName));
}

namespace {

// ---- The import's parts: header mapping, field parsing, the memo
// companion and the insert. ImportTable walks the lines and joins them,
// and says what became of each row through one callback.

enum class RowOutcome { Posted, Duplicate };

// Where each selected field of the table finds its value in a line: the
// k-th selected field takes the k-th value, or with a header the value
// under its own name (col -1: the header does not name it).
class HeaderMap {
public:
    // pos is the field's index in the table; col is the index of its value in the line.
    struct Slot {
        std::size_t pos;
        std::ptrdiff_t col;
    };

    // With `header` true, the first line of the file names the columns.
    HeaderMap(const store::TableDef& def, bool header) : def_(def), header_(header) {}

    // Reads the header line. A name that is no field of the table is passed
    // to ignored(); its values are not read. Throws LineError.
    template <typename Ignored>
    void readHeader(std::string_view line, char delimiter, Ignored&& ignored) {
        // Names are kept as written and in order, unknown ones included, so column indexes stay in
        // step with the values.
        splitLine(line, delimiter, names_);
        for (const std::string& n : names_) {
            int pos = def_.fieldIndex(n);
            if (pos >= 0)
                sel_.add(pos);
            else
                ignored(n);
        }
    }

    bool header() const { return header_; }
    const FieldSelection& selection() const { return sel_; }
    std::size_t names() const { return names_.size(); }
    // The header's name of value k, or empty.
    std::string nameOf(std::size_t k) const { return header_ && k < names_.size() ? names_[k] : std::string(); }
    // The most values a line may hold.
    std::size_t room() const { return header_ ? names_.size() : slotCount(sel_, def_.fields.size()); }

    // Built once, on the first data line, after readHeader has filled names_. The name at the same
    // index is tried first, then the whole header: with header "Name,ItemID" and fields ItemID
    // then Name, ItemID gets col 1 and Name gets col 0. Without a header, col equals the slot
    // index.
    const std::vector<Slot>& slots() {
        if (ready_) return slots_;
        for (std::size_t pos = 0; pos < def_.fields.size(); ++pos) {
            if (!sel_.selects(static_cast<int>(pos))) continue;
            std::ptrdiff_t k = static_cast<std::ptrdiff_t>(slots_.size()), col = k;
            if (header_ && !(static_cast<std::size_t>(k) < names_.size() &&
                             equalNoCase(names_[static_cast<std::size_t>(k)], def_.fields[pos].name))) {
                auto it = std::find_if(names_.begin(), names_.end(),
                                       [&](const std::string& h) { return equalNoCase(h, def_.fields[pos].name); });
                col = it == names_.end() ? -1 : it - names_.begin();
            }
            slots_.push_back({pos, col});
        }
        // Once ready_ is set, slots are never rebuilt, so the header has to be read before the
        // first call.
        ready_ = true;
        return slots_;
    }

private:
    const store::TableDef& def_;
    bool header_;
    std::vector<std::string> names_;  // the header's names, as written
    FieldSelection sel_;
    std::vector<Slot> slots_;
    bool ready_ = false;
};

// The companion file of the memo fields: a line holds each memo's byte
// count, the bytes follow one another in the companion.
class MemoCompanion {
public:
    explicit MemoCompanion(fs::path file) : file_(std::move(file)) {
        std::error_code ec;
        // With no companion file, in_ stays closed and left_ stays 0; only a non-zero count fails
        // then, with the short_ message.
        if (!fs::is_regular_file(file_, ec)) return;
        left_ = fs::file_size(file_, ec);
        in_.open(file_, std::ios::binary);
        if (!in_) throw TArvoInvtKDBToTextError("Cannot open the file " + fileText(file_) + ": " + std::strerror(errno));
    }

    // The next memo of `countText` bytes; throws ValueError.
    std::optional<std::string> take(const store::FieldDef& f, const std::string& countText) {
        std::int64_t bytes = 0;
        if (!countText.empty()) {
            // The count is parsed as a Long field, so it accepts the same number syntax as any
            // other field.
            db::Value c = parseFieldText(store::FieldDef{f.name, "", store::FieldType::Long, 0}, countText);
            bytes = std::get<std::int64_t>(c);
            if (bytes < 0) throw ValueError("\"" + countText + "\" is not a byte count");
        }
        // An empty count or a count of 0 gives no value, and the field stays null.
        if (bytes == 0) return std::nullopt;
        // Checking against left_ before the string is allocated keeps a huge count from allocating
        // more than the file can fill.
        if (!in_.is_open() || static_cast<std::uintmax_t>(bytes) > left_) throw short_(bytes);
        std::string data(static_cast<std::size_t>(bytes), '\0');
        left_ -= static_cast<std::uintmax_t>(bytes);
        if (!in_.read(data.data(), bytes)) throw short_(bytes);
        return data;
    }

private:
    // The error is returned for the caller to throw, which keeps the message in one place.
    ValueError short_(std::int64_t bytes) const {
        return ValueError("the companion file " + fileText(file_) + " ends before the " + std::to_string(bytes) +
                          " bytes of this field");
    }
    fs::path file_;
    std::ifstream in_;
    std::uintmax_t left_ = 0;
};

// A field the header does not name while a line has a value for it.
struct UnnamedField {
    // This does not derive from std::exception, so ImportTable catches it in its own handler ahead
    // of the general one.
    const store::FieldDef* field;
};

// Fills the row from a line's values; `field` follows the field being
// read, for the message of a failure. Throws UnnamedField, ValueError or
// another std::exception of the value's parser.
void parseFields(const store::TableDef& def, const std::vector<HeaderMap::Slot>& slots,
                 const std::vector<std::string>& values, MemoCompanion& memo, std::vector<db::Value>& row,
                 const std::string*& field) {
    // Every line starts from nulls, so a field absent from the line is null rather than left over
    // from the previous line.
    std::fill(row.begin(), row.end(), db::Value());
    const std::size_t n = values.size();
    // The loop stops at the fewer of slots and values; a col past the last value still reads as
    // empty text.
    for (std::size_t j = 0; j < slots.size() && j < n; ++j) {
        const std::size_t pos = slots[j].pos;
        const store::FieldDef& f = def.fields[pos];
        field = &f.name;
        // This is thrown for the first slot whose field the header names nowhere; slots before it
        // have already been filled.
        if (slots[j].col < 0) throw UnnamedField{&f};
        const std::size_t col = static_cast<std::size_t>(slots[j].col);
        static const std::string empty;
        const std::string& text = col < n ? values[col] : empty;
        if (isBlobField(f)) {
            // The memo bytes pass through toUtf8 before they are stored.
            if (auto data = memo.take(f, text)) row[pos] = db::Value(toUtf8(*data));
        } else {
            row[pos] = parseFieldText(f, text);
        }
    }
}

// Appends rows to the table. A row whose key an earlier one holds is a
// duplicate: returned as false where the table has an item and facility
// to name it by, an error otherwise.
class RowInserter {
public:
    // itemCol_ and facilityCol_ are -1 when the table lacks the field.
    RowInserter(db::Database& db, const store::TableDef& def)
        : def_(def),
          insert_(db.prepare(sql(def))),
          itemCol_(def.fieldIndex("ItemID")),
          facilityCol_(def.fieldIndex("FacilityID")) {}

    bool insert(const std::vector<db::Value>& row, const std::function<std::string()>& where) {
        // The single prepared statement is reset and rebound for each row; the values bind to ?1
        // to ?n by field index.
        insert_.reset();
        for (std::size_t i = 0; i < row.size(); ++i) insert_.bind(static_cast<int>(i + 1), row[i]);
        try {
            insert_.run();
            return true;
        } catch (const db::Error& e) {
            // Any constraint failure counts as a duplicate, not only a repeated key; other
            // database errors propagate.
            if (!e.isConstraint()) throw;
            // `where` is called only on this path, so the line text is built only when it is
            // needed.
            if (itemCol_ < 0 || facilityCol_ < 0)
                throw TArvoInvtKDBToTextError(where() + "the line repeats the key of an earlier line of " + def_.name);
            return false;
        }
    }

    // "Item Number: 12,  Facility Number: 1" of a row.
    std::string itemText(const std::vector<db::Value>& row) const {
        return "Item Number: " + text(itemCol_, row) + ",  Facility Number: " + text(facilityCol_, row);
    }

private:
    static std::string sql(const store::TableDef& def) {
        std::string s = "INSERT INTO " + def.quotedName() + " (" + store::columnList(def) + ") VALUES (";
        // Three fields give "VALUES (?1, ?2, ?3)".
        for (std::size_t i = 0; i < def.fields.size(); ++i) s += (i ? ", ?" : "?") + std::to_string(i + 1);
        return s + ")";
    }
    std::string text(int col, const std::vector<db::Value>& row) const {
        return fieldText(def_.fields[static_cast<std::size_t>(col)], row[static_cast<std::size_t>(col)]);
    }
    const store::TableDef& def_;
    db::Statement insert_;
    int itemCol_, facilityCol_;
};

}  // namespace

ImportResult TArvoInvtKDatabaseToText::ImportTable(const store::TableDef& def) {
    ResultsScope scope(results_, "Processing Import File", "Results of Import File Processing");
    if (!tableExists(db_, def.name)) throw TArvoInvtKDBToTextError("The table " + def.name + " does not exist");
    const fs::path file = resolveFileName(def.name);
    // Cleared first; with a header they take the header's selection, so the caller can see which
    // fields were read.
    Fields = Fields2 = 0;

    // The first pass runs before the transaction opens, so a file that is not text fails before
    // anything is inserted.
    const FileScan scan = scanFile(file);
    MemoCompanion memo(companionFile(file));
    HeaderMap header(def, ExportFieldNames);
    RowInserter inserter(db_, def);
    ImportResult result;
    std::vector<std::string> values;
    std::vector<db::Value> row(def.fields.size());

    // Ends the import at this line: the message box, the detail in the results.
    auto stop = [&](const std::string& detail, const char* boxText) {
        result.failure = detail;
        results_.addLine(detail);
        // The box shows boxText when one is given, otherwise the detail; returning false makes
        // forEachLine stop reading.
        results_.message(boxText ? std::string(boxText) : detail, MsgType::Error, false);
        return false;
    };
    auto where = [&](std::size_t line, const std::string& field) {
        std::string s = "Line " + std::to_string(line) + " of " + fileText(file);
        if (!field.empty()) s += ", field " + field;
        return s + ": ";
    };
    // What became of each row, said in the results and counted.
    auto reportRow = [&](RowOutcome outcome, const std::vector<db::Value>& r) {
        if (outcome == RowOutcome::Posted) {
            ++result.rowsPosted;
        } else {
            results_.addLine("Duplicate Record   " + inserter.itemText(r) + ", Item Skipped");
            ++result.duplicates;
        }
    };

    auto progress = makeProgress("Importing Table", 0, scan.lines > 0 ? static_cast<long long>(scan.lines) - 1 : 0);
    // One transaction holds every insert, and it is committed even after a stop, so the rows
    // before a failing line remain.
    db::Transaction tx(db_);
    bool stopped = false;
    std::string decoded;

    forEachLine(file, [&](std::string_view raw, std::size_t number) -> bool {
        if (progress) progress->setPosition(static_cast<long long>(number - 1));
        frontend().processEvents();
        if (number == 1 && raw.substr(0, kBom.size()) == kBom) raw.remove_prefix(kBom.size());
        std::string_view line = raw;
        // `decoded` is reused from line to line; the view into it stays valid until the next line
        // is decoded.
        if (!scan.utf8) {
            decoded = windows1252ToUtf8(raw);
            line = decoded;
        }

        if (number == 1 && header.header()) {
            try {
                header.readHeader(line, Delimiter, [&](const std::string& n) {
                    results_.addLine(where(number, "") + "the header name \"" + n + "\" is no field of " + def.name +
                                     "; its values are ignored");
                });
            } catch (const LineError& e) {
                stopped = true;
                return stop(where(number, "") + e.what(), kNoHeaderMessage);
            }
            Fields = header.selection().Fields;
            Fields2 = header.selection().Fields2;
            return true;
        }
        // Blank lines are skipped but still counted, so line numbers in messages match the file.
        if (isBlankLine(line)) return true;

        try {
            splitLine(line, Delimiter, values);
        } catch (const LineError& e) {
            stopped = true;
            return stop(where(number, header.nameOf(e.valueIndex())) + e.what(), nullptr);
        }
        // More values than the line can hold would be lost without a word
        // (a decimal comma in "2,00" splits a price in two): the line is an error.
        if (values.size() > header.room()) {
            stopped = true;
            return stop(where(number, "") + "the line has " + std::to_string(values.size()) + " values for " +
                            std::to_string(header.room()) + (header.header() ? " header names" : " fields"),
                        nullptr);
        }
        // With 5 header names and 4 values, an empty fifth value is added with no note. With 3
        // values a note is written and one empty value is added, and the slots past the values
        // stay null.
        if (header.header() && values.size() < header.names()) {
            if (values.size() + 1 < header.names())
                results_.addLine(where(number, "") + "the line has " + std::to_string(values.size()) + " values for " +
                                 std::to_string(header.names()) +
                                 " header names; the fields after the last value are left empty");
            values.emplace_back();
        }

        const std::string* field = nullptr;
        try {
            parseFields(def, header.slots(), values, memo, row, field);
        } catch (const UnnamedField& u) {
            stopped = true;
            return stop(where(number, u.field->name) + "the header does not name this field", kHeaderMismatchMessage);
        } catch (const std::exception& e) {
            // A header line read as data fails on its first value.
            bool looksLikeHeader = number == 1 && !header.header();
            stopped = true;
            return stop(where(number, field ? *field : std::string()) + e.what(),
                        looksLikeHeader ? kHeaderMismatchMessage : nullptr);
        }

        const bool posted = inserter.insert(row, [&] { return where(number, ""); });
        reportRow(posted ? RowOutcome::Posted : RowOutcome::Duplicate, row);
        return true;
    });

    // A header is required, so an empty file is a failure; without a header, an empty file simply
    // imports nothing.
    if (!stopped && header.header() && scan.lines == 0) {
        stop("The file " + fileText(file) + " is empty", kNoHeaderMessage);
        stopped = true;
    }
    tx.commit();
    // completed is false whenever a line stopped the import, even though the earlier rows were
    // committed.
    result.completed = !stopped;
    return result;
}

}  // namespace arvo::textio
