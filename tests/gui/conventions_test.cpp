// What every window does as a desktop user expects, over all the windows
// of the program: at its minimum size it shows its caption and every label
// whole, and Enter on a button reached with Tab presses it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "app/Inventory.h"
#include "controls/DesktopConventions.h"
#include "controls/TfrmArvoInventoryAbout.h"
#include "controls/TfrmArvoInventoryHelp.h"
#include "costing/LedgerTypes.h"
#include "entry/gui/EntryWindow.h"
#include "entry/gui/TfrmArvoInventoryLedger.h"
#include "entry/gui/TfrmArvoInventoryLedgerReceiveOpt.h"
#include "entry/gui/TfrmArvoInventoryLedgerTransferOpt.h"
#include "entry/gui/TfrmArvoInventoryPhysicalFormOpt.h"
#include "gui/TfrmArvoInventoryMain.h"
#include "maintenance/gui/ListTableModel.h"
#include "maintenance/gui/MasterPrintWindows.h"
#include "maintenance/gui/MasterTransferWindows.h"
#include "maintenance/gui/RecordFindWindow.h"
#include "maintenance/gui/RecordListWindow.h"
#include "maintenance/gui/RecordMaintWindows.h"
#include "maintenance/gui/TfrmArvoInventoryGetFacility.h"
#include "maintenance/gui/TfrmArvoInventoryItemFind.h"
#include "maintenance/gui/TfrmArvoInventoryItemList.h"
#include "maintenance/gui/TfrmArvoInventoryItemMaint.h"
#include "maintenance/gui/TfrmArvoInventoryItemRptOpt.h"
#include "maintenance/gui/TfrmArvoInventoryMaintenance.h"
#include "platform/gui/TfrmArvoInventoryWaitMessage.h"
#include "platform/gui/TfrmProgress.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "support/TestEnv.h"
#include "support/WidgetTest.h"
#include "textio/gui/TfrmArvoInventoryPollingExportResults.h"

using namespace arvo;

