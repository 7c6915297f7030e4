// The ledger window and the entry windows, driven with keys and mouse
// clicks: entries posted, cancelled, viewed and re-dated, the questions
// about recalculation and the snapshot roll.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <deque>
#include <functional>
#include <tuple>

#include "config/CostingSystem.h"
#include "app/Inventory.h"
#include "gui/TfrmArvoInventoryMain.h"
#include "controls/TBrellinEdit.h"
#include "costing/Ledger.h"
#include "costing/Recalculate.h"
#include "config/SettingsKeys.h"
#include "costing/StateDump.h"
#include "entry/gui/LedgerTableModel.h"
#include "entry/gui/TfrmArvoInventoryLedger.h"
#include "entry/gui/TfrmArvoInventoryLedgerAdjust.h"
#include "entry/gui/TfrmArvoInventoryLedgerReceive.h"
#include "entry/gui/TfrmArvoInventoryLedgerSales.h"
#include "entry/gui/TfrmArvoInventoryLedgerSuperTransfer.h"
#include "entry/gui/TfrmArvoInventoryLedgerTransfer.h"
#include "entry/gui/TfrmArvoInventoryPhysical.h"
#include "entry/gui/TfrmArvoInventoryPhysicalFormOpt.h"
#include "maintenance/gui/TfrmArvoInventoryItemMaint.h"
#include "report/gui/ReportPreview.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/SuperItemList.h"
#include "support/TestEnv.h"
#include "ui_TfrmArvoInventoryLedger.h"
#include "ui_TfrmArvoInventoryLedgerAdjust.h"
#include "ui_TfrmArvoInventoryLedgerReceive.h"
#include "ui_TfrmArvoInventoryLedgerSales.h"
#include "ui_TfrmArvoInventoryLedgerSuperTransfer.h"
#include "ui_TfrmArvoInventoryLedgerTransfer.h"
#include "ui_TfrmArvoInventoryPhysical.h"
#include "ui_TfrmArvoInventoryPhysicalFormOpt.h"

using namespace arvo;
using namespace arvo::costing;

namespace {

// Three rounds of processEvents, so events posted while the previous round ran are handled too.
void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Shows and activates the window and waits for it, so key clicks reach it. An ASSERT failure
// leaves only this helper.
void activate(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    settle();
}

// Types into a numeric field and leaves it with Tab.
void type(TBrellinEdit* e, const QString& text) {
    // Focus comes first, so the closing Tab moves focus out and the field's leave handling runs.
    e->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

// On the button's left part, where a check box or a radio button has its mark.
void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2)); }

// A store with two facilities and three items; item 100 at facility 1
// starts at -4 (sold before it was ever received).
struct Store {
    // env is built before inv and destroyed after it, by declaration order.
    test::TestEnv env;
    std::unique_ptr<tInventory> inv = std::make_unique<tInventory>();

    // Sets FIFO and saves facilities 1 Main and 2 North and the items. It then posts a sale of 4
    // of item 100 at facility 1 with no receipt before it. That sale is the one entry every test
    // starts with.
    Store() {
        setCostingSystem(Costing::FIFO);
        for (int f : {1, 2}) {
            store::tInventoryFacility x;
            x.FacilityId = f;
            x.FacilityName = f == 1 ? "Main" : "North";
            inv->FacilityList->SaveFacility(f, x);
        }
        // Each item gets MfgsID "M-" plus its whole number ("M-100" for item 100) and SalesUnit 1.
        // status defaults to 0.
        auto item = [&](double id, int f, const char* name, int status = 0) {
            store::tInventoryItem x;
            x.ItemID = id;
            x.FacilityID = f;
            x.ItemName = name;
            x.MfgsID = "M-" + std::to_string(static_cast<int>(id));
            x.SalesUnit = 1;
            x.ItemStatus = status;
            inv->ItemList->SaveItem(f, x, id);
        };
        item(100, 1, "Widget");
        item(100, 2, "Widget");
        item(200, 1, "Gadget");
        // Status 2 is what the windows here treat as dead: such an item is refused on receipt and
        // left off the count form.
        item(300, 1, "Old Stock", 2);
        SalesLine s;
        s.ItemID = 100;
        s.FacilityID = 1;
        s.SalesQty = 4;
        post(EntryType::Sales, makeTimestamp(2020, 1, 1, 9), s);
        // Clears whatever the ui recorded during setup, so texts() starts empty in each test.
        env.ui().messages.clear();
    }

    // Each call builds its own LedgerService on the inventory, creates the header at `at`, adds
    // the one line and commits. It returns the new entry's id.
    std::int64_t post(EntryType type, Timestamp at, const LedgerLine& line) {
        LedgerService ledger(*inv);
        auto h = ledger.createEntry(type, std::nullopt, at);
        ledger.addLine(h.LedgerID, line);
        commitAndMark(ledger, h.LedgerID);
        return h.LedgerID;
    }
    std::int64_t receive(double item, int facility, double q, const char* amount, Timestamp at) {
        ReceiveLine r;
        r.ItemID = item;
        r.Facility = facility;
        r.ReceiveQ = q;
        r.TotalAmount = Money::parse(amount);
        return post(EntryType::Receive, at, r);
    }
    // Dereferences GetItem's result, so the item must exist at that facility.
    double qty(double item, int facility) { return inv->ItemList->GetItem(facility, item)->QuantityOnHand; }
    // Counts the stored entries through a fresh LedgerService; the store starts at 1.
    std::int64_t entries() {
        LedgerService ledger(*inv);
        return ledger.count();
    }
    std::vector<std::string> texts() { return env.ui().texts(); }
};

// The ledger window with a queue of scripts, one per window it opens.
struct LedgerDriver {
    TfrmArvoInventoryLedger w;
    // Scripts are taken front first, one per window opened through showModal.
    std::deque<std::function<void(QDialog&)>> scripts;
    // The title of every window opened, scripted or not.
    std::vector<QString> opened;

    explicit LedgerDriver(tInventory& inv) : w(&inv) {
        // Scripts are consumed in the order windows open, including windows opened from inside a
        // scripted one, such as a print preview. With the queue empty, the window is recorded but
        // not shown and 0 is returned, the value of QDialog::Rejected. Otherwise the window is
        // activated so keys reach it, the script runs, pending events are handled, and the
        // window's own result is returned.
        w.showModal = [this](QDialog& d) {
            opened.push_back(d.windowTitle());
            if (scripts.empty()) return 0;
            auto script = std::move(scripts.front());
            scripts.pop_front();
            activate(d);
            script(d);
            settle();
            return d.result();
        };
        // The ledger window is shown and active before any test presses a key on it.
        activate(w);
        settle();
    }
    Ui::TfrmArvoInventoryLedger* ui() { return w.form(); }
};

