/*
 * The item print options window and the two ways into the item print preview. The constructor
 * builds one check box per printable field from a mask kept in two settings, places the boxes on
 * four tabs by field index, and loads the item and facility ranges. OK checks the ranges and
 * writes every choice back to the settings. runItemPrintPreview shows the window first only when
 * the stored setting asks for it, then builds the print options from the settings, while
 * printOneItem sets its own range. Both previews go through one helper that reports a failure as
 * an error message.
 */
#include "maintenance/gui/TfrmArvoInventoryItemRptOpt.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <cmath>

#include "app/Inventory.h"
#include "config/CostingSystem.h"
#include "config/MessageLog.h"
#include "config/SettingsKeys.h"
#include "report/ItemPrints.h"
#include "report/gui/ReportPreview.h"
#include "ui_TfrmArvoInventoryItemRptOpt.h"

namespace arvo::maint {

namespace {

const keys::EntityKeys kItem = keys::entityKeys(keys::Entity::Item);

// The first setting gives the low 32 bits and the given one the high 32; casting through uint32_t
// keeps a negative stored int from filling the high half, so a stored -1 gives 0xFFFFFFFF and not
// all 64 bits set.
std::uint64_t storedMask(const keys::IntKey& second) {
    return std::uint64_t{static_cast<std::uint32_t>(keys::read(kItem.PrintFields))} |
           (std::uint64_t{static_cast<std::uint32_t>(keys::read(second))} << 32);
}

// An exception from building or showing the report becomes an error message, so the caller never
// sees it.
void preview(tInventory& inv, const report::ItemPrintOptions& o, QWidget* parent,
             const ModalRunner& showModal) {
    try {
        ReportPreview p(report::buildItemPrint(inv.session().db(), o, costingSystem()), parent);
        showModal(p);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

}  // namespace

TfrmArvoInventoryItemRptOpt::TfrmArvoInventoryItemRptOpt(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmArvoInventoryItemRptOpt>()) {
    ui->setupUi(this);
    // Box n starts checked when bit n of this mask is set.
    const std::uint64_t stored = storedMask(keys::ItemPrintFields2);
    const auto& fields = report::itemPrintFields();
    // Tabs: descriptive fields, prices, re-order rules, stock.
    auto gridOf = [this](int n) {
        // Field indexes 0 to 22 go on the descriptive tab, 23 to 34 on prices, 35 to 50 on
        // re-order rules and 51 onward on stock.
        return n < 23 ? ui->gridGeneral : n < 35 ? ui->gridPricing : n < 51 ? ui->gridReOrder : ui->gridCurrent;
    };
    auto firstOf = [](int n) { return n < 23 ? 0 : n < 35 ? 23 : n < 51 ? 35 : 51; };
    for (int n = 0; n < static_cast<int>(fields.size()); ++n) {
        auto* box = new QCheckBox(QString::fromStdString(fields[static_cast<size_t>(n)]), this);
        box->setObjectName(QString("chkField%1").arg(n));
        box->setChecked((stored >> n) & 1u);
        // The index counts from its tab's first field and the boxes fill two columns: field 40 is
        // 5 on the re-order tab, so row 2, column 1.
        const int at = n - firstOf(n);
        gridOf(n)->addWidget(box, at / 2, at % 2);
        boxes_.push_back(box);
    }
    ui->edtFrom->setEditMask("00000000000000");
    ui->edtTo->setEditMask("00000000000000");
    ui->edtFromFac->setEditMask("000000000");
    ui->edtToFac->setEditMask("000000000");
    ui->edtFrom->setAsFloat(keys::read(kItem.PrintFrom));
    ui->edtTo->setAsFloat(keys::read(kItem.PrintTo));
    ui->edtFromFac->setAsFloat(keys::read(keys::ItemPrintFromFac));
    ui->edtToFac->setAsFloat(keys::read(keys::ItemPrintToFac));
    // The stored setting means "show this window", so the box shows its inverse.
    ui->chkDontShow->setChecked(!keys::read(kItem.PrintShow));
    for (QPushButton* b : {ui->btnOK, ui->btnCancel, ui->btnSelectAll, ui->btnClearAll, ui->btnSelectTab,
                           ui->btnClearTab})
        b->setAutoDefault(false);
    connect(ui->btnSelectAll, &QPushButton::clicked, this, [this] { setAll(true, nullptr); });
    connect(ui->btnClearAll, &QPushButton::clicked, this, [this] { setAll(false, nullptr); });
    // The tab buttons reach only the boxes inside the page shown now.
    connect(ui->btnSelectTab, &QPushButton::clicked, this, [this] { setAll(true, ui->nbkFields->currentWidget()); });
    connect(ui->btnClearTab, &QPushButton::clicked, this, [this] { setAll(false, ui->nbkFields->currentWidget()); });
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmArvoInventoryItemRptOpt::ok);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The hidden "Shortcuts" menu.
    const std::pair<const char*, std::function<void()>> keysList[] = {
        {"Ctrl+S", [this] { setAll(true, nullptr); }},
        {"Ctrl+R", [this] { setAll(false, nullptr); }},
        {"Ctrl+T", [this] { setAll(true, ui->nbkFields->currentWidget()); }},
        {"Ctrl+E", [this] { setAll(false, ui->nbkFields->currentWidget()); }},
        {"Ctrl+O", [this] { ok(); }},
        {"Ctrl+L", [this] { reject(); }}};
    for (const auto& [key, fn] : keysList) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(key));
        addAction(a);
        connect(a, &QAction::triggered, this, fn);
    }
}

