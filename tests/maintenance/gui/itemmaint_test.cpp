// The item maintenance window driven with keys and clicks: the save checks
// in their order, the item type template, prices from percentages, status
// changes and a dead item's renumbering, and the item list's New, Maintain
// and Duplicate.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "app/Inventory.h"
#include "config/SettingsKeys.h"
#include "controls/TBrellinEdit.h"
#include "maintenance/gui/TfrmArvoInventoryItemList.h"
#include "maintenance/gui/TfrmArvoInventoryItemMaint.h"
#include "maintenance/gui/TfrmArvoInventoryItemRptOpt.h"
#include "report/gui/ReportPreview.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/ItemTypeList.h"
#include "store/SuperItemList.h"
#include "store/VendorList.h"
#include "support/TestEnv.h"
#include "support/WidgetTest.h"

using namespace arvo;
using namespace arvo::maint;

namespace {

using test::child;
using test::settle;

// Prev and Next over a fixed list of keys.
class FixedNavigator : public ItemMaintNavigator {
public:
    // The (facility, item) keys that Prev and Next step through, and the index of the current one.
    std::vector<std::pair<int, double>> keys;
    int at = 0;
    int count() override { return static_cast<int>(keys.size()); }
    int row() override { return at; }
    // vector::at throws std::out_of_range for a row outside the list.
    std::pair<int, double> keyAt(int r) override { return keys.at(static_cast<size_t>(r)); }
    void setRow(int r) override { at = r; }
    // Moves to the matching key after a save. If nothing matches, the row stays where it was. If a
    // key repeats, the last match wins.
    void reloadAt(int facility, double item) override {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == std::pair{facility, item}) at = static_cast<int>(i);
    }
};

// The fixture saves two facilities, vendor 4, and item type 5 (maker, Price1 3.00, primary vendor
// 4). It adds items 100 (cost 80) and 101, makes both parts of super item 1, and the navigator
// lists 100 then 101.
class ItemMaintWindow : public ::testing::Test {
public:  // the case tables drive the window through the fixture
    test::TestEnv env;
    tInventory inv{env.dataDir(), tInventory::Access::Command};
    FixedNavigator nav;
    std::unique_ptr<TfrmArvoInventoryItemMaint> w;

    void SetUp() override {
        for (int f : {1, 2}) {
            store::tInventoryFacility fac;
            fac.FacilityId = f;
            fac.FacilityName = "Store " + std::to_string(f);
            inv.FacilityList->SaveFacility(f, fac);
        }
        store::tInventoryVendor v;
        v.VendorId = 4;
        v.VendorName = "Acme Supply";
        inv.VendorList->SaveVendor(4, v);
        store::tInventoryItemType t;
        t.ItemTypeID = 5;
        t.ItemTypeName = "Soft drinks";
        t.Mfg = "Fizz Co";
        t.Price1 = Money::parse("3.00");
        t.PrimaryVendorID = 4;
        inv.ItemTypeList->SaveItemType(5, t);
        addItem(100, [](store::tInventoryItem& i) { i.DefaultCost = Money::parse("80"); });
        // Item 101 re-orders from 100. The case that points 100 back at 101 relies on this to make
        // a loop.
        addItem(101, [](store::tInventoryItem& i) { i.ReOrderFromID = 100; });
        store::tInventorySuperItem s;
        s.SuperItemId = 1;
        s.SuperItemName = "Case";
        inv.SuperItemList->SaveSuperItem(1, s);
        // Both items belong to super item 1. This makes item 101 subject to the Quantity Sold In
        // check.
        for (double kid : {100.0, 101.0}) {
            store::tInventorySuperKids k{1, kid, 1};
            inv.SuperItemList->SuperKidsList.SaveSuperKids(1, kid, 1, k);
        }
        nav.keys = {{1, 100}, {1, 101}};
    }
    // Defaults are facility 1, the name "Item N" and SalesUnit 1. setup runs last, so it can
    // override any of them.
    void addItem(double id, const std::function<void(store::tInventoryItem&)>& setup = {}) {
        store::tInventoryItem i;
        i.ItemID = id;
        i.FacilityID = 1;
        i.ItemName = "Item " + std::to_string(static_cast<int>(id));
        i.SalesUnit = 1;
        if (setup) setup(i);
        inv.ItemList->SaveItem(1, i, id);
    }
    void open(int facility, double item) {
        // Each call builds a new window with fresh lookup lists, so records added since the last
        // open appear. Reassigning the pointer destroys the old window.
        w = std::make_unique<TfrmArvoInventoryItemMaint>(&inv, ItemMaintLists::build(inv), &nav, true);
        // Nested dialogs, such as the print preview, return at once unless a test sets its own
        // hook.
        w->showModal = [](QDialog&) {};
        w->LoadItem(facility, item);
        w->show();
        settle();
    }
    TBrellinEdit* edit(const char* name) { return child<TBrellinEdit>(*w, name); }
    QLineEdit* line(const char* name) { return child<QLineEdit>(*w, name); }
    QComboBox* combo(const char* name) { return child<QComboBox>(*w, name); }
    // Selects the whole text, then types key by key. The new text replaces the old, and the edit
    // handlers see real key events.
    void type(const char* field, const QString& text) {
        QLineEdit* e = child<QLineEdit>(*w, field);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Presses the key on the focused combo `times` times. Down steps one entry, and Home or End
    // jumps to the first or last.
    void key(const char* comboName, Qt::Key k, int times = 1) {
        QComboBox* c = combo(comboName);
        c->setFocus();
        for (int i = 0; i < times; ++i) QTest::keyClick(c, k);
    }
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(*w, button), Qt::LeftButton); }
    // Returns an empty string when no message has been shown, so comparisons never index an empty
    // list.
    std::string lastMessage() { return env.ui().messages.empty() ? "" : env.ui().messages.back().text; }
};

