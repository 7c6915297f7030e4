// Painting a laid-out document on a paged device, and the PDF file.
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>
#include <map>

#include "config/OutputGuard.h"
#include "platform/Frontend.h"
#include "report/Report.h"

namespace arvo::report {

namespace {

const char* const kFontFamily = "DejaVu Sans";

// Layout units are points; fonts are sized in those units too (pixel sizes
// under a transform of points), so one font serves every device.
QFont fontOf(double size, bool bold) {
    QFont f(kFontFamily);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setBold(bold);
    return f;
}

int flagsOf(Align a) {
    const int h = a == Align::Right ? Qt::AlignRight : a == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    // No clipping: a clip path per cell would make every page of a PDF heavy.
    return h | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
}

}  // namespace

void paint(const Document& doc, QPagedPaintDevice& device) {
    device.setPageLayout(doc.pageLayout);
    QPainter p;
    if (!p.begin(&device)) throw ReportError("The report cannot be printed on this device");
    // Layout units are points; fonts are sized in those units too, so one
    // transform serves every device resolution.
    const double scale = device.logicalDpiX() / 72.0;
    const double width = doc.pageLayout.paintRect(QPageLayout::Point).width();
    std::map<std::pair<int, bool>, QFont> fonts;
    auto fontFor = [&fonts](double size, bool bold) -> const QFont& {
        const int px = std::max(1, static_cast<int>(std::lround(size)));
        auto [it, fresh] = fonts.try_emplace({px, bold});
        if (fresh) it->second = fontOf(size, bold);
        return it->second;
    };
    auto progress = makeProgress("Printing Report", 0, static_cast<long long>(doc.pages.size()));
    for (std::size_t n = 0; n < doc.pages.size(); ++n) {
        if (n > 0 && !device.newPage()) {
            p.end();
            throw ReportError("The printer did not accept page " + std::to_string(n + 1));
        }
        p.resetTransform();
        p.scale(scale, scale);
        const QFont* current = nullptr;
        for (const PlacedLine& l : doc.pages[n].lines) {
            const QFont& f = fontFor(l.fontSize, l.bold);
            if (&f != current) {
                p.setFont(f);
                current = &f;
            }
            if (l.rule) p.drawLine(QPointF(0, l.y), QPointF(width, l.y));
            for (const PlacedCell& c : l.cells) {
                if (c.text.empty()) continue;
                QString s = QString::fromStdString(c.text);
                // A text too long for its column ends in "…" instead of
                // running into the next one; no glyph is wider than the font
                // size, so short texts are not measured. Numbers (right
                // aligned) are never cut: a shortened amount would misinform.
                if (c.align == Align::Left && static_cast<double>(c.text.size()) * l.fontSize > c.width) {
                    const QFontMetricsF fm(f);
                    if (fm.horizontalAdvance(s) > c.width) s = fm.elidedText(s, Qt::ElideRight, c.width);
                }
                p.drawText(QRectF(c.x, l.y, c.width, l.height), flagsOf(c.align), s);
            }
        }
        progress->setPosition(static_cast<long long>(n + 1));
        frontend().processEvents();
    }
    if (!p.end()) throw ReportError("The report could not be finished on this device");
}

double textWidth(const std::string& text, double fontSize, bool bold) {
    return QFontMetricsF(fontOf(fontSize, bold)).horizontalAdvance(QString::fromStdString(text));
}

std::vector<std::string> fitFaults(const Document& doc) {
    std::vector<std::string> out;
    const double pageWidth = doc.pageLayout.paintRect(QPageLayout::Point).width();
    constexpr double kSlack = 0.01;  // rounding of the layouts' sums of widths
    constexpr double kMinGap = 3;    // points between the texts of two cells
    for (std::size_t n = 0; n < doc.pages.size(); ++n)
        for (const PlacedLine& l : doc.pages[n].lines) {
            const std::string where = "page " + std::to_string(n + 1) + ", " + bandName(l.kind) + ": ";
            double end = 0;
            const PlacedCell* before = nullptr;  // the last cell with text
            double textEnd = 0;                  // where its text ends
            for (const PlacedCell& c : l.cells) {
                const std::string quoted = "\"" + c.text + "\"";
                if (c.x + kSlack < end) out.push_back(where + quoted + " overlaps the cell before it");
                end = std::max(end, c.x + c.width);
                if (c.x + c.width > pageWidth + kSlack)
                    out.push_back(where + quoted + " reaches past the printable width");
                if (c.text.empty()) continue;
                const double w = textWidth(c.text, l.fontSize, l.bold);
                if (w > c.width + kSlack)
                    out.push_back(where + quoted + " needs " + std::to_string(static_cast<int>(std::ceil(w))) +
                                  " pt, its cell has " + std::to_string(static_cast<int>(c.width)));
                // Texts of neighbouring cells keep a space between them, or
                // they read as one ("$3.4900Profit Percent 1:").
                const double start = c.align == Align::Left    ? c.x
                                     : c.align == Align::Right ? c.x + c.width - w
                                                               : c.x + (c.width - w) / 2;
                if (before && start < textEnd + kMinGap)
                    out.push_back(where + "\"" + before->text + "\" and " + quoted + " run together");
                before = &c;
                textEnd = c.align == Align::Left    ? c.x + w
                          : c.align == Align::Right ? c.x + c.width
                                                    : c.x + (c.width + w) / 2;
            }
        }
    return out;
}

void writePdf(const Report& report, const std::string& file, const RenderOptions& options) {
    checkOutputFile(file);
    QSaveFile out(QString::fromStdString(file));
    if (!out.open(QIODevice::WriteOnly))
        throw ReportError("Cannot write " + file + ": " + out.errorString().toStdString());
    {
        QPdfWriter pdf(&out);
        pdf.setTitle(QString::fromStdString(report.layout.name));
        pdf.setCreator("Arvo Inventory");
        pdf.setResolution(600);
        const Document doc = paginate(report, pageLayoutOf(report.layout), options);
        paint(doc, pdf);
    }
    if (!out.commit()) throw ReportError("Cannot write " + file + ": " + out.errorString().toStdString());
}

void writeText(const Report& report, const std::string& file, const RenderOptions& options) {
    checkOutputFile(file);
    const std::string text = renderText(paginate(report, pageLayoutOf(report.layout), options));
    QSaveFile out(QString::fromStdString(file));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) || !out.commit())
        throw ReportError("Cannot write " + file + ": " + out.errorString().toStdString());
}

}  // namespace arvo::report