namespace {

using test::settle;

// One inventory for the whole table: making the windows only reads it.
struct Store {
    // Members initialize in declaration order, so env exists before inv reads env.dataDir() on the
    // next line.
    test::TestEnv env;
    tInventory inv{env.dataDir(), tInventory::Access::Command};
    std::unique_ptr<TfrmArvoInventoryLedger> ledger;
    // Saves one facility (id 1, "Main Street") and one item (id 1 in facility 1) so that windows
    // listing or loading records have data; the ItemMaint factory loads this same item.
    Store() {
        store::tInventoryFacility fac;
        fac.FacilityId = 1;
        fac.FacilityName = "Main Street";
        inv.FacilityList->SaveFacility(1, fac);
        store::tInventoryItem i;
        i.ItemID = 1;
        i.FacilityID = 1;
        i.ItemName = "Cola";
        inv.ItemList->SaveItem(1, i, 1);
        // The ledger makes the entry windows once its first activation opened it.
        ledger = std::make_unique<TfrmArvoInventoryLedger>(&inv);
        ledger->show();
        settle();
        // Hidden again so that only the window under test is on screen; every entryWindow factory
        // later asks this ledger for its window.
        ledger->hide();
    }
};

using Factory = std::function<std::unique_ptr<QWidget>(Store&)>;
// A window under test: name becomes the test-name suffix and make builds a fresh instance from the
// shared Store.
struct Window {
    std::string name;
    Factory make;
};
// gtest calls PrintTo when it prints a parameter in a failure message, so the window name is shown
// instead of raw bytes.
void PrintTo(const Window& w, std::ostream* os) { *os << w.name; }

// Factory for windows built with no arguments; the Store is ignored.
template <class W>
Factory plain() {
    return [](Store&) { return std::unique_ptr<QWidget>(std::make_unique<W>()); };
}
// Factory for windows whose constructor takes the store's inventory pointer.
template <class W>
Factory onInventory() {
    return [](Store& s) { return std::unique_ptr<QWidget>(std::make_unique<W>(&s.inv)); };
}
// Entry windows come from the shared ledger rather than a constructor, so they depend on the Store
// constructor having shown that ledger first.
Factory entryWindow(costing::EntryType type) {
    return [type](Store& s) { return std::unique_ptr<QWidget>(s.ledger->makeEntryWindow(type)); };
}
// Record maintenance windows come from makeRecordMaintWindow for the given entity, with the two
// trailing arguments null.
Factory recordMaint(maint::Entity e) {
    return [e](Store& s) { return std::unique_ptr<QWidget>(maint::makeRecordMaintWindow(e, &s.inv, nullptr, nullptr)); };
}
Factory recordFind(maint::Entity e) {
    return [e](Store& s) { return std::unique_ptr<QWidget>(std::make_unique<maint::RecordFindWindow>(e, &s.inv, nullptr)); };
}
Factory recordList(maint::Entity e) {
    return [e](Store& s) { return std::unique_ptr<QWidget>(std::make_unique<maint::RecordListWindow>(e, &s.inv, nullptr)); };
}

// Builds 22 named windows, then 3 per record entity (6 entities, 18 windows), then export and
// import for each of 7 transfer entities (14) plus print for the 6 that are not items: 60 in all;
// names must be unique and alphanumeric because gtest uses them as test names.
std::vector<Window> allWindows() {
    using costing::EntryType;
    using maint::Entity;
    std::vector<Window> w{
        {"Main", plain<TfrmArvoInventoryMain>()},
        {"Help", [](Store& s) { return std::unique_ptr<QWidget>(std::make_unique<TfrmArvoInventoryHelp>(&s.inv)); }},
        {"About", [](Store& s) { return std::unique_ptr<QWidget>(std::make_unique<TfrmArvoInventoryAbout>(&s.inv)); }},
        {"Progress", plain<TfrmProgress>()},
        {"Wait", plain<TfrmArvoInventoryWaitMessage>()},
        {"PollingResults", plain<textio::TfrmArvoInventoryPollingExportResults>()},
        {"Ledger", onInventory<TfrmArvoInventoryLedger>()},
        {"ReceiveOptions", plain<TfrmArvoInventoryLedgerReceiveOpt>()},
        {"TransferOptions", plain<TfrmArvoInventoryLedgerTransferOpt>()},
        {"CountFormOptions", plain<TfrmArvoInventoryPhysicalFormOpt>()},
        {"Receive", entryWindow(EntryType::Receive)},
        {"Sales", entryWindow(EntryType::Sales)},
        {"Adjust", entryWindow(EntryType::Adjust)},
        {"Transfer", entryWindow(EntryType::Transfer)},
        {"SuperTransfer", entryWindow(EntryType::SuperManualTransfer)},
        {"Physical", entryWindow(EntryType::Physical)},
        {"Maintenance", onInventory<maint::TfrmArvoInventoryMaintenance>()},
        {"ItemList", onInventory<maint::TfrmArvoInventoryItemList>()},
        {"ItemFind", onInventory<maint::TfrmArvoInventoryItemFind>()},
        {"ItemMaint",
         [](Store& s) {
             // Item maintenance is built with lists drawn from the store and loads item 1 of
             // facility 1, the record Store saved, so its fields hold text while they are
             // measured.
             auto w = std::make_unique<maint::TfrmArvoInventoryItemMaint>(&s.inv, maint::ItemMaintLists::build(s.inv),
                                                                          nullptr, true);
             w->LoadItem(1, 1);
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"ItemPrintOptions", plain<maint::TfrmArvoInventoryItemRptOpt>()},
        {"FacilitySelection", plain<maint::TfrmArvoInventoryGetFacility>()},
    };
    // Each entity yields three windows named by suffix, for example "VendorList", "VendorFind" and
    // "VendorMaint".
    const std::pair<const char*, Entity> entities[] = {{"Facility", Entity::Facility}, {"ItemType", Entity::ItemType},
                                                       {"Location", Entity::Location}, {"Vendor", Entity::Vendor},
                                                       {"Department", Entity::Department},
                                                       {"SuperItem", Entity::SuperItem}};
    for (auto [name, e] : entities) {
        w.push_back({std::string(name) + "List", recordList(e)});
        w.push_back({std::string(name) + "Find", recordFind(e)});
        w.push_back({std::string(name) + "Maint", recordMaint(e)});
    }
    // These use keys::Entity, a separate enum from maint::Entity, and include Item, which the list
    // above lacks.
    const std::pair<const char*, keys::Entity> transfers[] = {
        {"Facilities", keys::Entity::Facility}, {"Departments", keys::Entity::Department},
        {"Items", keys::Entity::Item},          {"ItemTypes", keys::Entity::ItemType},
        {"Locations", keys::Entity::Location},  {"SuperItems", keys::Entity::SuperItem},
        {"Vendors", keys::Entity::Vendor}};
    for (auto [name, e] : transfers) {
        w.push_back({std::string("Export") + name, [e](Store&) {
                         return std::unique_ptr<QWidget>(std::make_unique<maint::MasterExportWindow>(e, nullptr));
                     }});
        w.push_back({std::string("Import") + name, [e](Store&) {
                         return std::unique_ptr<QWidget>(std::make_unique<maint::MasterImportWindow>(e, nullptr));
                     }});
        // Items get no print window here; item printing options are in the list as
        // ItemPrintOptions.
        if (e != keys::Entity::Item)
            w.push_back({std::string("Print") + name, [e](Store&) {
                             return std::unique_ptr<QWidget>(std::make_unique<maint::MasterPrintOptionsWindow>(e, nullptr));
                         }});
    }
    return w;
}

// Texts cut at a widget's edge: what does not fit the width it was given.
std::vector<std::string> cutTexts(QWidget& window) {
    std::vector<std::string> cut;
    for (QWidget* c : window.findChildren<QWidget*>()) {
        // Hidden widgets are skipped, such as pages of tabs not shown, which the test checks after
        // making each page current.
        if (!c->isVisible()) continue;
        QString text;
        int need = 0;
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty() && !l->wordWrap() && l->pixmap().isNull()) {
            text = l->text();
            need = l->minimumSizeHint().width();
        } else if (auto* b = qobject_cast<QAbstractButton*>(c); b && !b->text().isEmpty() &&
                                                                 (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c) ||
                                                                  qobject_cast<QPushButton*>(c))) {
            text = b->text();
            need = b->minimumSizeHint().width();
        }
        // Widgets of other kinds leave text empty and are never reported.
        if (!text.isEmpty() && c->width() < need)
            cut.push_back(c->objectName().toStdString() + " \"" + text.toStdString() + "\"");
    }
    return cut;
}

