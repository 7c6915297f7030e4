/*
 * Backup-location dialog. The field is loaded from the stored setting and refilled with the
 * default folder name whenever it is left empty; Browse replaces it through the swappable choose
 * function. OK stores the folder, and only the base window also stores the show-again setting. The
 * restore/backup variant hides the preferences group, turns that setting off and renames the texts
 * for a restore.
 */
#include "backup/gui/TfrmArvoInventoryBackupOpt.h"

#include <QFileDialog>

#include "backup/Backup.h"
#include "config/SettingsKeys.h"
#include "ui_TfrmArvoInventoryBackupOpt.h"

namespace arvo {

// A static std::function, so assigning another function changes what every later Browse calls.
std::function<QString(QWidget*, const QString&)> TfrmArvoInventoryBackupDir::choose =
    [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Select Directory"), start);
    };

TfrmArvoInventoryBackupOpt::TfrmArvoInventoryBackupOpt(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmArvoInventoryBackupOpt>()) {
    ui->setupUi(this);
    // Action shortcuts only fire while the actions belong to a widget, so they are added to the
    // dialog.
    addActions({ui->actBrowse, ui->actOK, ui->actCancel});
    connect(ui->btnBrowse, &QPushButton::clicked, this, &TfrmArvoInventoryBackupOpt::browse);
    connect(ui->actBrowse, &QAction::triggered, this, &TfrmArvoInventoryBackupOpt::browse);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmArvoInventoryBackupOpt::accept);
    connect(ui->actOK, &QAction::triggered, this, &TfrmArvoInventoryBackupOpt::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->actCancel, &QAction::triggered, this, &QDialog::reject);
    // editingFinished fires on Enter or loss of focus; whitespace-only text counts as empty.
    connect(ui->edtLocation, &QLineEdit::editingFinished, this, [this] {
        if (ui->edtLocation->text().trimmed().isEmpty())
            ui->edtLocation->setText(QString::fromUtf8(backup::kDefaultBackupFolder));
    });
    ui->edtLocation->setText(QString::fromStdString(keys::read(keys::BackupFilesLocation)));
    if (ui->edtLocation->text().trimmed().isEmpty())
        ui->edtLocation->setText(QString::fromUtf8(backup::kDefaultBackupFolder));
}

TfrmArvoInventoryBackupOpt::~TfrmArvoInventoryBackupOpt() = default;

// "   " yields "Inventory Backup"; spaces around a real path are trimmed off.
QString TfrmArvoInventoryBackupOpt::location() const {
    QString text = ui->edtLocation->text().trimmed();
    return text.isEmpty() ? QString::fromUtf8(backup::kDefaultBackupFolder) : text;
}

void TfrmArvoInventoryBackupOpt::browse() {
    QString chosen = TfrmArvoInventoryBackupDir::choose(this, location());
    // A cancelled dialog returns empty text, which leaves the field unchanged.
    if (!chosen.isEmpty()) ui->edtLocation->setText(chosen);
}

void TfrmArvoInventoryBackupOpt::accept() {
    keys::write(keys::BackupFilesLocation, location().toStdString());
    // The stored value is the inverse of the box: checking "do not show" writes false.
    if (storesShowOption_) keys::write(keys::BackupOptionsShow, !ui->chkDontShow->isChecked());
    QDialog::accept();
}

TfrmArvoInventoryBackupOpt2::TfrmArvoInventoryBackupOpt2(Purpose purpose, QWidget* parent)
    : TfrmArvoInventoryBackupOpt(parent) {
    // Cleared so accept() never stores the hidden checkbox.
    storesShowOption_ = false;
    ui->grpPreferences->hide();
    if (purpose == Purpose::Restore) {
        setWindowTitle(QStringLiteral("Restore Files"));
        ui->lblCaution->setText(QStringLiteral("Caution:  This will overwrite your existing Inventory Data."));
        ui->grpLocation->setTitle(QStringLiteral("Restore Files Location"));
    }
    // Shrinks the window to fit after the group is hidden.
    adjustSize();
}

}  // namespace arvo
