// ReportPreview: the print preview of a report, with printing, a PDF file
// and the table exports (CSV, Excel). Pages are laid out for the printer's
// current page setup, so what is previewed is what prints.
//
//   ReportPreview preview(report::TqrArvoInventoryRptReceiveRpt::build(db, costingSystem(), ledgerId), this);
//   preview.exec();
//
// Keys: Ctrl+P prints, Ctrl+E exports to Excel, Ctrl+L closes.
// Failures (a file that cannot be written, a printer that fails) are shown
// through LogMessageDlg; a written file is announced the same way.
#pragma once

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>

#include "report/Report.h"

class QPrintPreviewWidget;
namespace Ui {
class ReportPreview;
}

namespace arvo {

class ReportPreview : public QDialog {
    Q_OBJECT

public:
    explicit ReportPreview(report::Report report, QWidget* parent = nullptr,
                           report::RenderOptions options = {});
    ~ReportPreview() override;

    // Asks for the file to write (caption, filter, suggested name); an empty
    // answer cancels. Standard file dialog unless replaced (tests).
    using FileChooser = std::function<QString(const QString&, const QString&, const QString&)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    QPrinter& printer() { return printer_; }
    // Prints every page on the printer (the print button does this after the
    // print dialog); a failure is shown through LogMessageDlg. True when printed.
    bool printOn(QPrinter& printer);
    int pageCount() const;
    const report::Report& report() const { return report_; }

private:
    void paintPages(QPrinter* printer);
    void print();
    void exportFile(const QString& caption, const QString& filter, const QString& suffix,
                    const std::function<void(const std::string&)>& write);
    QString chooseFile(const QString& caption, const QString& filter, const QString& suffix);

    std::unique_ptr<Ui::ReportPreview> ui;
    report::Report report_;
    report::RenderOptions options_;
    QPrinter printer_;
    QPrintPreviewWidget* preview_ = nullptr;
    FileChooser chooser_;
};

}  // namespace arvo