class EveryWindow : public ::testing::TestWithParam<Window> {};

TEST_P(EveryWindow, ShowsItsCaptionAndEveryLabelWholeAtItsMinimumSize) {
    Store s;
    std::unique_ptr<QWidget> w = GetParam().make(s);
    ASSERT_TRUE(w);
    w->show();
    settle();
    // expandedTo takes the larger of the set minimum and the layout hint in each dimension: a
    // minimum of 0x0 with a hint of 300x200 gives 300x200.
    const QSize minimum = w->minimumSize().expandedTo(w->minimumSizeHint());
    // On failure the caption itself is printed, to show which window's title does not fit.
    EXPECT_GE(minimum.width(), captionWidth(*w)) << w->windowTitle().toStdString();
    w->resize(minimum);
    settle();
    // Comparing with an empty vector makes gtest print every cut text when the check fails.
    EXPECT_EQ(cutTexts(*w), std::vector<std::string>{});
    // The other pages of its tabs too.
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) {
            // Disabled pages are skipped, so only pages a user can open are measured.
            if (!tabs->isTabEnabled(i)) continue;
            tabs->setCurrentIndex(i);
            settle();
            EXPECT_EQ(cutTexts(*w), std::vector<std::string>{}) << tabs->tabText(i).toStdString();
        }
    w->hide();
}

// The name lambda gives each case a readable suffix, such as
// All/EveryWindow.ShowsItsCaptionAndEveryLabelWholeAtItsMinimumSize/VendorMaint.
INSTANTIATE_TEST_SUITE_P(All, EveryWindow, ::testing::ValuesIn(allWindows()),
                         [](const auto& info) { return info.param.name; });

// ---- Enter on a focused button -------------------------------------------------

// Tabs from the first field of the window until `button` has the focus.
void tabTo(QWidget& window, QAbstractButton* button) {
    // Presses Tab at most 60 times, each time on the widget with focus or, when none has it, on
    // the window; the assertion names the button when it was never reached.
    for (int i = 0; i < 60 && !button->hasFocus(); ++i) {
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f ? f : &window, Qt::Key_Tab);
    }
    ASSERT_TRUE(button->hasFocus()) << button->objectName().toStdString();
}

TEST(EnterOnAFocusedButton, PressesItInsteadOfTheWindowsOwnEnter) {
    Store s;
    // Both the main Return key and keypad Enter are tried, each round on freshly built windows.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "keypad Enter");
        // The find window runs its search on Enter; on Cancel, Enter cancels.
        maint::TfrmArvoInventoryItemFind find(&s.inv);
        find.show();
        QApplication::setActiveWindow(&find);
        settle();
        auto* cancel = test::child<QPushButton>(find, "btnCancel");
        tabTo(find, cancel);
        QTest::keyClick(cancel, key);
        settle();
        // A rejected, hidden dialog shows that Cancel was pressed; the empty message list shows no
        // search ran, since a search that finds nothing reports "No Items Found".
        EXPECT_EQ(find.result(), QDialog::Rejected);
        EXPECT_FALSE(find.isVisible());
        EXPECT_TRUE(s.env.ui().messages.empty()) << "no search ran";

        // The hub: Enter on a list's button opens that list.
        maint::TfrmArvoInventoryMaintenance hub(&s.inv);
        std::vector<QString> opened;
        // Replaces the hub's way of opening a dialog so that the test records each dialog's title.
        hub.showModal = [&](QDialog& d) { opened.push_back(d.windowTitle()); };
        hub.show();
        QApplication::setActiveWindow(&hub);
        settle();
        auto* vendors = test::child<QPushButton>(hub, "btnVendor");
        tabTo(hub, vendors);
        QTest::keyClick(vendors, key);
        // Exactly one dialog opened, and its title is "Vendors".
        EXPECT_EQ(opened, std::vector<QString>{"Vendors"});
    }
}

// Enter typed in a text box still belongs to the window: it runs the search instead of pressing a
// focused button.
TEST(EnterOnAFocusedButton, LeavesEnterInAFieldToTheWindow) {
    Store s;
    maint::TfrmArvoInventoryItemFind find(&s.inv);
    find.show();
    settle();
    auto* name = test::child<QLineEdit>(find, "edtItemName");
    name->setFocus();
    QTest::keyClicks(name, "Cola");
    QTest::keyClick(name, Qt::Key_Return);
    settle();
    // Checked before dereferencing: without a search there are no results to count.
    ASSERT_NE(find.results(), nullptr);
    // One row, because the only item saved by Store is "Cola".
    EXPECT_EQ(find.results()->rowCount(), 1);
    EXPECT_TRUE(find.isVisible());
}

}  // namespace
