/*
 * The item maintenance dialog loads one item, or a blank new one, into tabbed controls and
 * overlays and locks the values its item type defines. It keeps the prices in step with the profit
 * percentages and turns the form back into an ItemEdit for saveItemEdit. LoadItem calls activate,
 * which runs fillFromItem, applyItemType, applyPriceState and the status lock in that order. Every
 * command that leaves the current item calls SaveItem first. An optional ItemMaintNavigator
 * provides Prev and Next and is told to reload after each save. Flags such as exists_, keyFixed_,
 * dead_ and keepCurrent_ carry between these steps what the controls themselves don't show.
 */
#include "maintenance/gui/TfrmArvoInventoryItemMaint.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLocale>
#include <QTimer>
#include <cmath>

#include "app/Inventory.h"
#include "config/CostingSystem.h"
#include "config/MessageLog.h"
#include "config/SettingsKeys.h"
#include "controls/TBrellinEdit.h"
#include "costing/CostLayers.h"
#include "maintenance/ItemMaint.h"
#include "maintenance/ItemQueries.h"
#include "maintenance/ListQuery.h"
#include "maintenance/RecordQueries.h"
#include "maintenance/gui/HistoryModel.h"
#include "maintenance/gui/ItemText.h"
#include "maintenance/gui/LayerModel.h"
#include "maintenance/gui/QueryNavigator.h"
#include "maintenance/gui/TfrmArvoInventoryItemRptOpt.h"
#include "platform/Frontend.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/ItemTypeList.h"
#include "store/LocationList.h"
#include "store/SuperItemList.h"
#include "store/VendorList.h"
#include "ui_TfrmArvoInventoryItemMaint.h"
#include "store/ItemState.h"

namespace arvo::maint {

namespace {

using store::tInventoryItem;
using store::tInventoryItemType;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Index 0 is blank so a month combo's index equals the month number, with 0 meaning no season
// date. templSeason and readEdit depend on this.
const char* const kMonths[] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                               "July", "August",  "September", "October", "November", "December"};
const char* const kPriceCaptionMargin =
    "If using Profit Percent, the price is calculated as follows:  Cost Per Unit / (1 - (Profit Percent / 100)) = "
    "Price";
const char* const kPriceCaptionMarkup =
    "If using Profit Percent, the price is calculated as follows:  Cost Per Unit + (Profit Percent / 100) x Cost Per "
    "Unit = Price";
const char* const kInactiveQuestion =
    "Changing an Item Status to Inactive will remove\n\rthe item from Inventory.  You will be able to\n\rchange the "
    "item back to Active at any time.\n\r\n\rDo you wish to continue?";
const char* const kDeadQuestion =
    "Changing an Item Status to Dead will permanently remove\n\rthe item from Inventory.  You will not be able to "
    "change\n\rchange the Item Status back to active.\n\r\n\rDo you wish to continue?";

}  // namespace

// ---- Pick lists -------------------------------------------------------------

ItemMaintLists ItemMaintLists::build(tInventory& inv) {
    // Each drop-down pair gets parallel id and name lists that setupControls fills into combos of
    // the same positions.
    ItemMaintLists l;
    // Progress runs 0 to 8 across the five lists.
    auto progress = makeProgress("Loading Lists", 0, 8);
    auto add = [](QStringList& ids, QStringList& names, const std::vector<std::string>& i,
                  const std::vector<std::string>& n, bool none) {
        // The lists with a none entry start with id "0" and an empty name. Example: departments 3
        // and 7 give ids "0","3","7", so index 0 means no department.
        if (none) {
            ids << "0";
            names << "";
        }
        for (const auto& s : i) ids << qs(s);
        for (const auto& s : n) names << qs(s);
    };
    // Facilities get no none entry, so an item always has a real facility to choose.
    add(l.ListOfFacID, l.ListOfFacName, inv.FacilityList->GetFacilityList(), inv.FacilityList->GetFacilityNameList(),
        false);
    progress->setPosition(2);
    add(l.ListOfDeptID, l.ListOfDeptName, inv.DepartmentList->GetDepartmentList(),
        inv.DepartmentList->GetDepartmentNameList(), true);
    progress->setPosition(4);
    add(l.ListOfVendID, l.ListOfVendName, inv.VendorList->GetVendorList(), inv.VendorList->GetVendorNameList(), true);
    progress->setPosition(5);
    add(l.ListOfLocID, l.ListOfLocName, inv.LocationList->GetLocationList(), inv.LocationList->GetLocationNameList(),
        true);
    progress->setPosition(6);
    add(l.ListOfItemTypeID, l.ListOfItemTypeName, inv.ItemTypeList->GetItemTypeList(),
        inv.ItemTypeList->GetItemTypeNameList(), true);
    progress->setPosition(8);
    return l;
}

// ---- The window -------------------------------------------------------------

TfrmArvoInventoryItemMaint::TfrmArvoInventoryItemMaint(tInventory* inventory, ItemMaintLists lists,
                                                       ItemMaintNavigator* navigator, bool fromItemList,
                                                       QWidget* parent)
    : QDialog(parent),
      InventoryObj(inventory),
      ui(std::make_unique<Ui::TfrmArvoInventoryItemMaint>()),
      lists_(std::move(lists)),
      nav_(navigator),
      fromItemList_(fromItemList),
      layers_(std::make_unique<LayerModel>()),
      history_(std::make_unique<HistoryModel>()) {
    // Controls are set up once here. The item itself arrives through LoadItem or, failing that,
    // through showEvent.
    ui->setupUi(this);
    setupControls();
}

TfrmArvoInventoryItemMaint::~TfrmArvoInventoryItemMaint() = default;

void TfrmArvoInventoryItemMaint::addShortcut(const char* key, void (TfrmArvoInventoryItemMaint::*slot)()) {
    // The actions are owned by the dialog, and enableCommands switches them together with the
    // buttons.
    auto* a = new QAction(this);
    a->setShortcut(QKeySequence(key));
    addAction(a);
    // A null slot leaves the key bound to nothing. The caller may connect the action afterwards
    // through actions().last().
    if (slot) connect(a, &QAction::triggered, this, slot);
}

