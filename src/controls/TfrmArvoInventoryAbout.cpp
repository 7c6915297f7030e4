/*
 * Builds the about dialog from its generated form, fills the picture, icon, version and maker
 * name, and shows the sales and web addresses as link-styled labels. makeLink only changes how a
 * label looks; the clicks are caught by the dialog's own eventFilter, which is installed on both
 * labels and sends each address to showWebPage. The close button and the shortcut action both
 * accept the dialog.
 */
#include "controls/TfrmArvoInventoryAbout.h"

#include "controls/ShellCommands.h"

#include <QAction>
#include <QMouseEvent>
#include <QStyle>

#include "platform/gui/Shell.h"
#include "ui_TfrmArvoInventoryAbout.h"

namespace arvo {

namespace {

// Drawn like a link: blue, underlined, with a hand cursor.
void makeLink(QLabel* label, const QString& text) {
    label->setText(text);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(p);
    label->setCursor(Qt::PointingHandCursor);
}

}  // namespace

TfrmArvoInventoryAbout::TfrmArvoInventoryAbout(tInventory* inventoryObj, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TfrmArvoInventoryAbout>()),
      inventoryObj_(inventoryObj) {
    ui->setupUi(this);
    // With a fixed-size constraint the dialog takes the size its contents need and cannot be
    // resized, in line with the fixed-size window hint.
    ui->layMain->setSizeConstraint(QLayout::SetFixedSize);

    ui->lblPicture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    ui->lblIcon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    ui->lblVersion->setText(QStringLiteral("Version: ") + QStringLiteral(ARVO_VERSION));
    ui->lblMakerName->setText(QString::fromLatin1(shell::kMakerName));
    makeLink(ui->lblSalesEmail, QString::fromLatin1(shell::kSalesEmail));
    makeLink(ui->lblWebAddress, QString::fromLatin1(shell::kWebAddress));
    ui->lblSalesEmail->installEventFilter(this);
    ui->lblWebAddress->installEventFilter(this);

    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->actShortcutClose, &QAction::triggered, this, &QDialog::accept);
}

TfrmArvoInventoryAbout::~TfrmArvoInventoryAbout() = default;

bool TfrmArvoInventoryAbout::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release counts as a click; the cast holds because a MouseButtonRelease
    // event is a QMouseEvent.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == ui->lblWebAddress) {
            showWebPage(QString::fromLatin1(shell::kWebAddress));
            // Returning true consumes the release, so the label does nothing further with it.
            return true;
        }
        if (watched == ui->lblSalesEmail) {
            // Adding the mailto: scheme turns the bare address into a mail link.
            showWebPage(QStringLiteral("mailto:") + QString::fromLatin1(shell::kSalesEmail));
            return true;
        }
    }
    // Other events, other buttons and other watched objects go to the base handler unchanged.
    return QDialog::eventFilter(watched, event);
}

}  // namespace arvo
