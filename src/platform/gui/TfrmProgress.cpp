#include "platform/gui/TfrmProgress.h"

#include <QCloseEvent>
#include <QScreen>
#include <algorithm>

#include "ui_TfrmProgress.h"

namespace arvo {

TfrmProgress::TfrmProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      ui(std::make_unique<Ui::TfrmProgress>()) {
    ui->setupUi(this);
    setFixedSize(376, 65);
}

TfrmProgress::~TfrmProgress() = default;

void TfrmProgress::setCaption(const QString& caption) { setWindowTitle(caption); }
QString TfrmProgress::caption() const { return windowTitle(); }

void TfrmProgress::setMin(int min) { setRange(min, std::max(min, ui->prgBar->maximum())); }
void TfrmProgress::setMax(int max) { setRange(ui->prgBar->minimum(), max); }

void TfrmProgress::setRange(int min, int max) {
    ui->prgBar->setRange(min, std::max(min, max));
}

void TfrmProgress::setPosition(int position) {
    // QProgressBar ignores values outside its range; a caller that overshoots
    // by one unit should still see a full bar.
    ui->prgBar->setValue(std::clamp(position, ui->prgBar->minimum(), ui->prgBar->maximum()));
}

int TfrmProgress::min() const { return ui->prgBar->minimum(); }
int TfrmProgress::max() const { return ui->prgBar->maximum(); }
int TfrmProgress::position() const { return ui->prgBar->value(); }
QProgressBar* TfrmProgress::prgBar() const { return ui->prgBar; }

void TfrmProgress::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void TfrmProgress::closeEvent(QCloseEvent* event) {
    // Only the caller closes the window; the window manager's close is ignored.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

}  // namespace arvo
