/*
 * Runs the item type window on top of RecordMaintWindow. The constructor sets masks and ranges on
 * the edits, builds parallel id/name pickers for vendors, location and department, and wires each
 * month picker to its day list. readRecord keeps two copies of the record: record_ for editing and
 * loaded_ for comparison. fillControls turns each stored value into a control, showing a blank
 * marker as an empty control; saveRecord reads the controls back the other way, so an empty
 * control gives back the field's blank marker. The Choice table lets both directions handle the
 * five pickers in one loop through a member pointer.
 */
#include "maintenance/gui/TfrmArvoInventoryItemTypeMaint.h"

#include <QComboBox>
#include <algorithm>
#include <QDate>
#include <QSignalBlocker>

#include "app/Inventory.h"
#include "config/MessageLog.h"
#include "maintenance/RecordEdit.h"
#include "maintenance/gui/MasterPrintWindows.h"
#include "platform/DateTime.h"
#include "ui_ItemTypeMaintForm.h"

namespace arvo::maint {

namespace {

using T = store::tInventoryItemType;

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QLineEdit* e) { return e->text().toStdString(); }

// Money fields stay inside what a Money holds.
void moneyField(TBrellinEdit* e) {
    // The mask has room for fifteen whole digits, but the range ends at 99999999999999.99, so the
    // range sets the limit, not the mask. Blank is allowed because readMoney maps an empty field
    // to the field's blank marker.
    e->setEditMask("$000000000000000.00");
    e->setRangeLow("-99999999999999.99");
    e->setRangeHigh("99999999999999.99");
    e->setLeaveBlank(true);
}
// Percentages may go down to -100 and no further; the top of the range matches the mask's five
// whole digits.
void percentField(TBrellinEdit* e) {
    e->setEditMask("00000.00");
    e->setRangeLow("-100.00");
    e->setRangeHigh("99999.99");
    e->setLeaveBlank(true);
}
// Quantities have no negative side: the range starts at zero.
void quantityField(TBrellinEdit* e) {
    e->setEditMask("000000000000000.0000");
    e->setRangeLow("0");
    e->setRangeHigh("999999999999999.9999");
    e->setLeaveBlank(true);
}

// A value equal to the blank marker shows as an empty control, so a field the type does not define
// reads back as blank in readMoney rather than as a number. Any other value passes through double.
void showMoney(TBrellinEdit* e, Money v, Money blank) {
    if (v == blank)
        e->clear();
    else
        e->setAsFloat(v.toDouble());
}
// Inverse of showMoney: empty text gives the blank marker, and anything else gives the control's
// float converted back to Money.
Money readMoney(const TBrellinEdit* e, Money blank) {
    return e->text().isEmpty() ? blank : Money::fromDouble(e->AsFloat());
}
// Same pairing as showMoney and readMoney, for plain doubles with the single T::BlankQuantity
// marker.
void showQuantity(TBrellinEdit* e, double v) {
    if (v == T::BlankQuantity)
        e->clear();
    else
        e->setAsFloat(v);
}
double readQuantity(const TBrellinEdit* e) { return e->text().isEmpty() ? T::BlankQuantity : e->AsFloat(); }

// Gives the largest day for month numbers 1 to 12. February always allows 29 so a leap day can be
// picked; readDate refuses it later when the current year has no such day.
int daysIn(int month) {
    if (month == 2) return 29;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

// Greys an edit by making it read-only and painting its base with the palette's window colour.
// Ungreying sets a white base, not whatever colour was there before.
void greyed(QLineEdit* e, bool grey) {
    e->setReadOnly(grey);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, grey ? e->palette().color(QPalette::Window) : QColor(Qt::white));
    e->setPalette(p);
}

}  // namespace

