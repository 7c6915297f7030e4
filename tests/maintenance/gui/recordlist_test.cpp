/*
 * Tests the list windows shared by six kinds of record (facility, item type, location, vendor,
 * department, super item) with one parameterized fixture. addRecords saves three records per kind,
 * with an apostrophe and a percent sign in the names, and makeWindow picks the matching window
 * class. Each test drives the window with keys and clicks, and swaps showModal to script its
 * dialogs. Further tests check that export options store their field choices in settings, that
 * facility print options choose the preview layout, the print-option shortcuts, and that closing
 * the item type list copies changed types into items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/Inventory.h"
#include "config/SettingsKeys.h"
#include <filesystem>
#include "maintenance/gui/ListTableModel.h"
#include "maintenance/gui/MasterPrintWindows.h"
#include "maintenance/gui/MasterTransferWindows.h"
#include "report/gui/ReportPreview.h"
#include "textio/gui/TfrmArvoInventoryPollingExportResults.h"
#include "maintenance/gui/RecordFindWindow.h"
#include "maintenance/gui/RecordListWindow.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/ItemTypeList.h"
#include "store/LocationList.h"
#include "store/SuperItemList.h"
#include "store/VendorList.h"
#include "support/TestEnv.h"
#include "support/WidgetTest.h"

using namespace arvo;
using namespace arvo::maint;

namespace arvo::maint {
// Cases print as the entity's word ("Facility", "SuperItem").
void PrintTo(Entity e, std::ostream* os) {
    // Removes spaces from the entity's word so a printed case is one token. The name generator at
    // the end does the same, since gtest test names must be alphanumeric.
    std::string w = entityInfo(e).word;
    w.erase(std::remove(w.begin(), w.end(), ' '), w.end());
    *os << w;
}
}  // namespace arvo::maint

namespace {

using test::child;
using test::settle;

// Saves records 1 to 3 of one kind, named in order "Alpha O'Neil", "Beta 50%" and "Gamma".
void addRecords(tInventory& inv, Entity e) {
    const char* names[] = {"Alpha O'Neil", "Beta 50%", "Gamma"};
    for (int n = 1; n <= 3; ++n) {
        const std::string name = names[n - 1];
        switch (e) {
            // Facility and super item records are brace-built from just their ID and name.
            case Entity::Facility: inv.FacilityList->SaveFacility(n, {n, name}); break;
            case Entity::Vendor: {
                store::tInventoryVendor v;
                v.VendorId = n;
                v.VendorName = name;
                inv.VendorList->SaveVendor(n, v);
                break;
            }
            case Entity::Location: {
                store::tInventoryLocation l;
                l.LocationId = n;
                l.LocationName = name;
                inv.LocationList->SaveLocation(n, l);
                break;
            }
            case Entity::Department: {
                store::tInventoryDepartment d;
                d.DepartmentID = n;
                d.DepartmentName = name;
                inv.DepartmentList->SaveDepartment(n, d);
                break;
            }
            case Entity::ItemType: {
                store::tInventoryItemType t;
                t.ItemTypeID = n;
                t.ItemTypeName = name;
                inv.ItemTypeList->SaveItemType(n, t);
                break;
            }
            case Entity::SuperItem: inv.SuperItemList->SaveSuperItem(n, {n, name}); break;
        }
    }
}

// Maps each entity to its own list window class behind the common RecordListWindow base.
std::unique_ptr<RecordListWindow> makeWindow(Entity e, tInventory* inv) {
    switch (e) {
        case Entity::Facility: return std::make_unique<TfrmArvoInventoryFacilityList>(inv);
        case Entity::ItemType: return std::make_unique<TfrmArvoInventoryItemTypeList>(inv);
        case Entity::Location: return std::make_unique<TfrmArvoInventoryLocationList>(inv);
        case Entity::Vendor: return std::make_unique<TfrmArvoInventoryVendorList>(inv);
        case Entity::Department: return std::make_unique<TfrmArvoInventoryDepartmentList>(inv);
        case Entity::SuperItem: return std::make_unique<TfrmArvoInventorySuperItemList>(inv);
    }
    return nullptr;
}

class RecordListWindows : public ::testing::TestWithParam<Entity> {
protected:
    test::TestEnv env;
    tInventory inv{env.dataDir(), tInventory::Access::Command};
    std::unique_ptr<RecordListWindow> w;

    // The records exist before the window is built, so it opens on "1 of 3".
    void SetUp() override {
        addRecords(inv, GetParam());
        w = makeWindow(GetParam(), &inv);
        w->show();
        settle();
    }
    QString counter() {
        return child<QLineEdit>(*w, "edtRecNo")->text() + " of " + child<QLineEdit>(*w, "edtRecCount")->text();
    }
    // integerValue reads the first key column as an integer, so one helper serves every kind of
    // record.
    std::int64_t current() { return integerValue(w->model()->key(w->currentRow())[0]); }
    void answerFindWith(const QString& name) {
        // The record find dialog takes its text in edtContains1. The lambda captures by value
        // because it outlives this call.
        w->showModal = [=](QDialog& d) {
            auto* edt = child<QLineEdit>(d, "edtContains1");
            QTest::keyClicks(edt, name);
            QTest::keyClick(edt, Qt::Key_Return);
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        };
    }
};

TEST_P(RecordListWindows, OpenWithCaptionCounterAndWorkingCommands) {
    // The caption comes from the same entity table the window uses.
    EXPECT_EQ(w->windowTitle().toStdString(), entityInfo(GetParam()).listCaption);
    EXPECT_EQ(counter(), "1 of 3");
    for (const char* on : {"btnNew", "btnMaintain", "btnDuplicate", "btnDelete", "btnFind", "btnFilter",
                           "btnPrintPreview", "btnClose"})
        EXPECT_TRUE(child<QPushButton>(*w, on)->isEnabled()) << on;
}

TEST_P(RecordListWindows, FindAndFilterTakeTheTextLiterally) {
    answerFindWith("50%");
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    // "50%" lands on record 2, "Beta 50%", and the counter follows.
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(counter(), "2 of 3");
    answerFindWith("o'neil");
    // The filter keeps only "Alpha O'Neil", and the lower-case text still matches it.
    QTest::keyClick(w.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(counter(), "1 of 1");
    answerFindWith("gamma");
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    // Gamma is outside the filter, so find reports it and does not move the grid.
    EXPECT_EQ(env.ui().texts(), std::vector<std::string>{std::string(entityInfo(GetParam()).word) + "3 not in current list"});
}

TEST_P(RecordListWindows, DeleteAsksAndKeepsTheRecordNumber) {
    // Down moves to record 2 before the delete.
    QTest::keyClick(child<QTableView>(*w, "grdRecords"), Qt::Key_Down);
    env.ui().answers = {Mr::No};
    QTest::mouseClick(child<QPushButton>(*w, "btnDelete"), Qt::LeftButton);
    // Answering No keeps the record and its position.
    EXPECT_EQ(counter(), "2 of 3");
    env.ui().answers = {Mr::Yes};
    QTest::keyClick(w.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(counter(), "2 of 2");
    // After deleting record 2, the current position stays at 2, now holding record 3.
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(env.ui().texts(), (std::vector<std::string>{"Are you sure you want to delete the entire record?",
                                                           "Are you sure you want to delete the entire record?"}));
    // The last record: the number follows it back.
    QTest::keyClick(w.get(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(w.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(counter(), "0 of 0");
    // With no records left, Delete is disabled.
    EXPECT_FALSE(child<QPushButton>(*w, "btnDelete")->isEnabled());
}

TEST_P(RecordListWindows, ExportAndImportRoundTripThroughTheOptionWindows) {
    const std::string file = (env.root() / "out.txt").string();
    bool cancel = true;
    std::vector<std::string> results;
    // The results window's text is collected. Any other dialog is an option window, rejected while
    // cancel is set and otherwise given a custom file.
    w->showModal = [&](QDialog& d) {
        if (auto* r = qobject_cast<textio::TfrmArvoInventoryPollingExportResults*>(&d)) {
            results.push_back(r->text().toStdString());
            return;
        }
        // d.reject() returns void, so the call can be returned directly.
        if (cancel) return d.reject();
        d.show();
        QTest::mouseClick(child<QRadioButton>(d, "rbCustom"), Qt::LeftButton);
        auto* name = child<QLineEdit>(d, "edtFileName");
        name->clear();
        QTest::keyClicks(name, QString::fromStdString(file.substr(0, file.size() - 4)));  // ".txt" is added
        QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
    };
    QTest::keyClick(w.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(std::filesystem::exists(file));  // cancelled: nothing written
    cancel = false;
    QTest::mouseClick(child<QPushButton>(*w, "btnExport"), Qt::LeftButton);
    ASSERT_TRUE(std::filesystem::exists(file)) << ::testing::PrintToString(env.ui().texts())
                                                << ::testing::PrintToString(results);
    EXPECT_NE(test::readFile(file).find("Alpha O'Neil"), std::string::npos);

    // Three Yes answers delete all three records, which empties the list before the import.
    env.ui().answers = {Mr::Yes, Mr::Yes, Mr::Yes};
    for (int n = 0; n < 3; ++n) QTest::keyClick(w.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(counter(), "0 of 0");
    QTest::keyClick(w.get(), Qt::Key_I, Qt::ControlModifier);
    // The import brings back all three records, and find still lands on record 2.
    EXPECT_EQ(counter(), "1 of 3");
    answerFindWith("50%");
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(current(), 2);
    const auto texts = env.ui().texts();
    ASSERT_GE(texts.size(), 2u);
    // rfind with position 0 checks that the first message starts with "Completed exporting ", and
    // the last checks for "Completed importing ".
    EXPECT_EQ(texts.front().rfind("Completed exporting ", 0), 0u) << texts.front();
    EXPECT_EQ(texts.back().rfind("Completed importing ", 0), 0u) << texts.back();
}

// Checks the facility export options and what they store in settings.
TEST(ExportOptions, TheDefaultChoiceStoresTheWholeTableAndTheCustomChoiceTheBoxes) {
    test::TestEnv env;
    TfrmArvoInventoryFacilityExport w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "Export Facilities");
    // Under the default choice the field boxes are disabled.
    EXPECT_FALSE(w.fieldBox("FacilityName")->isEnabled());
    QTest::mouseClick(child<QRadioButton>(w, "rbCustom"), Qt::LeftButton);
    // Even after Clear All and ticking City, the stored value still has the ID and name bits set.
    QTest::mouseClick(child<QPushButton>(w, "btnClearAll"), Qt::LeftButton);
    w.fieldBox("City")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(w, "btnOK"), Qt::LeftButton);
    const auto k = keys::entityKeys(keys::Entity::Facility);
    // FacilityID (0), FacilityName (1) and City (6).
    EXPECT_EQ(keys::read(k.ExportFields), 0b1000011);
    // The custom choice stores export type 1.
    EXPECT_EQ(keys::read(k.ExportType), 1);

    // A second window reloads the stored choice, so City is ticked and Zip is not.
    TfrmArvoInventoryFacilityExport again;
    again.show();
    EXPECT_TRUE(again.fieldBox("City")->isChecked());
    EXPECT_FALSE(again.fieldBox("Zip")->isChecked());
    QTest::mouseClick(child<QRadioButton>(again, "rbDefault"), Qt::LeftButton);
    child<QCheckBox>(again, "chkDontShow")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(again, "btnOK"), Qt::LeftButton);
    // The default choice replaces the field mask, and the file name is reset to its default.
    EXPECT_EQ(keys::read(k.ExportFields), 131071);
    EXPECT_EQ(keys::read(k.ExportFileName), k.ExportFileName.def);
    // "Don't show" clears the flag that shows the options window.
    EXPECT_FALSE(keys::read(k.ExportShow));
}

TEST(FacilityListPrint, TheOptionWindowChoosesTheLayoutAndCancelPrintsNothing) {
    test::TestEnv env;
    tInventory inv{env.dataDir(), tInventory::Access::Command};
    addRecords(inv, Entity::Facility);
    TfrmArvoInventoryFacilityList w(&inv);
    w.show();
    settle();
    // Each test step sets choose to answer the options window differently.
    std::function<void(MasterPrintOptionsWindow&)> choose;
    // The number of detail lines in each preview's layout. An empty list means nothing was
    // printed.
    std::vector<std::size_t> previews;  // detail lines of each preview's layout
    w.showModal = [&](QDialog& d) {
        if (auto* p = qobject_cast<ReportPreview*>(&d)) {
            EXPECT_EQ(p->report().rows.rows.size(), 3u);
            previews.push_back(p->report().layout.detail.lines.size());
            return;
        }
        // Every dialog other than the preview is treated as the options window.
        auto& opt = static_cast<MasterPrintOptionsWindow&>(d);
        opt.show();
        opt.activateWindow();
        // The window is activated and waited on so the clicks reach it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&opt));
        choose(opt);
    };
    choose = [](MasterPrintOptionsWindow& d) { QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton); };
    // Cancel ends the print before any preview opens.
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(previews.empty());

    choose = [](MasterPrintOptionsWindow& d) {
        QTest::mouseClick(child<QPushButton>(d, "btnClearAll"), Qt::LeftButton);
        d.fieldBox(10)->setChecked(true);  // Phone
        d.fieldBox(15)->setChecked(true);  // Comment 2
        QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
    };
    QTest::mouseClick(child<QPushButton>(w, "btnPrintPreview"), Qt::LeftButton);
    EXPECT_EQ(previews, std::vector<std::size_t>{3});  // name, one row of slots, one comment
    // Only bits 10 (Phone) and 15 (Comment 2) are stored.
    EXPECT_EQ(keys::read(keys::entityKeys(keys::Entity::Facility).PrintFields), (1 << 10) | (1 << 15));

    choose = [](MasterPrintOptionsWindow& d) {
        QTest::mouseClick(child<QPushButton>(d, "btnSelectAll"), Qt::LeftButton);
        child<QCheckBox>(d, "chkDontShow")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        // Select All with OK returns AllFields instead of Accepted.
        EXPECT_EQ(d.result(), MasterPrintOptionsWindow::AllFields);
    };
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(previews, (std::vector<std::size_t>{3, 10}));  // all fields: name, six rows of slots, three comments
    // Not shown again: the stored fields decide.
    choose = [](MasterPrintOptionsWindow&) { ADD_FAILURE() << "the option window was shown"; };
    // With "Don't show" stored, Ctrl+P goes straight to a third preview built from the stored
    // fields.
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(previews.size(), 3u);
}

// Ctrl+R clears the boxes, Ctrl+S selects them all, and Ctrl+L cancels. Box 3 is used as a sample
// box.
TEST(PrintOptions, ShortcutsSelectClearAndCancel) {
    test::TestEnv env;
    TfrmArvoInventoryVendorRptOpt d;
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(&d, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(d.fieldBox(3)->isChecked());
    QTest::keyClick(&d, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(d.fieldBox(3)->isChecked());
    QTest::keyClick(&d, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
}

// Item type 2 gets department 7 and is marked Changed. Item 5 of that type keeps department 0
// until the list window closes.
TEST(ItemTypeListWindow, ClosingCopiesAChangedTypeIntoItsItems) {
    test::TestEnv env;
    tInventory inv{env.dataDir(), tInventory::Access::Command};
    addRecords(inv, Entity::ItemType);
    auto t = *inv.ItemTypeList->GetItemType(2);
    t.DepartmentID = 7;
    t.Changed = true;
    inv.ItemTypeList->SaveItemType(2, t);
    store::tInventoryItem i;
    i.ItemID = 5;
    i.FacilityID = 1;
    i.ItemTypeID = 2;
    inv.ItemList->SaveItem(1, i, 5);
    TfrmArvoInventoryItemTypeList w(&inv);
    w.show();
    settle();
    EXPECT_EQ(inv.ItemList->GetItem(1, 5)->DepartmentID, 0);
    QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(w.isVisible());
    // Closing the list copies the type's department into item 5 and clears the type's Changed
    // mark.
    EXPECT_EQ(inv.ItemList->GetItem(1, 5)->DepartmentID, 7);
    EXPECT_FALSE(inv.ItemTypeList->GetItemType(2)->Changed);
}

// Runs every RecordListWindows test once for each of the six kinds. Each test is named after the
// entity's word with spaces removed.
INSTANTIATE_TEST_SUITE_P(Entities, RecordListWindows,
                         ::testing::Values(Entity::Facility, Entity::ItemType, Entity::Location, Entity::Vendor,
                                           Entity::Department, Entity::SuperItem),
                         [](const auto& info) {
                             std::string w = entityInfo(info.param).word;
                             w.erase(std::remove(w.begin(), w.end(), ' '), w.end());
                             return w;
                         });

}  // namespace
