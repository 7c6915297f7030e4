// The lines of the entry windows, driven with keys and clicks: the line
// rules in the words arvoinv post uses, choosing a line in the grid, the
// question before lines are discarded, the grids' titles and item names,
// the amounts that follow the quantity, a fraction of a unit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <functional>
#include <memory>

#include "app/Inventory.h"
#include "config/CostingSystem.h"
#include "controls/TBrellinEdit.h"
#include "costing/Ledger.h"
#include "costing/Recalculate.h"
#include "entry/gui/TfrmArvoInventoryLedgerAdjust.h"
#include "entry/gui/TfrmArvoInventoryLedgerReceive.h"
#include "entry/gui/TfrmArvoInventoryLedgerSales.h"
#include "entry/gui/TfrmArvoInventoryPhysical.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "support/TestEnv.h"
#include "support/WidgetTest.h"
#include "ui_TfrmArvoInventoryLedgerAdjust.h"
#include "ui_TfrmArvoInventoryLedgerReceive.h"
#include "ui_TfrmArvoInventoryLedgerSales.h"
#include "ui_TfrmArvoInventoryPhysical.h"

using namespace arvo;
using namespace arvo::costing;

namespace {

// Shows the window and waits until it is the active one, because the key clicks that follow go
// through focus. An ASSERT failure here leaves only this helper, so the caller carries on.
// test::settle then lets pending events run.
void activate(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    test::settle();
}

// Types into a field and leaves it with Tab.
void type(QLineEdit* e, const QString& text) {
    // Focus comes first so that the closing Tab really moves focus out of the field, as a person
    // leaving it would. Several cases check what the window does when a field is left, such as
    // loading an item or filling an amount.
    e->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

// Clicks at the button's centre, the QTest default.
void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Facility 1 "Main"; item 1001 "Flour" (not scalable), 1002 "Rice"
// inactive, 1003 "Salt" (Default Cost 1.25, Price 1 2.50), 1004 "Sugar"
// (scalable), 1005 "Oil".
struct Shop {
    // Members are built in declaration order: env first, then inv, then ledger, which keeps a
    // reference to *inv and so must come after it. Destruction runs the other way.
    test::TestEnv env;
    std::unique_ptr<tInventory> inv = std::make_unique<tInventory>();
    LedgerService ledger{*inv};

    Shop() {
        // The costing system is set before any item or entry exists.
        setCostingSystem(Costing::FIFO);
        store::tInventoryFacility f;
        f.FacilityId = 1;
        f.FacilityName = "Main";
        inv->FacilityList->SaveFacility(1, f);
        item(1001, "Flour");
        // ItemStatus 1 is what marks Rice inactive here.
        item(1002, "Rice", [](auto& x) { x.ItemStatus = 1; });
        item(1003, "Salt", [](auto& x) {
            x.DefaultCost = Money::parse("1.25");
            x.Price1 = Money::parse("2.50");
        });
        item(1004, "Sugar", [](auto& x) { x.FractionalItem = true; });
        item(1005, "Oil");
    }
    // Every item is at facility 1 with SalesUnit 1. `set` may then change any field, and an empty
    // function keeps these defaults.
    void item(double id, const char* name, const std::function<void(store::tInventoryItem&)>& set = {}) {
        store::tInventoryItem x;
        x.ItemID = id;
        x.FacilityID = 1;
        x.ItemName = name;
        x.SalesUnit = 1;
        if (set) set(x);
        inv->ItemList->SaveItem(1, x, id);
    }
    // Posts a one-line Receive entry through the shared ledger at a fixed timestamp and commits
    // it, so the item already has q on hand before a window opens. receive(1005, 10, "20") gives
    // 10 on hand at 2.00 each.
    void receive(double id, double q, const char* amount) {
        ReceiveLine r;
        r.ItemID = id;
        r.Facility = 1;
        r.ReceiveQ = q;
        r.TotalAmount = Money::parse(amount);
        auto h = ledger.createEntry(EntryType::Receive, std::nullopt, makeTimestamp(2024, 1, 1));
        ledger.addLine(h.LedgerID, r);
        commitAndMark(ledger, h.LedgerID);
    }
    // The messages the test environment's ui recorded, in the order they were shown.
    std::vector<std::string> texts() { return env.ui().texts(); }
};

// A window of one kind with its inputs in the order of arvoinv post's
// columns (none for the facility, which the window's list chooses).
struct Opened {
    std::unique_ptr<EntryWindow> window;
    // Index i is column i of post's line. Index 1 is always nullptr because the facility comes
    // from the window's list.
    std::vector<QLineEdit*> columns;
    QPushButton* add = nullptr;
};

// Builds the window of the given kind on the shop's inventory and ledger. An unknown kind returns
// an Opened whose window is null, which callers check. The adjust window has five columns (item,
// facility, quantity, reason, cost per); the other three kinds have four.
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
    } else if (kind == "physical") {
        auto w = std::make_unique<TfrmArvoInventoryPhysical>(*s.inv, s.ledger);
        auto* f = w->form();
        o.columns = {f->edtItemID, nullptr, f->edtPhysicalCount, f->edtCostPer};
        o.add = f->btnAdd;
        o.window = std::move(w);
    }
    return o;
}

