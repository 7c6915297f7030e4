/*
 * Shows a master list's print options, stores them in the entity's settings keys, and builds the
 * print preview from those stored settings. runPrintPreview shows the window only when the show
 * flag is set, and then always reads the settings back. A window closed with OK and one never
 * shown therefore lead to the same report. previewRecord bypasses the settings and prints every
 * field for one identifier.
 */
#include "maintenance/gui/MasterPrintWindows.h"

#include <QCheckBox>
#include <cmath>
#include <QGridLayout>

#include "config/MessageLog.h"
#include "report/MasterPrints.h"
#include "report/gui/ReportPreview.h"
#include "ui_MasterPrintForm.h"

namespace arvo::maint {

namespace {

// Only these three entities have an all-fields layout; for the others the window never returns
// AllFields.
bool hasAllLayout(keys::Entity e) {
    return e == keys::Entity::Facility || e == keys::Entity::Vendor || e == keys::Entity::Location;
}

}  // namespace

MasterPrintOptionsWindow::MasterPrintOptionsWindow(keys::Entity entity, QWidget* parent)
    : QDialog(parent), entity_(entity), ui(std::make_unique<Ui::MasterPrintForm>()) {
    ui->setupUi(this);
    const auto k = keys::entityKeys(entity);
    const auto stored = static_cast<std::uint32_t>(keys::read(k.PrintFields));
    const auto& fields = report::masterPrintFields(entity);
    // There is one box per print field, with bit N of the stored mask ticking field N. Boxes go
    // two per row: bit 5 lands in row 2, column 1.
    for (size_t bit = 0; bit < fields.size(); ++bit) {
        auto* box = new QCheckBox(fields[bit].caption, ui->wdgFields);
        box->setObjectName(QString("chkField%1").arg(bit));
        // Departments print identifier and name always.
        const bool always = (entity == keys::Entity::Department || entity == keys::Entity::SuperItem) && bit < 2;
        // For super items as well as departments, the first two boxes stay ticked and disabled, so
        // Select All and Clear All skip them.
        box->setChecked(always || (stored >> bit) & 1u);
        box->setEnabled(!always);
        ui->gridFields->addWidget(box, static_cast<int>(bit / 2), static_cast<int>(bit % 2));
        boxes_.push_back(box);
    }
    ui->edtFrom->setEditMask("000000000");
    ui->edtTo->setEditMask("000000000");
    ui->edtFrom->setAsFloat(keys::read(k.PrintFrom));
    ui->edtTo->setAsFloat(keys::read(k.PrintTo));
    ui->chkDontShow->setChecked(!keys::read(k.PrintShow));
    // Turning off auto-default keeps a focused button from becoming the default one that Enter
    // presses.
    for (QPushButton* b : {ui->btnOK, ui->btnCancel, ui->btnSelectAll, ui->btnClearAll}) b->setAutoDefault(false);
    connect(ui->btnSelectAll, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(ui->btnClearAll, &QPushButton::clicked, this, [this] { selectAll(false); });
    connect(ui->btnOK, &QPushButton::clicked, this, &MasterPrintOptionsWindow::ok);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The hidden "Shortcuts" menu.
    const std::pair<const char*, std::function<void()>> keysList[] = {
        {"Ctrl+S", [this] { selectAll(true); }}, {"Ctrl+R", [this] { selectAll(false); }},
        {"Ctrl+O", [this] { ok(); }}, {"Ctrl+L", [this] { reject(); }}};
    // The actions carry no menu text, so their keys work while nothing on screen shows them.
    for (const auto& [key, fn] : keysList) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(key));
        addAction(a);
        connect(a, &QAction::triggered, this, fn);
    }
}

MasterPrintOptionsWindow::~MasterPrintOptionsWindow() = default;

QCheckBox* MasterPrintOptionsWindow::fieldBox(int bit) const { return boxes_.at(static_cast<size_t>(bit)); }

void MasterPrintOptionsWindow::selectAll(bool on) {
    for (QCheckBox* b : boxes_)
        if (b->isEnabled()) b->setChecked(on);
}

void MasterPrintOptionsWindow::ok() {
    const auto k = keys::entityKeys(entity_);
    std::uint32_t mask = 0;
    for (size_t bit = 0; bit < boxes_.size(); ++bit)
        if (boxes_[bit]->isChecked()) mask |= 1u << bit;
    // Each bound must be finite, not negative and not above the PrintTo key's default. A failure
    // shows the message and leaves the dialog open with nothing stored.
    const double from = ui->edtFrom->AsFloat(), to = ui->edtTo->AsFloat();
    for (auto [label, v] : {std::pair{"From", from}, std::pair{"To", to}})
        if (!std::isfinite(v) || v < 0 || v > k.PrintTo.def) {
            LogMessageDlg(std::string(label) + ": the value is out of range", MsgType::Error, Btn::OK);
            return;
        }
    keys::write(k.PrintFields, static_cast<int>(mask));
    keys::write(k.PrintFrom, from);
    keys::write(k.PrintTo, to);
    keys::write(k.PrintShow, !ui->chkDontShow->isChecked());
    // AllFields is returned only when the list has the all-fields layout and every bit of
    // allPrintFields is ticked.
    const bool all = hasAllLayout(entity_) && (mask & report::allPrintFields(entity_)) == report::allPrintFields(entity_);
    done(all ? AllFields : QDialog::Accepted);
}

void runPrintPreview(keys::Entity e, QWidget* parent, db::Database& db,
                     const ModalRunner& showModal) {
    const auto k = keys::entityKeys(e);
    report::MasterPrintOptions o;
    if (keys::read(k.PrintShow)) {
        MasterPrintOptionsWindow w(e, parent);
        showModal(w);
        if (w.result() == QDialog::Rejected) return;
        o.allFields = w.result() == MasterPrintOptionsWindow::AllFields;
    }
    // The mask and range are read back from the settings OK just wrote. The all-fields test is
    // repeated so that a hidden window still picks that layout.
    o.fields = static_cast<std::uint32_t>(keys::read(k.PrintFields));
    if (hasAllLayout(e) && (o.fields & report::allPrintFields(e)) == report::allPrintFields(e)) o.allFields = true;
    // The range is stored as a double and truncated here to whole identifiers.
    o.from = static_cast<std::int64_t>(keys::read(k.PrintFrom));
    o.to = static_cast<std::int64_t>(keys::read(k.PrintTo));
    try {
        ReportPreview preview(report::buildMasterPrint(db, e, o), parent);
        showModal(preview);
    } catch (const std::exception& ex) {
        LogMessageDlg(ex.what(), MsgType::Error, Btn::OK);
    }
}

void previewRecord(keys::Entity e, std::int64_t id, QWidget* parent, db::Database& db,
                   const ModalRunner& showModal) {
    report::MasterPrintOptions o;
    o.allFields = hasAllLayout(e);
    o.fields = report::allPrintFields(e);
    // A range from the identifier to itself limits the report to that one record.
    o.from = o.to = id;
    ReportPreview preview(report::buildMasterPrint(db, e, o), parent);
    showModal(preview);
}

}  // namespace arvo::maint
