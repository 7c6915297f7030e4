// The purchase order windows driven with keys and clicks: an order created
// in cases and generated (Escape asks before the lines are lost), finalized
// with its printout previewed, and received in part through the receive
// window's purchase order mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "app/Inventory.h"
#include "config/CostingSystem.h"
#include "controls/TBrellinEdit.h"
#include "costing/Ledger.h"
#include "entry/gui/TfrmArvoInventoryLedgerReceive.h"
#include "purchasing/OrderBuilder.h"
#include "purchasing/PurchaseOrders.h"
#include "purchasing/gui/TfrmArvoInventoryPO.h"
#include "purchasing/gui/TfrmArvoInventoryPOCreate.h"
#include "purchasing/gui/TfrmArvoInventoryReceivePO.h"
#include "report/gui/ReportPreview.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/VendorList.h"
#include "support/TestEnv.h"
#include "support/WidgetTest.h"
#include "ui_TfrmArvoInventoryLedgerReceive.h"
#include "ui_TfrmArvoInventoryPO.h"
#include "ui_TfrmArvoInventoryPOCreate.h"
#include "ui_TfrmArvoInventoryReceivePO.h"

using namespace arvo;
using namespace arvo::purchasing;

namespace {

// Shows the window and waits until it is active before settling, so the key clicks and focus
// changes that follow reach this window and no other.
void activate(QWidget& w) {
    w.show();
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w);
    test::settle();
}

// Selects the field's whole text so the typed keys replace it, then tabs out as a user would, so
// whatever the window does on leaving the field has run before the test checks it.
void type(TBrellinEdit* e, const QString& text) {
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// One facility, one vendor, item 100 ordered in cases of 12 at 1.50.
struct Shop {
    // Its ui() records each message text shown and supplies queued answers to questions, which the
    // tests below read and fill.
    test::TestEnv env;
    tInventory inv;

    Shop() {
        setCostingSystem(Costing::FIFO);
        store::tInventoryFacility f;
        f.FacilityId = 1;
        f.FacilityName = "Main";
        inv.FacilityList->SaveFacility(1, f);
        store::tInventoryVendor v;
        v.VendorId = 10;
        v.VendorName = "Acme";
        inv.VendorList->SaveVendor(10, v);
        store::tInventoryItem x;
        x.ItemID = 100;
        x.FacilityID = 1;
        x.ItemName = "Widget";
        x.SalesUnit = 1;
        x.PrimaryVendorID = 10;
        x.DefaultCost = Money::parse("1.50");
        x.ReOrderUnit1 = "Case";
        x.PackageQty1 = 12;
        // DefaultType 1 picks the Case unit (ReOrderUnit1, 12 single units), which the window test
        // expects to be filled in for the item.
        x.DefaultType = 1;
        inv.ItemList->SaveItem(1, x, 100);
    }
    // OnOrder counts single units, so three cases of 12 show as 36.
    double onOrder() { return inv.ItemList->GetItem(1, 100)->OnOrder; }
    std::vector<std::string> texts() { return env.ui().texts(); }

    // Builds a one-line order of 3 cases with number 0, takes the first generated order's number
    // and finalizes it, leaving a pending order for the receive test.
    int pendingOrder() {
        OrderBuilder b(inv, 0, OrderBuilder::Mode::New);
        OrderLine l;
        l.item = 100;
        l.facility = 1;
        l.vendor = 10;
        l.unit = {"Case", 12};
        l.orderQty = 3;
        l.cost = Money::parse("1.50");
        b.put(l);
        const int po = b.generate().orders.at(0);
        finalizeOrder(inv, po);
        return po;
    }
};

}  // namespace

