// The shared small windows (progress, wait, help, about), the shell seam and
// the Qt frontend's message boxes.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

#include "controls/TfrmArvoInventoryAbout.h"
#include "controls/ShellCommands.h"
#include "controls/TfrmArvoInventoryHelp.h"
#include "platform/gui/TfrmArvoInventoryWaitMessage.h"
#include "platform/gui/TfrmProgress.h"
#include "platform/gui/GuiFrontend.h"
#include "platform/gui/Shell.h"
#include "support/TestEnv.h"

namespace arvo {
namespace {

// Captures what the shell would have opened.
struct ShellCapture {
    std::vector<QUrl> urls;
    ShellCapture() {
        // Each launch request lands in urls instead of reaching a real launcher, and returning
        // true makes callers treat the launch as a success.
        shell::setLaunchHook([this](const QUrl& u) {
            urls.push_back(u);
            return true;
        });
    }
    // The hook's lambda captures this, so it is cleared here; otherwise a later launch would write
    // into the vector of a destroyed object.
    ~ShellCapture() { shell::setLaunchHook({}); }
};

struct InstallGui {
    GuiFrontend gui;
    // Installs gui as the frontend only for this object's lifetime; resetting to nullptr keeps
    // later tests from reaching the destroyed GuiFrontend.
    InstallGui() { setFrontend(&gui); }
    ~InstallGui() { setFrontend(nullptr); }
};

// Runs the queued actions, one per modal window that appears, while the
// code under test sits in exec().
class ModalDriver {
public:
    // Steps are used in order, one per modal window the timer finds; a test lists exactly the
    // windows it expects.
    explicit ModalDriver(std::deque<std::function<void(QWidget*)>> steps) : steps_(std::move(steps)) {
        // The timer fires from the event loop that the code under test runs inside exec(), so this
        // lambda is the only way a step gets to act on the blocking window.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            // Ticks with no shown modal window are skipped, so no step is spent before its window
            // appears.
            if (!w || !w->isVisible()) return;
            if (steps_.empty()) {
                // A step that failed before closing its window, or a window
                // nobody expected: end it rather than hang the test run.
                if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Rejected);
                return;
            }
            // The step is removed before it runs, so a step that stops early on a failed ASSERT
            // still counts as used, and the empty-queue branch then rejects the window it left
            // open.
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step(w);
        });
        // Polls every 5 ms for as long as the driver lives.
        timer_.start(5);
    }
    // True only once every step has run; tests check it to prove that each expected window really
    // appeared.
    bool done() const { return steps_.empty(); }

private:
    std::deque<std::function<void(QWidget*)>> steps_;
    QTimer timer_;
};

// Gathers every top-level TfrmProgress; tests use the count to show that exactly one opens and
// that none stays behind.
std::vector<TfrmProgress*> progressWindows() {
    std::vector<TfrmProgress*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfrmProgress*>(w)) out.push_back(p);
    return out;
}

// ---- Progress window through the Frontend seam --------------------------------

