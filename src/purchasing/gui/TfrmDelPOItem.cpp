/*
 * Shows a one-line reason prompt whose caption and text are set per use; ask() creates, shows and
 * reads it in one call, so callers never keep the window.
 */
#include "purchasing/gui/TfrmDelPOItem.h"

#include "ui_TfrmDelPOItem.h"

namespace arvo {

TfrmDelPOItem::TfrmDelPOItem(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmDelPOItem>()) {
    ui->setupUi(this);
    // Stays on top, without the title bar's buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    connect(ui->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmDelPOItem::~TfrmDelPOItem() = default;

void TfrmDelPOItem::setPrompt(const QString& caption, const QString& prompt) {
    setWindowTitle(caption);
    ui->lblPrompt->setText(prompt);
}

std::string TfrmDelPOItem::reason() const { return ui->memReason->text().toStdString(); }

std::optional<std::string> TfrmDelPOItem::ask(QWidget* parent, const QString& caption, const QString& prompt,
                                              const std::function<int(QDialog&)>& show) {
    TfrmDelPOItem d(parent);
    d.setPrompt(caption, prompt);
    // An empty show function runs the window with exec(); a supplied one may run it another way,
    // and its return is compared to Accepted.
    const int r = show ? show(d) : d.exec();
    // Any result but Accepted gives nullopt; an accepted empty line gives an empty string, not
    // nullopt.
    if (r != QDialog::Accepted) return std::nullopt;
    return d.reason();
}

}  // namespace arvo
