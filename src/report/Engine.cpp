/*
 * Builds report cells with factory functions, formats values for print and export, and runs the
 * Engine. The Engine's constructor resolves each cell's column name to an index once, gives every
 * Total cell a slot in a shared sum table, and sizes one row of accumulators for the whole report
 * plus one per group level. walk() then feeds rows through addRow, resetting a group's sums as it
 * opens, while value() reads fields, lookups, expressions and sums for a compiled cell.
 * formatValue turns the resulting variant into text by format.
 */
#include <QDateTime>
#include <cmath>
#include <cstdio>

#include "report/Engine_p.h"

namespace arvo::report {

Cell Cell::label(std::string text, double width) {
    Cell c;
    c.text = std::move(text);
    c.width = width;
    return c;
}

Cell Cell::constantOf(Value v, double width, Format f) {
    Cell c;
    c.kind = Kind::Constant;
    c.constant = std::move(v);
    c.width = width;
    c.format = f;
    return c;
}

Cell Cell::field(std::string column, double width, Format f) {
    Cell c;
    c.kind = Kind::Field;
    c.column = std::move(column);
    c.width = width;
    c.format = f;
    // Numeric formats align right by default; text, dates and item ids stay left.
    if (f != Format::Text && f != Format::Date && f != Format::DateTime && f != Format::ItemId) c.align = Align::Right;
    return c;
}

Cell Cell::lookupIn(std::string keyColumn, NameMap names, std::string notFound, double width) {
    // The map sits behind a shared pointer, so every copy of the lookup function shares one map.
    auto shared = std::make_shared<const NameMap>(std::move(names));
    return lookupBy(
        std::move(keyColumn),
        [shared](const Value& key) -> std::optional<std::string> {
            // Keys may be integers or doubles; a double is truncated toward zero (12.9 looks up
            // 12), and any other type counts as not found and shows notFound.
            std::int64_t k;
            if (auto* i = std::get_if<std::int64_t>(&key))
                k = *i;
            else if (auto* d = std::get_if<double>(&key))
                k = static_cast<std::int64_t>(*d);
            else
                return std::nullopt;
            auto it = shared->find(k);
            if (it == shared->end()) return std::nullopt;
            return it->second;
        },
        std::move(notFound), width);
}

Cell Cell::lookupBy(std::string keyColumn, std::function<std::optional<std::string>(const Value&)> f,
                    std::string notFound, double width) {
    Cell c;
    c.kind = Kind::Lookup;
    c.column = std::move(keyColumn);
    c.lookup = std::move(f);
    c.notFound = std::move(notFound);
    c.width = width;
    return c;
}

Cell Cell::computed(std::function<Value(const RowRef&)> f, double width, Format fmt) {
    Cell c;
    c.kind = Kind::Expression;
    c.expression = std::move(f);
    c.width = width;
    c.format = fmt;
    c.align = Align::Right;
    return c;
}

Cell Cell::total(std::string column, Scope scope, double width, Format f) {
    Cell c;
    c.kind = Kind::Total;
    c.column = std::move(column);
    c.scope = scope;
    c.width = width;
    c.format = f;
    c.align = Align::Right;
    return c;
}

Cell Cell::pageNumber(double width) {
    Cell c;
    c.kind = Kind::PageNumber;
    c.text = "Page: ";
    c.width = width;
    c.align = Align::Right;
    return c;
}

Cell Cell::printedAt(double width) {
    Cell c;
    c.kind = Kind::PrintedAt;
    c.text = "Printed: ";
    c.width = width;
    return c;
}

double Band::height() const {
    double h = 0;
    for (const Line& l : lines) h += l.height;
    return h;
}

// The same margin on all four sides, in points.
QPageLayout pageLayoutOf(const Layout& layout) {
    return QPageLayout(QPageSize(layout.pageSize), layout.orientation,
                       QMarginsF(layout.margin, layout.margin, layout.margin, layout.margin), QPageLayout::Point);
}

// Export columns come from the group headers, then the detail band, and only from cells with a
// caption; page number and print time never export.
std::vector<ExportColumn> exportColumns(const Layout& layout) {
    std::vector<ExportColumn> out;
    auto take = [&out](const Band& b) {
        for (const Line& l : b.lines)
            for (const Cell& c : l.cells)
                if (!c.caption.empty() && c.kind != Cell::Kind::PageNumber && c.kind != Cell::Kind::PrintedAt)
                    out.push_back({&c, c.caption});
    };
    for (const Group& g : layout.groups) take(g.header);
    take(layout.detail);
    return out;
}

namespace detail {

// Commas go before every third digit from the dot: "-1234567.50" has start 1, dot 8 and 7 digits,
// so commas precede digits 1 and 4, giving "-1,234,567.50"; without a dot the whole string counts
// as digits.
std::string groupedDecimal(const std::string& plain) {
    std::size_t start = (!plain.empty() && plain[0] == '-') ? 1 : 0;
    std::size_t dot = plain.find('.');
    if (dot == std::string::npos) dot = plain.size();
    std::string out = plain.substr(0, start);
    const std::size_t digits = dot - start;
    for (std::size_t i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0) out += ',';
        out += plain[start + i];
    }
    out.append(plain, dot, std::string::npos);
    return out;
}

std::string quantityText(double q) {
    if (!std::isfinite(q)) return "";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", q);
    std::string s = buf;
    // A tiny negative such as -0.00001 prints "-0.0000"; it becomes "0.0000" so zero shows no
    // minus.
    if (s == "-0.0000") s = "0.0000";
    return groupedDecimal(s);
}

std::string moneyText(Money m, int decimals) {
    std::string plain = m.toString(decimals);
    const bool negative = !plain.empty() && plain[0] == '-';
    if (negative) plain.erase(0, 1);
    // A negative that rounds to zero at these decimals drops its minus: "-0.00" prints "$0.00".
    if (negative && plain.find_first_not_of("0.") == std::string::npos) return "$" + groupedDecimal(plain);
    return (negative ? "-$" : "$") + groupedDecimal(plain);
}

// Money sets the kind to Money, a double to Quantity; any other value type adds nothing and leaves
// the kind as it is.
void Accumulator::add(const Value& v) {
    if (auto* m = std::get_if<Money>(&v)) {
        kind = Kind::Money;
        money += *m;
    } else if (auto* d = std::get_if<double>(&v)) {
        // Quantities add up in thousandths, each rounded once, so a long
        // column of fractions cannot drift.
        if (std::isfinite(*d)) integer += roundHalfEven(*d * 1000.0);
        kind = Kind::Quantity;
    } else if (auto* i = std::get_if<std::int64_t>(&v)) {
        // Once quantities have been seen, integers are scaled to thousandths: 2 adds 2000.
        if (kind == Kind::Quantity)
            integer += *i * 1000;
        else {
            integer += *i;
            kind = Kind::Integer;
        }
    }
}

Value Accumulator::value(Format f) const {
    switch (kind) {
    case Kind::Money: return money;
    // Thousandths back to a quantity: 1500 gives 1.5.
    case Kind::Quantity: return static_cast<double>(integer) / 1000.0;
    case Kind::Integer: return integer;
    case Kind::None: break;
    }
    // A sum nothing was added to gives a zero of the format's type, so it formats like any other
    // sum.
    if (f == Format::Money2 || f == Format::Money4) return Money();
    if (f == Format::Quantity) return 0.0;
    return std::int64_t(0);
}

Engine::Engine(const Report& report) : report_(report) {
    const Layout& l = report.layout;
    for (const Group& g : l.groups) {
        std::vector<int> cols;
        for (const std::string& k : g.keys) cols.push_back(report.rows.column(k));
        groups_.push_back(std::move(cols));
    }
    // The detail band reads the innermost group's sums for Scope::Group; with no groups inner is
    // -1, the whole report.
    const int inner = static_cast<int>(l.groups.size()) - 1;
    pageHeader = compile(l.pageHeader, -1);
    title = compile(l.title, -1);
    columnHeader = compile(l.columnHeader, -1);
    detail = compile(l.detail, inner);
    summary = compile(l.summary, -1);
    pageFooter = compile(l.pageFooter, -1);
    for (std::size_t i = 0; i < l.groups.size(); ++i) {
        groupHeaders.push_back(compile(l.groups[i].header, static_cast<int>(i)));
        groupFooters.push_back(compile(l.groups[i].footer, static_cast<int>(i)));
    }
    // Comes after every compile, because compile fills totalColumns_ through totalIndex and only
    // then is the number of sum slots known.
    sums_.assign(l.groups.size() + 1, std::vector<Accumulator>(totalColumns_.size()));
}

// Two Total cells on the same column share one slot, so a column is summed once.
int Engine::totalIndex(int column) {
    for (std::size_t i = 0; i < totalColumns_.size(); ++i)
        if (totalColumns_[i] == column) return static_cast<int>(i);
    totalColumns_.push_back(column);
    return static_cast<int>(totalColumns_.size() - 1);
}

CompiledBand Engine::compile(const Band& band, int groupLevel) {
    CompiledBand b;
    b.band = &band;
    b.groupLevel = groupLevel;
    b.height = band.height();
    for (const Line& line : band.lines) {
        CompiledLine cl{&line, {}};
        // x runs across the line: each cell starts where the previous one ends (0, 80, 220 and so
        // on in the order detail band).
        double x = 0;
        for (const Cell& c : line.cells) {
            CompiledCell cc{&c, -1, x};
            if (c.kind == Cell::Kind::Field || c.kind == Cell::Kind::Lookup) cc.column = report_.rows.column(c.column);
            // Total cells keep their sum slot, not the row column, in column.
            if (c.kind == Cell::Kind::Total) cc.column = totalIndex(report_.rows.column(c.column));
            cl.cells.push_back(cc);
            x += c.width;
        }
        b.lines.push_back(std::move(cl));
    }
    return b;
}

// Every level, the whole report included, adds each row's value.
void Engine::addRow(const std::vector<Value>& row) {
    for (auto& level : sums_)
        for (std::size_t i = 0; i < totalColumns_.size(); ++i) level[i].add(row[totalColumns_[i]]);
}

bool Engine::sameKeys(std::size_t level, const std::vector<Value>& a, const std::vector<Value>& b) const {
    for (int c : groups_[level])
        if (!(a[c] == b[c])) return false;
    return true;
}

Value Engine::value(const CompiledCell& c, const std::vector<Value>* row, int groupLevel) const {
    const Cell& cell = *c.cell;
    switch (cell.kind) {
    case Cell::Kind::Text: return cell.text;
    case Cell::Kind::Constant: return cell.constant;
    case Cell::Kind::Field: return row ? (*row)[c.column] : Value();
    case Cell::Kind::Lookup: {
        if (!row) return Value();
        auto name = cell.lookup ? cell.lookup((*row)[c.column]) : std::nullopt;
        return name ? *name : cell.notFound;
    }
    case Cell::Kind::Expression:
        return row && cell.expression ? cell.expression(RowRef(report_.rows, *row)) : Value();
    case Cell::Kind::Total: {
        // Group scope reads sums_[groupLevel + 1], the band's own group; any other scope, or a
        // band at level -1, reads sums_[0], the whole report.
        const int level = cell.scope == Scope::Group ? groupLevel : -1;
        return sums_[level + 1][c.column].value(cell.format);
    }
    case Cell::Kind::PageNumber:
    // Page number and print time depend on the page being laid out, so this gives an empty value
    // for them.
    case Cell::Kind::PrintedAt: break;
    }
    return Value();
}

}  // namespace detail