TfrmArvoInventoryItemTypeMaint::TfrmArvoInventoryItemTypeMaint(tInventory* inventory, RecordListWindow* list,
                                                               QWidget* parent)
    : RecordMaintWindow(Entity::ItemType, inventory, list, parent), ui(std::make_unique<Ui::ItemTypeMaintForm>()) {
    ui->setupUi(this);
    // Opens on the first tab. The ID edit is display only: greyed, read-only and never given
    // focus.
    ui->nbkItemType->setCurrentIndex(0);
    ui->edtID->setDataType(TBrellinEdit::DTInteger);
    ui->edtID->setEditMask("000000000");
    ui->edtID->setRangeLow("0");
    ui->edtID->setRangeHigh("999999999");
    greyed(ui->edtID, true);
    ui->edtID->setFocusPolicy(Qt::NoFocus);
    // Index level-1 in prices_ and profits_ is price level 1 to 6. profitChanged, fillControls and
    // saveRecord all rely on this pairing.
    prices_ = {ui->edtPrice1, ui->edtPrice2, ui->edtPrice3, ui->edtPrice4, ui->edtPrice5, ui->edtPrice6};
    profits_ = {ui->edtProfitPercent1, ui->edtProfitPercent2, ui->edtProfitPercent3,
                ui->edtProfitPercent4, ui->edtProfitPercent5, ui->edtProfitPercent6};
    for (TBrellinEdit* e : prices_) moneyField(e);
    moneyField(ui->edtDefaultCost);
    for (TBrellinEdit* e : profits_) percentField(e);
    for (TBrellinEdit* e : {ui->edtSalesUnit, ui->edtStandingQty, ui->edtPackageQty1, ui->edtPackageQty2,
                            ui->edtPackageQty3, ui->edtReOrderPoint, ui->edtReOrderQty})
        quantityField(e);
    // Each percentage edit calls profitChanged with its own level captured by value, so typing in
    // level 3's edit greys only edtPrice3.
    for (int level = 1; level <= 6; ++level)
        connect(profits_[static_cast<size_t>(level - 1)], &TBrellinEdit::changed, this,
                [this, level] { profitChanged(level); });

    // The pickers' parallel lists, "none" first.
    auto fillPair = [](QComboBox* ids, QComboBox* names, std::vector<int>& list, std::vector<std::string> idTexts,
                       std::vector<std::string> nameTexts) {
        // Index i of list matches row i of both combos. Row 0 is the none entry with id 0, which
        // saveRecord turns into BlankId. Pairs stop at the shorter of the two text lists, so ids
        // and names never shift against each other. std::stoi throws on an id text that is not a
        // number.
        list = {0};
        ids->addItem("0");
        names->addItem("");
        for (size_t i = 0; i < idTexts.size() && i < nameTexts.size(); ++i) {
            list.push_back(std::stoi(idTexts[i]));
            ids->addItem(q(idTexts[i]));
            names->addItem(q(nameTexts[i]));
        }
        // Each combo follows the other's row. The loop ends because setting a combo to the row it
        // already shows emits no further change.
        QObject::connect(ids, &QComboBox::currentIndexChanged, names, &QComboBox::setCurrentIndex);
        QObject::connect(names, &QComboBox::currentIndexChanged, ids, &QComboBox::setCurrentIndex);
    };
    auto& inv = *inventory;
    const auto vendorIds = inv.VendorList->GetVendorList();
    const auto vendorNames = inv.VendorList->GetVendorNameList();
    fillPair(ui->cbxPrimaryVendorID, ui->cbxPrimaryVendorName, vendorIds_, vendorIds, vendorNames);
    // The secondary and tertiary pickers are filled from the same vendor texts, so their rows
    // match vendorIds_ and their Choice entries point there. scratch only receives the duplicate
    // id lists.
    std::vector<int> scratch;
    fillPair(ui->cbxSecondaryVendorID, ui->cbxSecondaryVendorName, scratch, vendorIds, vendorNames);
    fillPair(ui->cbxTertiaryVendorID, ui->cbxTertiaryVendorName, scratch, vendorIds, vendorNames);
    fillPair(ui->cbxLocationID, ui->cbxLocationName, locationIds_, inv.LocationList->GetLocationList(),
             inv.LocationList->GetLocationNameList());
    fillPair(ui->cbxDepartmentID, ui->cbxDepartmentName, departmentIds_, inv.DepartmentList->GetDepartmentList(),
             inv.DepartmentList->GetDepartmentNameList());
    const char* noVendor = " not found, using no Vendor instead";
    // One entry per picker: the id combo, the message pieces for an unknown stored id, the id list
    // giving each row's id, and the record field the picker edits.
    choices_ = {
        {ui->cbxPrimaryVendorID, ui->cbxPrimaryVendorName, "Primary Vendor ", noVendor, &vendorIds_,
         &T::PrimaryVendorID},
        {ui->cbxSecondaryVendorID, ui->cbxSecondaryVendorName, "Secondary Vendor ", noVendor, &vendorIds_,
         &T::SecondaryVendorID},
        {ui->cbxTertiaryVendorID, ui->cbxTertiaryVendorName, "Tertiary Vendor ", noVendor, &vendorIds_,
         &T::TertiaryVendorID},
        {ui->cbxLocationID, ui->cbxLocationName, "Location ", " not found, using no Location instead",
         &locationIds_, &T::LocationID},
        {ui->cbxDepartmentID, ui->cbxDepartmentName, "Department ", " not found, using no Department instead",
         &departmentIds_, &T::DepartmentID},
    };
    // Both date pickers get a day list now, and again each time their month changes.
    for (const auto& picker : {std::pair{ui->cbxFromMonth, ui->cbxFromDay}, std::pair{ui->cbxToMonth, ui->cbxToDay}}) {
        QComboBox* month = picker.first;
        QComboBox* day = picker.second;
        fillDays(month, day);
        connect(month, &QComboBox::currentIndexChanged, this, [this, month, day] { fillDays(month, day); });
    }
    setupCommands();
}