// ---- The save checks, each stopping the save with its message and focus --

struct CheckCase {
    // Shown in failure output and used as the generated test name.
    const char* name;
    // facility and item are passed to open(). The cases that begin with no saved item use item -1.
    int facility;
    double item;
    // Runs after the window opens and leaves exactly one rule broken.
    std::function<void(ItemMaintWindow&)> edit;
    const char* message;
    const char* focus;
};

// gtest calls this to print a case by its name instead of its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class SaveChecks : public ItemMaintWindow, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SaveChecks, RefuseTheSaveWithTheirMessageAndFocus) {
    const CheckCase& c = GetParam();
    // A snapshot of every stored item. It must still match after the refused save.
    const auto before = inv.ItemList->GetItemObjectList();
    open(c.facility, c.item);
    c.edit(*this);
    click("btnOK");
    EXPECT_EQ(lastMessage(), c.message);
    ASSERT_NE(w->focusWidget(), nullptr);
    EXPECT_EQ(w->focusWidget()->objectName().toStdString(), c.focus);
    EXPECT_FALSE(w->isHidden()) << "the window stays on the item";
    EXPECT_EQ(inv.ItemList->GetItemObjectList(), before) << "nothing saved";
}

// The cases respect the window's order of checks. Each one satisfies the earlier checks, e.g.
// NoName types an ID so the ID check passes and the name check is the one that fires.
INSTANTIATE_TEST_SUITE_P(
    InOrder, SaveChecks,
    ::testing::Values(
        CheckCase{"NoIdentifier", 1, -1, [](ItemMaintWindow&) {}, "Please enter an Item ID", "edtItemID"},
        CheckCase{"NoName", 1, -1, [](ItemMaintWindow& t) { t.type("edtItemID", "555"); },
                  "Please enter an Item Name", "edtName"},
        CheckCase{"NoFacility", 0, 777,
                  [](ItemMaintWindow& t) {
                      t.type("edtItemID", "777");
                      t.type("edtName", "Lemonade");
                  },
                  "Please enter a Facility ID", "cbxFacilityID"},
        CheckCase{"StandingOrderWithoutVendor", 1, 100,
                  [](ItemMaintWindow& t) {
                      // Switches to the third tab first, so the check box is on the visible page
                      // when it takes focus.
                      t.w->findChild<QTabWidget*>("nbkItem")->setCurrentIndex(2);
                      auto* c = child<QCheckBox>(*t.w, "chkStanding");
                      c->setFocus();
                      // Space turns standing order on for item 100, which has no primary vendor.
                      QTest::keyClick(c, Qt::Key_Space);
                  },
                  "Standing Order or Low Point Order Turned on\rbut no Primary Vendor Selected",
                  "cbxPrimaryVendorID"},
        CheckCase{"ToMonthWithoutFromMonth", 1, 100, [](ItemMaintWindow& t) { t.key("cbxToMonth", Qt::Key_Down, 3); },
                  "From Month is required when To Month is Selected", "cbxFromMonth"},
        CheckCase{"FromMonthWithoutToMonth", 1, 100,
                  [](ItemMaintWindow& t) { t.key("cbxFromMonth", Qt::Key_Down, 2); },
                  "To Month is required when From Month is Selected", "cbxToMonth"},
        CheckCase{"NewItemOnAnExistingOne", 1, -1,
                  [](ItemMaintWindow& t) {
                      t.type("edtItemID", "101");
                      t.type("edtName", "Copy");
                  },
                  "This Item already exists in this Facility", "edtItemID"},
        CheckCase{"TwoItemsReOrderingFromEachOther", 1, 100,
                  [](ItemMaintWindow& t) { t.key("cbxReOrderFrom", Qt::Key_Down); },
                  "You are not allowed to have two items re-ordering from each other. Please make appropriate "
                  "changes.",
                  "cbxReOrderFrom"},
        CheckCase{"NegativePrice", 1, 100,
                  [](ItemMaintWindow& t) {
                      // The prices are on the second tab. It is shown before typing, so the edit
                      // can take focus.
                      t.w->findChild<QTabWidget*>("nbkItem")->setCurrentIndex(1);
                      t.type("edtPrice2", "-1");
                  },
                  "Price 2 must not be negative", "edtPrice2"},
        CheckCase{"NegativeDefaultCost", 1, 100,
                  [](ItemMaintWindow& t) {
                      t.w->findChild<QTabWidget*>("nbkItem")->setCurrentIndex(2);
                      t.type("edtDefaultCost", "-0.5");
                  },
                  "Default Cost must not be negative", "edtDefaultCost"},
        CheckCase{"NoQuantitySoldInForASuperItemComponent", 1, 101,
                  [](ItemMaintWindow& t) {
                      // Item 101 belongs to super item 1, so 0 units per sale is refused.
                      t.w->findChild<QTabWidget*>("nbkItem")->setCurrentIndex(2);
                      t.type("edtSalesUnit", "0");
                  },
                  "Quantity Sold In must be above 0 for an item that belongs to a super item", "edtSalesUnit"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Template, prices, statuses ----------------------------------------------

TEST_F(ItemMaintWindow, AnItemTypeLocksTheFieldsItDefinesAndReleasesThemWhenChangedAway) {
    // Item 102 has its own maker and percentage, but item type 5 defines the maker, Price1 and the
    // primary vendor. The window shows the type's values and locks those fields.
    addItem(102, [](store::tInventoryItem& i) {
        i.ItemTypeID = 5;
        i.Mfg = "Own brand";
        i.ProfitPercent1 = Money::parse("10");
    });
    open(1, 102);
    EXPECT_EQ(line("edtMfg")->text(), "Fizz Co");
    EXPECT_TRUE(line("edtMfg")->isReadOnly());
    EXPECT_DOUBLE_EQ(edit("edtPrice1")->AsFloat(), 3.0);
    EXPECT_TRUE(edit("edtPrice1")->isReadOnly());
    EXPECT_EQ(edit("edtProfitPercent1")->text(), "") << "a price of the type leaves no percentage";
    EXPECT_TRUE(edit("edtProfitPercent1")->isReadOnly());
    EXPECT_EQ(combo("cbxPrimaryVendorID")->currentText(), "4");
    EXPECT_FALSE(combo("cbxPrimaryVendorID")->isEnabled());
    // The type sets no Price2, so that field stays editable.
    EXPECT_FALSE(edit("edtPrice2")->isReadOnly());

    key("cbxItemTypeID", Qt::Key_Home);  // no item type
    EXPECT_FALSE(line("edtMfg")->isReadOnly());
    // Clearing the type unlocks the fields without resetting what they show.
    EXPECT_EQ(line("edtMfg")->text(), "Fizz Co") << "freed fields keep what they show";
    EXPECT_FALSE(edit("edtPrice1")->isReadOnly());
    EXPECT_TRUE(combo("cbxPrimaryVendorID")->isEnabled());
}

// The Margin setting to use, and the Price1 expected from 20% on a cost of 80.
struct PriceCase {
    const char* name;
    bool margin;
    double price;
};

void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class PricesFromPercentages : public ItemMaintWindow, public ::testing::WithParamInterface<PriceCase> {};

// Margin gives 80 / (1 − 0.20) = 100, and mark-up gives 80 × 1.20 = 96. Typing the percentage
// already locks the price before Update Prices recomputes it.
TEST_P(PricesFromPercentages, FollowMarginOrMarkUpAndLockThePrice) {
    keys::write(keys::Margin, GetParam().margin);
    open(1, 100);  // cost per unit 0: the default cost 80 is the cost
    type("edtProfitPercent1", "20");
    EXPECT_TRUE(edit("edtPrice1")->isReadOnly());
    click("btnUpdatePrices");
    EXPECT_DOUBLE_EQ(edit("edtPrice1")->AsFloat(), GetParam().price);
    click("btnOK");
    // OK stores both the computed price and the percentage typed.
    EXPECT_EQ(inv.ItemList->GetItem(1, 100)->Price1, Money::fromDouble(GetParam().price));
    EXPECT_EQ(inv.ItemList->GetItem(1, 100)->ProfitPercent1, Money::parse("20"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PricesFromPercentages,
                         ::testing::Values(PriceCase{"Margin", true, 100.0}, PriceCase{"MarkUp", false, 96.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 15% on Price2 makes Price2 read-only. Backspace over the selected text empties the percentage,
// which is then saved as BlankProfitPercent, and reopening shows it empty with Price2 free.
TEST_F(ItemMaintWindow, AClearedPercentageIsStoredUnsetAndFreesThePrice) {
    addItem(103, [](store::tInventoryItem& i) { i.ProfitPercent2 = Money::parse("15"); });
    open(1, 103);
    EXPECT_TRUE(edit("edtPrice2")->isReadOnly());
    QLineEdit* pc = edit("edtProfitPercent2");
    pc->setFocus();
    pc->selectAll();
    QTest::keyClick(pc, Qt::Key_Backspace);
    click("btnOK");
    EXPECT_EQ(inv.ItemList->GetItem(1, 103)->ProfitPercent2, store::tInventoryItem::BlankProfitPercent);
    open(1, 103);
    EXPECT_EQ(edit("edtProfitPercent2")->text(), "");
    EXPECT_FALSE(edit("edtPrice2")->isReadOnly());
}

TEST_F(ItemMaintWindow, AnItemWithStockCannotBeMadeInactive) {
    addItem(104, [](store::tInventoryItem& i) { i.QuantityOnHand = 5; });
    open(1, 104);
    // Answers Yes to the status-change question. The stock check refuses the change anyway.
    env.ui().answers = {Mr::Yes};
    key("cbxItemStatus", Qt::Key_Down);
    // The expected text includes the "\n\r" pair as it appears in the message.
    EXPECT_EQ(lastMessage(), "This item can't be removed because:\n\r Quantity is greater than zero.");
    EXPECT_EQ(combo("cbxItemStatus")->currentText(), "Active");
}

// Item 105 is added to the navigator so the save can return to it. End picks the last status,
// which sets the dead flag.
TEST_F(ItemMaintWindow, ADeadItemIsRenumberedOnSaveAndShowsItsOldIdentifier) {
    addItem(105);
    nav.keys.push_back({1, 105});
    open(1, 105);
    env.ui().answers = {Mr::Yes};
    key("cbxItemStatus", Qt::Key_End);
    EXPECT_TRUE(w->deadFlag());
    click("btnOK");
    // Saving a dead item removes it under its old ID. It is stored under the new ID checked below,
    // with OldItemID 105 and status 2.
    EXPECT_FALSE(inv.ItemList->GetItem(1, 105));
    const auto dead = inv.ItemList->GetItem(1, 99999999990000.0);
    ASSERT_TRUE(dead);
    EXPECT_EQ(dead->OldItemID, 105);
    EXPECT_EQ(dead->ItemStatus, 2);
    // Reopening the renumbered item shows the old-ID box.
    open(1, 99999999990000.0);
    EXPECT_FALSE(child<QLineEdit>(*w, "edtOldItemID")->isHidden());
    EXPECT_EQ(child<QLineEdit>(*w, "edtOldItemID")->text(), "105");
    EXPECT_FALSE(child<QWidget>(*w, "tabGeneral")->isEnabled()) << "a dead item is shown disabled";
}

TEST_F(ItemMaintWindow, NextSavesTheEditAndMovesOn) {
    open(1, 100);
    // Item 100 is the navigator's first key, so Prev is disabled.
    EXPECT_FALSE(child<QPushButton>(*w, "btnPrev")->isEnabled());
    type("edtName", "Renamed");
    // Next saves the rename to item 100 before loading 101, the last key, so Next becomes
    // disabled.
    click("btnNext");
    EXPECT_EQ(inv.ItemList->GetItem(1, 100)->ItemName, "Renamed");
    EXPECT_EQ(w->item().ItemID, 101);
    EXPECT_FALSE(child<QPushButton>(*w, "btnNext")->isEnabled());
}

// The UI answers are used in order. Each block sets the answer its prompt will take.
TEST_F(ItemMaintWindow, TypingAnotherIdentifierSavesAndMovesThereOrOffersANewItem) {
    open(1, 100);
    type("edtName", "Edited");
    // Typing an existing ID and pressing Return saves the edited item 100 first, then loads 101.
    type("edtItemID", "101");
    QTest::keyClick(edit("edtItemID"), Qt::Key_Return);
    EXPECT_EQ(w->item().ItemID, 101);
    EXPECT_EQ(inv.ItemList->GetItem(1, 100)->ItemName, "Edited");

    env.ui().answers = {Mr::No};
    type("edtItemID", "4242");
    QTest::keyClick(edit("edtItemID"), Qt::Key_Return);
    EXPECT_EQ(lastMessage(),
              "Item 4242 not found in Facility 1.  Do you want to add this Item to the Item List?");
    EXPECT_EQ(w->item().ItemID, 101);
    // The ID box returns to 101 when the new item is declined.
    EXPECT_DOUBLE_EQ(edit("edtItemID")->AsFloat(), 101) << "No keeps the current item";

    env.ui().answers = {Mr::Yes};
    type("edtItemID", "4242");
    QTest::keyClick(edit("edtItemID"), Qt::Key_Return);
    // Yes starts a new item with ID 4242, which OK then saves under that ID.
    EXPECT_DOUBLE_EQ(edit("edtItemID")->AsFloat(), 4242);
    type("edtName", "Brand new");
    click("btnOK");
    ASSERT_TRUE(inv.ItemList->GetItem(1, 4242));
    EXPECT_EQ(inv.ItemList->GetItem(1, 4242)->ItemName, "Brand new");
}

TEST_F(ItemMaintWindow, UnitAndDayPickersFollowTheirLists) {
    // Item 106 has stock 48, a Case of 24, a Pallet with no quantity, and dates from April 30 to
    // May 31.
    addItem(106, [](store::tInventoryItem& i) {
        i.QuantityOnHand = 48;
        i.ReOrderUnit1 = "Case";
        i.PackageQty1 = 24;
        i.ReOrderUnit3 = "Pallet";  // no quantity
        i.DateFrom = makeTimestamp(2025, 4, 30);
        i.DateTo = makeTimestamp(2025, 5, 31);
    });
    open(1, 106);
    EXPECT_EQ(combo("cbxQtyUnit")->count(), 3) << "Single Unit and the two named units";
    key("cbxQtyUnit", Qt::Key_Down);
    // Case is 24 units, so 48 on hand shows as 48 / 24 = 2.0000.
    EXPECT_EQ(line("edtQtyOnHand")->text(), "2.0000");
    key("cbxQtyUnit", Qt::Key_Down);
    // Pallet has no package quantity, so the picker warns and falls back to Single Unit, showing
    // 48 again.
    EXPECT_EQ(lastMessage(), "Unit of Measure Quantity must be positive. Using Single Unit instead.");
    EXPECT_EQ(combo("cbxQtyUnit")->currentIndex(), 0);
    EXPECT_EQ(line("edtQtyOnHand")->text(), "48.0000");

    // April 30 shown; February keeps no 30th, so the last day is chosen.
    EXPECT_EQ(combo("cbxFromMonth")->currentText(), "April");
    EXPECT_EQ(combo("cbxFromDay")->currentText(), "30");
    // Two Ups go from April to February. The day list drops to 29 entries, and the 30th becomes
    // 29.
    key("cbxFromMonth", Qt::Key_Up, 2);
    EXPECT_EQ(combo("cbxFromMonth")->currentText(), "February");
    EXPECT_EQ(combo("cbxFromDay")->count(), 29);
    EXPECT_EQ(combo("cbxFromDay")->currentText(), "29");
    key("cbxFromMonth", Qt::Key_Home);
    EXPECT_EQ(combo("cbxFromDay")->count(), 1) << "no month, one empty day";
}

TEST_F(ItemMaintWindow, PrintPreviewShowsThisItemOnlyWithEveryField) {
    open(1, 101);
    std::string printed;
    // Only the preview is inspected. It records the number of report rows and the ItemID in the
    // first row.
    w->showModal = [&](QDialog& d) {
        if (auto* p = qobject_cast<ReportPreview*>(&d)) {
            const auto& rows = p->report().rows;
            printed = std::to_string(rows.rows.size()) + " row(s), " +
                      std::to_string(std::get<double>(rows.rows.at(0).at(static_cast<size_t>(rows.column("ItemID")))));
        }
    };
    click("btnPrintPreview");
    EXPECT_EQ(printed, "1 row(s), 101.000000");
    EXPECT_TRUE(env.ui().messages.empty()) << lastMessage();
}

// ShowItemMaint takes the modal hook as an argument. The checks run inside it while the window is
// open.
TEST_F(ItemMaintWindow, ShowItemMaintOpensTheItemWithoutItsHistoryTab) {
    bool shown = false;
    ShowItemMaint(inv, 1, 101, nullptr, [&](QDialog& d) {
        shown = true;
        auto& m = dynamic_cast<TfrmArvoInventoryItemMaint&>(d);
        EXPECT_EQ(m.item().ItemID, 101);
        EXPECT_EQ(child<QTabWidget>(d, "nbkItem")->count(), 4);
        // The navigator spans items 100 and 101 and sits on 101, so Prev is enabled and Next is
        // not.
        EXPECT_TRUE(child<QPushButton>(d, "btnPrev")->isEnabled()) << "the list of every item, on this one";
        EXPECT_FALSE(child<QPushButton>(d, "btnNext")->isEnabled());
    });
    EXPECT_TRUE(shown);
}

TEST_F(ItemMaintWindow, SixFieldsOrFewerChooseTheShortItemLayout) {
    // Runs the report options twice, ticking six fields and then seven, to check both sides of the
    // limit.
    for (int chosen : {6, 7}) {
        TfrmArvoInventoryItemRptOpt opt;
        opt.show();
        QTest::mouseClick(child<QPushButton>(opt, "btnClearAll"), Qt::LeftButton);
        for (int n = 0; n < chosen; ++n) {
            // Box n × 8 is ticked after switching to its tab, so it can take focus before Space
            // toggles it.
            QCheckBox* box = opt.fieldBox(n * 8);  // spread over the tabs and both sets
            child<QTabWidget>(opt, "nbkFields")->setCurrentWidget(box->parentWidget());
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
        }
        QTest::mouseClick(child<QPushButton>(opt, "btnOK"), Qt::LeftButton);
        EXPECT_EQ(opt.result(), QDialog::Accepted);
        EXPECT_EQ(keys::read(keys::ItemPrintShort), chosen <= 6) << chosen;
        // Fields 0, 8, 16, 24 in the first set; 32, 40 (and 48) in the second.
        EXPECT_EQ(keys::read(keys::entityKeys(keys::Entity::Item).PrintFields), 0x01010101);
        // A field in the second set sits at bit (index − 32), so 32 and 40 give 0x101, and 48 adds
        // 0x10000.
        EXPECT_EQ(keys::read(keys::ItemPrintFields2), chosen == 6 ? 0x101 : 0x10101);
    }
}

// ---- The item list opens the window --------------------------------------

TEST_F(ItemMaintWindow, TheItemListDuplicatesAnItemIntoTheFacilityChosen) {
    // The list's current row is item 100, the first in facility order, so Duplicate copies it.
    TfrmArvoInventoryItemList list(&inv);
    list.show();
    settle();
    bool opened = false;
    list.showModal = [&](QDialog& d) {
        opened = true;
        auto* cbx = child<QComboBox>(d, "cbxFacilityID");
        EXPECT_TRUE(cbx->isEnabled()) << "a copy chooses its facility";
        EXPECT_FALSE(inv.ItemList->GetItem(0, 100)) << "the copy lives in the window";
        cbx->setFocus();
        // End picks the last facility, 2, for the copy.
        QTest::keyClick(cbx, Qt::Key_End);
        QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
    };
    QTest::mouseClick(child<QPushButton>(list, "btnDuplicate"), Qt::LeftButton);
    EXPECT_TRUE(opened);
    const auto copy = inv.ItemList->GetItem(2, 100);
    ASSERT_TRUE(copy);
    // The copy keeps the default cost but starts with no stock and no re-order source.
    EXPECT_EQ(copy->DefaultCost, Money::parse("80"));
    EXPECT_EQ(copy->QuantityOnHand, 0);
    EXPECT_EQ(copy->ReOrderFromID, 0);
    EXPECT_FALSE(inv.ItemList->GetItem(0, 100));
    EXPECT_TRUE(env.ui().messages.empty()) << lastMessage();
}

}  // namespace
