// Pagination: the walk over the rows placed band by band onto pages.
#include <QDateTime>
#include <QRectF>

#include "report/Engine_p.h"

namespace arvo::report {

namespace {

using detail::CompiledBand;
using detail::Engine;

// Places the rows onto pages in a single run() call, which moves the document out. It tracks the
// vertical position y_, the page bottom (bottom_) that leaves room for the footer, the open groups
// and their rows for repeated headers, and the page-number cells that are filled in once the page
// count is known.
class Paginator {
public:
    // Heights come from the paint rectangle in points. The printed time is formatted once, so
    // every page shows the same text. options_ is kept by reference, so the caller's RenderOptions
    // must outlive the run.
    Paginator(const Report& report, const QPageLayout& page, const RenderOptions& options)
        : engine_(report), options_(options) {
        const QRectF area = page.paintRect(QPageLayout::Point);
        height_ = area.height();
        const Timestamp printed = options.printedAt ? *options.printedAt : nowTimestamp();
        printedText_ = options.locale.toString(toQDateTime(printed), QLocale::ShortFormat).toStdString();
        doc_.pageLayout = page;
    }

    Document run() {
        const Report& r = engine_.report();
        startPage();
        engine_.walk(
            [this](int level, const std::vector<Value>& row) {
                // Keep a header with the first row under it.
                open_ = level;
                // open_ is set to this level first, so a break caused by this header repeats only
                // the outer headers. This header then prints once on the new page, kept together
                // with one detail line's height below it.
                place(BandKind::GroupHeader, engine_.groupHeaders[level], &row,
                      engine_.detail.height);
                open_ = level + 1;
                // Storing the row lets later breaks inside this group print its header again with
                // the same key values.
                openRows_[level] = &row;
            },
            [this](const std::vector<Value>& row) { place(BandKind::Detail, engine_.detail, &row); },
            [this](int level, const std::vector<Value>& row) {
                // open_ still counts this group while its footer is placed, so a break before the
                // footer repeats the group's header above it.
                place(BandKind::GroupFooter, engine_.groupFooters[level], &row);
                open_ = level;
            });
        if (r.rows.rows.empty()) {
            Line line;
            line.cells.push_back(Cell::label(r.layout.emptyText, 400));
            CompiledBand b;
            b.height = line.height;
            b.lines.push_back({&line, {{&line.cells[0], -1, 0}}});
            place(BandKind::Empty, b, nullptr);
        }
        place(BandKind::Summary, engine_.summary, nullptr);
        finishPage();

        // "Page: n of m" once m is known.
        const std::string total = std::to_string(doc_.pages.size());
        // Example: with 3 pages, a cell on page index 1 gets "2 of 3" appended to its lead text.
        // Indices are stored instead of pointers because the vectors grow while pages are laid
        // out.
        for (auto [page, line, cell] : pageNumbers_) {
            PlacedCell& c = doc_.pages[page].lines[line].cells[cell];
            c.text += std::to_string(page + 1) + " of " + total;
        }
        return std::move(doc_);
    }

private:
    void startPage() {
        doc_.pages.emplace_back();
        y_ = 0;
        // bottom_ reserves the page footer's height, so no band is placed over the footer.
        bottom_ = height_ - engine_.pageFooter.height;
        put(BandKind::PageHeader, engine_.pageHeader, nullptr);
        if (doc_.pages.size() == 1) put(BandKind::Title, engine_.title, nullptr);
        put(BandKind::ColumnHeader, engine_.columnHeader, nullptr);
        // A group that goes on over the break shows its header again.
        for (int l = 0; l < open_; ++l) put(BandKind::GroupHeader, engine_.groupHeaders[l], openRows_[l]);
        // pageStartY_ marks where the headers end. place() will not break a page that holds only
        // headers, so a band taller than the page is placed and overflows rather than breaking
        // forever.
        pageStartY_ = y_;
    }

    void finishPage() {
        // The footer is put at bottom_ whatever y_ is, so it sits at the foot of every page.
        y_ = bottom_;
        put(BandKind::PageFooter, engine_.pageFooter, nullptr);
    }