TEST(ProgressWindow, FollowsTheCallerContractAndClosesWithTheIndicator) {
    InstallGui installed;
    {
        // p lives only in this block, so its destruction at the closing brace can be checked
        // against the open windows afterwards.
        auto p = makeProgress("Calculating Sales", 0, 40);
        auto windows = progressWindows();
        ASSERT_EQ(windows.size(), 1u);
        TfrmProgress* w = windows.front();
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isModal());
        EXPECT_EQ(w->windowTitle(), "Calculating Sales");
        EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(w->windowFlags() & Qt::CustomizeWindowHint);
        // The window has a fixed size, and its close button is removed through
        // CustomizeWindowHint.
        EXPECT_EQ(w->size(), QSize(376, 65));
        EXPECT_EQ(w->prgBar()->objectName(), "prgBar");
        EXPECT_EQ(w->min(), 0);
        EXPECT_EQ(w->max(), 40);
        EXPECT_EQ(w->position(), 0);

        p->setPosition(10);
        EXPECT_EQ(w->position(), 10);
        p->setPosition(41);  // one past the end still shows a full bar
        EXPECT_EQ(w->position(), 40);

        // A second phase: new caption, range and position.
        p->setCaption("Calculating Receives");
        p->setRange(5, 15);
        p->setPosition(5);
        EXPECT_EQ(w->windowTitle(), "Calculating Receives");
        EXPECT_EQ(w->min(), 5);
        EXPECT_EQ(w->max(), 15);
        EXPECT_EQ(w->position(), 5);

        // Ranges beyond an int are scaled, not truncated.
        p->setRange(0, 10'000'000'000LL);
        p->setPosition(5'000'000'000LL);
        EXPECT_NEAR(double(w->position() - w->min()) / (w->max() - w->min()), 0.5, 1e-6);

        // The user cannot close it with Escape.
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
    }
    // Once p is destroyed, no progress window may remain: ending the indicator ends its window.
    EXPECT_TRUE(progressWindows().empty());
}

TEST(ProgressWindow, SurvivesItsWindowBeingFreedFirst) {
    InstallGui installed;
    // Created through the GuiFrontend directly rather than through makeProgress.
    auto p = installed.gui.createProgress("Updating Items");
    ASSERT_EQ(progressWindows().size(), 1u);
    delete progressWindows().front();  // as when a parent window goes away
    // Every call after the window is gone, including the destruction by reset, must go through
    // without a crash; reaching SUCCEED is the pass.
    p->setCaption("x");
    p->setRange(0, 3);
    p->setPosition(2);
    p.reset();
    SUCCEED();
}

// ---- Wait window --------------------------------------------------------------

TEST(WaitWindow, ShowUpdateCloseUseOneInstance) {
    // The test relies on starting with no wait window, since it checks that one single instance is
    // reused.
    ASSERT_EQ(waitWindow(), nullptr);
    ShowWait("Waiting for Arvo Polling to Initialize");
    TfrmArvoInventoryWaitMessage* w = waitWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->windowTitle(), "Please Wait...");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    auto* label = w->findChild<QLabel*>("lblMessage");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Waiting for Arvo Polling to Initialize");
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->font().pixelSize(), 20);

    // UpdateWait on an open window only changes its text; the pointer must stay the same.
    UpdateWait("Waiting to Connect to Arvo Polling...");
    EXPECT_EQ(waitWindow(), w);
    EXPECT_EQ(label->text(), "Waiting to Connect to Arvo Polling...");
    // A second ShowWait also reuses the open window rather than opening another.
    ShowWait("Getting Reports...\nPlease Wait");
    EXPECT_EQ(waitWindow(), w);
    EXPECT_EQ(w->message(), "Getting Reports...\nPlease Wait");

    CloseWait();
    EXPECT_EQ(waitWindow(), nullptr);
    // A repeated CloseWait must be harmless.
    CloseWait();  // nothing open: no effect
    EXPECT_EQ(waitWindow(), nullptr);

    // An update without an open window still shows the message.
    UpdateWait("Getting Report Lists from REG1");
    ASSERT_NE(waitWindow(), nullptr);
    EXPECT_EQ(waitWindow()->message(), "Getting Report Lists from REG1");
    CloseWait();
}

TEST(WaitWindow, FrontendSeamUsesTheWaitWindow) {
    InstallGui installed;
    // The frontend's showWait and closeWait must drive the same single wait window as ShowWait and
    // CloseWait.
    frontend().showWait("Getting Reports...");
    ASSERT_NE(waitWindow(), nullptr);
    EXPECT_EQ(waitWindow()->message(), "Getting Reports...");
    frontend().showWait("Still waiting");
    EXPECT_EQ(waitWindow()->message(), "Still waiting");
    frontend().closeWait();
    EXPECT_EQ(waitWindow(), nullptr);
}

// ---- Shell --------------------------------------------------------------------

