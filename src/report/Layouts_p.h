// Pieces the stock and entry layouts share: a band of one line, the
// centred title, and the page header of the ledger reports.
#pragma once

#include "report/Report.h"

namespace arvo::report::detail {

inline Band oneLine(Line line) {
    Band b;
    b.lines.push_back(std::move(line));
    return b;
}

inline Line titleLine(const std::string& text, double width) {
    Line l{{Cell::label(text, width).center()}};
    l.sized(14).asBold();
    return l;
}

// An identifier printed as a plain number, left like the name beside it.
inline Cell identifierCell(std::string column, double width) {
    Cell c = Cell::field(std::move(column), width, Format::Integer);
    c.align = Align::Left;
    return c;
}

// A caption and its value in a row of such pairs, `width` points in all. A
// value printed to the right of its cell keeps a gap before the next
// caption, so the two never read as one ("$3.49Profit Percent 1:").
inline void addPair(Line& line, std::string caption, double captionWidth, Cell value, double width) {
    constexpr double kGap = 8;
    line.cells.push_back(Cell::label(std::move(caption), captionWidth));
    const bool gap = value.align != Align::Left;
    value.width = width - captionWidth - (gap ? kGap : 0);
    line.cells.push_back(std::move(value));
    if (gap) line.cells.push_back(Cell::label("", kGap));
}

// "Printed:", the from and to dates and "Page:", across `width` points.
inline Band datedPageHeader(OptTimestamp from, OptTimestamp to, double width) {
    auto date = [](OptTimestamp t) { return t ? Value(When{*t}) : Value(); };
    const double rest = width - 250;
    return oneLine(Line{{Cell::printedAt(rest * 0.47), Cell::label("From Date:", 50),
                         Cell::constantOf(date(from), 80, Format::Date), Cell::label("To Date:", 40),
                         Cell::constantOf(date(to), 80, Format::Date), Cell::pageNumber(rest * 0.53)}});
}

}  // namespace arvo::report::detail