std::string formatValue(const Value& v, Format f, const QLocale& locale) {
    using namespace detail;
    if (std::holds_alternative<std::monostate>(v)) return "";
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* w = std::get_if<When>(&v)) {
        const QDateTime dt = toQDateTime(w->t);
        // DateTime and Date use the locale's short form; any other format uses formatTimestamp.
        if (f == Format::DateTime) return locale.toString(dt, QLocale::ShortFormat).toStdString();
        if (f == Format::Date) return locale.toString(dt.date(), QLocale::ShortFormat).toStdString();
        return formatTimestamp(w->t);
    }
    if (auto* m = std::get_if<Money>(&v)) {
        if (f == Format::Money2) return moneyText(*m, 2);
        if (f == Format::Money4) return moneyText(*m, 4);
        // Money under a non-money format uses Money's own text.
        return m->toString();
    }
    double d = 0;
    if (auto* i = std::get_if<std::int64_t>(&v)) {
        // An integer under Quantity prints as a quantity (3 gives "3.0000"); other formats print
        // its plain digits.
        if (f != Format::Quantity) return std::to_string(*i);
        d = static_cast<double>(*i);
    } else {
        d = std::get<double>(v);
    }
    // NaN and infinities print as empty text.
    if (!std::isfinite(d)) return "";
    char buf[64];
    switch (f) {
    case Format::Quantity: return quantityText(d);
    case Format::Integer:
    case Format::ItemId:
        std::snprintf(buf, sizeof buf, "%.0f", d);
        // Rounded to a whole number; -0.4 prints "-0" through %.0f and is shown as "0".
        return std::string(buf) == "-0" ? "0" : buf;
    case Format::Money2:
    case Format::Money4: return moneyText(Money::fromDouble(d), f == Format::Money2 ? 2 : 4);
    default: break;
    }
    // Other formats print up to 15 significant digits, so 0.1 shows as "0.1".
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

}  // namespace arvo::report