TEST(POCreate, ALineInCasesIsGeneratedAndEscapeAsksBeforeLosingIt) {
    Shop s;
    const int po = OrderBuilder::newOrder(s.inv);
    TfrmArvoInventoryPOCreate w(s.inv, po, TfrmArvoInventoryPOCreate::Mode::New, false);
    activate(w);
    auto* f = w.form();
    type(f->edtItemID, "100");
    EXPECT_EQ(f->edtItemName->text(), "Widget");
    EXPECT_EQ(f->cbxUnit->currentText(), "Case") << "the item's default unit";
    EXPECT_EQ(f->cbxVendorName->currentText(), "Acme");
    EXPECT_EQ(f->edtCost->AsFloat(), 18) << "a case of 12 at 1.50";
    type(f->edtQty, "3");
    click(f->btnAdd);
    ASSERT_EQ(w.linesModel()->rowCount(), 1);
    // Three cases of 12 come to 36 single units, the value expected in the line's column 5.
    EXPECT_EQ(w.linesModel()->index(0, 5).data().toString(), "36.0000");
    EXPECT_EQ(s.onOrder(), 0) << "nothing stored before generation";

    // The queued No answers the discard question that Escape raises, so the window must stay open
    // with its line kept.
    s.env.ui().answers.push_back(Mr::No);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(s.texts().back(), "Discard the lines of this entry?");

    // Generating writes the line in its own unit, Case, while OnOrder gains single units, 3 × 12 =
    // 36.
    click(f->btnGenerate);
    EXPECT_EQ(s.texts().back(), "1 new order added");
    EXPECT_EQ(w.result(), TfrmArvoInventoryPOCreate::kGenerated);
    auto l = *s.inv.POList->PO.GetPOLine(po, 100, 1);
    EXPECT_EQ(l.OrderQty, 3);
    EXPECT_EQ(l.OrderUnit, "Case");
    EXPECT_EQ(l.Cost, Money::parse("1.50"));
    EXPECT_EQ(s.onOrder(), 36);
}

TEST(POList, FinalizePreviewsThePrintedOrderOnceOnly) {
    Shop s;
    OrderBuilder b(s.inv, 0, OrderBuilder::Mode::New);
    // The braces fill the line's members in order: item, facility, vendor, unit, order quantity,
    // cost, and the last one left empty.
    b.put({100, 1, 10, {"Case", 12}, 3, Money::parse("1.50"), {}});
    const int po = b.generate().orders.at(0);

    TfrmArvoInventoryPO w(&s.inv);
    std::vector<std::string> shown;
    // Replaces running each dialog with recording its class name and returning 0, so previews are
    // counted without blocking the test.
    w.showModal = [&](QDialog& d) {
        shown.push_back(d.metaObject()->className());
        return 0;
    };
    activate(w);
    auto* f = w.form();
    ASSERT_EQ(w.currentPO(), po);
    click(f->btnFinalize);
    EXPECT_EQ(shown, std::vector<std::string>{"arvo::ReportPreview"});
    EXPECT_EQ(s.inv.POList->GetPO(po)->Status, "Pending");
    EXPECT_EQ(f->lblRecordCount->text(), "0") << "no longer an open order";

    f->cbxView->setCurrentIndex(0);  // "View All Orders"
    w.goTo(po);
    // The order is now Pending, so this second finalize is refused with a message and opens no
    // further preview.
    click(f->btnFinalize);
    EXPECT_EQ(s.texts().back(), "Only open orders can be finalized");
    EXPECT_EQ(shown.size(), 1u);
}

TEST(ReceivePO, APartReceiptThroughTheReceiveWindowKeepsTheRestOnOrder) {
    Shop s;
    const int po = s.pendingOrder();
    costing::LedgerService ledger(s.inv);
    TfrmArvoInventoryReceivePO w(s.inv, ledger);
    bool shownLine = false;
    // Drives the receive window that the part receipt opens: checks it came prefilled with the
    // open 36 single units and the 3 ordered cases, enters one case for 18, adds the line and
    // confirms, returning the dialog's result as a modal run would.
    w.showModal = [&](QDialog& d) {
        auto& r = dynamic_cast<TfrmArvoInventoryLedgerReceive&>(d);
        activate(r);
        auto* f = r.form();
        shownLine = f->edtItemID->text() == "100" && f->edtReceiveQty->AsFloat() == 36 &&
                    f->edtOrderQty->AsFloat() == 3 && f->edtOrderQty->isEnabled();
        type(f->edtReceiveQty, "12");  // one case arrived
        type(f->edtTotalAmount, "18");
        click(f->btnAdd);
        click(f->btnOK);
        return r.result();
    };
    activate(w);
    ASSERT_EQ(w.currentPO(), po);
    click(w.form()->btnReceivePart);
    EXPECT_TRUE(shownLine);
    EXPECT_EQ(ledger.count(), 1);
    EXPECT_EQ(s.inv.ItemList->GetItem(1, 100)->QuantityOnHand, 12);
    // One case of 12 arrived, so OnOrder drops from 36 to 24, while the line's ReceivedQty counts
    // 1 in its own unit, cases.
    EXPECT_EQ(s.onOrder(), 24);
    EXPECT_EQ(s.inv.POList->PO.GetPOLine(po, 100, 1)->ReceivedQty, 1);
    EXPECT_EQ(s.inv.POList->GetPO(po)->Status, "Pending");
    EXPECT_EQ(w.form()->grdPO->model()->rowCount(), 1) << "still pending";
}
