/*
 * Looks up a column's position by exact name; the first match wins, and an unknown name throws.
 */
#include "reporting/ReportRows.h"

namespace arvo::reporting {

int Table::column(const std::string& name) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name) return static_cast<int>(i);
    throw ReportError("The report has no column " + name);
}

}  // namespace arvo::reporting
