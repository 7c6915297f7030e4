// Report rows: what the report queries hand to the report layer. A table of
// named columns whose cells keep their stored types (money stays money,
// timestamps stay timestamps), so the layer can total exactly and export
// typed cells. No formatting happens here.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Money.h"

namespace arvo::reporting {

class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A timestamp cell (kept apart from plain integers so it formats as a date).
struct When {
    Timestamp t = 0;
    bool operator==(const When&) const = default;
};

// Empty, integer, quantity (double), money, timestamp or text.
using Value = std::variant<std::monostate, std::int64_t, double, Money, When, std::string>;

struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;

    // The column's position; throws ReportError naming an unknown column.
    int column(const std::string& name) const;
};

// Names by identifier (facility, department), for the layouts' look-ups.
using NameMap = std::map<std::int64_t, std::string>;

}  // namespace arvo::reporting
