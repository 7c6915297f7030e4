// Private to the report layer: the walk over a report's rows that pagination
// and the table exports share (group breaks, totals, cell values), with
// every column name resolved once before the walk.
#pragma once

#include <cstdint>
#include <vector>

#include "report/Report.h"

namespace arvo::report::detail {

// A running sum of one column: exact for money, in thousandths for quantities.
struct Accumulator {
    enum class Kind { None, Integer, Quantity, Money };
    Kind kind = Kind::None;
    std::int64_t integer = 0;  // integers, or thousandths of quantities
    arvo::Money money;

    void add(const Value& v);
    Value value(Format f) const;
};

struct CompiledCell {
    const Cell* cell;
    int column = -1;  // Field, Lookup: the column; Total: the index of its sum
    double x = 0;
};
struct CompiledLine {
    const Line* line;
    std::vector<CompiledCell> cells;
};
struct CompiledBand {
    const Band* band = nullptr;
    std::vector<CompiledLine> lines;
    int groupLevel = -1;  // the group whose totals Scope::Group means; -1 the whole report
    double height = 0;
};

class Engine {
public:
    explicit Engine(const Report& report);

    const Report& report() const { return report_; }
    std::size_t groupCount() const { return groups_.size(); }

    CompiledBand pageHeader, title, columnHeader, detail, summary, pageFooter;
    std::vector<CompiledBand> groupHeaders, groupFooters;

    // Walks the rows in order: onHeader(level, row) for every group that
    // starts, onDetail(row), onFooter(level, lastRow) for every group that
    // ends (innermost first). Totals are kept as it goes.
    template <typename H, typename D, typename F>
    void walk(H&& onHeader, D&& onDetail, F&& onFooter);

    // The value of a cell (not PageNumber/PrintedAt) for a row (may be null
    // for bands outside the data, such as the summary).
    Value value(const CompiledCell& c, const std::vector<Value>* row, int groupLevel) const;

private:
    CompiledBand compile(const Band& band, int groupLevel);
    int totalIndex(int column);
    void addRow(const std::vector<Value>& row);
    bool sameKeys(std::size_t level, const std::vector<Value>& a, const std::vector<Value>& b) const;

    const Report& report_;
    std::vector<std::vector<int>> groups_;  // key columns per level
    std::vector<int> totalColumns_;          // columns summed
    // sums_[0]: the whole report; sums_[L + 1]: the open group of level L
    std::vector<std::vector<Accumulator>> sums_;
};

template <typename H, typename D, typename F>
void Engine::walk(H&& onHeader, D&& onDetail, F&& onFooter) {
    const auto& rows = report_.rows.rows;
    const std::size_t n = groups_.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::size_t from = 0;
        if (i > 0) {
            from = n;
            for (std::size_t l = 0; l < n; ++l)
                if (!sameKeys(l, rows[i - 1], rows[i])) {
                    from = l;
                    break;
                }
            for (std::size_t l = n; l-- > from;) onFooter(static_cast<int>(l), rows[i - 1]);
        }
        for (std::size_t l = from; l < n; ++l) {
            for (auto& a : sums_[l + 1]) a = Accumulator{};
            onHeader(static_cast<int>(l), rows[i]);
        }
        addRow(rows[i]);
        onDetail(rows[i]);
    }
    if (!rows.empty())
        for (std::size_t l = n; l-- > 0;) onFooter(static_cast<int>(l), rows.back());
}

// Plain forms shared by the printed and the exported texts.
std::string groupedDecimal(const std::string& plain);  // "-1234.5000" -> "-1,234.5000"
std::string quantityText(double q);                     // 4 decimals, grouped
std::string moneyText(arvo::Money m, int decimals);     // "$1,234.57", "-$1,234.57"

}  // namespace arvo::report::detail