TfrmArvoInventoryItemTypeMaint::~TfrmArvoInventoryItemTypeMaint() = default;

QLineEdit* TfrmArvoInventoryItemTypeMaint::nameEdit() const { return ui->edtName; }

void TfrmArvoInventoryItemTypeMaint::fillDays(QComboBox* month, QComboBox* day) {
    // A new month keeps the day when it has it, else takes its last day.
    const int m = month->currentIndex();
    // Read before clear(), because clearing the combo loses the current index.
    const int keep = day->currentIndex();
    day->clear();
    if (m <= 0) {
        day->addItem("");
        day->setCurrentIndex(0);
        return;
    }
    for (int d = 1; d <= daysIn(m); ++d) day->addItem(QString::number(d));
    // Example: with the 31st chosen (index 30) and the month switched to April, which has 30 days,
    // index 30 is out of range, so index 29, the 30th, is chosen. Month row 0 means no month and
    // gets a single blank day.
    day->setCurrentIndex(keep >= 0 && keep < day->count() ? keep : day->count() - 1);
}

// A non-empty percentage clears the price and greys it. Emptying the percentage only ungreys the
// price, which stays empty until something is typed.
void TfrmArvoInventoryItemTypeMaint::profitChanged(int level) {
    TBrellinEdit* price = prices_[static_cast<size_t>(level - 1)];
    const bool percent = !profits_[static_cast<size_t>(level - 1)]->text().isEmpty();
    if (percent) price->clear();
    greyed(price, percent);
}

// An id with no stored type still gives a default record carrying that id. loaded_ keeps the
// record as read, so saveRecord can tell whether any template field changed. Returns whether the
// id was found.
bool TfrmArvoInventoryItemTypeMaint::readRecord(std::int64_t id) {
    auto found = InventoryObj->ItemTypeList->GetItemType(static_cast<int>(id));
    record_ = found ? *found : T{};
    record_.ItemTypeID = static_cast<int>(id);
    loaded_ = record_;
    return found.has_value();
}

// The month row equals the month number because row 0 is the empty month. A blank date, or one
// whose year is 1899, shows as no month and a blank day.
void TfrmArvoInventoryItemTypeMaint::showDate(Timestamp t, QComboBox* month, QComboBox* day) {
    int m = 0, d = 0;
    if (t != T::BlankDate) {
        const QDate date = toQDateTime(t).date();
        if (date.year() != 1899) {
            m = date.month();
            d = date.day();
        }
    }
    month->setCurrentIndex(m);
    // fillDays is called directly because setCurrentIndex emits nothing when the month row does
    // not change, and the day list must match this month before the day row is set.
    fillDays(month, day);
    day->setCurrentIndex(m ? d - 1 : 0);
}

