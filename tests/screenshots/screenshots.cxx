// The screenshot driver of scripts/screenshots: opens the program's windows
// on a data directory (the sample store), enters a few lines the way a
// person would, and saves one PNG per window.
//
//   arvo_screenshots DATA_DIR OUT_DIR
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

#include "config/CostingSystem.h"
#include "app/Inventory.h"
#include "gui/ArvoApplication.h"
#include "backup/gui/TfrmArvoInventoryBackupOpt.h"
#include "gui/TfrmArvoInventoryMain.h"
#include "preferences/gui/TfrmArvoInventoryPreferences.h"
#include "controls/TBrellinEdit.h"
#include "entry/gui/TfrmArvoInventoryLedger.h"
#include "purchasing/gui/PurchaseOrderWindows.h"
#include "purchasing/gui/TfrmArvoInventoryPOCreate.h"
#include "maintenance/gui/RecordMaintWindows.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/ItemTypeList.h"
#include "store/LocationList.h"
#include "store/SuperItemList.h"
#include "store/VendorList.h"
#include "maintenance/gui/TfrmArvoInventoryItemFind.h"
#include "maintenance/gui/TfrmArvoInventoryItemList.h"
#include "maintenance/gui/TfrmArvoInventoryMaintenance.h"
#include "maintenance/gui/TfrmArvoInventoryItemMaint.h"
#include <QTabWidget>
#include "platform/Engine.h"
#include "platform/gui/GuiFrontend.h"

namespace fs = std::filesystem;
using namespace arvo;

namespace {

fs::path out;

void settle(QWidget& w) {
    w.show();
    w.raise();
    w.activateWindow();
    // Pictures are taken whether or not the window manager obliges.
    (void)QTest::qWaitForWindowExposed(&w);
    (void)QTest::qWaitForWindowActive(&w, 2000);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    QTest::qWait(100);
}

void shoot(QWidget& w, const char* name) {
    settle(w);
    const fs::path file = out / (std::string(name) + ".png");
    if (!w.grab().save(QString::fromStdString(file.string()))) std::fprintf(stderr, "could not save %s\n", file.c_str());
    else std::printf("%s\n", file.c_str());
}

template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    if (!c) std::fprintf(stderr, "%s has no %s\n", qPrintable(w.windowTitle()), name);
    return c;
}

void type(QWidget& w, const char* field, const QString& text) {
    auto* e = child<TBrellinEdit>(w, field);
    if (!e) return;
    e->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

// Cancel of a window holding lines asks "Discard the lines of this entry?":
// the pictures are taken, so the lines go.
void answerYesToTheNextQuestion() {
    auto* timer = new QTimer;
    int tries = 0;
    QObject::connect(timer, &QTimer::timeout, [timer, tries]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->button(QMessageBox::Yes)) box->button(QMessageBox::Yes)->click();
        if (box || ++tries > 40) timer->deleteLater();
    });
    timer->start(50);
}