void TfrmArvoInventoryItemMaint::setupControls() {
    ui->edtItemID->setDataType(TBrellinEdit::DTDouble);
    // The identifier takes up to 14 digits within the range 0 to 99999999999999.
    ui->edtItemID->setEditMask("00000000000000");
    ui->edtItemID->setRangeLow("0");
    ui->edtItemID->setRangeHigh("99999999999999");
    TBrellinEdit* prices[] = {ui->edtPrice1, ui->edtPrice2, ui->edtPrice3,
                              ui->edtPrice4, ui->edtPrice5, ui->edtPrice6};
    TBrellinEdit* percents[] = {ui->edtProfitPercent1, ui->edtProfitPercent2, ui->edtProfitPercent3,
                                ui->edtProfitPercent4, ui->edtProfitPercent5, ui->edtProfitPercent6};
    for (TBrellinEdit* p : prices) p->setEditMask("$00000000.0000");
    ui->edtDefaultCost->setEditMask("$00000000.0000");
    for (TBrellinEdit* p : percents) {
        p->setEditMask("00000.00");
        p->setRangeLow("-100.00");
        p->setRangeHigh("99999.99");
        // A profit percent may be left blank, which means the price is typed by hand rather than
        // derived.
        p->setLeaveBlank(true);
        // Typing a percent relocks its price at once through applyPriceState.
        connect(p, &TBrellinEdit::changed, this, [this] { applyPriceState(); });
    }
    for (TBrellinEdit* q : {ui->edtSalesUnit, ui->edtPackageQty1, ui->edtPackageQty2, ui->edtPackageQty3,
                            ui->edtStandingQty, ui->edtReOrderQty, ui->edtReOrderPoint}) {
        q->setEditMask("00000000.0000");
        q->setRangeLow("0");
    }
    // The default cost stands in for a zero cost per unit in the pricing cost, so leaving it
    // refreshes the price state.
    connect(ui->edtDefaultCost, &TBrellinEdit::exited, this, [this] { applyPriceState(); });

    for (const char* s : {"UPC - E", "UPC - A", "EAN - 8", "EAN - 13", "PLU", "N/A"}) ui->cbxUPCType->addItem(s);
    for (const char* s : {"Active", "Inactive", "Dead"}) ui->cbxItemStatus->addItem(s);
    for (QComboBox* m : {ui->cbxFromMonth, ui->cbxToMonth})
        for (const char* s : kMonths) m->addItem(s);
    connect(ui->cbxFromMonth, &QComboBox::activated, this, [this] { monthChosen(ui->cbxFromMonth, ui->cbxFromDay); });
    connect(ui->cbxToMonth, &QComboBox::activated, this, [this] { monthChosen(ui->cbxToMonth, ui->cbxToDay); });

    // Parallel drop-downs keep the same position both ways.
    auto pair = [this](QComboBox* ids, QComboBox* names, const QStringList& i, const QStringList& n) {
        ids->addItems(i);
        names->addItems(n);
        // The two connections sync both ways. The loop stops because setting a combo to its
        // current index emits no change.
        connect(ids, &QComboBox::currentIndexChanged, names, &QComboBox::setCurrentIndex);
        connect(names, &QComboBox::currentIndexChanged, ids, &QComboBox::setCurrentIndex);
    };
    pair(ui->cbxFacilityID, ui->cbxFacilityName, lists_.ListOfFacID, lists_.ListOfFacName);
    pair(ui->cbxItemTypeID, ui->cbxItemTypeName, lists_.ListOfItemTypeID, lists_.ListOfItemTypeName);
    pair(ui->cbxLocationID, ui->cbxLocationName, lists_.ListOfLocID, lists_.ListOfLocName);
    pair(ui->cbxDepartmentID, ui->cbxDepartmentName, lists_.ListOfDeptID, lists_.ListOfDeptName);
    pair(ui->cbxPrimaryVendorID, ui->cbxPrimaryVendorName, lists_.ListOfVendID, lists_.ListOfVendName);
    // All three vendor pairs share the same vendor lists, so one vendor id can appear in any of
    // them.
    pair(ui->cbxSecondaryVendorID, ui->cbxSecondaryVendorName, lists_.ListOfVendID, lists_.ListOfVendName);
    pair(ui->cbxTertiaryVendorID, ui->cbxTertiaryVendorName, lists_.ListOfVendID, lists_.ListOfVendName);
    for (QComboBox* c : {ui->cbxItemTypeID, ui->cbxItemTypeName})
        connect(c, &QComboBox::activated, this, &TfrmArvoInventoryItemMaint::chooseItemType);
    for (QComboBox* c : {ui->cbxFacilityID, ui->cbxFacilityName})
        connect(c, &QComboBox::activated, this, &TfrmArvoInventoryItemMaint::chooseFacility);

    connect(ui->cbxItemStatus, &QComboBox::activated, this, &TfrmArvoInventoryItemMaint::statusChosen);
    connect(ui->edtItemID, &TBrellinEdit::exited, this, &TfrmArvoInventoryItemMaint::identifierLeft);
    connect(ui->edtItemID, &TBrellinEdit::keyPressed, this, [this](QChar c) {
        // Enter in the identifier field acts like leaving it.
        if (c == '\r') identifierLeft();
    });

    unitPickers_ = {ui->cbxQtyUnit, ui->cbxOnOrderUnit, ui->cbxCostUnit};
    // The unit names feed the unit pickers and the default-type list, so they are rebuilt when a
    // name is edited.
    for (QLineEdit* e : {ui->edtReOrderUnit1, ui->edtReOrderUnit2, ui->edtReOrderUnit3})
        connect(e, &QLineEdit::editingFinished, this, &TfrmArvoInventoryItemMaint::rebuildUnitPickers);
    for (QComboBox* p : unitPickers_)
        connect(p, &QComboBox::activated, this, [this, p] { unitChosen(p); });

    connect(ui->btnUpdatePrices, &QPushButton::clicked, this,
            &TfrmArvoInventoryItemMaint::updatePricesFromPercentages);
    connect(ui->btnResetPercentages, &QPushButton::clicked, this, &TfrmArvoInventoryItemMaint::resetPercentages);

    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmArvoInventoryItemMaint::okClicked);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnNew, &QPushButton::clicked, this, &TfrmArvoInventoryItemMaint::newClicked);
    connect(ui->btnPrev, &QPushButton::clicked, this, &TfrmArvoInventoryItemMaint::prevClicked);
    connect(ui->btnNext, &QPushButton::clicked, this, &TfrmArvoInventoryItemMaint::nextClicked);
    connect(ui->btnDuplicate, &QPushButton::clicked, this, &TfrmArvoInventoryItemMaint::duplicateClicked);
    connect(ui->btnPrintPreview, &QPushButton::clicked, this, &TfrmArvoInventoryItemMaint::printPreviewClicked);
    // The hidden "Shortcuts" menu; Ctrl+D "Delete" has no action.
    addShortcut("Ctrl+N", &TfrmArvoInventoryItemMaint::newClicked);
    addShortcut("Ctrl+U", &TfrmArvoInventoryItemMaint::duplicateClicked);
    addShortcut("Ctrl+R", &TfrmArvoInventoryItemMaint::prevClicked);
    addShortcut("Ctrl+T", &TfrmArvoInventoryItemMaint::nextClicked);
    addShortcut("Ctrl+P", &TfrmArvoInventoryItemMaint::printPreviewClicked);
    addShortcut("Ctrl+O", &TfrmArvoInventoryItemMaint::okClicked);
    addShortcut("Ctrl+L", nullptr);
    // Ctrl+L closes the window without saving.
    connect(actions().last(), &QAction::triggered, this, &QDialog::reject);
    addShortcut("Ctrl+D", nullptr);

    // Values the window only shows.
    for (QLineEdit* e : {ui->edtQtyOnHand, ui->edtTotalAmount, ui->edtOnOrder, ui->edtCostPerUnit,
                         ui->edtPricingCost, ui->edtOldItemID})
        lock(e, true);
    ui->grdLayers->setModel(layers_.get());
    ui->grdHistory->setModel(history_.get());
    for (QTableView* g : {ui->grdLayers, ui->grdHistory}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->setVisible(false);
        g->horizontalHeader()->setStretchLastSection(true);
    }
    // Outside the item list the History tab is removed.
    if (!fromItemList_) ui->nbkItem->removeTab(ui->nbkItem->indexOf(ui->tabHistory));
    // History is read only when its tab is first opened for the loaded item, since filling it runs
    // a progress dialog over the database.
    connect(ui->nbkItem, &QTabWidget::currentChanged, this, [this](int) {
        if (ui->nbkItem->currentWidget() == ui->tabHistory && !historyFilled_) fillHistory();
    });
}