void TfrmArvoInventoryItemTypeMaint::fillControls() {
    const T& r = record_;
    ui->edtID->setAsInteger(r.ItemTypeID);
    ui->edtName->setText(q(r.ItemTypeName));
    ui->edtMfg->setText(q(r.Mfg));
    ui->edtMfgsID->setText(q(r.MfgsID));
    // Id 0 and BlankId both select row 0. An id missing from the picker's list raises a warning
    // and also shows as row 0, so saving would store BlankId for it. Setting the id combo moves
    // the name combo through the pair's connection.
    for (const Choice& c : choices_) {
        const int id = r.*c.field;
        int index = 0;
        if (id != T::BlankId && id != 0) {
            const auto at = std::find(c.list->begin(), c.list->end(), id);
            if (at == c.list->end())
                LogMessageDlg(c.word + std::to_string(id) + c.none, MsgType::Warning, Btn::OK);
            else
                index = static_cast<int>(at - c.list->begin());
        }
        c.ids->setCurrentIndex(index);
    }
    ui->edtComment1->setText(q(r.Comment1));
    ui->edtComment2->setText(q(r.Comment2));
    ui->edtComment3->setText(q(r.Comment3));
    ui->chkFractionalItem->setChecked(r.FractionalItem);
    ui->chkNotExport->setChecked(r.NotExport);
    T copy = r;
    for (int level = 1; level <= 6; ++level) {
        // Showing the stored values is no typing: the price stays.
        TBrellinEdit* profit = profits_[static_cast<size_t>(level - 1)];
        TBrellinEdit* price = prices_[static_cast<size_t>(level - 1)];
        // The blocker keeps profitChanged from running while the stored percentage is shown, and
        // it is released at the end of each pass. The price's grey state is then set here by hand.
        const QSignalBlocker quiet(profit);
        showMoney(profit, copy.ProfitPercentAt(level), T::BlankProfitPercent);
        showMoney(price, copy.PriceAt(level), T::BlankPrice);
        greyed(price, !profit->text().isEmpty());
    }
    showMoney(ui->edtDefaultCost, r.DefaultCost, T::BlankDefaultCost);
    showQuantity(ui->edtSalesUnit, r.SalesUnit);
    showQuantity(ui->edtStandingQty, r.StandingQty);
    showQuantity(ui->edtPackageQty1, r.PackageQty1);
    showQuantity(ui->edtPackageQty2, r.PackageQty2);
    showQuantity(ui->edtPackageQty3, r.PackageQty3);
    showQuantity(ui->edtReOrderPoint, r.ReOrderPoint);
    showQuantity(ui->edtReOrderQty, r.ReOrderQty);
    ui->edtReOrderUnit1->setText(q(r.ReOrderUnit1));
    ui->edtReOrderUnit2->setText(q(r.ReOrderUnit2));
    ui->edtReOrderUnit3->setText(q(r.ReOrderUnit3));
    ui->chkStanding->setChecked(r.Standing);
    ui->chkLowPoint->setChecked(r.LowPoint);
    showDate(r.DateFrom, ui->cbxFromMonth, ui->cbxFromDay);
    showDate(r.DateTo, ui->cbxToMonth, ui->cbxToDay);
}

// When the chosen month and day equal the stored date's, returns true with into unchanged, so a
// stored date keeps its own year; any other choice is placed in the current year. Example: a
// stored month 3, day 10 from an earlier year is kept while the pickers still show it, but
// switching to day 11 stores month 3, day 11 of this year. A day that does not exist this year,
// such as day 29 of month 2 outside a leap year, leaves into unchanged, and the refusal goes to
// the day picker.
bool TfrmArvoInventoryItemTypeMaint::readDate(QComboBox* month, QComboBox* day, Timestamp& into) {
    const int m = month->currentIndex();
    if (m <= 0) {
        into = T::BlankDate;
        return true;
    }
    // Day rows start at 0 for day 1.
    const int d = day->currentIndex() + 1;
    if (into != T::BlankDate) {
        const QDate stored = toQDateTime(into).date();
        if (stored.year() != 1899 && stored.month() == m && stored.day() == d) return true;
    }
    const int year = QDate::currentDate().year();
    if (!QDate::isValid(year, m, d)) {
        refuse(month->itemText(m).toStdString() + " " + std::to_string(d) + " is not a date in " +
                   std::to_string(year) + ". Please choose another day.",
               day);
        return false;
    }
    into = makeTimestamp(year, m, d);
    return true;
}

