// Table exports of a report's rows: CSV and Excel.
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <charconv>
#include <cmath>
#include <string_view>
#include <cstdio>
#include <filesystem>

#include <xlsxwriter.h>

#include "config/OutputGuard.h"
#include "platform/Frontend.h"
#include "report/Engine_p.h"

namespace arvo::report {

namespace {

using detail::CompiledBand;
using detail::CompiledCell;
using detail::Engine;

// An export column with the compiled cell that evaluates it and the group level of the band it was
// found in; e.value needs that level to evaluate totals and look-ups as that band would in print.
struct Column {
    ExportColumn column;
    CompiledCell compiled;
    int groupLevel;
};

// The export columns with their compiled cells (found by identity in the
// engine's bands, so totals and look-ups work as in print).
std::vector<Column> resolve(const Engine& e) {
    std::vector<Column> out;
    auto find = [](const Cell* cell, const CompiledBand& band, std::vector<Column>& into,
                     const ExportColumn& col) {
        for (const auto& line : band.lines)
            for (const auto& cc : line.cells)
                if (cc.cell == cell) {
                    into.push_back({col, cc, band.groupLevel});
                    return true;
                }
        return false;
    };
    // The detail band is searched first, then each group header from level 0 upward; a column
    // found in none of them is left out of the export.
    for (const ExportColumn& col : exportColumns(e.report().layout)) {
        bool found = find(col.cell, e.detail, out, col);
        for (std::size_t l = 0; !found && l < e.groupHeaders.size(); ++l)
            found = find(col.cell, e.groupHeaders[l], out, col);
    }
    return out;
}

// Calls f(values) for every data row, in the columns' order.
template <typename F>
void eachRecord(const Report& report, const std::vector<Column>& cols, Engine& e, F&& f) {
    std::vector<Value> values(cols.size());
    // Progress spans the row count and advances only every 1000 rows, at 1000, 2000 and so on.
    auto progress = makeProgress("Exporting Report", 0, static_cast<long long>(report.rows.rows.size()));
    long long done = 0;
    // walk takes three callbacks; only the middle one, given each data row, does work here, so
    // group boundaries add nothing to the output.
    e.walk([](int, const std::vector<Value>&) {},
           [&](const std::vector<Value>& row) {
               if (++done % 1000 == 0) progress->setPosition(done);
               for (std::size_t i = 0; i < cols.size(); ++i)
                   values[i] = e.value(cols[i].compiled, &row, cols[i].groupLevel);
               f(values);
           },
           [](int, const std::vector<Value>&) {});
}

// Appends a value in its plain form: money as a plain decimal, dates as
// "YYYY-MM-DD[ HH:MM:SS]", quantities with four decimals.
void appendPlain(std::string& out, const Value& v, Format f) {
    char buf[64];
    // Branches on the Value alternative's index: 0 empty, 1 int64, 2 double, 3 Money, 4 When.
    // Strings are written by the callers before this is reached, and any other index appends
    // nothing.
    switch (v.index()) {
    case 0: return;
    case 1: {
        // Any int64 fits the 64-byte buffer, so the result's error code is not checked.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<std::int64_t>(v));
        out.append(buf, end);
        return;
    }
    case 2: {
        const double d = std::get<double>(v);
        // NaN and infinities leave the field empty.
        if (!std::isfinite(d)) return;
        // For example, 2.5 as Quantity gives 2.5000, 1234.0 as ItemId gives 1234, and other
        // formats print up to 15 significant digits.
        const char* fmt = f == Format::Quantity ? "%.4f" : f == Format::ItemId || f == Format::Integer ? "%.0f" : "%.15g";
        out.append(buf, static_cast<std::size_t>(std::snprintf(buf, sizeof buf, fmt, d)));
        return;
    }
    // Money2 prints two decimals; other formats use Money's default toString.
    case 3: out += f == Format::Money2 ? std::get<Money>(v).toString(2) : std::get<Money>(v).toString(); return;
    case 4: {
        const std::string s = formatTimestamp(std::get<When>(v).t);
        // Date keeps the first ten characters, the YYYY-MM-DD part.
        out += f == Format::Date ? s.substr(0, 10) : s;
        return;
    }
    default: break;
    }
}

void appendCsvField(std::string& out, std::string_view s) {
    // Fields without a comma, quote, CR or LF are written bare; others are quoted with each quote
    // doubled, so a"b becomes "a""b".
    if (s.find_first_of(",\"\r\n") == std::string::npos) {
        out += s;
        return;
    }
    out += '"';
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void writeAll(QSaveFile& out, const std::string& file, const std::string& bytes) {
    // A short write throws with the device's error; the QSaveFile is then dropped without commit,
    // and the target file keeps its old contents.
    if (out.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw ReportError("Cannot write " + file + ": " + out.errorString().toStdString());
}

}  // namespace

void writeCsv(const Report& report, const std::string& file) {
    // The output path is checked before the engine runs or any file is opened.
    checkOutputFile(file);
    Engine e(report);
    const auto cols = resolve(e);
    // QSaveFile writes to a temporary file and replaces the target only on commit().
    QSaveFile out(QString::fromStdString(file));
    if (!out.open(QIODevice::WriteOnly))
        throw ReportError("Cannot write " + file + ": " + out.errorString().toStdString());
    std::string buf;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (i) buf += ',';
        appendCsvField(buf, cols[i].column.heading);
    }
    // CRLF ends every record, the heading row included.
    buf += "\r\n";
    Value computed;
    auto progress = makeProgress("Exporting Report", 0, static_cast<long long>(report.rows.rows.size()));
    long long done = 0;
    e.walk([](int, const std::vector<Value>&) {},
           [&](const std::vector<Value>& row) {
               if (++done % 1000 == 0) progress->setPosition(done);
               for (std::size_t i = 0; i < cols.size(); ++i) {
                   if (i) buf += ',';
                   const CompiledCell& cc = cols[i].compiled;
                   // A field is read in place; the other cells are computed.
                   const Value* v = &computed;
                   // A field's value comes straight from the row at its compiled column index;
                   // totals, look-ups and computed cells go through e.value into the reused
                   // computed slot.
                   if (cc.cell->kind == Cell::Kind::Field)
                       v = &row[cc.column];
                   else
                       computed = e.value(cc, &row, cols[i].groupLevel);
                   if (auto* s = std::get_if<std::string>(v))
                       appendCsvField(buf, *s);
                   else
                       appendPlain(buf, *v, cc.cell->format);
               }
               buf += "\r\n";
               // The buffer is flushed once it passes 65536 bytes, so memory stays bounded on
               // large reports.
               if (buf.size() > (1 << 16)) {
                   writeAll(out, file, buf);
                   buf.clear();
               }
           },
           [](int, const std::vector<Value>&) {});
    // Writes what remains, which for a report with no rows is the heading row alone.
    writeAll(out, file, buf);
    if (!out.commit()) throw ReportError("Cannot write " + file + ": " + out.errorString().toStdString());
}

namespace {

// The workbook is written under a temporary name in the target's folder
// and renamed over the target only when complete.
class XlsxFile {
public:
    explicit XlsxFile(const std::string& file) : file_(file) {
        const QFileInfo info(QString::fromStdString(file));
        QTemporaryFile tmp(info.absoluteDir().filePath("." + info.fileName() + ".XXXXXX"));
        // The file is kept after tmp goes out of scope so libxlsxwriter can write to its name; the
        // destructor removes it unless commit() succeeded.
        tmp.setAutoRemove(false);
        if (!tmp.open()) throw ReportError("Cannot write " + file + ": " + tmp.errorString().toStdString());
        temp_ = tmp.fileName().toStdString();
    }
    ~XlsxFile() {
        if (!done_) {
            std::error_code ec;
            std::filesystem::remove(temp_, ec);
        }
    }
    const std::string& temp() const { return temp_; }
    void commit() {
        std::error_code ec;
        // Widens the temporary file's permissions to owner read and write plus read for group and
        // others before it takes the target's name; only the rename's result below decides whether
        // commit throws.
        std::filesystem::permissions(temp_,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                     ec);
        // rename replaces an existing target; on failure done_ stays false, so the destructor
        // still removes the temporary file.
        std::filesystem::rename(temp_, file_, ec);
        if (ec) throw ReportError("Cannot write " + file_ + ": " + ec.message());
        done_ = true;
    }

private:
    std::string file_, temp_;
    bool done_ = false;
};

// Drops the characters Excel forbids in sheet names and keeps at most 31, so Sales/Report becomes
// SalesReport; an empty result becomes Report.
std::string sheetName(const std::string& name) {
    std::string s;
    for (char c : name)
        if (std::string_view("[]:*?/\\").find(c) == std::string_view::npos) s += c;
    if (s.empty()) s = "Report";
    return s.substr(0, 31);
}

}  // namespace

void writeXlsx(const Report& report, const std::string& file) {
    checkOutputFile(file);
    Engine e(report);
    const auto cols = resolve(e);
    // 1,048,576 sheet rows less the heading row; the check runs before any file is created.
    constexpr std::size_t kMaxRows = 1'048'575;  // one sheet, below its heading
    if (report.rows.rows.size() > kMaxRows)
        throw ReportError("Cannot write " + file + ": more rows than one Excel sheet holds");

    XlsxFile target(file);
    lxw_workbook* wb = workbook_new(target.temp().c_str());
    if (!wb) throw ReportError("Cannot write " + file);
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName(report.layout.name).c_str());
    auto numFormat = [wb](const char* f) {
        lxw_format* fmt = workbook_add_format(wb);
        format_set_num_format(fmt, f);
        return fmt;
    };
    lxw_format* heading = workbook_add_format(wb);
    format_set_bold(heading);
    // Each number format is created once and shared by every cell of its kind.
    lxw_format* money2 = numFormat("$#,##0.00;-$#,##0.00");
    lxw_format* money4 = numFormat("$#,##0.0000;-$#,##0.0000");
    lxw_format* quantity = numFormat("#,##0.0000");
    lxw_format* integer = numFormat("0");
    lxw_format* date = numFormat("yyyy-mm-dd");
    lxw_format* dateTime = numFormat("yyyy-mm-dd hh:mm:ss");