TfrmArvoInventoryItemRptOpt::~TfrmArvoInventoryItemRptOpt() = default;

void TfrmArvoInventoryItemRptOpt::setAll(bool on, QWidget* tab) {
    // A null tab means every box; otherwise only boxes under that page change.
    for (QCheckBox* b : boxes_)
        if (!tab || tab->isAncestorOf(b)) b->setChecked(on);
}

void TfrmArvoInventoryItemRptOpt::ok() {
    std::uint32_t first = 0, second = 0;
    // Boxes 0 to 31 set bit n of first and boxes from 32 set bit n % 32 of second: box 40 sets bit
    // 8 of second.
    for (size_t n = 0; n < boxes_.size(); ++n)
        if (boxes_[n]->isChecked()) (n < 32 ? first : second) |= 1u << (n % 32);
    const double from = ui->edtFrom->AsFloat(), to = ui->edtTo->AsFloat();
    const double fromFac = ui->edtFromFac->AsFloat(), toFac = ui->edtToFac->AsFloat();
    // Each value must be finite and between 0 and its bound, 14 digits for items and 9 for
    // facilities as in the edit masks; the first value out of range is named and nothing is
    // written.
    for (auto [label, v, high] : {std::tuple{"From", from, 99999999999999.0}, std::tuple{"To", to, 99999999999999.0},
                                  std::tuple{"Facility From", fromFac, 999999999.0},
                                  std::tuple{"Facility To", toFac, 999999999.0}})
        if (!std::isfinite(v) || v < 0 || v > high) {
            LogMessageDlg(std::string(label) + ": the value is out of range", MsgType::Error, Btn::OK);
            return;
        }
    // The masks are stored as int, with the bit pattern kept.
    keys::write(kItem.PrintFields, static_cast<int>(first));
    keys::write(keys::ItemPrintFields2, static_cast<int>(second));
    keys::write(kItem.PrintFrom, from);
    keys::write(kItem.PrintTo, to);
    keys::write(keys::ItemPrintFromFac, static_cast<int>(fromFac));
    keys::write(keys::ItemPrintToFac, static_cast<int>(toFac));
    keys::write(kItem.PrintShow, !ui->chkDontShow->isChecked());
    // The short layout is chosen when at most six fields are checked.
    keys::write(keys::ItemPrintShort, report::chosenItemFieldCount(first, second) <= 6);
    accept();
}

void runItemPrintPreview(tInventory& inv, QWidget* parent, const ModalRunner& showModal) {
    // With the window turned off the stored settings are used as they stand; a cancelled window
    // prints nothing.
    if (keys::read(kItem.PrintShow)) {
        TfrmArvoInventoryItemRptOpt w(parent);
        showModal(w);
        if (w.result() != QDialog::Accepted) return;
    }
    report::ItemPrintOptions o;
    o.shortLayout = keys::read(keys::ItemPrintShort);
    o.fields = static_cast<std::uint32_t>(keys::read(kItem.PrintFields));
    // The two layouts read the second set with their own defaults.
    o.fields2 = static_cast<std::uint32_t>(
        keys::read(o.shortLayout ? keys::ItemPrintFields2 : keys::ItemPrintFields2FullLayout));
    o.from = keys::read(kItem.PrintFrom);
    o.to = keys::read(kItem.PrintTo);
    o.fromFacility = keys::read(keys::ItemPrintFromFac);
    o.toFacility = keys::read(keys::ItemPrintToFac);
    preview(inv, o, parent, showModal);
}

void printOneItem(tInventory& inv, int facility, double item, QWidget* parent,
                  const ModalRunner& showModal) {
    // The options go straight to the layout, so the stored settings are
    // never changed (nothing to put back, even if the preview fails).
    report::ItemPrintOptions o;
    // The range is this one item at this one facility; every other option keeps its default.
    o.from = o.to = item;
    o.fromFacility = o.toFacility = facility;
    preview(inv, o, parent, showModal);
}

}  // namespace arvo::maint
