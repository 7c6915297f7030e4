// The backup options windows and the folder picker.
//
// TfrmArvoInventoryBackupOpt ("Backup Files"), shown before the backup on
// exit: the backup folder (Backup/BackupFilesLocation) with Browse, and
// "Do not show this window again". OK stores the folder and
// BackupOptionsShow (the opposite of the box); Cancel stores nothing. An
// empty field puts "Inventory Backup" back.
//
// TfrmArvoInventoryBackupOpt2: the same window without the Preferences
// group, for the Preferences window's backup ("Backup Files") and restore
// ("Restore Files"); OK stores only the folder.
//
// TfrmArvoInventoryBackupDir: the platform's folder dialog ("Select
// Directory"); tests replace it through `choose`.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class TfrmArvoInventoryBackupOpt;
}

namespace arvo {

struct TfrmArvoInventoryBackupDir {
    // The folder chosen, or an empty text when the user cancelled.
    static std::function<QString(QWidget* parent, const QString& start)> choose;
};

class TfrmArvoInventoryBackupOpt : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryBackupOpt(QWidget* parent = nullptr);
    ~TfrmArvoInventoryBackupOpt() override;

    QString location() const;
    Ui::TfrmArvoInventoryBackupOpt* form() const { return ui.get(); }
    void accept() override;

protected:
    void browse();
    std::unique_ptr<Ui::TfrmArvoInventoryBackupOpt> ui;
    bool storesShowOption_ = true;
};

class TfrmArvoInventoryBackupOpt2 : public TfrmArvoInventoryBackupOpt {
    Q_OBJECT

public:
    enum class Purpose { Backup, Restore };
    explicit TfrmArvoInventoryBackupOpt2(Purpose purpose, QWidget* parent = nullptr);
};

}  // namespace arvo
