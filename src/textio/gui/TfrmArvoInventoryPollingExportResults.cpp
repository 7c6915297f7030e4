/*
 * Implements the results dialog, whose OK button accepts it, and GuiResults::present. On each
 * call, present builds a new dialog under the stored parent, copies in the caption as window
 * title, the title and every collected line, and hands the dialog to showModal.
 */
#include "textio/gui/TfrmArvoInventoryPollingExportResults.h"

#include "ui_TfrmArvoInventoryPollingExportResults.h"

namespace arvo::textio {

TfrmArvoInventoryPollingExportResults::TfrmArvoInventoryPollingExportResults(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmArvoInventoryPollingExportResults>()) {
    ui->setupUi(this);
    // Without this connection the OK button would not end the modal dialog.
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmArvoInventoryPollingExportResults::~TfrmArvoInventoryPollingExportResults() = default;

void TfrmArvoInventoryPollingExportResults::setTitle(const QString& title) { ui->lblTitle->setText(title); }

void TfrmArvoInventoryPollingExportResults::addLine(const QString& line) { ui->memResults->appendPlainText(line); }

QString TfrmArvoInventoryPollingExportResults::text() const { return ui->memResults->toPlainText(); }

void GuiResults::present() {
    TfrmArvoInventoryPollingExportResults w(parent_);
    w.setWindowTitle(QString::fromStdString(caption()));
    w.setTitle(QString::fromStdString(title()));
    for (const auto& line : lines()) w.addLine(QString::fromStdString(line));
    showModal(w);
}

}  // namespace arvo::textio
