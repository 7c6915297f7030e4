/*
 * Tests for the main window: its fixed caption, size and button grid, commands that stay disabled
 * until the first activation and are enabled by it, and how a missing alias or a second window on
 * the same data directory leaves it without an inventory and with every command disabled. They
 * also cover the totals stored on close and the recalculation offered when an earlier run left one
 * pending. Each test makes its own TestEnv, whose ui() records the messages shown and supplies the
 * answers given.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QToolButton>

#include "app/Inventory.h"
#include "gui/TfrmArvoInventoryMain.h"
#include "costing/Recalculate.h"
#include "platform/DateTime.h"
#include "support/TestEnv.h"

using namespace arvo;

namespace {

// Lists the enabled actions as text plus shortcut, such as "Help Ctrl+H", followed by the enabled
// command buttons by text, so a test can compare one flat list.
std::vector<QString> enabledCommands(const TfrmArvoInventoryMain& w) {
    std::vector<QString> out;
    for (QAction* a : w.commandActions())
        if (a->isEnabled()) out.push_back(a->text() + (a->shortcut().isEmpty() ? "" : " " + a->shortcut().toString()));
    for (QWidget* b : w.commandButtons())
        if (b->isEnabled()) out.push_back(static_cast<QToolButton*>(b)->text());
    return out;
}

// After two passes of the event loop the first activation has run, as the commands test checks
// through FirstActivation().
void activate(TfrmArvoInventoryMain& w) {
    w.show();
    QApplication::processEvents();
    QApplication::processEvents();
}

}  // namespace

TEST(MainWindow, LayoutFollowsTheFixedDesign) {
    test::TestEnv env;
    TfrmArvoInventoryMain w;
    EXPECT_EQ(w.windowTitle(), "Brellin Arvo Inventory");
    EXPECT_EQ(w.centralWidget()->size(), QSize(632, 374));
    struct Expected {
        QString text;
        QPoint at;
    } expected[] = {{"&Maintenance", {64, 40}}, {"&Reports", {256, 40}}, {"&Ledger", {448, 40}},
                    {"Pre&ferences", {64, 208}}, {"&Help", {256, 208}}, {"E&xit", {448, 208}}};
    auto buttons = w.commandButtons();
    // Six buttons on a 3 by 2 grid: columns at x 64, 256 and 448 (192 apart) and rows at y 40 and
    // 208 (168 apart), each 121 px square.
    ASSERT_EQ(buttons.size(), 6);
    for (int i = 0; i < 6; ++i) {
        auto* b = static_cast<QToolButton*>(buttons[i]);
        EXPECT_EQ(b->text(), expected[i].text);
        EXPECT_EQ(b->geometry(), QRect(expected[i].at, QSize(121, 121)));
        EXPECT_TRUE(b->font().bold());
    }
}

TEST(MainWindow, CommandsStartDisabledAndTheFirstActivationEnablesThemOnce) {
    test::TestEnv env;
    TfrmArvoInventoryMain w;
    EXPECT_TRUE(enabledCommands(w).empty());
    std::vector<QString> opened;
    w.showModal = [&](QDialog& d) { opened.push_back(d.windowTitle()); };

    // A shortcut before the first activation does nothing.
    w.show();
    // The key is sent before any event processing, so the activation has not yet enabled Help.
    QTest::keyClick(&w, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(opened.empty());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(w.FirstActivation());

    auto enabled = enabledCommands(w);
    for (QString c : {"Help Contents", "Data Directory", "Brellin Home Page", "About", "Exit", "Help Ctrl+H",
                      "Exit Ctrl+X", "&Help", "E&xit"})
        EXPECT_NE(std::find(enabled.begin(), enabled.end(), c), enabled.end()) << c.toStdString();
    // The same shortcut now opens the Help dialog, and no message is shown.
    QTest::keyClick(&w, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(opened, std::vector<QString>{"Help"});
    EXPECT_TRUE(env.ui().messages.empty());
}

TEST(MainWindow, MissingAliasShowsTheErrorAndLeavesEveryCommandDisabled) {
    test::TestEnv env(/*withAlias=*/false);
    TfrmArvoInventoryMain w;
    activate(w);
    // Without the alias no inventory is made, and the error text must contain "ARVO INVENTORY".
    EXPECT_EQ(w.InventoryObj(), nullptr);
    EXPECT_TRUE(enabledCommands(w).empty());
    ASSERT_FALSE(env.ui().messages.empty());
    EXPECT_NE(env.ui().messages.back().text.find("ARVO INVENTORY"), std::string::npos);
    EXPECT_EQ(env.ui().messages.back().type, MsgType::Error);
}

TEST(MainWindow, SecondCopyOnTheSameDataDirectoryIsRefused) {
    test::TestEnv env;
    TfrmArvoInventoryMain first;
    TfrmArvoInventoryMain second;
    EXPECT_NE(first.InventoryObj(), nullptr);
    // The first window holds the data directory, so the second gets no inventory and the only
    // message says the data is "in use".
    EXPECT_EQ(second.InventoryObj(), nullptr);
    ASSERT_EQ(env.ui().messages.size(), 1u);
    EXPECT_NE(env.ui().messages[0].text.find("in use"), std::string::npos);
    activate(second);
    EXPECT_TRUE(enabledCommands(second).empty());
}

TEST(MainWindow, ClosingTheRunStoresTheTotals) {
    test::TestEnv env;
    {
        // The window is destroyed at the closing brace; a new tInventory opened afterwards reads
        // back the stored FIFOValue.
        TfrmArvoInventoryMain w;
        w.InventoryObj()->FIFOValue = Money::parse("99.5");
    }
    tInventory next;
    EXPECT_EQ(next.FIFOValue, Money::parse("99.5"));
}

TEST(MainWindow, FirstActivationOffersAPendingRecalculationFromAnEarlierRun) {
    // Answering No leaves the recalculation pending, Yes clears it; in both cases the commands end
    // up enabled.
    for (int answer : {Mr::No, Mr::Yes}) {
        test::TestEnv env;
        {
            // The earlier inventory lives in its own scope, so it is closed before the window
            // opens the same data.
            tInventory earlier;
            costing::raiseRecalculation(earlier.session().db(), makeTimestamp(2024, 1, 1));
        }
        env.ui().answers = {answer};
        TfrmArvoInventoryMain w;
        activate(w);
        ASSERT_EQ(env.ui().texts(), std::vector<std::string>{"Inventory must be recalculated, recalculate Inventory now?"});
        EXPECT_EQ(env.ui().messages[0].buttons, Btn::Yes | Btn::No);
        bool pending = costing::pendingRecalculation(w.InventoryObj()->session().db()).has_value();
        EXPECT_EQ(pending, answer == Mr::No) << "answer " << answer;
        EXPECT_FALSE(enabledCommands(w).empty());
    }
}