// Visits the LedgerLine variant. An alternative with an ItemID member returns it; any other
// alternative must have FromItemID, which is returned instead. The requires-expression is checked
// for each alternative at compile time.
double placeItem(const LedgerLine& line) {
    return std::visit([](const auto& l) -> double {
        if constexpr (requires { l.ItemID; }) return l.ItemID;
        else return l.FromItemID;
    }, line);
}

// One row of the shared table. name is built for gtest, kind picks the window, row holds
// comma-separated column texts and message holds the one expected text.
struct RefusedLine {
    std::string name, kind, row, message;
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const RefusedLine& c, std::ostream* os) { *os << c.name; }

// The table arvoinv post's test reads too.
std::vector<RefusedLine> refusedLines() {
    // A missing or unreadable file gives no lines and so an empty list.
    std::ifstream in(std::string(ARVO_TESTS_SOURCE_DIR) + "/entry/data/refused_lines.txt");
    std::vector<RefusedLine> out;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with '#' are skipped.
        if (line.empty() || line[0] == '#') continue;
        // A line has the form kind|row|message. For "sales|1001,,0|Bad qty", a is 5 and b is 13,
        // so kind is "sales", row is "1001,,0" and message is "Bad qty". Any '|' after b stays in
        // the message.
        const auto a = line.find('|'), b = line.find('|', a + 1);
        RefusedLine c{"", line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)};
        // The gtest name is the kind, an underscore and the message's letters and digits, giving
        // "sales_Badqty" above. Two lines with the same kind and message would give the same name,
        // which gtest rejects.
        c.name = c.kind + "_";
        for (char ch : c.message)
            if (std::isalnum(static_cast<unsigned char>(ch))) c.name += ch;
        out.push_back(c);
    }
    return out;
}

class SharedLineRules : public ::testing::TestWithParam<RefusedLine> {};

// Types each non-empty field into its column, skipping the facility's nullptr. It then presses Add
// and expects exactly the table's message and an empty draft.
TEST_P(SharedLineRules, TheWindowRefusesTheRowInTheWordsOfPost) {
    const auto& c = GetParam();
    Shop s;
    Opened o = open(s, c.kind);
    ASSERT_TRUE(o.window) << c.kind;
    activate(*o.window);
    // split keeps empty parts, so "1001,,0" gives three fields and the empty middle one lines up
    // with the facility column. A row must have no more fields than the window has columns.
    const QStringList fields = QString::fromStdString(c.row).split(',');
    for (int i = 0; i < fields.size(); ++i)
        if (QLineEdit* e = o.columns[static_cast<size_t>(i)]; e && !fields[i].isEmpty()) type(e, fields[i]);
    click(o.add);
    EXPECT_EQ(s.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(o.window->draft().size(), 0u);
}

// Each case is named from its table line.
INSTANTIATE_TEST_SUITE_P(EntryWindows, SharedLineRules, ::testing::ValuesIn(refusedLines()),
                         [](const auto& info) { return info.param.name; });

// ---- Grid rows, discarding, titles, amounts, fractions

struct Gesture {
    const char* name;
    std::string kind;
    std::vector<QString> line;  // a good line of 1001, in post's columns
    // The gesture that chooses a grid row.
    std::function<void(QTableView*, const QModelIndex&)> select;
};
void PrintTo(const Gesture& c, std::ostream* os) { *os << c.name; }

// Mouse events go to the viewport, at the centre of the cell's rectangle in viewport coordinates.
// The row must be visible for that point to hit it.
void clickRow(QTableView* g, const QModelIndex& i) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
}
// As a mouse does it: a click, then the double click.
void doubleClickRow(QTableView* g, const QModelIndex& i) {
    const QPoint at = g->visualRect(i).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
}
// Home goes to the first row, then one Down per row. For index(1, 0) that is Home, one Down and
// Return, which chooses the row.
void keysToRow(QTableView* g, const QModelIndex& i) {
    g->setFocus(Qt::TabFocusReason);
    QTest::keyClick(g, Qt::Key_Home);
    for (int r = 0; r < i.row(); ++r) QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Return);
}