// Scripts for the option windows.
std::function<void(QDialog&)> pressOK() {
    // Clicks in the first QDialogButtonBox found in the window, so the window must have one.
    return [](QDialog& d) { click(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)); };
}
std::function<void(QDialog&)> pressCancel() {
    return [](QDialog& d) { click(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)); };
}

template <class W>
auto& formOf(QDialog& d) {
    // The dialog must really be a W; the static_cast does not check.
    return *static_cast<W&>(d).form();
}

// Enters one receive line: item, quantity, amount, Add.
void receiveLine(QDialog& d, const QString& item, const QString& qty, const QString& amount) {
    // The item goes in first and is left with Tab, so the panel has loaded it before the quantity
    // and amount are typed.
    auto& f = formOf<TfrmArvoInventoryLedgerReceive>(d);
    type(f.edtItemID, item);
    type(f.edtReceiveQty, qty);
    type(f.edtTotalAmount, amount);
    click(f.btnAdd);
}

// The rows a preview shows: each row's cells in `columns`, as text.
std::vector<std::string> previewRows(QDialog& d, const std::vector<std::string>& columns) {
    // Each row's cells in the named columns are formatted as text in the C locale and joined with
    // single spaces, e.g. "200 Gadget 1 2 0 2 4.0000". Rows keep the report's order.
    const auto& r = static_cast<ReportPreview&>(d).report();
    std::vector<std::string> out;
    for (const auto& row : r.rows.rows) {
        std::string line;
        for (const auto& c : columns)
            line += (line.empty() ? "" : " ") + report::formatValue(row[r.rows.column(c)], report::Format::Text, QLocale::c());
        out.push_back(line);
    }
    return out;
}

}  // namespace

TEST(LedgerWindow, OpensWithTheCountAndTheCommandsOfTheWindowsThatExist) {
    // With an empty inventory, the record number and count are 0, View is disabled with nothing to
    // view, and Purchase Order is disabled.
    test::TestEnv env;
    tInventory inv;
    LedgerDriver l(inv);
    EXPECT_EQ(l.w.windowTitle(), "Ledger");
    EXPECT_EQ(l.ui()->lblRecordNo->text(), "0");
    EXPECT_EQ(l.ui()->lblRecordCount->text(), "0");
    EXPECT_TRUE(l.ui()->btnReceive->isEnabled());
    EXPECT_TRUE(l.ui()->btnSales->isEnabled());
    EXPECT_TRUE(l.ui()->btnAdjust->isEnabled());
    EXPECT_TRUE(l.ui()->btnClose->isEnabled());
    EXPECT_FALSE(l.ui()->btnView->isEnabled());  // nothing to view
    EXPECT_TRUE(l.ui()->btnPhysical->isEnabled());
    EXPECT_TRUE(l.ui()->btnTransfer->isEnabled());
    EXPECT_FALSE(l.ui()->btnPurchaseOrder->isEnabled());
    // Cancelling the Receive Options window creates no entry.
    l.scripts.push_back(pressCancel());
    // Ctrl+R on the ledger opens the Receive Options window, the first window a receipt opens.
    QTest::keyClick(&l.w, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(l.opened, std::vector<QString>{"Receive Options"});
    EXPECT_EQ(l.ui()->lblRecordCount->text(), "0");
}

TEST(LedgerWindow, ALargeLedgerOpensWithOnePageReadAndPagesFollowTheScrolling) {
    // 1000 headers without lines are created inside one transaction, one minute (60000) apart.
    // With the store's sale that makes 1001 entries, of which only kPage rows are read at first.
    Store s;
    {
        LedgerService ledger(*s.inv);
        db::Transaction tx(s.inv->session().db());
        for (int i = 0; i < 1000; ++i) {
            auto h = ledger.createEntry(EntryType::Receive, std::nullopt, makeTimestamp(2021, 1, 1) + i * 60000LL);
            (void)h;
        }
        tx.commit();
    }
    LedgerDriver l(*s.inv);
    auto* m = l.w.model();
    EXPECT_EQ(m->total(), 1001);
    EXPECT_EQ(m->rowCount(), LedgerTableModel::kPage);
    EXPECT_EQ(l.ui()->lblRecordNo->text(), "1");
    EXPECT_EQ(l.ui()->lblRecordCount->text(), "1001");
    // Newest first.
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), "1/1/2021 4:39:00 PM");
    // Going to the last record reads every page: all 1001 rows are loaded, and the last, index
    // 1000, is the store's sale, the oldest entry.
    click(l.ui()->btnLast);
    EXPECT_EQ(m->rowCount(), 1001);
    EXPECT_EQ(l.ui()->lblRecordNo->text(), "1001");
    EXPECT_EQ(m->data(m->index(1000, 2)).toString(), "Sales");
    // Prior steps back one record, from 1001 to 1000.
    click(l.ui()->btnPrior);
    EXPECT_EQ(l.ui()->lblRecordNo->text(), "1000");
}