void click(QWidget& w, const char* button) {
    if (std::string_view(button) == "btnCancel") answerYesToTheNextQuestion();
    if (auto* b = child<QPushButton>(w, button)) QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: arvo_screenshots DATA_DIR OUT_DIR\n");
        return 2;
    }
    ArvoApplication app(argc, argv);
    out = fs::absolute(argv[2]);
    fs::create_directories(out);
    setDataDirOverride(fs::absolute(argv[1]));
    GuiFrontend ui;
    setFrontend(&ui);

    TfrmArvoInventoryMain main;
    main.showModal = [](QDialog&) {};
    shoot(main, "main");
    tInventory* inv = main.InventoryObj();
    if (!inv) return 1;

    TfrmArvoInventoryLedger ledger(inv, &main);
    ledger.purchaseOrders = purchaseOrderWindows();
    // Each window the ledger opens: a script, then its picture; the window
    // is closed with Cancel so the sample store stays as it was.
    std::function<void(QDialog&)> next;
    ledger.showModal = [&](QDialog& d) {
        settle(d);
        // A copy runs: a script may hand `next` on to the windows its own opens.
        if (auto run = next) run(d);
        return d.result();
    };
    settle(ledger);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    shoot(ledger, "ledger");

    next = [&](QDialog& d) {
        shoot(d, "receive-options");
        QTest::keyClick(&d, Qt::Key_Return);
        next = [&](QDialog& r) {
            type(r, "edtItemID", "1001");
            type(r, "edtReceiveQty", "24");
            type(r, "edtTotalAmount", "62.40");
            click(r, "btnAdd");
            type(r, "edtItemID", "1012");
            type(r, "edtReceiveQty", "2");
            type(r, "edtTotalAmount", "58.80");
            click(r, "btnAdd");
            // The print preview of the two lines entered (nothing is stored yet).
            next = [&](QDialog& p) {
                p.resize(1100, 850);
                shoot(p, "receive-preview");
            };
            click(r, "btnPrintPreview");
            type(r, "edtItemID", "1003");
            type(r, "edtReceiveQty", "36");
            shoot(r, "receive");
            click(r, "btnCancel");
        };
    };
    click(ledger, "btnReceive");

    next = [&](QDialog& d) {
        type(d, "edtItemID", "1002");
        type(d, "edtSalesQty", "3");
        type(d, "edtSalesAmount", "11.97");
        click(d, "btnAdd");
        type(d, "edtItemID", "1005");
        type(d, "edtSalesQty", "2");
        shoot(d, "sales");
        click(d, "btnCancel");
    };
    click(ledger, "btnSales");

    next = [&](QDialog& d) {
        type(d, "edtItemID", "1004");
        type(d, "edtAdjustQty", "-2");
        if (auto* e = child<QLineEdit>(d, "edtReason")) {
            e->setFocus();
            QTest::keyClicks(e, "Damaged");
        }
        click(d, "btnAdd");
        type(d, "edtItemID", "1006");
        type(d, "edtAdjustQty", "5");
        shoot(d, "adjust");
        click(d, "btnCancel");
    };
    click(ledger, "btnAdjust");

    next = [&](QDialog& d) {
        type(d, "edtItemID", "1007");
        type(d, "edtPhysicalCount", "14");
        click(d, "btnAdd");
        type(d, "edtItemID", "1008");
        type(d, "edtPhysicalCount", "20");
        shoot(d, "physical");
        // The count form: its options window, then the form itself.
        next = [&](QDialog& o) {
            shoot(o, "count-form-options");
            next = [&](QDialog& p) {
                p.resize(1100, 850);
                shoot(p, "count-form");
            };
            if (auto* b = child<QDialogButtonBox>(o, "btnBox")) QTest::mouseClick(b->button(QDialogButtonBox::Ok), Qt::LeftButton);
        };
        click(d, "btnFormReport");
        click(d, "btnCancel");
    };
    click(ledger, "btnPhysical");

    next = [&](QDialog& d) {
        shoot(d, "transfer-options");
        QTest::keyClick(&d, Qt::Key_Return);
        next = [&](QDialog& t) {
            type(t, "edtItemID", "1009");
            type(t, "edtTransferQty", "6");
            click(t, "btnAdd");
            type(t, "edtItemID", "1010");
            type(t, "edtTransferQty", "4");
            shoot(t, "transfer");
            click(t, "btnCancel");
        };
    };
    click(ledger, "btnTransfer");

    next = [&](QDialog& d) {
        if (auto* b = child<QRadioButton>(d, "rbBetweenItems")) QTest::mouseClick(b, Qt::LeftButton);
        QTest::keyClick(&d, Qt::Key_Return);
        next = [&](QDialog& t) {
            type(t, "edtItemID", "1012");  // a case of 1011
            type(t, "edtTransferQty", "1");
            shoot(t, "super-transfer");
            click(t, "btnCancel");
        };
    };
    click(ledger, "btnTransfer");

    // The latest entry in view mode.
    next = [&](QDialog& d) {
        shoot(d, "view");
        click(d, "btnCancel");
    };
    click(ledger, "btnView");

    // The purchase order window, and a new order with one line typed in.
    // The order is given up without a question, so the sample store stays
    // as it was.
    next = [&](QDialog& list) {
        list.resize(900, 420);
        shoot(list, "purchase-orders");
        next = [&](QDialog& d) {
            type(d, "edtItemID", "1012");
            type(d, "edtQty", "2");
            click(d, "btnAdd");
            type(d, "edtItemID", "1001");
            type(d, "edtQty", "24");
            click(d, "btnAdd");
            d.resize(900, 560);
            shoot(d, "purchase-order-detail");
            auto& detail = static_cast<TfrmArvoInventoryPOCreate&>(d);
            detail.builder().abandon(false);
            detail.done(TfrmArvoInventoryPOCreate::kClosed);
        };
        click(list, "btnNew");
        next = nullptr;
        list.reject();
    };
    click(ledger, "btnPurchaseOrder");

    next = nullptr;
    ledger.hide();

    // The record maintenance windows on the first record of each list;
    // Cancel leaves the sample store as it was.
    auto record = [&](maint::Entity e, const std::vector<std::string>& ids, const char* name, int tab = -1) {
        auto w = maint::makeRecordMaintWindow(e, inv, nullptr, &main);
        w->load(ids.empty() ? 1 : std::stoll(ids.front()));
        if (auto* tabs = w->findChild<QTabWidget*>(); tabs && tab >= 0) tabs->setCurrentIndex(tab);
        shoot(*w, name);
        w->reject();
    };
    record(maint::Entity::Facility, inv->FacilityList->GetFacilityList(), "facility");
    record(maint::Entity::Vendor, inv->VendorList->GetVendorList(), "vendor");
    record(maint::Entity::Location, inv->LocationList->GetLocationList(), "location");
    record(maint::Entity::Department, inv->DepartmentList->GetDepartmentList(), "department");
    const auto types = inv->ItemTypeList->GetItemTypeList();
    record(maint::Entity::ItemType, types, "itemtype-general", 0);
    record(maint::Entity::ItemType, types, "itemtype-pricing", 1);
    record(maint::Entity::ItemType, types, "itemtype-reorder", 2);
    record(maint::Entity::SuperItem, inv->SuperItemList->GetSuperItemList(), "superitem");

    // Maintenance: the hub, the item list, the item find and each tab of the
    // item window (closed with Cancel, nothing saved).
    {
        maint::TfrmArvoInventoryMaintenance hub(inv, &main);
        hub.showModal = [](QDialog&) {};
        shoot(hub, "maintenance");
        hub.hide();
        maint::TfrmArvoInventoryItemList list(inv, &main);
        list.showModal = [&](QDialog& d) {
            if (auto* find = qobject_cast<maint::TfrmArvoInventoryItemFind*>(&d)) {
                shoot(*find, "item-find");
                return;
            }
            auto* item = qobject_cast<maint::TfrmArvoInventoryItemMaint*>(&d);
            if (!item) return;
            auto* tabs = child<QTabWidget>(*item, "nbkItem");
            const char* names[] = {"item-general", "item-pricing", "item-reorder", "item-status", "item-history"};
            for (int t = 0; tabs && t < tabs->count() && t < 5; ++t) {
                tabs->setCurrentIndex(t);
                shoot(*item, names[t]);
            }
            click(*item, "btnCancel");
        };
        settle(list);
        // An item with movements: a few rows down the sample store's list.
        if (auto* grid = child<QTableView>(list, "grdItems")) {
            for (int i = 0; i < 3; ++i) QTest::keyClick(grid, Qt::Key_Down);
        }
        shoot(list, "item-list");
        click(list, "btnFind");
        click(list, "btnMaintain");
        list.hide();
    }

    // Preferences, page by page (closed with Cancel), and the backup windows.
    {
        TfrmArvoInventoryPreferences prefs(inv, *main.instanceLock(), &main);
        auto* tabs = child<QTabWidget>(prefs, "nbkPages");
        const char* names[] = {"preferences-general", "preferences-maintenance", "preferences-ledger",
                               "preferences-reports", "preferences-polling", "preferences-backup"};
        for (int t = 0; tabs && t < tabs->count() && t < 6; ++t) {
            tabs->setCurrentIndex(t);
            shoot(prefs, names[t]);
        }
        prefs.reject();
        TfrmArvoInventoryBackupOpt onExit(&main);
        shoot(onExit, "backup-on-exit");
        onExit.reject();
        TfrmArvoInventoryBackupOpt2 restore(TfrmArvoInventoryBackupOpt2::Purpose::Restore, &main);
        shoot(restore, "restore-options");
        restore.reject();
    }
    setFrontend(nullptr);
    return 0;
}
