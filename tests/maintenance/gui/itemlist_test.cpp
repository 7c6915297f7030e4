/*
 * Tests the item list window by driving it with keys and clicks. The fixture saves two facilities
 * and five items, then opens the window, and its helpers read the "N of M" counter, the current
 * row's item key and the shown order. Dialogs never block: each test swaps the window's showModal
 * hook for a lambda that fills in the find, filter or option dialog, so every command returns once
 * the scripted dialog is done. The last test starts from the main window and checks which list
 * window each maintenance hub command opens.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "app/Inventory.h"
#include "config/SettingsKeys.h"
#include "gui/TfrmArvoInventoryMain.h"
#include "maintenance/gui/ListTableModel.h"
#include "maintenance/gui/TfrmArvoInventoryItemFind.h"
#include "maintenance/gui/TfrmArvoInventoryItemList.h"
#include "maintenance/gui/TfrmArvoInventoryMaintenance.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "support/TestEnv.h"
#include "support/WidgetTest.h"

using namespace arvo;
using namespace arvo::maint;

namespace {

using test::child;
using test::settle;

// Members are built in declaration order, so env exists before inv reads its data directory. They
// are destroyed in reverse, so the window goes before the inventory it points to.
class ItemListWindow : public ::testing::Test {
protected:
    test::TestEnv env;
    tInventory inv{env.dataDir(), tInventory::Access::Command};
    // Created only in SetUp, after the records are saved, so the window's first query sees all
    // five items.
    std::unique_ptr<TfrmArvoInventoryItemList> w;

    void SetUp() override {
        for (int f : {1, 2}) {
            store::tInventoryFacility fac;
            fac.FacilityId = f;
            fac.FacilityName = "Store " + std::to_string(f);
            inv.FacilityList->SaveFacility(f, fac);
        }
        // The names hold an apostrophe, a percent sign and a near twin ("500 Off Soda"), which the
        // find and filter tests type to check that text is matched as written.
        struct Row {
            double id;
            int facility;
            const char* name;
            const char* price1;
        } rows[] = {{1, 1, "O'Brien Ale", "3"}, {2, 1, "50% Off Soda", "1"}, {3, 2, "500 Off Soda", "2"},
                    {4, 2, "Cola", "5"},        {5, 1, "Mints", "4"}};
        // Items 1, 2 and 5 go to facility 1 and items 3 and 4 to facility 2, which gives the
        // expected opening order 1, 2, 5, 3, 4: by facility, then by item ID.
        for (const Row& r : rows) {
            store::tInventoryItem i;
            i.ItemID = r.id;
            i.FacilityID = r.facility;
            i.ItemName = r.name;
            i.Price1 = Money::parse(r.price1);
            inv.ItemList->SaveItem(r.facility, i, r.id);
        }
        w = std::make_unique<TfrmArvoInventoryItemList>(&inv);
        w->show();
        settle();
    }

    // Joins the two counter boxes so expectations read like the window, e.g. "2 of 5".
    QString counter() {
        return child<QLineEdit>(*w, "edtRecNo")->text() + " of " + child<QLineEdit>(*w, "edtRecCount")->text();
    }
    // The first key column holds the item ID as a double. std::get throws if the model stores
    // another alternative there.
    double currentItem() { return std::get<double>(w->model()->key(w->currentRow())[0]); }
    std::vector<int> shownItems() {
        std::vector<int> out;
        // Walks every model row in display order and casts the IDs to int so whole lists compare
        // directly.
        for (int r = 0; r < w->model()->rowCount(); ++r) out.push_back(static_cast<int>(std::get<double>(w->model()->key(r)[0])));
        return out;
    }
    // The find (or filter) window answers with a name typed, Enter, and OK.
    void answerFindWith(const QString& name, bool clickOk = true) {
        // Captures by value because the lambda outlives this call. The QString is copied, not the
        // caller's reference.
        w->showModal = [=](QDialog& d) {
            auto* edt = child<QLineEdit>(d, "edtItemName");
            QTest::keyClicks(edt, name);
            // Return runs the search inside the dialog, and only then is OK clicked. Passing
            // clickOk false leaves the dialog to close without accepting.
            QTest::keyClick(edt, Qt::Key_Return);
            if (clickOk) QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        };
    }
    // Narrows the column to 60 px and scrolls it into view so the click point, 5 px into the
    // section and 5 px down, falls on that header. For example, a section starting at x=120 gets
    // clicked at (125, 5).
    void clickTitle(const char* field) {
        QHeaderView* h = child<QTableView>(*w, "grdItems")->horizontalHeader();
        int col = w->model()->column(field);
        h->resizeSection(col, 60);
        child<QTableView>(*w, "grdItems")->scrollTo(w->model()->index(0, col));
        settle();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 5, 5));
    }
};

TEST_F(ItemListWindow, OpensInFacilityOrderWithTheCounterAndOnlyWorkingCommands) {
    EXPECT_EQ(w->windowTitle(), "Item List");
    EXPECT_EQ(shownItems(), (std::vector<int>{1, 2, 5, 3, 4}));
    EXPECT_EQ(counter(), "1 of 5");
    // Ctrl+End moves the grid's current row to the last record, and the counter follows the
    // current row.
    QTest::keyClick(child<QTableView>(*w, "grdItems"), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(counter(), "5 of 5");
    for (const char* on : {"btnFind", "btnFilter", "btnUpdatePrices", "btnImport", "btnExport", "btnClose", "btnNew",
                           "btnMaintain", "btnDuplicate", "btnPrintPreview"})
        EXPECT_TRUE(child<QPushButton>(*w, on)->isEnabled()) << on;
}

// The lower-case "o'brien" still finds "O'Brien Ale". Ctrl+F and the Find button open the same
// dialog.
TEST_F(ItemListWindow, FindTakesTheTypedTextLiterallyAndMovesTheGrid) {
    answerFindWith("o'brien");
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(currentItem(), 1);
    answerFindWith("50%");
    QTest::mouseClick(child<QPushButton>(*w, "btnFind"), Qt::LeftButton);
    EXPECT_EQ(currentItem(), 2);
    EXPECT_EQ(counter(), "2 of 5");
    // A successful find raises no message box.
    EXPECT_TRUE(env.ui().messages.empty());
}

// A typed double quote finds nothing. OK stays disabled, so the dialog ends without accepting, and
// the grid keeps item 1.
TEST_F(ItemListWindow, FindWithNoResultSaysSoAndKeepsOkDisabled) {
    bool okEnabled = true;
    w->showModal = [&](QDialog& d) {
        auto* edt = child<QLineEdit>(d, "edtItemName");
        QTest::keyClicks(edt, "12\"");
        QTest::keyClick(edt, Qt::Key_Return);
        okEnabled = child<QPushButton>(d, "btnOK")->isEnabled();
    };
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(env.ui().texts(), std::vector<std::string>{"No Items Found"});
    EXPECT_EQ(currentItem(), 1);
}

TEST_F(ItemListWindow, FilterKeepsOnlyMatchesAndSortKeepsTheFilter) {
    answerFindWith("soda");
    // Ctrl+T opens the same dialog as a filter, and the grid then holds only the two "Soda" items.
    QTest::keyClick(w.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(shownItems(), (std::vector<int>{2, 3}));
    EXPECT_EQ(counter(), "1 of 2");

    // The first title click sorts ascending by Price1, and the second click reverses it. Item 2
    // moves from row 0 to row 1 but stays current.
    clickTitle("Price1");
    EXPECT_EQ(shownItems(), (std::vector<int>{2, 3}));  // 1.00, 2.00
    clickTitle("Price1");
    EXPECT_EQ(shownItems(), (std::vector<int>{3, 2}));
    EXPECT_EQ(currentItem(), 2);  // the sort keeps the current item

    // An item outside the filter is reported, and the grid stays.
    answerFindWith("cola");
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(env.ui().texts(), std::vector<std::string>{"Item 4 not in current list"});
    EXPECT_EQ(currentItem(), 2);
}

// Item 4 gets cost 75 and percent 25, and Margin is on. Ctrl+R then sets Price1 to 75 / (1 − 0.25)
// = 100.
TEST_F(ItemListWindow, UpdatePricesRepricesTheListAndShowsTheNewPrices) {
    auto i = *inv.ItemList->GetItem(2, 4);
    i.DefaultCost = Money::parse("75");
    i.ProfitPercent1 = Money::parse("25");
    inv.ItemList->SaveItem(2, i, 4);
    keys::write(keys::Margin, true);
    QTest::keyClick(w.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(inv.ItemList->GetItem(2, 4)->Price1.toString(), "100.0000");
    EXPECT_EQ(inv.ItemList->GetItem(1, 1)->Price1.toString(), "3.0000");  // no percentage: unchanged
    // The model key is (ItemID as double, FacilityID as int64), and rowOf finds the grid row
    // showing item 4 of facility 2.
    int row = *w->model()->query().rowOf({db::Value(4.0), db::Value(std::int64_t{2})});
    // The grid shows two decimals ("100.00"), while the stored Money prints four ("100.0000").
    EXPECT_EQ(w->model()->data(w->model()->index(row, w->model()->column("Price1"))).toString(), "100.00");
}

TEST_F(ItemListWindow, ExportAndImportRoundTripThroughTheOptionWindows) {
    const std::string file = (env.root() / "items.csv").string();
    // Only the export and import option dialogs have rbCustom. They are given a custom file name
    // and OK, and any other dialog returns unanswered.
    w->showModal = [&](QDialog& d) {
        if (!d.findChild<QRadioButton*>("rbCustom")) return;  // the results window
        d.show();
        QTest::mouseClick(child<QRadioButton>(d, "rbCustom"), Qt::LeftButton);
        auto* name = child<QLineEdit>(d, "edtFileName");
        name->clear();
        QTest::keyClicks(name, QString::fromStdString(file));
        QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
    };
    QTest::keyClick(w.get(), Qt::Key_E, Qt::ControlModifier);
    // If the file is missing, the message texts shown so far are printed.
    ASSERT_TRUE(std::filesystem::exists(file)) << ::testing::PrintToString(env.ui().texts());
    EXPECT_NE(test::readFile(file).find("50% Off Soda"), std::string::npos);

    // Items 2 and 3 are deleted straight from the store, so only the import can bring them back.
    for (auto [f, id] : {std::pair{1, 2.0}, std::pair{2, 3.0}}) inv.ItemList->DeleteItem(f, id);
    QTest::keyClick(w.get(), Qt::Key_I, Qt::ControlModifier);
    // After the import the window lists all five items again.
    EXPECT_EQ(counter(), "1 of 5");
    EXPECT_EQ(inv.ItemList->GetItem(1, 2)->ItemName, "50% Off Soda");
    EXPECT_EQ(inv.ItemList->GetItem(1, 2)->Price1.toString(), "1.0000");
}

// Checks that a large list is read by pages: 3000 bulk items are added to facility 1 inside one
// transaction.
TEST_F(ItemListWindow, ScrollingToTheEndReadsOnlyTheLastPage) {
    auto& items = *inv.ItemList;
    {
        db::Transaction tx(*items.GetTable());
        for (int n = 0; n < 3000; ++n) {
            store::tInventoryItem i;
            i.ItemID = 1000 + n;
            i.FacilityID = 1;
            i.ItemName = "Bulk";
            items.access().save({{"ItemID", db::Value(i.ItemID)}, {"FacilityID", db::Value(std::int64_t{1})}},
                                [&](store::RowWriter& row) { i.WriteToDB(row); });
        }
        tx.commit();
    }
    // A separate model over only the key columns, using the item list's own order.
    auto query = std::make_unique<ListQuery>(*items.GetTable(), items.definition(),
                                             std::vector<std::string>{"ItemID", "FacilityID"}, itemListOrder());
    ListTableModel m(std::move(query));
    QTableView view;
    view.setModel(&m);
    view.resize(600, 300);
    view.show();
    settle();
    // The row count covers all 3005 rows even though few pages have been read.
    EXPECT_EQ(m.rowCount(), 3005);
    view.scrollToBottom();
    settle();
    // Jumping to the bottom may read at most three pages, not every page before it.
    EXPECT_LE(m.pagesRead(), 3);
    // Facility 2 sorts after facility 1's bulk IDs 1000–3999, so item 4 is last.
    EXPECT_EQ(std::get<double>(m.key(3004)[0]), 4);  // facility 2's last item ends the list
}

// The main window's hook records each dialog title. When the dialog is the hub, the hub gets its
// own hook that only records the list windows it opens.
TEST(MaintenanceHub, MainWindowOpensTheHubAndEachCommandItsListWindow) {
    test::TestEnv env;
    TfrmArvoInventoryMain main;
    std::vector<std::string> opened;
    main.showModal = [&](QDialog& d) {
        opened.push_back(d.windowTitle().toStdString());
        auto* hub = qobject_cast<TfrmArvoInventoryMaintenance*>(&d);
        if (!hub) return;
        // Captures opened by reference. This is safe because the main window's modal call runs
        // before the test body ends.
        hub->showModal = [&](QDialog& list) { opened.push_back(list.windowTitle().toStdString()); };
        hub->show();
        settle();
        // Ctrl+F, I, T, V and N open Facilities, Item List, Item Type List, Vendors and Locations,
        // in that order.
        for (Qt::Key k : {Qt::Key_F, Qt::Key_I, Qt::Key_T, Qt::Key_V, Qt::Key_N})
            QTest::keyClick(hub, k, Qt::ControlModifier);
        for (const char* b : {"btnDepartments", "btnSuperItem"})
            QTest::mouseClick(child<QPushButton>(*hub, b), Qt::LeftButton);
        // Ctrl+L closes the hub, which the next check sees as hidden.
        QTest::keyClick(hub, Qt::Key_L, Qt::ControlModifier);
        EXPECT_FALSE(hub->isVisible());
    };
    main.show();
    settle();
    QTest::keyClick(&main, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(opened, (std::vector<std::string>{"Maintenance", "Facilities", "Item List", "Item Type List", "Vendors",
                                                "Locations", "Department List", "Super Items"}));
}

}  // namespace