TEST(ReceiveWindow, PreviewsAddsAndPostsThroughTheLedger) {
    // Item 100 at facility 1 starts at -4, so receiving 10 for 25 gives 6 on hand. The new total
    // of 15.00 is 6 × 2.50, the 25/10 cost per unit. Entering the same item and facility again
    // replaces its line (12 for 30), another facility adds a second line (5 for 10), and Ctrl+O
    // posts the entry.
    Store s;
    LedgerDriver l(*s.inv);
    l.scripts.push_back(pressOK());
    l.scripts.push_back([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Receive Items");
        auto& f = formOf<TfrmArvoInventoryLedgerReceive>(d);
        type(f.edtItemID, "100");
        // Item 100 exists at both facilities, so both are listed and the first, 1, is chosen.
        EXPECT_EQ(f.cbxFacilityID->count(), 2);
        EXPECT_EQ(f.cbxFacilityID->currentText(), "1");
        EXPECT_EQ(f.cbxFacilityName->currentText(), "Main");
        EXPECT_EQ(f.edtItemName->text(), "Widget");
        EXPECT_EQ(f.edtMfgID->text(), "M-100");
        EXPECT_EQ(f.edtOldQty->text(), "-4.0000");
        type(f.edtReceiveQty, "10");
        type(f.edtTotalAmount, "25");
        EXPECT_EQ(f.edtNewQty->text(), "6.0000");
        EXPECT_EQ(f.edtNewTotal->text(), "15.00");
        EXPECT_EQ(f.edtNewCost->text(), "2.50");
        click(f.btnAdd);
        EXPECT_EQ(f.grdLines->model()->rowCount(), 1);
        auto* m = f.grdLines->model();
        EXPECT_EQ(m->data(m->index(0, 2)).toString(), "Widget");
        EXPECT_EQ(m->data(m->index(0, 3)).toString(), "10.0000");
        EXPECT_EQ(m->data(m->index(0, 4)).toString(), "25.00");
        EXPECT_EQ(m->data(m->index(0, 5)).toString(), "6.0000");
        // The same item and facility again edits its line.
        receiveLine(d, "100", "12", "30");
        EXPECT_EQ(m->rowCount(), 1);
        EXPECT_EQ(m->data(m->index(0, 3)).toString(), "12.0000");
        // The other facility is another line.
        type(f.edtItemID, "100");
        f.cbxFacilityID->setFocus();
        // Down moves the facility list from 1 to 2, and the name list follows.
        QTest::keyClick(f.cbxFacilityID, Qt::Key_Down);
        EXPECT_EQ(f.cbxFacilityName->currentText(), "North");
        type(f.edtReceiveQty, "5");
        type(f.edtTotalAmount, "10");
        click(f.btnAdd);
        EXPECT_EQ(m->rowCount(), 2);
        QTest::keyClick(&d, Qt::Key_O, Qt::ControlModifier);
    });
    click(l.ui()->btnReceive);
    EXPECT_EQ(l.opened, (std::vector<QString>{"Receive Options", "Receive Items"}));
    // -4 + 12 = 8 at facility 1, and 5 at facility 2 where there was nothing before.
    EXPECT_EQ(s.qty(100, 1), 8);
    EXPECT_EQ(s.qty(100, 2), 5);
    EXPECT_EQ(s.inv->ItemList->GetItem(1, 100)->FIFOTotalAmount, Money::parse("20"));  // 8 x 30/12
    // As arvoinv dump shows it.
    const std::string dump = costing::dumpStateJson(
        s.inv->session().db(), {s.inv->FIFOValue, s.inv->LIFOValue, s.inv->AVGValue});
    EXPECT_NE(dump.find(R"({"ItemID": 100, "FacilityID": 1, "QuantityOnHand": 8, "FIFOTotalAmount": "20.0000")"),
              std::string::npos);
    EXPECT_NE(dump.find(R"("ReceiveQ": 12, "TotalAmount": "30.0000")"), std::string::npos);
    // The count is the store's sale plus the new receipt. Record 1 is the newest, the one just
    // posted.
    EXPECT_EQ(l.ui()->lblRecordCount->text(), "2");
    EXPECT_EQ(l.ui()->lblRecordNo->text(), "1");
    EXPECT_TRUE(s.texts().empty()) << s.texts().front();
}