// Types a line's fields into the panel and presses Add.
void addLine(Opened& o, const std::vector<QString>& fields) {
    for (size_t i = 0; i < fields.size(); ++i)
        if (QLineEdit* e = o.columns[i]; e && !fields[i].isEmpty()) type(e, fields[i]);
    click(o.add);
    test::settle();
}

class GridRow : public ::testing::TestWithParam<Gesture> {};

// Two lines are entered, 1001 and then 1003. Choosing row 1 must load 1003 into the panel, and Add
// with a changed quantity must replace that line rather than append, so the draft stays at two.
// Choosing it again and pressing Remove must drop 1003 and leave 1001.
TEST_P(GridRow, LoadsItsLineSoThatAChangedQuantityAndRemoveActOnIt) {
    const auto& c = GetParam();
    Shop s;
    Opened o = open(s, c.kind);
    activate(*o.window);
    auto* grid = o.window->findChild<QTableView*>("grdLines");
    addLine(o, c.line);
    auto other = c.line;
    // Column 0 is the item number; the rest of the line is kept.
    other[0] = "1003";
    addLine(o, other);
    ASSERT_EQ(o.window->draft().size(), 2u);

    // The row of the last line is the current one already: choosing it loads it all the same.
    c.select(grid, grid->model()->index(1, 0));
    EXPECT_EQ(o.columns[0]->text(), "1003");
    type(o.columns[2], "7");
    click(o.add);
    ASSERT_EQ(o.window->draft().size(), 2u);
    // The typed quantity, 7, is the one stored in the replaced line.
    EXPECT_EQ(entry::enteredQuantity(o.window->draft().at(1)), 7);

    c.select(grid, grid->model()->index(1, 0));
    click(o.window->findChild<QPushButton*>("btnRemove"));
    ASSERT_EQ(o.window->draft().size(), 1u);
    EXPECT_EQ(placeItem(o.window->draft().at(0)), 1001);
    // gtest evaluates the streamed text only when the check fails, so front() is read only when
    // there is a message.
    EXPECT_TRUE(s.texts().empty()) << s.texts().front();
}

// Each kind is driven by a different gesture. The adjust line adds the reason and cost per; the
// physical line has only the count.
INSTANTIATE_TEST_SUITE_P(
    EntryWindows, GridRow,
    ::testing::Values(Gesture{"ReceiveClick", "receive", {"1001", "", "2", "4"}, clickRow},
                      Gesture{"SalesDoubleClick", "sales", {"1001", "", "1", "3"}, doubleClickRow},
                      Gesture{"AdjustKeys", "adjust", {"1001", "", "2", "Found", "1"}, keysToRow},
                      Gesture{"PhysicalClick", "physical", {"1001", "", "5"}, clickRow}),
    [](const auto& info) { return std::string(info.param.name); });

struct Leaving {
    const char* name;
    std::string kind;
    std::vector<QString> line;  // empty: no line added
    // How the person leaves the window.
    std::function<void(Opened&)> leave;
    int answer;  // to the question, when asked
    // asked says whether the discard question must appear; closed says whether the window must be
    // gone.
    bool asked, closed;
};
void PrintTo(const Leaving& c, std::ostream* os) { *os << c.name; }

// Escape is sent to the window itself, as is Ctrl+L below; closeWindow calls close() directly.
void pressEscape(Opened& o) { QTest::keyClick(o.window.get(), Qt::Key_Escape); }
void pressCancel(Opened& o) { click(o.window->findChild<QPushButton*>("btnCancel")); }
void pressCtrlL(Opened& o) { QTest::keyClick(o.window.get(), Qt::Key_L, Qt::ControlModifier); }
void closeWindow(Opened& o) { o.window->close(); }