    // A band that does not fit (with `keepWith` more below it) starts a new
    // page, unless the page holds nothing but its headers yet.
    void place(BandKind kind, const CompiledBand& band, const std::vector<Value>* row, double keepWith = 0) {
        if (band.lines.empty()) return;
        // Example: bottom_ 540, y_ 530, a 12-point band breaks to a new page (530+12 > 540),
        // unless y_ still equals pageStartY_.
        if (y_ + band.height + keepWith > bottom_ && y_ > pageStartY_) {
            finishPage();
            startPage();
        }
        put(kind, band, row);
    }

    // Appends the band's lines at y_ without any break check; callers decide on breaks first.
    void put(BandKind kind, const CompiledBand& band, const std::vector<Value>* row) {
        Page& page = doc_.pages.back();
        for (const auto& cl : band.lines) {
            const Line& line = *cl.line;
            PlacedLine pl{kind, y_, line.height, line.fontSize, line.bold, line.rule, {}};
            pl.cells.reserve(cl.cells.size());
            for (std::size_t i = 0; i < cl.cells.size(); ++i) {
                const auto& cc = cl.cells[i];
                const Cell& cell = *cc.cell;
                std::string text;
                if (cell.kind == Cell::Kind::PageNumber) {
                    text = cell.text;
                    // Records the page, the line's index before it is pushed, and the cell index
                    // for run() to complete.
                    pageNumbers_.push_back({doc_.pages.size() - 1, page.lines.size(), i});
                } else if (cell.kind == Cell::Kind::PrintedAt) {
                    text = cell.text + printedText_;
                } else if (cell.kind == Cell::Kind::Text) {
                    text = cell.text;
                } else {
                    text = formatValue(engine_.value(cc, row, band.groupLevel), cell.format, options_.locale);
                }
                pl.cells.push_back({cc.x, cell.width, cell.align, std::move(text)});
            }
            page.lines.push_back(std::move(pl));
            y_ += line.height;
        }
    }

    struct PageCell {
        std::size_t page, line, cell;
    };

    Engine engine_;
    const RenderOptions& options_;
    Document doc_;
    std::string printedText_;
    double height_ = 0, bottom_ = 0, y_ = 0, pageStartY_ = 0;
    int open_ = 0;  // groups whose header has been printed and whose footer has not
    // Sized to the 16 nested groups that paginate() allows. The pointers point into the report's
    // rows, which outlive the run.
    const std::vector<Value>* openRows_[16] = {};
    std::vector<PageCell> pageNumbers_;
};

}  // namespace

const char* bandName(BandKind k) {
    switch (k) {
    case BandKind::PageHeader: return "page header";
    case BandKind::Title: return "title";
    case BandKind::ColumnHeader: return "column header";
    case BandKind::GroupHeader: return "group header";
    case BandKind::Detail: return "detail";
    case BandKind::GroupFooter: return "group footer";
    case BandKind::Summary: return "summary";
    case BandKind::Empty: return "empty";
    case BandKind::PageFooter: return "page footer";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

Document paginate(const Report& report, const QPageLayout& page, const RenderOptions& options) {
    // The limit matches the size of openRows_; a deeper layout would write past it.
    if (report.layout.groups.size() > 16) throw ReportError("A report layout may nest at most 16 groups");
    return Paginator(report, page, options).run();
}

std::string renderText(const Document& doc) {
    std::string out;
    const std::string total = std::to_string(doc.pages.size());
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        out += "--- Page " + std::to_string(p + 1) + " of " + total + " ---\n";
        for (const PlacedLine& l : doc.pages[p].lines) {
            std::string cells;
            for (const PlacedCell& c : l.cells) {
                // Empty cells are skipped, so a line whose cells are all empty prints as just
                // "kind: ".
                if (c.text.empty()) continue;
                if (!cells.empty()) cells += " | ";
                cells += c.text;
            }
            out += bandName(l.kind);
            out += ": " + cells + "\n";
        }
    }
    return out;
}

}  // namespace arvo::report