TEST(ReceiveWindow, AddChecksSpeakInTheirOrderAndCancelLeavesNoTrace) {
    // Each Add or leaving of a field speaks once, in this order: no item; item 999 unknown
    // (answered No); no facility, since 999 loaded none; item 200 with no quantity; item 300 dead;
    // removing 100, which is not in the grid. Cancel with a line asks before discarding, and
    // nothing is stored.
    Store s;
    LedgerDriver l(*s.inv);
    l.scripts.push_back(pressOK());
    l.scripts.push_back([&](QDialog& d) {
        auto& f = formOf<TfrmArvoInventoryLedgerReceive>(d);
        click(f.btnAdd);
        // The No answers the offer to add item 999.
        s.env.ui().answers = {Mr::No};
        type(f.edtItemID, "999");  // no such item, and not to be added
        click(f.btnAdd);
        type(f.edtItemID, "200");
        click(f.btnAdd);
        type(f.edtItemID, "300");  // dead
        type(f.edtReceiveQty, "1");
        click(f.btnAdd);
        receiveLine(d, "200", "3", "9");
        EXPECT_EQ(f.grdLines->model()->rowCount(), 1);
        // Removing a line that is not there, then the one that is.
        type(f.edtItemID, "100");
        click(f.btnRemove);
        type(f.edtItemID, "200");
        // Ctrl+R in the receive window removes the line of the panel's item.
        QTest::keyClick(&d, Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(f.grdLines->model()->rowCount(), 0);
        receiveLine(d, "200", "3", "9");
        click(f.btnCancel);
    });
    // The count before the window opens, compared again after Cancel.
    const auto before = s.entries();
    click(l.ui()->btnReceive);
    EXPECT_EQ(s.texts(), (std::vector<std::string>{"Please enter Item ID", "Item Not Found, do you wish to add it?",
                                                   "Please enter Facility ID",
                                                   "Please enter Receive Quantity", "This item is dead or inactive",
                                                   "Item not found in Table", "Discard the lines of this entry?"}));
    EXPECT_EQ(s.entries(), before);
    EXPECT_EQ(s.qty(200, 1), 0);
}

TEST(ReceiveWindow, PurchaseOrderModeEditsTheOrdersLinesOnly) {
    // The window is built directly, without the ledger window, and the order's lines are set
    // before it is shown. Add reads "E&dit", with & marking the shortcut letter, and Import is
    // hidden.
    Store s;
    LedgerService ledger(*s.inv);
    TfrmArvoInventoryLedgerReceive w(*s.inv, ledger);
    ReceiveLine ordered;
    ordered.ItemID = 200;
    ordered.Facility = 1;
    ordered.ReceiveQ = 6;
    ordered.TotalAmount = Money::parse("12");
    w.setPurchaseOrderLines({ordered});
    activate(w);
    auto* f = w.form();
    EXPECT_EQ(f->btnAdd->text(), "E&dit");
    EXPECT_FALSE(f->btnImport->isVisible());
    EXPECT_EQ(f->edtItemID->text(), "200");  // the first line is shown
    EXPECT_EQ(f->edtReceiveQty->text(), "6.0000");
    // Item 100 is not a line of the order, so it is refused with one message.
    receiveLine(w, "100", "1", "1");
    EXPECT_EQ(s.texts(), std::vector<std::string>{"Can not receive this item to this facility"});
    // A line of the order may be received with nothing.
    receiveLine(w, "200", "0", "0");
    EXPECT_EQ(s.texts().size(), 1u);
    EXPECT_EQ(std::get<ReceiveLine>(w.draft().at(0)).ReceiveQ, 0);
    click(f->btnCancel);
}

TEST(ReceiveWindow, AFailedPostingIsShownAndTheEntryStaysInTheWindow) {
    // Two lines are entered and item 200 is deleted before OK, so posting fails. The failure is
    // shown, the window stays open with OK enabled and both lines, and Cancel then asks the
    // discard question.
    Store s;
    LedgerDriver l(*s.inv);
    const auto before = s.entries();
    bool stayed = false;
    l.scripts.push_back(pressOK());
    l.scripts.push_back([&](QDialog& d) {
        auto& f = formOf<TfrmArvoInventoryLedgerReceive>(d);
        receiveLine(d, "100", "5", "10");
        receiveLine(d, "200", "3", "9");
        // The item goes away before OK: the entry cannot be posted.
        s.inv->ItemList->DeleteItem(1, 200);
        click(f.btnOK);
        stayed = d.isVisible() && f.btnOK->isEnabled() && f.grdLines->model()->rowCount() == 2;
        click(f.btnCancel);
    });
    click(l.ui()->btnReceive);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(s.texts().size(), 2u);
    EXPECT_NE(s.texts()[0].find("does not exist at facility 1"), std::string::npos) << s.texts()[0];
    EXPECT_EQ(s.texts()[1], "Discard the lines of this entry?");
    EXPECT_EQ(s.entries(), before);
    EXPECT_EQ(s.qty(100, 1), -4);  // the line before the bad one was not kept either
}

// Print Preview of a new entry prints the lines in the window (none is
// stored before OK); of a viewed one, the stored lines. While it is shown
// the report's dates hold the entry's time; afterwards what they held.
TEST(EntryWindows, PrintPreviewShowsTheEntrysLinesDatedByTheEntry) {
    // The receive report's From and To dates are stored first, so the check can confirm that the
    // preview changes them and puts them back.
    Store s;
    const auto from = keys::reportKey(keys::report::Receive, keys::suffix::FromDate);
    const auto to = keys::reportKey(keys::report::Receive, keys::suffix::ToDate);
    keys::write(from, makeTimestamp(2019, 5, 1));
    keys::write(to, makeTimestamp(2019, 5, 31));
    LedgerDriver l(*s.inv);
    Timestamp picked = 0;
    l.scripts.push_back(pressOK());
    l.scripts.push_back([&](QDialog& d) {
        receiveLine(d, "200", "2", "4");
        receiveLine(d, "100", "10", "25");
        // The time the window picked for the entry, which the preview's dates must hold.
        picked = static_cast<EntryWindow&>(d).pickedTime();
        // Ctrl+P opens the print preview, which the next queued script handles.
        QTest::keyClick(&d, Qt::Key_P, Qt::ControlModifier);
        click(formOf<TfrmArvoInventoryLedgerReceive>(d).btnCancel);
    });
    l.scripts.push_back([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Receive Report - Print Preview");
        // By facility, then item; the Old and New values previewed in the window.
        EXPECT_EQ(previewRows(d, {"ItemID", "ItemName", "Facility", "ReceiveQ", "OldQty", "NewQty", "NewAmt"}),
                  (std::vector<std::string>{"100 Widget 1 10 -4 6 15.0000", "200 Gadget 1 2 0 2 4.0000"}));
        EXPECT_EQ(keys::read(from), picked);
        EXPECT_EQ(keys::read(to), picked);
    });
    click(l.ui()->btnReceive);
    EXPECT_EQ(l.opened, (std::vector<QString>{"Receive Options", "Receive Items", "Receive Report - Print Preview"}));
    EXPECT_EQ(keys::read(from), makeTimestamp(2019, 5, 1));
    EXPECT_EQ(keys::read(to), makeTimestamp(2019, 5, 31));
    // Only the store's sale is stored: the receipt was cancelled after its preview.
    EXPECT_EQ(s.entries(), 1);  // the previewed entry was cancelled

    // The stored sale of the store, viewed: its line from the ledger, dated by the entry.
    const auto salesFrom = keys::reportKey(keys::report::Sales, keys::suffix::FromDate);
    // View opens the ledger's current entry, the store's sale, and its Print Preview button opens
    // the next window.
    l.scripts.push_back([&](QDialog& d) { click(formOf<TfrmArvoInventoryLedgerSales>(d).btnPrintPreview); });
    l.scripts.push_back([&](QDialog& d) {
        EXPECT_EQ(previewRows(d, {"ItemID", "FacilityID", "SalesQty", "OldQty", "NewQty"}),
                  std::vector<std::string>{"100 1 4 0 -4"});
        EXPECT_EQ(keys::read(salesFrom), makeTimestamp(2020, 1, 1, 9));
    });
    click(l.ui()->btnView);
    EXPECT_EQ(l.opened.back(), "Sales Report - Print Preview");
    // The only question is the one from cancelling the receipt with lines; viewing the sale asked
    // nothing.
    EXPECT_EQ(s.texts(), std::vector<std::string>{"Discard the lines of this entry?"});
}

TEST(LedgerWindow, ABackDatedEntryAsksSetsTheMarkerAndClosingInsists) {
    // A receipt far ahead makes the new sale earlier than the last entry, so a recalculation
    // question is asked. Answering No leaves the marker at 2, the record number at which the new
    // sale is shown. Closing then asks again: No keeps the window open and usable, and Yes closes
    // it with no recalculation left pending in the database.
    Store s;
    s.receive(200, 1, 1, "1", makeTimestamp(2099, 1, 1));  // the latest entry lies ahead
    LedgerDriver l(*s.inv);
    s.env.ui().answers = {Mr::No};
    l.scripts.push_back([&](QDialog& d) {
        auto& f = formOf<TfrmArvoInventoryLedgerSales>(d);
        type(f.edtItemID, "200");
        type(f.edtSalesQty, "1");
        click(f.btnAdd);
        click(f.btnOK);
    });
    click(l.ui()->btnSales);
    EXPECT_EQ(s.texts(), std::vector<std::string>{"Sale inserted before the last transaction, recalculate Inventory now?"});
    EXPECT_EQ(l.w.RecalculateFrom(), 2);
    EXPECT_EQ(l.ui()->lblRecordNo->text(), "2");  // the new entry is current

    s.env.ui().answers = {Mr::No};
    click(l.ui()->btnClose);
    EXPECT_TRUE(l.w.isVisible());
    EXPECT_EQ(s.texts().back(), "Inventory must be Recalculated. Do you want to Continue?");
    EXPECT_TRUE(l.ui()->btnReceive->isEnabled());
    s.env.ui().answers = {Mr::Yes};
    click(l.ui()->btnClose);
    EXPECT_FALSE(l.w.isVisible());
    EXPECT_FALSE(pendingRecalculation(s.inv->session().db()).has_value());
}

TEST(LedgerWindow, ViewingOnlyReDatesAndAMoveAsksTheQuestion) {
    // Two receipts of item 200 are posted at 10 and 12 o'clock of the same day. Viewing the newest
    // (3 units) shows it read-only with Add disabled, and OK without a change asks nothing.
    Store s;
    s.receive(200, 1, 2, "4", makeTimestamp(2030, 1, 1, 10));
    s.receive(200, 1, 3, "9", makeTimestamp(2030, 1, 1, 12));
    LedgerDriver l(*s.inv);
    const double before = s.qty(200, 1);
    // Unchanged: nothing is asked.
    l.scripts.push_back([&](QDialog& d) {
        auto& f = formOf<TfrmArvoInventoryLedgerReceive>(d);
        EXPECT_EQ(f.edtItemID->text(), "200");
        EXPECT_TRUE(f.edtReceiveQty->isReadOnly());
        EXPECT_FALSE(f.btnAdd->isEnabled());
        EXPECT_EQ(f.edtReceiveQty->text(), "3.0000");
        click(f.btnOK);
    });
    click(l.ui()->btnView);
    EXPECT_TRUE(s.texts().empty());
    // A year earlier it lies before the other receipt.
    s.env.ui().answers = {Mr::No};
    l.scripts.push_back([&](QDialog& d) {
        auto& f = formOf<TfrmArvoInventoryLedgerReceive>(d);
        f.dtpDate->setFocus(Qt::OtherFocusReason);
        // One Down in the year section moves the entry back a year, before the 10 o'clock receipt.
        f.dtpDate->setCurrentSection(QDateTimeEdit::YearSection);
        QTest::keyClick(f.dtpDate, Qt::Key_Down);
        click(f.btnOK);
    });
    // The ledger is activated again so that Ctrl+W, which views the current entry here, reaches
    // it.
    activate(l.w);
    QTest::keyClick(&l.w, Qt::Key_W, Qt::ControlModifier);

    EXPECT_EQ(s.texts(), std::vector<std::string>{"Receive moved in relation to other transactions, recalculate Inventory now?"});
    // Answering No leaves the quantity as it was and sets the recalculation marker.
    EXPECT_EQ(s.qty(200, 1), before);
    EXPECT_NE(l.w.RecalculateFrom(), -1);
    EXPECT_EQ(l.ui()->lblRecordNo->text(), "2");  // now behind the other receipt
    LedgerService ledger(*s.inv);
    // Index 1 of the newest-first headers is the moved receipt, now a year earlier.
    EXPECT_EQ(*ledger.headersDescending()[1].DateTime, makeTimestamp(2029, 1, 1, 12));
}

TEST(LedgerWindow, TheTenthEntryRollsTheSnapshotsOnce) {
    // The store's sale and eight receipts make 9 entries, so the first adjustment is the tenth and
    // rolls the snapshots, and the second, the eleventh, does not. Each takes 1 of item 200, so 8
    // becomes 6.
    Store s;
    for (int i = 0; i < 8; ++i) s.receive(200, 1, 1, "1", makeTimestamp(2021, 1, 1 + i));
    ASSERT_EQ(s.entries(), 9);
    LedgerDriver l(*s.inv);
    std::vector<bool> rolled;
    auto adjust = [&](QDialog& d) {
        auto& f = formOf<TfrmArvoInventoryLedgerAdjust>(d);
        type(f.edtItemID, "200");
        type(f.edtAdjustQty, "-1");
        // A negative adjustment leaves cost per read-only, and the stored line then carries
        // currentCostMarker().
        EXPECT_TRUE(f.edtCostPer->isReadOnly());
        f.edtReason->setFocus();
        QTest::keyClicks(f.edtReason, "Broken");
        click(f.btnAdd);
        click(f.btnOK);
        auto& w = static_cast<EntryWindow&>(d);
        // The ASSERT leaves only the lambda, and rolled then misses this entry.
        ASSERT_TRUE(w.posted());
        rolled.push_back(w.posted()->result.rolled.has_value());
        const auto& line = std::get<AdjustLine>(w.draft().at(0));
        EXPECT_EQ(line.CostPer, currentCostMarker());
        EXPECT_EQ(line.Reason, "Broken");
    };
    l.scripts.push_back(adjust);
    click(l.ui()->btnAdjust);
    l.scripts.push_back(adjust);
    click(l.ui()->btnAdjust);
    EXPECT_EQ(rolled, (std::vector<bool>{true, false}));
    EXPECT_EQ(s.qty(200, 1), 6);
}

TEST(SalesWindow, PreviewsTheRemovalAndAnEmptyEntryIsCancelled) {
    // OK on an empty sales window stores nothing. Then Add with no item and Add with no quantity
    // each speak once. Selling 12 of 20 at FIFO removes 10 at 2.00 and 2 at 3.00, leaving 8 worth
    // 24.00, or 3.00 each. The negative amount -5 is accepted without a message.
    Store s;
    s.receive(200, 1, 10, "20", makeTimestamp(2021, 1, 1));
    s.receive(200, 1, 10, "30", makeTimestamp(2021, 1, 2));
    LedgerDriver l(*s.inv);
    l.scripts.push_back([&](QDialog& d) { click(formOf<TfrmArvoInventoryLedgerSales>(d).btnOK); });
    const auto before = s.entries();
    click(l.ui()->btnSales);
    EXPECT_EQ(s.entries(), before);
    l.scripts.push_back([&](QDialog& d) {
        auto& f = formOf<TfrmArvoInventoryLedgerSales>(d);
        click(f.btnAdd);
        type(f.edtItemID, "200");
        click(f.btnAdd);
        type(f.edtSalesQty, "12");
        EXPECT_EQ(f.edtNewQty->text(), "8.0000");
        EXPECT_EQ(f.edtNewTotal->text(), "24.00");  // FIFO: 10 at 2.00 and 2 at 3.00 gone
        EXPECT_EQ(f.edtNewCost->text(), "3.00");
        type(f.edtSalesAmount, "-5");
        click(f.btnAdd);
        click(f.btnOK);
    });
    click(l.ui()->btnSales);
    EXPECT_EQ(s.texts(), (std::vector<std::string>{"Please enter an Item ID", "Please enter a Sales Quantity"}));
    EXPECT_EQ(s.qty(200, 1), 8);
    EXPECT_EQ(s.inv->ItemList->GetItem(1, 200)->FIFOTotalAmount, Money::parse("24"));
}

TEST(PhysicalWindow, TheCountIsPostedAgainstTheQuantityOnHandAtPostingTime) {
    // Item 200 has 10 on hand. A count of 12 shows 12 and 24.00, with cost per editable. Item 100
    // at -4 counted as 0 shows cost per read-only. A sale of 3 posted while the window is open
    // does not change the result: after OK, 200 stands at 12 as counted, not 9.
    Store s;
    s.receive(200, 1, 10, "20", makeTimestamp(2021, 1, 1));
    LedgerDriver l(*s.inv);
    l.scripts.push_back([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Physical Inventory");
        auto& f = formOf<TfrmArvoInventoryPhysical>(d);
        type(f.edtItemID, "200");
        EXPECT_EQ(f.edtOldQty->text(), "10.0000");
        type(f.edtPhysicalCount, "12");
        EXPECT_FALSE(f.edtCostPer->isReadOnly());
        EXPECT_EQ(f.edtNewQty->text(), "12.0000");
        EXPECT_EQ(f.edtNewTotal->text(), "24.00");  // two more at the current cost of 2.00
        click(f.btnAdd);
        type(f.edtItemID, "100");
        type(f.edtPhysicalCount, "0");
        EXPECT_TRUE(f.edtCostPer->isReadOnly());
        click(f.btnAdd);
        EXPECT_EQ(f.grdLines->model()->rowCount(), 2);
        // Three are sold while the count is being entered.
        SalesLine sale;
        sale.ItemID = 200;
        sale.FacilityID = 1;
        sale.SalesQty = 3;
        s.post(EntryType::Sales, makeTimestamp(2021, 1, 2), sale);
        click(f.btnOK);
        auto& w = static_cast<EntryWindow&>(d);
        ASSERT_TRUE(w.posted());
        // No cost was typed, so the line carries currentCostMarker().
        EXPECT_EQ(std::get<PhysicalLine>(w.draft().at(0)).CostPer, currentCostMarker());
    });
    // Ctrl+N on the ledger opens the Physical Inventory window.
    QTest::keyClick(&l.w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(s.qty(200, 1), 12);
    EXPECT_EQ(s.qty(100, 1), 0);
    EXPECT_EQ(s.inv->ItemList->GetItem(1, 200)->FIFOTotalAmount, Money::parse("24"));
    EXPECT_TRUE(s.texts().empty()) << s.texts().front();
}

// "Form Re&port" prints the count form after its options window (Cancel
// there prints nothing); "Differe&nce Report" the counted lines not yet posted.
TEST(PhysicalWindow, PrintsTheCountFormAndTheDifferenceOfTheCountedLines) {
    Store s;
    // The lines are 200 at Main counted as 12 of 10, and 100 at North counted as 0.
    s.receive(200, 1, 10, "20", makeTimestamp(2021, 1, 1));
    LedgerDriver l(*s.inv);
    l.scripts.push_back([&](QDialog& d) {
        auto& f = formOf<TfrmArvoInventoryPhysical>(d);
        type(f.edtItemID, "200");
        type(f.edtPhysicalCount, "12");
        click(f.btnAdd);
        type(f.edtItemID, "100");
        f.cbxFacilityID->setFocus();
        QTest::keyClick(f.cbxFacilityID, Qt::Key_Down);
        type(f.edtPhysicalCount, "0");  // as it stands at North: left out
        click(f.btnAdd);
        ASSERT_EQ(f.grdLines->model()->rowCount(), 2);
        // Ctrl+N in the physical window opens the Difference Report preview, which the next script
        // handles.
        QTest::keyClick(&d, Qt::Key_N, Qt::ControlModifier);
        // The first Form Report is cancelled in its options window and prints nothing; the second
        // is confirmed and opens the count form preview.
        click(f.btnFormReport);
        click(f.btnFormReport);
        click(f.btnCancel);
    });
    l.scripts.push_back([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Physical Inventory Difference Report - Print Preview");
        // A difference of 12 - 10 = 2 at 2.00 gives a cost difference of 4.00; the North line is
        // not in the report.
        EXPECT_EQ(previewRows(d, {"ItemID", "Count", "OnHand", "Difference", "CostPerUnit", "CostDiff"}),
                  std::vector<std::string>{"200 12 10 2 2.0000 4.0000"});
    });
    l.scripts.push_back(pressCancel());
    l.scripts.push_back(pressOK());
    l.scripts.push_back([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Physical Inventory Count Form - Print Preview");
        // The active items; the dead one is not to be counted.
        EXPECT_EQ(previewRows(d, {"ItemID", "FacilityID", "FacilityName", "OnHand"}),
                  (std::vector<std::string>{"100 1 Main -4", "100 2 North 0", "200 1 Main 10"}));
    });
    QTest::keyClick(&l.w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(l.opened, (std::vector<QString>{"Physical Inventory", "Physical Inventory Difference Report - Print Preview",
                                              "Physical Form Print Options ", "Physical Form Print Options ",
                                              "Physical Inventory Count Form - Print Preview"}));
    // The store's sale and the receipt; the physical entry was cancelled.
    EXPECT_EQ(s.entries(), 2);
}

TEST(TransferWindow, MovesAFractionalQuantityBetweenFacilitiesAfterItsChecks) {
    // The messages come in this order: 200 has no other facility; 100 has no quantity; facility 1
    // is chosen as the destination; then the question for 2.5 units of a non-scalable item, after
    // which the line is taken. 6 - 2.5 = 3.5 stay, and 2.5 arrive at 2.00 each, 5 in all.
    Store s;
    s.receive(100, 1, 10, "20", makeTimestamp(2021, 1, 1));  // 6 on hand at 2.00
    LedgerDriver l(*s.inv);
    l.scripts.push_back(pressOK());
    l.scripts.push_back([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Transfer Items Between Facilities");
        auto& f = formOf<TfrmArvoInventoryLedgerTransfer>(d);
        type(f.edtItemID, "200");  // carried at one facility only: nowhere to go
        click(f.btnAdd);
        type(f.edtItemID, "100");
        EXPECT_EQ(f.cbxFacilityID->currentText(), "1");
        EXPECT_EQ(f.cbxToFacilityID->currentText(), "2");
        click(f.btnAdd);
        f.cbxToFacilityID->setFocus();
        // Up moves the destination to facility 1, the same as the source.
        QTest::keyClick(f.cbxToFacilityID, Qt::Key_Up);
        type(f.edtTransferQty, "1");
        click(f.btnAdd);
        QTest::keyClick(f.cbxToFacilityID, Qt::Key_Down);
        type(f.edtTransferQty, "2.5");
        EXPECT_FALSE(f.edtCostPer->isVisible());  // the source covers it
        EXPECT_EQ(f.edtNewQty->text(), "3.5000");
        EXPECT_EQ(f.edtToOldQty->text(), "0.0000");
        EXPECT_EQ(f.edtToNewQty->text(), "2.5000");
        click(f.btnAdd);
        EXPECT_EQ(f.grdLines->model()->rowCount(), 1);
        click(f.btnOK);
    });
    click(l.ui()->btnTransfer);
    EXPECT_EQ(s.texts(), (std::vector<std::string>{"Can not transfer to same facility", "Transfer Quantity cannot be 0",
                                                   "Can not transfer to same facility",
                                                   "Item 100 is not scalable: post 2.5 units?"}));
    EXPECT_EQ(s.qty(100, 1), 3.5);
    EXPECT_EQ(s.qty(100, 2), 2.5);
    EXPECT_EQ(s.inv->ItemList->GetItem(2, 100)->FIFOTotalAmount, Money::parse("5"));
}

TEST(SuperTransferWindow, OpensACaseIntoItsSingleUnits) {
    // Case 400 has SalesUnit 12 and can 401 has SalesUnit 1, and both are saved as kids of the
    // super item saved after the loop. Two cases are received for 24, 12 a case. Opening one case
    // leaves 1 case and gives 12 cans worth 12.
    Store s;
    for (auto [id, unit, name] : {std::tuple{400.0, 12.0, "Cola Case"}, std::tuple{401.0, 1.0, "Cola Can"}}) {
        store::tInventoryItem x;
        x.ItemID = id;
        x.FacilityID = 1;
        x.ItemName = name;
        x.SalesUnit = unit;
        s.inv->ItemList->SaveItem(1, x, id);
        store::tInventorySuperKids k{1, id, 1};
        s.inv->SuperItemList->SuperKidsList.SaveSuperKids(1, id, 1, k);
    }
    s.inv->SuperItemList->SaveSuperItem(1, {1, "Cola"});
    s.receive(400, 1, 2, "24", makeTimestamp(2021, 1, 1));
    LedgerDriver l(*s.inv);
    l.scripts.push_back([](QDialog& d) {
        // The options window's between-items radio button chooses this window over the facility
        // transfer.
        auto* between = d.findChild<QRadioButton*>("rbBetweenItems");
        QTest::mouseClick(between, Qt::LeftButton);
        click(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    l.scripts.push_back([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Transfer Between Items");
        auto& f = formOf<TfrmArvoInventoryLedgerSuperTransfer>(d);
        type(f.edtItemID, "200");  // no super item: nowhere to go
        type(f.edtTransferQty, "1");
        click(f.btnAdd);
        type(f.edtItemID, "400");
        // The other item of the same super item is offered as the destination.
        EXPECT_EQ(f.cbxToItemID->currentText(), "401");
        EXPECT_FALSE(f.edtCostPer->isVisible());  // the case has stock
        type(f.edtTransferQty, "1");
        EXPECT_EQ(f.edtNewQty->text(), "1.0000");
        EXPECT_EQ(f.edtToOldQty->text(), "0.0000");
        EXPECT_EQ(f.edtToNewQty->text(), "12.0000");
        click(f.btnAdd);
        EXPECT_EQ(f.grdLines->model()->rowCount(), 1);
        click(f.btnOK);
    });
    click(l.ui()->btnTransfer);
    EXPECT_EQ(s.texts(), std::vector<std::string>{"Not a valid To Item"});
    EXPECT_EQ(s.qty(400, 1), 1);
    EXPECT_EQ(s.qty(401, 1), 12);
    EXPECT_EQ(s.inv->ItemList->GetItem(1, 401)->FIFOTotalAmount, Money::parse("12"));
}

TEST(PhysicalFormOptions, ShowsTheStoredChoicesAndStoresThemOnOK) {
    // The stored options must appear in the window: VendorItem checks rbSort3, and allPlus false
    // enables the PLU range. After the changes, OK stores them: rbSort4 is FacilityVendorItem, the
    // facility range is 2 to 3, all PLUs is set again, and pluTo keeps its 200.
    test::TestEnv env;
    reporting::CountFormOptions stored;
    stored.sort = reporting::CountFormSort::VendorItem;
    stored.allPlus = false;
    stored.pluFrom = 100;
    stored.pluTo = 200;
    stored.save();
    TfrmArvoInventoryPhysicalFormOpt w;
    // The title ends with a space and must match as written.
    EXPECT_EQ(w.windowTitle(), "Physical Form Print Options ");
    activate(w);
    auto* f = w.form();
    EXPECT_TRUE(f->rbSort3->isChecked());
    EXPECT_FALSE(f->chkAllPLUs->isChecked());
    EXPECT_TRUE(f->edtPLUFrom->isEnabled());
    EXPECT_EQ(f->edtPLUTo->text(), "200");
    EXPECT_FALSE(f->edtFacilityFrom->isEnabled());  // "All Facilities" is checked
    click(f->chkAllFacilities);
    EXPECT_TRUE(f->edtFacilityFrom->isEnabled());
    type(f->edtFacilityFrom, "2");
    type(f->edtFacilityTo, "3");
    click(f->rbSort4);
    click(f->chkAllPLUs);
    click(f->btnBox->button(QDialogButtonBox::Ok));
    auto back = reporting::CountFormOptions::load();
    EXPECT_EQ(back.sort, reporting::CountFormSort::FacilityVendorItem);
    EXPECT_FALSE(back.allFacilities);
    EXPECT_EQ(back.facilityFrom, 2);
    EXPECT_EQ(back.facilityTo, 3);
    EXPECT_TRUE(back.allPlus);
    EXPECT_EQ(back.pluTo, 200);
}

TEST(MainWindow, TheLedgerCommandOpensTheLedgerWindow) {
    test::TestEnv env;
    TfrmArvoInventoryMain w;
    std::vector<QString> opened;
    // This showModal returns nothing; the ledger window is recorded, not shown.
    w.showModal = [&](QDialog& d) { opened.push_back(d.windowTitle()); };
    w.show();
    settle();
    QTest::mouseClick(w.findChild<QWidget*>("btnLedger"), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<QString>{"Ledger"});
}

// ---- Find Item, Maintain Item and the offer to add an unknown item ------

namespace {

struct WindowKind {
    const char* name;
    // Builds the window on the given inventory and ledger.
    std::function<std::unique_ptr<EntryWindow>(tInventory&, LedgerService&)> make;
};
void PrintTo(const WindowKind& k, std::ostream* os) { *os << k.name; }

template <class W>
WindowKind kind(const char* name) {
    return {name, [](tInventory& inv, LedgerService& l) { return std::make_unique<W>(inv, l); }};
}

// One entry window on the store; the windows it opens are recorded by
// caption and handed to `script`.
class ItemCommands : public ::testing::Test {
protected:
    // s is built before ledger, which is bound to s.inv.
    Store s;
    LedgerService ledger{*s.inv};
    std::unique_ptr<EntryWindow> w;
    std::vector<QString> opened;
    // May be empty; then opened windows are only recorded and activated.
    std::function<void(QDialog&)> script;

    // Every window opened through showModal is recorded by title, activated, handed to the script
    // and returned with its own result.
    void open(const WindowKind& k) {
        w = k.make(*s.inv, ledger);
        w->showModal = [this](QDialog& d) {
            opened.push_back(d.windowTitle());
            activate(d);
            if (script) script(d);
            settle();
            return d.result();
        };
        activate(*w);
    }
    // Looks the widget up by object name. A missing widget is recorded as a failure naming it, and
    // nullptr is returned.
    template <class W = QWidget>
    W* at(const char* name) {
        W* x = w->findChild<W*>(name);
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    TBrellinEdit* itemId() { return at<TBrellinEdit>("edtItemID"); }
    // Facility id, facility name and item name joined by single spaces; with all three empty the
    // result is "  ", two spaces.
    QString panel() {
        return at<QComboBox>("cbxFacilityID")->currentText() + " " + at<QComboBox>("cbxFacilityName")->currentText() +
               " " + at<QLineEdit>("edtItemName")->text();
    }
};

class FindItem : public ItemCommands, public ::testing::WithParamInterface<WindowKind> {};

}  // namespace

TEST_P(FindItem, LoadsTheChosenItemWithItsFacilitySelected) {
    // Item 200 is typed first, so the panel shows something before Find. Searching for "widget"
    // and moving Down to the second result picks item 100 at facility 2, and the panel then lists
    // both facilities of item 100.
    open(GetParam());
    type(itemId(), "200");
    script = [](QDialog& d) {
        auto* name = d.findChild<QLineEdit*>("edtItemName");
        QTest::keyClicks(name, "widget");
        QTest::keyClick(name, Qt::Key_Return);
        auto* grid = d.findChild<QTableView*>("grdResults");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);  // item 100 at facility 2
        click(d.findChild<QPushButton*>("btnOK"));
    };
    // Ctrl+F opens Find Item; the btnFind button does the same below.
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(opened, std::vector<QString>{"Find Item"});
    EXPECT_EQ(itemId()->text(), "100");
    EXPECT_EQ(panel(), "2 North Widget");
    EXPECT_EQ(at<QComboBox>("cbxFacilityID")->count(), 2);
    // Cancelling the find window keeps what the panel shows.
    script = [](QDialog& d) { click(d.findChild<QPushButton*>("btnCancel")); };
    click(at<QPushButton>("btnFind"));
    EXPECT_EQ(opened, (std::vector<QString>{"Find Item", "Find Item"}));
    EXPECT_EQ(panel(), "2 North Widget");
    EXPECT_TRUE(s.texts().empty()) << s.texts().front();
}

INSTANTIATE_TEST_SUITE_P(EntryWindows, FindItem,
                         ::testing::Values(kind<TfrmArvoInventoryLedgerReceive>("Receive"),
                                           kind<TfrmArvoInventoryLedgerSales>("Sales"),
                                           kind<TfrmArvoInventoryLedgerAdjust>("Adjust"),
                                           kind<TfrmArvoInventoryLedgerTransfer>("Transfer"),
                                           kind<TfrmArvoInventoryLedgerSuperTransfer>("SuperTransfer"),
                                           kind<TfrmArvoInventoryPhysical>("Physical")),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemCommands, MaintainItemOpensTheItemAtTheChosenFacilityAndShowsItAsSaved) {
    // With item 100 and facility 2 chosen, Ctrl+M opens the item window on that facility's item.
    // Renaming it and pressing OK puts the new name in the panel.
    open(kind<TfrmArvoInventoryLedgerAdjust>("Adjust"));
    type(itemId(), "100");
    at<QComboBox>("cbxFacilityID")->setFocus();
    QTest::keyClick(at<QComboBox>("cbxFacilityID"), Qt::Key_Down);
    int facility = 0;
    double item = 0;
    script = [&](QDialog& d) {
        const auto& shown = static_cast<maint::TfrmArvoInventoryItemMaint&>(d).item();
        facility = shown.FacilityID;
        item = shown.ItemID;
        auto* name = d.findChild<QLineEdit*>("edtName");
        name->setFocus();
        // selectAll so that the typed name replaces the old one.
        name->selectAll();
        QTest::keyClicks(name, "Widget XL");
        click(d.findChild<QPushButton*>("btnOK"));
    };
    QTest::keyClick(w.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(opened, std::vector<QString>{"Maintain Item"});
    EXPECT_EQ(facility, 2);
    EXPECT_EQ(item, 100);
    EXPECT_EQ(panel(), "2 North Widget XL");
    EXPECT_TRUE(s.texts().empty()) << s.texts().front();
}

// An identifier that no facility has: the question, and on Yes the item
// window on a new item of that identifier.
struct UnknownCase {
    const char* name;
    bool byMaintain;  // Maintain Item with the number typed but not left; else Tab
    // The answer to the offer to add the item.
    int answer;
    const char* panel;  // afterwards
};
void PrintTo(const UnknownCase& c, std::ostream* os) { *os << c.name; }

class UnknownItem : public ItemCommands, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownItem, IsOfferedForAddingOnce) {
    // Item 555 exists nowhere. Leaving the field or pressing Maintain asks once, as an error with
    // Yes and No. On Yes the item window opens on 555, End picks the last facility, 2, and the
    // item is saved there under the typed name. On No the panel stays empty.
    const UnknownCase& c = GetParam();
    open(kind<TfrmArvoInventoryLedgerReceive>("Receive"));
    s.env.ui().answers = {c.answer};
    script = [](QDialog& d) {
        EXPECT_EQ(static_cast<maint::TfrmArvoInventoryItemMaint&>(d).item().ItemID, 555);
        auto* facility = d.findChild<QComboBox*>("cbxFacilityID");
        facility->setFocus();
        // End chooses the last entry of the facility list, North.
        QTest::keyClick(facility, Qt::Key_End);
        auto* name = d.findChild<QLineEdit*>("edtName");
        name->setFocus();
        QTest::keyClicks(name, "Lemonade");
        click(d.findChild<QPushButton*>("btnOK"));
    };
    itemId()->setFocus();
    QTest::keyClicks(itemId(), "555");
    if (c.byMaintain)
        click(at<QPushButton>("btnMaintain"));
    else
        QTest::keyClick(itemId(), Qt::Key_Tab);
    EXPECT_EQ(s.texts(), std::vector<std::string>{"Item Not Found, do you wish to add it?"});
    ASSERT_FALSE(s.env.ui().messages.empty());
    EXPECT_EQ(s.env.ui().messages.front().type, MsgType::Error);
    EXPECT_EQ(s.env.ui().messages.front().buttons, Btn::YesNo);
    EXPECT_EQ(opened.size(), c.answer == Mr::Yes ? 1u : 0u);
    EXPECT_EQ(panel(), c.panel);
    EXPECT_EQ(s.inv->ItemList->GetItem(2, 555).has_value(), c.answer == Mr::Yes);
    // Leaving the field again does not ask again.
    itemId()->setFocus();
    QTest::keyClick(itemId(), Qt::Key_Tab);
    EXPECT_EQ(s.texts().size(), 1u);
}

// Each way of asking, with each answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownItem,
    ::testing::Values(UnknownCase{"LeftNo", false, Mr::No, "  "}, UnknownCase{"MaintainNo", true, Mr::No, "  "},
                      UnknownCase{"LeftYesAddsIt", false, Mr::Yes, "2 North Lemonade"},
                      UnknownCase{"MaintainYesAddsItOnce", true, Mr::Yes, "2 North Lemonade"}),
    [](const auto& info) { return std::string(info.param.name); });
