/*
 * Builds the help dialog, puts standard style icons on its buttons and connects four commands
 * through one table. Each row joins a command's button, menu entry and shortcut action to a single
 * member function, so all three triggers of a command always run the same code. Close has no
 * member of its own; its three triggers accept the dialog directly. dataDirectory reports a
 * failure to resolve the directory as an error message instead of letting the exception leave the
 * slot.
 */
#include "controls/TfrmArvoInventoryHelp.h"

#include <QAction>
#include <QStyle>
#include <exception>

#include "config/MessageLog.h"
#include "controls/ShellCommands.h"
#include "controls/TfrmArvoInventoryAbout.h"
#include "platform/Engine.h"
#include "platform/gui/Shell.h"
#include "ui_TfrmArvoInventoryHelp.h"

namespace arvo {

TfrmArvoInventoryHelp::TfrmArvoInventoryHelp(tInventory* inventoryObj, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TfrmArvoInventoryHelp>()),
      inventoryObj_(inventoryObj) {
    ui->setupUi(this);
    // Giving the layout the menu bar places it above the buttons, and its height is then part of
    // the fixed size.
    ui->layMain->setMenuBar(ui->mnuMain);
    ui->layMain->setSizeConstraint(QLayout::SetFixedSize);

    QStyle* st = style();
    ui->btnHelpContents->setIcon(st->standardIcon(QStyle::SP_DialogHelpButton));
    ui->btnHomePage->setIcon(st->standardIcon(QStyle::SP_DriveNetIcon));
    ui->btnAbout->setIcon(st->standardIcon(QStyle::SP_MessageBoxInformation));
    ui->btnDataDirectory->setIcon(st->standardIcon(QStyle::SP_DirOpenIcon));
    ui->btnClose->setIcon(st->standardIcon(QStyle::SP_DialogCloseButton));

    using Self = TfrmArvoInventoryHelp;
    // Adding a command means adding one row here; the loop below connects its button and both
    // actions.
    const struct {
        QToolButton* button;
        QAction* menuEntry;
        QAction* shortcut;
        void (Self::*run)();
    } commands[] = {
        {ui->btnHelpContents, ui->actHelpContents, ui->actShortcutHelpContents, &Self::helpContents},
        {ui->btnHomePage, ui->actHomePage, ui->actShortcutHomePage, &Self::homePage},
        {ui->btnAbout, ui->actAbout, ui->actShortcutAbout, &Self::about},
        {ui->btnDataDirectory, ui->actDataDirectory, ui->actShortcutDataDirectory, &Self::dataDirectory},
    };
    for (const auto& c : commands) {
        connect(c.button, &QToolButton::clicked, this, c.run);
        connect(c.menuEntry, &QAction::triggered, this, c.run);
        connect(c.shortcut, &QAction::triggered, this, c.run);
    }
    // Close is not in the table because it calls QDialog::accept rather than a member of this
    // class.
    connect(ui->btnClose, &QToolButton::clicked, this, &QDialog::accept);
    connect(ui->actClose, &QAction::triggered, this, &QDialog::accept);
    connect(ui->actShortcutClose, &QAction::triggered, this, &QDialog::accept);
}

TfrmArvoInventoryHelp::~TfrmArvoInventoryHelp() = default;

void TfrmArvoInventoryHelp::helpContents() { showHelpPage(QString::fromLatin1(shell::kHelpOverview)); }

void TfrmArvoInventoryHelp::homePage() { showWebPage(QString::fromLatin1(shell::kWebAddress)); }

void TfrmArvoInventoryHelp::about() {
    // A stack dialog: exec() blocks until it closes, and it is destroyed when about() returns.
    TfrmArvoInventoryAbout dlg(inventoryObj_, this);
    dlg.exec();
}

void TfrmArvoInventoryHelp::dataDirectory() {
    // The directory is asked for anew each time: the alias may have moved.
    // An exception must not leave a Qt slot, so it is reported here the way
    // the application's error handler would.
    try {
        showFolder(QString::fromStdString(dataDir().string()));
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

}  // namespace arvo