bool TfrmArvoInventoryItemTypeMaint::okAllowed() {
    // Row 0 of the primary vendor picker is the none entry, so a real vendor row is required.
    if ((ui->chkStanding->isChecked() || ui->chkLowPoint->isChecked()) && ui->cbxPrimaryVendorID->currentIndex() <= 0) {
        refuse("You have chosen to have Standing Order \r\nor Low Order checked.  You can not choose 0 for \r\na "
               "Primary Vendor ID if you wish to use this option.",
               ui->cbxPrimaryVendorID);
        return false;
    }
    return true;
}

bool TfrmArvoInventoryItemTypeMaint::saveRecord() {
    // A name of only whitespace counts as empty.
    if (ui->edtName->text().trimmed().isEmpty()) {
        refuse("Please enter an Item Type Name", ui->edtName);
        return false;
    }
    // Starts from record_, so fields the form does not show keep their loaded values.
    T r = record_;
    r.ItemTypeName = s(ui->edtName);
    r.Mfg = s(ui->edtMfg);
    r.MfgsID = s(ui->edtMfgsID);
    for (const Choice& c : choices_) {
        const int i = c.ids->currentIndex();
        // Row 0 stores BlankId, not the 0 the picker shows.
        r.*c.field = i <= 0 ? T::BlankId : (*c.list)[static_cast<size_t>(i)];
    }
    r.Comment1 = s(ui->edtComment1);
    r.Comment2 = s(ui->edtComment2);
    r.Comment3 = s(ui->edtComment3);
    r.FractionalItem = ui->chkFractionalItem->isChecked();
    r.NotExport = ui->chkNotExport->isChecked();
    for (int level = 1; level <= 6; ++level) {
        r.PriceAt(level) = readMoney(prices_[static_cast<size_t>(level - 1)], T::BlankPrice);
        r.ProfitPercentAt(level) = readMoney(profits_[static_cast<size_t>(level - 1)], T::BlankProfitPercent);
    }
    r.DefaultCost = readMoney(ui->edtDefaultCost, T::BlankDefaultCost);
    r.SalesUnit = readQuantity(ui->edtSalesUnit);
    r.StandingQty = readQuantity(ui->edtStandingQty);
    r.PackageQty1 = readQuantity(ui->edtPackageQty1);
    r.PackageQty2 = readQuantity(ui->edtPackageQty2);
    r.PackageQty3 = readQuantity(ui->edtPackageQty3);
    r.ReOrderPoint = readQuantity(ui->edtReOrderPoint);
    r.ReOrderQty = readQuantity(ui->edtReOrderQty);
    r.ReOrderUnit1 = s(ui->edtReOrderUnit1);
    r.ReOrderUnit2 = s(ui->edtReOrderUnit2);
    r.ReOrderUnit3 = s(ui->edtReOrderUnit3);
    r.Standing = ui->chkStanding->isChecked();
    r.LowPoint = ui->chkLowPoint->isChecked();
    // Dates are read last. If the From date is refused, the To date is never read; on either
    // refusal nothing is saved and false keeps the window open.
    if (!readDate(ui->cbxFromMonth, ui->cbxFromDay, r.DateFrom) || !readDate(ui->cbxToMonth, ui->cbxToDay, r.DateTo))
        return false;
    // The items of the type take it over when the list closes.
    if (templateDiffers(loaded_, r)) r.Changed = true;
    // Changed is only ever set here, never cleared, so a flag already on the record stays. After
    // the write, both copies take the saved record, so the next comparison starts from what was
    // saved.
    maint::saveRecord(*InventoryObj, r, loadedId());
    record_ = loaded_ = r;
    return true;
}

void TfrmArvoInventoryItemTypeMaint::printRecord() {
    // The preview is shown through the showModal seam, with this window as parent.
    previewRecord(keys::Entity::ItemType, recordId(), this, InventoryObj->session().db(), showModal);
}

}  // namespace arvo::maint