    for (std::size_t c = 0; c < cols.size(); ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        worksheet_write_string(ws, 0, col, cols[c].column.heading.c_str(), heading);
        // Width in characters is the print width divided by 7 or the heading length plus 2,
        // whichever is larger; width 90 with heading Item ID gives max(12.9, 9) = 12.9.
        const double chars = std::max(cols[c].column.cell->width / 7.0, cols[c].column.heading.size() + 2.0);
        worksheet_set_column(ws, col, col, chars, nullptr);
    }
    // Freezes the first row so the headings stay visible while scrolling.
    worksheet_freeze_panes(ws, 1, 0);

    lxw_row_t r = 0;
    eachRecord(report, cols, e, [&](const std::vector<Value>& values) {
        // Row 0 holds the headings, so the first record goes to row 1.
        ++r;
        for (std::size_t c = 0; c < values.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            const Format f = cols[c].column.cell->format;
            const Value& v = values[c];
            if (auto* s = std::get_if<std::string>(&v)) {
                // Empty strings and empty values leave the cell blank.
                if (!s->empty()) worksheet_write_string(ws, r, col, s->c_str(), nullptr);
            } else if (auto* m = std::get_if<Money>(&v)) {
                worksheet_write_number(ws, r, col, m->toDouble(), f == Format::Money2 ? money2 : money4);
            } else if (auto* w = std::get_if<When>(&v)) {
                // The stored day count starts where the sheet's does (1899-12-30).
                worksheet_write_number(ws, r, col, static_cast<double>(w->t) / kMsPerDay,
                                       f == Format::Date ? date : dateTime);
            } else if (auto* i = std::get_if<std::int64_t>(&v)) {
                // Integers get the quantity format only under Format::Quantity; otherwise they
                // show with no decimals.
                worksheet_write_number(ws, r, col, static_cast<double>(*i),
                                       f == Format::Quantity ? quantity : integer);
            } else if (auto* d = std::get_if<double>(&v)) {
                // Non-finite doubles are skipped; a double whose format is not Quantity, ItemId or
                // Integer is written with no number format.
                if (std::isfinite(*d))
                    worksheet_write_number(ws, r, col, *d,
                                           f == Format::Quantity                           ? quantity
                                           : f == Format::ItemId || f == Format::Integer ? integer
                                                                                           : nullptr);
            }
        }
    });
    // workbook_close writes the file; only after it succeeds is the temporary file renamed over
    // the target.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) throw ReportError("Cannot write " + file + ": " + lxw_strerror(rc));
    target.commit();
}

}  // namespace arvo::report