void TfrmArvoInventoryItemMaint::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // LoadItem already calls activate. This covers a window shown before any item was loaded.
    if (firstActivation_) activate();
}

int TfrmArvoInventoryItemMaint::chosenId(QComboBox* ids) const {
    // The id is read back from the combo's text, and no selection gives 0.
    return ids->currentIndex() < 0 ? 0 : ids->currentText().toInt();
}

void TfrmArvoInventoryItemMaint::selectId(QComboBox* ids, int id) {
    // An id missing from the list gives findText -1, which leaves the combo with no selection.
    ids->setCurrentIndex(ids->findText(QString::number(id)));
}

void TfrmArvoInventoryItemMaint::lock(QWidget* w, bool locked) {
    // A locked line edit stays readable but takes no focus and uses the window colour as its
    // background. Any other widget is simply disabled.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setReadOnly(locked);
        e->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, locked ? palette().color(QPalette::Window) : palette().color(QPalette::Base));
        e->setPalette(p);
    } else {
        w->setEnabled(!locked);
    }
}

void TfrmArvoInventoryItemMaint::LoadItem(int facility, double itemId) {
    std::optional<tInventoryItem> rec;
    try {
        // A failed load falls through to a blank record with the requested key.
        rec = loadMaintainedItem(*InventoryObj, facility, itemId);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        rec.reset();
    }
    keyFacility_ = facility;
    keyItem_ = itemId;
    if (rec) {
        item_ = *rec;
        // A record found at facility 0 is the fresh copy made by Duplicate, so it still counts as
        // new. The user then picks its facility and identifier.
        exists_ = facility != 0;
    } else {
        item_ = tInventoryItem{};
        item_.ItemID = itemId;
        item_.FacilityID = facility;
        exists_ = false;
    }
    // Only an existing item has a fixed key. A new one lets the user type the identifier and
    // choose the facility.
    keyFixed_ = exists_;
    // The history belongs to the previous item, so it must be read again.
    historyFilled_ = false;
    // The controls show the item at once, whether or not the window is up.
    activate();
}

void TfrmArvoInventoryItemMaint::activate() {
    // This is cleared first so a later showEvent does not reload the form.
    firstActivation_ = false;
    margin_ = keys::read(keys::Margin);
    const bool upc = keys::read(keys::MaintainUPC);
    ui->lblUPCType->setVisible(upc);
    ui->cbxUPCType->setVisible(upc);
    ui->lblPriceFormula->setText(margin_ ? kPriceCaptionMargin : kPriceCaptionMarkup);
    dead_ = false;
    statusChanged_ = false;
    // The form is enabled before filling, so the template and price locks start from open
    // controls. The status decides afterwards whether the form is disabled again.
    EnableForm();
    fillFromItem();
    // The false argument makes the template fill every unlocked field from the item's stored
    // values.
    applyItemType(false);
    applyPriceState();
    if (store::itemState(item_.ItemStatus) != store::ItemState::Active) DisableForm();
    showLayers();
    updateNavButtons();
    // When the History tab is already showing, it is refilled at once for the new item.
    if (ui->nbkItem->currentWidget() == ui->tabHistory) fillHistory();
}

void TfrmArvoInventoryItemMaint::setKeyEditable(bool editable) {
    // A fixed identifier is grey and out of the tab order, but typing another
    // one there moves to that item.
    ui->edtItemID->setReadOnly(false);
    // With click focus only, a fixed identifier can still be typed over, and identifierLeft treats
    // that as a jump to another item.
    ui->edtItemID->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
    QPalette p = ui->edtItemID->palette();
    p.setColor(QPalette::Base, editable ? palette().color(QPalette::Base) : palette().color(QPalette::Window));
    ui->edtItemID->setPalette(p);
    for (QComboBox* c : {ui->cbxFacilityID, ui->cbxFacilityName}) {
        // The facility of a saved item can't be changed here.
        c->setEnabled(editable);
        c->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    }
}

void TfrmArvoInventoryItemMaint::fillFromItem() {
    const tInventoryItem& i = item_;
    // A new item's identifier of -1 is shown as 0.
    ui->edtItemID->setAsFloat(i.ItemID < 0 ? 0 : i.ItemID);
    ui->edtName->setText(qs(i.ItemName));
    selectId(ui->cbxFacilityID, i.FacilityID);
    selectId(ui->cbxItemTypeID, i.ItemTypeID);
    // An item type missing from the list falls back to index 0, which means no type.
    if (ui->cbxItemTypeID->currentIndex() < 0) ui->cbxItemTypeID->setCurrentIndex(0);
    setKeyEditable(!keyFixed_);
    ui->chkFractionalItem->setChecked(i.FractionalItem);
    ui->chkNotExport->setChecked(i.NotExport);
    // Stored codes outside the combos' ranges are clamped onto the nearest entry.
    ui->cbxUPCType->setCurrentIndex(std::clamp(i.ItemUPCType, 0, 5));
    ui->cbxItemStatus->setCurrentIndex(std::clamp(i.ItemStatus, 0, 2));
    shownStatus_ = ui->cbxItemStatus->currentIndex();
    const bool old = i.OldItemID > 0;
    ui->lblOldItemID->setVisible(old);
    ui->edtOldItemID->setVisible(old);
    // The old identifier is shown only when it is greater than 0.
    ui->edtOldItemID->setText(qs(store::numberText(i.OldItemID)));
    ui->edtQtyOnHand->setText(quantity4(i.QuantityOnHand));
    ui->edtTotalAmount->setText(money4(i.TotalAmount()));
    ui->edtOnOrder->setText(quantity4(i.OnOrder));
    ui->edtCostPerUnit->setText(money4(i.CostPerUnit()));
    fillReOrderSources();
}

