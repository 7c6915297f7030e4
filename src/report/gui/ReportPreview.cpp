/*
 * A dialog that shows a Report in a Qt print preview and offers printing, a PDF file and CSV and
 * Excel exports. The printer takes the report's page layout once, at construction. After that the
 * preview widget calls paintPages whenever it repaints, and paintPages paginates against the
 * printer's current layout, so a page setup changed in the print dialog shows in the preview.
 * Exports go through chooseFile (a chooser set by setFileChooser, or the standard save dialog) and
 * exportFile, which reports failure or success through LogMessageDlg.
 */
#include "report/gui/ReportPreview.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QVBoxLayout>

#include "config/MessageLog.h"
#include "ui_ReportPreview.h"

namespace arvo {

ReportPreview::ReportPreview(report::Report report, QWidget* parent, report::RenderOptions options)
    : QDialog(parent),
      ui(std::make_unique<Ui::ReportPreview>()),
      report_(std::move(report)),
      options_(std::move(options)),
      printer_(QPrinter::HighResolution) {
    ui->setupUi(this);
    if (!report_.layout.name.empty())
        setWindowTitle(QString::fromStdString(report_.layout.name) + QStringLiteral(" - Print Preview"));
    // Set before the preview is first updated below, so the first pagination uses the report's own
    // page layout.
    printer_.setPageLayout(report::pageLayoutOf(report_.layout));
    printer_.setDocName(QString::fromStdString(report_.layout.name));

    // The widget is parented to the panel, so Qt deletes it with the dialog; preview_ does not own
    // it.
    preview_ = new QPrintPreviewWidget(&printer_, ui->pnlPreview);
    auto* lay = new QVBoxLayout(ui->pnlPreview);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(preview_);

    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paintPages);
    connect(ui->btnPrint, &QPushButton::clicked, this, &ReportPreview::print);
    connect(ui->btnPdf, &QPushButton::clicked, this, [this] {
        exportFile(tr("Save as PDF"), tr("PDF files (*.pdf)"), QStringLiteral(".pdf"),
                   [this](const std::string& f) { report::writePdf(report_, f, options_); });
    });
    connect(ui->btnCsv, &QPushButton::clicked, this, [this] {
        exportFile(tr("Export CSV"), tr("CSV files (*.csv)"), QStringLiteral(".csv"),
                   [this](const std::string& f) { report::writeCsv(report_, f); });
    });
    connect(ui->btnExcel, &QPushButton::clicked, this, [this] {
        exportFile(tr("Export Excel"), tr("Excel workbooks (*.xlsx)"), QStringLiteral(".xlsx"),
                   [this](const std::string& f) { report::writeXlsx(report_, f); });
    });
    connect(ui->btnZoomIn, &QPushButton::clicked, preview_, [this] { preview_->zoomIn(); });
    connect(ui->btnZoomOut, &QPushButton::clicked, preview_, [this] { preview_->zoomOut(); });
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The shortcuts click the buttons, so a key and its button run one path.
    connect(ui->actShortcutPrint, &QAction::triggered, ui->btnPrint, &QPushButton::click);
    connect(ui->actShortcutExport, &QAction::triggered, ui->btnExcel, &QPushButton::click);
    connect(ui->actShortcutClose, &QAction::triggered, ui->btnClose, &QPushButton::click);
    // The widget paints nothing until asked; this first update triggers paintPages.
    preview_->updatePreview();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const { return preview_->pageCount(); }

void ReportPreview::paintPages(QPrinter* printer) {
    try {
        // Pagination is redone on every paint, so pages and page count follow the printer's
        // current layout. Any exception is shown in a message rather than leaving the Qt signal
        // handler.
        const auto doc = report::paginate(report_, printer->pageLayout(), options_);
        report::paint(doc, *printer);
        // With %n, tr chooses the singular or plural form from the page count.
        ui->lblPages->setText(tr("%n page(s)", nullptr, static_cast<int>(doc.pages.size())));
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

void ReportPreview::print() {
    QPrintDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    printOn(printer_);
    // Repaints the preview, because the print dialog may have changed the printer's page setup.
    preview_->updatePreview();
}

bool ReportPreview::printOn(QPrinter& printer) {
    try {
        report::paint(report::paginate(report_, printer.pageLayout(), options_), printer);
        // The printer's state is checked after painting. An Error state becomes a ReportError, so
        // it takes the same failure path as an exception.
        if (printer.printerState() == QPrinter::Error)
            throw report::ReportError("The printer " + printer.printerName().toStdString() + " failed");
    } catch (const std::exception& e) {
        LogMessageDlg(std::string("The report was not printed: ") + e.what(), MsgType::Error, Btn::OK);
        return false;
    }
    return true;
}

QString ReportPreview::chooseFile(const QString& caption, const QString& filter, const QString& suffix) {
    // For example, "Top Usage Items.xlsx", or "Report.pdf" when the report has no name.
    const QString suggested = QString::fromStdString(report_.layout.name.empty() ? "Report" : report_.layout.name) + suffix;
    if (chooser_) return chooser_(caption, filter, suggested);
    return QFileDialog::getSaveFileName(this, caption, suggested, filter);
}

void ReportPreview::exportFile(const QString& caption, const QString& filter, const QString& suffix,
                               const std::function<void(const std::string&)>& write) {
    const QString file = chooseFile(caption, filter, suffix);
    // An empty name means the choice was cancelled: nothing is written and nothing is announced.
    if (file.isEmpty()) return;
    try {
        write(file.toStdString());
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        return;
    }
    // Reached only when the write returned without throwing.
    LogMessageDlg("This report was exported to " + file.toStdString(), MsgType::Information, Btn::OK);
}

}  // namespace arvo