TEST(Shell, HelpTopicsResolveToPagesOnly) {
    ShellCapture shell;
    // A known topic resolves to a local file that exists and is named after the topic plus .html.
    ASSERT_TRUE(shell::openHelp("Overview"));
    ASSERT_EQ(shell.urls.size(), 1u);
    QFileInfo page(shell.urls[0].toLocalFile());
    EXPECT_TRUE(page.isFile());
    EXPECT_EQ(page.fileName(), "Overview.html");

    // Unknown, empty, path-climbing, absolute and dot-prefixed names are all refused; the URL
    // count staying at 1 below proves none of them reached the launcher.
    for (const char* bad : {"NoSuchTopic", "", "../help/Overview", "/etc/passwd", ".hidden"})
        EXPECT_FALSE(shell::openHelp(bad)) << bad;
    // An empty folder path is refused as well.
    EXPECT_FALSE(shell::exploreFolder(""));
    EXPECT_EQ(shell.urls.size(), 1u);
}

TEST(Shell, HelpPagesAreFoundWhereverTheProgramRuns) {
    // Nothing is installed beside the test program: the page comes from
    // the program itself, never from the source tree.
    const QString page = shell::helpFile("Overview");
    ASSERT_FALSE(page.isEmpty());
    EXPECT_FALSE(page.contains("docs/help")) << page.toStdString();
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file must hold a complete HTML page, not just exist.
    EXPECT_TRUE(f.readAll().contains("<html")) << "a whole page was written out";
}

TEST(Shell, WithoutALauncherTheWindowsSaySoAndWhere) {
    // env.ui().messages records each message shown to the user; the cases below read it.
    test::TestEnv env;
    // A hook that always fails stands in for a computer with no program able to open the URL.
    shell::setLaunchHook([](const QUrl&) { return false; });
    struct Case {
        const char* name;
        std::function<bool()> run;
        std::string message;
    } cases[] = {
        {"HelpPage", [] { return showHelpPage("Overview"); }, "No program on this computer could open the help page"},
        {"WebPage", [] { return showWebPage(QString::fromLatin1(shell::kWebAddress)); },
         std::string("No program on this computer could open the link. It is ") + shell::kWebAddress},
        {"UnknownTopic", [] { return showHelpPage("NoSuchTopic"); }, "The help page \"NoSuchTopic\" was not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so exactly one message can be blamed on that case.
        env.ui().messages.clear();
        EXPECT_FALSE(c.run());
        ASSERT_EQ(env.ui().messages.size(), 1u);
        // Only the beginning of the text is compared, so anything the message adds after the
        // expected start does not matter.
        EXPECT_EQ(env.ui().messages[0].text.substr(0, c.message.size()), c.message);
    }
    shell::setLaunchHook({});
}

// ---- Help and about windows -------------------------------------------------------

struct HelpCommand {
    // The object names of the tool button, menu action and shortcut action of one command, and
    // that shortcut's keys.
    const char* button;
    const char* menuEntry;
    const char* shortcutAction;
    QKeySequence keys;
};

TEST(HelpWindow, ButtonsMenuAndShortcutsOpenTheSameTargets) {
    test::TestEnv env;
    ShellCapture shell;
    TfrmArvoInventoryHelp dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Help");

    // The help-contents target is the local help page as a file URL, the same file that
    // shell::helpFile resolves.
    const QUrl overview = QUrl::fromLocalFile(shell::helpFile("Overview"));
    ASSERT_FALSE(overview.isEmpty());
    const struct {
        HelpCommand cmd;
        QUrl expected;
    } cases[] = {
        {{"btnHelpContents", "actHelpContents", "actShortcutHelpContents", QKeySequence("Ctrl+H")}, overview},
        {{"btnHomePage", "actHomePage", "actShortcutHomePage", QKeySequence("Ctrl+P")},
         QUrl("https://www.brellin.example/")},
        {{"btnDataDirectory", "actDataDirectory", "actShortcutDataDirectory", QKeySequence("Ctrl+D")},
         QUrl::fromLocalFile(QString::fromStdString(env.dataDir().string()))},
    };
    // Each command is fired three ways (button, menu entry, shortcut) and all three must open the
    // same target.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd.button);
        auto* button = dlg.findChild<QToolButton*>(c.cmd.button);
        auto* menuEntry = dlg.findChild<QAction*>(c.cmd.menuEntry);
        auto* shortcut = dlg.findChild<QAction*>(c.cmd.shortcutAction);
        ASSERT_TRUE(button && menuEntry && shortcut);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(shortcut->shortcut(), c.cmd.keys);
        // The shortcut action has to be among the dialog's own actions, because Qt fires a window
        // shortcut only for an action attached to a widget in the active window.
        EXPECT_TRUE(dlg.actions().contains(shortcut));

        shell.urls.clear();
        button->click();
        menuEntry->trigger();
        shortcut->trigger();
        // Exactly three launches, one per way of firing the command.
        ASSERT_EQ(shell.urls.size(), 3u);
        for (const QUrl& u : shell.urls) EXPECT_EQ(u, c.expected);
    }
    // None of the commands may have shown a message along the way.
    EXPECT_TRUE(env.ui().messages.empty());
}