void TfrmArvoInventoryItemMaint::fillReOrderSources() {
    ui->cbxReOrderFrom->clear();
    // reorderIds_ runs parallel to the combo. Entry 0 is Purchase Order with id 0.
    reorderIds_ = {0};
    ui->cbxReOrderFrom->addItem("Purchase Order");
    try {
        for (const auto& [id, name] : reorderSources(*InventoryObj, item_.FacilityID, item_.ItemID)) {
            reorderIds_.push_back(id);
            ui->cbxReOrderFrom->addItem(qs(name));
        }
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    const auto at = std::find(reorderIds_.begin(), reorderIds_.end(), item_.ReOrderFromID);
    // A stored source that is no longer offered shows as Purchase Order.
    ui->cbxReOrderFrom->setCurrentIndex(at == reorderIds_.end() ? 0 : static_cast<int>(at - reorderIds_.begin()));
}

// ---- Item type template ----------------------------------------------------------

void TfrmArvoInventoryItemMaint::templText(QLineEdit* e, const std::string& typeValue, const std::string& own) {
    // A non-empty type value wins and locks the field. Otherwise the item's own value is shown,
    // unless keepCurrent_ leaves what is already typed.
    const bool byType = !typeValue.empty();
    if (byType) e->setText(qs(typeValue));
    else if (!keepCurrent_) e->setText(qs(own));
    lock(e, byType);
}

void TfrmArvoInventoryItemMaint::templMoney(TBrellinEdit* e, std::optional<Money> typeValue, Money own) {
    // The type's value wins and locks the field; with no type value the same keepCurrent_ rule as
    // templText applies.
    if (typeValue) e->setAsFloat(typeValue->toDouble());
    else if (!keepCurrent_) e->setAsFloat(own.toDouble());
    lock(e, typeValue.has_value());
}

void TfrmArvoInventoryItemMaint::templQty(TBrellinEdit* e, std::optional<double> typeValue, double own) {
    if (typeValue) e->setAsFloat(*typeValue);
    else if (!keepCurrent_) e->setAsFloat(own);
    lock(e, typeValue.has_value());
}

void TfrmArvoInventoryItemMaint::templId(QComboBox* ids, QComboBox* names, int typeValue, int own, const char* word,
                                         const char* none) {
    // A type id other than BlankId forces the choice. Otherwise the current choice is kept during
    // a type change, or the item's stored id is used.
    const bool byType = typeValue != tInventoryItemType::BlankId;
    int id = byType ? typeValue : keepCurrent_ ? chosenId(ids) : own;
    // An id missing from the list is reported and replaced by 0, the none entry these lists begin
    // with.
    if (ids->findText(QString::number(id)) < 0) {
        LogMessageDlg(std::string(word) + std::to_string(id) + none, MsgType::Warning, Btn::OK);
        id = 0;
    }
    selectId(ids, id);
    lock(ids, byType);
    lock(names, byType);
}

void TfrmArvoInventoryItemMaint::templSeason(QComboBox* month, QComboBox* day, QWidget*,
                                             std::optional<Timestamp> typeValue, OptTimestamp own) {
    // A season date is set from the type when it defines one, or from the item unless the current
    // choice is being kept.
    if (typeValue || !keepCurrent_) {
        const MonthDay md = monthDayOf(typeValue ? OptTimestamp(*typeValue) : own);
        month->setCurrentIndex(md.month);
        // The day list must be rebuilt for the month before the day can be chosen.
        monthChosen(month, day);
        // Month 0 leaves only the blank day, at index 0. Otherwise day d sits at index d-1.
        day->setCurrentIndex(md.month == 0 ? 0 : md.day - 1);
    }
    lock(month, typeValue.has_value());
    lock(day, typeValue.has_value());
}

void TfrmArvoInventoryItemMaint::applyItemType(bool fromTypeChange) {
    tInventoryItemType t;  // blank throughout: defines nothing
    // With no type chosen, t stays blank and nothing is locked.
    const int typeId = chosenId(ui->cbxItemTypeID);
    if (typeId != 0) {
        try {
            if (auto found = InventoryObj->ItemTypeList->GetItemType(typeId)) t = *found;
        } catch (const std::exception& e) {
            LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        }
    }
    // The value comes from the caller. For a type change, fields the new type does not define keep
    // what the user typed instead of reverting to the stored item.
    keepCurrent_ = fromTypeChange;
    const tInventoryItem& i = item_;
    using T = tInventoryItemType;
    // Each field has its own blank sentinel, and a value equal to it means the type leaves that
    // field alone.
    auto money = [](Money v, Money blank) { return v == blank ? std::nullopt : std::optional<Money>(v); };
    auto qty = [](double v) { return v == T::BlankQuantity ? std::nullopt : std::optional<double>(v); };
    templText(ui->edtMfg, t.Mfg, i.Mfg);
    templText(ui->edtMfgsID, t.MfgsID, i.MfgsID);
    templText(ui->edtComment1, t.Comment1, i.Comment1);
    templText(ui->edtComment2, t.Comment2, i.Comment2);
    templText(ui->edtComment3, t.Comment3, i.Comment3);
    templText(ui->edtReOrderUnit1, t.ReOrderUnit1, i.ReOrderUnit1);
    templText(ui->edtReOrderUnit2, t.ReOrderUnit2, i.ReOrderUnit2);
    templText(ui->edtReOrderUnit3, t.ReOrderUnit3, i.ReOrderUnit3);
    const char* noVendor = " not found, using no Vendor instead";
    templId(ui->cbxPrimaryVendorID, ui->cbxPrimaryVendorName, t.PrimaryVendorID, i.PrimaryVendorID,
            "Primary Vendor ", noVendor);
    templId(ui->cbxSecondaryVendorID, ui->cbxSecondaryVendorName, t.SecondaryVendorID, i.SecondaryVendorID,
            "Secondary Vendor ", noVendor);
    templId(ui->cbxTertiaryVendorID, ui->cbxTertiaryVendorName, t.TertiaryVendorID, i.TertiaryVendorID,
            "Tertiary Vendor ", noVendor);
    templId(ui->cbxLocationID, ui->cbxLocationName, t.LocationID, i.LocationID, "Location ",
            " not found, using no Location instead");
    templId(ui->cbxDepartmentID, ui->cbxDepartmentName, t.DepartmentID, i.DepartmentID, "Department ",
            " not found, using no Department instead");
    TBrellinEdit* prices[] = {ui->edtPrice1, ui->edtPrice2, ui->edtPrice3,
                              ui->edtPrice4, ui->edtPrice5, ui->edtPrice6};
    TBrellinEdit* percents[] = {ui->edtProfitPercent1, ui->edtProfitPercent2, ui->edtProfitPercent3,
                                ui->edtProfitPercent4, ui->edtProfitPercent5, ui->edtProfitPercent6};
    for (int n = 1; n <= 6; ++n) {
        tInventoryItem& own = item_;
        const auto tp = money(t.PriceAt(n), T::BlankPrice);
        templMoney(prices[n - 1], tp, own.PriceAt(n));
        // applyPriceState and updatePricesFromPercentages read this flag to keep a type-set price
        // out of percentage pricing.
        priceLockedByType_[n - 1] = tp.has_value();
        const auto tpc = money(t.ProfitPercentAt(n), T::BlankProfitPercent);
        TBrellinEdit* pc = percents[n - 1];
        if (tpc) pc->setAsFloat(tpc->toDouble());
        else if (!keepCurrent_) {
            // A stored blank percent shows as empty text, which leaves its price open to typing.
            if (own.ProfitPercentAt(n) == tInventoryItem::BlankProfitPercent) pc->setText("");
            else pc->setAsFloat(own.ProfitPercentAt(n).toDouble());
        }
        lock(pc, tpc.has_value());
    }
    templMoney(ui->edtDefaultCost, money(t.DefaultCost, T::BlankDefaultCost), i.DefaultCost);
    templQty(ui->edtSalesUnit, qty(t.SalesUnit), i.SalesUnit);
    templQty(ui->edtPackageQty1, qty(t.PackageQty1), i.PackageQty1);
    templQty(ui->edtPackageQty2, qty(t.PackageQty2), i.PackageQty2);
    templQty(ui->edtPackageQty3, qty(t.PackageQty3), i.PackageQty3);
    templQty(ui->edtStandingQty, qty(t.StandingQty), i.StandingQty);
    templQty(ui->edtReOrderPoint, qty(t.ReOrderPoint), i.ReOrderPoint);
    templQty(ui->edtReOrderQty, qty(t.ReOrderQty), i.ReOrderQty);
    auto flag = [this](QCheckBox* c, bool typeSet, bool own) {
        // A type can only force a flag on. An unset type flag leaves the item's own choice.
        if (typeSet) c->setChecked(true);
        else if (!keepCurrent_) c->setChecked(own);
        lock(c, typeSet);
    };
    flag(ui->chkStanding, t.Standing, i.Standing);
    flag(ui->chkLowPoint, t.LowPoint, i.LowPoint);
    auto date = [](Timestamp v) { return v == T::BlankDate ? std::nullopt : std::optional<Timestamp>(v); };
    templSeason(ui->cbxFromMonth, ui->cbxFromDay, nullptr, date(t.DateFrom), i.DateFrom);
    templSeason(ui->cbxToMonth, ui->cbxToDay, nullptr, date(t.DateTo), i.DateTo);
    // Cleared again so later calls to the templ helpers, outside this method, never keep stale
    // values.
    keepCurrent_ = false;
    // The unit names may just have changed, so the pickers and default types are rebuilt.
    rebuildUnitPickers();
    // The stored default type is applied only on load. A type change keeps the current one, which
    // rebuildUnitPickers clamps.
    if (!fromTypeChange) ui->cbxDefaultType->setCurrentIndex(
        std::clamp(item_.DefaultType, 0, std::max(0, ui->cbxDefaultType->count() - 1)));
    // On load, activate calls applyPriceState itself after this.
    if (fromTypeChange) applyPriceState();
}

void TfrmArvoInventoryItemMaint::chooseItemType(int) { applyItemType(true); }

void TfrmArvoInventoryItemMaint::chooseFacility(int) {
    // The layers and the re-order sources follow the facility.
    item_.FacilityID = chosenId(ui->cbxFacilityID);
    showLayers();
    fillReOrderSources();
}

// ---- Prices -----------------------------------------------------------------

void TfrmArvoInventoryItemMaint::applyPriceState() {
    TBrellinEdit* prices[] = {ui->edtPrice1, ui->edtPrice2, ui->edtPrice3,
                              ui->edtPrice4, ui->edtPrice5, ui->edtPrice6};
    TBrellinEdit* percents[] = {ui->edtProfitPercent1, ui->edtProfitPercent2, ui->edtProfitPercent3,
                                ui->edtProfitPercent4, ui->edtProfitPercent5, ui->edtProfitPercent6};
    // A disabled pricing tab, for a non-active item, locks every percent.
    const bool editable = ui->tabPricing->isEnabled();
    for (int n = 0; n < 6; ++n) {
        if (priceLockedByType_[n]) {
            // Signals are blocked so clearing the percent does not call this method again through
            // changed.
            const QSignalBlocker b(percents[n]);
            percents[n]->setText("");
            lock(percents[n], true);
            lock(prices[n], true);
            continue;
        }
        lock(percents[n], !editable);
        // A price is locked while its percent has text, because the price is then computed from
        // that percent.
        lock(prices[n], !percents[n]->text().trimmed().isEmpty());
    }
    // The pricing cost is the cost per unit when it is positive and otherwise the default cost,
    // the same rule updatePricesFromPercentages uses.
    ui->edtPricingCost->setText(money4(item_.CostPerUnit() > Money() ? item_.CostPerUnit()
                                                                       : Money::fromDouble(ui->edtDefaultCost->AsFloat())));
}

void TfrmArvoInventoryItemMaint::updatePricesFromPercentages() {
    TBrellinEdit* prices[] = {ui->edtPrice1, ui->edtPrice2, ui->edtPrice3,
                              ui->edtPrice4, ui->edtPrice5, ui->edtPrice6};
    TBrellinEdit* percents[] = {ui->edtProfitPercent1, ui->edtProfitPercent2, ui->edtProfitPercent3,
                                ui->edtProfitPercent4, ui->edtProfitPercent5, ui->edtProfitPercent6};
    const Money cost = item_.CostPerUnit() > Money() ? item_.CostPerUnit()
                                                       : Money::fromDouble(ui->edtDefaultCost->AsFloat());
    for (int n = 0; n < 6; ++n) {
        // Type-set prices and blank percents are skipped, so only prices driven by a percent
        // change.
        if (priceLockedByType_[n] || percents[n]->text().trimmed().isEmpty()) continue;
        try {
            // margin_ picks the formula described by the caption set in activate. Example with
            // cost 10 and 25%: margin gives 10/(1-0.25)=13.3333, markup gives 10+0.25×10=12.50.
            const Money price = priceFromCost(cost, Money::fromDouble(percents[n]->AsFloat()), margin_);
            prices[n]->setText(qs(price.toString(4)));
            prices[n]->setAsFloat(price.toDouble());
        } catch (const std::exception& e) {
            // A failure is reported with its price number, and the remaining prices are still
            // computed.
            LogMessageDlg(std::string("Price ") + std::to_string(n + 1) + ": " + e.what(), MsgType::Error, Btn::OK);
        }
    }
    applyPriceState();
}

void TfrmArvoInventoryItemMaint::resetPercentages() {
    for (TBrellinEdit* p : {ui->edtProfitPercent1, ui->edtProfitPercent2, ui->edtProfitPercent3,
                            ui->edtProfitPercent4, ui->edtProfitPercent5, ui->edtProfitPercent6})
        if (!p->isReadOnly()) {
            const QSignalBlocker b(p);
            p->setText("");
        }
    // Percents are cleared with signals blocked, then the price state is worked out once for all
    // six.
    applyPriceState();
}

// ---- Form state -------------------------------------------------------------

void TfrmArvoInventoryItemMaint::EnableForm() {
    for (QWidget* w : {static_cast<QWidget*>(ui->tabGeneral), static_cast<QWidget*>(ui->tabPricing),
                       static_cast<QWidget*>(ui->tabReOrder), static_cast<QWidget*>(ui->edtName),
                       static_cast<QWidget*>(ui->cbxItemTypeID), static_cast<QWidget*>(ui->cbxItemTypeName)})
        w->setEnabled(true);
}

void TfrmArvoInventoryItemMaint::DisableForm() {
    // The status stays open: it is the way back to Active.
    for (QWidget* w : {static_cast<QWidget*>(ui->tabGeneral), static_cast<QWidget*>(ui->tabPricing),
                       static_cast<QWidget*>(ui->tabReOrder), static_cast<QWidget*>(ui->edtName),
                       static_cast<QWidget*>(ui->cbxItemTypeID), static_cast<QWidget*>(ui->cbxItemTypeName)})
        w->setEnabled(false);
}

void TfrmArvoInventoryItemMaint::enableCommands(bool on) {
    for (QPushButton* b : {ui->btnPrintPreview, ui->btnNew, ui->btnPrev, ui->btnNext, ui->btnDuplicate, ui->btnOK,
                           ui->btnCancel})
        b->setEnabled(on);
    for (QAction* a : actions()) a->setEnabled(on);
    if (on) updateNavButtons();
}

void TfrmArvoInventoryItemMaint::updateNavButtons() {
    // Without a navigator both buttons end up disabled, unless the item is new.
    const int count = nav_ ? nav_->count() : 0;
    const int row = nav_ ? nav_->row() : -1;
    // For a new item, Next is off and Prev is on whenever the grid has rows.
    if (!exists_ && item_.ItemID < 0) {
        ui->btnNext->setEnabled(false);
        ui->btnPrev->setEnabled(count > 0);
        return;
    }
    ui->btnPrev->setEnabled(row > 0);
    // Example: with 5 rows and row 4 current, Prev is on and Next is off.
    ui->btnNext->setEnabled(row >= 0 && row < count - 1);
}

// ---- Status -----------------------------------------------------------------

void TfrmArvoInventoryItemMaint::statusChosen(int index) {
    const int previous = shownStatus_;
    // Choosing the status already shown does nothing.
    if (index == previous) return;
    using store::ItemState;
    // statusChanged_ is measured against the stored status, not the one shown before.
    const bool wasActive = item_.ItemStatus == store::storedStatus(ItemState::Active);
    if (store::itemState(index) == ItemState::Active) {
        EnableForm();
        applyPriceState();
        shownStatus_ = 0;
        dead_ = false;
        statusChanged_ = !wasActive;
        return;
    }
    const bool dead = store::itemState(index) == ItemState::Dead;
    // Leaving Active needs confirmation. No restores the previous choice.
    const int answer = LogMessageDlg(!dead ? kInactiveQuestion : kDeadQuestion, MsgType::Warning, Btn::YesNo);
    if (answer != Mr::Yes) {
        ui->cbxItemStatus->setCurrentIndex(previous);
        return;
    }
    std::vector<std::string> reasons;
    try {
        reasons = removalReasons(*InventoryObj, item_.FacilityID, item_.ItemID, item_.QuantityOnHand, dead);
    } catch (const std::exception& e) {
        // A failed check counts as a reason, so the status falls back instead of going through.
        reasons.push_back(e.what());
    }
    if (!reasons.empty()) {
        std::string text = "This item can't be removed because:\n\r";
        // Reasons are joined with \n\r line breaks, as in the questions above.
        for (size_t r = 0; r < reasons.size(); ++r) text += (r ? "\n\r" : "") + reasons[r];
        LogMessageDlg(text, MsgType::Error, Btn::OK);
        // When removal is refused, the status returns to index 0.
        ui->cbxItemStatus->setCurrentIndex(0);
        shownStatus_ = 0;
        dead_ = false;
        statusChanged_ = !wasActive;
        return;
    }
    shownStatus_ = index;
    dead_ = dead;
    // The change is recorded only here. SaveItem applies it, and dead_ goes into the ItemEdit.
    statusChanged_ = index != item_.ItemStatus;
}

// ---- Units of measure ---------------------------------------------------------

void TfrmArvoInventoryItemMaint::rebuildUnitPickers() {
    // Entry 0 is always Single Unit, followed only by the unit names that aren't blank. Example:
    // with units 1 and 3 filled, entry 2 is unit 3.
    QStringList units{"Single Unit"};
    for (QLineEdit* e : {ui->edtReOrderUnit1, ui->edtReOrderUnit2, ui->edtReOrderUnit3})
        if (!e->text().trimmed().isEmpty()) units << e->text();
    for (QComboBox* p : unitPickers_) {
        p->clear();
        p->addItems(units);
        // Each picker restarts at Single Unit and refreshes the value it converts.
        p->setCurrentIndex(0);
        unitChosen(p);
    }
    const int keep = ui->cbxDefaultType->currentIndex();
    ui->cbxDefaultType->clear();
    ui->cbxDefaultType->addItems(units);
    // The default type keeps its position when it still exists, and otherwise lands on the last
    // entry.
    ui->cbxDefaultType->setCurrentIndex(std::clamp(keep, 0, static_cast<int>(units.size()) - 1));
}

void TfrmArvoInventoryItemMaint::unitChosen(QComboBox* picker) {
    double per = 1;
    if (picker->currentIndex() > 0) {
        // The n-th non-empty unit name and its package quantity.
        QLineEdit* names[] = {ui->edtReOrderUnit1, ui->edtReOrderUnit2, ui->edtReOrderUnit3};
        TBrellinEdit* qtys[] = {ui->edtPackageQty1, ui->edtPackageQty2, ui->edtPackageQty3};
        int seen = 0;
        for (int u = 0; u < 3; ++u)
            if (!names[u]->text().trimmed().isEmpty() && ++seen == picker->currentIndex()) per = qtys[u]->AsFloat();
        // A zero, negative or non-finite package quantity would break the division, so the picker
        // returns to Single Unit.
        if (!(per > 0) || !std::isfinite(per)) {
            LogMessageDlg("Unit of Measure Quantity must be positive. Using Single Unit instead.", MsgType::Error,
                          Btn::OK);
            picker->setCurrentIndex(0);
            per = 1;
        }
    }
    // Example: 24 on hand with a package quantity of 12 shows 2.
    if (picker == ui->cbxQtyUnit) ui->edtQtyOnHand->setText(quantity4(item_.QuantityOnHand / per));
    else if (picker == ui->cbxOnOrderUnit) ui->edtOnOrder->setText(quantity4(item_.OnOrder / per));
    else if (picker == ui->cbxCostUnit) {
        // A single unit keeps the exact Money cost instead of passing through a double.
        const Money cost = per == 1 ? item_.CostPerUnit() : Money::fromDouble(item_.CostPerUnit().toDouble() / per);
        ui->edtCostPerUnit->setText(money4(cost));
    }
}

// ---- Seasonal pickers ---------------------------------------------------------

void TfrmArvoInventoryItemMaint::monthChosen(QComboBox* month, QComboBox* day) {
    const int keep = day->currentIndex();
    const int days = pickerDays(month->currentIndex());
    day->clear();
    if (days == 0) day->addItem("");
    for (int d = 1; d <= days; ++d) day->addItem(QString::number(d));
    // The chosen day is kept when the new month still has it, and is otherwise clamped to the
    // month's last day.
    day->setCurrentIndex(keep < 0 ? 0 : keep < day->count() ? keep : day->count() - 1);
}

// ---- Layers and history ------------------------------------------------------

void TfrmArvoInventoryItemMaint::showLayers() {
    const Costing c = costingSystem();
    // Average costing has no layers. It shows the N/A labels and an empty grid.
    const bool average = c == Costing::Average;
    for (QLabel* l : {ui->lblNA1, ui->lblNA2, ui->lblNA3}) l->setVisible(average);
    std::vector<costing::Layer> rows;
    // Facility 0, a new copy, has no layers to show.
    if (!average && item_.FacilityID > 0) {
        try {
            const auto method = c == Costing::LIFO ? store::LayerMethod::LIFO : store::LayerMethod::FIFO;
            db::Database& db = InventoryObj->session().db();
            // Reading only: a facility without layers has no table yet.
            if (db.tableExists(store::layerTableName(item_.FacilityID, method))) {
                costing::tInventoryItemHistoryList list(db, item_.FacilityID, method);
                list.OpenTable();
                rows = list.layers(item_.ItemID);
            }
        } catch (const std::exception& e) {
            LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        }
    }
    // The grid is set every time, so it empties when there is nothing to show or the read failed.
    layers_->set(std::move(rows));
}

void TfrmArvoInventoryItemMaint::fillHistory() {
    // Marked first, so a failed read is not retried on every tab switch.
    historyFilled_ = true;
    try {
        auto progress = makeProgress("Getting History Info", 0, 11);
        history_->set(itemHistory(InventoryObj->session().db(), item_.FacilityID, item_.ItemID, costingSystem()));
        progress->setPosition(11);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    // Positioned on the last (newest) movement.
    history_->showAll();
    if (history_->rowCount() > 0) {
        ui->grdHistory->selectRow(history_->rowCount() - 1);
        ui->grdHistory->scrollToBottom();
    }
}

// ---- Saving -----------------------------------------------------------------

bool TfrmArvoInventoryItemMaint::refuse(const std::string& message, QWidget* focus, QWidget* tab) {
    // The tab is switched before the message, so focus then lands on a visible control.
    if (tab) ui->nbkItem->setCurrentWidget(tab);
    LogMessageDlg(message, MsgType::Error, Btn::OK);
    if (focus) focus->setFocus();
    return false;
}

QWidget* TfrmArvoInventoryItemMaint::fieldWidget(ItemField f, QWidget** tab) const {
    *tab = nullptr;
    TBrellinEdit* prices[] = {ui->edtPrice1, ui->edtPrice2, ui->edtPrice3,
                              ui->edtPrice4, ui->edtPrice5, ui->edtPrice6};
    switch (f) {
        case ItemField::ItemID: return ui->edtItemID;
        case ItemField::Name: return ui->edtName;
        case ItemField::Facility: return ui->cbxFacilityID;
        case ItemField::PrimaryVendor: *tab = ui->tabGeneral; return ui->cbxPrimaryVendorID;
        case ItemField::FromMonth: *tab = ui->tabReOrder; return ui->cbxFromMonth;
        case ItemField::ToMonth: *tab = ui->tabReOrder; return ui->cbxToMonth;
        case ItemField::ReOrderFrom: return ui->cbxReOrderFrom;
        case ItemField::DefaultCost: *tab = ui->tabReOrder; return ui->edtDefaultCost;
        case ItemField::SalesUnit: *tab = ui->tabReOrder; return ui->edtSalesUnit;
        // Any other field is taken as one of the six prices, counted from Price1.
        default:
            *tab = ui->tabPricing;
            return prices[static_cast<int>(f) - static_cast<int>(ItemField::Price1)];
    }
}

ItemEdit TfrmArvoInventoryItemMaint::readEdit() const {
    ItemEdit edit;
    // The loaded record and key travel with the edit, so the save can compare them with the form.
    edit.loaded = item_;
    edit.keyEditable = !keyFixed_;
    edit.exists = exists_;
    edit.keyFacility = keyFacility_;
    edit.keyItem = keyItem_;
    edit.dead = dead_;
    // Day indexes are 0-based, so one is added. With month 0 the day comes out as 1.
    edit.seasonFrom = {ui->cbxFromMonth->currentIndex(), ui->cbxFromDay->currentIndex() + 1};
    edit.seasonTo = {ui->cbxToMonth->currentIndex(), ui->cbxToDay->currentIndex() + 1};

    tInventoryItem& e = edit.item;
    e = item_;
    // A fixed key keeps the loaded ItemID, whatever the field shows.
    if (edit.keyEditable) e.ItemID = ui->edtItemID->AsFloat();
    e.FacilityID = ui->cbxFacilityID->currentIndex() < 0 ? 0 : chosenId(ui->cbxFacilityID);
    const int src = ui->cbxReOrderFrom->currentIndex();
    // Entry 0, Purchase Order, is stored as 0. Any other entry maps through reorderIds_.
    e.ReOrderFromID = src > 0 ? reorderIds_[static_cast<size_t>(src)] : 0;
    e.ItemName = ui->edtName->text().toStdString();
    e.ItemTypeID = chosenId(ui->cbxItemTypeID);
    e.Mfg = ui->edtMfg->text().toStdString();
    e.MfgsID = ui->edtMfgsID->text().toStdString();
    e.PrimaryVendorID = chosenId(ui->cbxPrimaryVendorID);
    e.SecondaryVendorID = chosenId(ui->cbxSecondaryVendorID);
    e.TertiaryVendorID = chosenId(ui->cbxTertiaryVendorID);
    e.LocationID = chosenId(ui->cbxLocationID);
    e.DepartmentID = chosenId(ui->cbxDepartmentID);
    e.FractionalItem = ui->chkFractionalItem->isChecked();
    e.NotExport = ui->chkNotExport->isChecked();
    e.ItemUPCType = ui->cbxUPCType->currentIndex();
    e.Comment1 = ui->edtComment1->text().toStdString();
    e.Comment2 = ui->edtComment2->text().toStdString();
    e.Comment3 = ui->edtComment3->text().toStdString();
    TBrellinEdit* prices[] = {ui->edtPrice1, ui->edtPrice2, ui->edtPrice3,
                              ui->edtPrice4, ui->edtPrice5, ui->edtPrice6};
    TBrellinEdit* percents[] = {ui->edtProfitPercent1, ui->edtProfitPercent2, ui->edtProfitPercent3,
                                ui->edtProfitPercent4, ui->edtProfitPercent5, ui->edtProfitPercent6};
    for (int n = 1; n <= 6; ++n) {
        e.PriceAt(n) = Money::fromDouble(prices[n - 1]->AsFloat());
        // A blank percent is saved as the blank sentinel, not as 0%, so the price stays typed by
        // hand.
        const bool blank = percents[n - 1]->text().trimmed().isEmpty();
        e.ProfitPercentAt(n) =
            blank ? tInventoryItem::BlankProfitPercent : Money::fromDouble(percents[n - 1]->AsFloat());
    }
    e.DefaultCost = Money::fromDouble(ui->edtDefaultCost->AsFloat());
    e.SalesUnit = ui->edtSalesUnit->AsFloat();
    e.ReOrderUnit1 = ui->edtReOrderUnit1->text().toStdString();
    e.ReOrderUnit2 = ui->edtReOrderUnit2->text().toStdString();
    e.ReOrderUnit3 = ui->edtReOrderUnit3->text().toStdString();
    e.PackageQty1 = ui->edtPackageQty1->AsFloat();
    e.PackageQty2 = ui->edtPackageQty2->AsFloat();
    e.PackageQty3 = ui->edtPackageQty3->AsFloat();
    e.Standing = ui->chkStanding->isChecked();
    e.StandingQty = ui->edtStandingQty->AsFloat();
    e.LowPoint = ui->chkLowPoint->isChecked();
    e.ReOrderPoint = ui->edtReOrderPoint->AsFloat();
    e.ReOrderQty = ui->edtReOrderQty->AsFloat();
    // max(0, …) turns a combo with no selection into code 0.
    e.ItemStatus = std::max(0, ui->cbxItemStatus->currentIndex());
    e.DefaultType = std::max(0, ui->cbxDefaultType->currentIndex());
    return edit;
}

bool TfrmArvoInventoryItemMaint::SaveItem() {
    // Commands are off during the save so a second click can't run while it is in progress.
    enableCommands(false);
    struct Reenable {
        TfrmArvoInventoryItemMaint* w;
        // Reenable switches them back on at every return below.
        ~Reenable() { w->enableCommands(true); }
    } reenable{this};

    ItemSaveOutcome outcome;
    try {
        // The form is read and checked in one call. A refusal comes back in the outcome, not as an
        // exception.
        outcome = saveItemEdit(*InventoryObj, readEdit(), QDate::currentDate(), nowTimestamp());
    } catch (const std::exception& ex) {
        LogMessageDlg(ex.what(), MsgType::Error, Btn::OK);
        return false;
    }
    if (const auto& r = outcome.refused) {
        QWidget* tab = nullptr;
        QWidget* focus = fieldWidget(r->field, &tab);
        // A plain refusal is an information message with no tab switch.
        if (r->plain) {
            LogMessageDlg(r->message, MsgType::Information, Btn::OK);
            focus->setFocus();
            return false;
        }
        return refuse(r->message, focus, tab);
    }
    const tInventoryItem& e = outcome.saved;
    // For a Dead item the field shows the identifier the save returned, which may differ from the
    // typed one.
    if (dead_) ui->edtItemID->setAsFloat(e.ItemID);
    item_ = e;
    exists_ = true;
    // After a save the item exists and its key is fixed, so the next save updates this record.
    keyFixed_ = true;
    keyFacility_ = e.FacilityID;
    keyItem_ = e.ItemID;
    dead_ = false;
    statusChanged_ = false;
    // The navigator reloads so the list shows the saved item, and Prev and Next step from it.
    if (nav_) nav_->reloadAt(e.FacilityID, e.ItemID);
    return true;
}

// ---- Commands ---------------------------------------------------------------

void TfrmArvoInventoryItemMaint::okClicked() {
    if (SaveItem()) accept();
}

void TfrmArvoInventoryItemMaint::newClicked() {
    // The new item keeps the facility of the one just saved.
    if (!SaveItem()) return;
    LoadItem(item_.FacilityID, -1);
    ui->edtItemID->setFocus();
}

void TfrmArvoInventoryItemMaint::prevClicked() {
    // A failed save keeps the user on the current item.
    if (!SaveItem() || !nav_ || nav_->row() <= 0) return;
    // The grid row moves first, and the item to load is then read from that row.
    nav_->setRow(nav_->row() - 1);
    const auto [f, i] = nav_->keyAt(nav_->row());
    LoadItem(f, i);
}

void TfrmArvoInventoryItemMaint::nextClicked() {
    if (!SaveItem() || !nav_ || nav_->row() >= nav_->count() - 1) return;
    nav_->setRow(nav_->row() + 1);
    const auto [f, i] = nav_->keyAt(nav_->row());
    LoadItem(f, i);
}

void TfrmArvoInventoryItemMaint::duplicateClicked() {
    if (!SaveItem()) return;
    try {
        duplicateItem(*InventoryObj, item_.FacilityID, item_.ItemID);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        return;
    }
    // The copy is made at facility 0, so it loads as new with the facility and identifier open.
    // The identifier is selected for retyping.
    LoadItem(0, item_.ItemID);
    ui->edtItemID->setFocus();
    ui->edtItemID->selectAll();
}

void TfrmArvoInventoryItemMaint::printPreviewClicked() {
    // The report reads the stored item, so unsaved edits are saved first.
    if (!SaveItem()) return;
    printOneItem(*InventoryObj, item_.FacilityID, item_.ItemID, this, showModal);
}

void TfrmArvoInventoryItemMaint::identifierLeft() {
    // Only a fixed key triggers a jump. identifierBusy_ stops messages and saves from starting it
    // again.
    if (!keyFixed_ || identifierBusy_) return;
    const double typed = ui->edtItemID->AsFloat();
    if (typed == item_.ItemID) return;
    identifierBusy_ = true;
    struct Done {
        bool& b;
        // Done clears the busy flag at every return.
        ~Done() { b = false; }
    } done{identifierBusy_};
    const int facility = item_.FacilityID;
    bool found = false;
    try {
        found = itemExists(*InventoryObj, facility, typed);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    // The current item is saved under its own identifier.
    const double current = item_.ItemID;
    ui->edtItemID->setAsFloat(current);
    if (found) {
        // The typed item exists, so the current one is saved and the typed one loaded.
        if (SaveItem()) LoadItem(facility, typed);
        return;
    }
    const std::string q = "Item " + store::numberText(typed) + " not found in Facility " + std::to_string(facility) +
                          ".  " + "Do you want to add this Item to the Item List?";
    if (LogMessageDlg(q, MsgType::Confirmation, Btn::YesNo) != Mr::Yes) return;
    if (!SaveItem()) return;
    // A new item at the same facility starts with the typed identifier filled in.
    LoadItem(facility, -1);
    ui->edtItemID->setAsFloat(typed);
}

// ---- ShowItemMaint ----------------------------------------------------------

void ShowItemMaint(tInventory& inv, int facility, double item, QWidget* parent,
                   const ModalRunner& showModal) {
    try {
        inv.ItemList->OpenTable();
        QueryNavigator nav(inv);
        // The navigator is positioned on the item before the window opens, so Prev and Next start
        // from it.
        nav.reloadAt(facility, item);
        // The false argument removes the History tab from this window.
        TfrmArvoInventoryItemMaint w(&inv, ItemMaintLists::build(inv), &nav, false, parent);
        w.showModal = showModal;
        w.LoadItem(facility, item);
        showModal(w);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

}  // namespace arvo::maint