class LeavingAnEntry : public ::testing::TestWithParam<Leaving> {};

// The answer is queued only after the line is added, so it goes to the question asked on leaving;
// when nothing is asked it stays unused. A closed window must report kCancelled.
TEST_P(LeavingAnEntry, WithLinesAsksBeforeTheyAreDiscarded) {
    const auto& c = GetParam();
    Shop s;
    Opened o = open(s, c.kind);
    activate(*o.window);
    if (!c.line.empty()) addLine(o, c.line);
    s.env.ui().answers = {c.answer};
    c.leave(o);
    test::settle();
    EXPECT_EQ(s.texts(), c.asked ? std::vector<std::string>{"Discard the lines of this entry?"}
                                 : std::vector<std::string>{});
    EXPECT_EQ(o.window->isVisible(), !c.closed);
    if (c.closed) {
        EXPECT_EQ(o.window->result(), EntryWindow::kCancelled);
    }
}

// With no lines the window closes without asking. With lines, No keeps it open and Yes closes it,
// for each way of leaving.
INSTANTIATE_TEST_SUITE_P(
    EntryWindows, LeavingAnEntry,
    ::testing::Values(
        Leaving{"NothingToLoseClosesAtOnce", "receive", {}, pressEscape, Mr::No, false, true},
        Leaving{"EscapeWithLinesNoStays", "receive", {"1001", "", "2", "4"}, pressEscape, Mr::No, true, false},
        Leaving{"CancelWithLinesYesCloses", "sales", {"1001", "", "1", "3"}, pressCancel, Mr::Yes, true, true},
        Leaving{"ClosingTheWindowNoStays", "adjust", {"1001", "", "2", "Found", "1"}, closeWindow, Mr::No, true, false},
        Leaving{"PhysicalCtrlLNoStays", "physical", {"1001", "", "5"}, pressCtrlL, Mr::No, true, false},
        Leaving{"PhysicalCancelYesCloses", "physical", {"1001", "", "5"}, pressCancel, Mr::Yes, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct Titles {
    std::string kind;
    std::vector<QString> line;
    QStringList headers;
};
void PrintTo(const Titles& c, std::ostream* os) { *os << c.kind; }

class GridTitles : public ::testing::TestWithParam<Titles> {};

// The titles must match exactly, and "Item Name" must stand right after "Item": columns 1 and 2 in
// the receive grid, 0 and 1 in the others. Row 0 is the line of 1001, so its name cell reads
// Flour.
TEST_P(GridTitles, AreReadableAndTheItemsNameFollowsItsNumber) {
    const auto& c = GetParam();
    Shop s;
    Opened o = open(s, c.kind);
    activate(*o.window);
    addLine(o, c.line);
    auto* m = o.window->findChild<QTableView*>("grdLines")->model();
    QStringList headers;
    for (int i = 0; i < m->columnCount(); ++i) headers << m->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(headers, c.headers);
    // indexOf gives -1 when the title is missing. ASSERT_GT also keeps name - 1 a valid index.
    const int name = static_cast<int>(headers.indexOf("Item Name"));
    ASSERT_GT(name, 0);
    EXPECT_EQ(headers[name - 1], "Item");
    EXPECT_EQ(m->data(m->index(0, name)).toString(), "Flour");
}

INSTANTIATE_TEST_SUITE_P(
    EntryWindows, GridTitles,
    ::testing::Values(
        Titles{"receive",
               {"1001", "", "2", "4"},
               {"Facility", "Item", "Item Name", "Receive Qty", "Total Amt", "New Qty On Hand", "Old Qty On Hand"}},
        Titles{"sales",
               {"1001", "", "1", "3"},
               {"Item", "Item Name", "Facility", "Sales Qty", "Sales Amt", "Old Qty", "New Qty"}},
        Titles{"adjust",
               {"1001", "", "2", "Found", "1"},
               {"Item", "Item Name", "Facility", "Adjust Qty", "Reason", "Old Qty", "New Qty"}},
        Titles{"physical",
               {"1001", "", "5"},
               {"Item", "Item Name", "Facility", "Old Qty", "New Qty", "New Total Avg", "New Total FIFO",
                "New Total LIFO"}}),
    [](const auto& info) { return info.param.kind; });

// Item 1003 has a Default Cost of 1.25 and a Price 1 of 2.50; 1005 has
// 10 on hand at 2.00.
struct Prefill {
    const char* name;
    std::string kind;
    double item;
    // The column indexes o.columns: 2 is the quantity and 3 is the amount.
    std::vector<std::pair<int, QString>> typed;  // column, text, in order
    double amount;                               // the amount field afterwards
};
void PrintTo(const Prefill& c, std::ostream* os) { *os << c.name; }

class AmountField : public ::testing::TestWithParam<Prefill> {};

// 1005 is received first so it has a cost per unit: 10 for 20 is 2.00 each. After the item and the
// typed fields are entered, column 3 is read as a TBrellinEdit, the amount field of both windows
// used here.
TEST_P(AmountField, FollowsTheQuantityUntilThePersonTypesAnAmount) {
    const auto& c = GetParam();
    Shop s;
    s.receive(1005, 10, "20");
    Opened o = open(s, c.kind);
    activate(*o.window);
    // QString::number(1003.0) gives "1003".
    type(o.columns[0], QString::number(c.item));
    for (const auto& [column, text] : c.typed) type(o.columns[static_cast<size_t>(column)], text);
    EXPECT_DOUBLE_EQ(static_cast<TBrellinEdit*>(o.columns[3])->AsFloat(), c.amount);
}

// Worked numbers: 4 × 1.25 = 5 at the default cost, and 3 × 2.00 = 6 at 1005's cost per unit. A
// quantity changed to 8 gives 8 × 1.25 = 10, but once 7 is typed the later 8 leaves it at 7. A
// sale of 3 at Price 1 of 2.50 is 7.5, and a typed 1 stays when the quantity becomes 5.
INSTANTIATE_TEST_SUITE_P(
    EntryWindows, AmountField,
    ::testing::Values(Prefill{"ReceiptAtTheDefaultCost", "receive", 1003, {{2, "4"}}, 5},
                      Prefill{"ReceiptAtTheCostPerUnit", "receive", 1005, {{2, "3"}}, 6},
                      Prefill{"ReceiptRecomputedOnAChangedQuantity", "receive", 1003, {{2, "4"}, {2, "8"}}, 10},
                      Prefill{"ReceiptKeepsATypedAmount", "receive", 1003, {{2, "4"}, {3, "7"}, {2, "8"}}, 7},
                      Prefill{"SaleAtPrice1", "sales", 1003, {{2, "3"}}, 7.5},
                      Prefill{"SaleKeepsATypedAmount", "sales", 1003, {{2, "3"}, {3, "1"}, {2, "5"}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct Fraction {
    const char* name;
    double item;
    // Queued for the question, if one is asked.
    int answer;
    // The messages expected after Add.
    std::vector<std::string> asked;
    // The draft's size after Add.
    size_t lines;
};
void PrintTo(const Fraction& c, std::ostream* os) { *os << c.name; }

class FractionOfAUnit : public ::testing::TestWithParam<Fraction> {};

// A receive line of 1.5 units for 3. Item 1001 is not scalable, so the question comes and the
// answer decides whether the line is kept. 1004 is a FractionalItem and takes the line with
// nothing asked.
TEST_P(FractionOfAUnit, IsAskedOfAnItemThatIsNotScalable) {
    const auto& c = GetParam();
    Shop s;
    Opened o = open(s, "receive");
    activate(*o.window);
    s.env.ui().answers = {c.answer};
    addLine(o, {QString::number(c.item), "", "1.5", "3"});
    EXPECT_EQ(s.texts(), c.asked);
    EXPECT_EQ(o.window->draft().size(), c.lines);
}

// These cases run only on the receive window.
INSTANTIATE_TEST_SUITE_P(
    ReceiveWindow, FractionOfAUnit,
    ::testing::Values(Fraction{"NoLeavesItOut", 1001, Mr::No, {"Item 1001 is not scalable: post 1.5 units?"}, 0},
                      Fraction{"YesTakesIt", 1001, Mr::Yes, {"Item 1001 is not scalable: post 1.5 units?"}, 1},
                      Fraction{"ScalableItemIsNotAsked", 1004, Mr::No, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