TEST(HelpWindow, DataDirectoryWithoutAliasReportsTheError) {
    // Without the alias the data directory cannot be found, so the command has no folder to open.
    test::TestEnv env(/*withAlias=*/false);
    ShellCapture shell;
    TfrmArvoInventoryHelp dlg(nullptr);
    dlg.findChild<QToolButton*>("btnDataDirectory")->click();
    EXPECT_TRUE(shell.urls.empty());
    // Without a data directory the log cannot be written either; the error
    // itself is the last message shown.
    ASSERT_FALSE(env.ui().messages.empty());
    const auto& shown = env.ui().messages.back();
    EXPECT_EQ(shown.type, MsgType::Error);
    EXPECT_EQ(shown.buttons, Btn::OK);
    // The error names the program in capitals inside its text.
    EXPECT_NE(shown.text.find("ARVO INVENTORY"), std::string::npos) << shown.text;
}

TEST(HelpWindow, AboutOpensModallyAndCloseShortcutCloses) {
    test::TestEnv env;
    TfrmArvoInventoryHelp dlg(nullptr);
    QString seenTitle;
    bool wasAbout = false;
    // The one expected modal window: record what it is, then close it with its Close button.
    ModalDriver driver({[&](QWidget* w) {
        wasAbout = qobject_cast<TfrmArvoInventoryAbout*>(w) != nullptr;
        seenTitle = w->windowTitle();
        w->findChild<QPushButton*>("btnClose")->click();
    }});
    // Triggering the action blocks while About runs modally; the driver's step closes it, so
    // trigger returns.
    dlg.findChild<QAction*>("actShortcutAbout")->trigger();
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(wasAbout);
    EXPECT_EQ(seenTitle, "About");

    // The hidden shortcuts answer real key presses.
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Ctrl+L closes the help window, the same keys as the About window's close shortcut.
    QTest::keyClick(&dlg, Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(AboutWindow, ShowsVersionAndOpensWebAndMailLinks) {
    ShellCapture shell;
    TfrmArvoInventoryAbout dlg(nullptr);
    dlg.show();
    // ARVO_VERSION is a build-time constant, so the label follows the built version.
    EXPECT_EQ(dlg.findChild<QLabel*>("lblVersion")->text(), QString("Version: ") + ARVO_VERSION);
    EXPECT_EQ(dlg.findChild<QLabel*>("lblProductName")->text(), "Arvo Inventory");
    auto* web = dlg.findChild<QLabel*>("lblWebAddress");
    auto* sales = dlg.findChild<QLabel*>("lblSalesEmail");
    EXPECT_EQ(web->toolTip(), "Click to open Brellin's web site");
    EXPECT_EQ(sales->toolTip(), "Click to email sales");
    EXPECT_EQ(web->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(web, Qt::LeftButton);
    QTest::mouseClick(sales, Qt::LeftButton);
    // The phone label is clicked too, to prove that only the two link labels launch anything.
    QTest::mouseClick(dlg.findChild<QLabel*>("lblVoice"), Qt::LeftButton);  // not a link
    ASSERT_EQ(shell.urls.size(), 2u);
    // The order follows the clicks: the web site first, then the sales mail.
    EXPECT_EQ(shell.urls[0], QUrl("https://www.brellin.example/"));
    EXPECT_EQ(shell.urls[1], QUrl("mailto:sales@brellin.example"));

    auto* close = dlg.findChild<QAction*>("actShortcutClose");
    EXPECT_EQ(close->shortcut(), QKeySequence("Ctrl+L"));
    // Triggering the action directly closes the window just as Ctrl+L would.
    close->trigger();
    EXPECT_FALSE(dlg.isVisible());
}

// ---- Message boxes of the Qt frontend -------------------------------------------------

constexpr auto kEscape = QMessageBox::NoButton;

struct BoxCase {
    MsgType type;
    // A bit set of Btn values as passed to showMessage.
    int buttons;
    // The Qt standard buttons the box must show for those bits.
    QMessageBox::StandardButtons offered;
    QMessageBox::StandardButton press;  // kEscape: the Escape key
    // The Mr code showMessage must return.
    int expected;
};

// Reads as "Confirmation_YesNo_PressNo": the box, the buttons asked for and
// the one pressed.
std::string caseName(const BoxCase& c) {
    // Indexed by int(c.type), so this order must follow MsgType's numbering, as the titles and
    // icons checked at the end of the test do.
    static const char* const types[] = {"Warning", "Error", "Information", "Confirmation"};
    static const std::pair<int, const char*> buttons[] = {{Btn::Yes, "Yes"},       {Btn::No, "No"},
                                                          {Btn::OK, "OK"},         {Btn::Cancel, "Cancel"},
                                                          {Btn::Abort, "Abort"},   {Btn::Retry, "Retry"},
                                                          {Btn::Ignore, "Ignore"}, {Btn::All, "All"},
                                                          {Btn::Help, "Help"}};
    // Each set bit appends its name in table order, and a zero set reads NoButtons.
    std::string s = std::string(types[int(c.type)]) + "_";
    if (c.buttons == 0) s += "NoButtons";
    for (const auto& [bit, name] : buttons)
        if (c.buttons & bit) s += name;
    s += "_Press";
    static const std::pair<QMessageBox::StandardButton, const char*> pressed[] = {
        {kEscape, "Escape"},        {QMessageBox::Yes, "Yes"},     {QMessageBox::No, "No"},
        {QMessageBox::Ok, "Ok"},    {QMessageBox::Cancel, "Cancel"}, {QMessageBox::Abort, "Abort"},
        {QMessageBox::Retry, "Retry"}, {QMessageBox::Ignore, "Ignore"}, {QMessageBox::YesToAll, "YesToAll"}};
    for (const auto& [button, name] : pressed)
        if (c.press == button) return s + name;
    // A press missing from the table falls back to its number, so every case still gets a distinct
    // name.
    return s + std::to_string(int(c.press));
}

// gtest calls this to print a parameter, so failures show the readable case name.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << caseName(c); }

class MessageBoxMapping : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxMapping, OffersTheButtonsAndReturnsTheCode) {
    const BoxCase c = GetParam();
    // Used directly, not installed, since the test calls showMessage on it.
    GuiFrontend gui;
    QString title, text;
    QMessageBox::Icon icon{};
    QMessageBox::StandardButtons offered;
    // Everything about the box is recorded inside the step, because the box no longer exists once
    // showMessage returns.
    ModalDriver driver({[&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        offered = box->standardButtons();
        // Escape maps to the rejecting button: No for Yes/No and Cancel for OK/Cancel, as the
        // cases show.
        if (c.press == kEscape)
            QTest::keyClick(box, Qt::Key_Escape);
        else if (QAbstractButton* b = box->button(c.press))
            b->click();
        else
            ADD_FAILURE() << "button not offered";
    }});
    EXPECT_EQ(gui.showMessage("Backup Files?", c.type, c.buttons), c.expected);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(text, "Backup Files?");
    EXPECT_EQ(offered, c.offered);
    // The confirmation box is titled "Confirm", not "Confirmation".
    const char* titles[] = {"Warning", "Error", "Information", "Confirm"};
    const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Information,
                                       QMessageBox::Question};
    EXPECT_EQ(title, titles[int(c.type)]);
    EXPECT_EQ(icon, icons[int(c.type)]);
}

using QMB = QMessageBox;
// The last argument names each case through caseName, for example Warning_OKCancel_PressEscape.
INSTANTIATE_TEST_SUITE_P(
    GuiFrontend, MessageBoxMapping,
    ::testing::Values(
        BoxCase{MsgType::Confirmation, Btn::YesNo, QMB::Yes | QMB::No, QMB::Yes, Mr::Yes},
        BoxCase{MsgType::Confirmation, Btn::YesNo, QMB::Yes | QMB::No, QMB::No, Mr::No},
        BoxCase{MsgType::Confirmation, Btn::YesNo, QMB::Yes | QMB::No, kEscape, Mr::No},
        BoxCase{MsgType::Error, Btn::OK, QMB::Ok, QMB::Ok, Mr::OK},
        BoxCase{MsgType::Warning, Btn::OK | Btn::Cancel, QMB::Ok | QMB::Cancel, QMB::Cancel, Mr::Cancel},
        BoxCase{MsgType::Warning, Btn::OK | Btn::Cancel, QMB::Ok | QMB::Cancel, kEscape, Mr::Cancel},
        BoxCase{MsgType::Information, Btn::Abort | Btn::Retry | Btn::Ignore,
                QMB::Abort | QMB::Retry | QMB::Ignore, QMB::Abort, Mr::Abort},
        BoxCase{MsgType::Information, Btn::Abort | Btn::Retry | Btn::Ignore,
                QMB::Abort | QMB::Retry | QMB::Ignore, QMB::Retry, Mr::Retry},
        BoxCase{MsgType::Information, Btn::Abort | Btn::Retry | Btn::Ignore,
                QMB::Abort | QMB::Retry | QMB::Ignore, QMB::Ignore, Mr::Ignore},
        BoxCase{MsgType::Confirmation, Btn::YesNo | Btn::All, QMB::Yes | QMB::No | QMB::YesToAll,
                QMB::YesToAll, Mr::All},
        // No closing button asked for: OK is added so the box can be closed.
        BoxCase{MsgType::Information, 0, QMB::Ok, QMB::Ok, Mr::OK},
        BoxCase{MsgType::Information, Btn::Help, QMB::Ok | QMB::Help, QMB::Ok, Mr::OK}),
    [](const auto& info) { return caseName(info.param); });

TEST(GuiFrontendHelp, HelpButtonOpensHelpAndKeepsTheQuestionOpen) {
    ShellCapture shell;
    GuiFrontend gui;
    int shown = 0;
    ModalDriver driver({
        [&](QWidget* w) {
            ++shown;
            // Help opens the help page but must not end the question: the second step finds the
            // same box still asking.
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Help)->click();
        },
        [&](QWidget* w) {
            ++shown;
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
        },
    });
    // The answer is the Yes given after the help, and exactly two box appearances are seen.
    EXPECT_EQ(gui.showMessage("Recalculate?", MsgType::Confirmation, Btn::YesNo | Btn::Help), Mr::Yes);
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(shell.urls.size(), 1u);
    // The help button opens the Overview page.
    EXPECT_EQ(QFileInfo(shell.urls[0].toLocalFile()).fileName(), "Overview.html");
}

}  // namespace
}  // namespace arvo
