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

// "Printed:", the from and to dates and "Page:", across `width` points.
inline Band datedPageHeader(OptTimestamp from, OptTimestamp to, double width) {
    auto date = [](OptTimestamp t) { return t ? Value(When{*t}) : Value(); };
    const double rest = width - 250;
    return oneLine(Line{{Cell::printedAt(rest * 0.47), Cell::label("From Date:", 50),
                         Cell::constantOf(date(from), 80, Format::Date), Cell::label("To Date:", 40),
                         Cell::constantOf(date(to), 80, Format::Date), Cell::pageNumber(rest * 0.53)}});
}

}  // namespace arvo::report::detail
