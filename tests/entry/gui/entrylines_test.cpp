// The lines of the entry windows, driven with keys and clicks: the line
// rules in the words arvoinv post uses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <memory>

#include "app/Inventory.h"
#include "config/CostingSystem.h"
#include "controls/TBrellinEdit.h"
#include "costing/Ledger.h"
#include "costing/Recalculate.h"
#include "entry/gui/TfrmArvoInventoryLedgerAdjust.h"
#include "entry/gui/TfrmArvoInventoryLedgerReceive.h"
#include "entry/gui/TfrmArvoInventoryLedgerSales.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "support/TestEnv.h"
#include "support/WidgetTest.h"
#include "ui_TfrmArvoInventoryLedgerAdjust.h"
#include "ui_TfrmArvoInventoryLedgerReceive.h"
#include "ui_TfrmArvoInventoryLedgerSales.h"

using namespace arvo;
using namespace arvo::costing;

namespace {

void activate(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    test::settle();
}

// Types into a field and leaves it with Tab.
void type(QLineEdit* e, const QString& text) {
    e->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Facility 1 "Main"; item 1001 "Flour" (not scalable), 1002 "Rice" inactive.
struct Shop {
    test::TestEnv env;
    std::unique_ptr<tInventory> inv = std::make_unique<tInventory>();
    LedgerService ledger{*inv};

    Shop() {
        setCostingSystem(Costing::FIFO);
        store::tInventoryFacility f;
        f.FacilityId = 1;
        f.FacilityName = "Main";
        inv->FacilityList->SaveFacility(1, f);
        item(1001, "Flour");
        item(1002, "Rice", 1);
    }
    void item(double id, const char* name, int status = 0) {
        store::tInventoryItem x;
        x.ItemID = id;
        x.FacilityID = 1;
        x.ItemName = name;
        x.SalesUnit = 1;
        x.ItemStatus = status;
        inv->ItemList->SaveItem(1, x, id);
    }
    std::vector<std::string> texts() { return env.ui().texts(); }
};

// A window of one kind with its inputs in the order of arvoinv post's
// columns (none for the facility, which the window's list chooses).
struct Opened {
    std::unique_ptr<EntryWindow> window;
    std::vector<QLineEdit*> columns;
    QPushButton* add = nullptr;
};

Opened open(Shop& s, const std::string& kind) {
    Opened o;
    if (kind == "receive") {
        auto w = std::make_unique<TfrmArvoInventoryLedgerReceive>(*s.inv, s.ledger);
        auto* f = w->form();
        o.columns = {f->edtItemID, nullptr, f->edtReceiveQty, f->edtTotalAmount};
        o.add = f->btnAdd;
        o.window = std::move(w);
    } else if (kind == "sales") {
        auto w = std::make_unique<TfrmArvoInventoryLedgerSales>(*s.inv, s.ledger);
        auto* f = w->form();
        o.columns = {f->edtItemID, nullptr, f->edtSalesQty, f->edtSalesAmount};
        o.add = f->btnAdd;
        o.window = std::move(w);
    } else if (kind == "adjust") {
        auto w = std::make_unique<TfrmArvoInventoryLedgerAdjust>(*s.inv, s.ledger);
        auto* f = w->form();
        o.columns = {f->edtItemID, nullptr, f->edtAdjustQty, f->edtReason, f->edtCostPer};
        o.add = f->btnAdd;
        o.window = std::move(w);
    }
    return o;
}

struct RefusedLine {
    std::string name, kind, row, message;
};
void PrintTo(const RefusedLine& c, std::ostream* os) { *os << c.name; }

// The table arvoinv post's test reads too.
std::vector<RefusedLine> refusedLines() {
    std::ifstream in(std::string(ARVO_TESTS_SOURCE_DIR) + "/entry/data/refused_lines.txt");
    std::vector<RefusedLine> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto a = line.find('|'), b = line.find('|', a + 1);
        RefusedLine c{"", line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)};
        c.name = c.kind + "_";
        for (char ch : c.message)
            if (std::isalnum(static_cast<unsigned char>(ch))) c.name += ch;
        out.push_back(c);
    }
    return out;
}

class SharedLineRules : public ::testing::TestWithParam<RefusedLine> {};

TEST_P(SharedLineRules, TheWindowRefusesTheRowInTheWordsOfPost) {
    const auto& c = GetParam();
    Shop s;
    Opened o = open(s, c.kind);
    ASSERT_TRUE(o.window) << c.kind;
    activate(*o.window);
    const QStringList fields = QString::fromStdString(c.row).split(',');
    for (int i = 0; i < fields.size(); ++i)
        if (QLineEdit* e = o.columns[static_cast<size_t>(i)]; e && !fields[i].isEmpty()) type(e, fields[i]);
    click(o.add);
    EXPECT_EQ(s.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(o.window->draft().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EntryWindows, SharedLineRules, ::testing::ValuesIn(refusedLines()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
