/*
 * Shows a master list's export and import options, stores them through TransferOptions, and runs
 * the text export or import. Each window loads the stored choice when built and hides the custom
 * controls while the default type is chosen. A new choice is written only on OK. runExport and
 * runImport show their window only when the entity's show setting is on, then take the options
 * from the settings, so both paths run with what is stored.
 */
#include "maintenance/gui/MasterTransferWindows.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>

#include "config/MessageLog.h"
#include "maintenance/TransferOptions.h"
#include "textio/MasterData.h"
#include "textio/gui/TfrmArvoInventoryPollingExportResults.h"
#include "ui_MasterExportForm.h"
#include "ui_MasterImportForm.h"

namespace arvo::maint {

namespace {

// These filters are offered by both the save and the open file dialogs.
const char* const kFilter = "Brellin Export File (*.txt);;Excel CSV File (*.csv);;All Files (*)";

QString plural(keys::Entity e) { return QString::fromUtf8(textio::masterEntity(e).word); }

QString entityWords(keys::Entity e) {
    // "Item Types", "Super Items": the window captions spell the words out.
    switch (e) {
        case keys::Entity::ItemType: return "Item Types";
        case keys::Entity::SuperItem: return "Super Items";
        default: return plural(e);
    }
}

// The action is owned by the dialog and connected with it as context, so it goes away with the
// window.
void addShortcut(QDialog* d, const char* text, const char* key, std::function<void()> fn) {
    auto* a = new QAction(text, d);
    a->setShortcut(QKeySequence(key));
    d->addAction(a);
    QObject::connect(a, &QAction::triggered, d, std::move(fn));
}

}  // namespace

MasterExportWindow::MasterExportWindow(keys::Entity entity, QWidget* parent)
    : QDialog(parent), entity_(entity), ui(std::make_unique<Ui::MasterExportForm>()) {
    ui->setupUi(this);
    setWindowTitle("Export " + entityWords(entity));
    const ExportChoice c = readExportChoice(entity);
    ui->rbCustom->setChecked(c.custom);
    ui->rbDefault->setChecked(!c.custom);
    ui->edtFileName->setText(QString::fromStdString(c.fileName));
    const bool item = entity == keys::Entity::Item;
    // Item identifiers take fourteen digits in the range fields; other entities take nine.
    ui->edtFrom->setEditMask(item ? "00000000000000" : "000000000");
    ui->edtTo->setEditMask(item ? "00000000000000" : "000000000");
    ui->edtFrom->setAsFloat(c.from);
    ui->edtTo->setAsFloat(c.to);
    ui->grpRange->setTitle(QString::fromStdString(std::string(textio::masterEntity(entity).keyField)) + " Range");
    ui->chkDontShow->setChecked(!c.show);
    int n = 0;
    for (const ExportFieldChoice& f : exportFieldChoices(entity)) {
        auto* box = new QCheckBox(QString::fromStdString(f.name), ui->wdgFields);
        box->setObjectName(QString::fromStdString("chk" + f.name));
        // A box is ticked when its field is always exported, when its position is set in the
        // stored mask, or when nothing is stored (both mask words zero). A first export therefore
        // offers every field.
        box->setChecked(f.always || c.mask.has(f.position) || (c.mask.fields == 0 && c.mask.fields2 == 0));
        box->setEnabled(!f.always);
        // Boxes go three per row: the eighth field (n = 7) lands in row 2, column 1.
        ui->gridFields->addWidget(box, n / 3, n % 3);
        // Each box keeps its field's mask position, so ok() can set the same bit back.
        boxes_.emplace_back(f.position, box);
        ++n;
    }
    for (QPushButton* b : {ui->btnOK, ui->btnCancel, ui->btnBrowse, ui->btnSelectAll, ui->btnClearAll})
        b->setAutoDefault(false);
    connect(ui->rbDefault, &QRadioButton::toggled, this, &MasterExportWindow::typeChosen);
    connect(ui->edtFileName, &QLineEdit::editingFinished, this, &MasterExportWindow::fileNameLeft);
    connect(ui->btnBrowse, &QPushButton::clicked, this, &MasterExportWindow::browse);
    connect(ui->btnSelectAll, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(ui->btnClearAll, &QPushButton::clicked, this, [this] { selectAll(false); });
    connect(ui->btnOK, &QPushButton::clicked, this, &MasterExportWindow::ok);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    addShortcut(this, "Browse", "Ctrl+B", [this] { browse(); });
    addShortcut(this, "OK", "Ctrl+O", [this] { ok(); });
    addShortcut(this, "Cancel", "Ctrl+L", [this] { reject(); });
    // The radio buttons were set before the signal was connected, so this call does what no toggle
    // has yet done: show or hide the custom groups.
    typeChosen();
}

MasterExportWindow::~MasterExportWindow() = default;

QCheckBox* MasterExportWindow::fieldBox(const std::string& field) const {
    // Boxes are found by the object name "chk" plus the field name set in the constructor; an
    // unknown field gives a null pointer.
    return findChild<QCheckBox*>(QString::fromStdString("chk" + field));
}

void MasterExportWindow::typeChosen() {
    const bool custom = ui->rbCustom->isChecked();
    ui->grpFileName->setVisible(custom);
    ui->grpFields->setVisible(custom);
    ui->grpRange->setVisible(custom);
}

void MasterExportWindow::fileNameLeft() {
    ui->edtFileName->setText(
        QString::fromStdString(normalizeFileName(ui->edtFileName->text().toStdString(), entity_)));
}

void MasterExportWindow::browse() {
    // Cancelling returns an empty name and keeps the current text, which is normalized either way.
    const QString name = QFileDialog::getSaveFileName(this, windowTitle(), ui->edtFileName->text(), kFilter);
    if (!name.isEmpty()) ui->edtFileName->setText(name);
    fileNameLeft();
}

void MasterExportWindow::selectAll(bool on) {
    for (auto& [pos, box] : boxes_)
        if (box->isEnabled()) box->setChecked(on);
}

void MasterExportWindow::ok() {
    ExportChoice c;
    c.custom = ui->rbCustom->isChecked();
    // The name is normalized before it is read, so the stored name matches the window even when
    // the field never lost focus.
    fileNameLeft();
    c.fileName = ui->edtFileName->text().toStdString();
    c.from = ui->edtFrom->AsFloat();
    c.to = ui->edtTo->AsFloat();
    for (auto& [pos, box] : boxes_) c.mask.set(pos, box->isChecked());
    c.show = !ui->chkDontShow->isChecked();
    // A failing store shows its message and keeps the window open without accepting.
    try {
        storeExportChoice(entity_, c);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        return;
    }
    accept();
}

MasterImportWindow::MasterImportWindow(keys::Entity entity, QWidget* parent)
    : QDialog(parent), entity_(entity), ui(std::make_unique<Ui::MasterImportForm>()) {
    ui->setupUi(this);
    setWindowTitle("Import " + entityWords(entity));
    const ImportChoice c = readImportChoice(entity);
    ui->rbCustom->setChecked(c.custom);
    ui->rbDefault->setChecked(!c.custom);
    ui->edtFileName->setText(QString::fromStdString(c.fileName));
    // The mark-changed box is shown only for items, but its state is stored for every entity.
    ui->chkMarkChanged->setVisible(entity == keys::Entity::Item);
    ui->chkMarkChanged->setChecked(c.markChanged);
    ui->chkDontShow->setChecked(!c.show);
    for (QPushButton* b : {ui->btnOK, ui->btnCancel, ui->btnBrowse}) b->setAutoDefault(false);
    connect(ui->rbDefault, &QRadioButton::toggled, this, &MasterImportWindow::typeChosen);
    connect(ui->edtFileName, &QLineEdit::editingFinished, this, [this] {
        ui->edtFileName->setText(QString::fromStdString(normalizeFileName(ui->edtFileName->text().toStdString(), entity_)));
    });
    connect(ui->btnBrowse, &QPushButton::clicked, this, &MasterImportWindow::browse);
    connect(ui->btnOK, &QPushButton::clicked, this, &MasterImportWindow::ok);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    addShortcut(this, "Browse", "Ctrl+B", [this] { browse(); });
    addShortcut(this, "OK", "Ctrl+O", [this] { ok(); });
    addShortcut(this, "Cancel", "Ctrl+L", [this] { reject(); });
    typeChosen();
}

MasterImportWindow::~MasterImportWindow() = default;

void MasterImportWindow::typeChosen() { ui->grpFileName->setVisible(ui->rbCustom->isChecked()); }

void MasterImportWindow::browse() {
    // A picked name is not normalized here; ok() normalizes it when storing.
    const QString name = QFileDialog::getOpenFileName(this, windowTitle(), ui->edtFileName->text(), kFilter);
    if (!name.isEmpty()) ui->edtFileName->setText(name);
}

void MasterImportWindow::ok() {
    ImportChoice c;
    c.custom = ui->rbCustom->isChecked();
    c.fileName = normalizeFileName(ui->edtFileName->text().toStdString(), entity_);
    c.markChanged = ui->chkMarkChanged->isChecked();
    c.show = !ui->chkDontShow->isChecked();
    storeImportChoice(entity_, c);
    accept();
}

void runExport(keys::Entity e, QWidget* parent, Session& session, const ModalRunner& showModal) {
    if (keys::read(keys::entityKeys(e).ExportShow)) {
        MasterExportWindow w(e, parent);
        showModal(w);
        // Cancel, or closing the window, stops before anything is exported.
        if (w.result() != QDialog::Accepted) return;
    }
    // The results object gets the same runner, so the core's windows are shown the way the option
    // window was.
    textio::GuiResults results(parent);
    results.showModal = showModal;
    try {
        // Options come from the settings the window just stored, or from earlier choices when it
        // stayed hidden. Failures are reported in a message box rather than passed up.
        textio::ExportMasterData(session, e, textio::ExportOptions::fromSettings(e), results);
    } catch (const std::exception& ex) {
        LogMessageDlg(ex.what(), MsgType::Error, Btn::OK);
    }
}

void runImport(keys::Entity e, QWidget* parent, Session& session, const ModalRunner& showModal) {
    if (keys::read(keys::entityKeys(e).ImportShow)) {
        MasterImportWindow w(e, parent);
        showModal(w);
        if (w.result() != QDialog::Accepted) return;
    }
    textio::GuiResults results(parent);
    results.showModal = showModal;
    try {
        // As with export, the stored options are used and any exception is shown in a message box.
        textio::ImportMasterData(session, e, textio::ImportOptions::fromSettings(e), results);
    } catch (const std::exception& ex) {
        LogMessageDlg(ex.what(), MsgType::Error, Btn::OK);
    }
}

}  // namespace arvo::maint
